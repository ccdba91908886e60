/*
 * Reads the analytics settings and the facts kept about the installation from one section of the
 * installation file. ler only reads and lets the environment override the file; lerGravando also
 * writes the items that are missing, so its first run changes the file. Failures never leave
 * either method: they end in defaults or empty values.
 */
#include "analytics/ConfiguracaoAnalytics.h"

#include "environment/instalacao/Caminhos.h"
#include "environment/instalacao/IniFile.h"

#include <QUrl>

namespace vardel
{

namespace
{

const QString kSecao = QStringLiteral("analytics");
const QString kBasePadrao = QStringLiteral("https://www.google-analytics.com");

QString arquivoInstalacao()
{
    const QString nome = QStringLiteral("LUMET.INI");
    return findFileIgnoringCase(DiretorioIni(nome), nome);
}

// "cidade"/"estado": written from the entity when missing, then read with the entity's
// value as default. Without an entity record the key is only read.
QString valorEntidade(IniFile &ini, const QString &chave, const std::optional<QString> &daEntidade)
{
    try {
        // The write comes before the read, so a value already in the file wins over the entity's
        // and is not overwritten.
        if (daEntidade && !ini.keyExists(kSecao, chave))
            ini.writeString(kSecao, chave, *daEntidade);
        return ini.readString(kSecao, chave, daEntidade.value_or(QString()));
    } catch (...) {
        return {};
    }
}

} // namespace

ConfiguracaoAnalytics ConfiguracaoAnalytics::ler()
{
    ConfiguracaoAnalytics c;
    // A failure part way keeps the values already read, and the environment is still applied
    // below.
    try {
        const IniFile ini(arquivoInstalacao());
        c.idPropriedade = ini.readString(kSecao, QStringLiteral("id_propriedade"));
        c.enderecoBase = ini.readString(kSecao, QStringLiteral("endereco_coleta"));
        c.autoridade = ini.readString(kSecao, QStringLiteral("autoridade"));
    } catch (...) {
        // An unreadable installation file configures nothing.
    }
    const auto sobrepoe = [](QString &valor, const char *variavel) {
        const QString v = qEnvironmentVariable(variavel);
        // A variable that is unset or holds only blanks leaves the file's value in place.
        if (!v.trimmed().isEmpty())
            valor = v.trimmed();
    };
    sobrepoe(c.idPropriedade, "VARDEL_GA_ID_PROPRIEDADE");
    sobrepoe(c.enderecoBase, "VARDEL_GA_ENDERECO");
    sobrepoe(c.autoridade, "VARDEL_GA_AUTORIDADE");
    if (c.enderecoBase.trimmed().isEmpty())
        c.enderecoBase = kBasePadrao;
    while (c.enderecoBase.endsWith(QLatin1Char('/')))
        c.enderecoBase.chop(1);
    if (c.autoridade.trimmed().isEmpty())
        c.autoridade = QUrl(c.enderecoBase).host();
    return c;
}

RegistroInstalacaoGA RegistroInstalacaoGA::lerGravando(const std::optional<EntidadeGA> &ent)
{
    RegistroInstalacaoGA r;
    try {
        IniFile ini(arquivoInstalacao());
        r.cidade = valorEntidade(
            ini, QStringLiteral("cidade"), ent ? std::optional<QString>(ent->cidade) : std::nullopt);
        r.estado = valorEntidade(
            ini, QStringLiteral("estado"), ent ? std::optional<QString>(ent->estado) : std::nullopt);
        // Each item has its own try, so a failure on the country does not stop the first-run mark
        // from being handled.
        try {
            if (!ini.keyExists(kSecao, QStringLiteral("pais")))
                ini.writeString(kSecao, QStringLiteral("pais"), QStringLiteral("Brasil"));
            r.pais = ini.readString(kSecao, QStringLiteral("pais"), QStringLiteral("Brasil"));
        } catch (...) {
            r.pais.clear();
        }
        try {
            if (ini.keyExists(kSecao, QStringLiteral("first_open"))) {
                // Only an exact "S" counts as a first run; "N" or other text does not.
                r.firstOpen = ini.readString(kSecao, QStringLiteral("first_open"), QStringLiteral("S"))
                    == QLatin1String("S");
            } else {
                // The mark is written while reading, before a hit is sent, so the next run finds
                // "N" even if this one sends nothing.
                ini.writeString(kSecao, QStringLiteral("first_open"), QStringLiteral("N"));
                r.firstOpen = true;
            }
        } catch (...) {
            r.firstOpen = true;
        }
    } catch (...) {
        // The installation file could not be opened: the items stay empty.
    }
    return r;
}

} // namespace vardel
