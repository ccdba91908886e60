/*
 * Forwards each call to the Connection held by reference, which must outlive this object; no other
 * state is kept here.
 */
#include "environment/firebird/ReconnectingConnection.h"

#include "environment/firebird/Connection.h"

namespace vardel
{

void ReconnectingConnectionDM::setTag(int tag)
{
    m_conexao.setTag(tag);
}

int ReconnectingConnectionDM::tag() const
{
    return m_conexao.tag();
}

void ReconnectingConnectionDM::close()
{
    m_conexao.close();
}

void ReconnectingConnectionDM::open()
{
    m_conexao.open();
}

} // namespace vardel
