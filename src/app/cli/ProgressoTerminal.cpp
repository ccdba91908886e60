/*
 * Draws a step's progress on one terminal line. inicia opens the line and draws it, avanca stores
 * the counts and redraws it at intervals, and conclui draws the last state and breaks the line.
 * The flag m_linhaAberta ties them together: calls to avanca after the line has ended do nothing
 * until the next inicia. Without a terminal the flag stays false, so nothing reaches the stream.
 */
#include "app/cli/ProgressoTerminal.h"

#include <QLocale>
#include <algorithm>

namespace vardel::cli
{

namespace
{

constexpr int kLargura = 79; // the line never reaches the 80th column (no wrapping)
constexpr int kLarguraBarra = 20;
constexpr qint64 kIntervaloMs = 100;

QLocale local()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

QString quantidade(qint64 n, ProgressoTerminal::Unidade unidade)
{
    if (unidade == ProgressoTerminal::Unidade::Itens)
        return local().toString(n);
    static const char *const kUnidades[] = { "B", "KiB", "MiB", "GiB", "TiB" };
    double v = double(n);
    int u = 0;
    // 1536 bytes become 1,5 KiB after one division; the limit on u keeps huge counts in TiB, the
    // last name in the table.
    while (v >= 1024.0 && u < 4) {
        v /= 1024.0;
        ++u;
    }
    return (u == 0 ? local().toString(n) : local().toString(v, 'f', 1)) + QLatin1Char(' ')
        + QLatin1String(kUnidades[u]);
}

QString tempo(qint64 ms)
{
    // Negative times count as zero; 3725000 ms is 3725 s and shows as 1:02:05, while 65000 ms
    // shows as 01:05.
    const qint64 s = std::max<qint64>(0, ms) / 1000;
    const auto dois = [](qint64 n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
    if (s >= 3600)
        return QString::number(s / 3600) + QLatin1Char(':') + dois(s / 60 % 60) + QLatin1Char(':')
            + dois(s % 60);
    return dois(s / 60) + QLatin1Char(':') + dois(s % 60);
}

} // namespace

ProgressoTerminal::ProgressoTerminal(QTextStream &destino, bool terminal, Relogio relogio)
    : m_destino(destino)
    , m_terminal(terminal)
    , m_relogio(std::move(relogio))
{
    m_cronometro.start();
}

ProgressoTerminal::~ProgressoTerminal()
{
    conclui();
}

qint64 ProgressoTerminal::agora() const
{
    return m_relogio ? m_relogio() : m_cronometro.elapsed();
}

QString ProgressoTerminal::linha(
    const QString &etapa, qint64 feitos, qint64 total, Unidade unidade, qint64 decorridoMs)
{
    QString direita;
    if (total > 0) {
        const qint64 f = std::clamp<qint64>(feitos, 0, total);
        // Both divisions round down, so the bar is full and 100% appears only at the end: 3 of 8
        // gives 7 marks and 37%.
        const int cheias = int(f * kLarguraBarra / total);
        const int porcento = int(f * 100 / total);
        direita = QLatin1Char('[') + QString(cheias, QLatin1Char('#'))
            + QString(kLarguraBarra - cheias, QLatin1Char('.')) + QStringLiteral("] ")
            + QString::number(porcento).rightJustified(3) + QStringLiteral("%  ") + quantidade(f, unidade)
            + QStringLiteral(" de ") + quantidade(total, unidade);
    } else if (feitos > 0) {
        direita = quantidade(feitos, unidade);
    }
    direita += (direita.isEmpty() ? QString() : QStringLiteral("  ")) + tempo(decorridoMs);

    // The step's name gives way when the line would not fit.
    QString nome = etapa;
    // The 2 stands for the spaces between name and state; a cut name gives up one more column to
    // the ellipsis.
    const int cabe = kLargura - int(direita.size()) - 2;
    if (nome.size() > cabe)
        nome = cabe > 1 ? nome.left(cabe - 1) + QChar(0x2026) : QString();
    return nome.isEmpty() ? direita : nome + QStringLiteral("  ") + direita;
}

void ProgressoTerminal::inicia(const QString &etapa, qint64 total, Unidade unidade)
{
    // Ends the former step before its fields are overwritten, since conclui draws from them once
    // more.
    conclui();
    m_etapa = etapa;
    m_total = total;
    m_unidade = unidade;
    m_feitos = 0;
    m_inicio = agora();
    if (!m_terminal)
        return;
    m_linhaAberta = true;
    desenha();
}

void ProgressoTerminal::avanca(qint64 feitos, qint64 total)
{
    if (!m_terminal || !m_linhaAberta)
        return;
    if (total >= 0)
        m_total = total;
    m_feitos = feitos;
    const bool fim = m_total > 0 && m_feitos >= m_total;
    if (fim) {
        conclui();
        return;
    }
    if (agora() - m_ultimoDesenho >= kIntervaloMs)
        desenha();
}

void ProgressoTerminal::conclui()
{
    // A second call does nothing, as when the destructor runs after a finished step.
    if (!m_linhaAberta)
        return;
    desenha();
    m_destino << '\n';
    m_destino.flush();
    m_linhaAberta = false;
}

void ProgressoTerminal::desenha()
{
    const qint64 t = agora();
    m_ultimoDesenho = t;
    // carriage return, the line, then erase what a longer earlier line left behind
    m_destino << '\r' << linha(m_etapa, m_feitos, m_total, m_unidade, t - m_inicio) << "\x1b[K";
    m_destino.flush();
}

} // namespace vardel::cli
