// Connection: attachment, explicit transactions, statements without parameters.

#include "environment/firebird/FirebirdInterno.h"

using namespace Firebird;

namespace vardel
{

using fb::guarded;
using fb::Handle;
using fb::Status;

namespace
{

// Encodes the attachment parameters for both attaching and creating. Empty user, password and
// role, and a timeout of 0 or less, are left out instead of being sent as blank values.
QByteArray dpbFor(fb::Client &c, const ConnectionParams &p, bool create)
{
    Status st(c);
    return guarded(c, [&] {
        Handle<IXpbBuilder> dpb(c, c.util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
        if (!p.user.isEmpty())
            dpb->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
        if (!p.password.isEmpty())
            dpb->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
        if (!p.role.isEmpty())
            dpb->insertString(&st, isc_dpb_sql_role_name, p.role.toUtf8().constData());
        dpb->insertInt(&st, isc_dpb_sql_dialect, int(fb::dialectOf(p)));
        if (p.connectTimeoutSeconds > 0)
            dpb->insertInt(&st, isc_dpb_connect_timeout, p.connectTimeoutSeconds);
        // A new database gets WIN1252 both as its default and for this attachment; p.charset plays
        // no part here.
        if (create) {
            dpb->insertString(&st, isc_dpb_set_db_charset, "WIN1252");
            dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1252");
        } else {
            // Blank means NONE and " win1252 " becomes "WIN1252", the same normalisation
            // sameAttachment() compares with.
            const QString cs
                = p.charset.trimmed().isEmpty() ? QStringLiteral("NONE") : p.charset.trimmed().toUpper();
            dpb->insertString(&st, isc_dpb_lc_ctype, cs.toLatin1().constData());
        }
        // Copies the bytes, because the buffer belongs to the builder, whose handle ends with this
        // lambda.
        return QByteArray(
            reinterpret_cast<const char *>(dpb->getBuffer(&st)), int(dpb->getBufferLength(&st)));
    });
}

void commitIn(ITransaction *t, ThrowStatusWrapper *st)
{
    t->commit(st);
}

} // namespace

Connection::Connection()
    : d(std::make_unique<Impl>())
{
    // Lets the Impl methods open and close through the public calls, as requireOpen() and
    // queryClosed() do.
    d->self = this;
}

Connection::Connection(const ConnectionParams &params)
    : Connection()
{
    d->params = params;
}

ConnectionParams &Connection::params()
{
    return d->params;
}
const ConnectionParams &Connection::params() const
{
    return d->params;
}
void Connection::setParams(const ConnectionParams &params)
{
    // An attachment already open keeps the settings it was made with, but execute() reads the
    // character set and dialect from here on each call.
    d->params = params;
}
void Connection::setBeforeConnect(std::function<void(Connection &)> hook)
{
    d->hook = std::move(hook);
}
int Connection::tag() const
{
    return d->tag;
}
void Connection::setTag(int tag)
{
    d->tag = tag;
}
bool Connection::keepOpen() const
{
    return d->keepOpen;
}
void Connection::setKeepOpen(bool keep)
{
    d->keepOpen = keep;
}
bool Connection::isOpen() const
{
    return bool(d->att);
}
bool Connection::inTransaction() const
{
    return bool(d->tra);
}

void Connection::open(const ConnectionParams &params)
{
    setParams(params);
    open();
}

void Connection::open()
{
    // Tested before the hook, so the hook does not run for a connection that is already open.
    if (d->att)
        return;
    if (d->hook)
        d->hook(*this);
    attach(); // the hook may have opened it itself
}

void Connection::attach()
{
    if (d->att)
        return;
    const ConnectionParams &p = d->params;
    if (p.database.trimmed().isEmpty())
        throw VardelError(QStringLiteral("Database name missing"));
    fb::Client &c = fb::loadClient(p.clientLibrary);
    const QByteArray dpb = dpbFor(c, p, false);
    Status st(c);
    IAttachment *att = guarded(c, [&] {
        return c.provider->attachDatabase(&st, p.database.toUtf8().constData(), unsigned(dpb.size()),
            reinterpret_cast<const unsigned char *>(dpb.constData()));
    });
    // The members change only after the attach has succeeded; a failure above leaves the
    // connection closed as it was.
    d->client = &c;
    d->att = Handle<IAttachment>(c, att);
    // Counted up on every attach, adopt and close, so a number noted earlier no longer matches
    // once the attachment has changed.
    ++d->generation;
}

void Connection::adopt(Connection &other)
{
    // Adopting itself or a closed connection is a silent no-op, decided before the checks that
    // throw.
    if (&other == this || !other.d->att)
        return;
    if (d->att)
        throw VardelError(QStringLiteral("The connection is already open"));
    // A transaction or query of the other connection is tied to its attachment and would be left
    // behind without it.
    if (other.d->tra || !other.d->queries.isEmpty())
        throw VardelError(QStringLiteral("An attachment in use cannot change connections"));
    d->client = other.d->client;
    d->att = std::move(other.d->att);
    ++d->generation;
    ++other.d->generation;
}

bool Connection::sameAttachment(const ConnectionParams &a, const ConnectionParams &b)
{
    const auto charset = [](const ConnectionParams &p) {
        const QString cs = p.charset.trimmed().toUpper();
        return cs.isEmpty() ? QStringLiteral("NONE") : cs;
    };
    // Values are compared by their effect: dialects 0 and 3 are equal, as are an empty character
    // set and "none", or an empty library name and one ending in ".dll".
    return a.database == b.database && a.user == b.user && a.password == b.password && a.role == b.role
        && fb::dialectOf(a) == fb::dialectOf(b) && charset(a) == charset(b)
        && a.connectTimeoutSeconds == b.connectTimeoutSeconds
        && bibliotecaCliente(a.clientLibrary) == bibliotecaCliente(b.clientLibrary);
}

void Connection::createDatabase(const QString &location, const ConnectionParams &params)
{
    fb::Client &c = fb::loadClient(params.clientLibrary);
    const QByteArray dpb = dpbFor(c, params, true);
    Status st(c);
    Handle<IAttachment> att(c, guarded(c, [&] {
        return c.provider->createDatabase(&st, location.toUtf8().constData(), unsigned(dpb.size()),
            reinterpret_cast<const unsigned char *>(dpb.constData()));
    }));
    att.end([](IAttachment *a, ThrowStatusWrapper *s) { a->detach(s); });
}

void Connection::Impl::requireOpen()
{
    // Goes through open(), so the before-connect hook configures the connection again after
    // queryClosed() has closed it.
    if (!att)
        self->open();
}

Handle<ITransaction> Connection::Impl::startTra(int lockTimeout)
{
    QByteArray tpb;
    tpb.append(char(isc_tpb_version3));
    tpb.append(char(isc_tpb_write));
    tpb.append(char(isc_tpb_read_committed));
    tpb.append(char(isc_tpb_rec_version));
    // A timeout is only added to the waiting mode: -1 gives wait alone, 0 gives nowait, and 300
    // gives wait, then the timeout tag, the length 4 and the bytes 44, 1, 0, 0.
    if (lockTimeout == 0) {
        tpb.append(char(isc_tpb_nowait));
    } else {
        tpb.append(char(isc_tpb_wait));
        if (lockTimeout > 0) {
            // Length, then the seconds in little-endian order.
            const quint32 segundos = quint32(lockTimeout);
            tpb.append(char(isc_tpb_lock_timeout));
            tpb.append(char(4));
            for (int i = 0; i < 4; ++i)
                tpb.append(char((segundos >> (8 * i)) & 0xFF));
        }
    }
    Status st(*client);
    return Handle<ITransaction>(*client, guarded(*client, [&] {
        return att->startTransaction(
            &st, unsigned(tpb.size()), reinterpret_cast<const unsigned char *>(tpb.constData()));
    }));
}

void Connection::Impl::commitTra(Handle<ITransaction> &t)
{
    // A failed commit leaves nothing hanging: the handle rolls the transaction back (or
    // releases it) before the error goes on.
    Handle<ITransaction> ending = std::move(t);
    ending.end(commitIn);
}

void Connection::startTransaction()
{
    startTransaction(-1);
}

void Connection::startTransaction(int lockTimeoutSeconds)
{
    // Comes first because startTra() uses the client and the attachment that opening fills in.
    d->requireOpen();
    if (d->tra)
        throw VardelError(QStringLiteral("A transaction is already active"));
    d->tra = d->startTra(lockTimeoutSeconds);
}

void Connection::commit()
{
    if (!d->tra)
        return;
    d->endOwnQueriesOn(d->tra.get());
    d->commitTra(d->tra);
}

void Connection::rollback()
{
    if (!d->tra)
        return;
    d->endOwnQueriesOn(d->tra.get());
    // Moved out first, so inTransaction() is already false even when the rollback throws.
    Handle<ITransaction> t = std::move(d->tra);
    t.end([](ITransaction *p, ThrowStatusWrapper *st) { p->rollback(st); });
}

ScopedTransaction::ScopedTransaction(Connection &connection, int lockTimeoutSeconds)
    : m_connection(connection)
    , m_own(!connection.inTransaction())
{
    // If starting throws, the object was never constructed, so its destructor does not run and
    // there is nothing to roll back.
    if (m_own)
        m_connection.startTransaction(lockTimeoutSeconds);
}

ScopedTransaction::~ScopedTransaction()
{
    if (!m_own)
        return;
    // An exception leaving a destructor would end the program, so a failed rollback stops here.
    try {
        m_connection.rollback();
    } catch (...) {
        // the work's own error, if any, is the one that matters
    }
}

void ScopedTransaction::commit()
{
    if (!m_own)
        return;
    // Cleared before the commit, so the destructor attempts no rollback even if the commit throws,
    // and a second commit() does nothing.
    m_own = false;
    m_connection.commit(); // a failed commit rolls the transaction back itself
}

// Uses the explicit transaction when there is one, otherwise a private one that is committed only
// after the statement has succeeded. An exception on the way skips that commit.
qint64 Connection::execute(const QString &sql)
{
    d->requireOpen();
    fb::Client &c = *d->client;
    const QByteArray text = fb::statementText(sql, d->params);
    Handle<ITransaction> own;
    if (!d->tra)
        own = d->startTra();
    ITransaction *t = d->tra ? d->tra.get() : own.get();
    Status st(c);
    qint64 rows = 0;
    {
        // The inner block makes sure the statement is freed before the private transaction it was
        // prepared in is committed.
        Handle<IStatement> stmt(c, guarded(c, [&] {
            return d->att->prepare(&st, t, unsigned(text.size()), text.constData(), fb::dialectOf(d->params),
                IStatement::PREPARE_PREFETCH_METADATA);
        }));
        guarded(c, [&] {
            stmt->execute(&st, t, nullptr, nullptr, nullptr, nullptr);
            const unsigned type = stmt->getType(&st);
            // Only these three kinds are asked for a count; a CREATE TABLE, for example, returns
            // 0.
            if (type == isc_info_sql_stmt_insert || type == isc_info_sql_stmt_update
                || type == isc_info_sql_stmt_delete)
                rows = qint64(stmt->getAffectedRecords(&st));
        });
        stmt.end([](IStatement *s, ThrowStatusWrapper *st2) { s->free(st2); });
    }
    if (own)
        d->commitTra(own);
    return rows;
}

qint64 Connection::execute(const QString &sql, const QList<Value> &values)
{
    Query q(*this, sql);
    q.setParamValues(values);
    return q.execute();
}

void Connection::Impl::endOwnQueriesOn(ITransaction *t)
{
    for (Query::Impl *q : queries) {
        // Cursors running in another transaction are left alone. The remaining rows are fetched
        // before the cursor ends, since they could not be read from it afterwards.
        if (q->cursorTra == t && q->rs) {
            q->fetchAll();
            q->endCursor(true);
        }
    }
}

void Connection::Impl::queryClosed()
{
    // With keepOpen off, the connection closes once no query is active. An explicit transaction
    // prevents that, because closing would roll it back, and the closing flag stops a call made
    // during close() from starting a second one.
    if (keepOpen || closing || tra || !att)
        return;
    for (Query::Impl *q : queries)
        if (q->active)
            return;
    self->close();
}

Connection::~Connection()
{
    try {
        close();
    } catch (...) {
    }
    for (Query::Impl *q : d->queries)
        q->conn = nullptr; // a query that outlives its connection can only be destroyed
}

void Connection::close()
{
    if (!d->att)
        return;
    d->closing = true;
    // The order follows dependence: cursors and statements, then the transaction, then the
    // attachment they all live in. A cursor that fails to close is passed over, so its statement
    // and the other queries are still released.
    for (Query::Impl *q : d->queries) {
        try {
            q->closeCursor();
        } catch (...) {
        }
        q->releaseStatement();
    }
    d->tra.reset(); // rolled back, or released when that fails
    ++d->generation;
    d->closing = false;
    // A lost connection cannot detach cleanly; it is closed all the same.
    d->att.reset();
}

} // namespace vardel
