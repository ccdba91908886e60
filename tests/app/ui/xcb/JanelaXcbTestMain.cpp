// Entry point of the tests that run the main window on a real X display: an Xvfb of the
// test run's own, on a display number it chooses itself (-displayfd), the xcb platform and
// the program's own application object. The Xvfb ends with the tests. Without Xvfb the
// tests do not run and the program fails: they are the window's own road, on CI too.
#include "errors/ui/VardelApplication.h"

#include <QLocale>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace
{

// Starts Xvfb; returns its process id and sets DISPLAY, or 0 after saying why.
pid_t iniciaXvfb()
{
    int cano[2];
    if (pipe(cano) != 0)
        return 0;
    const std::string fd = std::to_string(cano[1]);
    const char *argv[]
        = { "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1366x768x24", "-nolisten", "tcp", nullptr };
    // Its own process group: a Ctrl-C at the terminal reaches this program, which ends it.
    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    posix_spawnattr_setpgroup(&atributos, 0);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETPGROUP);
    pid_t pid = 0;
    const int erro = posix_spawnp(&pid, "Xvfb", nullptr, &atributos, const_cast<char **>(argv), environ);
    posix_spawnattr_destroy(&atributos);
    close(cano[1]);
    if (erro != 0) {
        std::fprintf(stderr, "Xvfb não pôde ser iniciado (pacote xvfb): %s\n", std::strerror(erro));
        close(cano[0]);
        return 0;
    }
    // Xvfb writes the display number once it accepts connections.
    std::string numero;
    pollfd p { cano[0], POLLIN, 0 };
    while (poll(&p, 1, 30000) > 0) {
        char c = 0;
        if (read(cano[0], &c, 1) != 1 || c == '\n')
            break;
        numero += c;
    }
    close(cano[0]);
    if (numero.empty()) {
        std::fprintf(stderr, "Xvfb não informou o número da tela em 30 s\n");
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return 0;
    }
    setenv("DISPLAY", (":" + numero).c_str(), 1);
    std::fprintf(stderr, "Xvfb na tela :%s\n", numero.c_str());
    return pid;
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS(); // ctest asks for the names: no display needed
    const pid_t xvfb = iniciaXvfb();
    if (xvfb == 0)
        return 1;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int codigo = 1;
    {
        vardel::VardelApplication app(argc, argv);
        QLocale::setDefault(QLocale::system());
        codigo = RUN_ALL_TESTS();
    }
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return codigo;
}
