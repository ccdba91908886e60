// The XML data packet of the in-memory tables. A packet either reads or raises
// DatabaseError; a packet read and written reads back as the same table, and writing it
// again gives the same bytes.

#include "Fuzzing.h"
#include "environment/base/Errors.h"
#include "environment/tabelas/DataPacket.h"

using namespace vardel;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::iniciaAmbiente();
    return 0;
}

namespace
{

QByteArray escreve(const DataPacket &p)
{
    std::vector<const std::vector<Value> *> linhas;
    for (const auto &l : p.rows)
        linhas.push_back(&l);
    return writeDataPacket(p.fields, linhas);
}

// A text field without a width reads with none (size 0) and is written with the width of its
// longest value; every other property reads back as it was.
bool mesmosCampos(const QList<FieldDef> &a, const QList<FieldDef> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].type != b[i].type || (a[i].size != 0 && a[i].size != b[i].size)
            || a[i].scale != b[i].scale || a[i].required != b[i].required)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    DataPacket lido;
    try {
        lido = readDataPacket(fuzz::bytes(dados, tamanho));
    } catch (const DatabaseError &) {
        return 0;
    }
    for (const auto &linha : lido.rows)
        FUZZ_VERIFICA(linha.size() == size_t(lido.fields.size()),
            QStringLiteral("linha com %1 valores").arg(linha.size()));

    const QByteArray escrito = escreve(lido);
    DataPacket relido;
    try {
        relido = readDataPacket(escrito);
    } catch (const DatabaseError &e) {
        FUZZ_VERIFICA(false, e.message() + QStringLiteral("\n") + QString::fromLatin1(escrito));
    }
    FUZZ_VERIFICA(mesmosCampos(lido.fields, relido.fields), QString::fromLatin1(escrito));
    FUZZ_VERIFICA(lido.rows.size() == relido.rows.size(), QString::fromLatin1(escrito));
    for (size_t i = 0; i < lido.rows.size(); ++i) {
        for (size_t j = 0; j < lido.rows[i].size(); ++j)
            FUZZ_VERIFICA(lido.rows[i][j] == relido.rows[i][j],
                QStringLiteral("linha %1, campo %2: %3 -> %4\n")
                        .arg(i)
                        .arg(lido.fields[qsizetype(j)].name, lido.rows[i][j].toString(),
                            relido.rows[i][j].toString())
                    + QString::fromLatin1(escrito));
    }
    FUZZ_VERIFICA(escreve(relido) == escrito, QString::fromLatin1(escrito));
    return 0;
}
