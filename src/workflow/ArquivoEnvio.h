#pragma once
// A local file as the body of an upload: only a regular file is taken (a folder, a device
// such as /dev/zero or a FIFO is refused before anything is sent, without blocking on it), its
// size is fixed when it is opened, and the transfer reads exactly that many bytes. A file
// that shrinks, grows or is rewritten while it goes up is a failure of the upload
// ("O arquivo mudou durante o envio"), never a short or mixed body reported as sent.
//
//   QString motivo = ArquivoEnvio::motivoRecusa(caminho);   // empty: it can be sent
//   ArquivoEnvio arquivo(caminho);
//   if (!arquivo.abre()) throw WendraError(arquivo.errorString());
//   parte.setBodyDevice(&arquivo);
//   pedido.arquivos.append(&arquivo);        // ClienteHttpWendra stops the call when it changes
//   ...
// and after the call ClienteHttpWendra raises WendraError when !arquivo.intacto().
//
// Read on the thread that runs the call.

#include <QFile>
#include <QIODevice>
#include <QString>
#include <functional>

namespace vardel
{

class ArquivoEnvio : public QIODevice
{
public:
    explicit ArquivoEnvio(const QString &caminho);
    ~ArquivoEnvio() override;

    // Why the path cannot be sent (Portuguese, without the path); empty when it can.
    static QString motivoRecusa(const QString &caminho);
    // The message of a file that changed while it went up.
    static QString mensagemMudou();

    // Opens the file for reading; false (errorString() says why) when it is not a regular
    // readable file.
    bool abre();
    QString caminho() const { return m_caminho; }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_tamanho; }
    bool seek(qint64 pos) override;
    bool atEnd() const override;

    // True as soon as a read found the file other than it was when opened.
    bool mudou() const { return m_mudou; }
    // Called once, on the reading thread, when the change is first seen.
    void aoMudar(std::function<void()> funcao) { m_aoMudar = std::move(funcao); }
    // Compares the file with what it was when opened (size, modification time); false when
    // it changed (then mudou() too).
    bool intacto();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    void marcaMudanca();

    QString m_caminho;
    QFile m_arquivo;
    qint64 m_tamanho = 0;
    qint64 m_posicao = 0;
    qint64 m_modificadoNs = 0;
    bool m_mudou = false;
    std::function<void()> m_aoMudar;
};

} // namespace vardel
