// vardel-cli arquivos: listing a register's folder, uploads (with compression) and downloads
// against the fake files area.
#include "ExecutaCli.h"
#include "filemanager/TFileManagerConfig.h"
#include "support/AreaArquivosFalsa.h"
#include "support/QtPrinters.h"
#include "support/ServicoWendraFalso.h"
#include "workflow/TWendraConfig.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::teste;

namespace
{

// Covers the arquivos subcommands from the arguments to the requests and the files written,
// including answers that are malformed, belong to another file or carry control characters. The
// fake area holds registers, folders and files and answers through the handler given to the fake
// service; respostaCrua() puts a raw answer in the place of its own for one path. Tests build
// their data in area, run the command with arquivos() and compare exit code, both streams and
// recorded messages. Environment variables and settings singletons are shared by the whole
// process, so SetUp and TearDown restore them.
class ComandoArquivos : public ::testing::Test
{
protected:
    // Must outlive servico, whose handler answers from it; members are destroyed in reverse order,
    // so it stays declared first.
    AreaArquivosFalsa area;
    ServicoWendraFalso servico;
    QTemporaryDir dir;

    // The account is set here for the whole fixture; the test about a missing account removes it
    // again itself.
    void SetUp() override
    {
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
        // The file manager keeps its settings in a singleton of its own, so resetting the workflow
        // settings alone would not clear them.
        TFileManagerConfig::instance().Reset();
    }
    // Puts the command first and the address right after the subcommand: {baixar, --arquivo, 5}
    // becomes {arquivos, baixar, --api, URL, --arquivo, 5}. A test that needs no address, or
    // another one, has to call roda() itself.
    Saida arquivos(QStringList args)
    {
        args.prepend(QStringLiteral("arquivos"));
        args.insert(2, QStringLiteral("--api"));
        args.insert(3, servico.url());
        return roda(args);
    }
    // The name is relative to dir and may include a folder, which must already exist because
    // opening a file does not create folders. Existing content is replaced.
    QString escreve(const QString &nome, const QByteArray &conteudo)
    {
        QFile f(dir.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return f.fileName();
    }
    // Called after runs that had the account's password at hand: it must not show in the output,
    // on standard error or in an error message.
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
    // The tab is a control character and also the column separator, so it must come back as "?";
    // left as it is, the line would gain a column. The size, 1536 bytes, is 1.5 * 1024.
    const qint64 a = area.criarArquivo(principal, QStringLiteral("contrato.pdf"), QByteArray(1536, 'x'),
        QStringLiteral("Contrato\tassinado"), madrugada);
    const qint64 b = area.criarArquivo(notas, QStringLiteral("nf.pdf"), "abc");

    // The listing shows local dates, so the zone is fixed to make the result independent of the
    // machine: 02:30 UTC on the 8th is 23:30 on the 7th at UTC-3.
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    const Saida s
        = arquivos({ QStringLiteral("listar"), QStringLiteral("--cadastro"), QString::number(cad) });
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString() << s.erros.join('\n').toStdString();
    // %1 and %2 are the folder and file ids and %3 the folder's date, which is converted with the
    // zone set above and so must be built before TZ is removed.
    EXPECT_EQ(s.out,
        QStringLiteral("PASTA\t%1\tNotas\t\t%3\nARQUIVO\t%2\tContrato?assinado\t1,5 KB\t07/03/2025\n")
            .arg(notas)
            .arg(a)
            .arg(QDateTime(QDate(2025, 3, 7), QTime(13, 20, 30), QTimeZone::utc())
                     .toLocalTime()
                     .toString(QStringLiteral("dd/MM/yyyy"))));
    qunsetenv("TZ");
    tzset();
    semSegredos(s);
    // Basic of the service account: no user token
    EXPECT_EQ(servico.ultima().cabecalho("Authorization"),
        "Basic " + QByteArray("servico:senha-do-servico").toBase64());

    const Saida sub = arquivos({ QStringLiteral("listar"), QStringLiteral("--cadastro"), QString::number(cad),
        QStringLiteral("--pasta"), QString::number(notas) });
    EXPECT_EQ(sub.codigo, 0);
    // Only the start is compared, since the date of this file was not fixed by the test. Sizes
    // under 1 KB are shown in bytes.
    EXPECT_TRUE(sub.out.startsWith(QStringLiteral("ARQUIVO\t%1\tnf.pdf\t3 Bytes\t").arg(b)))
        << sub.out.toStdString();

    // empty folders answered with 404 list nothing
    area.listaVaziaEm404(true);
    const qint64 vazio = area.criarCadastro(QStringLiteral("EMPENHO"), QStringLiteral("2"));
    const Saida nada
        = arquivos({ QStringLiteral("listar"), QStringLiteral("--cadastro"), QString::number(vazio) });
    EXPECT_EQ(nada.codigo, 0);
    EXPECT_TRUE(nada.out.isEmpty());

    const Saida falta
        = arquivos({ QStringLiteral("listar"), QStringLiteral("--cadastro"), QStringLiteral("999999") });
    EXPECT_EQ(falta.codigo, 1);
    EXPECT_EQ(falta.erros, QStringList { QString::fromUtf8("Cadastro não encontrado") });
    // No register given is wrong usage (2), told apart from a register that was not found (1).
    EXPECT_EQ(arquivos({ QStringLiteral("listar") }).codigo, 2);
}

TEST_F(ComandoArquivos, EnviarSegueDepoisDeUmaFalha)
{
    const qint64 cad = area.criarCadastro(QStringLiteral("EMPENHO"), QStringLiteral("1"));
    const qint64 pasta = area.pastaPrincipal(cad);
    // Starts with a 1.5 header, while the fake's compressed result starts with 1.4, so the stored
    // contents show which of the two was sent.
    const QString pdf = escreve(QStringLiteral("grande.pdf"), "%PDF-1.5 " + QByteArray(300, 'p'));
    const QString txt = escreve(QStringLiteral("leia.txt"), "texto");
    const QString falta = dir.filePath(QStringLiteral("nao-existe.txt"));

    // One run covers the three outcomes: a PDF that is compressed, a path that does not exist and
    // a text file sent as it is. The failure in the middle sets the exit code but does not end the
    // loop.
    const Saida s = arquivos({ QStringLiteral("enviar"), QStringLiteral("--pasta"), QString::number(pasta),
        QStringLiteral("--comprimir"), pdf, falta, txt });
    EXPECT_EQ(s.codigo, 1);
    const QStringList linhas = s.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Stops the test here if a line is missing, because at(0) and at(1) below need both.
    ASSERT_EQ(linhas.size(), 2) << s.out.toStdString();
    const qint64 idPdf = linhas.at(0).section(QLatin1Char(' '), 0, 0).toLongLong();
    const qint64 idTxt = linhas.at(1).section(QLatin1Char(' '), 0, 0).toLongLong();
    EXPECT_EQ(linhas.at(0), QStringLiteral("%1 %2").arg(idPdf).arg(pdf));
    EXPECT_EQ(linhas.at(1), QStringLiteral("%1 %2").arg(idTxt).arg(txt));
    EXPECT_TRUE(area.conteudo(idPdf).startsWith("%PDF-1.4 comprimido")); // compressed before sending
    EXPECT_EQ(area.conteudo(idTxt), QByteArray("texto"));
    EXPECT_EQ(area.compressoes(), 1); // the text file is not compressed
    // The message starts with the path, so that with several files the user can tell which one
    // failed.
    EXPECT_EQ(
        s.erros, QStringList { falta + QString::fromUtf8(": o arquivo não existe ou não pode ser lido.") });
    semSegredos(s);

    // a failing compression: the file is reported, not sent
    area.compressao400(true);
    const Saida c = arquivos({ QStringLiteral("enviar"), QStringLiteral("--pasta"), QString::number(pasta),
        QStringLiteral("--comprimir"), pdf });
    EXPECT_EQ(c.codigo, 1);
    EXPECT_TRUE(c.out.isEmpty());
    EXPECT_EQ(c.erros, QStringList { pdf + QString::fromUtf8(": Não foi possível comprimir o arquivo") });
    // The count has not moved since the first run, which proves that the original was not sent in
    // place of the compressed file.
    EXPECT_EQ(area.envios(), 2);

    const Saida semPasta
        = arquivos({ QStringLiteral("enviar"), QStringLiteral("--pasta"), QStringLiteral("999999"), txt });
    EXPECT_EQ(semPasta.codigo, 1);
    EXPECT_EQ(semPasta.erros, QStringList { txt + QString::fromUtf8(": Pasta não encontrada") });
}

TEST_F(ComandoArquivos, BaixarComNomeSeguro)
{
    const qint64 cad = area.criarCadastro(QStringLiteral("EMPENHO"), QStringLiteral("1"));
    const qint64 pasta = area.pastaPrincipal(cad);
    // A name chosen by the service must not decide the folder: "../../fora.txt" keeps only
    // fora.txt and goes into the destination.
    const qint64 id = area.criarArquivo(pasta, QStringLiteral("../../fora.txt"), "conteudo");
    const QString destino = dir.filePath(QStringLiteral("destino"));
    ASSERT_TRUE(QDir().mkpath(destino));

    const Saida s = arquivos({ QStringLiteral("baixar"), QStringLiteral("--arquivo"), QString::number(id),
        QStringLiteral("--destino"), destino });
    EXPECT_EQ(s.codigo, 0) << s.erros.join('\n').toStdString();
    EXPECT_EQ(s.out, QDir(destino).filePath(QStringLiteral("fora.txt")) + QLatin1Char('\n'));
    // The folder above the destination must hold no file; destino is a folder and is not listed by
    // QDir::Files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    QFile f(QDir(destino).filePath(QStringLiteral("fora.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("conteudo"));

    // With ".." no file name remains, so the command fails and prints no path.
    area.renomearArquivo(id, QStringLiteral(".."));
    const Saida ruim = arquivos({ QStringLiteral("baixar"), QStringLiteral("--arquivo"), QString::number(id),
        QStringLiteral("--destino"), destino });
    EXPECT_EQ(ruim.codigo, 1);
    EXPECT_TRUE(ruim.out.isEmpty());
    ASSERT_EQ(ruim.erros.size(), 1);
    EXPECT_TRUE(ruim.erros.first().contains(QString::fromUtf8("não é válido")))
        << ruim.erros.first().toStdString();

    const Saida falta = arquivos({ QStringLiteral("baixar"), QStringLiteral("--arquivo"),
        QStringLiteral("999999"), QStringLiteral("--destino"), destino });
    EXPECT_EQ(falta.codigo, 1);
    EXPECT_EQ(falta.erros, QStringList { QString::fromUtf8("Arquivo não encontrado") });
    EXPECT_EQ(
        arquivos({ QStringLiteral("baixar"), QStringLiteral("--arquivo"), QString::number(id) }).codigo, 2);
}

// Answers the service did not give as data (a sign-in page, broken JSON) are failures, never
// an empty listing or "no main folder"; nothing is printed, and no request is built on an
// id that was never read.
TEST_F(ComandoArquivos, ListarComRespostaInvalidaFalha)
{
    const qint64 cad = area.criarCadastro(QStringLiteral("EMPENHO"), QStringLiteral("1"));
    // The id is kept as text because it goes into the paths of the cases below.
    const QString principal = QString::number(area.pastaPrincipal(cad));
    // Gives the listing something to show, so that an empty output in the cases below comes from
    // the failure and not from an empty folder.
    area.criarArquivo(area.pastaPrincipal(cad), QStringLiteral("a.pdf"), "abc");
    RespostaFalsa html = RespostaFalsa::texto(200, "<html><body>Entrar</body></html>");
    // Replaces the headers, so the page arrives as HTML with status 200, as a sign-in page would.
    html.cabecalhos = { { "Content-Type", "text/html" } };
    // An array cut off in the middle of its first object: announced as JSON with status 200, but
    // it cannot be parsed.
    const RespostaFalsa quebrado = RespostaFalsa::json(200, R"([{"cod_pas": 1,)");
    struct Caso {
        const char *nome;
        QString caminho;
        RespostaFalsa resposta;
    };
    // The cases follow the steps of a listing: the register, its main folder, the subfolders and
    // the files. A bad answer at any of these steps must end the command the same way.
    const Caso casos[] = {
        { "cadastro em HTML", QStringLiteral("cadastros/%1").arg(cad), html },
        { "cadastro quebrado", QStringLiteral("cadastros/%1").arg(cad), quebrado },
        { "pasta principal quebrada", QStringLiteral("cadastros/%1/pastas").arg(cad), quebrado },
        { "pasta principal em HTML", QStringLiteral("cadastros/%1/pastas").arg(cad), html },
        { "subpastas quebradas", QStringLiteral("pastas/%1/subpastas").arg(principal), quebrado },
        { "arquivos em HTML", QStringLiteral("pastas/%1/arquivos").arg(principal), html },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Forgets the requests of the previous case, so the path check at the end of the loop sees
        // only this run.
        servico.limparRequisicoes();
        area.respostaCrua("GET", c.caminho, c.resposta);
        const Saida s
            = arquivos({ QStringLiteral("listar"), QStringLiteral("--cadastro"), QString::number(cad) });
        EXPECT_EQ(s.codigo, 1);
        // Even when the failure comes at the files, after the subfolders were read, nothing may
        // have been printed: a partial listing could pass for a complete one.
        EXPECT_TRUE(s.out.isEmpty()) << s.out.toStdString();
        ASSERT_EQ(s.erros.size(), 1);
        EXPECT_TRUE(
            s.erros.first().startsWith(QString::fromUtf8("O serviço respondeu com dados inválidos: ")))
            << s.erros.first().toStdString();
        // An id that was never read would leave an empty segment, as in cadastros//pastas, so a
        // double slash gives it away.
        for (const RequisicaoGravada &r : servico.requisicoes())
            EXPECT_FALSE(r.caminhoBruto.contains("//")) << r.caminhoBruto.toStdString();
    }

    // a register answered with an empty 200 is not a register
    area.respostaCrua("GET", QStringLiteral("cadastros/%1").arg(cad), RespostaFalsa::texto(200, ""));
    const Saida vazio
        = arquivos({ QStringLiteral("listar"), QStringLiteral("--cadastro"), QString::number(cad) });
    EXPECT_EQ(vazio.codigo, 1);
    EXPECT_TRUE(vazio.out.isEmpty());
}

// Control characters of the service's texts never reach the terminal: each is printed as "?",
// in the listing and in the messages.
TEST_F(ComandoArquivos, CaracteresDeControleViramInterrogacao)
{
    // The texts carry ESC, BEL, CR, LF, DEL and the character 1. Each one becomes a single "?",
    // and the printable characters around them stay.
    const qint64 cad = area.criarCadastro(QStringLiteral("EMPENHO"), QStringLiteral("1"));
    const qint64 principal = area.pastaPrincipal(cad);
    const qint64 pasta = area.criarPasta(principal, QString::fromUtf8("Notas\x1b]0;tomado\x07\r\nfim"));
    const qint64 arq = area.criarArquivo(
        principal, QStringLiteral("a.pdf"), "abc", QString::fromUtf8("rel\x1b[2J\x7f\x01.pdf"));

    const Saida s
        = arquivos({ QStringLiteral("listar"), QStringLiteral("--cadastro"), QString::number(cad) });
    EXPECT_EQ(s.codigo, 0) << s.erros.join('\n').toStdString();
    const QStringList linhas = s.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two lines for two entries: the line feed inside the folder's name must not split its line.
    ASSERT_EQ(linhas.size(), 2) << s.out.toStdString();
    // Compares type, id and name only. BEL, CR and LF stand together in the name, hence the three
    // question marks before "fim".
    EXPECT_EQ(linhas.at(0).section(QLatin1Char('\t'), 0, 2),
        QStringLiteral("PASTA\t%1\tNotas?]0;tomado???fim").arg(pasta));
    // ESC gives the first "?", and DEL and the character 1 give the two before ".pdf"; DEL is
    // above the printable range but counts as a control character too.
    EXPECT_EQ(
        linhas.at(1).section(QLatin1Char('\t'), 0, 2), QStringLiteral("ARQUIVO\t%1\trel?[2J??.pdf").arg(arq));

    // The service's error text becomes the message of the exception, so it needs the same
    // replacement as the listing.
    area.erroJson(500, QString::fromUtf8("falhou\x1b[31m agora"));
    const Saida e
        = arquivos({ QStringLiteral("listar"), QStringLiteral("--cadastro"), QString::number(cad) });
    EXPECT_EQ(e.codigo, 1);
    EXPECT_EQ(e.erros, QStringList { QStringLiteral("falhou?[31m agora") });

    // the name written, when the service's name holds one, is printed the same way
    area.renomearArquivo(arq, QString::fromUtf8("a\x1b[1mb.pdf"));
    const QString destino = dir.filePath(QStringLiteral("destino"));
    ASSERT_TRUE(QDir().mkpath(destino));
    const Saida b = arquivos({ QStringLiteral("baixar"), QStringLiteral("--arquivo"), QString::number(arq),
        QStringLiteral("--destino"), destino });
    EXPECT_EQ(b.codigo, 0) << b.erros.join('\n').toStdString();
    // The check is on the printed path, with "?" in the place of ESC.
    EXPECT_EQ(b.out, QDir(destino).filePath(QStringLiteral("a?[1mb.pdf")) + QLatin1Char('\n'));
}

// The download is of the file asked for: metadata of another file, or without the file's
// code, ends the command with an error and writes nothing.
TEST_F(ComandoArquivos, BaixarSoOArquivoPedido)
{
    const qint64 cad = area.criarCadastro(QStringLiteral("EMPENHO"), QStringLiteral("1"));
    const qint64 pasta = area.pastaPrincipal(cad);
    const qint64 pedido = area.criarArquivo(pasta, QStringLiteral("pedido.txt"), "certo");
    // A second file of the same folder, so that the wrong metadata is complete and valid and
    // differs only in which file it describes.
    const qint64 outro = area.criarArquivo(pasta, QStringLiteral("outro.txt"), "errado");
    const QString destino = dir.filePath(QStringLiteral("destino"));
    ASSERT_TRUE(QDir().mkpath(destino));
    // Works on a copy: the code is removed here while the fake keeps its full record, which the
    // normal download at the end needs.
    QJsonObject semCodigo = *area.arquivo(pedido);
    semCodigo.remove(QStringLiteral("cod_arq"));
    const QByteArray deOutro = QJsonDocument(*area.arquivo(outro)).toJson(QJsonDocument::Compact);
    struct Caso {
        const char *nome;
        QByteArray corpo;
        const char *mensagem;
    };
    // OUTRO and PEDIDO stand for ids known only at run time. The second case wraps the same object
    // in a list, which must be checked like the bare object.
    const Caso casos[] = {
        { "dados de outro arquivo", deOutro,
            "respondeu com os dados do arquivo OUTRO ao pedido do arquivo PEDIDO" },
        { "em lista, de outro arquivo", "[" + deOutro + "]",
            "respondeu com os dados do arquivo OUTRO ao pedido do arquivo PEDIDO" },
        { "sem o código", QJsonDocument(semCodigo).toJson(QJsonDocument::Compact),
            "não devolveu os dados do arquivo PEDIDO" },
        { "objeto vazio", "{}", "não devolveu os dados do arquivo PEDIDO" },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        servico.limparRequisicoes();
        area.respostaCrua(
            "GET", QStringLiteral("arquivos/%1").arg(pedido), RespostaFalsa::json(200, c.corpo));
        const Saida s = arquivos({ QStringLiteral("baixar"), QStringLiteral("--arquivo"),
            QString::number(pedido), QStringLiteral("--destino"), destino });
        EXPECT_EQ(s.codigo, 1);
        EXPECT_TRUE(s.out.isEmpty()) << s.out.toStdString();
        ASSERT_EQ(s.erros.size(), 1);
        // The replacement is case-sensitive, so the lower-case "pedido" of the sentence stays:
        // with ids 8 and 7 it reads "os dados do arquivo 8 ao pedido do arquivo 7".
        const QString esperada = QString::fromUtf8(c.mensagem)
                                     .replace(QStringLiteral("OUTRO"), QString::number(outro))
                                     .replace(QStringLiteral("PEDIDO"), QString::number(pedido));
        EXPECT_TRUE(s.erros.first().contains(esperada)) << s.erros.first().toStdString();
        // Hidden files are included, so a temporary file left behind under a dotted name would be
        // noticed too.
        EXPECT_EQ(QDir(destino).entryList(QDir::Files | QDir::Hidden), QStringList());
        // The metadata is checked before the content is requested, so no download request may have
        // gone out.
        for (const RequisicaoGravada &r : servico.requisicoes())
            EXPECT_FALSE(r.caminho.endsWith(QStringLiteral("/download"))) << r.caminho.toStdString();
    }

    // The same request with the fake's own answer succeeds, which shows that the failures above
    // came from the metadata and not from the arguments.
    const Saida certo = arquivos({ QStringLiteral("baixar"), QStringLiteral("--arquivo"),
        QString::number(pedido), QStringLiteral("--destino"), destino });
    EXPECT_EQ(certo.codigo, 0);
    EXPECT_EQ(certo.out, QDir(destino).filePath(QStringLiteral("pedido.txt")) + QLatin1Char('\n'));
}

// An upload counts only when the service names the stored file.
TEST_F(ComandoArquivos, EnviarSemConfirmacaoFalha)
{
    const qint64 cad = area.criarCadastro(QStringLiteral("EMPENHO"), QStringLiteral("1"));
    const qint64 pasta = area.pastaPrincipal(cad);
    const QString txt = escreve(QStringLiteral("leia.txt"), "texto");
    RespostaFalsa html = RespostaFalsa::texto(200, "<html>Entrar</html>");
    html.cabecalhos = { { "Content-Type", "text/html" } };
    // Answers with a success status that do not identify a stored file: a page, two empty bodies,
    // JSON without a code, and the code 0, which does not count as an id.
    const RespostaFalsa respostas[] = { html, RespostaFalsa::texto(200, ""), RespostaFalsa::texto(204, ""),
        RespostaFalsa::json(200, R"({"status":"ok"})"), RespostaFalsa::json(200, R"({"cod_arq":0})") };
    for (const RespostaFalsa &r : respostas) {
        // The body alone would not tell the two empty answers apart, so the status goes into the
        // trace as well.
        SCOPED_TRACE(r.corpo.toStdString() + " " + std::to_string(r.status));
        area.respostaCrua("POST", QStringLiteral("arquivos"), r);
        const Saida s
            = arquivos({ QStringLiteral("enviar"), QStringLiteral("--pasta"), QString::number(pasta), txt });
        // The status is not enough: without an id the upload is reported as failed and no line is
        // printed for it.
        EXPECT_EQ(s.codigo, 1);
        EXPECT_TRUE(s.out.isEmpty()) << s.out.toStdString();
        ASSERT_EQ(s.erros.size(), 1);
        EXPECT_TRUE(s.erros.first().contains(QString::fromUtf8("não foi confirmado")))
            << s.erros.first().toStdString();
    }
}

// Both variables set by SetUp are removed again. The command must stop before contacting the
// service, and its message names the variable that the user has to fill in.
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

// Goes through roda() with an installation of its own, whose Lumet.ini gives no address;
// arquivos() would supply one. Each subcommand is tried with otherwise valid arguments, and the
// last case gives an --api holding only a space, which counts as no address. The exit is 2, with
// the hint on standard error.
TEST_F(ComandoArquivos, SemEnderecoDoServicoNaoContataNenhum)
{
    QTemporaryDir instalacao;
    QFile ini(instalacao.filePath("Lumet.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[LUMET]\r\nAno=2025\r\n");
    // Closed by hand because the commands below read the file while ini is still in scope.
    ini.close();
    const QString arquivo = escreve("a.pdf", "%PDF");
    for (const QStringList &args :
        { QStringList { "listar", "--cadastro", "1" }, QStringList { "enviar", "--pasta", "1", arquivo },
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

// A file of the user's at the service's name (or a link there) stays unless --substituir; a
// name the user would not see (".bashrc") is saved with "_" and the user is told; the path
// printed is the file written.
TEST_F(ComandoArquivos, BaixarNaoSubstituiSemPedidoNemSegueLink)
{
    const qint64 cad = area.criarCadastro(QStringLiteral("EMPENHO"), QStringLiteral("1"));
    const qint64 pasta = area.pastaPrincipal(cad);
    const qint64 id = area.criarArquivo(pasta, QStringLiteral("relatorio.pdf"), "do servico");
    const QString destino = dir.filePath(QStringLiteral("destino"));
    ASSERT_TRUE(QDir().mkpath(destino));
    const QString meu = QDir(destino).filePath(QStringLiteral("relatorio.pdf"));
    // The folder was created just above, as escreve() needs. The content differs from the
    // service's, so reading it back tells which of the two is on disk.
    escreve(QStringLiteral("destino/relatorio.pdf"), "meu relatorio");
    const QStringList baixar { QStringLiteral("baixar"), QStringLiteral("--arquivo"), QString::number(id),
        QStringLiteral("--destino"), destino };
    // Returns an empty array when the file cannot be opened; the expected contents are not empty,
    // so a missing file fails the comparison.
    auto le = [](const QString &caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    Saida s = arquivos(baixar);
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.out.isEmpty());
    ASSERT_EQ(s.erros.size(), 1);
    EXPECT_TRUE(s.erros.first().contains(QString::fromUtf8("já existe e não foi substituído")))
        << s.erros.first().toStdString();
    // The refusal also names the option that allows the replacement.
    EXPECT_TRUE(s.erros.first().contains(QStringLiteral("--substituir")));
    EXPECT_EQ(le(meu), QByteArray("meu relatorio"));

    s = arquivos(baixar + QStringList { QStringLiteral("--substituir") });
    EXPECT_EQ(s.codigo, 0) << s.erros.join('\n').toStdString();
    EXPECT_EQ(s.out, meu + QLatin1Char('\n'));
    EXPECT_EQ(le(meu), QByteArray("do servico"));

    // a link at the name, to a file elsewhere: neither followed nor replaced
    const QString outro = dir.filePath(QStringLiteral("outro.pdf"));
    escreve(QStringLiteral("outro.pdf"), "fora da pasta");
    // QFile::link() does not overwrite, so the file saved by the previous run has to be removed
    // before the link can take its name.
    ASSERT_TRUE(QFile::remove(meu));
    ASSERT_TRUE(QFile::link(outro, meu));
    EXPECT_EQ(arquivos(baixar).codigo, 1);
    // Writing through the link would have changed this file outside the destination. The next
    // check covers the other way of going wrong, the link being replaced by a regular file.
    EXPECT_EQ(le(outro), QByteArray("fora da pasta"));
    EXPECT_TRUE(QFileInfo(meu).isSymLink());

    // The leading dot would hide the file, so it becomes "_": .bashrc is saved as _bashrc. The
    // link still holds the old name but does not matter here, since the new name is free.
    area.renomearArquivo(id, QStringLiteral(".bashrc"));
    s = arquivos(baixar);
    EXPECT_EQ(s.codigo, 0) << s.erros.join('\n').toStdString();
    EXPECT_EQ(s.out, QDir(destino).filePath(QStringLiteral("_bashrc")) + QLatin1Char('\n'));
    // The changed name is a notice and not a failure: it goes to standard error, while the exit
    // code stays 0 and standard output holds only the path.
    EXPECT_TRUE(s.err.contains(QStringLiteral("foi gravado como _bashrc"))) << s.err.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(destino).filePath(QStringLiteral(".bashrc"))));
}
