#pragma once
// The program's exception classes. The application-wide handler (errors/AppException)
// tells them apart to choose the user's message:
//   DatabaseError    - errors of the datasets (queries and in-memory tables) and their
//                      fields (English texts such as "Key violation", "Field 'X' must have
//                      a value"; FieldNotFoundError, ClosedDatasetError);
//   ConversionError  - a text that is not a number or a date;
//   FirebirdError    - errors of the Firebird client, with the server's status;
//   AlreadyReportedError - a failure already shown to the user (nothing more is shown);
//   ExternalProgramError - failures of an outside program the module drives (the
//                      spreadsheet program): the text alone tells the user what happened
//                      and what to do, and is shown as it is, as an error;
//   VardelError      - everything else (and the base of all of them).

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <utility>

namespace vardel
{

class VardelError : public std::runtime_error
{
public:
    explicit VardelError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

class DatabaseError : public VardelError
{
public:
    using VardelError::VardelError;
};

// A field name that the dataset (a query's result or an in-memory table) does not have.
// prefix names the dataset where the text calls for it ("cdsX: ").
class FieldNotFoundError : public DatabaseError
{
public:
    explicit FieldNotFoundError(const QString &field, const QString &prefix = {})
        : DatabaseError(prefix + QStringLiteral("Field '%1' not found").arg(field))
    {
    }
};

// An operation that needs an open dataset on a closed one.
class ClosedDatasetError : public DatabaseError
{
public:
    ClosedDatasetError()
        : DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"))
    {
    }
};

class ConversionError : public VardelError
{
public:
    using VardelError::VardelError;
};

// A failure of an outside program the module drives (the spreadsheet program that fills
// the court's workbook), or of the file it works on: a workbook another program holds, an
// office that would not start or ended in the middle of the work. The message is complete.
class ExternalProgramError : public VardelError
{
public:
    using VardelError::VardelError;
};

// An error reported by Firebird. message() holds the status lines as Firebird formats
// them, joined by "\n" ("Dynamic SQL Error\n-SQL error code = -204\n-Table unknown\n-CADX\n...").
class FirebirdError : public VardelError
{
public:
    FirebirdError(const QString &message, long gdsCode, int sqlCode = 0, QList<long> gdsCodes = {},
        int systemError = 0, QList<long> numbers = {})
        : VardelError(message)
        , m_gdsCode(gdsCode)
        , m_sqlCode(sqlCode)
        , m_gdsCodes(std::move(gdsCodes))
        , m_systemError(systemError)
        , m_numbers(std::move(numbers))
    {
    }
    // Primary status code (GDS number, e.g. 335544665), 0 when unknown.
    long gdsCode() const { return m_gdsCode; }
    // SQLCODE of the status, 0 when unknown.
    int sqlCode() const { return m_sqlCode; }
    // Every GDS code of the status, in order (the primary one first).
    const QList<long> &gdsCodes() const { return m_gdsCodes; }
    bool hasGdsCode(long code) const { return m_gdsCode == code || m_gdsCodes.contains(code); }
    // The operating system's error number the status carries (errno of a failed open or
    // read of the database file), 0 when none.
    int systemError() const { return m_systemError; }
    // The numeric arguments of the status, in order (the structure versions of a database
    // of another on-disk structure: found major, minor, supported major, minor).
    const QList<long> &numbers() const { return m_numbers; }

private:
    long m_gdsCode;
    int m_sqlCode;
    QList<long> m_gdsCodes;
    int m_systemError;
    QList<long> m_numbers;
};

// A failure the user has already been told about, after which the program has been asked
// to end (a start-up that found no usable database or installation file): the handlers show
// nothing more for it.
class AlreadyReportedError : public VardelError
{
public:
    using VardelError::VardelError;
};

} // namespace vardel
