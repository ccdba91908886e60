// vardel-cli diagnostico on real installations: what it prints about the installation file,
// the databases, the connections and the entity, and the translated message of a failure.
#include "app/cli/Cli.h"
#include "environment/firebird/Connection.h"
#include "environment/instalacao/Caminhos.h"
#include "support/Instalacao.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

// Decodes the literal as UTF-8, so the accented letters in expected texts compare correctly with
// the QString output of the command.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Result of one in-process run. codigo starts at -1 and is replaced by what cli::run returns.
struct Saida {
    int codigo = -1;
    QString out;
    QString err;
};

// Every test gets a fresh inst, and the fixture itself creates no database in it. A test that
// needs the yearly or the tables database creates it first, and the tests about a missing database
// rely on it not being there.
class ComandoDiagnosticoTest : public ::testing::Test
{
protected:
    teste::Instalacao inst;

    // Calls cli::run directly, with no child process, and puts --instalacao and the folder of inst
    // before the command. The output goes into the two strings of the returned Saida.
    Saida roda(const QStringList &comando = { QStringLiteral("diagnostico") })
    {
        Saida s;
        QTextStream out(&s.out);
        QTextStream err(&s.err);
        s.codigo
            = cli::run(QStringList { QStringLiteral("--instalacao"), inst.programa } + comando, out, err);
        out.flush();
        err.flush();
        return s;
    }

    // Alters the yearly database behind the command's back. inst.criaAnual() must have run before.
    // The connection is local, so it is gone before the test starts the command on the same file.
    void executa(const QString &sql)
    {
        Connection c(teste::Instalacao::parametros(inst.caminhoAnual()));
        c.execute(sql);
    }
};

} // namespace

TEST_F(ComandoDiagnosticoTest, TellsWhatTheStartUpFound)
{
    // One start-up to try: the structure script number, whether the tables database exists, and
    // the expected Multientidade answer.
    struct Caso {
        int script;
        bool tabelas;
        const char *multi;
    };
    // The two script numbers are neighbours on each side of the point where the answer changes:
    // 15343 gives "não" and 15344 gives "sim". The second case also leaves the tables database
    // out.
    for (const Caso &k : { Caso { 15343, true, "não" }, Caso { 15344, false, "sim" } }) {
        SCOPED_TRACE(k.script);
        // Both cases share inst, so the files of the previous one go first. Otherwise the tables
        // database of case 15343 would still be there in case 15344, where it must be reported as
        // not found.
        QFile::remove(inst.caminhoAnual());
        QFile::remove(inst.caminhoTabelas());
        inst.criaAnual(k.script);
        if (k.tabelas)
            inst.criaTabelas();
        const Saida s = roda();
        // A missing tables database is reported in the output but is no failure: case 15344 must
        // also end in Sucesso with nothing on the error stream.
        EXPECT_EQ(s.codigo, cli::Sucesso) << s.err.toStdString();
        // The whole output is compared, so a new, reworded or reordered line in the command has to
        // be followed here.
        EXPECT_EQ(s.out,
            u("Arquivo de instalação: ") + inst.programa + "Lumet.ini\n"
                + u("Exercício do arquivo de instalação: 2025\n") + "Base anual: " + inst.caminhoAnual()
                + u(" - abre\n") + "Base de tabelas: " + inst.caminhoTabelas()
                + (k.tabelas ? u(" - abre\n") : u(" - não abre: não encontrada\n"))
                + u("Conexão da janela principal (Conexao): ") + inst.caminhoAnual() + u(" - aberta\n")
                + u("Conexão do módulo de dados (DM.Conexao): ") + inst.caminhoAnual() + u(" - aberta\n")
                + u("Entidade: Prefeitura Municipal de São João\n"
                    "CNPJ: 12.345.678/0001-90\n"
                    "Exercício: 2025\n"
                    "Script de estrutura: ")
                + QString::number(k.script) + "\n" + u("Multientidade: ") + u(k.multi) + "\n");
        EXPECT_TRUE(s.err.isEmpty()) << s.err.toStdString();
    }
}

TEST_F(ComandoDiagnosticoTest, DatabaseWithoutTheEntityTableIsAStructureError)
{
    inst.criaAnual();
    executa("drop table CADCLI");
    const Saida s = roda();
    EXPECT_EQ(s.codigo, cli::Erro);
    // Only the start is compared, because more detail may follow the "!! ".
    EXPECT_TRUE(s.err.startsWith(
        u("ERRO DE ESTRUTURA: A Tabela \"CADCLI\" não foi encontrada no banco de dados !! ")))
        << s.err.toStdString();
    // The connections are reported before the entity is loaded, so their lines stay in the output
    // although the load fails, and no entity line follows.
    EXPECT_TRUE(s.out.contains(u("Conexão da janela principal (Conexao): ")));
    EXPECT_FALSE(s.out.contains("Entidade:"));
}

TEST_F(ComandoDiagnosticoTest, EntityRowWithoutAColumnTheLoadNeeds)
{
    inst.criaAnual();
    // The table is still there, so the message speaks of a field instead of a table, and names it
    // with its prefix, CC.ORDCRE.
    executa("alter table CADCLI drop ORDCRE");
    const Saida s = roda();
    EXPECT_EQ(s.codigo, cli::Erro);
    EXPECT_TRUE(
        s.err.startsWith(u("ERRO DE ESTRUTURA: O Campo \"CC.ORDCRE\" não foi encontrado na tabela !! ")))
        << s.err.toStdString();
}

TEST_F(ComandoDiagnosticoTest, MissingDatabaseEndsTheStartUp)
{
    // criaAnual() was not called, so the yearly path names a file that does not exist.
    const Saida s = roda();
    EXPECT_EQ(s.codigo, cli::Erro);
    EXPECT_TRUE(s.out.contains("Base anual: " + inst.caminhoAnual() + u(" - não abre: não encontrada\n")));
    EXPECT_EQ(s.err,
        u("Erro na Base de Dados: Base de Dados do sistema não encontrada LUMET2025.FDB!!! O Sistema será "
          "finalizado.\n"));
    // The diagnosis of the file is printed, but the run ends before any line about the
    // connections.
    EXPECT_FALSE(s.out.contains(u("Conexão da janela principal")));
}

TEST_F(ComandoDiagnosticoTest, TakesNoArguments)
{
    Saida s;
    QTextStream out(&s.out);
    QTextStream err(&s.err);
    EXPECT_EQ(cli::run({ QStringLiteral("--instalacao"), inst.programa, QStringLiteral("diagnostico"),
                           QStringLiteral("x") },
                  out, err),
        cli::Uso);
}

// Uses no fixture, since criar-base-demo builds the installation that the second run then
// diagnoses.
TEST(ComandoDiagnosticoDemo, DemoInstallationStartsUp)
{
    QTemporaryDir dir;
    const QString pasta = dir.filePath(QStringLiteral("demo"));
    // Unlike the fixture's roda, this adds no --instalacao: the first call has to create the
    // folder, and the second passes it itself.
    auto roda = [](const QStringList &args, QString &saida, QString &erros) {
        QTextStream out(&saida);
        QTextStream err(&erros);
        const int codigo = cli::run(args, out, err);
        out.flush();
        err.flush();
        return codigo;
    };
    QString out, err;
    // Fatal on failure, because without the demo folder the second run would have nothing to
    // diagnose.
    ASSERT_EQ(roda({ QStringLiteral("criar-base-demo"), pasta, QStringLiteral("--ano"),
                       QStringLiteral("2025"), QStringLiteral("--empenhos"), QStringLiteral("20") },
                  out, err),
        cli::Sucesso)
        << err.toStdString();
    // The same strings serve the second run, so text left by the creation must not count in the
    // checks below.
    out.clear();
    err.clear();
    const int codigo
        = roda({ QStringLiteral("--instalacao"), pasta, QStringLiteral("diagnostico") }, out, err);
    // Done before the checks. pasta is deleted together with dir, so no program directory pointing
    // there should be left for later tests.
    definirDiretorioPrograma(QString());
    EXPECT_EQ(codigo, cli::Sucesso) << err.toStdString();
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    // Each line is searched on its own, so order and other lines do not matter. The year 2025
    // passed to --ano shows up in the folder ARQ2025, in the file name and in Exercício.
    for (const QString &linha :
        { u("Conexão do módulo de dados (DM.Conexao): ") + pasta + u("/ARQ2025/LUMET2025.FDB - aberta\n"),
            u("Entidade: PREFEITURA MUNICIPAL DE SANTA RITA D'OESTE\n"), u("CNPJ: 46.523.106/0001-59\n"),
            u("Exercício: 2025\n"), u("Script de estrutura: 15210\n"), u("Multientidade: não\n"),
            u("Base de tabelas: ") + pasta + u("/TABDEF/TCE_PCASP.FDB - abre\n") })
        EXPECT_TRUE(out.contains(linha)) << linha.toStdString() << "\n" << out.toStdString();
}

// The commands that open the yearly database say once why it did not open: the suite's
// message where the file is missing, else what is wrong with it; never the English error of
// a connection left without a database after the message.
TEST_F(ComandoDiagnosticoTest, CommandsSayOnceWhyTheDatabaseDidNotOpen)
{
    const QString fim = u(" O Sistema será finalizado.\n");
    Saida s = roda({ QStringLiteral("sisadi") });
    EXPECT_EQ(s.codigo, cli::Erro);
    // Equality, not startsWith: a second message after the first would fail here.
    EXPECT_EQ(
        s.err, u("Erro na Base de Dados: Base de Dados do sistema não encontrada LUMET2025.FDB!!!") + fim);

    // The file now exists but holds plain text, so the cause changes from missing to not valid.
    QFile texto(inst.caminhoAnual());
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("não é uma base\r\n");
    texto.close();
    const QString naoValida = u("Erro na Base de Dados: Não foi possível abrir a Base de Dados do sistema ")
        + inst.caminhoAnual() + u(": não é uma base de dados Firebird válida (ou está danificada).") + fim;
    for (const char *comando : { "sisadi", "sisocp", "diagnostico" }) {
        SCOPED_TRACE(comando);
        QStringList args { QString::fromLatin1(comando) };
        // sisocp gets its semester so that it reaches the database; the other two run without
        // arguments.
        if (args.first() == QLatin1String("sisocp"))
            args << QStringLiteral("--semestre") << QStringLiteral("1");
        s = roda(args);
        EXPECT_EQ(s.codigo, cli::Erro);
        EXPECT_EQ(s.err, naoValida);
    }
    // s still holds the last run of the loop. This check needs "diagnostico" to stay last in the
    // list.
    EXPECT_TRUE(s.out.contains("Base anual: " + inst.caminhoAnual()
        + u(" - não abre: não é uma base de dados Firebird válida (ou está danificada)\n")));

    // An installation file that does not serve: named, not read as defaults.
    QFile ini(inst.programa + "Lumet.ini");
    // Truncates the file to zero bytes. The yearly database is still the text file from above, yet
    // the error names Lumet.ini, so the installation file is judged first.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.close();
    s = roda({ QStringLiteral("sisadi") });
    EXPECT_EQ(s.codigo, cli::Erro);
    EXPECT_EQ(s.err,
        u("Erro na Base de Dados: O arquivo de instalação ") + inst.programa + u("Lumet.ini está vazio.")
            + fim);
}
