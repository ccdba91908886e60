// The window driven by the real file manager against the fake files area on loopback: the
// register's main folder shows its folder and its file, a file dropped on the upload page is
// sent, and going back refreshes the list. With VARDEL_CAPTURAS=DIR (run under a display, e.g.
// xvfb-run with QT_QPA_PLATFORM=xcb) both pages are also saved there as pictures.
#include "JanelaArquivosTeste.h"

#include "filemanager/FileManager.Providers.Config.h"
#include "filemanager/FileManager.Providers.FileServer.h"
#include "filemanager/FileManager.h"
#include "filemanager/ui/FileManager.Providers.Frames.Arquivo.h"
#include "filemanager/ui/FileManager.Providers.Frames.FileUpload.h"
#include "filemanager/ui/FileManager.Providers.Frames.Pasta.h"
#include "filemanager/ui/FileManager.Views.DragDropArea.h"
#include "filemanager/ui/FileManager.Views.FileControl.h"
#include "filemanager/ui/View.Wait.h"
#include "support/AreaArquivosFalsa.h"
#include "support/ScriptedUserInterface.h"
#include "support/ServicoWendraFalso.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QScreen>
#include <QStackedWidget>

using namespace vardel;
using namespace vardel::teste;

namespace {

TFrmFileControl *janelaAberta()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *j = qobject_cast<TFrmFileControl *>(w); j && j->isVisible())
            return j;
    return nullptr;
}

// soAJanela: only the window, drawn at once (the wait window may be gone a moment later).
void captura(QWidget *janela, const QString &nome, bool soAJanela = false)
{
    const QString pasta = qEnvironmentVariable("VARDEL_CAPTURAS");
    if (pasta.isEmpty())
        return;
    QDir().mkpath(pasta);
    if (!soAJanela) {
        QApplication::processEvents();
        QTest::qWait(300);
    }
    QPixmap imagem;
    if (!soAJanela && QGuiApplication::platformName() == QLatin1String("xcb") && janela->screen())
        imagem = janela->screen()->grabWindow(0);  // the whole screen, as the user sees it
    else
        imagem = janela->grab();
    EXPECT_TRUE(imagem.save(QDir(pasta).filePath(nome)));
}

}  // namespace

TEST(JanelaComGerente, AbreOCadastroMostraPastaEArquivoEnviaOArquivoSoltoEAtualizaAoVoltar)
{
    ScopedScriptedInterface ui;
    ServicoWendraFalso servico;
    AreaArquivosFalsa area;
    servico.tratar(area.tratador());
    TFileManagerConfig &config = TFileManagerConfig::instance();
    config.Reset();
    config.SetFileServerURL(servico.url() + QStringLiteral("api/files"));
    config.SetAuthServerURL(servico.url() + QStringLiteral("api/auth"));
    config.SetAccessToken(area.tokenAcesso());
    config.SetRefreshToken(area.tokenRenovacao());

    const qint64 cadastro = area.criarCadastro(QStringLiteral("EMPENHO"), QStringLiteral("123"));
    const qint64 principal = area.pastaPrincipal(cadastro);
    area.criarPasta(principal, QStringLiteral("Notas"));
    area.criarArquivo(principal, QStringLiteral("relatorio.pdf"), QByteArray("%PDF-1.4 relatório"),
                      QStringLiteral("Relatório anual"));
    QTemporaryDir dir;
    const QString solto = criaArquivo(dir, QStringLiteral("planilha.xlsx"), 4096);

    RegistraJanelaArquivos();
    bool conduzido = false;
    // Polls without blocking: the manager's own wait window comes first and must be able to
    // close; the rest runs once the file window shows the folder's rows.
    QTimer sondagem;
    sondagem.setInterval(20);
    QElapsedTimer relogio;
    relogio.start();
    bool aguardeCapturado = false;
    QObject::connect(&sondagem, &QTimer::timeout, [&] {
        if (!aguardeCapturado)
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<TFrmWait *>(w) && w->isVisible()) {
                    aguardeCapturado = true;
                    captura(w, QStringLiteral("arquivos-aguarde.png"), true);
                }
        TFrmFileControl *janela = janelaAberta();
        if (relogio.elapsed() > 20000) {
            sondagem.stop();
            ADD_FAILURE() << "a janela não mostrou a pasta";
            if (janela)
                janela->close();
            return;
        }
        if (!janela || janela->ListFrames().size() < 2)
            return;
        sondagem.stop();
        conduzido = true;
        const QList<QWidget *> quadros = janela->ListFrames();
        ASSERT_EQ(quadros.size(), 2);
        auto *pasta = qobject_cast<TFramePasta *>(quadros[0]);
        auto *arquivo = qobject_cast<TFrameArquivo *>(quadros[1]);
        ASSERT_TRUE(pasta && arquivo);
        EXPECT_EQ(pasta->lblName->text(), QStringLiteral("Notas"));
        EXPECT_EQ(arquivo->lblName->text(), QStringLiteral("Relatório anual"));
        EXPECT_EQ(arquivo->ImageIndex(), 13);
        EXPECT_EQ(janela->PathText(), QStringLiteral("Arquivos"));
        captura(janela, QStringLiteral("arquivos-lista.png"));

        clica(janela->btnUpload);
        EXPECT_FALSE(janela->lblNenhumArquivo->isHidden());
        captura(janela, QStringLiteral("arquivos-envio-vazio.png"));
        QMimeData dados;
        dados.setUrls({QUrl::fromLocalFile(solto)});
        // As a drag from the desktop: it enters the area (which becomes the drop's target), then drops.
        QDragEnterEvent entrada(QPoint(40, 40), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(janela->DragDropArea, &entrada);
        QDropEvent soltura(QPointF(40, 40), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(janela->DragDropArea, &soltura);
        EXPECT_EQ(janela->UploadItems().size(), 1);
        captura(janela, QStringLiteral("arquivos-envio.png"));

        clica(janela->btnEnviar);
        EXPECT_TRUE(QTest::qWaitFor([&] { return area.arquivosDaPasta(principal).size() == 2; }, 15000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return janela->UploadItems().isEmpty(); }, 5000));
        EXPECT_TRUE(janela->CanRefresh());
        clica(janela->imgBack);
        EXPECT_TRUE(QTest::qWaitFor([&] { return janela->ListFrames().size() == 3; }, 15000));
        janela->close();
    });
    sondagem.start();
    TFileManager::New(false)->Start(QString::number(cadastro), QString());
    EXPECT_TRUE(conduzido);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    TServer::Release();
    RegisterFileControlViewFactory({});
    config.Reset();
}
