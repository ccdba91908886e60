/*
 * Serves a regular file to an upload as a random-access device whose length is frozen when it is
 * opened. A check by path gives an early reason for refusal; opening repeats the type test on the
 * descriptor itself and records size and modification time. Reads then deliver the recorded
 * length, filling with zeros where the file falls short, and the first sign of change sets a
 * lasting flag and fires the callback. A final comparison of size and time catches changes the
 * reads cannot notice.
 */
#include "workflow/ArquivoEnvio.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vardel
{

namespace
{

// One integer for seconds and fraction, so a single comparison covers both: 2 s and 5 ns give
// 2000000005.
qint64 nanossegundos(const struct timespec &t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

QString motivoDoTipo(mode_t modo)
{
    if (S_ISDIR(modo))
        return QStringLiteral("é uma pasta, não um arquivo.");
    if (!S_ISREG(modo))
        return QStringLiteral("não é um arquivo comum (dispositivo, FIFO ou socket) e não pode ser enviado.");
    return {};
}

const QString kNaoExiste = QStringLiteral("o arquivo não existe ou não pode ser lido.");

} // namespace

ArquivoEnvio::ArquivoEnvio(const QString &caminho)
    : m_caminho(caminho)
{
}

ArquivoEnvio::~ArquivoEnvio() = default;

QString ArquivoEnvio::mensagemMudou()
{
    return QStringLiteral("O arquivo mudou durante o envio");
}

QString ArquivoEnvio::motivoRecusa(const QString &caminho)
{
    struct stat st {
    };
    const QByteArray nativo = QFile::encodeName(caminho);
    if (caminho.isEmpty() || ::stat(nativo.constData(), &st) != 0)
        return kNaoExiste;
    const QString tipo = motivoDoTipo(st.st_mode);
    if (!tipo.isEmpty())
        return tipo;
    // stat succeeds on a file the user may not read, so permission needs its own test.
    if (::access(nativo.constData(), R_OK) != 0)
        return kNaoExiste;
    return {};
}

bool ArquivoEnvio::abre()
{
    const QByteArray nativo = QFile::encodeName(m_caminho);
    // O_NONBLOCK: opening a FIFO never waits for a writer; the type is checked on what was opened
    const int fd = m_caminho.isEmpty() ? -1 : ::open(nativo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        setErrorString(kNaoExiste);
        return false;
    }
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !motivoDoTipo(st.st_mode).isEmpty()) {
        setErrorString(motivoDoTipo(st.st_mode).isEmpty() ? kNaoExiste : motivoDoTipo(st.st_mode));
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // On success m_arquivo owns fd and closes it; until then each failure path has to close it.
    if (!m_arquivo.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        setErrorString(kNaoExiste);
        return false;
    }
    // The baseline comes from the open descriptor, so it describes the file being read even if the
    // path is replaced later.
    m_tamanho = st.st_size;
    m_modificadoNs = nanossegundos(st.st_mtim);
    m_mudou = false;
    m_posicao = 0;
    // unbuffered: every read comes here, at m_posicao
    return QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool ArquivoEnvio::seek(qint64 pos)
{
    // The end itself is a valid position. The base class must move too, or its own position would
    // drift from m_posicao.
    if (pos < 0 || pos > m_tamanho || !QIODevice::seek(pos))
        return false;
    m_posicao = pos;
    return true;
}

bool ArquivoEnvio::atEnd() const
{
    return m_posicao >= m_tamanho;
}

void ArquivoEnvio::marcaMudanca()
{
    // The flag is set before the callback runs, so later detections return here and the callback
    // fires once.
    if (m_mudou)
        return;
    m_mudou = true;
    if (m_aoMudar)
        m_aoMudar();
}

qint64 ArquivoEnvio::readData(char *data, qint64 maxSize)
{
    // The transfer was sized for m_tamanho bytes: it gets exactly that many, whatever the file
    // does meanwhile (zeros stand for what a shrunk file lost, and the change stops the call).
    const qint64 posicao = m_posicao;
    // With 10 bytes recorded, position 8 and maxSize 16, this asks for 2; at position 10 it asks
    // for 0 and the read ends.
    const qint64 pedir = std::min(maxSize, m_tamanho - posicao);
    if (pedir <= 0)
        return 0;
    qint64 lidos = 0;
    if (!m_mudou && m_arquivo.seek(posicao)) {
        // A single read may return fewer bytes than asked, so only an error or end of file counts
        // as a shortfall.
        while (lidos < pedir) {
            const qint64 n = m_arquivo.read(data + lidos, pedir - lidos);
            if (n <= 0)
                break;
            lidos += n;
        }
    }
    if (lidos < pedir) {
        marcaMudanca();
        std::memset(data + lidos, 0, size_t(pedir - lidos));
    }
    m_posicao += pedir;
    return pedir;
}

bool ArquivoEnvio::intacto()
{
    struct stat st {
    };
    // A file that grew or was rewritten at the same length reads without a shortfall; only this
    // comparison finds it. A file never opened counts as intact.
    if (!m_mudou && m_arquivo.isOpen()
        && (::fstat(m_arquivo.handle(), &st) != 0 || st.st_size != m_tamanho
            || nanossegundos(st.st_mtim) != m_modificadoNs))
        marcaMudanca();
    return !m_mudou;
}

} // namespace vardel
