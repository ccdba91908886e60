// JSON into in-memory tables and the current row back to JSON.
#include "environment/base/Errors.h"
#include "environment/tabelas/JsonTabela.h"

#include "LinhasTeste.h"
#include "support/QtPrinters.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::teste;

namespace
{

// Walks the table from the first row and leaves the cursor at eof. A null comes out as empty text,
// not as the "<null>" marker of the helper in LinhasTeste.h, so null and "" look the same here.
QStringList coluna(MemTable &t, const char *campo)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << t.value(QString::fromUtf8(campo)).toString();
    return out;
}

} // namespace

// One object gives one row, an array gives a row per object in it, and an object whose "data" is
// an array is read through that array. Elements that are not objects are skipped without an error,
// and the returned count leaves them out: [A, 3, "x", C] loads 2 rows.
TEST(JsonTabela, FormasDoTexto)
{
    struct Caso {
        const char *json;
        QStringList nomes;
    };
    const Caso casos[] = {
        { R"({"nome":"A"})", { "A" } },
        { R"([{"nome":"A"},{"nome":"B"}])", { "A", "B" } },
        { R"({"total":2,"data":[{"nome":"A"},{"nome":"B"}]})", { "A", "B" } },
        { R"(  [{"nome":"A"}, 3, "x", {"nome":"C"}])", { "A", "C" } },
        { R"({"data":{"nome":"D"}})", {} }, // "data" that is not an array: the object itself, no NOME
        { R"([])", {} },
        { "", {} },
        { " \r\n ", {} },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.json);
        MemTable t;
        // The field is defined up front because an empty body has no members to infer it from, and
        // reading the column would then find no NOME.
        t.setFieldDefs({ campo("NOME", FieldType::String, 40) });
        const int n = JsonTabela::carregar(t, QByteArray(c.json));
        const QStringList nomes = coluna(t, "NOME");
        // The case with "D" loads one row whose NOME is null, which its empty list of names cannot
        // express, so it is picked out by its text and checked apart.
        if (QByteArray(c.json).contains("\"D\"")) {
            EXPECT_EQ(n, 1);
            EXPECT_EQ(nomes, QStringList { QString() });
        } else {
            EXPECT_EQ(nomes, c.nomes);
            EXPECT_EQ(n, int(c.nomes.size()));
        }
        // An empty or blank body still opens the table, with zero rows.
        EXPECT_TRUE(t.isOpen());
    }
}

// A body that is not JSON is the service answering badly, never an empty answer: the loader
// says so and leaves the table as it was.
TEST(JsonTabela, TextoQueNaoEJsonEErro)
{
    // The bodies cover a web page, a truncated object, valid JSON that is neither object nor
    // array, a good array followed by extra text, and a body starting with an escape character.
    const char *casos[] = { "<html>login</html>", R"({"nome": )", "\"texto\"", "42", "null",
        "[{\"nome\":\"A\"}] lixo", "\x1b[31m{" };
    for (const char *c : casos) {
        SCOPED_TRACE(c);
        MemTable t;
        t.setFieldDefs({ campo("NOME", FieldType::String, 40) });
        // A good load first puts the row "antes" in the table, so the check after the catch can
        // tell whether the failed load touched it.
        JsonTabela::carregar(t, QByteArray(R"([{"nome":"antes"}])"));
        try {
            JsonTabela::carregar(t, QByteArray(c));
            ADD_FAILURE() << "carregou um texto que não é JSON";
        } catch (const VardelError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("O serviço respondeu com dados inválidos: ")))
                << e.message();
            // Whatever the message quotes from the body, the escape character of the last case
            // must not reach it.
            EXPECT_FALSE(e.message().contains(QChar(0x1b)));
        }
        EXPECT_EQ(coluna(t, "NOME"), QStringList { QStringLiteral("antes") });
    }
}

TEST(JsonTabela, CamposDefinidosSemDiferencaDeCaixaETiposConvertidos)
{
    MemTable t;
    t.setFieldDefs({ campo("ID_ARQ", FieldType::BigInt), campo("Descr_Pas", FieldType::String, 5),
        campo("CRIADO", FieldType::Timestamp), campo("DIA", FieldType::Date),
        campo("VALOR", FieldType::Numeric, 0, 2), campo("ATIVO", FieldType::Boolean) });
    t.setFieldVisible("ATIVO", false);
    // Each row exercises other input forms: numbers as JSON numbers or as text, "T" or a space
    // between date and time, seconds left out, and null, "" or a missing member for no value.
    JsonTabela::carregar(t,
        QByteArray(
            R"({"data":[{"id_arq":6000000000,"DESCR_PAS":"Anexos grandes","criado":"2025-03-07T10:20:30",
            "dia":"2025-03-31","valor":"1234.565","ativo":true,"desconhecido":"x"},
            {"id_arq":"7","descr_pas":null,"criado":"2025-03-07 08:00","dia":"","valor":10.1}]})"));
    ASSERT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.fieldCount(), 6);
    // The defined fields decide the columns, so a member that matches none of them is dropped.
    EXPECT_FALSE(t.hasField("DESCONHECIDO"));
    t.first();
    // 6000000000 does not fit in 32 bits, so this also shows that the number keeps its full width.
    EXPECT_EQ(t.value("ID_ARQ").toInt(), 6000000000LL);
    EXPECT_EQ(t.value("DESCR_PAS").toString(), "Anexo");
    EXPECT_EQ(t.value("CRIADO").toDateTime(), QDateTime(QDate(2025, 3, 7), QTime(10, 20, 30)));
    EXPECT_EQ(t.value("DIA").toDate(), QDate(2025, 3, 31));
    // At scale 2 the half is rounded away from zero: 1234.565 becomes 1234.57. Further down, 10.1
    // is padded to 10.10.
    EXPECT_EQ(t.value("VALOR").toDecimal(2).toPlainString(), "1234.57");
    EXPECT_TRUE(t.value("ATIVO").toBool());
    EXPECT_FALSE(t.fieldDefs()[5].visible) << "a load keeps the fields as defined";
    t.next();
    EXPECT_EQ(t.value("ID_ARQ").toInt(), 7);
    EXPECT_TRUE(t.value("DESCR_PAS").isNull());
    EXPECT_EQ(t.value("CRIADO").toDateTime(), QDateTime(QDate(2025, 3, 7), QTime(8, 0)));
    EXPECT_TRUE(t.value("DIA").isNull());
    EXPECT_EQ(t.value("VALOR").toDecimal(2).toPlainString(), "10.10");

    MemTable ruim;
    ruim.setFieldDefs({ campo("N", FieldType::Integer) });
    // Text that is not a number raises an error in an Integer field; it does not turn into null or
    // 0.
    EXPECT_THROW(JsonTabela::carregar(ruim, QByteArray(R"([{"n":"doze"}])")), ConversionError);
}

TEST(JsonTabela, NomeCujaMinusculaNaoVoltaEncontraOCampo)
{
    // "İ" is written in lower case as "i" and a combining dot; read back, that member still
    // meets the field it came from.
    MemTable t;
    t.setFieldDefs({ campo("İD", FieldType::String, 20) });
    t.createDataSet();
    t.append();
    t.setValue("İD", QStringLiteral("um"));
    t.post();
    // The row goes out as a single object, which the loader takes back as one row.
    const QByteArray texto = QJsonDocument(JsonTabela::linhaParaJson(t)).toJson(QJsonDocument::Compact);
    MemTable copia;
    copia.setFieldDefs(t.fieldDefs());
    ASSERT_EQ(JsonTabela::carregar(copia, texto), 1);
    copia.first();
    EXPECT_EQ(copia.value("İD").toString(), "um") << texto.constData();
}

TEST(JsonTabela, CamposInferidosDosMembros)
{
    MemTable t;
    // No fields are defined here, so names and types come from the members of both rows together.
    // "sub" and "extra" occur in one row each and still get a column, which makes seven.
    JsonTabela::carregar(t,
        QByteArray(
            R"([{"cod_pas":4294967297,"descr_pas":"Raiz","raiz":true,"peso":1.5,"criado":"2025-01-02T03:04:05Z",
            "sub":{"a":1}},
            {"cod_pas":2,"descr_pas":"2025-01-01","raiz":false,"peso":2,"criado":null,"extra":"e"}])"));
    ASSERT_EQ(t.fieldCount(), 7);
    const QList<FieldDef> &d = t.fieldDefs();
    // Ask only for names that exist: fieldIndex gives -1 for an unknown one, and that would index
    // the list out of range.
    auto tipo = [&](const char *nome) { return d[t.fieldIndex(QString::fromUtf8(nome))].type; };
    EXPECT_EQ(d[0].name, "cod_pas");
    EXPECT_EQ(d[1].name, "criado") << "fields in the order of the member names";
    EXPECT_EQ(tipo("cod_pas"), FieldType::BigInt);
    EXPECT_EQ(tipo("descr_pas"), FieldType::Memo) << "one text that is not a date keeps the column text";
    EXPECT_EQ(tipo("raiz"), FieldType::Boolean);
    // One fractional value is enough: 1.5 and 2 share a Float column.
    EXPECT_EQ(tipo("peso"), FieldType::Float);
    // The null in the second row does not weaken the type found in the first.
    EXPECT_EQ(tipo("criado"), FieldType::Timestamp);
    EXPECT_EQ(tipo("sub"), FieldType::Memo);
    EXPECT_EQ(tipo("extra"), FieldType::Memo);
    t.first();
    EXPECT_EQ(t.value("COD_PAS").toInt(), 4294967297LL);
    // The trailing Z means UTC, and the loader stores local time. Converting the expected value
    // the same way keeps the test independent of the machine's time zone.
    EXPECT_EQ(
        t.value("criado").toDateTime(), QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC).toLocalTime());
    // A nested object is kept as its compact JSON text.
    EXPECT_EQ(t.value("sub").toString(), R"({"a":1})");
    EXPECT_TRUE(t.value("extra").isNull());
    t.next();
    EXPECT_EQ(t.value("descr_pas").toString(), "2025-01-01");
    EXPECT_EQ(t.value("peso").toDouble(), 2.0);
}

TEST(JsonTabela, DataHoraIso)
{
    EXPECT_EQ(JsonTabela::dataHoraIso("2025-03-07"), QDate(2025, 3, 7).startOfDay());
    EXPECT_EQ(JsonTabela::dataHoraIso("2025-03-07T10:20:30.250"),
        QDateTime(QDate(2025, 3, 7), QTime(10, 20, 30, 250)));
    // Only validity is checked for a text with an offset, not the resulting local time.
    EXPECT_TRUE(JsonTabela::dataHoraIso("2025-03-07T10:20:30-03:00").isValid());
    for (const char *nao : { "07/03/2025", "2025-3-7", "2025-13-01", "123", "", "2025-03-07 x" })
        EXPECT_FALSE(JsonTabela::dataHoraIso(nao).isValid()) << nao;
}

TEST(JsonTabela, LinhaParaJson)
{
    MemTable t;
    t.setFieldDefs({ campo("Id_Arq", FieldType::BigInt), campo("DESCRICAO_ARQ", FieldType::String, 40),
        campo("VALOR", FieldType::Numeric, 0, 2), campo("DIA", FieldType::Date),
        campo("QUANDO", FieldType::Timestamp), campo("SEGREDO", FieldType::String, 10),
        campo("VAZIO", FieldType::Integer), campo("OK", FieldType::Boolean) });
    t.setFieldVisible("SEGREDO", false);
    t.createDataSet();

    // With no current row, every visible field is still written, as null: eight fields less the
    // hidden SEGREDO make seven.
    const QJsonObject semLinha = JsonTabela::linhaParaJson(t);
    EXPECT_EQ(semLinha.size(), 7);
    // isNull() is false for a missing key, which reads as undefined, so this also proves that the
    // key is there.
    EXPECT_TRUE(semLinha.value("id_arq").isNull());

    t.append();
    t.setValue("ID_ARQ", Value(qint64(5000000000LL)));
    // An empty text is written as null, the same as the unset VAZIO.
    t.setValue("DESCRICAO_ARQ", "");
    t.setValue("VALOR", Value(Decimal::parse("12.34", 2)));
    t.setValue("DIA", QDate(2025, 3, 7));
    t.setValue("QUANDO", QDateTime(QDate(2025, 3, 7), QTime(9, 8, 7)));
    t.setValue("SEGREDO", "x");
    t.setValue("OK", true);
    t.post();
    const QJsonObject o = JsonTabela::linhaParaJson(t);
    EXPECT_EQ(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)),
        R"({"descricao_arq":null,"dia":"2025-03-07","id_arq":5000000000,"ok":true,"quando":"2025-03-07T09:08:07","valor":12.34,"vazio":null})");

    // and back again through the loader
    MemTable volta;
    volta.setFieldDefs(t.fieldDefs());
    // The loader also takes an already parsed value. The reads below rely on the load leaving the
    // cursor on the first row.
    JsonTabela::carregar(volta, QJsonValue(o));
    EXPECT_EQ(volta.value("ID_ARQ").toInt(), 5000000000LL);
    EXPECT_EQ(volta.value("QUANDO").toDateTime(), QDateTime(QDate(2025, 3, 7), QTime(9, 8, 7)));
    EXPECT_TRUE(volta.value("SEGREDO").isNull());
}
