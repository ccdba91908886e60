#pragma once
// Runs vardel-cli in-process for the command tests: the exit code, both streams, and the
// messages of the exceptions that ended the command (recorded instead of shown).

#include "app/cli/Cli.h"
#include "environment/base/Errors.h"
#include "environment/instalacao/Caminhos.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace vardel::teste
{

struct Saida {
    int codigo = -1;
    QString out;
    QString err;
    QStringList erros;
};

inline Saida roda(const QStringList &args)
{
    Saida s;
    cli::setErrorReporter([&s](const std::exception &e) {
        const auto *v = dynamic_cast<const VardelError *>(&e);
        s.erros << (v ? v->message() : QString::fromLocal8Bit(e.what()));
    });
    QTextStream out(&s.out);
    QTextStream err(&s.err);
    s.codigo = cli::run(args, out, err);
    out.flush();
    err.flush();
    cli::setErrorReporter(nullptr);
    definirDiretorioPrograma(QString());
    return s;
}

// For one test: the user's home folder (so the documents folder is <home>/Documents) and
// the working folder are the given folders; both come back afterwards.
class PastasDoUsuario
{
public:
    PastasDoUsuario(const QString &casa, const QString &trabalho)
        : m_casa(qgetenv("HOME"))
        , m_config(qgetenv("XDG_CONFIG_HOME"))
        , m_tinhaConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
        , m_trabalho(QDir::currentPath())
    {
        qputenv("HOME", QFile::encodeName(casa));
        qunsetenv("XDG_CONFIG_HOME");
        QDir::setCurrent(trabalho);
    }
    ~PastasDoUsuario()
    {
        qputenv("HOME", m_casa);
        if (m_tinhaConfig)
            qputenv("XDG_CONFIG_HOME", m_config);
        QDir::setCurrent(m_trabalho);
    }
    PastasDoUsuario(const PastasDoUsuario &) = delete;
    PastasDoUsuario &operator=(const PastasDoUsuario &) = delete;

private:
    QByteArray m_casa, m_config;
    bool m_tinhaConfig;
    QString m_trabalho;
};

} // namespace vardel::teste
