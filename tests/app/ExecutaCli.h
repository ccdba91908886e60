#pragma once
// Runs vardel-cli in-process for the command tests: the exit code, both streams, and the
// messages of the exceptions that ended the command (recorded instead of shown).

#include "app/cli/Cli.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/base/Errors.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace vardel::teste {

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

}  // namespace vardel::teste
