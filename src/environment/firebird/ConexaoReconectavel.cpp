/*
 * Forwards the tag and the open and close calls to the wrapped m_conexao, adding no checks of its
 * own.
 */
#include "environment/firebird/ConexaoReconectavel.h"

#include "environment/firebird/Connection.h"

namespace vardel {

void ConexaoReconectavelDM::setTag(int tag)
{
    m_conexao.setTag(tag);
}

int ConexaoReconectavelDM::tag() const
{
    return m_conexao.tag();
}

void ConexaoReconectavelDM::close()
{
    m_conexao.close();
}

void ConexaoReconectavelDM::open()
{
    m_conexao.open();
}

}  // namespace vardel
