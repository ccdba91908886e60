// The window driven by the real file manager against the fake files area on loopback: the
// register's main folder shows its folder and its file, a file dropped on the upload page is
// sent, and going back refreshes the list. With VARDEL_CAPTURAS=DIR (run under a display, e.g.
// xvfb-run with QT_QPA_PLATFORM=xcb) both pages are also saved there as pictures.
#include "JanelaArquivosTeste.h"

#include "filemanager/TFileManager.h"
#include "filemanager/TFileManagerConfig.h"
#include "filemanager/TServer.h"
#include "filemanager/ui/TFrameArquivo.h"
#include "filemanager/ui/TFrameFileUpload.h"
#include "filemanager/ui/TFramePasta.h"
#include "filemanager/ui/TFrmDragDropArea.h"
#include "filemanager/ui/TFrmFileControl.h"
#include "filemanager/ui/TFrmWait.h"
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

namespace
{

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
        imagem = janela->screen()->grabWindow(0); // the whole screen, as the user sees it
    else
        imagem = janela->grab();
    EXPECT_TRUE(imagem.save(QDir(pasta).filePath(nome)));
}

} // namespace

TEST(JanelaComGerente, AbreOCadastroMostraPastaEArquivoEnviaOArquivoSoltoEAtualizaAoVoltar)
{
    ScopedScriptedInterface ui;
    AreaArquivosFalsa area; // before the service, which calls it until it stops
    ServicoWendraFalso servico;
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
        dados.setUrls({ QUrl::fromLocalFile(solto) });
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

// The window against the stateful area, as a user would use it: rows show the service's
// control characters as "?"; files added while the main folder was open and sent after opening
// "Notas" land in "Notas"; two presses of "Enviar" 100 ms apart store each file once.
TEST(JanelaComGerente, EnviarVaiParaAPastaMostradaEDoisCliquesGuardamUmaVez)
{
    ScopedScriptedInterface ui;
    AreaArquivosFalsa area; // before the service, which calls it until it stops
    ServicoWendraFalso servico;
    servico.tratar(area.tratador());
    TFileManagerConfig &config = TFileManagerConfig::instance();
    config.Reset();
    config.SetFileServerURL(servico.url() + QStringLiteral("api/files"));
    config.SetAuthServerURL(servico.url() + QStringLiteral("api/auth"));
    config.SetAccessToken(area.tokenAcesso());

    const qint64 cadastro = area.criarCadastro(QStringLiteral("EMPENHO"), QStringLiteral("124"));
    const qint64 principal = area.pastaPrincipal(cadastro);
    const qint64 notas = area.criarPasta(principal, QStringLiteral("Notas"));
    area.criarArquivo(
        principal, QStringLiteral("x.pdf"), "%PDF-1.4", QString::fromUtf8("Nota\x1b[31m\tvermelha\x7f"));
    QTemporaryDir dir;
    const QString primeiro = criaArquivo(dir, QStringLiteral("primeiro.txt"), 10);
    const QString segundo = criaArquivo(dir, QStringLiteral("segundo.txt"), 20);

    RegistraJanelaArquivos();
    bool conduzido = false;
    QTimer sondagem;
    sondagem.setInterval(20);
    QElapsedTimer relogio;
    relogio.start();
    QObject::connect(&sondagem, &QTimer::timeout, [&] {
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
        EXPECT_TRUE(janela->btnUpload->isEnabled());
        EXPECT_TRUE(janela->btnNovaPasta->isEnabled());
        auto *arquivo = qobject_cast<TFrameArquivo *>(janela->ListFrames().at(1));
        ASSERT_TRUE(arquivo);
        EXPECT_EQ(arquivo->lblName->text(), QStringLiteral("Nota?[31m?vermelha?"));
        captura(janela, QStringLiteral("arquivos-controles.png"));

        // added on the main folder's page...
        clica(janela->btnUpload);
        janela->AddFileItem(primeiro);
        janela->AddFileItem(segundo);
        ASSERT_EQ(janela->UploadItems().size(), 2);
        // ...sent from "Notas"
        clica(janela->imgBack);
        auto *pasta = qobject_cast<TFramePasta *>(janela->ListFrames().at(0));
        ASSERT_TRUE(pasta);
        clica(pasta->lblName);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return janela->PathText() == QStringLiteral("Arquivos > Notas"); }, 15000));
        clica(janela->btnUpload);
        EXPECT_EQ(janela->lblCurrentPath2->text(), QStringLiteral("Arquivos > Notas"));

        clica(janela->btnEnviar);
        QTest::qWait(100);
        captura(janela, QStringLiteral("arquivos-enviando.png"), true);
        for (TFrameFileUpload *item : janela->UploadItems()) {
            EXPECT_TRUE(item->Busy());
            EXPECT_FALSE(item->imgEdit->isVisibleTo(item));
            EXPECT_FALSE(item->imgRemove->isVisibleTo(item));
        }
        clica(janela->btnEnviar);
        EXPECT_TRUE(QTest::qWaitFor([&] { return janela->UploadItems().isEmpty(); }, 15000));
        EXPECT_EQ(area.envios(), 2);
        EXPECT_EQ(area.arquivosDaPasta(notas).size(), 2);
        EXPECT_EQ(area.arquivosDaPasta(principal).size(), 1);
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

// A start that fails opens no folder: "Novo Arquivo" and "Nova Pasta" stay disabled.
TEST(JanelaComGerente, InicioQueFalhouDeixaNovoArquivoENovaPastaDesabilitados)
{
    ScopedScriptedInterface ui;
    AreaArquivosFalsa area; // before the service, which calls it until it stops
    ServicoWendraFalso servico;
    servico.tratar(area.tratador());
    TFileManagerConfig &config = TFileManagerConfig::instance();
    config.Reset();
    config.SetFileServerURL(servico.url() + QStringLiteral("api/files"));
    config.SetAccessToken(area.tokenAcesso());
    RegistraJanelaArquivos();
    bool visto = false;
    QTimer sondagem;
    sondagem.setInterval(20);
    QObject::connect(&sondagem, &QTimer::timeout, [&] {
        TFrmFileControl *janela = janelaAberta();
        if (!janela)
            return;
        sondagem.stop();
        visto = true;
        EXPECT_FALSE(janela->btnUpload->isEnabled());
        EXPECT_FALSE(janela->btnNovaPasta->isEnabled());
        captura(janela, QStringLiteral("arquivos-sem-pasta.png"));
        janela->close();
    });
    sondagem.start();
    TFileManager::New(false)->Start(QStringLiteral("999999"), QString());
    EXPECT_TRUE(visto);
    EXPECT_EQ(ui.lastText(), QString::fromUtf8("Cadastro não encontrado"));
    TServer::Release();
    RegisterFileControlViewFactory({});
    config.Reset();
}
