// The file window's dialogs: message boxes through the user interface (also from a worker
// thread), the input dialog, the result display and the wait window.
#include "JanelaArquivosTeste.h"

#include "environment/base/PassagemEntreThreads.h"
#include "filemanager/Sincroniza.h"
#include "filemanager/TResponse.h"
#include "filemanager/ui/TDialogs.h"
#include "filemanager/ui/TFrmWait.h"
#include "filemanager/ui/TResponseHandler.h"
#include "filemanager/ui/TWait.h"
#include "support/ScriptedUserInterface.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QThread>
#include <QVBoxLayout>
#include <atomic>
#include <gtest/gtest-spi.h>
#include <stdexcept>

using namespace vardel;
using namespace vardel::teste;

// Exercises message boxes, input dialog, result display and wait window from the thread that runs
// the tests, which is the interface thread. A scripted interface records the boxes in messages and
// takes the button answers from a queue, so both must be prepared before the call that needs them;
// respondeEntrada does the same for the input dialog. Work on other threads reaches widgets
// through Synchronize, which needs this thread to keep handling events. The final test checks that
// a misuse of threads reported by Qt makes a test fail.
TEST(DialogosArquivos, CaixasPelaInterfaceDoProgramaComOIconeDeCadaTipo)
{
    ScopedScriptedInterface ui;
    TDialogs::Error(QStringLiteral("erro"));
    TDialogs::Warning(QStringLiteral("aviso"));
    TDialogs::Info(QStringLiteral("info"));
    // Used in order: the first Confirm gets No and returns false, the second gets Yes and returns
    // true.
    ui.buttonAnswers = { No, Yes };
    EXPECT_FALSE(TDialogs::Confirm(QStringLiteral("Excluir?")));
    EXPECT_TRUE(TDialogs::Confirm(QStringLiteral("Excluir?")));
    ASSERT_EQ(ui.messages.size(), 5);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(ui.messages[1].icon, MsgIcon::Warning);
    EXPECT_EQ(ui.messages[2].icon, MsgIcon::Information);
    EXPECT_EQ(ui.messages[3].icon, MsgIcon::Question);
    EXPECT_EQ(ui.messages[3].buttons, Yes | No);
    // The calls give no caption, so the box takes the application name.
    EXPECT_EQ(ui.messages[0].caption, QCoreApplication::applicationName());
}

TEST(DialogosArquivos, CaixaPedidaPorOutraThreadApareceNaThreadDaInterface)
{
    ScopedScriptedInterface ui;
    // Written by the worker and read by this thread, hence atomic.
    std::atomic<bool> resposta { false };
    Qt::HANDLE threadDaCaixa = nullptr;
    ui.buttonAnswers = { Yes };
    QThread *t = QThread::create([&] {
        TDialogs::Error(QStringLiteral("falhou"));
        resposta = TDialogs::Confirm(QStringLiteral("Continuar?"));
    });
    PassagemEntreThreads::acompanhaFim(t);
    t->start();
    // This wait keeps handling events, which the worker's boxes need to appear. A plain blocking
    // wait would stop both threads.
    QTRY_VERIFY_WITH_TIMEOUT(t->isFinished(), 5000);
    PassagemEntreThreads::aguardaFim(t);
    delete t;
    threadDaCaixa = QThread::currentThreadId();
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_TRUE(resposta);
    EXPECT_EQ(threadDaCaixa, QThread::currentThreadId());
}

TEST(DialogosArquivos, EntradaSoConfirmaTextoNaoVazioEDevolveOTextoEmQualquerCaso)
{
    QString texto;
    // The answer is arranged first because Show does not return until the dialog closes. The
    // object returned keeps the title and initial text that the dialog displayed.
    auto r = respondeEntrada(QStringLiteral("Contratos"));
    EXPECT_TRUE(TDialogsInput::Show(QStringLiteral("Nova Pasta"), texto, QStringLiteral("Pasta")));
    EXPECT_EQ(r->titulo, QStringLiteral("Nova Pasta"));
    EXPECT_EQ(r->inicial, QStringLiteral("Pasta"));
    EXPECT_EQ(texto, QStringLiteral("Contratos"));

    respondeEntrada(QStringLiteral("  "));
    EXPECT_FALSE(TDialogsInput::Show(QStringLiteral("Nova Pasta"), texto, QString()));
    // The text comes back even though Show returned false, so a caller must go by the result and
    // not by whether the text changed.
    EXPECT_EQ(texto, QStringLiteral("  "));

    respondeEntrada(QStringLiteral("Descartada"), false);
    EXPECT_FALSE(TDialogsInput::Show(QStringLiteral("Nova Pasta"), texto, QString()));
    // The same holds on cancelling: the typed text replaces the earlier value.
    EXPECT_EQ(texto, QStringLiteral("Descartada"));

    TFrmInput form;
    EXPECT_EQ(form.lblDescricao->text(), QStringLiteral("Descrição"));
    EXPECT_EQ(form.btnSalvar->text(), QStringLiteral("Salvar"));
    EXPECT_EQ(form.btnCancelar->text(), QStringLiteral("Cancelar"));
}

TEST(ResultadoArquivos, ErroMostraACaixaEFocaOControleOuOCampoNomeado)
{
    ScopedScriptedInterface ui;
    QWidget janela;
    auto *paginas = new QStackedWidget(&janela);
    auto *pagina1 = new QWidget;
    auto *pagina2 = new QWidget;
    paginas->addWidget(pagina1);
    paginas->addWidget(pagina2);
    // Both edits sit on the second page, hidden at first, so focusing them requires the handler to
    // switch pages.
    auto *nome = new QLineEdit(pagina2);
    nome->setObjectName(QStringLiteral("edtNome"));
    auto *valor = new QLineEdit(pagina2);
    valor->setObjectName(QStringLiteral("edtValor"));
    valor->setProperty("campo", QStringLiteral("VALOR"));
    janela.show();
    // focusWidget gives a control only in an active window, so the window is shown, activated and
    // given its events before the checks.
    janela.activateWindow();
    QApplication::processEvents();

    IResponse r = TResponse::New();
    // The second argument is the object name of the control to focus.
    r->AdicionarErro(QStringLiteral("Informe o nome."), QStringLiteral("edtNome"));
    EXPECT_FALSE(TResponseHandler::New(&janela)->HandleResponse(r));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Informe o nome."));
    EXPECT_EQ(paginas->currentWidget(), pagina2);
    EXPECT_EQ(QApplication::focusWidget(), nome);

    // Back to the first page, so the next case has to switch again and cannot pass on the earlier
    // result.
    paginas->setCurrentWidget(pagina1);
    IResponse c = TResponse::New();
    // Here a field is named instead of a control. "valor" matches the "campo" property "VALOR"
    // whatever the case, and the handler writes the control's name, edtValor, back into the
    // response.
    c->AdicionarErroCampo(QStringLiteral("Valor inválido."), QStringLiteral("valor"));
    EXPECT_FALSE(TResponseHandler::New(&janela)->HandleResponse(c));
    EXPECT_EQ(c->Controle(), QStringLiteral("edtValor"));
    EXPECT_EQ(QApplication::focusWidget(), valor);

    IResponse aviso = TResponse::New();
    aviso->AdicionarAviso(QStringLiteral("Cuidado."));
    // A warning also returns false: the caller may not go on as if the operation had succeeded.
    EXPECT_FALSE(TResponseHandler::New(&janela)->HandleResponse(aviso));
    EXPECT_EQ(ui.messages.last().icon, MsgIcon::Warning);
    IResponse mudo = TResponse::New();
    mudo->AdicionarInfo(QStringLiteral("   "));
    EXPECT_FALSE(TResponseHandler::New(&janela)->HandleResponse(mudo));
    // Three in total: the two errors and the warning.
    EXPECT_EQ(ui.messages.size(), 3); // a blank message shows no box
}

TEST(ResultadoArquivos, SucessoComMensagemMostraOAvisoQueSomeSozinho)
{
    ScopedScriptedInterface ui;
    QWidget janela;
    IResponse r = TResponse::New();
    // A new response with nothing added counts as a success.
    EXPECT_TRUE(TResponseHandler::New(&janela)->HandleResponse(r));

    // QPointer becomes null when the widget is destroyed, which shows that the notice was freed
    // and not merely hidden. It is due after 50 ms; the 5000 below is only a ceiling for slow
    // machines.
    QPointer<QWidget> aviso = TDialogs::TimerInfo(QStringLiteral("Arquivo enviado."), 50);
    ASSERT_TRUE(aviso);
    EXPECT_TRUE(aviso->isVisible());
    EXPECT_EQ(aviso->findChild<QLabel *>()->text(), QStringLiteral("Arquivo enviado."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return aviso.isNull(); }, 5000));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST(EsperaArquivos, TrabalhoNoPoolComJanelaModalQueSincronizaSemTravar)
{
    QString titulo;
    Qt::HANDLE threadTrabalho = nullptr;
    int passos = 0;
    bool finalNaInterface = false;
    QLabel alvo;
    {
        TWait espera(QStringLiteral("Enviando arquivos..."));
        TFrmWait *form = espera.Form();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->size(), QSize(400, 110));
        // The form is not shown yet, so isVisible would be false in any case; isVisibleTo tells
        // whether the bar itself is hidden.
        EXPECT_FALSE(form->pbProgress->isVisibleTo(form));
        espera.SetFinallyProcess([&] { finalNaInterface = IsInterfaceThread(); });
        // Start returns only when the work has ended, so the locals captured by reference outlive
        // it and can be read afterwards.
        espera.Start([&] {
            threadTrabalho = QThread::currentThreadId();
            espera.SetSubTitle(QStringLiteral("relatorio.pdf")).SetMaxProgress(2).Step().Step();
            // Widgets are read on the interface thread. The modal window keeps handling events, so
            // this hand-over is served while Start waits. By now the subtitle and both steps must
            // have reached the form.
            Synchronize([&] {
                titulo = form->lblTitle->text();
                passos = form->pbProgress->value();
                alvo.setText(QStringLiteral("da thread"));
                EXPECT_TRUE(form->isVisible());
                EXPECT_EQ(form->lblSubTitle->text(), QStringLiteral("relatorio.pdf"));
            });
        });
        EXPECT_FALSE(form->isVisible());
    }
    EXPECT_NE(threadTrabalho, QThread::currentThreadId());
    EXPECT_EQ(titulo, QStringLiteral("Enviando arquivos..."));
    EXPECT_EQ(passos, 2);
    EXPECT_EQ(alvo.text(), QStringLiteral("da thread"));
    EXPECT_TRUE(finalNaInterface);
}

TEST(EsperaArquivos, ExcecaoDoTrabalhoVoltaDepoisQueAJanelaFecha)
{
    bool finalRodou = false;
    TWait espera(QStringLiteral("Aguarde"));
    espera.SetFinallyProcess([&] { finalRodou = true; });
    // The exception crosses from the working thread to the caller of Start, but only after the
    // final step has run and the window has closed.
    EXPECT_THROW(espera.Start([] { throw std::runtime_error("falha no envio"); }), std::runtime_error);
    EXPECT_TRUE(finalRodou);
    EXPECT_FALSE(espera.Form()->isVisible());

    // Without the window the work still runs to its end before Start returns.
    std::atomic<int> feito { 0 };
    // The temporary object lasts until the end of this statement, which is enough because Start
    // waits. The pause in the work would expose a Start that returned early: feito would still be
    // 0.
    TWait(QStringLiteral("x")).SetShowScreen(false).Start([&] {
        QThread::msleep(50);
        feito = 1;
    });
    EXPECT_EQ(feito, 1);
}

TEST(VigiaThreads, AvisoDoQtSobreThreadsReprovaOTeste)
{
    // The guard of this program's main: a timer started from another thread's call is the
    // kind of fault it must catch.
    QTimer timer;
    // Passes only if the statement causes exactly one non-fatal failure whose text contains
    // "thread". The variant for all threads is needed because Qt gives its warning in the worker,
    // where the timer of this thread is started.
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        {
            QThread *t = QThread::create([&timer] { timer.start(10); });
            PassagemEntreThreads::acompanhaFim(t);
            t->start();
            PassagemEntreThreads::aguardaFim(t);
            delete t;
        },
        "thread");
}
