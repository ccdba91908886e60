#pragma once
// Access to the suite's Firebird databases: a thin RAII layer over the Firebird 3 client
// (OO API), loaded at run time from the client library the installation file names.
//
//   Connection  - parameters, before-connect hook, tag, keep-open switch, explicit
//                 transactions (read committed, record version, wait on locks);
//   Query       - SQL text with named parameters ":NAME", execution, a cursor with
//                 typed field reads (Value) and field definitions (FieldDef).
//
// Locations: a plain path opens the file through the embedded engine; "host:path" or
// "host/port:path" goes to a server. Every failure of the client is a FirebirdError whose
// message is the status as Firebird formats it (lines joined by "\n"), with the primary
// GDS code and the SQLCODE.
//
// Texts: the connection charset (WIN1252 on the data module's connections, NONE or UTF8
// otherwise) is converted to and from QString at this boundary. With NONE, text is taken
// as Windows-1252 (what the suite's databases hold) unless the column says UTF8.

#include "environment/firebird/ClienteFirebird.h"
#include "environment/firebird/Value.h"

#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

namespace vardel
{

struct ConnectionParams {
    QString database; // location: path, "host:path" or "host/port:path"
    QString user = QString::fromLatin1(kUsuarioBaseDados);
    QString password; // never logged
    QString role;
    int dialect = 3;
    QString charset; // "WIN1252", "UTF8", "NONE"; empty = NONE
    bool trimChar = false; // trailing blanks of CHAR fields removed
    QString clientLibrary; // the installation file's "DLL" value (see bibliotecaCliente)
    int connectTimeoutSeconds = 0; // 0 = the client's default
    // Driver-layer parameters kept by name ("DriverName", "LocaleCode", "IsolationLevel",
    // ...). They document the configuration; only the fields above take effect.
    QMap<QString, QString> extra;
};

class Query;

class Connection
{
public:
    Connection();
    explicit Connection(const ConnectionParams &params);
    ~Connection(); // closes (an open explicit transaction is rolled back)
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    ConnectionParams &params();
    const ConnectionParams &params() const;
    void setParams(const ConnectionParams &params);

    // Runs before every opening, to configure params(); it may close the connection,
    // read and write the tag. An exception from it abandons the opening.
    void setBeforeConnect(std::function<void(Connection &)> hook);

    // Runs the before-connect hook, then attaches to params().database. Does nothing when
    // already open. Throws ClientLibraryError, FirebirdError, or VardelError when the
    // hook left no database location.
    void open();
    void open(const ConnectionParams &params); // setParams + open
    // Attaches to params().database now, without the before-connect hook (for the hook
    // itself, which may open the connection it configures). Does nothing when already open.
    void attach();
    // Takes over the attachment of other, open and without a transaction or a query (a probe
    // that has just attached with the same attachment parameters): this connection, closed,
    // becomes open on it and other ends closed. The parameters stay this connection's own.
    void adopt(Connection &other);
    // Whether two sets of parameters give the same attachment (location, user, password,
    // role, dialect, character set, timeout and client library).
    static bool sameAttachment(const ConnectionParams &a, const ConnectionParams &b);
    // Closes the open queries, rolls back an explicit transaction and detaches. Never
    // throws (a lost connection is closed all the same); safe when closed.
    void close();
    bool isOpen() const;

    // An integer the program's handlers read and write (33: reopening after a lost connection).
    int tag() const;
    void setTag(int tag);

    // true (the default): stays open without open queries; false: closes when its last
    // open query closes and is configured again at the next opening.
    bool keepOpen() const;
    void setKeepOpen(bool keep);

    // Explicit transaction (read committed, record version, wait). Statements run outside
    // of one run in their own transaction, committed at once (a cursor's when its last row
    // has been read or at its close). Commit and rollback first read the remaining rows of
    // the cursors open in the transaction, so those stay readable; both do nothing
    // outside a transaction.
    void startTransaction();
    // The same, its statements waiting at most lockTimeoutSeconds for a row or an object
    // that another transaction holds (then FirebirdError, GDS isc_lock_timeout); 0: not at
    // all (isc_lock_conflict at once); negative: as long as it takes, as above.
    void startTransaction(int lockTimeoutSeconds);
    void commit();
    void rollback();
    bool inTransaction() const;

    // Runs one statement as written, without parameters or result (DDL, including
    // procedure and trigger bodies whose ":VAR" stay untouched). Returns the rows affected.
    qint64 execute(const QString &sql);
    // Runs one statement with values for its "?" or ":NAME" markers, by position.
    qint64 execute(const QString &sql, const QList<Value> &values);

    // Creates a database at location (plain path or server form) with DEFAULT CHARACTER
    // SET WIN1252 and the engine's default page size, and detaches. Uses user, password,
    // role and clientLibrary of params. Throws FirebirdError (e.g. the file exists).
    static void createDatabase(const QString &location, const ConnectionParams &params = {});

    struct Impl;

private:
    friend class Query;
    std::unique_ptr<Impl> d;
};

// A transaction for a piece of work, when the connection has none: commit() commits it, and
// leaving the scope without commit() rolls it back. Inside a transaction the caller already
// holds it does nothing: that transaction's owner ends it.
class ScopedTransaction
{
public:
    // lockTimeoutSeconds as Connection::startTransaction takes it (negative: no limit).
    explicit ScopedTransaction(Connection &connection, int lockTimeoutSeconds = -1);
    ~ScopedTransaction();
    ScopedTransaction(const ScopedTransaction &) = delete;
    ScopedTransaction &operator=(const ScopedTransaction &) = delete;

    void commit();

private:
    Connection &m_connection;
    bool m_own;
};

} // namespace vardel
