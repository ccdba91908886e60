// vardel-cli arquivos: listing a register's folder, uploads (with compression) and downloads
// against the fake files area.
#include "ExecutaCli.h"
#include "support/AreaArquivosFalsa.h"
#include "support/QtPrinters.h"
#include "support/ServicoWendraFalso.h"
#include "filemanager/FileManager.Providers.Config.h"
#include "workflow/Wendra.Config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::teste;

namespace
{

// Exercises the arquivos subcommands from the command line down to the service's requests. A test
// fills the fake area, arquivos() adds the service's address and runs the command in-process, and
// the handler installed in SetUp answers the requests. The checks then look at the exit code (0
// done, 1 failed, 2 wrong usage), the printed lines, the recorded errors and what the fake stored
// or was asked. The service account comes from environment variables and the settings live in
// process-wide singletons, so SetUp and TearDown must put both back for the next test.
class ComandoArquivos : public ::testing::Test
{
protected:
    // Declared before servico, so it is destroyed after it. The handler answers from this object's
    // current contents, which is why a test can add folders or switch on a failure after SetUp.
    AreaArquivosFalsa area;
    ServicoWendraFalso servico;
    QTemporaryDir dir;

    void SetUp() override
    {
        // The singleton may still hold what an earlier test in the same process set, so the
        // defaults come back before anything else.
        TWendraConfig::GetInstance().restaurarPadroes();
        qputenv("VARDEL_ARQUIVOS_USUARIO", "servico");
        qputenv("VARDEL_ARQUIVOS_SENHA", "senha-do-servico");
        servico.tratar(area.tratador());
    }
    void TearDown() override
    {
        qunsetenv("VARDEL_ARQUIVOS_USUARIO");
        qunsetenv("VARDEL_ARQUIVOS_SENHA");
        TWendraConfig::GetInstance().restaurarPadroes();
        TFileManagerConfig::instance().Reset();
    }
    // Takes the list by value and edits the copy: {listar, --cadastro, 7} becomes {arquivos,
    // listar, --api, URL, --cadastro, 7}. The caller must pass at least the subcommand, or index 2
    // would lie past the end.
    Saida arquivos(QStringList args)
    {
        args.prepend(QStringLiteral("arquivos"));
        args.insert(2, QStringLiteral("--api"));
        args.insert(3, servico.url());
        return roda(args);
    }
    // Returns the full path inside dir. The file is closed, and so flushed, when f goes out of
    // scope, before a command reads it. ASSERT cannot be used here because it returns without a
    // value.
    QString escreve(const QString &nome, const QByteArray &conteudo)
    {
        QFile f(dir.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return f.fileName();
    }
    // Looks in the three places where a run leaves text: standard output, standard error and the
    // recorded exception messages.
    void semSegredos(const Saida &s)
    {
        for (const char *segredo : { "senha-do-servico", "c2VydmljbzpzZW5oYS1kby1zZXJ2aWNv" }) {
            EXPECT_FALSE(s.out.contains(QLatin1String(segredo))) << segredo;
            EXPECT_FALSE(s.err.contains(QLatin1String(segredo))) << segredo;
            EXPECT_FALSE(s.erros.join('\n').contains(QLatin1String(segredo))) << segredo;
        }
    }
};

TEST_F(ComandoArquivos, ListarPastasDepoisArquivos)
{
    const qint64 cad = area.criarCadastro(QStringLiteral("EMPENHO"), QStringLiteral("1"));
    const qint64 principal = area.pastaPrincipal(cad);
    const qint64 notas = area.criarPasta(principal, QStringLiteral("Notas"));
    // 02:30 UTC is the day before in Brazil
    const QDateTime madrugada(QDate(2025, 3, 8), QTime(2, 30), QTimeZone::utc());
    // 1536 bytes is 1.5 * 1024, listed below as "1,5 KB". The listing separates its columns with
    // tabs, so the tab in this description is expected back as a space.
    const qint64 a = area.criarArquivo(principal, QStringLiteral("contrato.pdf"), QByteArray(1536, 'x'),
        QStringLiteral("Contrato\tassinado"), madrugada);
    const qint64 b = area.criarArquivo(notas, QStringLiteral("nf.pdf"), "abc");

    // Set before the command runs, with tzset() making the C library read it: 02:30 UTC on the 8th
    // is 23:30 on the 7th at UTC-3.
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    const Saida s = arquivos({ QStringLiteral("listar"), QStringLiteral("--cadastro"), QString::number(cad) });
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString() << s.erros.join('\n').toStdString();
    // Folders come before files and leave the size column empty. The folder's date is worked out
    // with toLocalTime(), so this must be evaluated while TZ is still set.
    EXPECT_EQ(s.out,
        QStringLiteral("PASTA\t%1\tNotas\t\t%3\nARQUIVO\t%2\tContrato assinado\t1,5 KB\t07/03/2025\n")
            .arg(notas)
            .arg(a)
            .arg(QDateTime(QDate(2025, 3, 7), QTime(13, 20, 30), QTimeZone::utc()).toLocalTime().toString(QStringLiteral("dd/MM/yyyy"))));
    // A failed EXPECT does not leave the test, so the zone is still dropped here before the tests
    // that follow.
    qunsetenv("TZ");
    tzset();
    semSegredos(s);
    // Basic of the service account: no user token
    EXPECT_EQ(servico.ultima().cabecalho("Authorization"), "Basic " + QByteArray("servico:senha-do-servico").toBase64());

    const Saida sub = arquivos(
        { QStringLiteral("listar"), QStringLiteral("--cadastro"), QString::number(cad), QStringLiteral("--pasta"), QString::number(notas) });
    EXPECT_EQ(sub.codigo, 0);
    // This file was created without an explicit date, so the comparison stops at the tab before
    // the date column.
    EXPECT_TRUE(sub.out.startsWith(QStringLiteral("ARQUIVO\t%1\tnf.pdf\t3 Bytes\t").arg(b))) << sub.out.toStdString();

    // empty folders answered with 404 list nothing
    area.listaVaziaEm404(true);
    const qint64 vazio = area.criarCadastro(QStringLiteral("EMPENHO"), QStringLiteral("2"));
    const Saida nada = arquivos({ QStringLiteral("listar"), QStringLiteral("--cadastro"), QString::number(vazio) });
    EXPECT_EQ(nada.codigo, 0);
    EXPECT_TRUE(nada.out.isEmpty());

    const Saida falta = arquivos({ QStringLiteral("listar"), QStringLiteral("--cadastro"), QStringLiteral("999999") });
    EXPECT_EQ(falta.codigo, 1);
    EXPECT_EQ(falta.erros, QStringList { QString::fromUtf8("Cadastro não encontrado") });
    // Without --cadastro the command line itself is wrong, hence 2 and not the 1 of a register the
    // service does not know.
    EXPECT_EQ(arquivos({ QStringLiteral("listar") }).codigo, 2);
}

TEST_F(ComandoArquivos, EnviarSegueDepoisDeUmaFalha)
{
    const qint64 cad = area.criarCadastro(QStringLiteral("EMPENHO"), QStringLiteral("1"));
    const qint64 pasta = area.pastaPrincipal(cad);
    const QString pdf = escreve(QStringLiteral("grande.pdf"), "%PDF-1.5 " + QByteArray(300, 'p'));
    const QString txt = escreve(QStringLiteral("leia.txt"), "texto");
    const QString falta = dir.filePath(QStringLiteral("nao-existe.txt"));

    // The missing file sits between two good ones: the text file after it must still be sent,
    // while the exit code stays 1.
    const Saida s = arquivos({ QStringLiteral("enviar"), QStringLiteral("--pasta"), QString::number(pasta),
        QStringLiteral("--comprimir"), pdf, falta, txt });
    EXPECT_EQ(s.codigo, 1);
    const QStringList linhas = s.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 2) << s.out.toStdString();
    // The fake gives out the ids, so they are read back from the text before the first space and
    // then used to look up the stored contents.
    const qint64 idPdf = linhas.at(0).section(QLatin1Char(' '), 0, 0).toLongLong();
    const qint64 idTxt = linhas.at(1).section(QLatin1Char(' '), 0, 0).toLongLong();
    EXPECT_EQ(linhas.at(0), QStringLiteral("%1 %2").arg(idPdf).arg(pdf));
    EXPECT_EQ(linhas.at(1), QStringLiteral("%1 %2").arg(idTxt).arg(txt));
    EXPECT_TRUE(area.conteudo(idPdf).startsWith("%PDF-1.4 comprimido")); // compressed before sending
    EXPECT_EQ(area.conteudo(idTxt), QByteArray("texto"));
    EXPECT_EQ(area.compressoes(), 1); // the text file is not compressed
    EXPECT_EQ(s.erros, QStringList { falta + QString::fromUtf8(": o arquivo não existe ou não pode ser lido.") });
    semSegredos(s);

    // a failing compression: the file is reported, not sent
    area.compressao400(true);
    const Saida c = arquivos({ QStringLiteral("enviar"), QStringLiteral("--pasta"), QString::number(pasta),
        QStringLiteral("--comprimir"), pdf });
    EXPECT_EQ(c.codigo, 1);
    EXPECT_TRUE(c.out.isEmpty());
    EXPECT_EQ(c.erros, QStringList { pdf + QString::fromUtf8(": Não foi possível comprimir o arquivo") });
    // Still the two uploads of the first run; the failed compression added none.
    EXPECT_EQ(area.envios(), 2);

    const Saida semPasta = arquivos({ QStringLiteral("enviar"), QStringLiteral("--pasta"), QStringLiteral("999999"), txt });
    EXPECT_EQ(semPasta.codigo, 1);
    EXPECT_EQ(semPasta.erros, QStringList { txt + QString::fromUtf8(": Pasta não encontrada") });
}

TEST_F(ComandoArquivos, BaixarComNomeSeguro)
{
    const qint64 cad = area.criarCadastro(QStringLiteral("EMPENHO"), QStringLiteral("1"));
    const qint64 pasta = area.pastaPrincipal(cad);
    // The name tries to climb two folders up. Only its last part, fora.txt, may be used, inside
    // the destination.
    const qint64 id = area.criarArquivo(pasta, QStringLiteral("../../fora.txt"), "conteudo");
    const QString destino = dir.filePath(QStringLiteral("destino"));
    ASSERT_TRUE(QDir().mkpath(destino));

    const Saida s = arquivos({ QStringLiteral("baixar"), QStringLiteral("--arquivo"), QString::number(id),
        QStringLiteral("--destino"), destino });
    EXPECT_EQ(s.codigo, 0) << s.erros.join('\n').toStdString();
    EXPECT_EQ(s.out, QDir(destino).filePath(QStringLiteral("fora.txt")) + QLatin1Char('\n'));
    // QDir::Files leaves out the destino folder itself, so an empty list means that no file landed
    // beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    QFile f(QDir(destino).filePath(QStringLiteral("fora.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("conteudo"));

    // Nothing usable as a file name is left of "..", so the download is refused instead of being
    // saved under another name.
    area.renomearArquivo(id, QStringLiteral(".."));
    const Saida ruim = arquivos({ QStringLiteral("baixar"), QStringLiteral("--arquivo"), QString::number(id),
        QStringLiteral("--destino"), destino });
    EXPECT_EQ(ruim.codigo, 1);
    EXPECT_TRUE(ruim.out.isEmpty());
    ASSERT_EQ(ruim.erros.size(), 1);
    EXPECT_TRUE(ruim.erros.first().contains(QString::fromUtf8("não é válido"))) << ruim.erros.first().toStdString();

    const Saida falta = arquivos({ QStringLiteral("baixar"), QStringLiteral("--arquivo"), QStringLiteral("999999"),
        QStringLiteral("--destino"), destino });
    EXPECT_EQ(falta.codigo, 1);
    EXPECT_EQ(falta.erros, QStringList { QString::fromUtf8("Arquivo não encontrado") });
    EXPECT_EQ(arquivos({ QStringLiteral("baixar"), QStringLiteral("--arquivo"), QString::number(id) }).codigo, 2);
}

// A missing account is a failure (1), not wrong usage (2), and the message names the variable to
// set. It is noticed before any request goes out.
TEST_F(ComandoArquivos, SemContaDeServicoNaoConecta)
{
    qunsetenv("VARDEL_ARQUIVOS_USUARIO");
    qunsetenv("VARDEL_ARQUIVOS_SENHA");
    const Saida s = arquivos({ QStringLiteral("listar"), QStringLiteral("--cadastro"), QStringLiteral("1") });
    EXPECT_EQ(s.codigo, 1);
    ASSERT_EQ(s.erros.size(), 1);
    EXPECT_TRUE(s.erros.first().contains(QStringLiteral("VARDEL_ARQUIVOS_USUARIO")));
    EXPECT_TRUE(servico.requisicoes().isEmpty());
}

} // namespace

// Calls roda() directly, because arquivos() would add the --api that must be absent here. The
// settings file has no Wendra_Api_Url either, and the last case shows that a blank --api counts as
// none.
TEST_F(ComandoArquivos, SemEnderecoDoServicoNaoContataNenhum)
{
    QTemporaryDir instalacao;
    QFile ini(instalacao.filePath("Lumet.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[LUMET]\r\nAno=2025\r\n");
    ini.close();
    const QString arquivo = escreve("a.pdf", "%PDF");
    for (const QStringList &args : { QStringList { "listar", "--cadastro", "1" },
             QStringList { "enviar", "--pasta", "1", arquivo },
             QStringList { "baixar", "--arquivo", "1", "--destino", dir.path() },
             QStringList { "listar", "--cadastro", "1", "--api", " " } }) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Saida s = roda(QStringList { "--instalacao", instalacao.path(), "arquivos" } + args);
        EXPECT_EQ(s.codigo, 2);
        EXPECT_EQ(s.out, "");
        EXPECT_TRUE(s.err.contains(QString::fromUtf8("Informe --api URL ou Wendra_Api_Url no Lumet.ini.")))
            << s.err.toStdString();
    }
    EXPECT_TRUE(servico.requisicoes().isEmpty());
}
