#pragma once
// Keeps an environment variable as it was around a test: its value (or its absence) comes back
// when the guard goes. With Apagada the variable is unset meanwhile.
//
//   GuardaVariavel senha("VARDEL_SENHA_BD");
//   qputenv("VARDEL_SENHA_BD", "do-ambiente");

#include <QByteArray>
#include <QtGlobal>

namespace vardel::teste
{

class GuardaVariavel
{
public:
    enum Inicio { Mantida, Apagada };

    explicit GuardaVariavel(const char *nome, Inicio inicio = Mantida)
        : m_nome(nome)
        , m_tinha(qEnvironmentVariableIsSet(nome))
        , m_valor(qgetenv(nome))
    {
        if (inicio == Apagada)
            qunsetenv(nome);
    }
    ~GuardaVariavel()
    {
        if (m_tinha)
            qputenv(m_nome, m_valor);
        else
            qunsetenv(m_nome);
    }
    GuardaVariavel(const GuardaVariavel &) = delete;
    GuardaVariavel &operator=(const GuardaVariavel &) = delete;

private:
    const char *m_nome;
    bool m_tinha;
    QByteArray m_valor;
};

} // namespace vardel::teste
