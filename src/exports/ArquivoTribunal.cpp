#include "exports/ArquivoTribunal.h"

#include "environment/base/ErroSistema.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/texto/Regional.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vardel
{

namespace
{

// Bytes gathered before they are written out.
constexpr qsizetype kTamanhoBuffer = 64 * 1024;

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

    // A link is followed: the file it points to is the one replaced.
    const QString destino = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    m_destino = QFile::encodeName(destino);
    // A new name beside it; the system's mask gives its permissions, or the old file's own.
    for (int tentativa = 0; m_descritor < 0; ++tentativa) {
        m_temporario = m_destino + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        m_descritor = ::open(m_temporario.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_descritor < 0 && (errno != EEXIST || tentativa >= 100)) {
            const int erro = errno;
            m_temporario.clear();
            falha(QStringLiteral("criar"), erro);
        }
    }
    struct stat antigo;
    if (::stat(m_destino.constData(), &antigo) == 0)
        ::fchmod(m_descritor, antigo.st_mode & 07777);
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
    if (m_descritor < 0)
        throw VardelError(
            QStringLiteral("O arquivo \"%1\" já foi fechado.").arg(QDir::toNativeSeparators(m_caminho)));
    m_buffer.append(bytes);
    if (m_buffer.size() >= kTamanhoBuffer)
        esvazia();
}

void ArquivoTribunal::esvazia()
{
    const char *dados = m_buffer.constData();
    qsizetype resta = m_buffer.size();
    while (resta > 0) {
        const ssize_t n = ::write(m_descritor, dados, size_t(resta));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            falha(QStringLiteral("gravar"), errno);
        }
        dados += n;
        resta -= n;
    }
    m_buffer.clear();
}

void ArquivoTribunal::commit()
{
    if (m_descritor < 0)
        throw VardelError(
            QStringLiteral("O arquivo \"%1\" já foi fechado.").arg(QDir::toNativeSeparators(m_caminho)));
    esvazia();
    // On the disk before it takes the old file's place: a disk that fills up says so here.
    if (::fsync(m_descritor) != 0 && errno != EINVAL)
        falha(QStringLiteral("gravar"), errno);
    const int descritor = std::exchange(m_descritor, -1);
    if (::close(descritor) != 0)
        falha(QStringLiteral("gravar"), errno);
    if (::rename(m_temporario.constData(), m_destino.constData()) != 0)
        falha(QStringLiteral("gravar"), errno);
    m_temporario.clear();
}

void ArquivoTribunal::descarta()
{
    if (m_descritor >= 0)
        ::close(std::exchange(m_descritor, -1));
    if (!m_temporario.isEmpty())
        ::unlink(std::exchange(m_temporario, QByteArray()).constData());
    m_buffer.clear();
}

void ArquivoTribunal::falha(const QString &acao, int erro)
{
    descarta();
    throw VardelError(QStringLiteral("Não foi possível %1 o arquivo \"%2\": %3")
                          .arg(acao, QDir::toNativeSeparators(m_caminho), descricaoErroSistema(erro)));
}

} // namespace vardel
