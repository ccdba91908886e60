#include "environment/base/Interrupcao.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace vardel::Interrupcao
{

namespace
{

std::atomic<bool> g_instalada { false };
std::atomic<int> g_adiamentos { 0 };
std::atomic<int> g_sinal { 0 };
int g_canal[2] = { -1, -1 };

// Only what is safe in a signal handler: the number goes down a pipe, the thread below acts.
extern "C" void aoReceber(int sinal)
{
    const int erro = errno;
    const unsigned char n = static_cast<unsigned char>(sinal);
    [[maybe_unused]] const ssize_t escrito = ::write(g_canal[1], &n, 1);
    errno = erro;
}

void acompanha()
{
    for (;;) {
        unsigned char n = 0;
        const ssize_t lido = ::read(g_canal[0], &n, 1);
        if (lido < 0 && errno == EINTR)
            continue;
        if (lido != 1)
            return;
        int esperado = 0;
        g_sinal.compare_exchange_strong(esperado, int(n));
        // Nothing that must be undone is under way: the process ends as the signal asks.
        if (g_adiamentos.load() == 0)
            ::_exit(128 + int(n));
    }
}

} // namespace

void instala()
{
    if (g_instalada.exchange(true))
        return;
    if (::pipe2(g_canal, O_CLOEXEC) != 0) {
        g_instalada = false;
        return;
    }
    std::thread(acompanha).detach();
    struct sigaction acao = {};
    acao.sa_handler = aoReceber;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    for (int sinal : { SIGINT, SIGTERM, SIGHUP })
        ::sigaction(sinal, &acao, nullptr);
}

bool instalada()
{
    return g_instalada.load();
}

int sinalRecebido()
{
    return g_sinal.load();
}

void verifica(const QString &mensagem)
{
    if (const int sinal = g_sinal.load())
        throw InterrompidoError(sinal, mensagem);
}

Adiamento::Adiamento()
{
    ++g_adiamentos;
}

Adiamento::~Adiamento()
{
    --g_adiamentos;
}

} // namespace vardel::Interrupcao
