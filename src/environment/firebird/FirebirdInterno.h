#pragma once
// What the sources of the Firebird access share and nobody else sees: the loaded client
// library, the translation of a Firebird status into FirebirdError, the owner of Firebird
// interfaces, the text codecs, and the private state of Connection and Query.
//
// Every interface the client hands out (attachment, transaction, statement, cursor, blob,
// metadata, builders) is held by a Handle from the moment it is returned: the handle ends
// it (rollback, detach, free, close) and releases it on every path, also when that ending
// fails. Nothing below releases an interface by hand.

#include "environment/firebird/Query.h"

#include <firebird/Interface.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <type_traits>
#include <utility>
#include <vector>

namespace vardel::fb
{

using SqlCodeFn = ISC_LONG (*)(const ISC_STATUS *);

// One loaded client library (kept for the whole run).
struct Client {
    QString library;
    Firebird::IMaster *master = nullptr;
    Firebird::IUtil *util = nullptr;
    Firebird::IProvider *provider = nullptr;
    SqlCodeFn sqlcode = nullptr;
};

// Loads the client library for the installation file's "DLL" value (once per library).
Client &loadClient(const QString &valorDll);

// A status for one call, given back at the end of the scope.
class Status
{
public:
    explicit Status(Client &c)
        : m_wrapper(c.master->getStatus())
    {
    }
    ~Status() { m_wrapper.dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
    Firebird::ThrowStatusWrapper *operator&() { return &m_wrapper; }

private:
    Firebird::ThrowStatusWrapper m_wrapper;
};

// Raises the Firebird exception as FirebirdError (text as Firebird formats it, GDS code,
// SQLCODE).
[[noreturn]] void raise(Client &c, const Firebird::FbException &e);

// Runs f, turning a Firebird exception into FirebirdError.
template <class F> auto guarded(Client &c, F &&f) -> decltype(f())
{
    try {
        return f();
    } catch (const Firebird::FbException &e) {
        raise(c, e);
    }
}

// Owns one reference of a Firebird interface. end() runs the interface's closing call,
// which releases it when it succeeds; when the call fails the reference is released all
// the same and the error is raised. Dropping a handle (destruction, reset, assignment) ends
// it quietly: a transaction is rolled back, an attachment detached, a statement freed, a
// cursor closed, a blob cancelled; other interfaces are released (builders disposed).
template <class T> class Handle
{
public:
    Handle() = default;
    Handle(Client &c, T *p)
        : m_client(&c)
        , m_p(p)
    {
    }
    Handle(Handle &&o) noexcept
        : m_client(o.m_client)
        , m_p(std::exchange(o.m_p, nullptr))
    {
    }
    Handle &operator=(Handle &&o) noexcept
    {
        if (this != &o) {
            reset();
            m_client = o.m_client;
            m_p = std::exchange(o.m_p, nullptr);
        }
        return *this;
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() { reset(); }

    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    // end([](T *p, Firebird::ThrowStatusWrapper *st) { p->commit(st); })
    template <class Op> void end(Op op)
    {
        T *p = std::exchange(m_p, nullptr);
        if (!p)
            return;
        try {
            Status st(*m_client);
            guarded(*m_client, [&] { op(p, &st); });
        } catch (...) {
            giveBack(p);
            throw;
        }
    }

    // The default ending, never raising.
    void reset() noexcept
    {
        T *p = std::exchange(m_p, nullptr);
        if (!p)
            return;
        try {
            Status st(*m_client);
            if constexpr (std::is_same_v<T, Firebird::ITransaction>)
                p->rollback(&st);
            else if constexpr (std::is_same_v<T, Firebird::IAttachment>)
                p->detach(&st);
            else if constexpr (std::is_same_v<T, Firebird::IStatement>)
                p->free(&st);
            else if constexpr (std::is_same_v<T, Firebird::IResultSet>)
                p->close(&st);
            else if constexpr (std::is_same_v<T, Firebird::IBlob>)
                p->cancel(&st);
            else
                giveBack(p);
        } catch (...) {
            giveBack(p);
        }
    }

    // Gives the reference back without any call: the object went with its attachment.
    void abandon() noexcept
    {
        if (T *p = std::exchange(m_p, nullptr))
            giveBack(p);
    }

private:
    static void giveBack(T *p) noexcept
    {
        if constexpr (std::is_base_of_v<Firebird::IReferenceCounted, T>)
            p->release();
        else
            p->dispose();
    }

    Client *m_client = nullptr;
    T *m_p = nullptr;
};

// ---- Texts

enum class TextCodec { Win1252, Utf8, Octets };

inline constexpr unsigned kCsNone = 0;
inline constexpr unsigned kCsOctets = 1;
inline constexpr unsigned kCsUnicodeFss = 3;
inline constexpr unsigned kCsUtf8 = 4;
inline constexpr unsigned kCsWin1252 = 53;

TextCodec codecOf(unsigned charset);
int bytesPerChar(unsigned charset);
QByteArray encodeText(const QString &text, TextCodec codec);
QString decodeText(const QByteArray &bytes, TextCodec codec);

// Statement text travels in the connection's character set, like the values: an accented
// literal in the SQL must arrive as the same character the parameters would carry.
QByteArray statementText(const QString &sql, const ConnectionParams &params);
unsigned dialectOf(const ConnectionParams &params);

// One column of a result: its definition and where it sits in the output message.
struct Column {
    FieldDef def;
    unsigned type = 0;
    int subType = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charset = 0;
};

// The columns of a statement's output message.
QList<Column> describeColumns(Client &c, Firebird::IMessageMetadata *meta);
// The current output message as values (blobs read through the attachment in t).
QList<Value> decodeRow(Client &c, Firebird::IAttachment *att, Firebird::ITransaction *t,
    const QList<Column> &columns, const unsigned char *buffer, bool trimChar);

// The input message for values, one per marker, against the statement's input metadata.
// Blob values are written through the attachment in t. An empty handle when the statement
// takes no parameters.
Handle<Firebird::IMessageMetadata> bindValues(Client &c, Firebird::IAttachment *att,
    Firebird::ITransaction *t, Firebird::IStatement *stmt, const QList<Value> &values,
    const ConnectionParams &params, std::vector<unsigned char> &buffer);

} // namespace vardel::fb

namespace vardel
{

struct Connection::Impl {
    Connection *self = nullptr;
    ConnectionParams params;
    std::function<void(Connection &)> hook;
    int tag = 0;
    bool keepOpen = true;
    fb::Client *client = nullptr;
    fb::Handle<Firebird::IAttachment> att;
    fb::Handle<Firebird::ITransaction> tra; // explicit transaction
    quint64 generation = 0; // changes at every attachment
    QList<Query::Impl *> queries;
    bool closing = false;

    void requireOpen();
    // lockTimeout: seconds a statement waits for what another transaction holds (0: no
    // wait; negative: as long as it takes).
    fb::Handle<Firebird::ITransaction> startTra(int lockTimeout = -1);
    void endOwnQueriesOn(Firebird::ITransaction *t);
    void queryClosed();
    // Commits t; when the commit fails, t is rolled back (or released) and the error raised.
    void commitTra(fb::Handle<Firebird::ITransaction> &t);
};

struct Query::Impl {
    Connection *conn = nullptr;
    QString sql;
    QString prepared;
    QStringList markers; // name per "?" (empty for a plain "?")
    QStringList names; // distinct names, in order
    QHash<QString, Value> values;
    QList<Value> positional; // one value per marker (setParamValues)
    bool byPosition = false;

    fb::Handle<Firebird::IStatement> stmt;
    quint64 stmtGeneration = 0;
    unsigned stmtType = 0;

    // cursor
    bool active = false;
    fb::Handle<Firebird::IResultSet> rs;
    Firebird::ITransaction *cursorTra = nullptr; // the transaction the cursor reads in
    fb::Handle<Firebird::ITransaction> ownTra; // that transaction when the cursor started it
    fb::Handle<Firebird::IMessageMetadata> outMeta;
    std::vector<unsigned char> outBuf;
    QList<fb::Column> columns;
    QList<QList<Value>> rows;
    int pos = 0; // current row index in rows
    bool exhausted = false; // the cursor gave its last row
    bool forwardOnly = false; // rows left behind are let go

    fb::Client &client() { return *conn->d->client; }
    void setSql(const QString &s);
    void prepare(Firebird::ITransaction *t);
    void releaseStatement();
    QList<Value> markerValues() const;
    void describeOutput();
    bool fetchOne(); // appends a row; false at the end
    void fetchAll();
    void endCursor(bool commit);
    void closeCursor();
};

} // namespace vardel
