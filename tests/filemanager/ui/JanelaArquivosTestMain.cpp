// Entry point of the file window's tests: a QApplication without a display, Brazilian regional
// settings, and any Qt warning about threads (an object used from the wrong thread, a timer
// started from another thread, events to another thread's objects) fails the running test.
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

namespace
{

QtMessageHandler g_anterior = nullptr;

void vigiaThreads(QtMsgType tipo, const QMessageLogContext &contexto, const QString &mensagem)
{
    if (tipo != QtDebugMsg && tipo != QtInfoMsg
        && mensagem.contains(QLatin1String("thread"), Qt::CaseInsensitive))
        ADD_FAILURE() << "Qt: " << mensagem.toStdString();
    if (g_anterior)
        g_anterior(tipo, contexto, mensagem);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::system());
    g_anterior = qInstallMessageHandler(vigiaThreads);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
