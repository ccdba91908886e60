// The file window: its pages, the upload list fed by the chooser and by drops, sending, the list
// page's rows and the factory that makes it the manager's window.
#include "JanelaArquivosTeste.h"

#include "filemanager/TFileManagerConfig.h"
#include "filemanager/TResponse.h"
#include "filemanager/ui/TFrameArquivo.h"
#include "filemanager/ui/TFrameFileUpload.h"
#include "filemanager/ui/TFramePasta.h"
#include "filemanager/ui/TFrmDragDropArea.h"
#include "filemanager/ui/TFrmFileControl.h"
#include "support/ScriptedUserInterface.h"

#include <QDropEvent>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

using namespace vardel;
using namespace vardel::teste;

namespace
{

// Fixture with one real window whose callbacks only record what the window asks for, so a test
// clicks a widget and then reads the counters and lists. Members are built in this order and
// destroyed in reverse: the scripted interface and the temporary directory exist before the window
// and outlive it.
struct Janela : ::testing::Test {
    ScopedScriptedInterface ui;
    QTemporaryDir dir;
    TFrmFileControl janela;
    int nomes = 0;
    QList<QList<IUploadItem *>> envios, compressoes;
    QList<bool> esperarTodos;
    int atualizacoes = 0, anteriores = 0, novasPastas = 0;
    // The answer given to both sending and compressing. The callbacks read it through this at the
    // moment of the call, so a test can fill it or replace it after the constructor has run.
    IResponse resposta = TResponse::New();

    Janela()
    {
        FileControlCallbacks cb;
        // Pre-increment, so the first row is named FileUpload1, the second FileUpload2. The folder
        // "33" below comes back as IdPasta 33 in the rows' files.
        cb.GetNewFrameName = [this] { return QStringLiteral("FileUpload%1").arg(++nomes); };
        cb.GetCurrentFolder = [] { return QStringLiteral("33"); };
        cb.UploadFiles = [this](const QList<IUploadItem *> &itens, bool todos) {
            envios << itens;
            esperarTodos << todos;
            return resposta;
        };
        // The wait-for-all flag is dropped here; only sending records it, in esperarTodos.
        cb.CompressFiles = [this](const QList<IUploadItem *> &itens, bool) {
            compressoes << itens;
            return resposta;
        };
        cb.RefreshFolder = [this] { ++atualizacoes; };
        cb.PreviousFolder = [this] { ++anteriores; };
        cb.CreateFolder = [this] { ++novasPastas; };
        janela.SetCallbacks(cb);
        janela.resize(900, 580);
        janela.SetFolderOpen(true); // as the manager does once a folder is open
    }

    // (the upload page may be the hidden one)
    bool textoVazioVisivel() const { return !janela.lblNenhumArquivo->isHidden(); }
    // Objects handed to deleteLater() stay alive until their deferred deletion is delivered, and
    // no event loop runs in the test body to do it. This delivers those deletions at once;
    // pointers to removed rows must not be used afterwards.
    void descarta() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

} // namespace

TEST_F(Janela, CriadaNaPaginaDaListaSemAbasComAsLegendasENovaPastaConformeAConfiguracao)
{
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("File Control"));
    EXPECT_EQ(janela.pclFileControl->currentWidget(), janela.tabFilesList);
    EXPECT_EQ(janela.lblCurrentPath->text(), QStringLiteral("Arquivos"));
    EXPECT_EQ(janela.btnUpload->text(), QStringLiteral("Novo Arquivo"));
    EXPECT_EQ(janela.btnNovaPasta->text(), QStringLiteral("Nova Pasta"));
    EXPECT_EQ(janela.btnAnexar->text(), QStringLiteral("Procurar"));
    EXPECT_EQ(janela.btnEnviar->text(), QStringLiteral("Enviar"));
    EXPECT_EQ(janela.btnComprimir->text(), QStringLiteral("Comprimir"));
    EXPECT_FALSE(janela.CanRefresh());
    EXPECT_FALSE(janela.UploadWaitAll());
    EXPECT_TRUE(textoVazioVisivel());
    EXPECT_EQ(janela.lblNenhumArquivo->text(), QStringLiteral("Nenhum Arquivo Anexado"));
    // These captions are looked up by text among all the labels of the page, so the check does not
    // depend on their position or on a member for each one.
    QStringList textos;
    for (QLabel *l : janela.tabFilesList->findChildren<QLabel *>())
        textos << l->text();
    for (const char *t : { "Lista de Documentos", "*", "Descrição", "Tamanho", "Data Inclusão" })
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    textos.clear();
    for (QLabel *l : janela.tabUploadFiles->findChildren<QLabel *>())
        textos << l->text();
    EXPECT_TRUE(textos.contains(QStringLiteral("Manutenção de Documentos")));
    // isVisibleTo() asks whether the button would appear if the window were shown. The window is
    // never shown in this test, so isVisible() would be false whatever the setting.
    EXPECT_TRUE(janela.btnNovaPasta->isVisibleTo(&janela));

    // Set before the second window is constructed; the fixture's window was built under the
    // previous setting. The configuration is one shared instance, hence the Reset() at the end,
    // which is reached even when an expectation fails.
    TFileManagerConfig::instance().SetShowNovaPasta(false);
    TFrmFileControl semPasta;
    EXPECT_FALSE(semPasta.btnNovaPasta->isVisibleTo(&semPasta));
    TFileManagerConfig::instance().Reset();
}

TEST_F(Janela, ProcurarAcrescentaNaOrdemDoSeletorERemoverOUltimoMostraNenhumArquivo)
{
    const QString a = criaArquivo(dir, QStringLiteral("relatorio.pdf"), 100);
    const QString b = criaArquivo(dir, QStringLiteral("foto.JPG"), 200);
    // View mode and permissions are set before any file is added, because the rows are expected to
    // carry them from creation: SMALL, and "S" for Download.
    janela.SetUploadFileViewMode(TViewMode::SMALL);
    janela.SetFilePermissions(TFilePermissions { TFilePermission::DOWNLOAD });
    // The answer is queued before the click: the chooser opens and is answered within it, and the
    // rows are checked right after.
    ui.filesAnswers.push_back(QStringList { a, b });
    clica(janela.btnUpload);
    EXPECT_EQ(janela.pclFileControl->currentWidget(), janela.tabUploadFiles);
    clica(janela.btnAnexar);
    EXPECT_EQ(ui.dialogs.size(), 1);
    EXPECT_TRUE(ui.dialogs.first().startsWith(QLatin1String("openFiles:")));

    ASSERT_EQ(janela.UploadItems().size(), 2);
    TFrameFileUpload *primeiro = janela.UploadItems().at(0);
    TFrameFileUpload *segundo = janela.UploadItems().at(1);
    EXPECT_EQ(primeiro->objectName(), QStringLiteral("FileUpload1"));
    EXPECT_EQ(primeiro->GetFile()->Path, a);
    EXPECT_EQ(primeiro->GetFile()->IdPasta, 33);
    EXPECT_EQ(primeiro->GetFile()->Download, QStringLiteral("S"));
    EXPECT_EQ(primeiro->ViewMode(), TViewMode::SMALL);
    EXPECT_EQ(segundo->ImageIndex(), 8);
    EXPECT_FALSE(textoVazioVisivel());
    EXPECT_EQ(janela.ChooserFolder(), QFileInfo(a).absolutePath());
    // The + 1 turns "less than" into "not below": equal positions pass, since the window is not
    // shown here and the rows may not have been laid out yet.
    EXPECT_LT(primeiro->y(), segundo->y() + 1);

    // The first row must leave UploadItems() during the click itself, with no deferred deletion
    // delivered in between. For the second, removed through DeleteFile(), pending deletions run
    // before the checks.
    clica(primeiro->imgRemove);
    EXPECT_EQ(janela.UploadItems(), QList<TFrameFileUpload *> { segundo });
    EXPECT_FALSE(textoVazioVisivel());
    segundo->DeleteFile();
    descarta();
    EXPECT_TRUE(janela.UploadItems().isEmpty());
    EXPECT_TRUE(textoVazioVisivel());

    ui.filesAnswers.push_back(std::nullopt); // cancelled: nothing added
    clica(janela.btnAnexar);
    EXPECT_TRUE(janela.UploadItems().isEmpty());
}

TEST_F(Janela, ArquivosSoltosNaAreaEntramNaOrdemDaSoltura)
{
    // The names run against the order of the drop, b.txt before a.xlsx, so a list sorted by name
    // would fail the test.
    const QString a = criaArquivo(dir, QStringLiteral("b.txt"), 1);
    const QString b = criaArquivo(dir, QStringLiteral("a.xlsx"), 1);
    janela.ShowUploadPage();
    janela.show();
    TFrmDragDropArea *area = janela.DragDropArea;
    EXPECT_EQ(area->parentWidget(), janela.pnlDragToUpload);
    EXPECT_EQ(area->geometry(), janela.pnlDragToUpload->rect());

    QMimeData dados;
    // Four addresses: a file, a web address, a directory and another file. Two rows must come out,
    // with the files still in their relative order.
    dados.setUrls({ QUrl::fromLocalFile(a), QUrl(QStringLiteral("https://exemplo.invalid/x.pdf")),
        QUrl::fromLocalFile(dir.path()), QUrl::fromLocalFile(b) });
    QDragEnterEvent entrada(QPoint(50, 50), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &entrada);
    EXPECT_TRUE(entrada.isAccepted());
    EXPECT_TRUE(area->DragActive());

    QDropEvent soltura(QPointF(50, 50), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &soltura);
    EXPECT_TRUE(soltura.isAccepted());
    ASSERT_EQ(janela.UploadItems().size(), 2); // the address and the folder are not files
    EXPECT_EQ(janela.UploadItems().at(0)->GetFile()->Path, a);
    EXPECT_EQ(janela.UploadItems().at(1)->GetFile()->Path, b);
    EXPECT_EQ(janela.UploadItems().at(1)->ImageIndex(), 21);
    EXPECT_FALSE(textoVazioVisivel());

    // Plain text carries no file addresses, so the area must leave the enter event unaccepted.
    QMimeData texto;
    texto.setText(QStringLiteral("não é arquivo"));
    QDragEnterEvent recusada(QPoint(5, 5), Qt::CopyAction, &texto, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &recusada);
    EXPECT_FALSE(recusada.isAccepted());
}

TEST_F(Janela, EnviarEComprimirPassamAListaEMostramOResultado)
{
    const QString a = criaArquivo(dir, QStringLiteral("a.pdf"), 1);
    janela.AddFileItem(a);
    janela.SetUploadWaitAll(true);
    resposta->AdicionarErro(QStringLiteral("O arquivo a não foi enviado. Motivo: cheio"));
    clica(janela.btnEnviar);
    ASSERT_EQ(envios.size(), 1);
    // The callback receives the row objects themselves, not copies, so the pointers can be
    // compared.
    EXPECT_EQ(envios[0], QList<IUploadItem *> { janela.UploadItems().at(0) });
    EXPECT_TRUE(esperarTodos[0]);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("O arquivo a não foi enviado. Motivo: cheio"));

    // A new answer is needed because the previous one still holds the error and would show it
    // again.
    resposta = TResponse::New();
    resposta->SetMostrarMensagemSucesso(false);
    clica(janela.btnComprimir);
    EXPECT_EQ(compressoes.size(), 1);
    EXPECT_EQ(ui.messages.size(), 1); // a quiet success shows nothing
}

TEST_F(Janela, VoltarDoEnvioAtualizaUmaVezDepoisDeEnviarEOCaminhoAcompanha)
{
    janela.SetPathText(QStringLiteral("Arquivos > Notas"));
    clica(janela.btnUpload);
    EXPECT_EQ(janela.lblCurrentPath2->text(), QStringLiteral("Arquivos > Notas"));
    clica(janela.imgBack);
    EXPECT_EQ(janela.pclFileControl->currentWidget(), janela.tabFilesList);
    EXPECT_EQ(atualizacoes, 0);

    clica(janela.btnUpload);
    // Stands in for what a finished send does. Going back uses the flag up: the refresh count goes
    // from 0 to 1, the flag drops, and the next round trip leaves the count at 1.
    janela.SetCanRefresh(true); // a file was sent
    clica(janela.imgBack);
    EXPECT_EQ(atualizacoes, 1);
    EXPECT_FALSE(janela.CanRefresh());
    clica(janela.btnUpload);
    clica(janela.imgBack);
    EXPECT_EQ(atualizacoes, 1);

    janela.SetBackVisible(true); // a sub-folder is open
    clica(janela.imgPreviousFolder);
    clica(janela.btnNovaPasta);
    EXPECT_EQ(anteriores, 1);
    EXPECT_EQ(novasPastas, 1);
    janela.SetBackVisible(false);
    EXPECT_FALSE(janela.imgPreviousFolder->isVisibleTo(&janela));
    janela.SetUploadVisible(false);
    EXPECT_FALSE(janela.btnUpload->isVisibleTo(&janela));
}

TEST_F(Janela, ListaNaOrdemDaRespostaRemoveQuadrosELimpa)
{
    FolderFrameCallbacks cbPasta;
    QString aberta;
    cbPasta.OpenFolder = [&](const QString &id, const QString &) {
        aberta = id;
        // This removes the row whose click is still being handled. The row therefore has to
        // survive until the handler returns, which is why the list is checked only after
        // descarta().
        janela.ClearList(); // opening a folder refills the list from inside the row's click
    };
    FrameHandle pasta = janela.AddFolderFrame(QStringLiteral("Pasta1"),
        QJsonObject { { "cod_pas", 5 }, { "descr_pas", "Notas" }, { "abrir_pas", "S" } }, cbPasta);
    auto arq = std::make_unique<TGrArquivo>(8, QStringLiteral("x.txt"));
    arq->Descricao = QStringLiteral("x");
    // The file object is moved into the call, so arq must not be read after this line.
    FrameHandle arquivo = janela.AddFileFrame(QStringLiteral("Arquivo1"), std::move(arq), {});
    auto arq2 = std::make_unique<TGrArquivo>(9, QStringLiteral("y.zip"));
    FrameHandle arquivo2 = janela.AddFileFrame(QStringLiteral("Arquivo2"), std::move(arq2), {});

    const QList<QWidget *> quadros = janela.ListFrames();
    ASSERT_EQ(quadros.size(), 3);
    EXPECT_EQ(quadros[0], pasta);
    EXPECT_EQ(quadros[0]->objectName(), QStringLiteral("Pasta1"));
    EXPECT_EQ(quadros[1], arquivo);
    EXPECT_EQ(quadros[2], arquivo2);
    EXPECT_TRUE(qobject_cast<TFramePasta *>(quadros[0]));
    EXPECT_EQ(quadros[0]->parentWidget(), janela.pnlFileList);

    janela.RemoveFrame(arquivo);
    descarta();
    EXPECT_EQ(janela.ListFrames().size(), 2);
    // The widget behind this handle was already destroyed by descarta(), so the window may only
    // compare the handle with its rows and must not dereference it.
    janela.RemoveFrame(arquivo); // gone already: nothing
    EXPECT_EQ(janela.ListFrames().size(), 2);

    // The cast relies on the checks above: this handle equals the first row, which is a
    // TFramePasta. Its cod_pas of 5 reaches the callback as the text "5".
    clica(static_cast<TFramePasta *>(pasta)->lblName);
    EXPECT_EQ(aberta, QStringLiteral("5"));
    descarta();
    EXPECT_TRUE(janela.ListFrames().isEmpty());
}

TEST_F(Janela, RodaDoMouseMoveUmIncrementoPorDente)
{
    // Enough rows to overflow the window's 580 pixels of height. The scroll range is known only
    // after the window is shown and laid out, and the assertion on the maximum stops the test if
    // there is nothing to scroll.
    for (int i = 0; i < 40; ++i)
        janela.AddFileFrame(
            QStringLiteral("A%1").arg(i), std::make_unique<TGrArquivo>(i, QStringLiteral("a.txt")), {});
    janela.show();
    QApplication::processEvents();
    QScrollBar *barra = janela.sbFileList->verticalScrollBar();
    ASSERT_GT(barra->maximum(), 0);
    // Qt reports 120 units for one notch of an ordinary wheel, negative towards the user. Two
    // notches down send -240 and must leave the bar at 2 steps; one notch up brings it back to 1.
    // Qt by itself would move several steps for each notch.
    auto roda = [&](int dentes) {
        QWheelEvent e(QPointF(10, 10), janela.sbFileList->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
            QPoint(0, 120 * dentes), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(janela.sbFileList->viewport(), &e);
    };
    roda(-2);
    EXPECT_EQ(barra->value(), 2 * barra->singleStep());
    roda(1);
    EXPECT_EQ(barra->value(), barra->singleStep());
}

// A failed row's reason, however long, leaves the row's edit and remove images in view: the
// text is cut on screen and whole in its tooltip.
TEST_F(Janela, MotivoLongoNaoTiraOsIconesDaLinhaDeVista)
{
    for (TViewMode modo : { TViewMode::LARGE, TViewMode::SMALL }) {
        SCOPED_TRACE(modo == TViewMode::LARGE ? "LARGE" : "SMALL");
        janela.SetUploadFileViewMode(modo);
        janela.show();
        janela.ShowUploadPage();
        janela.AddFileItem(criaArquivo(dir, QStringLiteral("relatorio.pdf"), 100));
        TFrameFileUpload *item = janela.UploadItems().last();
        // 600 characters without a space give word wrapping nowhere to break, the hardest case for
        // the row's width. The final " fim" shows that the tooltip keeps the text to its end.
        const QString motivo = QStringLiteral("O serviço de arquivos respondeu HTTP 500: ")
            + QString(600, QLatin1Char('x')) + QStringLiteral(" fim");
        item->ShowError(motivo);
        // Showing the error changes size hints, and the new geometry arrives through posted layout
        // requests, which may post more. Measuring before these are delivered would read the old
        // positions.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();

        const QWidget *vista = janela.sbContentFiles->viewport();
        const QRect visivel = vista->rect();
        for (QWidget *icone :
            { static_cast<QWidget *>(item->imgEdit), static_cast<QWidget *>(item->imgRemove) }) {
            ASSERT_TRUE(icone->isVisible());
            // The icon's rectangle in the viewport's coordinates, so contains() fails if even part
            // of it is scrolled or pushed out of view.
            const QRect onde(icone->mapTo(vista, QPoint(0, 0)), icone->size());
            EXPECT_TRUE(visivel.contains(onde)) << "icon at " << onde.x() << "," << onde.y() << " of "
                                                << visivel.width() << "x" << visivel.height();
        }
        EXPECT_LE(item->width(), visivel.width());
        EXPECT_EQ(item->lblError->toolTip(), motivo);
        // Removes the row so that the next view mode starts with an empty list.
        item->DeleteFile();
        descarta();
    }
}

TEST(JanelaArquivosFabrica, RegistrarFazDaJanelaAVisaoDosGerentes)
{
    // The factory is shared by the whole process. It is emptied first so that a registration left
    // by another test cannot make this one pass, and emptied again at the end.
    RegisterFileControlViewFactory({});
    EXPECT_FALSE(HasFileControlViewFactory());
    RegistraJanelaArquivos();
    ASSERT_TRUE(HasFileControlViewFactory());
    std::unique_ptr<IFileControlView> visao = NewFileControlView();
    EXPECT_TRUE(dynamic_cast<TFrmFileControl *>(visao.get()));
    EXPECT_EQ(visao->PathText(), QStringLiteral("Arquivos"));
    RegisterFileControlViewFactory({});
}
