// Query: statements with parameters and cursors over their results.

#include "environment/firebird/FirebirdInterno.h"

using namespace Firebird;

namespace vardel
{

using fb::guarded;
using fb::Handle;
using fb::Status;

namespace
{

// SELECT ... FOR UPDATE has a statement type of its own and also needs a cursor; open() runs every
// other type with a plain execute.
bool isSelect(unsigned type)
{
    return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
}

} // namespace

// Parameter values survive by name. Going from ":A, :B, :A" to ":B, :C" keeps B, drops A and
// starts C as a default Value. markers holds one entry per "?" with repeats (A, B, A), names holds
// each name once (A, B).
void Query::Impl::setSql(const QString &s)
{
    sql = s;
    markers.clear();
    prepared = convertNamedParams(s, &markers);
    // Copied before the clear, since the loop below looks the old values up while it refills the
    // hash.
    QHash<QString, Value> old = values;
    values.clear();
    names.clear();
    for (const QString &n : markers) {
        if (n.isEmpty() || names.contains(n))
            continue;
        names << n;
        values.insert(n, old.value(n));
    }
    positional.clear();
    byPosition = false;
}

QList<Value> Query::Impl::markerValues() const
{
    QList<Value> vals;
    vals.reserve(markers.size());
    // Both modes index by marker position. A list given to setParamValues that is too short leaves
    // the remaining markers with a default Value, and surplus entries are ignored. In named mode
    // positional is empty, so a plain "?" gets a default Value too.
    for (int m = 0; m < markers.size(); ++m)
        vals << (byPosition || markers[m].isEmpty() ? positional.value(m) : values.value(markers[m]));
    return vals;
}

void Query::Impl::releaseStatement()
{
    // A statement of an earlier attachment went with it: only its reference is given back.
    if (conn->d->att && stmtGeneration == conn->d->generation)
        stmt.reset();
    else
        stmt.abandon();
}

void Query::Impl::prepare(ITransaction *t)
{
    // The statement is reused for as long as the attachment it was prepared on lasts. The SQL text
    // is not compared here, so whoever changes it must release the statement first, as
    // Query::setSql does.
    if (stmt && stmtGeneration == conn->d->generation)
        return;
    releaseStatement();
    fb::Client &c = client();
    const QByteArray text = fb::statementText(prepared, conn->d->params);
    Status st(c);
    stmt = Handle<IStatement>(c, guarded(c, [&] {
        return conn->d->att->prepare(&st, t, unsigned(text.size()), text.constData(),
            fb::dialectOf(conn->d->params), IStatement::PREPARE_PREFETCH_METADATA);
    }));
    stmtGeneration = conn->d->generation;
    stmtType = guarded(c, [&] { return stmt->getType(&st); });
}

// Sizes the buffer that each fetch writes into and records where every column sits in it. Needs a
// prepared statement, and must run before a cursor is opened or a row decoded.
void Query::Impl::describeOutput()
{
    fb::Client &c = client();
    Status st(c);
    outMeta = Handle<IMessageMetadata>(c, guarded(c, [&] { return stmt->getOutputMetadata(&st); }));
    outBuf.assign(guarded(c, [&] { return outMeta->getMessageLength(&st); }), 0);
    columns = fb::describeColumns(c, outMeta.get());
}

// The row is decoded into Values at once, because the next fetch overwrites outBuf and text or
// binary blobs can be read only while cursorTra is alive.
bool Query::Impl::fetchOne()
{
    if (exhausted || !rs)
        return false;
    fb::Client &c = client();
    Status st(c);
    const int r = guarded(c, [&] { return rs->fetchNext(&st, outBuf.data()); });
    if (r != IStatus::RESULT_OK) {
        // The end of the data closes the cursor and commits its own transaction right away,
        // without waiting for close(); the rows already read remain available.
        endCursor(true);
        return false;
    }
    rows << fb::decodeRow(c, conn->d->att.get(), cursorTra, columns, outBuf.data(), conn->d->params.trimChar);
    return true;
}

// Reads the rest of the result into rows without moving pos. When it returns normally, the cursor
// has been closed too.
void Query::Impl::fetchAll()
{
    while (fetchOne()) { }
}

// Closes the Firebird cursor (rows already read stay) and ends its own transaction. Never
// raises: a failing close or commit ends in the handles' quiet endings.
void Query::Impl::endCursor(bool commit)
{
    exhausted = true;
    try {
        // The cursor is closed before its transaction ends. end() does nothing on an empty handle,
        // so this also serves statements that never opened a cursor.
        rs.end([](IResultSet *r, ThrowStatusWrapper *st) { r->close(st); });
    } catch (...) {
    }
    // ownTra is set only when open() started the transaction; an explicit one of the connection is
    // left running for its owner to end.
    if (ownTra) {
        try {
            if (commit)
                conn->d->commitTra(ownTra);
            else
                ownTra.reset();
        } catch (...) {
        }
    }
    cursorTra = nullptr;
}

void Query::Impl::closeCursor()
{
    if (!active)
        return;
    if (conn->d->att) {
        endCursor(true);
    } else {
        // The attachment is gone, and the cursor and its transaction with it.
        rs.abandon();
        ownTra.abandon();
        cursorTra = nullptr;
    }
    outMeta.reset();
    rows.clear();
    columns.clear();
    pos = 0;
    exhausted = false;
    active = false;
}

// The connection keeps a bare pointer to this state, so the destructor has to take it out of the
// list again.
Query::Query(Connection &connection, const QString &sql)
    : d(std::make_unique<Impl>())
{
    d->conn = &connection;
    d->setSql(sql);
    connection.d->queries << d.get();
}

Query::~Query()
{
    if (!d->conn)
        return;
    // Closing may raise through the connection, and an exception must not leave a destructor.
    try {
        close();
    } catch (...) {
    }
    d->releaseStatement();
    d->conn->d->queries.removeAll(d.get());
}

Connection &Query::connection() const
{
    return *d->conn;
}

// The prepared statement is dropped because prepare() would otherwise go on running the old text.
void Query::setSql(const QString &sql)
{
    close();
    d->releaseStatement();
    d->setSql(sql);
}

QString Query::sql() const
{
    return d->sql;
}
QString Query::preparedSql() const
{
    return d->prepared;
}
QStringList Query::paramNames() const
{
    return d->names;
}

// ":nome" and "nome" both look up "NOME". The reference points into the hash, so it must not be
// held across setSql, which rebuilds it. Assigning through it does not leave the positional mode.
Value &Query::param(const QString &name)
{
    const QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1).toUpper() : name.toUpper();
    auto it = d->values.find(key);
    if (it == d->values.end())
        throw VardelError(QStringLiteral("Parameter '%1' not found").arg(name));
    return *it;
}

void Query::clearParams()
{
    for (auto it = d->values.begin(); it != d->values.end(); ++it)
        *it = Value();
    d->positional.clear();
    d->byPosition = false;
}

void Query::setParamValues(const QList<Value> &values)
{
    d->positional = values;
    d->byPosition = true;
}

// Runs in the connection's explicit transaction if there is one, otherwise in one of its own. Any
// exception before the commit destroys own, which rolls it back.
qint64 Query::execute()
{
    close();
    Connection::Impl &cd = *d->conn->d;
    cd.requireOpen();
    fb::Client &c = d->client();
    Handle<ITransaction> own;
    if (!cd.tra)
        own = cd.startTra();
    ITransaction *t = cd.tra ? cd.tra.get() : own.get();
    // Must come before bindValues, which builds the input message from the statement's metadata.
    d->prepare(t);
    std::vector<unsigned char> inBuf;
    const Handle<IMessageMetadata> inMeta
        = fb::bindValues(c, cd.att.get(), t, d->stmt.get(), d->markerValues(), cd.params, inBuf);
    Status st(c);
    qint64 rows = 0;
    {
        // A statement may still return an output row, for example with RETURNING; it needs a
        // buffer to land in, and its content is discarded.
        const Handle<IMessageMetadata> out(c, guarded(c, [&] { return d->stmt->getOutputMetadata(&st); }));
        guarded(c, [&] {
            std::vector<unsigned char> outBuf(out->getMessageLength(&st));
            d->stmt->execute(&st, t, inMeta.get(), inBuf.data(), out.get(), outBuf.data());
            const unsigned type = d->stmtType;
            // Other statement types, such as DDL, report 0 rows.
            if (type == isc_info_sql_stmt_insert || type == isc_info_sql_stmt_update
                || type == isc_info_sql_stmt_delete || type == isc_info_sql_stmt_exec_procedure)
                rows = qint64(d->stmt->getAffectedRecords(&st));
        });
    }
    if (own)
        cd.commitTra(own);
    return rows;
}

// Leaves the query on row 0, with only that row fetched. On failure everything started here is
// undone and the error goes on to the caller.
void Query::open()
{
    close();
    Connection::Impl &cd = *d->conn->d;
    cd.requireOpen();
    fb::Client &c = d->client();
    if (!cd.tra)
        d->ownTra = cd.startTra();
    ITransaction *t = cd.tra ? cd.tra.get() : d->ownTra.get();
    d->cursorTra = t;
    d->active = true;
    d->exhausted = false;
    try {
        d->prepare(t);
        d->describeOutput();
        std::vector<unsigned char> inBuf;
        const Handle<IMessageMetadata> inMeta
            = fb::bindValues(c, cd.att.get(), t, d->stmt.get(), d->markerValues(), cd.params, inBuf);
        Status st(c);
        if (isSelect(d->stmtType)) {
            d->rs = Handle<IResultSet>(c, guarded(c, [&] {
                return d->stmt->openCursor(&st, t, inMeta.get(), inBuf.data(), d->outMeta.get(), 0);
            }));
        } else {
            // A statement with one output row (EXECUTE PROCEDURE, RETURNING).
            guarded(c, [&] {
                d->stmt->execute(&st, t, inMeta.get(), inBuf.data(), d->outMeta.get(), d->outBuf.data());
            });
            if (!d->columns.isEmpty())
                d->rows << fb::decodeRow(
                    c, cd.att.get(), t, d->columns, d->outBuf.data(), cd.params.trimChar);
        }
        // Without a cursor there is nothing more to fetch, so an own transaction is committed at
        // once and the single row is served from rows.
        if (!d->rs)
            d->endCursor(true);
        else
            d->fetchOne();
    } catch (...) {
        // The cursor goes before the transaction it reads in.
        d->rs.reset();
        d->ownTra.reset(); // rolled back
        d->cursorTra = nullptr;
        d->exhausted = true;
        d->active = false;
        d->rows.clear();
        d->outMeta.reset();
        throw;
    }
    d->pos = 0;
}

void Query::close()
{
    if (!d->active)
        return;
    // The query is already inactive when the connection is told, so it no longer counts as open
    // there.
    d->closeCursor();
    d->conn->d->queryClosed();
}

bool Query::isOpen() const
{
    return d->active;
}
bool Query::eof() const
{
    return !d->active || d->pos >= d->rows.size();
}
bool Query::bof() const
{
    return d->pos == 0;
}
int Query::recNo() const
{
    return eof() ? 0 : d->pos + 1;
}

// Only the index moves, so this works even after the cursor and its transaction have ended.
void Query::first()
{
    if (!d->active)
        throw ClosedDatasetError();
    d->pos = 0;
}

void Query::next()
{
    if (!d->active)
        throw ClosedDatasetError();
    // Stops pos from running beyond rows.size(), the position that means eof.
    if (d->pos >= d->rows.size())
        return;
    if (d->forwardOnly) {
        d->rows.clear();
        d->pos = 0;
        d->fetchOne();
        return;
    }
    ++d->pos;
    // Fetches only when the move leaves the rows already read. With 2 rows kept, going from pos 1
    // to 2 tries a fetch: a new row becomes current, and if none comes pos equals the size and
    // eof() is true.
    if (d->pos >= d->rows.size())
        d->fetchOne();
}

void Query::setForwardOnly(bool forwardOnly)
{
    d->forwardOnly = forwardOnly;
}

QList<FieldDef> Query::fields() const
{
    QList<FieldDef> out;
    for (const fb::Column &c : d->columns)
        out << c.def;
    return out;
}

int Query::fieldCount() const
{
    return int(d->columns.size());
}

// When two columns share a name, the first one wins.
int Query::fieldIndex(const QString &name) const
{
    for (int i = 0; i < d->columns.size(); ++i)
        if (d->columns[i].def.name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Query::hasField(const QString &name) const
{
    return fieldIndex(name) >= 0;
}

Value Query::field(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw FieldNotFoundError(name);
    return field(i);
}

Value Query::field(int index) const
{
    if (!d->active)
        throw ClosedDatasetError();
    if (index < 0 || index >= d->columns.size())
        throw VardelError(QStringLiteral("Field index out of range"));
    // Past the last row of an open query the answer is a default Value; a closed query or a bad
    // index raises.
    if (d->pos >= d->rows.size())
        return Value();
    return d->rows[d->pos][index];
}

QList<Value> Query::row() const
{
    if (!d->active || d->pos >= d->rows.size())
        return {};
    return d->rows[d->pos];
}

} // namespace vardel
