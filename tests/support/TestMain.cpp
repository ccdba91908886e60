// Test entry point: a Qt application object for the whole run, Brazilian regional settings.
// A QGuiApplication, so that tests can measure fonts and paint reports (QPainter on QImage
// or QPdfWriter). Without a display: offscreen unless the environment chose a platform
// (test discovery runs the program without the test environment).
#include <QGuiApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale::system());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
