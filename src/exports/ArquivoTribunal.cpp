#include "exports/ArquivoTribunal.h"

#include "environment/texto/Regional.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace vardel {

ArquivoTribunal::ArquivoTribunal(const QString &caminho)
    : m_caminho(caminho)
    , m_arquivo(std::make_unique<QSaveFile>(caminho))
{
    if (caminho.trimmed().isEmpty())
        throw VardelError(QStringLiteral("Nenhum arquivo foi informado."));
    const QFileInfo info(caminho);
    if (!info.absoluteDir().exists())
        throw VardelError(QStringLiteral("A pasta \"%1\" não existe.")
                              .arg(QDir::toNativeSeparators(info.absolutePath())));
    if (info.isDir())
        throw VardelError(QStringLiteral("\"%1\" é uma pasta, não um arquivo.").arg(QDir::toNativeSeparators(caminho)));
    if (!m_arquivo->open(QIODevice::WriteOnly))
        falha(QStringLiteral("criar"));
}

ArquivoTribunal::~ArquivoTribunal()
{
    descarta();
}

void ArquivoTribunal::escreveLinha(const QString &linha)
{
    if (!m_arquivo->isOpen())
        throw VardelError(QStringLiteral("O arquivo \"%1\" já foi fechado.").arg(QDir::toNativeSeparators(m_caminho)));
    QByteArray bytes = paraWindows1252(linha);
    bytes.append("\r\n", 2);
    if (m_arquivo->write(bytes) != bytes.size())
        falha(QStringLiteral("gravar"));
    ++m_linhas;
}

void ArquivoTribunal::commit()
{
    if (!m_arquivo->commit())
        falha(QStringLiteral("gravar"));
}

void ArquivoTribunal::descarta()
{
    if (m_arquivo && m_arquivo->isOpen())
        m_arquivo->cancelWriting(), m_arquivo->commit();
}

void ArquivoTribunal::falha(const QString &acao) const
{
    throw VardelError(QStringLiteral("Não foi possível %1 o arquivo \"%2\": %3")
                          .arg(acao, QDir::toNativeSeparators(m_caminho), m_arquivo->errorString()));
}

}  // namespace vardel
