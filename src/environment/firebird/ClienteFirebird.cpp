// The client library and the translation of its statuses; the text codecs.

#include "environment/base/Interrupcao.h"
#include "environment/firebird/FirebirdInterno.h"
#include "environment/texto/Regional.h"

#include <QStringDecoder>
#include <dlfcn.h>
#include <mutex>

using namespace Firebird;

namespace vardel
{

namespace
{

using GetMasterFn = IMaster *(*)();

std::mutex g_clientsMutex;

// The loaded libraries live for the whole run, and so does their table: it is never destroyed,
// so that a connection closed while the program exits still finds its client, and the clients
// stay reachable to the end instead of being dropped with a destroyed table.
QHash<QString, fb::Client *> &clients()
{
    static auto *const table = new QHash<QString, fb::Client *>;
    return *table;
}

const char *const kPlatformClient = "libfbclient.so.2";

using ShutdownCallback = int (*)(const int, const int, void *);
using RegisterShutdownCallbackFn = ISC_STATUS (*)(ISC_STATUS *, ShutdownCallback, const int, void *);

// The client library shuts itself down on SIGINT and SIGTERM (every attachment closed, so
// nothing the interrupted work did could be undone). Where the program handles those
// signals itself, that shutdown is vetoed; the program ends on its own once its work is undone.
int vetaDesligamentoPorSinal(const int motivo, const int, void *)
{
    return motivo == fb_shutrsn_signal && Interrupcao::instalada() ? 1 : 0;
}

} // namespace

namespace fb
{

Client &loadClient(const QString &valorDll)
{
    const QString library = bibliotecaCliente(valorDll);
    std::lock_guard<std::mutex> lock(g_clientsMutex);
    if (Client *c = clients().value(library))
        return *c;
    void *handle = dlopen(library.toLocal8Bit().constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        const char *why = dlerror();
        throw ClientLibraryError(
            QStringLiteral("Não foi possível carregar a biblioteca cliente do Firebird (%1): %2")
                .arg(library, QString::fromLocal8Bit(why ? why : "")),
            library);
    }
    auto getMaster = reinterpret_cast<GetMasterFn>(dlsym(handle, "fb_get_master_interface"));
    if (!getMaster) {
        dlclose(handle);
        throw ClientLibraryError(
            QStringLiteral(
                "A biblioteca %1 não é uma biblioteca cliente do Firebird (sem fb_get_master_interface).")
                .arg(library),
            library);
    }
    auto *c = new Client;
    c->library = library;
    c->master = getMaster();
    c->util = c->master->getUtilInterface();
    c->provider = c->master->getDispatcher();
    c->sqlcode = reinterpret_cast<SqlCodeFn>(dlsym(handle, "isc_sqlcode"));
    if (auto registra = reinterpret_cast<RegisterShutdownCallbackFn>(dlsym(handle, "fb_shutdown_callback"))) {
        ISC_STATUS_ARRAY status = {};
        registra(status, vetaDesligamentoPorSinal, fb_shut_confirmation, nullptr);
    }
    clients().insert(library, c);
    return *c;
}

void raise(Client &c, const FbException &e)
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
    // The whole vector: every GDS code, the system's error number, the numeric arguments.
    // Each item is a kind and a value, but a counted string, which takes two.
    QList<long> codigos, numeros;
    int erroSistema = 0;
    for (const intptr_t *p = errs; p && *p != isc_arg_end;) {
        const intptr_t tipo = *p;
        if (tipo == isc_arg_cstring) {
            p += 3;
            continue;
        }
        const intptr_t valor = p[1];
        if (tipo == isc_arg_gds)
            codigos << long(valor);
        else if (tipo == isc_arg_number)
            numeros << long(valor);
        else if (tipo == isc_arg_unix && erroSistema == 0)
            erroSistema = int(valor);
        p += 2;
    }
    throw FirebirdError(text, gds, sqlCode, codigos, erroSistema, numeros);
}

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
    // A table, not a decoder looked up by name for every field (the same characters).
    return deWindows1252(bytes);
}

QByteArray statementText(const QString &sql, const ConnectionParams &params)
{
    return params.charset.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0
        ? sql.toUtf8()
        : encodeText(sql, TextCodec::Win1252);
}

unsigned dialectOf(const ConnectionParams &params)
{
    return unsigned(params.dialect > 0 ? params.dialect : 3);
}

} // namespace fb

QString bibliotecaCliente(const QString &valorDll)
{
    const QString v = valorDll.trimmed();
    if (v.isEmpty() || v.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        return QString::fromLatin1(kPlatformClient);
    return v;
}

void carregaBibliotecaCliente(const QString &valorDll)
{
    fb::loadClient(valorDll);
}

} // namespace vardel
