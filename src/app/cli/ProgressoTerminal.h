#pragma once
// Progress of long work on vardel-cli's standard error, drawn only when that is a terminal:
// one line rewritten in place with what runs, a bar (or a count when the total is not
// known) and the elapsed time. When standard error is a file or a pipe nothing is written,
// so logs and scripts see only the command's own messages.
//
//   ProgressoTerminal p(err, isatty(STDERR_FILENO));
//   p.inicia(QStringLiteral("Gerando empenhos"), total);
//   for (...) p.avanca(++feitos);     // the line ends by itself when feitos reaches total
//
// The work itself never knows the terminal: it reports through a callback that the command
// points at avanca().

#include <QElapsedTimer>
#include <QString>
#include <QTextStream>
#include <functional>

namespace vardel::cli
{

class ProgressoTerminal
{
public:
    enum class Unidade { Itens, Bytes };
    // Milliseconds since an arbitrary start (tests give their own clock).
    using Relogio = std::function<qint64()>;

    ProgressoTerminal(QTextStream &destino, bool terminal, Relogio relogio = {});
    ~ProgressoTerminal();
    ProgressoTerminal(const ProgressoTerminal &) = delete;
    ProgressoTerminal &operator=(const ProgressoTerminal &) = delete;

    bool ativo() const { return m_terminal; }

    // A new step: ends the line of the previous one and draws this one at once. total <= 0:
    // not known yet (a count, or only the step's name and the time).
    void inicia(const QString &etapa, qint64 total = 0, Unidade unidade = Unidade::Itens);
    // feitos of total (total < 0 keeps the one given before). Redrawn at most every 100 ms;
    // reaching the total draws the last state and ends the line.
    void avanca(qint64 feitos, qint64 total = -1);
    // Ends the current step's line (its last state stays on the screen).
    void conclui();

    // The text of the line for a state, without the control characters (tests).
    static QString linha(
        const QString &etapa, qint64 feitos, qint64 total, Unidade unidade, qint64 decorridoMs);

private:
    void desenha();
    qint64 agora() const;

    QTextStream &m_destino;
    bool m_terminal;
    Relogio m_relogio;
    QElapsedTimer m_cronometro;
    QString m_etapa;
    Unidade m_unidade = Unidade::Itens;
    qint64 m_total = 0;
    qint64 m_feitos = 0;
    qint64 m_inicio = 0;
    qint64 m_ultimoDesenho = 0;
    bool m_linhaAberta = false;
};

} // namespace vardel::cli
