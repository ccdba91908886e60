#pragma once
// What the sources of MemTable share: the data layer's messages and the comparison of keys.

#include "environment/firebird/Value.h"

#include <QString>

namespace vardel::memtable
{

inline const QString kKeyViolation = QStringLiteral("Key violation");
inline const QString kRecordDeleted = QStringLiteral("Record/Key deleted");

// The value of a field of no row.
const Value &nullValue();

// Order and equality of keys: texts ignore trailing blanks (CHAR columns come padded),
// everything else as Value orders it (null first).
int compareKey(const Value &a, const Value &b);

// Whether an edit left the value as it was (a change of type alone is no change).
bool sameValue(const Value &a, const Value &b);

} // namespace vardel::memtable
