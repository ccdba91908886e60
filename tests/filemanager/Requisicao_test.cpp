// Registers, folders, the request object's authorization, token renewal and error collection,
// against the fake files area.
#include "ArquivosTeste.h"

#include "filemanager/TFileManagerRequest.h"

#include "environment/base/PassagemEntreThreads.h"
#include "environment/tabelas/MemTable.h"
#include "workflow/WendraError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QThread>
#include <atomic>

namespace vardel::teste
{
namespace
{

using Requisicao = TesteArquivos;

// Follows one register from creation to deletion. The steps depend on their order: the id and main
// folder obtained from CreateRegister feed the later calls, and the register itself is deleted
// last.
TEST_F(Requisicao, CadastrosEPastas)
{
    auto server = TServer::Instance();
    TGrCadastro c;
    c.Tabela = QStringLiteral("EMPENHO");
    c.Sistema = QStringLiteral("LUMET");
    c.Origem = QStringLiteral("2025/123");
    c.MainFolder.Descricao = QStringLiteral("Empenho 123");
    IResponse r = TResponse::New();
    // The record is passed in and updated in place: Id and MainFolder.Id hold usable values only
    // after this call. The two ASSERTs stop the test here, since everything below would otherwise
    // run with an id of 0.
    server->Cadastro().CreateRegister(c, r);
    ASSERT_TRUE(r->Sucesso()) << r->Mensagem();
    ASSERT_GT(c.Id, 0);
    EXPECT_EQ(c.Origem, QStringLiteral("2025/123"));
    EXPECT_EQ(c.Sistema, QStringLiteral("LUMET"));
    EXPECT_EQ(c.MainFolder.Descricao, QStringLiteral("Empenho 123"));
    EXPECT_EQ(c.MainFolder.Id, area.pastaPrincipal(c.Id));
    // The last recorded request is the POST itself, so the id and the folder were filled in
    // without any further request after it.
    const RequisicaoGravada criacao = servico.ultima();
    EXPECT_EQ(criacao.metodo, "POST");
    EXPECT_EQ(criacao.caminho, QStringLiteral("/api/files/cadastros"));
    // Compared as raw bytes, so the order of the keys is part of the check; parsing into a
    // QJsonObject would sort them and hide a change. A new register goes out with cod_cad 0, and
    // the prefix stops at the comma, leaving the remaining fields free.
    EXPECT_TRUE(criacao.corpo.startsWith(
        R"({"cod_cad":0,"tabela_cad":"EMPENHO","sistema_cad":"LUMET","origem_cad":"2025/123",)"));
    EXPECT_EQ(criacao.cabecalho("Content-Type"), "application/json; charset=utf-8");

    const QString id = QString::number(c.Id);
    EXPECT_TRUE(server->Cadastro().RegisterExists(id));
    EXPECT_FALSE(server->Cadastro().RegisterExists(QStringLiteral("999999")));
    servico.limparRequisicoes();
    // A blank id is answered locally. The log was cleared just before, so its being empty
    // afterwards proves that no request left.
    EXPECT_FALSE(server->Cadastro().RegisterExists(QStringLiteral("  ")));
    EXPECT_TRUE(servico.requisicoes().isEmpty());

    const QString principal = server->Pasta().GetMainFolderId(id);
    EXPECT_EQ(principal, QString::number(c.MainFolder.Id));
    // The main folder is asked of the service with raiz=S, even though creation already returned
    // its id.
    EXPECT_EQ(servico.ultima().consulta, QStringLiteral("raiz=S"));
    EXPECT_FALSE(server->Cadastro().HasFiles(id));
    area.criarArquivo(c.MainFolder.Id, QStringLiteral("a.txt"), "abc");
    EXPECT_TRUE(server->Cadastro().HasFiles(id));

    // permissions from the folder's flags
    const qint64 notas = area.criarPasta(c.MainFolder.Id, QStringLiteral("Notas"),
        QJsonObject { { QStringLiteral("criar_pas"), "N" }, { QStringLiteral("excluir_pas"), "N" } });
    // Only the create and delete flags were set to "N" on this folder, so exactly those two
    // permissions are missing and the three others checked are granted. An unknown folder gives an
    // empty set, which grants nothing.
    const TFolderPermissions p = server->Pasta().GetFolderPermisions(QString::number(notas));
    EXPECT_TRUE(p.contains(TFolderPermission::UPDATE));
    EXPECT_TRUE(p.contains(TFolderPermission::OPEN));
    EXPECT_TRUE(p.contains(TFolderPermission::UPLOAD));
    EXPECT_FALSE(p.contains(TFolderPermission::CREATE));
    EXPECT_FALSE(p.contains(TFolderPermission::DELETE));
    EXPECT_TRUE(server->Pasta().GetFolderPermisions(QStringLiteral("999999")).isEmpty());

    // edit and delete a folder
    QJsonObject pasta = area.pasta(notas).value();
    // The whole folder object is sent back with one field changed. No id is passed separately, so
    // the number in the request path has to come from the object itself.
    pasta.insert(QStringLiteral("descr_pas"), QStringLiteral("Notas fiscais"));
    EXPECT_TRUE(server->Pasta().EditFolder(pasta)->Sucesso());
    EXPECT_EQ(servico.ultima().caminho, QStringLiteral("/api/files/pastas/%1").arg(notas));
    EXPECT_EQ(
        area.pasta(notas)->value(QStringLiteral("descr_pas")).toString(), QStringLiteral("Notas fiscais"));
    EXPECT_TRUE(server->Pasta().DeleteFolder(QString::number(notas))->Sucesso());
    EXPECT_FALSE(area.pasta(notas).has_value());
    // Deleting the same folder a second time is reported through the returned response, with an
    // Error type and a message, and nothing is thrown.
    IResponse falta = server->Pasta().DeleteFolder(QString::number(notas));
    EXPECT_EQ(falta->Tipo(), TResponseType::Error);
    EXPECT_EQ(falta->Mensagem(), u("Pasta não encontrada"));

    EXPECT_TRUE(server->Cadastro().DeleteRegister(id)->Sucesso());
    EXPECT_FALSE(area.cadastro(c.Id).has_value());
}

TEST_F(Requisicao, RelacaoDePastasSoQuandoAindaNaoExiste)
{
    auto server = TServer::Instance();
    const qint64 pai = area.criarCadastro(QStringLiteral("PROCESSO"), QStringLiteral("1"));
    const qint64 filho = area.criarCadastro(QStringLiteral("EMPENHO"), QStringLiteral("2"));
    const QString pastaFilha = QString::number(area.pastaPrincipal(filho));
    const QString pastaPai = QString::number(area.pastaPrincipal(pai));

    EXPECT_FALSE(server->Pasta().HasRelation(pastaPai, pastaFilha));
    // The two relation calls take different ids: MakeRelation wants the id of the parent register
    // and finds its main folder itself, while HasRelation wants folder ids on both sides. The body
    // checked below carries the folder's id, not the register's.
    IResponse r = server->Pasta().MakeRelation(QString::number(pai), pastaFilha);
    ASSERT_TRUE(r->Sucesso()) << r->Mensagem();
    const RequisicaoGravada post = servico.ultima();
    EXPECT_EQ(post.caminho, QStringLiteral("/api/files/relacionamentopastas"));
    const QJsonObject corpo = QJsonDocument::fromJson(post.corpo).object();
    // QJsonValue equality compares the type as well as the content, so an id sent as a JSON number
    // would fail here even with the same digits.
    EXPECT_EQ(corpo.value(QStringLiteral("pai_pas_rep")), QJsonValue(pastaPai)); // JSON strings
    EXPECT_EQ(corpo.value(QStringLiteral("filho_pas_rep")), QJsonValue(pastaFilha));
    EXPECT_TRUE(server->Pasta().HasRelation(pastaPai, pastaFilha));

    servico.limparRequisicoes();
    // Repeating an existing relation succeeds without creating it again. Lookups by GET are
    // allowed, so the loop rejects only POST, and the count of one relation confirms that no
    // duplicate was stored.
    EXPECT_TRUE(server->Pasta().MakeRelation(QString::number(pai), pastaFilha)->Sucesso());
    for (const QString &p : pedidos())
        EXPECT_FALSE(p.startsWith(QLatin1String("POST"))) << p.toStdString();
    EXPECT_EQ(area.relacoesPastas().size(), 1);

    // No main folder can be found for this register, so the call ends with an error message before
    // any relation exists.
    IResponse semPai = server->Pasta().MakeRelation(QStringLiteral("999999"), pastaFilha);
    EXPECT_EQ(semPai->Mensagem(), u("Não foi possível encontrar a pasta pai!"));

    // registers: relation and batch
    TGrCadastro pr;
    pr.Id = pai;
    // Here the child comes first and its parents follow as a list, the reverse of the folder
    // version of MakeRelation above.
    EXPECT_TRUE(server->Cadastro().MakeRelation(filho, { pr })->Sucesso());
    EXPECT_EQ(area.paisDoCadastro(filho), QStringList { QString::number(pai) });
    TGrCadastro a, b;
    a.Origem = QStringLiteral("A");
    b.Origem = QStringLiteral("B");
    // The results come back in the order of the input, so the second one is still "B". The new ids
    // are read from the returned list, and the body is one JSON array holding both records.
    const QList<TGrCadastro> criados = server->Cadastro().InsertRegisterBatch({ a, b });
    ASSERT_EQ(criados.size(), 2);
    EXPECT_GT(criados.at(0).Id, 0);
    EXPECT_EQ(criados.at(1).Origem, QStringLiteral("B"));
    EXPECT_TRUE(servico.ultima().corpo.startsWith(R"([{"cod_cad":0,)"));
}

TEST_F(Requisicao, PastaPrincipalDeRespostaVaziaOu404EhVazia)
{
    auto server = TServer::Instance();
    // An empty list with status 200 and a 404 are two ways for the service to say there are no
    // rows. Callers must see the same empty value for both, without an exception.
    servico.enfileirar(RespostaFalsa::json(200, "[]"));
    EXPECT_TRUE(server->Pasta().GetMainFolderId(QStringLiteral("5")).isEmpty());
    area.listaVaziaEm404(true);
    EXPECT_TRUE(server->Pasta().GetMainFolderId(QStringLiteral("5")).isEmpty());
    EXPECT_TRUE(server->Pasta().GetSubFolders(QStringLiteral("5")).isEmpty());
}

TEST_F(Requisicao, AutorizacaoPorTokenOuContaDeServico)
{
    const qint64 cad = area.criarCadastro(QStringLiteral("T"), QStringLiteral("1"));
    EXPECT_TRUE(TServer::Instance()->Cadastro().RegisterExists(QString::number(cad)));
    EXPECT_EQ(servico.ultima().cabecalho("Authorization"), "bearer " + area.tokenAcesso().toUtf8());
    EXPECT_TRUE(servico.ultima().cabecalho("User-Agent").startsWith("User-Agent:Mozilla/5.0"));

    // Reset drops the tokens and also the server address, so the address has to be set again. With
    // no access token left, the request falls back to the service account and sends Basic with
    // user and password in base64.
    TFileManagerConfig::instance().Reset();
    TFileManagerConfig::instance().SetFileServerURL(servico.url() + QStringLiteral("api/files"));
    EXPECT_TRUE(TServer::Instance()->Cadastro().RegisterExists(QString::number(cad)));
    EXPECT_EQ(servico.ultima().cabecalho("Authorization"),
        "Basic " + QByteArray("servico:senha-do-servico").toBase64());

    TWendraConfig::GetInstance().setFilesServicePassword(QStringLiteral("errada"));
    IResponse r = TResponse::New();
    auto req = TFileManagerRequest::New(r);
    // With no token in use, the refused login ends as a plain 403: Get returns false, and the
    // status stays readable on the request. The collected message must not repeat the password
    // that was tried.
    EXPECT_FALSE(req->Resource(QStringLiteral("cadastros/%1").arg(cad)).Get());
    EXPECT_EQ(req->Status(), 403);
    EXPECT_FALSE(r->Mensagem().contains(QLatin1String("errada")));
}

TEST_F(Requisicao, Um403RenovaOTokenERepeteUmaVez)
{
    const qint64 cad = area.criarCadastro(QStringLiteral("T"), QStringLiteral("1"));
    area.falhar403UmaVez();
    IResponse r = TResponse::New();
    auto req = TFileManagerRequest::New(r);
    ASSERT_TRUE(req->Resource(QStringLiteral("cadastros/%1").arg(cad)).Get()) << r->Mensagem();
    // The first attempt got a 403, yet the collector ends as a success: the error of an attempt
    // that is repeated must not remain in it.
    EXPECT_TRUE(r->Sucesso());
    EXPECT_EQ(area.renovacoes(), 1);
    // The configuration stores the token together with its "bearer " scheme, while the fake area
    // returns it bare.
    EXPECT_EQ(TFileManagerConfig::instance().AccessToken(), QStringLiteral("bearer ") + area.tokenAcesso());
    EXPECT_EQ(pedidos(),
        (QStringList { QStringLiteral("GET files/cadastros/%1").arg(cad), QStringLiteral("GET auth/refresh"),
            QStringLiteral("GET files/cadastros/%1").arg(cad) }));
    const QList<RequisicaoGravada> rs = servico.requisicoes();
    // The renewal authenticates with the refresh token, and the repeated request must already
    // carry the renewed access token. Repeating it with the old one would only earn another 403.
    EXPECT_EQ(rs.at(1).cabecalho("Authorization"), "bearer renovacao-1");
    EXPECT_EQ(rs.at(2).cabecalho("Authorization"), "bearer " + area.tokenAcesso().toUtf8());
}

TEST_F(Requisicao, Sempre403RenovaUmaVezPorExecucaoEFalha)
{
    const qint64 cad = area.criarCadastro(QStringLiteral("T"), QStringLiteral("1"));
    area.falhar403Sempre(true);
    IResponse r = TResponse::New();
    auto req = TFileManagerRequest::New(r);
    EXPECT_FALSE(req->Resource(QStringLiteral("cadastros/%1").arg(cad)).Get());
    EXPECT_EQ(area.renovacoes(), 1);
    // Three requests are the first try, one renewal and one repeat. The 403 on the repeat does not
    // start another renewal, which keeps a permanent refusal from looping.
    EXPECT_EQ(servico.requisicoes().size(), 3);
    EXPECT_EQ(r->Mensagem(), u("Token inválido ou expirado"));
    // a renewal that fails is not repeated either
    TFileManagerConfig::instance().Reset();
    TFileManagerConfig::instance().SetFileServerURL(servico.url() + QStringLiteral("api/files"));
    TFileManagerConfig::instance().SetAuthServerURL(servico.url() + QStringLiteral("api/auth"));
    TFileManagerConfig::instance().SetAccessToken(QStringLiteral("x"));
    TFileManagerConfig::instance().SetRefreshToken(QStringLiteral("vencido"));
    servico.limparRequisicoes();
    // When the renewal itself fails, the original request is not repeated, so two requests are
    // recorded instead of three. The caller just sees false.
    EXPECT_FALSE(TServer::Instance()->Cadastro().RegisterExists(QString::number(cad)));
    EXPECT_EQ(pedidos(),
        (QStringList {
            QStringLiteral("GET files/cadastros/%1").arg(cad), QStringLiteral("GET auth/refresh") }));
}

TEST_F(Requisicao, RenovacaoUnicaEntreVariasThreads)
{
    const qint64 cad = area.criarCadastro(QStringLiteral("T"), QStringLiteral("1"));
    area.falhar403UmaVez();
    std::atomic<int> sucessos { 0 };
    QList<QThread *> threads;
    for (int i = 0; i < 6; ++i)
        threads << QThread::create([&] {
            IResponse r = TResponse::New();
            if (TFileManagerRequest::New(r)->Resource(QStringLiteral("cadastros/%1").arg(cad)).Get())
                ++sucessos;
        });
    for (QThread *t : threads) {
        PassagemEntreThreads::acompanhaFim(t);
        t->start();
    }
    // All threads are started before the first wait, so they can overlap. Each is deleted only
    // after its end, because destroying a QThread that is still running aborts the program.
    for (QThread *t : threads) {
        PassagemEntreThreads::aguardaFim(t);
        delete t;
    }
    EXPECT_EQ(sucessos.load(), 6);
    EXPECT_EQ(area.renovacoes(), 1);
}

TEST_F(Requisicao, ErrosDoServicoSaoColetados)
{
    const qint64 cad = area.criarCadastro(QStringLiteral("T"), QStringLiteral("1"));
    const QString recurso = QStringLiteral("cadastros/%1").arg(cad);

    // an HTML 500 page is never a success
    area.falhar500Html(true);
    IResponse r = TResponse::New();
    auto req = TFileManagerRequest::New(r);
    EXPECT_FALSE(req->Resource(recurso).Get());
    EXPECT_EQ(r->Tipo(), TResponseType::Error);
    // An HTML body has no error text to extract, so the message is built from the status code and
    // its reason phrase.
    EXPECT_EQ(r->Mensagem(), u("O serviço de arquivos respondeu HTTP 500 Internal Server Error"));
    EXPECT_THROW(req->JSONValue(), VardelError);
    // EXPECT_THROW cannot inspect the exception, so the call is repeated to read its message. If
    // nothing were thrown this block would pass silently; the check above covers that case.
    try {
        req->JSONValue();
    } catch (const VardelError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The return content is not a valid JSON value."));
    }
    area.falhar500Html(false);

    // a JSON error whatever the charset parameter
    area.erroJson(422, u("Descrição obrigatória"));
    // Each case gets a new response, so its message is compared without text left over from the
    // case before.
    r = TResponse::New();
    EXPECT_FALSE(TFileManagerRequest::New(r)->Resource(recurso).Put());
    EXPECT_EQ(r->Mensagem(), u("Descrição obrigatória"));

    // with a table attached: each row's error, and the table left empty
    MemTable tabela;
    area.erroJson(400, u("Nome inválido"));
    r = TResponse::New();
    EXPECT_FALSE(TFileManagerRequest::New(r)->Resource(recurso).DataSet(&tabela).Get());
    EXPECT_EQ(r->Mensagem(), u("Nome inválido"));
    EXPECT_TRUE(tabela.isEmpty());

    // rows without an error field
    MemTable semErro;
    servico.enfileirar(RespostaFalsa::json(400, R"([{"a":1},{"a":2}])"));
    r = TResponse::New();
    EXPECT_FALSE(TFileManagerRequest::New(r)->Resource(recurso).DataSet(&semErro).Get());
    // There is one message per row, joined by a line break with none at the end: two rows give the
    // same sentence twice.
    EXPECT_EQ(r->Mensagem(),
        QStringLiteral("An error happened, but the error field is not declared in the dataset!\r\n"
                       "An error happened, but the error field is not declared in the dataset!"));
    EXPECT_TRUE(semErro.isEmpty());

    // without a collector: false, nothing raised
    area.erroJson(400, QStringLiteral("x"));
    EXPECT_FALSE(TFileManagerRequest::New()->Resource(recurso).Get());
}

TEST_F(Requisicao, Um404ToleradoEsvaziaATabela)
{
    const qint64 cad = area.criarCadastro(QStringLiteral("T"), QStringLiteral("1"));
    const qint64 principal = area.pastaPrincipal(cad);
    area.criarArquivo(principal, QStringLiteral("a.txt"), "a");
    MemTable tabela;
    IResponse r = TResponse::New();
    auto req = TFileManagerRequest::New(r);
    req->DataSet(&tabela).Resource(QStringLiteral("pastas/%1/arquivos").arg(principal));
    ASSERT_TRUE(req->Get(true));
    EXPECT_EQ(tabela.recordCount(), 1);
    EXPECT_EQ(tabela.fieldByName(QStringLiteral("nome_arq")).asString(), QStringLiteral("a.txt"));

    // The same request is reused with only the resource changed, so the table stays attached. It
    // still holds one row from the first call, and the tolerated 404 must clear it, or the old
    // file would appear to belong to this folder.
    req->Resource(QStringLiteral("pastas/999999/arquivos"));
    EXPECT_TRUE(req->Get(true));
    EXPECT_EQ(req->Status(), 404);
    EXPECT_TRUE(r->Sucesso());
    EXPECT_TRUE(tabela.isEmpty());

    // The same 404 without tolerance becomes a failure, and the service's message now reaches the
    // collector.
    EXPECT_FALSE(req->Get(false));
    EXPECT_EQ(r->Mensagem(), u("Pasta não encontrada"));
}

TEST_F(Requisicao, FalhaDeTransporte)
{
    // Listening without a port number makes the system pick a free one, and closing leaves an
    // address that refuses connections. The port is read before close(), since serverPort()
    // returns 0 afterwards.
    QTcpServer fechado;
    ASSERT_TRUE(fechado.listen(QHostAddress::LocalHost));
    const quint16 porta = fechado.serverPort();
    fechado.close();
    TFileManagerConfig::instance().SetFileServerURL(
        QStringLiteral("http://127.0.0.1:%1/api/files").arg(porta));
    IResponse r = TResponse::New();
    EXPECT_FALSE(TFileManagerRequest::New(r)->Resource(QStringLiteral("ping")).Get());
    EXPECT_EQ(r->Mensagem(), QStringLiteral("O servidor 127.0.0.1:%1 recusou a conexão.").arg(porta));
    // A transport failure without a collector throws, unlike an HTTP error, which only returns
    // false.
    EXPECT_THROW(TFileManagerRequest::New()->Resource(QStringLiteral("ping")).Get(), WendraTransportError);
    // GetMainFolderId takes no response object, so it throws too; an empty result would look like
    // a register with no main folder.
    EXPECT_THROW(TServer::Instance()->Pasta().GetMainFolderId(QStringLiteral("1")), WendraTransportError);
}

} // namespace
} // namespace vardel::teste
