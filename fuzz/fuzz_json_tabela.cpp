// A web service's JSON answer loaded into an in-memory table. A text either loads or raises
// VardelError (ConversionError for a value that does not fit its field); each row written
// as JSON and loaded into a table of the same fields writes the same object.

#include "Fuzzing.h"
#include "environment/base/Errors.h"
#include "environment/tabelas/JsonTabela.h"

#include <QJsonDocument>

using namespace vardel;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::iniciaAmbiente();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const QByteArray json = fuzz::bytes(dados, tamanho);
    MemTable tabela(QStringLiteral("PESSOAS"));
    int n = 0;
    try {
        n = JsonTabela::carregar(tabela, json);
    } catch (const VardelError &) {
        return 0;
    }
    FUZZ_VERIFICA(n == tabela.recordCount(),
        QStringLiteral("%1 linhas, %2 na tabela").arg(n).arg(tabela.recordCount()));

    // The same text into a table that already has these fields loads the same rows.
    MemTable mesma(QStringLiteral("PESSOAS"));
    mesma.setFieldDefs(tabela.fieldDefs());
    int m = 0;
    try {
        m = JsonTabela::carregar(mesma, json);
    } catch (const VardelError &e) {
        FUZZ_VERIFICA(false, e.message());
    }
    FUZZ_VERIFICA(m == n, QStringLiteral("%1 -> %2 linhas").arg(n).arg(m));

    int linhas = 0;
    for (tabela.first(); !tabela.eof() && linhas < 20; tabela.next(), ++linhas) {
        const QJsonObject objeto = JsonTabela::linhaParaJson(tabela);
        const QByteArray texto = QJsonDocument(objeto).toJson(QJsonDocument::Compact);
        MemTable copia(QStringLiteral("PESSOAS"));
        copia.setFieldDefs(tabela.fieldDefs());
        try {
            FUZZ_VERIFICA(JsonTabela::carregar(copia, texto) == 1, QString::fromUtf8(texto));
        } catch (const VardelError &e) {
            FUZZ_VERIFICA(false, e.message() + QStringLiteral("\n") + QString::fromUtf8(texto));
        }
        const QByteArray deNovo
            = QJsonDocument(JsonTabela::linhaParaJson(copia)).toJson(QJsonDocument::Compact);
        FUZZ_VERIFICA(
            deNovo == texto, QString::fromUtf8(texto) + QStringLiteral("\n") + QString::fromUtf8(deNovo));
    }
    return 0;
}
