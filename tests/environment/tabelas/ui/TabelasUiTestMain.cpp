// Entry point of the data-aware glue tests: a widget application (offscreen unless told).
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::system());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
