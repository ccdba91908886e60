#include "app/cli/Cli.h"
#include "environment/base/Errors.h"
#include "environment/texto/Regional.h"
#include "exports/OrdemCronologica.h"

#include <QLocale>
#include <algorithm>

namespace vardel::cli
{

// The threshold as typed. A single separator used once before exactly three final digits
// ("80.000", "80,000") reads as eighty thousand to an accountant and as eighty to the
// number rules: refused. With both separators the regional settings say which groups and
// which is the decimal one ("80.000,00" in Brazil); another order is refused too.
QString limiteAcima(const QString &texto)
{
    const QString t = texto.trimmed();
    const qsizetype pontos = t.count(QLatin1Char('.'));
    const qsizetype virgulas = t.count(QLatin1Char(','));
    const auto ambiguo = [&]() {
        return UsageError(QStringLiteral("--acima \"%1\" é ambíguo: escreva o valor sem separador de milhar "
                                         "(80000 ou 80000,00) ou com as duas casas decimais (80.000,00)")
                              .arg(texto));
    };
    if (pontos + virgulas == 1) {
        const qsizetype i = std::max(t.indexOf(QLatin1Char('.')), t.indexOf(QLatin1Char(',')));
        const QString depois = t.mid(i + 1);
        if (depois.size() == 3
            && std::all_of(depois.begin(), depois.end(), [](QChar c) { return c.isDigit(); }))
            throw ambiguo();
    }
    if (pontos > 0 && virgulas > 0) {
        const QLocale local;
        const QString decimal = local.decimalPoint();
        if (decimal == QLatin1String(",") || decimal == QLatin1String(".")) {
            const QChar d = decimal.at(0);
            const QChar g = d == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
            if (t.count(d) != 1 || t.lastIndexOf(g) > t.indexOf(d))
                throw UsageError(
                    QStringLiteral("--acima \"%1\" não segue a configuração regional: o separador de milhar "
                                   "é \"%2\" e o decimal \"%3\" (80%2000%300)")
                        .arg(texto, QString(g), QString(d)));
        }
    }
    // Read here as the run reads it, so that a value the run cannot hold is a usage error and
    // not a failure half way through the job.
    try {
        (void)OrdemCronologica::textoAcima(t);
    } catch (const ConversionError &e) {
        throw UsageError(QStringLiteral("--acima \"%1\": ").arg(texto) + e.message());
    }
    return t;
}

int semestreDe(const std::optional<QString> &texto)
{
    if (!texto || (*texto != QLatin1String("1") && *texto != QLatin1String("2")))
        throw UsageError(QStringLiteral("--semestre pede 1 ou 2"));
    return texto->toInt();
}

} // namespace vardel::cli
