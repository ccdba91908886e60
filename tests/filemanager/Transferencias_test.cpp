// Files whose name comes from the service written into the user's folder (never through a
// link, never over a file without consent, under a name the folder can take), compression
// answers that are no gain, uploads of files that change, and the one rule that ends a call
// where nothing moves.
#include "ArquivosTeste.h"

#include "filemanager/TFileManagerRequest.h"
#include "filemanager/TFunctions.h"
#include "support/ScriptedUserInterface.h"
#include "workflow/ClienteHttpWendra.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vardel::teste
{
namespace
{

class Transferencias : public TesteArquivos
{
protected:
    QTemporaryDir dir;
    qint64 pasta = 0;

    void SetUp() override
    {
        TesteArquivos::SetUp();
        ASSERT_TRUE(dir.isValid());
        pasta = area.pastaPrincipal(area.criarCadastro(QStringLiteral("EMPENHO"), QStringLiteral("1")));
    }
    void TearDown() override
    {
        ClienteHttpWendra::definePrazoSemProgresso(0);
        TesteArquivos::TearDown();
    }
    static QByteArray le(const QString &caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(não existe)");
    }
    static void escreve(const QString &caminho, const QByteArray &conteudo)
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    int downloadsPedidos() const
    {
        int n = 0;
        for (const RequisicaoGravada &r : servico.requisicoes())
            n += r.caminho.endsWith(QLatin1String("/download"));
        return n;
    }
};

// What already has the name in the folder: a file of the user's, a link to a file elsewhere, a
// link to nowhere. Without consent nothing is fetched and nothing changes, inside the folder
// or out of it; with consent the name itself is replaced and no link is followed.
TEST_F(Transferencias, DownloadNuncaSegueLinkNemSubstituiSemConsentimento)
{
    auto server = TServer::Instance();
    const qint64 id = area.criarArquivo(pasta, QStringLiteral("relatorio.pdf"), "%PDF-do-servico");
    const TGrArquivo a = server->Arquivo().GetFile(QString::number(id));
    const QString destino = dir.filePath(QStringLiteral("destino"));
    const QString fora = dir.filePath(QStringLiteral("fora"));
    ASSERT_TRUE(QDir().mkpath(destino) && QDir().mkpath(fora));
    const QString nome = QDir(destino).filePath(QStringLiteral("relatorio.pdf"));
    const QString alvoDoLink = QDir(fora).filePath(QStringLiteral("do-usuario.pdf"));
    const QString alvoPendente = QDir(fora).filePath(QStringLiteral("novo.pdf"));

    const struct {
        const char *caso;
        std::function<void()> prepara;
    } casos[] = {
        { "arquivo do usuário", [&] { escreve(nome, "relatorio do usuario"); } },
        { "link para um arquivo fora da pasta",
            [&] {
                escreve(alvoDoLink, "relatorio do usuario");
                ASSERT_TRUE(QFile::link(alvoDoLink, nome));
            } },
        { "link pendente", [&] { ASSERT_TRUE(QFile::link(alvoPendente, nome)); } },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        QFile::remove(nome);
        QFile::remove(alvoDoLink);
        c.prepara();
        const QFileInfo antes(nome);
        const int pedidos = downloadsPedidos();
        QStringList perguntas;
        IResponse r = TResponse::New();
        EXPECT_TRUE(server->Arquivo()
                        .DownloadFile(a, destino, r,
                            [&](const QString &caminho) {
                                perguntas << caminho;
                                return false;
                            })
                        .isEmpty());
        EXPECT_EQ(perguntas, QStringList { nome });
        EXPECT_TRUE(r->Mensagem().contains(u("já existe e não foi substituído")))
            << r->Mensagem().toStdString();
        EXPECT_EQ(downloadsPedidos(), pedidos) << "nothing fetched";
        EXPECT_EQ(QFileInfo(nome).isSymLink(), antes.isSymLink());
        if (!antes.isSymLink()) {
            EXPECT_EQ(le(nome), "relatorio do usuario");
        }
        if (QFile::exists(alvoDoLink)) {
            EXPECT_EQ(le(alvoDoLink), "relatorio do usuario");
        }
        EXPECT_FALSE(QFile::exists(alvoPendente));
        EXPECT_EQ(QDir(destino).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);

        // with consent: the name is the downloaded file; a link's target stays as it was
        EXPECT_EQ(server->Arquivo().DownloadFile(
                      a, destino, TResponse::New(), [](const QString &) { return true; }),
            nome);
        EXPECT_FALSE(QFileInfo(nome).isSymLink());
        EXPECT_EQ(le(nome), "%PDF-do-servico");
        EXPECT_FALSE(QFile::exists(alvoPendente));
        if (QFile::exists(alvoDoLink)) {
            EXPECT_EQ(le(alvoDoLink), "relatorio do usuario");
        }
    }
    // without a question at all nothing is replaced either
    IResponse r = TResponse::New();
    EXPECT_TRUE(server->Arquivo().DownloadFile(a, destino, r).isEmpty());
    EXPECT_EQ(le(nome), "%PDF-do-servico");
}

// The name on disk is the one shown: a leading "." becomes "_" (and the user is told),
// control characters "?", a name past 255 bytes is shortened keeping its extension.
TEST_F(Transferencias, NomeDoServicoViraUmNomeQueAPastaAceita)
{
    ScopedScriptedInterface ui;
    auto server = TServer::Instance();
    const QString longo = QString(300, QLatin1Char('a')) + QStringLiteral(".pdf");
    const QString acentuado = QString(200, QChar(0xE7)) + QStringLiteral(".pdf"); // "ç": 2 bytes each
    const struct {
        QString servico;
        QString local;
        bool avisa;
    } casos[] = {
        { QStringLiteral(".bashrc"), QStringLiteral("_bashrc"), true },
        { QStringLiteral("../.profile"), QStringLiteral("_profile"), true },
        { u("nota\x1b[31m.pdf"), QStringLiteral("nota?[31m.pdf"), false },
        { longo, QString(251, QLatin1Char('a')) + QStringLiteral(".pdf"), true },
        { acentuado, QString(125, QChar(0xE7)) + QStringLiteral(".pdf"), true },
        { QStringLiteral("comum.pdf"), QStringLiteral("comum.pdf"), false },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.servico.toStdString());
        const qint64 id = area.criarArquivo(pasta, QStringLiteral("x"), "conteudo");
        area.renomearArquivo(id, c.servico);
        const TGrArquivo a = server->Arquivo().GetFile(QString::number(id));
        IResponse r = TResponse::New();
        const QString escrito = server->Arquivo().DownloadFile(a, dir.path(), r);
        EXPECT_EQ(escrito, dir.filePath(c.local));
        EXPECT_EQ(le(escrito), "conteudo");
        EXPECT_LE(QFileInfo(escrito).fileName().toUtf8().size(), 255);
        EXPECT_TRUE(r->Sucesso()) << r->Mensagem().toStdString();
        EXPECT_EQ(r->Mensagem().contains(u("foi gravado como")), c.avisa) << r->Mensagem().toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral(".bashrc"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral(".profile"))));
}

// A compressed copy larger than the original keeps the original (the user is told) without
// holding the whole answer; past 16 MiB (an original larger than that) it is a failure.
TEST_F(Transferencias, CompressaoMaiorQueOOriginalMantemOOriginal)
{
    auto server = TServer::Instance();
    const QString pequeno = dir.filePath(QStringLiteral("pequeno.pdf"));
    escreve(pequeno, "%PDF-1.4 vinte e sete bytes");
    RespostaFalsa enorme;
    enorme.cabecalhos.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/pdf")));
    enorme.corpoGerado = qint64(600) * 1024 * 1024;
    area.respostaCrua("POST", QStringLiteral("arquivos/pdf/compress"), enorme);
    TGrArquivo a;
    a.Path = pequeno;
    a.Tamanho = 27;
    IResponse r = server->Arquivo().CompressFile(a, TResponse::New());
    EXPECT_TRUE(r->Sucesso()) << r->Mensagem().toStdString();
    EXPECT_EQ(r->Mensagem(),
        u("A versão comprimida de pequeno.pdf ficaria maior que o original: o original foi mantido."));
    EXPECT_EQ(a.Path, pequeno);
    EXPECT_EQ(a.Tamanho, 27);

    const QString grande = dir.filePath(QStringLiteral("grande.pdf"));
    escreve(grande, "%PDF-1.4 " + QByteArray(17 * 1024 * 1024, 'x'));
    RespostaFalsa quaseIgual = enorme;
    quaseIgual.corpoGerado = 17 * 1024 * 1024;
    area.respostaCrua("POST", QStringLiteral("arquivos/pdf/compress"), quaseIgual);
    TGrArquivo b;
    b.Path = grande;
    r = server->Arquivo().CompressFile(b, TResponse::New());
    EXPECT_EQ(r->Tipo(), TResponseType::Error);
    EXPECT_TRUE(r->Mensagem().contains(u("passou do limite de 16 MiB"))) << r->Mensagem().toStdString();
    EXPECT_EQ(b.Path, grande);
}

// The window's upload of a file that shrinks while it goes up: a failure, no code taken, and
// the program goes on.
TEST_F(Transferencias, ArquivoQueEncolheDuranteOEnvioNaoEhEnviado)
{
    auto server = TServer::Instance();
    const QString caminho = dir.filePath(QStringLiteral("encolhe.pdf"));
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 24; ++i)
            f.write(QByteArray(1024 * 1024, 'x'));
    }
    servico.limitarGravacao(1024);
    servico.aoReceberCabecalhos([caminho](const RequisicaoGravada &r) {
        if (r.metodo == "POST")
            QFile(caminho).resize(10);
    });
    TGrArquivo a;
    a.IdPasta = pasta;
    a.Path = caminho;
    a.SetNome(QStringLiteral("encolhe.pdf"));
    IResponse r = server->Arquivo().UploadFile(a, TResponse::New());
    servico.aoReceberCabecalhos({});
    EXPECT_EQ(r->Tipo(), TResponseType::Error);
    EXPECT_TRUE(r->Mensagem().startsWith(u("O arquivo mudou durante o envio")))
        << r->Mensagem().toStdString();
    EXPECT_EQ(a.Id, 0);
}

// Every call of the files area ends where nothing moves for the rule's time (here a fraction
// of a second), headers without end included.
TEST_F(Transferencias, ChamadaParadaTerminaNoPrazoSemProgresso)
{
    ClienteHttpWendra::definePrazoSemProgresso(400);
    area.respostaCrua(
        "GET", QStringLiteral("pastas/") + QString::number(pasta), RespostaFalsa::cabecalhosInfinitos());
    IResponse r = TResponse::New();
    auto req = TFileManagerRequest::New(r);
    EXPECT_FALSE(req->Resource(QStringLiteral("pastas/") + QString::number(pasta)).Get());
    EXPECT_TRUE(r->Mensagem().startsWith(u("Tempo esgotado"))) << r->Mensagem().toStdString();
}

} // namespace
} // namespace vardel::teste
