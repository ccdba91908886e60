// The XML data packet: round trip of every field type, the exact form written, and packets
// written by the suite's other programs.
#include "environment/base/Errors.h"
#include "environment/tabelas/DataPacket.h"
#include "environment/tabelas/MemTable.h"

#include "LinhasTeste.h"
#include "support/GuardaVariavel.h"
#include "support/QtPrinters.h"

#include <ctime>
#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::teste;

namespace
{

// Decodes the literal as UTF-8, so accented text in this source becomes the intended characters.
// Reading it as Latin-1 would turn "ç" into two characters and spoil the comparisons below.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// The order here is a contract with the round-trip test: its rows give values by position, and it
// checks the size of field 0 and the scale of field 5 by index. A new field needs a value in the
// three rows there and a higher field count.
QList<FieldDef> todosOsTipos()
{
    return { campo("COD", FieldType::String, 6, 0, true), campo("N2", FieldType::SmallInt),
        campo("N4", FieldType::Integer), campo("N8", FieldType::BigInt), campo("R", FieldType::Float),
        campo("V", FieldType::Numeric, 8, 2), campo("D", FieldType::Date), campo("H", FieldType::Time),
        campo("DH", FieldType::Timestamp), campo("B", FieldType::Boolean), campo("BIN", FieldType::Blob),
        campo("TXT", FieldType::Memo) };
}

// Saves a loaded table, loads the XML into a second one and compares them cell by cell. The three
// rows cover filled values, nulls, and zero or empty values, so a null that came back as an empty
// text or a zero would show.
TEST(MemTablePacote, IdaEVoltaDeTodosOsTipos)
{
    MemTable t(QStringLiteral("T"));
    const Value n;
    // The length must be given because the first byte is zero: built from the bare pointer, the
    // array would end there and be empty. Eight also takes in the literal's terminating zero, so
    // the value has a zero byte at both ends.
    const QByteArray binario("\x00\x01\xff<&>\"", 8);
    // Row 1 mixes accents and XML markup, and its first text has nine characters against a field
    // size of 6, which must still read back as 6. Row 2 is null except for COD and B. Row 3 holds
    // boundary values, such as a real written with an exponent and the last millisecond of a day.
    // Decimal takes the unscaled number and then the scale, so -123456 with 2 is -1234.56.
    LinhasFonte fonte(todosOsTipos(),
        { { u("Ação&<\"'>"), 12, -7, Q_INT64_C(9000000000), 0.1, Decimal { -123456, 2 }, QDate(2025, 3, 7),
              QTime(14, 30, 0, 5), QDateTime(QDate(2025, 3, 7), QTime(14, 30)), true, binario,
              u("linha 1\r\nlinha 2\tçã€") },
            { "X", n, n, n, n, n, n, n, n, false, n, n },
            { "", 0, 0, 0, -1.5e-7, Decimal { 0, 2 }, QDate(1900, 1, 1), QTime(0, 0),
                QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59, 999)), n, QByteArray(), u("") } });
    t.load(fonte);
    const QByteArray xml = t.saveToXml();

    for (char c : xml)
        ASSERT_GE(static_cast<unsigned char>(c), 0) << "plain ASCII";
    // The cast matters where char is signed: byte E9 would be negative there and pass the test for
    // being below 80 hex. Keeping to ASCII makes the packet read the same as Windows-1252 or as
    // UTF-8.
    for (char c : xml)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80);

    // This table gets no field definitions of its own, so what is checked from here on comes from
    // the packet's metadata.
    MemTable r(QStringLiteral("R"));
    r.loadFromXml(xml);
    // Fatal on purpose, since the loop below indexes twelve fields and would run past the end of a
    // shorter list.
    ASSERT_EQ(r.fieldCount(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(r.fieldDefs()[i].name, t.fieldDefs()[i].name);
        EXPECT_EQ(r.fieldDefs()[i].type, t.fieldDefs()[i].type) << i;
    }
    EXPECT_TRUE(r.fieldDefs()[0].required);
    EXPECT_EQ(r.fieldDefs()[0].size, 6);
    EXPECT_EQ(r.fieldDefs()[5].scale, 2);
    ASSERT_EQ(r.recordCount(), 3);
    // The two cursors move in step and only t is tested for the end. That is enough because r was
    // already found to have three rows.
    for (t.first(), r.first(); !t.eof(); t.next(), r.next()) {
        for (int i = 0; i < 12; ++i) {
            const Value &a = t.value(i), &b = r.value(i);
            EXPECT_EQ(a.isNull(), b.isNull()) << "row " << t.recNo() << " field " << i;
            // The index tells which type the value is stored as. A number that came back as
            // another numeric type fails here even if the comparison below takes the two as equal.
            EXPECT_EQ(a.storage().index(), b.storage().index()) << "row " << t.recNo() << " field " << i;
            EXPECT_TRUE(Value::compare(a, b) == 0)
                << "row " << t.recNo() << " field " << i << ": " << a.toString() << " / " << b.toString();
        }
    }
    // Loading a packet is not an edit, so the rows just read must not count as pending changes.
    EXPECT_FALSE(r.hasChanges());
}

// Texts that Windows-1252 cannot carry, or whose Windows-1252 bytes read as UTF-8, come back
// as they were (the column goes in UTF-16); a column of plain texts stays in Windows-1252.
TEST(MemTablePacote, TextosForaDoWindows1252)
{
    // "Ã©" is C3 A9 in Windows-1252, which is also the UTF-8 form of "é", so a reader that tries
    // UTF-8 first would return "ética". The euro sign is the single byte 80 there, which is not
    // valid UTF-8 and so cannot be mistaken in that way.
    for (const char *texto : { "Empenho 日本 ✓", "Ã©tica", "€ ok", "" }) {
        MemTable t(QStringLiteral("T"));
        LinhasFonte fonte(
            { campo("TXT", FieldType::Memo), campo("OBS", FieldType::Memo) }, { { u(texto), u("ção") } });
        t.load(fonte);
        const QByteArray xml = t.saveToXml();
        // The encoding is chosen column by column: OBS holds only "ção" and must keep the Text
        // subtype whatever TXT beside it needs.
        EXPECT_TRUE(xml.contains("attrname=\"OBS\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\""))
            << xml.constData();
        MemTable r(QStringLiteral("R"));
        r.loadFromXml(xml);
        ASSERT_EQ(r.recordCount(), 1);
        r.first();
        EXPECT_EQ(r.value(0).toString(), u(texto)) << xml.constData();
        EXPECT_EQ(r.value(1).toString(), u("ção"));
    }
}

// Field names that cannot be XML attributes of the rows keep their names and values.
TEST(MemTablePacote, NomesDeCampoQueNaoSaoAtributos)
{
    // The names have a blank, non-ASCII letters, the name of the row state attribute, a pair
    // differing only in case and a leading digit. A_1 is valid as it stands, so a substitute name
    // made for another field must not collide with it.
    const QList<FieldDef> campos { campo("NOME FORNECEDOR", FieldType::String, 20),
        campo("DESCRIÇÃO", FieldType::String, 20), campo("RowState", FieldType::Integer),
        campo("A", FieldType::Integer), campo("a", FieldType::Integer), campo("1A", FieldType::Integer),
        campo("A_1", FieldType::Integer) };
    MemTable t(QStringLiteral("T"));
    // The integers are all different, so two fields whose attributes were swapped or merged would
    // show up as a wrong value.
    LinhasFonte fonte(campos, { { u("Padaria"), u("Pão"), 4, 1, 2, 3, 5 } });
    t.load(fonte);
    const QByteArray xml = t.saveToXml();
    MemTable r(QStringLiteral("R"));
    r.loadFromXml(xml);
    // The sizes are settled first because the loop indexes the original list by the field count of
    // the table read back.
    ASSERT_EQ(r.fieldCount(), campos.size());
    ASSERT_EQ(r.recordCount(), 1);
    r.first();
    for (int i = 0; i < r.fieldCount(); ++i) {
        EXPECT_EQ(r.fieldDefs()[i].name, campos[i].name) << xml.constData();
        EXPECT_TRUE(Value::compare(r.value(i), t.value(i)) == 0) << i << ' ' << xml.constData();
    }
}

// Compares the whole packet as text, so attribute order, letter case and the absence of blanks
// between elements are all part of the test. TIPO_ESQUERDA is never given a value and must have no
// attribute in the row, while its field is still declared.
TEST(MemTablePacote, FormaEscrita)
{
    // the report-signature table as the data module creates it
    MemTable t(QStringLiteral("CdsAssinatura"));
    t.setFieldDefs({ campo("COD_EMPRESA", FieldType::String, 6), campo("FAZ_ESQUERDA", FieldType::Boolean),
        campo("NOME_ESQUERDA", FieldType::String, 200), campo("TIPO_ESQUERDA", FieldType::Integer),
        campo("VALOR", FieldType::Numeric, 8, 2), campo("DATA", FieldType::Timestamp) });
    t.createDataSet();
    t.append();
    t.setValue(QStringLiteral("COD_EMPRESA"), "7");
    t.setValue(QStringLiteral("FAZ_ESQUERDA"), true);
    t.setValue(QStringLiteral("NOME_ESQUERDA"), u("João & \"Zé\""));
    // Given as 1.5 with one decimal and expected as "1.50", because the value is written at the
    // scale of its field. The declared width of that field is 18, not the size of 8 passed above.
    t.setValue(QStringLiteral("VALOR"), Decimal { 15, 1 });
    // Expected as "20250307T14:30:00000": the last five digits are two of seconds and three of
    // milliseconds, with no separator between them.
    t.setValue(QStringLiteral("DATA"), QDateTime(QDate(2025, 3, 7), QTime(14, 30)));
    // left in insert state: saving posts it
    EXPECT_EQ(QString::fromLatin1(t.saveToXml()),
        QStringLiteral(
            "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
            "<FIELD attrname=\"COD_EMPRESA\" fieldtype=\"string\" WIDTH=\"6\"/>"
            "<FIELD attrname=\"FAZ_ESQUERDA\" fieldtype=\"boolean\"/>"
            "<FIELD attrname=\"NOME_ESQUERDA\" fieldtype=\"string\" WIDTH=\"200\"/>"
            "<FIELD attrname=\"TIPO_ESQUERDA\" fieldtype=\"i4\"/>"
            "<FIELD attrname=\"VALOR\" fieldtype=\"fixed\" DECIMALS=\"2\" WIDTH=\"18\"/>"
            "<FIELD attrname=\"DATA\" fieldtype=\"dateTime\"/>"
            "</FIELDS><PARAMS/></METADATA><ROWDATA>"
            "<ROW COD_EMPRESA=\"7\" FAZ_ESQUERDA=\"TRUE\" NOME_ESQUERDA=\"Jo&#227;o &amp; "
            "&quot;Z&#233;&quot;\" "
            "VALOR=\"1.50\" DATA=\"20250307T14:30:00000\"/>"
            "</ROWDATA></DATAPACKET>"));
    // Shows that saving ended the insert by posting the row, and did not just write out a copy of
    // the pending values.
    EXPECT_EQ(t.state(), DataSetState::Browse);
}

// A timestamp that the local zone skips (4 November 2018 began at 01:00 in Sao Paulo) is read
// whole and written back as it was.
TEST(MemTablePacote, DataHoraQueOFusoPula)
{
    {
        // The inner block limits the life of this guard: TZ has to be restored before the tzset at
        // the end of the test, or the changed zone would stay in force for later tests.
        GuardaVariavel fuso("TZ");
        qputenv("TZ", "America/Sao_Paulo");
        // The C library keeps the zone it last read, so changing the variable needs this call to
        // take effect reliably.
        tzset();
        const QByteArray pacote
            = "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
              "<FIELD attrname=\"DATA\" fieldtype=\"dateTime\"/>"
              "</FIELDS><PARAMS/></METADATA><ROWDATA>"
              "<ROW DATA=\"20181104T00:00:00000\"/><ROW DATA=\"20181104T00:30:00000\"/>"
              "</ROWDATA></DATAPACKET>";
        MemTable t(QStringLiteral("Pacote"));
        t.loadFromXml(pacote);
        t.first();
        // A date and time built in local time for a skipped hour can come out invalid or moved
        // forward, for instance to 01:00. The texts below rule out the shift, this line the
        // invalid value.
        EXPECT_TRUE(t.fieldByName(QStringLiteral("DATA")).asDateTime().isValid());
        EXPECT_EQ(t.fieldByName(QStringLiteral("DATA")).asString(), QStringLiteral("2018-11-04 00:00:00"));
        t.next();
        EXPECT_EQ(t.fieldByName(QStringLiteral("DATA")).asString(), QStringLiteral("2018-11-04 00:30:00"));
        // Checks the writing side too, where a conversion through local time could still move the
        // hour.
        EXPECT_TRUE(t.saveToXml().contains(
            "<ROW DATA=\"20181104T00:00:00000\"/><ROW DATA=\"20181104T00:30:00000\"/>"));
    }
    tzset(); // TZ as it was before
}

TEST(MemTablePacote, TabelaVaziaESemTamanho)
{
    MemTable t(QStringLiteral("T"));
    t.setFieldDefs({ campo("NOME", FieldType::String) });
    t.createDataSet();
    const QByteArray vazio = t.saveToXml();
    // Both spellings of an empty element mean the same in XML, so either is accepted.
    EXPECT_TRUE(vazio.contains("<ROWDATA></ROWDATA>") || vazio.contains("<ROWDATA/>")) << vazio.constData();
    MemTable r(QStringLiteral("R"));
    r.loadFromXml(vazio);
    EXPECT_EQ(r.fieldCount(), 1);
    EXPECT_TRUE(r.isEmpty());
    // a text field without size gets the width of its longest value
    t.append();
    // With five characters in the only row, the size left out above becomes WIDTH 5 in the packet.
    // The earlier save left the table open, so it can take this row.
    t.setValue(0, "ABCDE");
    t.post();
    EXPECT_TRUE(t.saveToXml().contains("WIDTH=\"5\""));
}

// The width of a text field as read, and as it reads back once written: a WIDTH that is no
// count of characters is no width, and the written packet carries the longest value's.
TEST(MemTablePacote, LarguraDosTextos)
{
    // lida is the size after the first read, relida the size after writing that result and reading
    // it again. They differ when the first read finds no usable width: size 0 is then replaced on
    // writing by the length of "ABCDE", 5.
    struct Caso {
        const char *atributos;
        int lida;
        int relida;
    };
    // In string.uni the width counts bytes at two per character, so 100 gives 50 characters. The
    // second read must give 50 again, not halve it to 25. Negative or non-numeric widths count as
    // absent and do not cause an error.
    const Caso casos[] {
        { "fieldtype=\"string\" WIDTH=\"6\"", 6, 6 },
        { "fieldtype=\"string.uni\" WIDTH=\"100\"", 50, 50 },
        { "fieldtype=\"string\"", 0, 5 },
        { "fieldtype=\"string\" WIDTH=\"-80\"", 0, 5 },
        { "fieldtype=\"string.uni\" WIDTH=\"-80\"", 0, 5 },
        { "fieldtype=\"string\" WIDTH=\"seis\"", 0, 5 },
    };
    for (const Caso &c : casos) {
        const QByteArray pacote
            = QByteArray("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"NOME\" ")
            + c.atributos
            + "/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW NOME=\"ABCDE\"/></ROWDATA></DATAPACKET>";
        const DataPacket lido = readDataPacket(pacote);
        ASSERT_EQ(lido.fields.size(), 1);
        EXPECT_EQ(lido.fields[0].size, c.lida) << c.atributos;
        ASSERT_EQ(lido.rows.size(), 1u);
        // The writer takes pointers to rows, so lido must stay alive and unchanged during the
        // call. The fields are passed on as read, including a size of 0.
        const DataPacket relido = readDataPacket(writeDataPacket(lido.fields, { &lido.rows[0] }));
        EXPECT_EQ(relido.fields[0].size, c.relida) << c.atributos;
        ASSERT_EQ(relido.rows.size(), 1u);
        EXPECT_EQ(relido.rows[0][0].toString(), QStringLiteral("ABCDE")) << c.atributos;
    }
}

// A packet as the suite's other programs write it: declaration with two blanks, Windows-1252
// bytes, entities, unknown attributes, a change log with RowState.
const char *kPacoteDaSuite
    = "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
      "<FIELD attrname=\"COD_EMPRESA\" fieldtype=\"string\" WIDTH=\"6\"/>"
      "<FIELD attrname=\"NEMPG\" fieldtype=\"i4\" required=\"true\"/>"
      "<FIELD attrname=\"FAZ\" fieldtype=\"boolean\"/>"
      "<FIELD attrname=\"DATAE\" fieldtype=\"date\"/>"
      "<FIELD attrname=\"DTPAG\" fieldtype=\"dateTime\"/>"
      "<FIELD attrname=\"VADEM\" fieldtype=\"fixed\" DECIMALS=\"2\" WIDTH=\"15\"/>"
      "<FIELD attrname=\"ARQUIVO\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\" WIDTH=\"1\"/>"
      "<FIELD attrname=\"OBS\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
      "<FIELD attrname=\"NOME\" fieldtype=\"string.uni\" WIDTH=\"100\"/>"
      "</FIELDS><PARAMS CHANGE_LOG=\"1 0 4 2 0 8\" LCID=\"1046\"/></METADATA><ROWDATA>"
      "<ROW COD_EMPRESA=\"1\" NEMPG=\"10\" FAZ=\"TRUE\" DATAE=\"20250307\" DTPAG=\"20250307T14:30:00000\" "
      "VADEM=\"1234.5\" ARQUIVO=\"AAH/\" OBS=\"bGluaGEgMQ0KbGluaGEgMg==\" NOME=\"Jos\xe9 &amp; Cia &#8364;\" "
      "EXTRA=\"x\"/>"
      "<ROW RowState=\"1\" COD_EMPRESA=\"2\" NEMPG=\"20\" FAZ=\"FALSE\" VADEM=\"-0.05\" "
      "NOME=\"&lt;antigo&gt;\"/>"
      "<ROW RowState=\"8\" NOME=\"novo &quot;nome&quot;\"/>"
      "<ROW RowState=\"2\" COD_EMPRESA=\"3\" NEMPG=\"30\"/>"
      "<ROW RowState=\"4\" COD_EMPRESA=\"4\" NEMPG=\"40\"/>"
      "</ROWDATA></DATAPACKET>";

TEST(MemTablePacote, CarregaPacoteDaSuite)
{
    MemTable t(QStringLiteral("T"));
    // Building the array from a bare pointer works because the packet has no zero byte. It is kept
    // as raw bytes and not passed through u(), since the lone E9 in it is not valid UTF-8.
    t.loadFromXml(QByteArray(kPacoteDaSuite));
    ASSERT_EQ(t.fieldCount(), 9);
    EXPECT_TRUE(t.fieldDefs()[1].required);
    EXPECT_EQ(t.fieldDefs()[8].type, FieldType::String);
    EXPECT_EQ(t.fieldDefs()[8].size, 50);
    EXPECT_EQ(t.fieldDefs()[7].type, FieldType::Memo);
    // Five ROW elements give three records. State 1 is an original image and joins the state 8 row
    // after it as record 20, state 2 is a deletion and drops 30, and state 4 is an insertion and
    // keeps 40.
    EXPECT_EQ(coluna(t, QStringLiteral("NEMPG")), QStringList({ "10", "20", "40" }));
    // The change log is settled while loading, so the modified and inserted rows count as the
    // table's starting data.
    EXPECT_FALSE(t.hasChanges());

    t.first();
    EXPECT_EQ(t.value(QStringLiteral("COD_EMPRESA")).toString(), QStringLiteral("1"));
    // Comparing the storage checks the type as well as the value: the text "TRUE" kept as a string
    // would fail.
    EXPECT_EQ(t.value(QStringLiteral("FAZ")).storage(), Value::Storage(true));
    EXPECT_EQ(t.value(QStringLiteral("DATAE")).storage(), Value::Storage(QDate(2025, 3, 7)));
    EXPECT_EQ(t.value(QStringLiteral("DTPAG")).storage(),
        Value::Storage(QDateTime(QDate(2025, 3, 7), QTime(14, 30))));
    // The packet says "1234.5", and the field's two decimals bring it to 1234.50.
    EXPECT_EQ(t.fieldByName(QStringLiteral("VADEM")).asDecimal().toPlainString(), QStringLiteral("1234.50"));
    // Although the field type is called bin.hex, the content is base64: "AAH/" decodes to the
    // bytes 00 01 FF. The explicit length keeps the leading zero byte.
    EXPECT_EQ(t.value(QStringLiteral("ARQUIVO")).toBytes(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(t.value(QStringLiteral("OBS")).toString(), QStringLiteral("linha 1\r\nlinha 2"));
    // Three routes meet in one text: the raw byte E9 read as Windows-1252, a named entity, and a
    // numeric reference to a character above FF.
    EXPECT_EQ(t.value(QStringLiteral("NOME")).toString(), u("José & Cia €"));

    // the modified row: its original image with the changed fields laid over it
    t.next();
    // The state 8 row carries NOME alone. FAZ and VADEM below must therefore come from the state 1
    // row before it.
    EXPECT_EQ(t.value(QStringLiteral("NOME")).toString(), QStringLiteral("novo \"nome\""));
    EXPECT_EQ(t.value(QStringLiteral("FAZ")).storage(), Value::Storage(false));
    EXPECT_EQ(t.fieldByName(QStringLiteral("VADEM")).asDecimal().toPlainString(), QStringLiteral("-0.05"));
    EXPECT_TRUE(t.value(QStringLiteral("DATAE")).isNull()); // absent attribute
}

TEST(MemTablePacote, Utf8ComDeclaracaoEFiltroDepois)
{
    // Going through u() and back fixes the bytes as UTF-8, in agreement with the declaration. The
    // line breaks and blanks between elements must not be taken for data.
    const QByteArray pacote = u("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                "<DATAPACKET Version=\"2.0\">\n <METADATA><FIELDS>"
                                "<FIELD attrname=\"COD_EMPRESA\" fieldtype=\"string\" WIDTH=\"6\"/>"
                                "<FIELD attrname=\"NOME_CENTRO\" fieldtype=\"string\" WIDTH=\"200\"/>"
                                "</FIELDS><PARAMS/></METADATA>\n <ROWDATA>"
                                "<ROW COD_EMPRESA=\"0007\" NOME_CENTRO=\"Não\"/>"
                                "<ROW COD_EMPRESA=\"7\" NOME_CENTRO=\"Maria Conceição\"/>"
                                "</ROWDATA></DATAPACKET>\n")
                                  .toUtf8();
    MemTable t(QStringLiteral("CdsAssinatura"));
    t.loadFromXml(pacote);
    // The field is text, so '7' must not match "0007". Comparing as numbers would let both rows
    // through.
    t.setFilter(QStringLiteral("COD_EMPRESA = '7'"));
    t.setFiltered(true);
    ASSERT_EQ(t.recordCount(), 1);
    // Read without a call to first(): switching the filter on must leave the cursor on a row that
    // passes it, here the second one stored.
    EXPECT_EQ(t.value(QStringLiteral("NOME_CENTRO")).toString(), u("Maria Conceição"));
}

TEST(MemTablePacote, PacoteInvalido)
{
    // The cases fail at different stages: input that is not XML, a wrong root, an unsupported
    // type, values such as month 13 or "doze", XML cut off in the row data, too many decimals, and
    // change rows or fields out of place.
    const char *casos[] {
        "",
        "nada disto e xml",
        "<?xml version=\"1.0\"?><OUTRA/>",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" "
        "fieldtype=\"nested\"/></FIELDS></METADATA></DATAPACKET>",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA>"
        "<ROWDATA><ROW A=\"doze\"/></ROWDATA></DATAPACKET>",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"date\"/></FIELDS></METADATA>"
        "<ROWDATA><ROW A=\"20251301\"/></ROWDATA></DATAPACKET>",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA>",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"V\" fieldtype=\"fixed\" DECIMALS=\"21\"/></FIELDS>"
        "</METADATA><ROWDATA><ROW V=\"1.5\"/></ROWDATA></DATAPACKET>",
        "<DATAPACKET><METADATA><FIELDS/></METADATA><ROWDATA><ROW RowState=\"1\"/></ROWDATA></DATAPACKET>",
        // a field after rows: the rows before it would have no value for it
        "<DATAPACKET><ROW A=\"1\"/><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS>"
        "</METADATA></DATAPACKET>",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA>"
        "<ROW RowState=\"1\" A=\"1\"/><FIELD attrname=\"B\" fieldtype=\"i4\"/><ROW RowState=\"8\" B=\"2\"/>"
        "</ROWDATA></DATAPACKET>",
    };
    for (const char *c : casos) {
        // A fresh table for each case keeps the closed-table check below from depending on an
        // earlier packet.
        MemTable t(QStringLiteral("T"));
        try {
            t.loadFromXml(QByteArray(c));
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "sem erro: " << c;
        } catch (const DatabaseError &e) {
            EXPECT_TRUE(e.message().startsWith(u("Pacote de dados inválido: "))) << e.message();
        }
        // A refused packet must leave nothing behind, even when its fields were read correctly and
        // the error came from a row.
        EXPECT_FALSE(t.isOpen());
    }
}

// A fixed-point value is rounded to its field's decimals, however many digits it has; one
// the field cannot hold at that scale is an error of the packet, never a wrapped number.
TEST(MemTablePacote, ValorFixoArredondadoOuForaDoLimite)
{
    struct Caso {
        int casas;
        const char *escrito;
        const char *lido; // nullptr: the packet is refused
    };
    // Halves round away from zero: -.00005 at four decimals gives -0.0001. The limit is a signed
    // 64-bit unscaled number, up to 9223372036854775807. With two decimals, 92233720368547758.075
    // is below the first refused value but rounds up to it, so it is refused too. With 18
    // decimals, 10 would need 10 to the 19th. The negative side reaches one unit further, so the
    // last case fits exactly.
    const Caso casos[] = {
        { 2, "1234.5066666666666666666666666", "1234.51" },
        { 2, "-1234.5049999999999999999999999", "-1234.50" },
        { 4, "-.00005", "-0.0001" },
        { 0, "7.", "7" },
        { 2, "92233720368547758.07", "92233720368547758.07" },
        { 2, "92233720368547758.08", nullptr },
        { 2, "92233720368547758.075", nullptr },
        { 0, "9223372036854775808", nullptr },
        { 18, "10", nullptr },
        { 18, "-9.223372036854775808", "-9.223372036854775808" },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.escrito) + " com " + std::to_string(c.casas) + " casas");
        const QByteArray pacote
            = QStringLiteral("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"VALOR\" fieldtype=\"fixed\" "
                             "DECIMALS=\"%1\" WIDTH=\"19\"/></FIELDS></METADATA><ROWDATA><ROW VALOR=\"%2\"/>"
                             "</ROWDATA></DATAPACKET>")
                  .arg(c.casas)
                  .arg(QString::fromLatin1(c.escrito))
                  .toLatin1();
        MemTable t(QStringLiteral("T"));
        try {
            t.loadFromXml(pacote);
            t.first();
            // Reaching this point means the packet was accepted. For a case that expects refusal,
            // the value read is reported and the comparison skipped, as there is no expected text
            // to compare with.
            if (!c.lido) {
                ADD_FAILURE() << "lido como "
                              << t.fieldByName(QStringLiteral("VALOR")).asDecimal().toPlainString();
                continue;
            }
            EXPECT_EQ(t.fieldByName(QStringLiteral("VALOR")).asDecimal().toPlainString(),
                QString::fromLatin1(c.lido));
        } catch (const DatabaseError &e) {
            // Catches the opposite mistake, a valid value refused. The message check after it
            // requires the text exactly as written in the packet, not the rounded number.
            EXPECT_EQ(c.lido, nullptr) << e.message();
            EXPECT_EQ(e.message(),
                QStringLiteral("Pacote de dados inválido: valor '%1' do campo 'VALOR' fora do limite de %2 "
                               "casas decimais")
                    .arg(QString::fromLatin1(c.escrito))
                    .arg(c.casas));
        }
    }
}

} // namespace
