// Files: upload, download into a folder whatever the service's name, compression, the private
// temporary folder and the background operations.
#include "ArquivosTeste.h"

#include "environment/base/PassagemEntreThreads.h"
#include "filemanager/TFileManagerRequest.h"
#include "filemanager/TFunctions.h"
#include "support/ScriptedUserInterface.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QTemporaryDir>

namespace vardel::teste
{
namespace
{

// Runs the client's file operations end to end against the fake files area set up by the base
// fixture. A test calls `server->Arquivo()` and then compares up to three views of the result: the
// response collector, what `area` stored, and the requests `servico` recorded. `dir` plays the
// user's disk, apart from the private temporary folder that the server object owns and
// `TServer::Release()` removes. Tests that check what Release does drop their own shared pointer
// to the server first.
class Arquivos : public TesteArquivos
{
protected:
    QTemporaryDir dir;
    qint64 cadastro = 0, pasta = 0;

    void SetUp() override
    {
        // The base goes first: it points the settings at the fake service and installs the area's
        // handler. The record and its main folder come after it, giving every test a valid `pasta`
        // to upload into. A fatal failure here makes gtest skip the test body.
        TesteArquivos::SetUp();
        ASSERT_TRUE(dir.isValid());
        cadastro = area.criarCadastro(QStringLiteral("EMPENHO"), QStringLiteral("1"));
        pasta = area.pastaPrincipal(cadastro);
    }

    // The file is closed when `f` goes out of scope, so the bytes are on disk by the time a caller
    // measures or uploads the returned path.
    QString escreve(const QString &nome, const QByteArray &conteudo)
    {
        const QString caminho = dir.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }

    // Builds the record an upload starts from. The file should already exist, as its size is
    // measured here. `SetNome` rewrites the name while `Path` keeps the one on disk, so "Relatório
    // Final.PDF" is read from that path but registered as "relatorio_final.pdf".
    TGrArquivo registro(const QString &caminho)
    {
        TGrArquivo a;
        a.IdPasta = pasta;
        a.Path = caminho;
        a.SetNome(QFileInfo(caminho).fileName());
        a.Descricao = QFileInfo(caminho).completeBaseName();
        a.Tamanho = TFunctions::GetFileSize(caminho);
        return a;
    }

    // Every file below a folder (relative paths).
    static QStringList arquivosEm(const QString &pasta)
    {
        QStringList l;
        // Hidden files are included so that a leftover partial download with a dotted name would
        // also show up in the comparisons.
        QDirIterator it(pasta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            l << QDir(pasta).relativeFilePath(it.next());
        // Directory iteration has no guaranteed order; sorting lets the callers compare against a
        // fixed list.
        l.sort();
        return l;
    }
};

TEST_F(Arquivos, EnviaListaAlteraEApaga)
{
    auto server = TServer::Instance();
    TGrArquivo a = registro(escreve(u("Relatório Final.PDF"), "%PDF-1.4 conteudo"));
    // The upload writes the code given by the service back into `a.Id`, which the rest of the test
    // uses to find the file again.
    IResponse r = server->Arquivo().UploadFile(a, TResponse::New());
    ASSERT_TRUE(r->Sucesso()) << r->Mensagem();
    ASSERT_GT(a.Id, 0);
    EXPECT_EQ(area.conteudo(a.Id), QByteArray("%PDF-1.4 conteudo"));

    // `servico.ultima()` is the latest request, so the upload's parts have to be taken before the
    // next call to the server replaces it.
    const QList<ParteMultipart> partes = partesMultipart(servico.ultima());
    ASSERT_EQ(partes.size(), 2);
    EXPECT_EQ(partes.at(0).nome, "file");
    EXPECT_EQ(partes.at(0).cabecalho("Content-Type"), "application/pdf");
    EXPECT_EQ(partes.at(1).nome, "json");
    EXPECT_EQ(partes.at(1).cabecalho("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(partes.at(1).cabecalho("Content-Transfer-Encoding"), "8bit");
    const QJsonObject json = QJsonDocument::fromJson(partes.at(1).corpo).object();
    EXPECT_EQ(json.value(QStringLiteral("nome_arq")).toString(),
        QStringLiteral("relatorio_final.pdf")); // not extended again
    EXPECT_EQ(json.value(QStringLiteral("cod_pas_arq")).toInteger(), pasta);

    const TGrArquivo lido = server->Arquivo().GetFile(QString::number(a.Id));
    EXPECT_EQ(lido.Id, a.Id);
    // The text "%PDF-1.4 conteudo" is 8 + 1 + 8 = 17 bytes, all ASCII, so characters and bytes
    // agree.
    EXPECT_EQ(lido.Tamanho, 17);
    // An unknown code gives back a default record, recognised by its zero `Id`; for a list or a
    // download the same case gives an empty result.
    EXPECT_EQ(server->Arquivo().GetFile(QStringLiteral("999999")).Id, 0);
    const QList<TGrArquivo> todos = server->Arquivo().GetFiles(QString::number(cadastro));
    ASSERT_EQ(todos.size(), 1);
    EXPECT_EQ(todos.first().Nome(), QStringLiteral("relatorio_final.pdf"));
    EXPECT_TRUE(server->Arquivo().GetFiles(QStringLiteral("999999")).isEmpty());

    // The boolean travels as a query parameter: true becomes `gerar_link_assinatura=S`, checked on
    // the recorded request just below.
    EXPECT_EQ(server->Arquivo().DownloadFile(a.Id, true), QByteArray("%PDF-1.4 conteudo"));
    EXPECT_EQ(servico.ultima().caminho, QStringLiteral("/api/files/arquivos/%1/download").arg(a.Id));
    EXPECT_EQ(servico.ultima().consulta, QStringLiteral("gerar_link_assinatura=S"));
    EXPECT_TRUE(server->Arquivo().DownloadFile(QStringLiteral("999999"), false).isEmpty());

    EXPECT_TRUE(server->Arquivo().DeleteFileById(QString::number(a.Id)));
    EXPECT_FALSE(area.arquivo(a.Id).has_value());
    // Deleting the same code twice reports failure the second time, because the service no longer
    // knows it.
    EXPECT_FALSE(server->Arquivo().DeleteFileById(QString::number(a.Id)));
}

TEST_F(Arquivos, LimiteDeTamanhoNaoEnviaNada)
{
    auto server = TServer::Instance();
    server->Arquivo().SetMaxFileSize(1536);
    // 2000 bytes against a limit of 1536. The message shows the limit and not the file's size:
    // 1536 / 1024 = 1.5, written with a decimal comma.
    TGrArquivo grande = registro(escreve(QStringLiteral("grande.bin"), QByteArray(2000, 'x')));
    // Emptied here so that the check after the three refusals proves that none of them sent a
    // request.
    servico.limparRequisicoes();
    IResponse r = server->Arquivo().UploadFile(grande, TResponse::New());
    EXPECT_EQ(r->Tipo(), TResponseType::Error);
    EXPECT_EQ(r->Mensagem(), u("O tamanho máximo permitido é de 1,5 KB"));
    // a record that understates the size does not slip past the limit
    grande.Tamanho = 10;
    EXPECT_FALSE(server->Arquivo().UploadFile(grande, TResponse::New())->Sucesso());
    // sizes above 32 bits
    server->Arquivo().SetMaxFileSize(3LL * 1024 * 1024 * 1024);
    // The opposite of the previous case: the file still has 2000 bytes but the record claims
    // 5,000,000,000, and it is refused too, so the larger of the two sizes decides. Cut to 32 bits
    // the claim would be 705,032,704, below the limit of 3,221,225,472, and would pass.
    grande.Tamanho = 5'000'000'000LL;
    EXPECT_EQ(server->Arquivo().UploadFile(grande, TResponse::New())->Mensagem(),
        u("O tamanho máximo permitido é de 3 GB"));
    EXPECT_TRUE(servico.requisicoes().isEmpty());

    // many: one collector, failures collected, the others sent
    server->Arquivo().SetMaxFileSize(0);
    TGrArquivo semPasta = registro(escreve(QStringLiteral("a.txt"), "a"));
    semPasta.IdPasta = 999999;
    TGrArquivo bom = registro(escreve(QStringLiteral("b.txt"), "b"));
    // The records go in as pointers because each one receives its own code. The first fails on its
    // folder and keeps `Id` 0, the second is still sent, and the shared collector holds just the
    // failure's message.
    IResponse varios = server->Arquivo().UploadFiles({ &semPasta, &bom });
    EXPECT_EQ(varios->Mensagem(), u("Pasta não encontrada"));
    EXPECT_EQ(semPasta.Id, 0);
    EXPECT_GT(bom.Id, 0);
}

// A name from the service is reduced to its last segment, counting both `/` and `\` as separators,
// and joined to the chosen folder. When that leaves nothing, `.` or `..`, the download is refused
// with an error and an empty path. For example `sub/../../x.txt` gives `x.txt`, while `pasta/` has
// an empty last segment.
TEST_F(Arquivos, DownloadSoDentroDaPastaQualquerQueSejaONome)
{
    auto server = TServer::Instance();
    QTemporaryDir raiz;
    // The target lies two levels below `raiz`, so `../../fora.txt` taken literally would land in
    // `raiz` itself, where the listing at the end would find it.
    const QString alvo = raiz.filePath(QStringLiteral("destino/sub"));
    ASSERT_TRUE(QDir().mkpath(alvo));
    struct Caso {
        const char *nome;
        const char *esperado; // relative to the target; empty: refused
    } casos[] = {
        { "nota.pdf", "nota.pdf" },
        { "../../fora.txt", "fora.txt" },
        { "/tmp/absoluto.txt", "absoluto.txt" },
        { "a\\..\\..\\janela.txt", "janela.txt" },
        { "..\\..\\..\\etc\\passwd", "passwd" },
        { "sub/../../x.txt", "x.txt" },
        { "..", "" },
        { ".", "" },
        { "", "" },
        { "pasta/", "" },
        { "..\\", "" },
    };
    for (const Caso &c : casos) {
        const qint64 id = area.criarArquivo(pasta, QStringLiteral("x"), "conteudo");
        // The file is created under a plain name and then renamed inside the area, which puts the
        // odd name there without going through the client's own name rule. `GetFile` hands it over
        // unchanged.
        area.renomearArquivo(id, QString::fromUtf8(c.nome));
        const TGrArquivo a = server->Arquivo().GetFile(QString::number(id));
        IResponse r = TResponse::New();
        const QString escrito = server->Arquivo().DownloadFile(a, alvo, r);
        if (*c.esperado) {
            EXPECT_EQ(escrito, QDir(alvo).filePath(QString::fromUtf8(c.esperado))) << c.nome;
            EXPECT_TRUE(r->Sucesso()) << c.nome;
        } else {
            EXPECT_TRUE(escrito.isEmpty()) << c.nome;
            EXPECT_EQ(r->Tipo(), TResponseType::Error) << c.nome;
        }
    }
    // The whole tree is listed, not just the target: six accepted names, six files, and nothing
    // written by the five refused ones.
    EXPECT_EQ(arquivosEm(raiz.path()),
        (QStringList { QStringLiteral("destino/sub/absoluto.txt"), QStringLiteral("destino/sub/fora.txt"),
            QStringLiteral("destino/sub/janela.txt"), QStringLiteral("destino/sub/nota.pdf"),
            QStringLiteral("destino/sub/passwd"), QStringLiteral("destino/sub/x.txt") }));
    QFile f(QDir(alvo).filePath(QStringLiteral("fora.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("conteudo"));
}

TEST_F(Arquivos, SoUmaRespostaDe200EhGravada)
{
    auto server = TServer::Instance();
    const qint64 id = area.criarArquivo(pasta, QStringLiteral("nota.pdf"), "%PDF-original");
    const TGrArquivo a = server->Arquivo().GetFile(QString::number(id));
    // an older file of the same name stays as it was, even where replacing it was agreed
    const QString existente = escreve(QStringLiteral("nota.pdf"), "anterior");
    // Agreeing to every replacement leaves the failed response as the sole reason for the old file
    // to survive.
    const auto substitui = [](const QString &) { return true; };

    // The body is an HTML page here, so the message is built from the HTTP status line; the JSON
    // error below supplies its own text instead.
    area.falhar500Html(true);
    IResponse r = TResponse::New();
    EXPECT_TRUE(server->Arquivo().DownloadFile(a, dir.path(), r, substitui).isEmpty());
    EXPECT_EQ(r->Mensagem(), u("O serviço de arquivos respondeu HTTP 500 Internal Server Error"));
    area.falhar500Html(false);
    area.erroJson(404, u("Arquivo não encontrado"), 2);
    r = TResponse::New();
    EXPECT_TRUE(server->Arquivo().DownloadFile(a, dir.path(), r, substitui).isEmpty());
    EXPECT_EQ(r->Mensagem(), u("Arquivo não encontrado"));
    EXPECT_TRUE(server->Arquivo().DownloadFile(a.Id, false).isEmpty());
    QFile f(existente);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("anterior"));
    // The folder holds the old file alone, so a failed download leaves no partial file beside it.
    EXPECT_EQ(arquivosEm(dir.path()), QStringList { QStringLiteral("nota.pdf") });

    // a 403 renews and the file arrives whole (replacing the older one, as agreed)
    area.falhar403UmaVez();
    // The client renews its token after the 403 and repeats the request without the caller
    // noticing. An empty collector is accepted; the returned path alone tells the outcome.
    EXPECT_EQ(server->Arquivo().DownloadFile(a, dir.path(), {}, substitui),
        dir.filePath(QStringLiteral("nota.pdf")));
    // The handle opened earlier may still refer to the replaced file. Closing and opening again
    // reads what is at that path now.
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("%PDF-original"));
}

TEST_F(Arquivos, DownloadParaAbrirFicaNaPastaPrivadaQueSomeComOServidor)
{
    // Records the documents the client asks to open instead of launching a viewer; it has to exist
    // before the first download.
    ScopedScriptedInterface roteiro;
    const qint64 id = area.criarArquivo(pasta, QStringLiteral("nota.pdf"), "%PDF-x");
    QString escrito, escrito2;
    QString privada;
    {
        auto server = TServer::Instance();
        const TGrArquivo a = server->Arquivo().GetFile(QString::number(id));
        // With no target folder the file goes to the private temporary folder and is opened at
        // once. The blank target used by the worker below means the same.
        escrito = server->Arquivo().DownloadFile(a, QString());
        privada = server->PastaTemporaria();
        // from a worker: opened later on the interface thread
        std::unique_ptr<QThread> t(
            QThread::create([&] { escrito2 = server->Arquivo().DownloadFile(a, QStringLiteral("  ")); }));
        PassagemEntreThreads::acompanhaFim(t.get());
        t->start();
        PassagemEntreThreads::aguardaFim(t.get());
        // The worker has finished, yet its document is not opened: the request waits in this
        // thread's event queue, which has not run since. `esperaAte` processes events and lets it
        // through.
        EXPECT_EQ(roteiro.openedDocuments, QStringList { escrito });
        EXPECT_TRUE(esperaAte([&] { return roteiro.openedDocuments.size() == 2; }));
    }
    ASSERT_FALSE(escrito.isEmpty());
    EXPECT_NE(escrito, escrito2); // two downloads never share a file
    EXPECT_TRUE(escrito.startsWith(privada + QLatin1Char('/')));
    EXPECT_EQ(QFileInfo(escrito).fileName(), QStringLiteral("nota.pdf"));
    // The local server pointer is already gone and the file is still there: its life ends with
    // `TServer::Release()`, so a viewer can go on reading it until then.
    EXPECT_TRUE(QFile::exists(escrito));
    EXPECT_EQ(roteiro.openedDocuments, (QStringList { escrito, escrito2 }));
    TServer::Release();
    EXPECT_FALSE(QFile::exists(escrito));
    EXPECT_FALSE(QDir(privada).exists());
}

TEST_F(Arquivos, CompressaoSoComUmPdfDeVolta)
{
    auto server = TServer::Instance();
    // 9 bytes of header plus 400 of filler make the 409 that the size checks below rely on.
    const QString original = escreve(QStringLiteral("grande.pdf"), "%PDF-1.7 " + QByteArray(400, 'x'));
    TGrArquivo a = registro(original);

    // A refused compression leaves `Path` and `Tamanho` as they were, so the same record can still
    // be uploaded uncompressed or tried again, as happens further down.
    area.compressao400(true);
    IResponse r = server->Arquivo().CompressFile(a, TResponse::New());
    EXPECT_EQ(r->Mensagem(), u("Não foi possível comprimir o arquivo"));
    EXPECT_EQ(a.Path, original);
    EXPECT_EQ(a.Tamanho, 409);
    area.compressao400(false);

    // Here the request itself succeeds but the body is no PDF. The content is checked before the
    // record is touched, and the error names the file.
    area.compressaoNaoPdf(true);
    r = server->Arquivo().CompressFile(a, TResponse::New());
    EXPECT_EQ(r->Tipo(), TResponseType::Error);
    EXPECT_EQ(r->Mensagem(), u("O serviço de arquivos não devolveu o PDF comprimido de grande.pdf."));
    EXPECT_EQ(a.Path, original);
    area.compressaoNaoPdf(false);

    const QList<ParteMultipart> partes = partesMultipart(servico.ultima());
    ASSERT_EQ(partes.size(), 1);
    EXPECT_EQ(partes.first().nome, "file");
    EXPECT_EQ(servico.ultima().caminho, QStringLiteral("/api/files/arquivos/pdf/compress"));

    // A second record over the same original: both results end in `compressed.pdf`, so they need
    // separate places for one not to overwrite the other.
    TGrArquivo b = registro(original);
    ASSERT_TRUE(server->Arquivo().CompressFile(a, TResponse::New())->Sucesso());
    ASSERT_TRUE(server->Arquivo().CompressFile(b, TResponse::New())->Sucesso());
    EXPECT_NE(a.Path, original);
    EXPECT_NE(a.Path, b.Path);
    EXPECT_TRUE(a.Path.endsWith(QLatin1String("compressed.pdf")));
    EXPECT_TRUE(a.Path.startsWith(server->PastaTemporaria() + QLatin1Char('/')));
    EXPECT_EQ(a.Tamanho, QFileInfo(a.Path).size());
    EXPECT_LT(a.Tamanho, 409);
    QFile f(a.Path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF-"));
    // Closed before the release below, since some platforms do not delete a file that is still
    // open.
    f.close();

    const QString comprimido = a.Path;
    // The local reference goes first so that Release can end the server object and its temporary
    // folder. The original lies outside that folder and stays.
    server.reset();
    TServer::Release();
    EXPECT_FALSE(QFile::exists(comprimido));
    EXPECT_TRUE(QFile::exists(original));
}

TEST_F(Arquivos, OperacoesEmSegundoPlanoRespondemNaThreadDoContexto)
{
    auto server = TServer::Instance();
    QThread *principal = QThread::currentThread();
    // The record is shared with the background operation, which needs it alive until the answer is
    // in.
    auto a = std::make_shared<TGrArquivo>(
        registro(escreve(QStringLiteral("a.pdf"), "%PDF-1.4 " + QByteArray(100, 'a'))));
    auto janela = std::make_unique<QObject>();

    IResponse envio, compressao, edicao, exclusao;
    QThread *threadDoCallback = nullptr;
    // The callback is delivered through the event loop of the context's thread, so it runs inside
    // `esperaAte` and not during this call. It captures locals by reference, which is why each
    // operation is awaited before the next one starts.
    server->Arquivo().CompressFile(a, janela.get(), [&](IResponse r) {
        compressao = r;
        threadDoCallback = QThread::currentThread();
    });
    ASSERT_TRUE(esperaAte([&] { return compressao != nullptr; }));
    EXPECT_TRUE(compressao->Sucesso()) << compressao->Mensagem();
    EXPECT_EQ(threadDoCallback, principal);
    EXPECT_TRUE(a->Path.endsWith(QLatin1String("compressed.pdf")));

    server->Arquivo().UploadFile(a, janela.get(), [&](IResponse r) { envio = r; });
    ASSERT_TRUE(esperaAte([&] { return envio != nullptr; }));
    ASSERT_TRUE(envio->Sucesso()) << envio->Mensagem();
    ASSERT_GT(a->Id, 0);
    // The compression moved `a->Path` to the compressed file, so that is what the upload sent.
    EXPECT_TRUE(area.conteudo(a->Id).startsWith("%PDF-1.4 comprimido"));

    a->Descricao = QStringLiteral("Nova descrição");
    a->SetNome(QStringLiteral("renomeado.pdf"));
    server->Arquivo().EditFile(a, janela.get(), [&](IResponse r) { edicao = r; });
    ASSERT_TRUE(esperaAte([&] { return edicao != nullptr; }));
    EXPECT_TRUE(edicao->Sucesso());
    EXPECT_EQ(servico.ultima().metodo, "PUT");
    EXPECT_EQ(
        area.arquivo(a->Id)->value(QStringLiteral("nome_arq")).toString(), QStringLiteral("renomeado.pdf"));

    server->Arquivo().DeleteFiles(QString::number(a->Id), janela.get(), [&](IResponse r) { exclusao = r; });
    ASSERT_TRUE(esperaAte([&] { return exclusao != nullptr; }));
    EXPECT_TRUE(exclusao->Sucesso());
    EXPECT_FALSE(area.arquivo(a->Id).has_value());

    // an error reaches the callback as a collector
    IResponse falha;
    server->Arquivo().DeleteFiles(QStringLiteral("999999"), janela.get(), [&](IResponse r) { falha = r; });
    ASSERT_TRUE(esperaAte([&] { return falha != nullptr; }));
    EXPECT_EQ(falha->Mensagem(), u("Arquivo não encontrado"));

    // without a context: on the application's thread; a file that cannot be read is an error
    IResponse semContexto;
    QThread *threadSemContexto = nullptr;
    // This file is never written, so the upload fails when reading it; the failure comes through
    // the callback like a service error, and the record keeps `Id` 0.
    auto sumiu = std::make_shared<TGrArquivo>(registro(dir.filePath(QStringLiteral("sumiu.pdf"))));
    server->Arquivo().UploadFile(sumiu, nullptr, [&](IResponse r) {
        semContexto = r;
        threadSemContexto = QThread::currentThread();
    });
    ASSERT_TRUE(esperaAte([&] { return semContexto != nullptr; }));
    EXPECT_EQ(threadSemContexto, principal);
    EXPECT_EQ(semContexto->Tipo(), TResponseType::Error);
    EXPECT_TRUE(semContexto->Mensagem().startsWith(u("Não foi possível ler o arquivo")))
        << semContexto->Mensagem().toStdString();
    EXPECT_EQ(sumiu->Id, 0);
}

TEST_F(Arquivos, ContextoDesfeitoNaoRecebeOCallbackEReleaseEspera)
{
    auto server = TServer::Instance();
    // Atomic, so the count would hold even if a callback wrongly ran on a pool thread.
    std::atomic<int> chamados { 0 };
    auto janela = std::make_unique<QObject>();
    QList<std::shared_ptr<TGrArquivo>> itens;
    for (int i = 0; i < 4; ++i) {
        itens << std::make_shared<TGrArquivo>(registro(escreve(QStringLiteral("f%1.txt").arg(i), "x")));
        server->Arquivo().UploadFile(itens.last(), janela.get(), [&](IResponse) { ++chamados; });
    }
    // This thread has processed no events since the uploads started, so even those already
    // finished have not called back. Destroying the context now must cancel all four callbacks.
    janela.reset(); // the window goes before the answers
    server.reset();
    TServer::Release(); // waits for the uploads
    // Gives a late callback every chance to run before the count is checked. Deferred deletions
    // are sent explicitly because `processEvents` alone may leave them pending.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(chamados.load(), 0);
    EXPECT_EQ(area.envios(), 4);
    // the records still take the codes the service gave
    for (const auto &i : itens)
        EXPECT_GT(i->Id, 0);
}

// The caller's record (an upload row's) is read by the interface meanwhile: the pool thread
// works on a copy, and what the service answered reaches the record on the caller's thread.
TEST_F(Arquivos, RegistroDoChamadorSoMudaNaThreadDoContexto)
{
    auto server = TServer::Instance();
    auto janela = std::make_unique<QObject>();
    auto a = std::make_shared<TGrArquivo>(
        registro(escreve(QStringLiteral("b.pdf"), "%PDF-1.4 " + QByteArray(100, 'b'))));
    const QString original = a->Path;
    const qint64 tamanho = a->Tamanho;

    IResponse compressao;
    server->Arquivo().CompressFile(a, janela.get(), [&](IResponse r) { compressao = r; });
    // Waits for the pool without processing this thread's events. The compression is over by then,
    // but its result is still queued, so the record must look untouched; the later `esperaAte`
    // delivers it.
    server->AguardaTarefas();
    EXPECT_EQ(a->Path, original);
    EXPECT_EQ(a->Tamanho, tamanho);
    ASSERT_TRUE(esperaAte([&] { return compressao != nullptr; }));
    ASSERT_TRUE(compressao->Sucesso()) << compressao->Mensagem();
    EXPECT_TRUE(a->Path.endsWith(QLatin1String("compressed.pdf")));
    EXPECT_NE(a->Tamanho, tamanho);

    IResponse envio;
    server->Arquivo().UploadFile(a, janela.get(), [&](IResponse r) {
        envio = r;
        EXPECT_GT(a->Id, 0); // already there when the callback runs
    });
    server->AguardaTarefas();
    // The service has already stored the file, yet the record shows no code until this thread
    // handles the answer.
    EXPECT_EQ(a->Id, 0);
    ASSERT_TRUE(esperaAte([&] { return envio != nullptr; }));
    ASSERT_TRUE(envio->Sucesso()) << envio->Mensagem();
    EXPECT_TRUE(area.conteudo(a->Id).startsWith("%PDF-1.4 comprimido"));
}

} // namespace
} // namespace vardel::teste

namespace vardel::teste
{
namespace
{

TEST_F(Arquivos, NomeOuTokenComQuebraDeLinhaNaoInjetaCabecalhos)
{
    auto server = TServer::Instance();
    // The line break and the quote come from the name on disk, which the file part carries. They
    // are percent-encoded as `%0D%0A` and `%22`, so the text after the break stays inside the file
    // name and does not become a header of its own.
    TGrArquivo a = registro(escreve(u("nota\r\nX-Injetado: sim\".pdf"), "%PDF-1.4 x"));
    IResponse r = server->Arquivo().UploadFile(a, TResponse::New());
    ASSERT_TRUE(r->Sucesso()) << r->Mensagem();
    const QList<ParteMultipart> partes = partesMultipart(servico.ultima());
    ASSERT_EQ(partes.size(), 2);
    EXPECT_EQ(partes.at(0).nomeArquivo, "nota%0D%0AX-Injetado: sim%22.pdf");
    EXPECT_TRUE(partes.at(0).cabecalho("X-Injetado").isEmpty());
    EXPECT_EQ(area.conteudo(a.Id), QByteArray("%PDF-1.4 x"));

    servico.limparRequisicoes();
    // The setter takes the token as it is; the request is what refuses it, before sending. The
    // message names the `Authorization` header but must not repeat its value, which is a
    // credential.
    TFileManagerConfig::instance().SetAccessToken(QStringLiteral("abc\r\nX-Injetado: sim"));
    r = TResponse::New();
    auto req = TFileManagerRequest::New(r);
    EXPECT_FALSE(req->Resource(QStringLiteral("cadastros/%1").arg(cadastro)).Get());
    EXPECT_TRUE(r->Mensagem().contains(QLatin1String("Authorization"))) << r->Mensagem();
    EXPECT_FALSE(r->Mensagem().contains(QLatin1String("Injetado")));
    EXPECT_TRUE(servico.requisicoes().isEmpty());
}

TEST_F(Arquivos, DownloadCompactadoCortadoNaoSubstituiOArquivo)
{
    auto server = TServer::Instance();
    const qint64 id = area.criarArquivo(pasta, QStringLiteral("nota.pdf"), "%PDF-original");
    const TGrArquivo a = server->Arquivo().GetFile(QString::number(id));
    const QString existente = escreve(QStringLiteral("nota.pdf"), "anterior");
    const QByteArray gz = gzipar(QByteArray(40000, 'p'));
    // Installed after `GetFile`, which needs the real area; from here on every request gets this
    // answer. A gzip stream ends with 8 bytes of checksum and length, so dropping them leaves all
    // 40000 bytes decodable and just the proof of completeness missing. The download must still
    // fail.
    servico.tratar([gz](const RequisicaoGravada &) {
        return RespostaFalsa::gzip(200, gz.left(gz.size() - 8), "application/pdf");
    });
    IResponse r = TResponse::New();
    EXPECT_TRUE(
        server->Arquivo().DownloadFile(a, dir.path(), r, [](const QString &) { return true; }).isEmpty());
    EXPECT_FALSE(r->Sucesso());
    // The client asks for an uncompressed body; the fake service compresses it regardless, a case
    // the client has to handle.
    EXPECT_EQ(servico.ultima().cabecalho("Accept-Encoding"), "identity");
    QFile f(existente);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("anterior"));
    EXPECT_EQ(arquivosEm(dir.path()), QStringList { QStringLiteral("nota.pdf") });
}

} // namespace
} // namespace vardel::teste
