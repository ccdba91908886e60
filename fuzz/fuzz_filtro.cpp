// Filter texts of the in-memory tables, parsed, bound to a table's fields and evaluated on a
// few rows. A text either parses or raises DatabaseError; binding and evaluation never fail
// otherwise.

#include "Fuzzing.h"
#include "environment/base/Errors.h"
#include "environment/tabelas/FilterExpression.h"

using namespace vardel;

// libFuzzer calls this once before the first input, so the regional settings are in place before
// any text is parsed.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::iniciaAmbiente();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    static const QList<FieldDef> campos = {
        { QStringLiteral("RECURSO"), FieldType::String, 1 },
        { QStringLiteral("CATEC"), FieldType::String, 8 },
        { QStringLiteral("DTPAG"), FieldType::Timestamp },
        { QStringLiteral("DATAE"), FieldType::Date },
        { QStringLiteral("VADEM"), FieldType::Numeric, 8, 2 },
        { QStringLiteral("NEMPG"), FieldType::Integer },
        { QStringLiteral("TAXA"), FieldType::Float },
        { QStringLiteral("ATIVO"), FieldType::Boolean },
        { QStringLiteral("NOME FORNECEDOR"), FieldType::String, 40 },
    };
    // Values match campos by position, nine to a row. The second row holds nine
    // default-constructed values; the third mixes an empty text, invalid dates, the second lowest
    // qint64, negative zero and a text of quotes and brackets.
    static const std::vector<std::vector<Value>> linhas = {
        { Value(QStringLiteral("R")), Value(QStringLiteral("33903900")),
            Value(QDateTime(QDate(2025, 3, 7), QTime(10, 20))), Value(QDate(2025, 3, 1)),
            Value(Decimal { 8000000, 2 }), Value(qint64(1234)), Value(0.5), Value(true),
            Value(QStringLiteral("Padaria São João  ")) },
        std::vector<Value>(9),
        { Value(QString()), Value(QStringLiteral("3*")), Value(QDateTime()), Value(QDate()),
            Value(Decimal { -1, 2 }), Value(qint64(-9223372036854775807LL)), Value(-0.0), Value(false),
            Value(QStringLiteral("'\"[]")) },
    };
    const QString texto = QString::fromUtf8(fuzz::bytes(dados, tamanho));
    FilterExpression f;
    try {
        // A DatabaseError here or in bind is an accepted refusal and ends the input. Any other
        // exception escapes the function and stops the run.
        f = FilterExpression::parse(texto);
    } catch (const DatabaseError &) {
        return 0;
    }
    try {
        f.bind(campos, QStringLiteral("QUERY1"));
    } catch (const DatabaseError &) {
        return 0;
    }
    // No try surrounds this: once a filter is bound, even a DatabaseError from matches counts as a
    // failure. The result is dropped because an arbitrary filter has no known answer to compare
    // with.
    for (const auto &linha : linhas)
        (void)f.matches(linha);
    return 0;
}
