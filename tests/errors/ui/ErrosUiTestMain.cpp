// Entry point of the window tests: the program's own application object, so that
// exceptions escaping event handlers take the same road as in the program.
#include "errors/ui/VardelApplication.h"

#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // No display needed: also when the test list is read at build time.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vardel::VardelApplication app(argc, argv);
    QLocale::setDefault(QLocale::system());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
