#pragma once
// A statement on a Connection: SQL text with named parameters ":NAME", execution, and a
// cursor with typed field reads (Value) and field definitions (FieldDef).

#include "environment/firebird/Connection.h"
#include "environment/firebird/Value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace vardel
{

class Query
{
public:
    explicit Query(Connection &connection, const QString &sql = {});
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    Connection &connection() const;

    // Replaces the SQL text (closes the query; parameter values of names that remain are
    // kept). ":NAME" markers are replaced by "?" (so PSQL bodies belong to
    // Connection::execute(sql)).
    void setSql(const QString &sql);
    QString sql() const;
    // The statement as sent to Firebird (":NAME" replaced by "?").
    QString preparedSql() const;

    // Named parameters in order of first appearance (upper case).
    QStringList paramNames() const;
    // The value of a parameter; a name used twice binds the same value at both places.
    // Throws VardelError for a name the SQL does not have.
    Value &param(const QString &name);
    void clearParams(); // all values to null
    // Binds values by position instead: one value per marker (":NAME" or "?") in order
    // of appearance. Until the next clearParams or setSql.
    void setParamValues(const QList<Value> &values);

    // Runs a statement without result set; returns the rows affected. Opens the
    // connection when it is closed.
    qint64 execute();

    // Runs a statement with a result set and stands on its first row (eof() when none).
    // Rows are read from Firebird as the cursor moves and kept, so first() goes back
    // without running the statement again. With keepOpen() false, closing the last open
    // query closes the connection.
    void open();
    void close();
    bool isOpen() const;
    bool eof() const;
    bool bof() const;
    void first();
    void next();
    // Rows read so far (the whole count once eof()).
    int recNo() const; // 1-based; 0 when eof on an empty result
    // Read forward only: next() lets go of the row it leaves, so that a large result is
    // read holding one row at a time (first() then stays on the current row, and recNo()
    // counts from it). Set before open().
    void setForwardOnly(bool forwardOnly);

    // Field definitions of the result (valid once open).
    QList<FieldDef> fields() const;
    int fieldCount() const;
    int fieldIndex(const QString &name) const; // -1 when missing; case-insensitive
    bool hasField(const QString &name) const;
    // The current row's value. NUMERIC/DECIMAL -> Decimal with the column's scale;
    // integers -> qint64; FLOAT/DOUBLE -> double; CHAR/VARCHAR/text blob -> QString;
    // binary blob -> QByteArray; DATE -> QDate; TIME -> QTime; TIMESTAMP -> QDateTime;
    // BOOLEAN -> bool; NULL -> null Value. Throws VardelError for an unknown name or when
    // no row is current.
    Value field(const QString &name) const;
    Value field(int index) const;
    // The current row, all fields.
    QList<Value> row() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// Splits SQL with named parameters: returns the text with each ":NAME" replaced by "?"
// and fills names with the parameter name of each "?" (upper case), in order. ":" inside
// quoted literals, quoted identifiers and comments is left alone; "?" markers already in
// the text get an empty name.
QString convertNamedParams(const QString &sql, QStringList *names);

} // namespace vardel
