#include "exports/ArquivoTribunal.h"

#include "environment/instalacao/Caminhos.h"
#include "environment/texto/Regional.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace vardel
{

namespace
{
QString padrao(const char *windows, const QString &pasta, const QString &nome)
{
    if (QDir::separator() == QLatin1Char('\\'))
        return QString::fromUtf8(windows);
    QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documentos.isEmpty())
        documentos = QDir::homePath();
    return QDir::cleanPath(documentos + QLatin1Char('/') + pasta) + QLatin1Char('/') + nome;
}
} // namespace

QString arquivoSisocpPadrao()
{
    return padrao(kArquivoSisocpWindows, QStringLiteral("SisOcp"), QStringLiteral("Imp_LUMET.txt"));
}

QString arquivoSisadiPadrao()
{
    return padrao(kArquivoSisadiWindows, QStringLiteral("SisAdi"), QStringLiteral("SisAdi_LUMET.txt"));
}

ArquivoTribunal::ArquivoTribunal(const QString &caminho)
    : m_caminho(caminho)
    , m_arquivo(std::make_unique<QSaveFile>(caminho))
{
    if (caminho.trimmed().isEmpty())
        throw VardelError(QStringLiteral("Nenhum arquivo foi informado."));
    // A name written for another system ("C:\\Arquivos...\\x.txt") would land, as one odd file
    // name, in the working folder.
    if (!caminhoDestaMaquina(caminho))
        throw VardelError(QStringLiteral(
            "\"%1\" não é um caminho completo desta máquina (as pastas são separadas por \"/\").")
                              .arg(caminho));
    const QFileInfo info(caminho);
    if (!pastaExiste(info.absolutePath()))
        throw VardelError(
            QStringLiteral("A pasta \"%1\" não existe.").arg(QDir::toNativeSeparators(info.absolutePath())));
    if (info.isDir())
        throw VardelError(
            QStringLiteral("\"%1\" é uma pasta, não um arquivo.").arg(QDir::toNativeSeparators(caminho)));
    if (!m_arquivo->open(QIODevice::WriteOnly))
        falha(QStringLiteral("criar"));
}

ArquivoTribunal::~ArquivoTribunal()
{
    descarta();
}

void ArquivoTribunal::escreveLinha(const QString &linha)
{
    // The line and its end in two writes to the file's buffer, no copy to join them.
    escreve(paraWindows1252(linha));
    escreve("\r\n");
    ++m_linhas;
}

void ArquivoTribunal::escreveLinhaPronta(QByteArrayView linha)
{
    escreve(linha);
    ++m_linhas;
}

void ArquivoTribunal::escreve(QByteArrayView bytes)
{
    if (!m_arquivo->isOpen())
        throw VardelError(
            QStringLiteral("O arquivo \"%1\" já foi fechado.").arg(QDir::toNativeSeparators(m_caminho)));
    if (m_arquivo->write(bytes.data(), bytes.size()) != bytes.size())
        falha(QStringLiteral("gravar"));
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

} // namespace vardel
