// Test entry point: a Qt application object for the whole run, Brazilian regional settings.
// A QGuiApplication, so that tests can measure fonts and paint reports (QPainter on QImage
// or QPdfWriter); the test environment sets QT_QPA_PLATFORM=offscreen.
#include <QGuiApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale::system());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
