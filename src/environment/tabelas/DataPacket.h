#pragma once
// The XML data packet of the suite's in-memory tables, the form in which the suite keeps
// tables in files and in its file store:
//
//   <?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS>
//   <FIELD attrname="COD_EMPRESA" fieldtype="string" WIDTH="6"/>...</FIELDS><PARAMS/>
//   </METADATA><ROWDATA><ROW COD_EMPRESA="7" .../></ROWDATA></DATAPACKET>
//
// Field types: "string" (WIDTH characters), "string.uni" (WIDTH bytes, two per character),
// "i1"/"i2"/"i4"/"i8" (and unsigned "ui"), "r4"/"r8", "fixed"/"fixedFMT" (WIDTH digits,
// DECIMALS), "boolean" (TRUE/FALSE), "date" (yyyymmdd), "time" (hh:mm:ssZZZ, 14:30:00000),
// "dateTime"/"SQLdateTime" (yyyymmddThh:mm:ssZZZ), "bin.hex" (base64 content; SUBTYPE "Text"
// for text, "WideText" for UTF-16 text, anything else binary). required="true" marks a
// required field. A null value is an absent attribute. The rows carry a field's value in the
// attribute named by its "attrname"; a field whose name cannot be that attribute (not a plain
// ASCII XML name, a name another field has already taken, "RowState") is written with a made
// attrname and its name in "fieldname".
//
// Writing: characters beyond ASCII are written as character references (&#231;), so the
// packet is plain ASCII whatever reads it; texts of SUBTYPE="Text" contents are Windows-1252,
// those of a column holding a text that Windows-1252 would not give back UTF-16 ("WideText").
//
// Reading is lenient: unknown elements and attributes are skipped; the bytes are UTF-8 when
// the declaration says so or they are valid UTF-8, else Windows-1252. Packets saved with a
// change log carry a RowState attribute (bit flags: 1 original image of a modified row,
// 2 deleted, 4 inserted, 8 modified image holding the changed fields). The reader keeps the
// current image: deleted rows are skipped, an original image is replaced by the modified row
// that follows it (its attributes laid over the original's), inserted rows are kept. The
// loaded rows carry no pending changes.

#include "environment/firebird/Value.h"

#include <QByteArray>
#include <QList>
#include <vector>

namespace vardel
{

struct DataPacket {
    QList<FieldDef> fields;
    std::vector<std::vector<Value>> rows;
};

QByteArray writeDataPacket(
    const QList<FieldDef> &fields, const std::vector<const std::vector<Value> *> &rows);
// Raises DatabaseError "Pacote de dados inválido: ..." when the bytes are not a data packet.
DataPacket readDataPacket(const QByteArray &bytes);

} // namespace vardel
