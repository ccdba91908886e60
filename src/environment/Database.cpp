#include "environment/Database.h"
#include "environment/Regional.h"

#include <firebird/Interface.h>

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <dlfcn.h>
#include <cstring>
#include <mutex>
#include <vector>

using namespace Firebird;

namespace vardel {

// ---------------------------------------------------------------------------------------
// Client library

namespace {

using GetMasterFn = IMaster *(*)();
using SqlCodeFn = ISC_LONG (*)(const ISC_STATUS *);

struct Client {
    QString library;
    IMaster *master = nullptr;
    IUtil *util = nullptr;
    IProvider *provider = nullptr;
    SqlCodeFn sqlcode = nullptr;
};

std::mutex g_clientsMutex;
QHash<QString, Client *> g_clients;  // loaded libraries live for the whole run

const char *const kPlatformClient = "libfbclient.so.2";

Client &loadClient(const QString &valorDll)
{
    const QString library = bibliotecaCliente(valorDll);
    std::lock_guard<std::mutex> lock(g_clientsMutex);
    if (Client *c = g_clients.value(library))
        return *c;
    void *handle = dlopen(library.toLocal8Bit().constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        const char *why = dlerror();
        throw ClientLibraryError(QStringLiteral("Não foi possível carregar a biblioteca cliente do Firebird (%1): %2")
                                     .arg(library, QString::fromLocal8Bit(why ? why : "")),
                                 library);
    }
    auto getMaster = reinterpret_cast<GetMasterFn>(dlsym(handle, "fb_get_master_interface"));
    if (!getMaster) {
        dlclose(handle);
        throw ClientLibraryError(
            QStringLiteral("A biblioteca %1 não é uma biblioteca cliente do Firebird (sem fb_get_master_interface).")
                .arg(library),
            library);
    }
    auto *c = new Client;
    c->library = library;
    c->master = getMaster();
    c->util = c->master->getUtilInterface();
    c->provider = c->master->getDispatcher();
    c->sqlcode = reinterpret_cast<SqlCodeFn>(dlsym(handle, "isc_sqlcode"));
    g_clients.insert(library, c);
    return *c;
}

// A status wrapper that gives its IStatus back at the end of the scope.
struct Status {
    explicit Status(Client &c) : wrapper(c.master->getStatus()) {}
    ~Status() { wrapper.dispose(); }
    ThrowStatusWrapper *operator&() { return &wrapper; }
    ThrowStatusWrapper wrapper;
};

[[noreturn]] void raise(Client &c, const FbException &e)
{
    IStatus *s = e.getStatus();
    std::vector<char> buf(8192);
    c.util->formatStatus(buf.data(), unsigned(buf.size()), s);
    const QByteArray raw(buf.data());
    // Object names and key values come in the connection's character set.
    QString text = QString::fromUtf8(raw);
    if (text.contains(QChar::ReplacementCharacter))
        text = QStringDecoder("windows-1252").decode(raw);
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    const intptr_t *errs = s->getErrors();
    long gds = 0;
    if (errs && errs[0] == isc_arg_gds)
        gds = long(errs[1]);
    int sqlCode = 0;
    if (c.sqlcode && errs)
        sqlCode = int(c.sqlcode(errs));
    throw FirebirdError(text, gds, sqlCode);
}

// Runs f, turning a Firebird exception into FirebirdError.
template <class F>
auto guarded(Client &c, F &&f) -> decltype(f())
{
    try {
        return f();
    } catch (const FbException &e) {
        raise(c, e);
    }
}

// Owns one reference of a Firebird interface.
struct Releaser {
    template <class T>
    void operator()(T *p) const
    {
        if (p)
            p->release();
    }
};
template <class T>
using Ref = std::unique_ptr<T, Releaser>;

enum class TextCodec { Win1252, Utf8, Octets };

constexpr unsigned kCsNone = 0;
constexpr unsigned kCsOctets = 1;
constexpr unsigned kCsUnicodeFss = 3;
constexpr unsigned kCsUtf8 = 4;
constexpr unsigned kCsWin1252 = 53;

TextCodec codecOf(unsigned charset)
{
    switch (charset & 0xFF) {
    case kCsOctets:
        return TextCodec::Octets;
    case kCsUnicodeFss:
    case kCsUtf8:
        return TextCodec::Utf8;
    default:
        return TextCodec::Win1252;
    }
}

int bytesPerChar(unsigned charset)
{
    switch (charset & 0xFF) {
    case kCsUnicodeFss:
        return 3;
    case kCsUtf8:
        return 4;
    default:
        return 1;
    }
}

QByteArray encodeText(const QString &text, TextCodec codec)
{
    if (codec == TextCodec::Utf8)
        return text.toUtf8();
    return paraWindows1252(text);
}

QString decodeText(const QByteArray &bytes, TextCodec codec)
{
    if (codec == TextCodec::Utf8)
        return QString::fromUtf8(bytes);
    QStringDecoder dec("windows-1252");
    return dec.decode(bytes);
}

bool isSelect(unsigned type)
{
    return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
}

qint64 pow10(int n)
{
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

}  // namespace

QString bibliotecaCliente(const QString &valorDll)
{
    const QString v = valorDll.trimmed();
    if (v.isEmpty() || v.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        return QString::fromLatin1(kPlatformClient);
    return v;
}

void carregaBibliotecaCliente(const QString &valorDll)
{
    loadClient(valorDll);
}

// ---------------------------------------------------------------------------------------
// Named parameters

QString convertNamedParams(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    int i = 0;
    auto isNameStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted literal or identifier; a doubled quote stays inside.
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int j = int(sql.indexOf(QLatin1Char('\n'), i));
            if (j < 0)
                j = n;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = int(sql.indexOf(QLatin1String("*/"), i + 2));
            j = j < 0 ? n : j + 2;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            if (names)
                names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += QLatin1Char('?');
            i = j;
        } else if (c == QLatin1Char('?')) {
            if (names)
                names->append(QString());
            out += c;
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Connection

struct Connection::Impl {
    Connection *self = nullptr;
    ConnectionParams params;
    std::function<void(Connection &)> hook;
    int tag = 0;
    bool keepOpen = true;
    Client *client = nullptr;
    IAttachment *att = nullptr;
    ITransaction *tra = nullptr;  // explicit transaction
    quint64 generation = 0;       // changes at every attachment
    QList<Query::Impl *> queries;
    bool closing = false;

    void requireOpen();
    ITransaction *startTra();
    void endOwnQueriesOn(ITransaction *t);
    void queryClosed();
};

namespace {

QByteArray dpbFor(Client &c, const ConnectionParams &p, bool create)
{
    Status st(c);
    return guarded(c, [&] {
        IXpbBuilder *dpb = c.util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        if (!p.user.isEmpty())
            dpb->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
        if (!p.password.isEmpty())
            dpb->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
        if (!p.role.isEmpty())
            dpb->insertString(&st, isc_dpb_sql_role_name, p.role.toUtf8().constData());
        dpb->insertInt(&st, isc_dpb_sql_dialect, p.dialect > 0 ? p.dialect : 3);
        if (p.connectTimeoutSeconds > 0)
            dpb->insertInt(&st, isc_dpb_connect_timeout, p.connectTimeoutSeconds);
        if (create) {
            dpb->insertString(&st, isc_dpb_set_db_charset, "WIN1252");
            dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1252");
        } else {
            const QString cs = p.charset.trimmed().isEmpty() ? QStringLiteral("NONE") : p.charset.trimmed().toUpper();
            dpb->insertString(&st, isc_dpb_lc_ctype, cs.toLatin1().constData());
        }
        QByteArray out(reinterpret_cast<const char *>(dpb->getBuffer(&st)), int(dpb->getBufferLength(&st)));
        dpb->dispose();
        return out;
    });
}

}  // namespace

Connection::Connection() : d(std::make_unique<Impl>())
{
    d->self = this;
}

Connection::Connection(const ConnectionParams &params) : Connection()
{
    d->params = params;
}

ConnectionParams &Connection::params() { return d->params; }
const ConnectionParams &Connection::params() const { return d->params; }
void Connection::setParams(const ConnectionParams &params) { d->params = params; }
void Connection::setBeforeConnect(std::function<void(Connection &)> hook) { d->hook = std::move(hook); }
int Connection::tag() const { return d->tag; }
void Connection::setTag(int tag) { d->tag = tag; }
bool Connection::keepOpen() const { return d->keepOpen; }
void Connection::setKeepOpen(bool keep) { d->keepOpen = keep; }
bool Connection::isOpen() const { return d->att != nullptr; }
bool Connection::inTransaction() const { return d->tra != nullptr; }

void Connection::open(const ConnectionParams &params)
{
    setParams(params);
    open();
}

void Connection::open()
{
    if (d->att)
        return;
    if (d->hook)
        d->hook(*this);
    if (d->att)  // the hook may have opened it itself
        return;
    const ConnectionParams &p = d->params;
    if (p.database.trimmed().isEmpty())
        throw VardelError(QStringLiteral("Database name missing"));
    Client &c = loadClient(p.clientLibrary);
    const QByteArray dpb = dpbFor(c, p, false);
    Status st(c);
    IAttachment *att = guarded(c, [&] {
        return c.provider->attachDatabase(&st, p.database.toUtf8().constData(), unsigned(dpb.size()),
                                          reinterpret_cast<const unsigned char *>(dpb.constData()));
    });
    d->client = &c;
    d->att = att;
    ++d->generation;
}

void Connection::createDatabase(const QString &location, const ConnectionParams &params)
{
    Client &c = loadClient(params.clientLibrary);
    const QByteArray dpb = dpbFor(c, params, true);
    Status st(c);
    guarded(c, [&] {
        IAttachment *att = c.provider->createDatabase(&st, location.toUtf8().constData(), unsigned(dpb.size()),
                                                      reinterpret_cast<const unsigned char *>(dpb.constData()));
        att->detach(&st);
    });
}

void Connection::Impl::requireOpen()
{
    if (!att)
        self->open();
}

ITransaction *Connection::Impl::startTra()
{
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                        isc_tpb_rec_version, isc_tpb_wait};
    Status st(*client);
    return guarded(*client, [&] { return att->startTransaction(&st, sizeof tpb, tpb); });
}

void Connection::startTransaction()
{
    d->requireOpen();
    if (d->tra)
        throw VardelError(QStringLiteral("A transaction is already active"));
    d->tra = d->startTra();
}

ScopedTransaction::ScopedTransaction(Connection &connection)
    : m_connection(connection), m_own(!connection.inTransaction())
{
    if (m_own)
        m_connection.startTransaction();
}

ScopedTransaction::~ScopedTransaction()
{
    if (!m_own)
        return;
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
    m_own = false;
    m_connection.commit();
}

void Connection::commit()
{
    if (!d->tra)
        return;
    d->endOwnQueriesOn(d->tra);
    Status st(*d->client);
    guarded(*d->client, [&] { d->tra->commit(&st); });
    d->tra = nullptr;
}

void Connection::rollback()
{
    if (!d->tra)
        return;
    d->endOwnQueriesOn(d->tra);
    Status st(*d->client);
    ITransaction *t = d->tra;
    d->tra = nullptr;
    try {
        guarded(*d->client, [&] { t->rollback(&st); });
    } catch (...) {
        try {
            Status st2(*d->client);
            t->release();
        } catch (...) {
        }
        throw;
    }
}

// Statement text travels in the connection's character set, like the values: an accented
// literal in the SQL must arrive as the same character the parameters would carry.
static QByteArray statementText(const QString &sql, const ConnectionParams &params)
{
    return params.charset.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0
               ? sql.toUtf8()
               : encodeText(sql, TextCodec::Win1252);
}

qint64 Connection::execute(const QString &sql)
{
    d->requireOpen();
    Client &c = *d->client;
    const QByteArray text = statementText(sql, d->params);
    ITransaction *own = d->tra ? nullptr : d->startTra();
    ITransaction *t = d->tra ? d->tra : own;
    Status st(c);
    try {
        return guarded(c, [&] {
            IStatement *stmt = d->att->prepare(&st, t, unsigned(text.size()), text.constData(),
                                               unsigned(d->params.dialect > 0 ? d->params.dialect : 3),
                                               IStatement::PREPARE_PREFETCH_METADATA);
            qint64 rows = 0;
            try {
                stmt->execute(&st, t, nullptr, nullptr, nullptr, nullptr);
                const unsigned type = stmt->getType(&st);
                if (type == isc_info_sql_stmt_insert || type == isc_info_sql_stmt_update ||
                    type == isc_info_sql_stmt_delete)
                    rows = qint64(stmt->getAffectedRecords(&st));
            } catch (...) {
                stmt->release();
                throw;
            }
            stmt->free(&st);
            if (own)
                own->commit(&st);
            return rows;
        });
    } catch (...) {
        if (own) {
            try {
                Status st2(c);
                own->rollback(&st2);
            } catch (...) {
            }
        }
        throw;
    }
}

qint64 Connection::execute(const QString &sql, const QList<Value> &values)
{
    Query q(*this, sql);
    q.setParamValues(values);
    return q.execute();
}

// ---------------------------------------------------------------------------------------
// Query

namespace {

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

}  // namespace

struct Query::Impl {
    Connection *conn = nullptr;
    QString sql;
    QString prepared;
    QStringList markers;          // name per "?" (empty for a plain "?")
    QStringList names;            // distinct names, in order
    QHash<QString, Value> values;
    QList<Value> positional;      // one value per marker (setParamValues)
    bool byPosition = false;

    IStatement *stmt = nullptr;
    quint64 stmtGeneration = 0;
    unsigned stmtType = 0;

    // cursor
    bool active = false;
    IResultSet *rs = nullptr;
    ITransaction *cursorTra = nullptr;
    bool ownTra = false;
    IMessageMetadata *outMeta = nullptr;
    std::vector<unsigned char> outBuf;
    QList<Column> columns;
    QList<QList<Value>> rows;
    int pos = 0;              // current row index in rows
    bool exhausted = false;   // the cursor gave its last row

    Client &client() { return *conn->d->client; }
    void setSql(const QString &s);
    void prepare(ITransaction *t);
    void releaseStatement();
    IMessageMetadata *bindInput(ITransaction *t, std::vector<unsigned char> &buf);
    void describeOutput();
    QList<Value> readRow(ITransaction *t);
    bool fetchOne();           // appends a row; false at the end
    void fetchAll();
    void endCursor(bool commit);
    void closeCursor();
};

void Query::Impl::setSql(const QString &s)
{
    sql = s;
    markers.clear();
    prepared = convertNamedParams(s, &markers);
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

void Query::Impl::releaseStatement()
{
    if (stmt) {
        if (conn->d->att && stmtGeneration == conn->d->generation) {
            try {
                Status st(client());
                stmt->free(&st);
            } catch (...) {
                stmt->release();
            }
        } else {
            stmt->release();
        }
        stmt = nullptr;
    }
}

void Query::Impl::prepare(ITransaction *t)
{
    if (stmt && stmtGeneration == conn->d->generation)
        return;
    releaseStatement();
    Client &c = client();
    const QByteArray text = statementText(prepared, conn->d->params);
    Status st(c);
    guarded(c, [&] {
        stmt = conn->d->att->prepare(&st, t, unsigned(text.size()), text.constData(),
                                     unsigned(conn->d->params.dialect > 0 ? conn->d->params.dialect : 3),
                                     IStatement::PREPARE_PREFETCH_METADATA);
        stmtType = stmt->getType(&st);
    });
    stmtGeneration = conn->d->generation;
}

namespace {

// Which message type to send for a value against the statement's declared type.
struct Binding {
    unsigned type;
    int scale = 0;
    unsigned length = 0;
    unsigned charset = 0;
    int subType = 0;
};

}  // namespace

IMessageMetadata *Query::Impl::bindInput(ITransaction *t, std::vector<unsigned char> &buf)
{
    Client &c = client();
    Status st(c);
    return guarded(c, [&]() -> IMessageMetadata * {
        Ref<IMessageMetadata> in(stmt->getInputMetadata(&st));
        const unsigned count = in->getCount(&st);
        if (count == 0)
            return in.release();
        if (int(count) != markers.size())
            throw VardelError(QStringLiteral("Parameter count mismatch"));
        // Values per marker.
        QList<Value> vals;
        for (int m = 0; m < markers.size(); ++m)
            vals << (byPosition || markers[m].isEmpty() ? positional.value(m) : values.value(markers[m]));

        Ref<IMetadataBuilder> b(in->getBuilder(&st));
        QList<QByteArray> texts;   // encoded texts / blob contents per parameter
        texts.reserve(int(count));
        std::vector<bool> nulls(count, false);
        for (unsigned i = 0; i < count; ++i) {
            const Value &v = vals[int(i)];
            const unsigned declared = in->getType(&st, i) & ~1u;
            const int declScale = in->getScale(&st, i);
            unsigned declCs = in->getCharSet(&st, i);
            const QString cs = conn->d->params.charset.trimmed().toUpper();
            if (declared != SQL_TEXT && declared != SQL_VARYING && declared != SQL_BLOB)
                declCs = cs == QLatin1String("UTF8") ? kCsUtf8 : cs == QLatin1String("WIN1252") ? kCsWin1252 : kCsNone;
            QByteArray bytes;
            unsigned type = declared;
            int scale = declScale;
            unsigned length = in->getLength(&st, i);
            unsigned charset = in->getCharSet(&st, i);
            int subType = in->getSubType(&st, i);
            const auto &s = v.storage();
            // An empty date is a null date.
            bool nul = v.isNull();
            if (!nul && (declared == SQL_TYPE_DATE || declared == SQL_TIMESTAMP)) {
                const bool valid = declared == SQL_TYPE_DATE ? v.toDate().isValid() : v.toDateTime().isValid();
                nul = !valid;
            }
            nulls[i] = nul;
            if (nul) {
                if (declared == SQL_NULL) {
                    type = SQL_VARYING;
                    length = 1;
                    charset = kCsNone;
                }
            } else {
                unsigned target = declared;
                if (target == SQL_NULL) {
                    // Untyped marker: the value's own type.
                    if (std::holds_alternative<qint64>(s) || std::holds_alternative<bool>(s))
                        target = SQL_INT64;
                    else if (std::holds_alternative<Decimal>(s))
                        target = SQL_INT64;
                    else if (std::holds_alternative<double>(s))
                        target = SQL_DOUBLE;
                    else if (std::holds_alternative<QDate>(s))
                        target = SQL_TYPE_DATE;
                    else if (std::holds_alternative<QTime>(s))
                        target = SQL_TYPE_TIME;
                    else if (std::holds_alternative<QDateTime>(s))
                        target = SQL_TIMESTAMP;
                    else
                        target = SQL_VARYING;
                    scale = 0;
                    charset = declCs;
                }
                switch (target) {
                case SQL_TEXT:
                case SQL_VARYING: {
                    const TextCodec codec = codecOf(charset);
                    if (const auto *ba = std::get_if<QByteArray>(&s))
                        bytes = *ba;
                    else if (codec == TextCodec::Octets)
                        bytes = v.toString().toUtf8();
                    else
                        bytes = encodeText(v.toString(), codec);
                    type = SQL_VARYING;
                    length = unsigned(qMax<qsizetype>(bytes.size(), 1));
                    scale = 0;
                    break;
                }
                case SQL_SHORT:
                case SQL_LONG:
                case SQL_INT64: {
                    type = SQL_INT64;
                    length = sizeof(qint64);
                    qint64 raw = 0;
                    if (const auto *dec = std::get_if<Decimal>(&s)) {
                        raw = dec->value;
                        scale = -dec->scale;
                    } else if (const auto *iv = std::get_if<qint64>(&s)) {
                        raw = *iv;
                        scale = 0;
                    } else if (const auto *bv = std::get_if<bool>(&s)) {
                        raw = *bv ? 1 : 0;
                        scale = 0;
                    } else {
                        const Decimal dec = v.toDecimal(-declScale);
                        raw = dec.value;
                        scale = -dec.scale;
                    }
                    bytes = QByteArray(reinterpret_cast<const char *>(&raw), sizeof raw);
                    break;
                }
                case SQL_FLOAT:
                case SQL_DOUBLE:
                case SQL_D_FLOAT: {
                    type = SQL_DOUBLE;
                    length = sizeof(double);
                    scale = 0;
                    const double dv = v.toDouble();
                    bytes = QByteArray(reinterpret_cast<const char *>(&dv), sizeof dv);
                    break;
                }
                case SQL_TYPE_DATE: {
                    const QDate dt = v.toDate();
                    const ISC_DATE raw = c.util->encodeDate(unsigned(dt.year()), unsigned(dt.month()), unsigned(dt.day()));
                    type = SQL_TYPE_DATE;
                    length = sizeof raw;
                    scale = 0;
                    bytes = QByteArray(reinterpret_cast<const char *>(&raw), sizeof raw);
                    break;
                }
                case SQL_TYPE_TIME: {
                    QTime tm;
                    if (const auto *tv = std::get_if<QTime>(&s))
                        tm = *tv;
                    else
                        tm = v.toDateTime().time();
                    const ISC_TIME raw = c.util->encodeTime(unsigned(tm.hour()), unsigned(tm.minute()),
                                                            unsigned(tm.second()), unsigned(tm.msec()) * 10);
                    type = SQL_TYPE_TIME;
                    length = sizeof raw;
                    scale = 0;
                    bytes = QByteArray(reinterpret_cast<const char *>(&raw), sizeof raw);
                    break;
                }
                case SQL_TIMESTAMP: {
                    const QDateTime dt = v.toDateTime();
                    ISC_TIMESTAMP raw;
                    raw.timestamp_date = c.util->encodeDate(unsigned(dt.date().year()), unsigned(dt.date().month()),
                                                            unsigned(dt.date().day()));
                    raw.timestamp_time = c.util->encodeTime(unsigned(dt.time().hour()), unsigned(dt.time().minute()),
                                                            unsigned(dt.time().second()),
                                                            unsigned(dt.time().msec()) * 10);
                    type = SQL_TIMESTAMP;
                    length = sizeof raw;
                    scale = 0;
                    bytes = QByteArray(reinterpret_cast<const char *>(&raw), sizeof raw);
                    break;
                }
                case SQL_BOOLEAN: {
                    const FB_BOOLEAN raw = v.toBool() ? FB_TRUE : FB_FALSE;
                    type = SQL_BOOLEAN;
                    length = sizeof raw;
                    bytes = QByteArray(reinterpret_cast<const char *>(&raw), sizeof raw);
                    break;
                }
                case SQL_BLOB:
                case SQL_QUAD: {
                    QByteArray content;
                    if (const auto *ba = std::get_if<QByteArray>(&s))
                        content = *ba;
                    else if (subType == 1)
                        content = encodeText(v.toString(), codecOf(charset));
                    else
                        content = v.toBytes();
                    ISC_QUAD id;
                    IBlob *blob = conn->d->att->createBlob(&st, t, &id, 0, nullptr);
                    try {
                        const int chunk = 32 * 1024;
                        for (int off = 0; off < content.size(); off += chunk) {
                            const int len = qMin(chunk, int(content.size()) - off);
                            blob->putSegment(&st, unsigned(len), content.constData() + off);
                        }
                        blob->close(&st);
                    } catch (...) {
                        blob->release();
                        throw;
                    }
                    type = SQL_BLOB;
                    length = sizeof id;
                    bytes = QByteArray(reinterpret_cast<const char *>(&id), sizeof id);
                    break;
                }
                default:
                    throw VardelError(QStringLiteral("Unsupported parameter type %1").arg(declared));
                }
            }
            b->setType(&st, i, type | 1u);
            if (type == SQL_TEXT || type == SQL_VARYING)
                b->setCharSet(&st, i, charset);
            if (type == SQL_BLOB)
                b->setSubType(&st, i, subType);
            b->setLength(&st, i, length);
            b->setScale(&st, i, scale);
            texts << bytes;
        }
        in.reset();
        Ref<IMessageMetadata> meta(b->getMetadata(&st));
        b.reset();
        buf.assign(meta->getMessageLength(&st), 0);
        for (unsigned i = 0; i < count; ++i) {
            const QByteArray &bytes = texts[int(i)];
            unsigned char *base = buf.data();
            auto *nullFlag = reinterpret_cast<short *>(base + meta->getNullOffset(&st, i));
            if (nulls[i]) {
                *nullFlag = -1;
                continue;
            }
            *nullFlag = 0;
            unsigned char *at = base + meta->getOffset(&st, i);
            if ((meta->getType(&st, i) & ~1u) == SQL_VARYING) {
                const auto len = static_cast<unsigned short>(bytes.size());
                std::memcpy(at, &len, sizeof len);
                std::memcpy(at + sizeof len, bytes.constData(), size_t(bytes.size()));
            } else {
                std::memcpy(at, bytes.constData(), size_t(bytes.size()));
            }
        }
        return meta.release();
    });
}

void Query::Impl::describeOutput()
{
    Client &c = client();
    Status st(c);
    guarded(c, [&] {
        outMeta = stmt->getOutputMetadata(&st);
        const unsigned count = outMeta->getCount(&st);
        outBuf.assign(outMeta->getMessageLength(&st), 0);
        columns.clear();
        for (unsigned i = 0; i < count; ++i) {
            Column col;
            col.type = outMeta->getType(&st, i) & ~1u;
            col.subType = outMeta->getSubType(&st, i);
            col.offset = outMeta->getOffset(&st, i);
            col.nullOffset = outMeta->getNullOffset(&st, i);
            col.length = outMeta->getLength(&st, i);
            col.scale = outMeta->getScale(&st, i);
            col.charset = outMeta->getCharSet(&st, i);
            FieldDef &f = col.def;
            f.name = QString::fromUtf8(outMeta->getAlias(&st, i));
            if (f.name.isEmpty())
                f.name = QString::fromUtf8(outMeta->getField(&st, i));
            f.required = !outMeta->isNullable(&st, i);
            switch (col.type) {
            case SQL_TEXT:
            case SQL_VARYING:
                f.type = FieldType::String;
                f.size = int(col.length) / bytesPerChar(col.charset);
                break;
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64:
                if (col.scale < 0) {
                    f.type = FieldType::Numeric;
                    f.scale = -col.scale;
                    f.size = int(col.length);
                } else {
                    f.type = col.type == SQL_SHORT ? FieldType::SmallInt
                           : col.type == SQL_LONG  ? FieldType::Integer
                                                   : FieldType::BigInt;
                    f.size = int(col.length);
                }
                break;
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
                f.type = FieldType::Float;
                f.size = int(col.length);
                break;
            case SQL_TYPE_DATE:
                f.type = FieldType::Date;
                break;
            case SQL_TYPE_TIME:
                f.type = FieldType::Time;
                break;
            case SQL_TIMESTAMP:
                f.type = FieldType::Timestamp;
                break;
            case SQL_BLOB:
            case SQL_QUAD:
                f.type = col.subType == 1 ? FieldType::Memo : FieldType::Blob;
                break;
            case SQL_BOOLEAN:
                f.type = FieldType::Boolean;
                break;
            default:
                f.type = FieldType::Unknown;
                break;
            }
            columns << col;
        }
    });
}

QList<Value> Query::Impl::readRow(ITransaction *t)
{
    Client &c = client();
    QList<Value> row;
    row.reserve(columns.size());
    const bool trim = conn->d->params.trimChar;
    Status st(c);
    for (const Column &col : columns) {
        const unsigned char *base = outBuf.data();
        if (*reinterpret_cast<const short *>(base + col.nullOffset)) {
            row << Value();
            continue;
        }
        const unsigned char *at = base + col.offset;
        switch (col.type) {
        case SQL_TEXT:
        case SQL_VARYING: {
            QByteArray bytes;
            if (col.type == SQL_VARYING) {
                unsigned short len;
                std::memcpy(&len, at, sizeof len);
                bytes = QByteArray(reinterpret_cast<const char *>(at + sizeof len), len);
            } else {
                bytes = QByteArray(reinterpret_cast<const char *>(at), int(col.length));
            }
            const TextCodec codec = codecOf(col.charset);
            if (codec == TextCodec::Octets) {
                row << Value(bytes);
                break;
            }
            QString text = decodeText(bytes, codec);
            if (col.type == SQL_TEXT) {
                // A multi-byte CHAR comes padded to its byte length: cut to its characters.
                if (text.size() > col.def.size) {
                    int end = int(text.size());
                    while (end > col.def.size && text[end - 1] == QLatin1Char(' '))
                        --end;
                    text.truncate(end);
                }
                if (trim) {
                    int end = int(text.size());
                    while (end > 0 && text[end - 1] == QLatin1Char(' '))
                        --end;
                    text.truncate(end);
                }
            }
            row << Value(text);
            break;
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            qint64 raw = 0;
            if (col.type == SQL_SHORT) {
                qint16 v;
                std::memcpy(&v, at, sizeof v);
                raw = v;
            } else if (col.type == SQL_LONG) {
                qint32 v;
                std::memcpy(&v, at, sizeof v);
                raw = v;
            } else {
                std::memcpy(&raw, at, sizeof raw);
            }
            if (col.scale < 0)
                row << Value(Decimal{raw, -col.scale});
            else if (col.scale > 0)
                row << Value(raw * pow10(col.scale));
            else
                row << Value(raw);
            break;
        }
        case SQL_FLOAT: {
            float v;
            std::memcpy(&v, at, sizeof v);
            row << Value(double(v));
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double v;
            std::memcpy(&v, at, sizeof v);
            row << Value(v);
            break;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE raw;
            std::memcpy(&raw, at, sizeof raw);
            unsigned y, m, d;
            c.util->decodeDate(raw, &y, &m, &d);
            row << Value(QDate(int(y), int(m), int(d)));
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME raw;
            std::memcpy(&raw, at, sizeof raw);
            unsigned h, mi, s, frac;
            c.util->decodeTime(raw, &h, &mi, &s, &frac);
            row << Value(QTime(int(h), int(mi), int(s), int(frac / 10)));
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP raw;
            std::memcpy(&raw, at, sizeof raw);
            unsigned y, m, d, h, mi, s, frac;
            c.util->decodeDate(raw.timestamp_date, &y, &m, &d);
            c.util->decodeTime(raw.timestamp_time, &h, &mi, &s, &frac);
            row << Value(QDateTime(QDate(int(y), int(m), int(d)), QTime(int(h), int(mi), int(s), int(frac / 10))));
            break;
        }
        case SQL_BOOLEAN: {
            FB_BOOLEAN v;
            std::memcpy(&v, at, sizeof v);
            row << Value(v != FB_FALSE);
            break;
        }
        case SQL_BLOB:
        case SQL_QUAD: {
            ISC_QUAD id;
            std::memcpy(&id, at, sizeof id);
            QByteArray content;
            guarded(c, [&] {
                IBlob *blob = conn->d->att->openBlob(&st, t, &id, 0, nullptr);
                try {
                    std::vector<char> seg(32 * 1024);
                    for (;;) {
                        unsigned got = 0;
                        const int r = blob->getSegment(&st, unsigned(seg.size()), seg.data(), &got);
                        if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                            content.append(seg.data(), int(got));
                        else
                            break;
                    }
                    blob->close(&st);
                } catch (...) {
                    blob->release();
                    throw;
                }
            });
            if (col.subType == 1)
                row << Value(decodeText(content, codecOf(col.charset)));
            else
                row << Value(content);
            break;
        }
        default:
            row << Value();
            break;
        }
    }
    return row;
}

bool Query::Impl::fetchOne()
{
    if (exhausted || !rs)
        return false;
    Client &c = client();
    Status st(c);
    const int r = guarded(c, [&] { return rs->fetchNext(&st, outBuf.data()); });
    if (r != IStatus::RESULT_OK) {
        endCursor(true);
        return false;
    }
    rows << readRow(cursorTra);
    return true;
}

void Query::Impl::fetchAll()
{
    while (fetchOne()) {
    }
}

// Closes the Firebird cursor (rows already read stay) and ends its own transaction.
void Query::Impl::endCursor(bool commit)
{
    exhausted = true;
    if (!rs && !(ownTra && cursorTra))
        return;
    Client &c = client();
    Status st(c);
    if (rs) {
        IResultSet *r = rs;
        rs = nullptr;
        try {
            guarded(c, [&] { r->close(&st); });
        } catch (...) {
            r->release();
        }
    }
    if (ownTra && cursorTra) {
        ITransaction *t = cursorTra;
        cursorTra = nullptr;
        try {
            guarded(c, [&] {
                if (commit)
                    t->commit(&st);
                else
                    t->rollback(&st);
            });
        } catch (...) {
            t->release();
        }
    }
    cursorTra = nullptr;
    ownTra = false;
}

void Query::Impl::closeCursor()
{
    if (!active)
        return;
    if (conn->d->att)
        endCursor(true);
    else {
        if (rs)
            rs->release();
        if (ownTra && cursorTra)
            cursorTra->release();
        rs = nullptr;
        cursorTra = nullptr;
        ownTra = false;
    }
    if (outMeta) {
        outMeta->release();
        outMeta = nullptr;
    }
    rows.clear();
    columns.clear();
    pos = 0;
    exhausted = false;
    active = false;
}

void Connection::Impl::endOwnQueriesOn(ITransaction *t)
{
    for (Query::Impl *q : queries) {
        if (q->cursorTra == t && q->rs) {
            q->fetchAll();
            q->endCursor(true);
        }
    }
}

void Connection::Impl::queryClosed()
{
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
        q->conn = nullptr;  // a query that outlives its connection can only be destroyed
}

void Connection::close()
{
    if (!d->att)
        return;
    d->closing = true;
    Client &c = *d->client;
    for (Query::Impl *q : d->queries) {
        try {
            q->closeCursor();
        } catch (...) {
        }
        q->releaseStatement();
    }
    if (d->tra) {
        try {
            Status st(c);
            guarded(c, [&] { d->tra->rollback(&st); });
        } catch (...) {
            d->tra->release();
        }
        d->tra = nullptr;
    }
    IAttachment *att = d->att;
    d->att = nullptr;
    ++d->generation;
    d->closing = false;
    // A lost connection cannot detach cleanly; it is closed all the same.
    try {
        Status st(c);
        guarded(c, [&] { att->detach(&st); });
    } catch (...) {
        att->release();
    }
}

Query::Query(Connection &connection, const QString &sql) : d(std::make_unique<Impl>())
{
    d->conn = &connection;
    d->setSql(sql);
    connection.d->queries << d.get();
}

Query::~Query()
{
    if (!d->conn)
        return;
    try {
        close();
    } catch (...) {
    }
    d->releaseStatement();
    d->conn->d->queries.removeAll(d.get());
}

Connection &Query::connection() const { return *d->conn; }

void Query::setSql(const QString &sql)
{
    close();
    d->releaseStatement();
    d->setSql(sql);
}

QString Query::sql() const { return d->sql; }
QString Query::preparedSql() const { return d->prepared; }
QStringList Query::paramNames() const { return d->names; }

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

qint64 Query::execute()
{
    close();
    Connection::Impl &cd = *d->conn->d;
    cd.requireOpen();
    Client &c = d->client();
    ITransaction *own = cd.tra ? nullptr : cd.startTra();
    ITransaction *t = cd.tra ? cd.tra : own;
    try {
        d->prepare(t);
        std::vector<unsigned char> inBuf;
        IMessageMetadata *inMeta = d->bindInput(t, inBuf);
        Status st(c);
        qint64 rows = 0;
        try {
            guarded(c, [&] {
                IMessageMetadata *out = d->stmt->getOutputMetadata(&st);
                std::vector<unsigned char> outBuf(out->getMessageLength(&st));
                try {
                    d->stmt->execute(&st, t, inMeta, inBuf.data(), out, outBuf.data());
                } catch (...) {
                    out->release();
                    throw;
                }
                out->release();
                const unsigned type = d->stmtType;
                if (type == isc_info_sql_stmt_insert || type == isc_info_sql_stmt_update ||
                    type == isc_info_sql_stmt_delete || type == isc_info_sql_stmt_exec_procedure)
                    rows = qint64(d->stmt->getAffectedRecords(&st));
            });
        } catch (...) {
            inMeta->release();
            throw;
        }
        inMeta->release();
        if (own) {
            guarded(c, [&] { own->commit(&st); });
            own = nullptr;
        }
        return rows;
    } catch (...) {
        if (own) {
            try {
                Status st2(c);
                own->rollback(&st2);
            } catch (...) {
            }
        }
        throw;
    }
}

void Query::open()
{
    close();
    Connection::Impl &cd = *d->conn->d;
    cd.requireOpen();
    Client &c = d->client();
    const bool own = !cd.tra;
    ITransaction *t = own ? cd.startTra() : cd.tra;
    d->cursorTra = t;
    d->ownTra = own;
    d->active = true;
    d->exhausted = false;
    try {
        d->prepare(t);
        d->describeOutput();
        std::vector<unsigned char> inBuf;
        IMessageMetadata *inMeta = d->bindInput(t, inBuf);
        Status st(c);
        try {
            guarded(c, [&] {
                if (isSelect(d->stmtType)) {
                    d->rs = d->stmt->openCursor(&st, t, inMeta, inBuf.data(), d->outMeta, 0);
                } else {
                    // A statement with one output row (EXECUTE PROCEDURE, RETURNING).
                    d->stmt->execute(&st, t, inMeta, inBuf.data(), d->outMeta, d->outBuf.data());
                    if (!d->columns.isEmpty())
                        d->rows << d->readRow(t);
                }
            });
        } catch (...) {
            inMeta->release();
            throw;
        }
        inMeta->release();
        if (!d->rs)
            d->endCursor(true);
        else
            d->fetchOne();
    } catch (...) {
        if (d->conn->d->att)
            d->endCursor(false);
        d->active = false;
        d->rows.clear();
        if (d->outMeta) {
            d->outMeta->release();
            d->outMeta = nullptr;
        }
        throw;
    }
    d->pos = 0;
}

void Query::close()
{
    if (!d->active)
        return;
    d->closeCursor();
    d->conn->d->queryClosed();
}

bool Query::isOpen() const { return d->active; }
bool Query::eof() const { return !d->active || d->pos >= d->rows.size(); }
bool Query::bof() const { return d->pos == 0; }
int Query::recNo() const { return eof() ? 0 : d->pos + 1; }

void Query::first()
{
    if (!d->active)
        throw VardelError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    d->pos = 0;
}

void Query::next()
{
    if (!d->active)
        throw VardelError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (d->pos >= d->rows.size())
        return;
    ++d->pos;
    if (d->pos >= d->rows.size())
        d->fetchOne();
}

QList<FieldDef> Query::fields() const
{
    QList<FieldDef> out;
    for (const Column &c : d->columns)
        out << c.def;
    return out;
}

int Query::fieldCount() const { return int(d->columns.size()); }

int Query::fieldIndex(const QString &name) const
{
    for (int i = 0; i < d->columns.size(); ++i)
        if (d->columns[i].def.name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Query::hasField(const QString &name) const { return fieldIndex(name) >= 0; }

Value Query::field(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw VardelError(QStringLiteral("Field '%1' not found").arg(name));
    return field(i);
}

Value Query::field(int index) const
{
    if (!d->active)
        throw VardelError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (index < 0 || index >= d->columns.size())
        throw VardelError(QStringLiteral("Field index out of range"));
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

}  // namespace vardel
