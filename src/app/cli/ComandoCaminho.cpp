#include "app/cli/Cli.h"
#include "environment/instalacao/Caminhos.h"

namespace vardel::cli
{

// caminho CODIGO...: RetornaCaminho of each code, one per line, in order.
int comandoCaminho(Context &ctx)
{
    const QStringList codes = ctx.args.positional();
    if (codes.isEmpty())
        throw UsageError(QStringLiteral("informe ao menos um código de caminho"));
    for (const QString &code : codes)
        ctx.out << RetornaCaminho(code) << '\n';
    return Sucesso;
}

} // namespace vardel::cli
