// The file manager driving its window: names, limits, navigation and the path label,
// the frames of a folder, folders created and deleted, uploads and compressions in both
// modes, and the hand-over to the interface thread.
#include "GerenteTeste.h"

#include "environment/base/Errors.h"
#include "filemanager/Sincroniza.h"
#include "filemanager/TControllerFileManager.h"
#include "filemanager/TFileManager.h"
#include "filemanager/TFileManagerUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace vardel;
using namespace vardel::teste;

namespace
{

// Drives a file manager through a window object that records what it was told to show, and checks
// that record against the requests the service received. Most tests make the manager, take
// JanelaFalsa::ultima, call Start and then act through the callbacks handed to the window and its
// frames, as a click would. Upload and compression tests pass ItemFalso rows and run with true,
// which waits for all, or false, which works in the background and reports later. The limit, the
// addresses, the tokens and the downloaded copies are reached through singletons, so they are
// shared beyond one manager. The last tests check the hand-over to the interface thread and a
// service that stops answering.
std::shared_ptr<TFileManager> novoGerente(bool console = false)
{
    return std::static_pointer_cast<TFileManager>(TFileManager::New(console));
}

// The file is closed when f goes out of scope on return, so its content is on disk before the
// caller uses the path. It lives only as long as dir, which is why the tests declare the directory
// before the items that point into it.
QString escreve(const QTemporaryDir &dir, const QString &nome, const QByteArray &conteudo = "conteudo")
{
    QFile f(dir.filePath(nome));
    f.open(QIODevice::WriteOnly);
    f.write(conteudo);
    return f.fileName();
}

} // namespace

// ---------------------------------------------------------------- names, limits, creation

TEST_F(TesteGerente, FrameNamesCountFromOnePerManager)
{
    // The counter belongs to the manager: b starts again at Frame_1 while a has already reached
    // Frame_3.
    auto a = novoGerente(true);
    EXPECT_EQ(a->GetNewFrameName(), u("Frame_1"));
    EXPECT_EQ(a->GetNewFrameName(), u("Frame_2"));
    EXPECT_EQ(a->GetNewFrameName(), u("Frame_3"));
    auto b = novoGerente(true);
    EXPECT_EQ(b->GetNewFrameName(), u("Frame_1"));
}

TEST_F(TesteGerente, WindowModeWithoutRegisteredWindowRaisesClearError)
{
    // The empty factory replaces the registered one, so window mode has nothing to build its
    // window from.
    RegisterFileControlViewFactory({});
    try {
        TFileManager::New(false);
        FAIL() << "sem janela registrada";
    } catch (const VardelError &e) {
        // The text is checked as well as the type, because any other VardelError raised by New
        // would also land in this catch.
        EXPECT_TRUE(e.message().contains(u("janela do gerenciador de arquivos")))
            << e.message().toStdString();
    }
    // The console mode needs none; window operations on it say so.
    auto console = novoGerente(true);
    EXPECT_THROW(console->RefreshFolder(), VardelError);
}

TEST_F(TesteGerente, GetNewPointsAtTheWorkflowServiceAndSetsTheLimit)
{
    // The tokens go into the general configuration before GetNew, which hands them on to the file
    // manager's own configuration with the "Bearer" prefix kept.
    TWendraConfig::GetInstance().setAccessToken(u("Bearer acesso"));
    TWendraConfig::GetInstance().setRefreshToken(u("Bearer renova"));
    FileManagerRef g = TFileManagerUtils::GetNew(5, true);
    TFileManagerConfig &c = TFileManagerConfig::instance();
    EXPECT_EQ(c.FileServerURL(), servico.url() + u("api/files"));
    EXPECT_EQ(c.AuthServerURL(), servico.url() + u("api/auth"));
    EXPECT_EQ(c.AccessToken(), u("Bearer acesso"));
    EXPECT_EQ(c.RefreshToken(), u("Bearer renova"));
    // 5 x 1048577, not 5 x 1048576.
    EXPECT_EQ(TServer::Instance()->Arquivo().GetMaxFileSize(), 5242885);
    // Zero is kept as zero. The limit is held by the server singleton, so a change made through g
    // is seen there at once.
    g->SetMaxFileSize(0);
    EXPECT_EQ(TServer::Instance()->Arquivo().GetMaxFileSize(), 0);
}

TEST_F(TesteGerente, StartWithARecordCreatesTheRegisterWithTheLimitAndPermissions)
{
    auto g = novoGerente();
    // Limit and permissions are set before Start because they travel in the body of the request
    // that creates the register.
    g->SetMaxFileSize(5);
    g->ClearPermissions()
        .AddFolderPermission(TFolderPermission::OPEN)
        .AddFolderPermission(TFolderPermission::UPLOAD);
    g->AddFilePermission(TFilePermission::DOWNLOAD);
    JanelaFalsa *janela = JanelaFalsa::ultima;
    ASSERT_NE(janela, nullptr);

    g->Start(TFileManagerUtils::GetNewRegister(u("9"), u("EMPENHO"), u("Empenho 9")), u("42"));

    const QList<RequisicaoGravada> reqs = servico.requisicoes();
    ASSERT_FALSE(reqs.isEmpty());
    // The creation has to be the very first request, as everything after it needs the id of a
    // register that exists.
    EXPECT_EQ(
        QString::fromLatin1(reqs.at(0).metodo) + u(" ") + reqs.at(0).caminho, u("POST /api/files/cadastros"));
    const QJsonObject corpo = QJsonDocument::fromJson(reqs.at(0).corpo).object();
    const QJsonObject principal = corpo.value(u("mainFolder")).toObject();
    // The body carries the number given to SetMaxFileSize, 5, and not the 5242885 bytes kept by
    // the server. Each permission goes as "S" or "N": the two added above are "S", those not added
    // are "N".
    EXPECT_EQ(principal.value(u("file_size_pas")).toInteger(), 5);
    EXPECT_EQ(principal.value(u("abrir_pas")).toString(), u("S"));
    EXPECT_EQ(principal.value(u("upload_pas")).toString(), u("S"));
    EXPECT_EQ(principal.value(u("alterar_pas")).toString(), u("N"));
    EXPECT_EQ(principal.value(u("criar_pas")).toString(), u("N"));
    EXPECT_EQ(corpo.value(u("sistema_cad")).toString(), u("LUMET"));

    // The register takes the id of its main folder's register, is related to the parent
    // register's main folder, and its main folder opens.
    EXPECT_EQ(g->GetRegisterId(), u("77"));
    EXPECT_TRUE(pedidos().contains(u("GET /api/files/cadastros/77/pastas?raiz=S")));
    EXPECT_TRUE(pedidos().contains(u("POST /api/files/relacionamentopastas")))
        << pedidos().join(u("\n")).toStdString();
    EXPECT_EQ(g->GetCurrentFolder(), u("70"));
    EXPECT_EQ(janela->caminho, u("Arquivos"));
    // Comparing the whole list shows that Start opens one wait window for all its requests, not
    // one for each.
    EXPECT_EQ(janela->titulosEspera, QStringList { u("Aguarde...") });
    EXPECT_EQ(janela->mostrada, 1);
    // The window receives the file permissions. DOWNLOAD was added through AddFilePermission and
    // DELETE never was.
    EXPECT_TRUE(janela->permissoes.contains(TFilePermission::DOWNLOAD));
    EXPECT_FALSE(janela->permissoes.contains(TFilePermission::DELETE));
}

// ---------------------------------------------------------------- browsing

TEST_F(TesteGerente, PathLabelFollowsNavigationAndGoingBack)
{
    auto g = novoGerente();
    JanelaFalsa *janela = JanelaFalsa::ultima;
    // With an empty folder id, Start asks for the main folder of register 42, which the service
    // answers as folder 10.
    g->Start(u("42"), QString());

    EXPECT_EQ(janela->caminho, u("Arquivos"));
    EXPECT_FALSE(janela->voltarVisivel);
    EXPECT_EQ(g->GetCurrentFolder(), u("10"));
    EXPECT_EQ(g->GetRegisterId(), u("42"));

    // Folders in answer order, then the files of this folder only (file 2 is of folder 99).
    EXPECT_EQ(janela->textosQuadros(),
        (QStringList { u("P:Notas"), u("P:Docs2"), u("A:nota fiscal.pdf"), u("A:planilha.xlsx") }));
    // Folders and files draw their names from the same counter, in the order they are shown.
    EXPECT_EQ(
        janela->nomesQuadros(), (QStringList { u("Frame_1"), u("Frame_2"), u("Frame_3"), u("Frame_4") }));
    EXPECT_TRUE(janela->envioVisivel);
    EXPECT_TRUE(janela->novaPastaVisivel);
    // This refers to the object behind the frame, so it is read here, before opening another
    // folder replaces the frames.
    const TGrArquivo &nota = *janela->quadro(u("nota fiscal.pdf"))->arquivo;
    EXPECT_EQ(nota.Id, 1);
    EXPECT_EQ(nota.IdPasta, 10);
    // The file has two names: the frame shows "nota fiscal.pdf" with a space, while Nome() gives
    // the form with an underscore. Lookups by frame use the first.
    EXPECT_EQ(nota.Nome(), u("nota_fiscal.pdf"));
    EXPECT_EQ(nota.Tamanho, 3000000000LL); // above 2 GiB, kept whole
    EXPECT_EQ(nota.Excluir, u("N"));
    // QDateTime compares instants, so this holds for the same moment expressed in another time
    // zone too.
    EXPECT_EQ(nota.DataInclusao, QDateTime(QDate(2024, 3, 5), QTime(13, 0), Qt::UTC));

    janela->quadro(u("Notas"))->cbPasta.OpenFolder(u("11"), u("Notas"));
    EXPECT_EQ(janela->caminho, u("Arquivos > Notas"));
    EXPECT_TRUE(janela->voltarVisivel);
    EXPECT_EQ(g->GetCurrentFolder(), u("11"));
    // The folder has neither sub-folders nor files (404): an empty list, no error shown.
    EXPECT_TRUE(janela->quadros.empty());
    // The 404 answers are turned into a success for the window, since a folder without content is
    // a normal case.
    EXPECT_EQ(janela->respostas.back().first, TResponseType::Success);

    janela->callbacks.PreviousFolder();
    EXPECT_EQ(janela->caminho, u("Arquivos"));
    EXPECT_FALSE(janela->voltarVisivel);
    EXPECT_EQ(g->GetCurrentFolder(), u("10"));
    EXPECT_EQ(janela->quadros.size(), 4u);

    // At the first folder going back does nothing.
    const int antes = int(servico.requisicoes().size());
    janela->callbacks.PreviousFolder();
    EXPECT_EQ(janela->caminho, u("Arquivos"));
    EXPECT_EQ(int(servico.requisicoes().size()), antes);

    // One folder name is the beginning of the other on purpose. Going back from "Arquivos > Docs2
    // > Docs" must drop only the last step; taking the text "Docs" out of the label would damage
    // "Docs2" as well.
    janela->quadro(u("Docs2"))->cbPasta.OpenFolder(u("12"), u("Docs2"));
    janela->quadro(u("Docs"))->cbPasta.OpenFolder(u("13"), u("Docs"));
    EXPECT_EQ(janela->caminho, u("Arquivos > Docs2 > Docs"));
    janela->callbacks.PreviousFolder();
    EXPECT_EQ(janela->caminho, u("Arquivos > Docs2"));
    EXPECT_EQ(g->GetCurrentFolder(), u("12"));
    EXPECT_TRUE(janela->voltarVisivel);
    EXPECT_EQ(janela->textosQuadros(), QStringList { u("P:Docs") });
}

TEST_F(TesteGerente, StartStopsAtAFailingRegisterAndStillShowsTheWindow)
{
    auto g = novoGerente();
    JanelaFalsa *janela = JanelaFalsa::ultima;
    g->Start(u("404"), QString());
    // Exactly one response: the first failure ends the sequence, so no later step adds another
    // message.
    ASSERT_EQ(janela->respostas.size(), 1u);
    EXPECT_EQ(janela->respostas[0].first, TResponseType::Error);
    EXPECT_EQ(janela->respostas[0].second, u("não encontrado"));
    // The folders of the register are never asked for once the register itself could not be read.
    EXPECT_EQ(pedidos(), QStringList { u("GET /api/files/cadastros/404") });
    EXPECT_EQ(janela->mostrada, 1);
}

TEST_F(TesteGerente, RefreshAsksForTheFilesEvenWhenTheFoldersFailed)
{
    auto g = novoGerente();
    JanelaFalsa *janela = JanelaFalsa::ultima;
    // For folder 14 the request for sub-folders fails and the one for files succeeds, so the
    // window gets both a file frame and an error.
    g->Start(u("42"), u("14"));
    EXPECT_EQ(janela->textosQuadros(), QStringList { u("A:recibo.pdf") });
    bool erroMostrado = false;
    // All responses are searched because the files are asked for after the folders, so the error
    // need not be the last one.
    for (const auto &[tipo, texto] : janela->respostas)
        erroMostrado = erroMostrado || (tipo == TResponseType::Error && texto == u("Falha ao ler as pastas"));
    EXPECT_TRUE(erroMostrado);
}

TEST_F(TesteGerente, DownloadFromAFileFrameOpensTheFileOnTheInterfaceThread)
{
    auto g = novoGerente();
    JanelaFalsa *janela = JanelaFalsa::ultima;
    g->Start(u("42"), QString());
    // Start has already recorded its own wait title; clearing the list leaves only the one from
    // the download.
    janela->titulosEspera.clear();
    janela->quadro(u("nota fiscal.pdf"))->cbArquivo.DownloadFile(u("1"));
    EXPECT_EQ(janela->titulosEspera, QStringList { u("Baixando o arquivo!") });
    ASSERT_EQ(ui.openedDocuments.size(), 1);
    const QString caminho = ui.openedDocuments.at(0);
    // The slash makes the whole file name count, so a copy stored under a longer name with the
    // same ending would fail.
    EXPECT_TRUE(caminho.endsWith(u("/nota fiscal.pdf"))) << caminho.toStdString();
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 nota"));
    // Closed before the server object is released below, since Windows does not delete a file that
    // is still open.
    f.close();
    // A file no longer listed downloads nothing.
    g->DownloadFileView(u("999"));
    EXPECT_EQ(ui.openedDocuments.size(), 1);
    // The temporary file goes with the server object.
    TServer::Release();
    EXPECT_FALSE(QFile::exists(caminho));
}

// Opening the same file again finds the earlier copy (perhaps open and changed in its program):
// it is replaced only when the user says so.
TEST_F(TesteGerente, DownloadAgainAsksBeforeReplacingTheEarlierCopy)
{
    auto g = novoGerente();
    g->Start(u("42"), QString());
    // The first download finds no earlier copy and opens the document straight away.
    g->DownloadFileView(u("1"));
    ASSERT_EQ(ui.openedDocuments.size(), 1);
    const QString caminho = ui.openedDocuments.at(0);
    {
        // The inner block closes f, so the changed text is on disk before the next download meets
        // the file.
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alterado pelo usuario");
    }
    // Emptied so that the first message found afterwards is the question about replacing.
    ui.messages.clear();
    ui.buttonAnswers.push_back(No);
    g->DownloadFileView(u("1"));
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages.first().text, u("Substituir o arquivo nota fiscal.pdf?"));
    // Answering no also means that nothing is opened: the count stays at one and the user's text
    // is kept.
    EXPECT_EQ(ui.openedDocuments.size(), 1);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("alterado pelo usuario"));
    f.close();

    ui.buttonAnswers.push_back(Yes);
    g->DownloadFileView(u("1"));
    // The same path twice: the copy is replaced in place and not stored under a new name.
    EXPECT_EQ(ui.openedDocuments, (QStringList { caminho, caminho }));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 nota"));
}

TEST_F(TesteGerente, StartOnAGivenFolderOpensItDirectly)
{
    auto g = novoGerente();
    JanelaFalsa *janela = JanelaFalsa::ultima;
    // A given folder becomes the start of the path. Folder 12 is called Docs2 elsewhere, yet the
    // label reads "Arquivos", and the main folder is not looked up.
    g->Start(u("42"), u("12"));
    EXPECT_EQ(g->GetCurrentFolder(), u("12"));
    EXPECT_EQ(janela->caminho, u("Arquivos"));
    EXPECT_FALSE(pedidos().contains(u("GET /api/files/cadastros/42/pastas?raiz=S")));
}

TEST_F(TesteGerente, FolderCreatedAndDeleted)
{
    auto g = novoGerente();
    JanelaFalsa *janela = JanelaFalsa::ultima;
    g->SetMaxFileSize(5);
    g->Start(u("42"), QString());

    // A blank name creates nothing.
    janela->entradas = { std::optional<QString>(u("   ")), std::optional<QString>(u("Nova")) };
    const int antes = int(servico.requisicoes().size());
    janela->callbacks.CreateFolder();
    EXPECT_EQ(int(servico.requisicoes().size()), antes);
    janela->callbacks.CreateFolder();
    EXPECT_EQ(janela->titulosEntrada.last(), u("Informações da Pasta|"));
    const RequisicaoGravada criacao = servico.ultima();
    // The address carries the current folder, 10, as the parent of the new one.
    EXPECT_EQ(criacao.caminho, u("/api/files/pastas/10"));
    const QJsonObject corpo = QJsonDocument::fromJson(criacao.corpo).object();
    EXPECT_EQ(corpo.value(u("descr_pas")).toString(), u("Nova"));
    EXPECT_EQ(corpo.value(u("cod_cad_pas")).toInteger(), 42);
    EXPECT_EQ(corpo.value(u("file_size_pas")).toInteger(), 5);
    // isNull is false for a key that is absent, so cod_pas must be present in the body with an
    // explicit null: the folder has no id yet.
    EXPECT_TRUE(corpo.value(u("cod_pas")).isNull());
    EXPECT_FALSE(corpo.contains(u("error")));
    EXPECT_FALSE(corpo.contains(u("field")));
    EXPECT_NE(janela->quadro(u("Nova")), nullptr);

    // Deleting asks first; "no" sends nothing.
    JanelaFalsa::Quadro *notas = janela->quadro(u("Notas"));
    janela->respostaSim = false;
    notas->cbPasta.DeleteFolder(u("11"), notas->handle.get());
    EXPECT_EQ(janela->perguntas.last(),
        u("Deseja realmente excluir essa pasta?\r\n\r\nAo excluir todos os arquivos contidos nela serão "
          "excluídos também!"));
    EXPECT_FALSE(pedidos().contains(u("DELETE /api/files/pastas/11")));
    EXPECT_NE(janela->quadro(u("Notas")), nullptr);
    janela->respostaSim = true;
    notas->cbPasta.DeleteFolder(u("11"), notas->handle.get());
    EXPECT_TRUE(pedidos().contains(u("DELETE /api/files/pastas/11")));
    EXPECT_EQ(janela->quadro(u("Notas")), nullptr);
}

// ---------------------------------------------------------------- uploads

TEST_F(TesteGerente, EmptyListsSendNothing)
{
    auto g = novoGerente();
    // Both modes must refuse an empty list the same way, at once and before any request.
    for (bool todos : { true, false }) {
        IResponse r = g->UploadFiles(QList<IUploadItem *> {}, todos);
        EXPECT_EQ(r->Tipo(), TResponseType::Error);
        EXPECT_EQ(r->Mensagem(), u("Não existe nenhum anexo para enviar"));
        r = g->CompressFiles(QList<IUploadItem *> {}, todos);
        EXPECT_EQ(r->Tipo(), TResponseType::Error);
        EXPECT_EQ(r->Mensagem(), u("Não existe nenhum anexo para comprimir"));
    }
    EXPECT_TRUE(servico.requisicoes().isEmpty());
}

TEST_F(TesteGerente, WaitAllUploadCollectsTheFailureAndKeepsItsRow)
{
    QTemporaryDir dir;
    auto g = novoGerente();
    JanelaFalsa *janela = JanelaFalsa::ultima;
    g->Start(u("42"), u("10"));
    janela->titulosEspera.clear();
    // The list owns the rows. Each item sits behind its own unique_ptr, so the raw pointers
    // collected in itens stay valid when the vector moves its elements.
    std::vector<std::unique_ptr<ItemFalso>> lista;
    lista.push_back(std::make_unique<ItemFalso>(u("boa"), u(".txt"), escreve(dir, u("boa.txt"))));
    lista.push_back(std::make_unique<ItemFalso>(u("falha"), u(".txt"), escreve(dir, u("falha.txt"))));
    // Plays the window removing a row: erasing it frees the item. Once the manager has asked for a
    // removal, its pointer to that item is dead.
    auto remove = [&lista](ItemFalso *i) {
        std::erase_if(lista, [i](const std::unique_ptr<ItemFalso> &p) { return p.get() == i; });
    };
    QList<IUploadItem *> itens;
    for (auto &i : lista) {
        i->aoExcluir = remove;
        itens << i.get();
    }

    // With true the call returns only after both uploads have ended, so the results can be checked
    // without waiting. The refusal of one file does not hold back the other.
    IResponse r = g->UploadFiles(itens, true);
    EXPECT_EQ(r->Tipo(), TResponseType::Error);
    EXPECT_EQ(r->Mensagem(), u("O arquivo falha não foi enviado. Motivo: Arquivo duplicado"));
    EXPECT_EQ(area.totalEnvios(), 2);
    // the row sent left the window; the one refused stays, with its reason, to be sent again
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0]->DisplayName(), u("falha"));
    EXPECT_EQ(lista[0]->erro, u("Arquivo duplicado"));
    EXPECT_FALSE(lista[0]->ocupado);
    EXPECT_TRUE(janela->podeAtualizar);
    EXPECT_EQ(janela->titulosEspera, QStringList { u("Aguarde...") });
}

TEST_F(TesteGerente, BackgroundUploadShowsEachOutcomeOnItsItem)
{
    QTemporaryDir dir;
    auto g = novoGerente();
    JanelaFalsa *janela = JanelaFalsa::ultima;
    ItemFalso boa(u("boa"), u(".txt"), escreve(dir, u("boa.txt")));
    ItemFalso falha(u("falha"), u(".txt"), escreve(dir, u("falha.txt")));
    g->Start(u("42"), u("10"));
    // The delay keeps the first uploads running while the second call arrives. Set after Start, it
    // leaves the opening of the folder alone.
    area.atraso = 100;

    // Success here means only that the uploads were started; the refusal of "falha" comes later
    // and is shown on its item.
    IResponse r = g->UploadFiles({ &boa, &falha }, false);
    EXPECT_TRUE(r->Sucesso());
    EXPECT_EQ(boa.iniciados, 1);
    // Pressing "Enviar" again while they travel sends nothing more.
    EXPECT_TRUE(g->UploadFiles({ &boa, &falha }, false)->Sucesso());
    // Waits for both items, as either may end first. The reads of fins[0] below depend on it.
    ASSERT_TRUE(espera([&] { return boa.fins.size() == 1 && falha.fins.size() == 1; }));
    EXPECT_TRUE(boa.fins[0]);
    EXPECT_FALSE(falha.fins[0]);
    EXPECT_EQ(falha.erro, u("Arquivo duplicado"));
    EXPECT_TRUE(boa.erro.isEmpty());
    EXPECT_TRUE(janela->podeAtualizar);
    // The id given by the service is written back into the item's file.
    EXPECT_EQ(boa.File()->Id, 500);
    // Two uploads and not four: the repeated call skipped the items already travelling.
    EXPECT_EQ(area.totalEnvios(), 2);
    // Unlike the mode that waits for all, the background mode leaves even the sent rows in the
    // window.
    EXPECT_EQ(boa.excluido + falha.excluido, 0);
}

TEST_F(TesteGerente, ItemFreedDuringBackgroundUploadIsNeverTouched)
{
    QTemporaryDir dir;
    auto g = novoGerente();
    auto item = std::make_unique<ItemFalso>(u("boa"), u(".txt"), escreve(dir, u("boa.txt")));
    g->Start(u("42"), u("10"));
    area.atraso = 200;
    g->UploadFiles({ item.get() }, false);
    item.reset(); // the row leaves the window while its file travels
    // Waits for the worker and then delivers what it posted, so a late use of the freed item would
    // happen inside this test.
    TServer::Instance()->AguardaTarefas();
    QCoreApplication::processEvents();
    // Objects released with deleteLater are not necessarily destroyed by processEvents called
    // outside an event loop, so their deletion is asked for explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Losing the row does not cancel the upload.
    EXPECT_EQ(area.totalEnvios(), 1);
}

// ---------------------------------------------------------------- compressions

TEST_F(TesteGerente, CompressionOnlyOfPdfsNotYetCompressedAndTwiceSendsOnce)
{
    QTemporaryDir dir;
    for (bool todos : { true, false }) {
        SCOPED_TRACE(todos ? "esperando todos" : "em segundo plano");
        // The count of compressions outlives each pass, and the check below expects one per mode.
        area.zeraCompressoes();
        auto g = novoGerente();
        JanelaFalsa *janela = JanelaFalsa::ultima;
        // The extension is in capitals because it must be recognised in any case. With 5000 bytes
        // in the original, the 19 bytes shown later can only be the size of the compressed copy.
        ItemFalso pdf(u("relatorio"), u(".PDF"), escreve(dir, u("relatorio.PDF"), QByteArray(5000, 'x')));
        ItemFalso jaComprimido(u("antigo"), u(".pdf"), escreve(dir, u("antigo.pdf")));
        jaComprimido.comprimido = true;
        ItemFalso texto(u("leia"), u(".txt"), escreve(dir, u("leia.txt")));
        // Only the first of the three qualifies: the second is already marked as compressed and
        // the third is not a PDF.
        const QList<IUploadItem *> itens { &pdf, &jaComprimido, &texto };

        EXPECT_TRUE(g->CompressFiles(itens, todos)->Sucesso());
        EXPECT_TRUE(g->CompressFiles(itens, todos)->Sucesso()); // pressed twice
        // In background mode the mark is set later; when waiting for all it is already there.
        ASSERT_TRUE(espera([&] { return pdf.comprimido; }));
        EXPECT_TRUE(g->CompressFiles(itens, todos)->Sucesso()); // and once more after it ended
        // Running tasks are drained before counting, otherwise a second compression could arrive
        // after the check.
        TServer::Instance()->AguardaTarefas();
        QCoreApplication::processEvents();
        EXPECT_EQ(area.totalCompressoes(), 1);
        EXPECT_TRUE(pdf.File()->Path.endsWith(u("compressed.pdf"))) << pdf.File()->Path.toStdString();
        EXPECT_EQ(pdf.tamanho, u("19 Bytes"));
        EXPECT_TRUE(pdf.erro.isEmpty());
        EXPECT_EQ(pdf.excluido, 0); // compressed items stay in the list
        EXPECT_TRUE(janela->podeAtualizar);
        EXPECT_TRUE(texto.tamanho.isEmpty());
        if (!todos) {
            // One end was reported, and its flag is false although the compression worked; a
            // successful upload reports true.
            EXPECT_EQ(pdf.fins, std::vector<bool> { false });
        }
    }
}

TEST_F(TesteGerente, NothingToCompressIsASuccessThatSendsNothing)
{
    auto g = novoGerente();
    // These items have no file at all, so they must be left out before anything tries to read one.
    ItemFalso texto(u("leia"), u(".txt"));
    ItemFalso comprimido(u("x"), u(".pdf"));
    comprimido.comprimido = true;
    for (bool todos : { true, false }) {
        IResponse r = g->CompressFiles({ &texto, &comprimido }, todos);
        // A list with nothing suitable is a success, whereas an empty list is an error.
        EXPECT_EQ(r->Tipo(), TResponseType::Success);
    }
    EXPECT_TRUE(servico.requisicoes().isEmpty());
}

// ---------------------------------------------------------------- the hand-over

TEST(Sincroniza, RunsOnTheInterfaceThreadAndPassesExceptionsBack)
{
    QThread *interface = QCoreApplication::instance()->thread();
    QThread *onde = nullptr;
    // Called from the interface thread itself, the function has to run directly: waiting for its
    // own queue would never end.
    Synchronize([&] { onde = QThread::currentThread(); });
    EXPECT_EQ(onde, interface);

    bool erroVoltou = false;
    QThread *trabalho = QThread::create([&] {
        Synchronize([&] { onde = QThread::currentThread(); });
        try {
            // The exception is thrown on the interface thread and must come out of Synchronize in
            // the worker, where this catch receives it.
            Synchronize([] { throw VardelError(QStringLiteral("falhou")); });
        } catch (const VardelError &) {
            erroVoltou = true;
        }
    });
    // The worker's calls need this thread to keep handling events. Blocking here until the thread
    // ended would leave each waiting for the other.
    QEventLoop laco;
    QObject::connect(trabalho, &QThread::finished, &laco, &QEventLoop::quit);
    // Cleared so that the final check depends on the worker's call and not on the direct one
    // above.
    onde = nullptr;
    PassagemEntreThreads::acompanhaFim(trabalho);
    trabalho->start();
    laco.exec();
    // The thread must have ended before it is deleted; destroying a running QThread aborts the
    // program.
    PassagemEntreThreads::aguardaFim(trabalho);
    delete trabalho;
    EXPECT_EQ(onde, interface);
    EXPECT_TRUE(erroVoltou);
}

TEST_F(TesteGerente, ServiceGoneWhileBrowsingShowsTheErrorAndRaisesNothing)
{
    auto g = novoGerente();
    JanelaFalsa *janela = JanelaFalsa::ultima;
    g->Start(u("42"), QString());
    // Changed only after Start, so the window already has frames whose callbacks can be used
    // against a service that does not answer.
    TFileManagerConfig::instance().SetFileServerURL(u("http://127.0.0.1:1/api/files"));
    // Start has left responses of its own, so only a growth of the list proves that the failure
    // was shown.
    const size_t antes = janela->respostas.size();
    // The error must reach the window as a response, because an exception would otherwise escape
    // from a window callback.
    EXPECT_NO_THROW(janela->quadro(u("Notas"))->cbPasta.OpenFolder(u("11"), u("Notas")));
    ASSERT_GT(janela->respostas.size(), antes);
    EXPECT_EQ(janela->respostas.back().first, TResponseType::Error);
    EXPECT_NO_THROW(janela->callbacks.RefreshFolder());
    EXPECT_NO_THROW(g->DownloadFileView(u("1")));
    EXPECT_TRUE(ui.openedDocuments.isEmpty());
}
