#pragma once
// Filter texts of the in-memory tables, e.g.
//   (RECURSO ='R' OR RECURSO IS NULL OR RECURSO='') and (catec='3*')
//    dtpag >='01/03/2025' and DTPAG <= '31/03/2025'
//
// Grammar (keywords in any letter case):
//   expr       := term { OR term }
//   term       := factor { AND factor }
//   factor     := NOT factor | '(' expr ')' | comparison
//   comparison := operand ( op operand | IS [NOT] NULL )
//   op         := = | <> | >= | <= | > | <
//   operand    := field name (plain, [bracketed] or "quoted") | 'text' ('' inside is one quote)
//               | number (123, -4.5)
//
// A field compared with a literal reads the literal as a value of the field's type: a number
// for numeric fields, a date ("dd/mm/yyyy" of the regional settings or yyyy-mm-dd) for date
// and timestamp fields, TRUE/FALSE for booleans. A quoted literal ending in "*" compared with
// = (or <>) tests whether the field's text begins (or does not begin) with what precedes the
// star: catec='3*' takes every category beginning with 3.
//
// Texts compare by code point, case-sensitively, ignoring trailing blanks (CHAR columns come
// padded). A comparison with a null value is false, whatever the operator; only IS NULL sees
// nulls.

#include "environment/firebird/Value.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace vardel
{

class FilterExpression
{
public:
    FilterExpression();
    ~FilterExpression();
    FilterExpression(FilterExpression &&) noexcept;
    FilterExpression &operator=(FilterExpression &&) noexcept;

    // Parses the text; an empty (or blank) text gives an expression that passes every row.
    // Raises DatabaseError "Filtro inválido: ..." on a syntax error.
    static FilterExpression parse(const QString &text);

    // Resolves field names against the table's fields and converts the literals to the types
    // of the fields they are compared with. Raises DatabaseError: "<table>: Field 'X' not found"
    // for an unknown name, "Filtro inválido: ..." for a literal that is not a value of its field.
    void bind(const QList<FieldDef> &fields, const QString &tableName);

    bool isEmpty() const;
    const QString &text() const;

    // True when the row (one value per field, in the order given to bind) passes.
    bool matches(const std::vector<Value> &row) const;

    struct Node;

private:
    QString m_text;
    std::unique_ptr<Node> m_root;
};

// Date literals as filters and packets read them: yyyy-mm-dd or the regional short date
// (four- or two-digit year); optionally followed by a time hh:mm[:ss]. Invalid when neither.
QDateTime parseDateTimeLiteral(const QString &text);

} // namespace vardel
