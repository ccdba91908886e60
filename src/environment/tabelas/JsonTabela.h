#pragma once
// JSON and the in-memory tables: the loader that fills a MemTable from a web service's
// answer, and the writer of the current row as a JSON object.
//
//   MemTable pessoas;
//   JsonTabela::carregar(pessoas, resposta);                  // {"data":[{...},{...}]}
//   const QJsonObject corpo = JsonTabela::linhaParaJson(pessoas);
//
// What is loaded: one object (one row), an array of objects (one row each; other elements
// are skipped), or, when the text is an object with a member "data" that is an array, the
// objects of that array. A blank text loads no row; a text that is not a JSON object or
// array raises VardelError "O serviço respondeu com dados inválidos: …" (the table is left
// as it was).
//
// Columns: a table that already has field definitions keeps them; each member fills the
// field of the same name without regard to case, and members without a field are ignored.
// A table without field definitions takes one field per member name found in any record,
// in the order of the names (the JSON reader keeps no member order): JSON true/false a Boolean, whole numbers
// a BigInt, other numbers a Float, texts that are all ISO dates ("2025-03-07", "2025-03-07T10:20:30", with or
// without fraction and zone) a Timestamp, other texts a Memo; objects and arrays are kept as their compact
// JSON text. ISO texts given to Date, Time or Timestamp fields are read as such (a time with a zone is turned
// into local time). A value that does not fit its field's type raises ConversionError.

#include "environment/tabelas/MemTable.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

namespace vardel
{

class JsonTabela
{
public:
    // Replaces the table's rows (and, without field definitions, its fields) by the JSON
    // text's records and opens the table on the first row. Returns the number of rows.
    static int carregar(MemTable &tabela, const QByteArray &json);
    // A service's answer parsed: an object or an array; undefined for a blank text; raises
    // VardelError "O serviço respondeu com dados inválidos: …" for anything else.
    static QJsonValue analisar(const QByteArray &json);
    // The same from a parsed value (an object or an array; anything else loads no row).
    static int carregar(MemTable &tabela, const QJsonValue &json);

    // The current row as an object: one member per visible field, named in lower case;
    // null values and empty texts are JSON null; numbers are JSON numbers (Numeric as its
    // plain decimal value), Boolean true/false, dates "yyyy-MM-dd", timestamps
    // "yyyy-MM-ddTHH:mm:ss[.zzz]", times "HH:mm:ss", blobs Base64. With no current row
    // every member is null.
    static QJsonObject linhaParaJson(const MemTable &tabela);

    // Whether a text is an ISO date or date-time, and its value (invalid when it is not).
    static QDateTime dataHoraIso(const QString &texto);
};

} // namespace vardel
