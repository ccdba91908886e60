// Progress of long work on standard error: drawn in place only on a terminal, nothing at all
// on a file or a pipe.
#include "ExecutaCli.h"
#include "app/cli/ProgressoTerminal.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vardel;
using cli::ProgressoTerminal;

namespace
{

struct Relogio {
    qint64 ms = 0;
    ProgressoTerminal::Relogio funcao()
    {
        return [this] { return ms; };
    }
};

} // namespace

TEST(ProgressoTerminal, LinhaDeCadaEstado)
{
    using U = ProgressoTerminal::Unidade;
    struct Caso {
        const char *etapa;
        qint64 feitos, total;
        U unidade;
        qint64 ms;
        const char *esperado;
    };
    const Caso casos[] = {
        { "Gerando os empenhos", 0, 100000, U::Itens, 0,
            "Gerando os empenhos  [....................]   0%  0 de 100.000  00:00" },
        { "Gerando os empenhos", 52000, 100000, U::Itens, 11500,
            "Gerando os empenhos  [##########..........]  52%  52.000 de 100.000  00:11" },
        { "Gerando os empenhos", 100000, 100000, U::Itens, 19000,
            "Gerando os empenhos  [####################] 100%  100.000 de 100.000  00:19" },
        // more than the total is drawn as the total
        { "X", 12, 10, U::Itens, 0, "X  [####################] 100%  10 de 10  00:00" },
        // a total not known: the count, or only the step and the time
        { "Baixando o arquivo 7", 1536, 0, U::Bytes, 61000, "Baixando o arquivo 7  1,5 KiB  01:01" },
        { "SISADI: lendo os adiantamentos", 0, 0, U::Itens, 3723000,
            "SISADI: lendo os adiantamentos  1:02:03" },
        { "Enviando nota.pdf", 100, 200 * 1024 * 1024, U::Bytes, 0,
            "Enviando nota.pdf  [....................]   0%  100 B de 200,0 MiB  00:00" },
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ProgressoTerminal::linha(QString::fromUtf8(c.etapa), c.feitos, c.total, c.unidade, c.ms),
            QString::fromUtf8(c.esperado))
            << c.etapa;

    // A long name gives way: the line never reaches the 80th column, where the terminal would
    // wrap it and the carriage return would no longer go back to its start.
    const QString longa = ProgressoTerminal::linha(QString(200, QLatin1Char('a')), 5, 10, U::Bytes, 0);
    EXPECT_EQ(longa.size(), 79);
    EXPECT_TRUE(longa.contains(QStringLiteral("5 B de 10 B")));
    EXPECT_TRUE(longa.contains(QChar(0x2026)));
}

TEST(ProgressoTerminal, NoTerminalRedesenhaNoLugarEEncerraALinhaNoTotal)
{
    QString texto;
    QTextStream saida(&texto);
    Relogio relogio;
    {
        ProgressoTerminal p(saida, true, relogio.funcao());
        p.inicia(QStringLiteral("Etapa"), 4);
        relogio.ms = 50;
        p.avanca(1); // within 100 ms of the last drawing: not drawn
        relogio.ms = 150;
        p.avanca(2);
        relogio.ms = 2150;
        p.avanca(4); // the total: drawn and the line ends
        p.avanca(5); // after the end: nothing
        relogio.ms = 3000;
        p.inicia(QStringLiteral("Outra"));
    } // the open line ends with the object
    saida.flush();
    const QString esperado = QStringLiteral("\rEtapa  [....................]   0%  0 de 4  00:00\x1b[K"
                                            "\rEtapa  [##########..........]  50%  2 de 4  00:00\x1b[K"
                                            "\rEtapa  [####################] 100%  4 de 4  00:02\x1b[K\n"
                                            "\rOutra  00:00\x1b[K"
                                            "\rOutra  00:00\x1b[K\n");
    EXPECT_EQ(texto, esperado);
}

TEST(ProgressoTerminal, ForaDeUmTerminalNadaEEscrito)
{
    QString texto;
    QTextStream saida(&texto);
    Relogio relogio;
    {
        ProgressoTerminal p(saida, false, relogio.funcao());
        p.inicia(QStringLiteral("Etapa"), 3);
        for (int i = 1; i <= 3; ++i) {
            relogio.ms += 1000;
            p.avanca(i);
        }
        p.inicia(QStringLiteral("Outra"));
        p.conclui();
    }
    saida.flush();
    EXPECT_TRUE(texto.isEmpty());
}

// The whole command: on a terminal the steps and the bar go to standard error and every
// message starts a line of its own; elsewhere standard error holds only the messages.
TEST(ProgressoTerminal, CriarBaseDemoSoMostraOProgressoNumTerminal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto roda = [&](const QString &pasta, bool terminal) {
        teste::Saida s;
        QTextStream out(&s.out);
        QTextStream err(&s.err);
        s.codigo = cli::run({ QStringLiteral("criar-base-demo"), dir.filePath(pasta), QStringLiteral("--ano"),
                                QStringLiteral("2024"), QStringLiteral("--empenhos"), QStringLiteral("200") },
            out, err, terminal);
        out.flush();
        err.flush();
        definirDiretorioPrograma(QString());
        return s;
    };
    const teste::Saida semTerminal = roda(QStringLiteral("a"), false);
    ASSERT_EQ(semTerminal.codigo, cli::Sucesso) << semTerminal.err.toStdString();
    EXPECT_TRUE(semTerminal.err.isEmpty()) << semTerminal.err.toStdString();

    const teste::Saida terminal = roda(QStringLiteral("b"), true);
    ASSERT_EQ(terminal.codigo, cli::Sucesso) << terminal.err.toStdString();
    // standard output is the same on a terminal
    EXPECT_TRUE(terminal.out.startsWith(QStringLiteral("Instalação de demonstração criada em ")));
    EXPECT_FALSE(terminal.out.contains(QLatin1Char('\r')));
    for (const char *etapa :
        { "Criando a base de tabelas", "Criando a base do exercício", "Gravando a base do exercício" })
        EXPECT_TRUE(terminal.err.contains(QStringLiteral("\r") + QString::fromUtf8(etapa))) << etapa;
    EXPECT_TRUE(terminal.err.contains(QStringLiteral("[####################] 100%  200 de 200")))
        << terminal.err.toStdString();
    EXPECT_TRUE(terminal.err.endsWith(QStringLiteral("\x1b[K\n")));
}

TEST(ProgressoTerminal, UmaMensagemComecaNumaLinhaPropria)
{
    // A usage error of the demo command after its step began would not start there; the
    // messages of a command that fails mid-way are the case: an installation without its
    // databases fails while "SISADI: lendo os adiantamentos" is on the line.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    teste::Saida s;
    cli::setErrorReporter([&s](const std::exception &) { s.erros << QStringLiteral("erro"); });
    QTextStream out(&s.out);
    QTextStream err(&s.err);
    s.codigo
        = cli::run({ QStringLiteral("--instalacao"), dir.path(), QStringLiteral("sisadi") }, out, err, true);
    err.flush();
    cli::setErrorReporter(nullptr);
    definirDiretorioPrograma(QString());
    EXPECT_EQ(s.codigo, cli::Erro);
    ASSERT_TRUE(s.err.startsWith(QStringLiteral("\rSISADI: lendo os adiantamentos"))) << s.err.toStdString();
    // whatever was said after the progress line is on a line of its own
    const qsizetype fimDaLinha = s.err.indexOf(QStringLiteral("\x1b[K\n"));
    ASSERT_GT(fimDaLinha, 0);
    EXPECT_FALSE(s.err.mid(fimDaLinha + 4).contains(QLatin1Char('\r')));
}
