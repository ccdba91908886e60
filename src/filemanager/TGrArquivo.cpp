// The JSON form of the file record, and the readers of the service's values that the
// folder and register records share (JsonRegistros.h).
#include "filemanager/TGrArquivo.h"
#include "filemanager/JsonRegistros.h"

#include "workflow/JsonOrdenado.h"

#include <QJsonArray>
#include <QTimeZone>

namespace vardel
{

// An invalid date becomes JSON null, which DataHoraDeJson turns back into an invalid date, so "no
// date" survives a round trip. Converting to UTC first makes the text end in "Z": 10:00 at UTC-3
// is written as 13:00:00.000Z.
QJsonValue DataHoraParaJson(const QDateTime &data)
{
    if (!data.isValid())
        return QJsonValue::Null;
    return data.toUTC().toString(Qt::ISODateWithMs);
}

// Anything that is not a string, null and a missing member included, gives an invalid date, as
// does text that neither ISO form can parse.
QDateTime DataHoraDeJson(const QJsonValue &valor)
{
    if (!valor.isString())
        return {};
    QDateTime d = QDateTime::fromString(valor.toString().trimmed(), Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(valor.toString().trimmed(), Qt::ISODate);
    if (!d.isValid())
        return {};
    // setTimeZone keeps the clock reading and only changes the zone, so "10:00" without a zone
    // becomes 10:00 UTC. Going straight to toUTC would shift it by this machine's offset.
    if (d.timeSpec() == Qt::LocalTime) // no zone: the service writes UTC
        d.setTimeZone(QTimeZone::utc());
    return d.toUTC();
}

// Accepts a number or its text, so 42 and " 42 " both give 42. Unreadable text, null, a missing
// member and a number with a fraction all give 0, so a caller cannot tell these from a real zero.
qint64 InteiroDeJson(const QJsonValue &valor)
{
    if (valor.isString()) {
        bool ok = false;
        const qint64 v = valor.toString().trimmed().toLongLong(&ok);
        return ok ? v : 0;
    }
    return valor.toInteger();
}

// A number is accepted where text is expected: 7 becomes "7". Null, booleans, objects and missing
// members give padrao.
QString textoDeJson(const QJsonValue &v, const QString &padrao)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toInteger());
    return padrao;
}

// Stricter than textoDeJson: a number is not taken as a flag and leaves padrao in place. An empty
// string is still a string and replaces it.
QString flagDeJson(const QJsonValue &v, const QString &padrao)
{
    return v.isString() ? v.toString() : padrao;
}

namespace
{

// Base name's extension with its dot, as the Windows routine finds it: after the last
// separator ("\", "/", ":"), from the last dot; empty without a dot.
QString extensaoDe(const QString &nome)
{
    const qsizetype separador = std::max({ nome.lastIndexOf(QLatin1Char('\\')),
        nome.lastIndexOf(QLatin1Char('/')), nome.lastIndexOf(QLatin1Char(':')) });
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    // A dot before the last separator belongs to a folder: "a.b/c" has its dot at 1 and its
    // separator at 3, so there is no extension. With neither present both are -1, which "<=" also
    // covers.
    if (ponto <= separador)
        return {};
    return nome.mid(ponto);
}

// Lower case, then plain 7-bit ASCII: accents dropped, anything else without an ASCII form "?".
QString asciiSimples(const QString &nome)
{
    // Form KD splits an accented letter into its base letter and combining marks, so the loop
    // keeps the letter and drops the marks: "Ação" gives "acao". Compatibility forms are unfolded
    // as well, so "nº" gives "no", while "€" has no such form and becomes "?".
    const QString decomposto = nome.toLower().normalized(QString::NormalizationForm_KD);
    QString r;
    r.reserve(decomposto.size());
    for (qsizetype i = 0; i < decomposto.size(); ++i) {
        const QChar c = decomposto.at(i);
        if (c.unicode() < 128) {
            r += c;
            continue;
        }
        const QChar::Category cat = c.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining
            || cat == QChar::Mark_Enclosing)
            continue;
        if (c.isHighSurrogate() && i + 1 < decomposto.size())
            ++i; // one "?" for a character outside the basic plane
        r += QLatin1Char('?');
    }
    return r;
}

} // namespace

// Stores the name untouched and leaves Extension empty; SetNome is the way to have both derived.
TGrArquivo::TGrArquivo(qint64 id, const QString &nomeBruto)
    : Id(id)
    , m_nome(nomeBruto)
{
}

// Sets the name and Extension together. "Foto 1.JPG" on a record whose Extension is ".pdf" gives
// Extension ".JPG" and the name "foto_1.jpg", with nothing appended because the ending is compared
// without case.
void TGrArquivo::SetNome(const QString &nome)
{
    QString convertido = asciiSimples(nome);
    for (QChar &c : convertido)
        if (c == QLatin1Char(' ') || c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':')
            || c == QLatin1Char(','))
            c = QLatin1Char('_');
    // Taken from the name as given, not from the converted one, where separators are already "_"
    // and could no longer bound the search. Extension therefore keeps its original case.
    const QString ext = extensaoDe(nome);
    // A name without an extension leaves the current Extension standing, which is then appended
    // below; one that brings its own replaces it.
    if (Extension.trimmed().isEmpty())
        Extension = ext;
    else if (ext != Extension.trimmed() && !ext.trimmed().isEmpty())
        Extension = ext;
    // A name that already ends with its extension, in any case, is not extended again.
    if (!convertido.endsWith(Extension, Qt::CaseInsensitive))
        convertido += Extension;
    m_nome = convertido;
}

namespace
{

// Only the members named in `membros` when it is given (in the service's order all the same).
JsonOrdenado arquivoOrdenado(const TGrArquivo &a, const QStringList *membros = nullptr)
{
    JsonOrdenado j;
    // Every member goes through this filter, so the output order is that of the calls below and
    // not that of membros. A name in membros that matches no call is ignored.
    const auto add = [&](const QString &nome, const QJsonValue &valor) {
        if (!membros || membros->contains(nome))
            j.add(nome, valor);
    };
    // The member names must match those read in FromJson, and moving a line changes the order of
    // the text sent. Path and MembrosCarregados stay local and are not written.
    add(QStringLiteral("cod_arq"), a.Id);
    add(QStringLiteral("cod_pas_arq"), a.IdPasta);
    add(QStringLiteral("content_type_arq"), a.ContentType);
    add(QStringLiteral("nome_arq"), a.Nome());
    add(QStringLiteral("descricao_arq"), a.Descricao);
    add(QStringLiteral("tamanho_arq"), a.Tamanho);
    add(QStringLiteral("download_arq"), a.Download);
    add(QStringLiteral("alterar_arq"), a.Alterar);
    add(QStringLiteral("excluir_arq"), a.Excluir);
    add(QStringLiteral("dta_inc_arq"), DataHoraParaJson(a.DataInclusao));
    add(QStringLiteral("status_arq"), a.Status);
    add(QStringLiteral("ocerizar_arq"), a.Ocerizar);
    add(QStringLiteral("ocerizado_arq"), a.Ocerizado);
    add(QStringLiteral("assinar_arq"), a.Assinar);
    add(QStringLiteral("validar_duplicado_arq"), a.ValidarDuplicado);
    add(QStringLiteral("oculto_arq"), a.Oculto);
    add(QStringLiteral("cod_prc_arq"), a.Processo);
    add(QStringLiteral("ordem_arq"), a.Ordem);
    add(QStringLiteral("temporario_arq"), a.Temporario);
    add(QStringLiteral("data_expiracao_arq"), DataHoraParaJson(a.DataExpiracao));
    add(QStringLiteral("extension"), a.Extension);
    add(QStringLiteral("assinar_vertical_arq"), a.AssinarVertical);
    add(QStringLiteral("eh_pades_arq"), a.EhPades);
    return j;
}

} // namespace

// QJsonObject keeps its keys sorted, so the service's order is lost here; use ToJsonTexto where it
// matters.
QJsonObject TGrArquivo::ToJson() const
{
    return arquivoOrdenado(*this).objeto();
}

QByteArray TGrArquivo::ToJsonTexto() const
{
    return arquivoOrdenado(*this).texto();
}

// Asking for "ordem_arq" and "nome_arq" still writes nome_arq first. An empty list selects no
// members; it does not mean all of them.
QByteArray TGrArquivo::ToJsonTexto(const QStringList &membros) const
{
    return arquivoOrdenado(*this, &membros).texto();
}

// Builds the record from an answer and tolerates missing members: numbers fall to 0, texts to
// empty, dates to invalid. MembrosCarregados is left empty, so a caller that needs it has to fill
// it.
TGrArquivo TGrArquivo::FromJson(const QJsonObject &j)
{
    TGrArquivo a;
    a.Id = InteiroDeJson(j.value(QStringLiteral("cod_arq")));
    a.IdPasta = InteiroDeJson(j.value(QStringLiteral("cod_pas_arq")));
    a.ContentType = textoDeJson(j.value(QStringLiteral("content_type_arq")));
    // Written directly, without SetNome, so the name stays exactly as the service holds it.
    a.m_nome = textoDeJson(j.value(QStringLiteral("nome_arq")));
    a.Descricao = textoDeJson(j.value(QStringLiteral("descricao_arq")));
    a.Tamanho = InteiroDeJson(j.value(QStringLiteral("tamanho_arq")));
    // Passing the member's current value as the fallback keeps the class default, here "S", when
    // the service sends no flag.
    a.Download = flagDeJson(j.value(QStringLiteral("download_arq")), a.Download);
    a.Alterar = flagDeJson(j.value(QStringLiteral("alterar_arq")), a.Alterar);
    a.Excluir = flagDeJson(j.value(QStringLiteral("excluir_arq")), a.Excluir);
    a.DataInclusao = DataHoraDeJson(j.value(QStringLiteral("dta_inc_arq")));
    a.Status = int(InteiroDeJson(j.value(QStringLiteral("status_arq"))));
    a.Ocerizar = flagDeJson(j.value(QStringLiteral("ocerizar_arq")), a.Ocerizar);
    a.Ocerizado = flagDeJson(j.value(QStringLiteral("ocerizado_arq")), a.Ocerizado);
    a.Assinar = flagDeJson(j.value(QStringLiteral("assinar_arq")), a.Assinar);
    const QJsonValue validar = j.value(QStringLiteral("validar_duplicado_arq"));
    // Only a real boolean replaces the default of true; toBool alone would turn a missing member
    // into false.
    if (validar.isBool())
        a.ValidarDuplicado = validar.toBool();
    a.Oculto = flagDeJson(j.value(QStringLiteral("oculto_arq")), a.Oculto);
    a.Processo = InteiroDeJson(j.value(QStringLiteral("cod_prc_arq")));
    a.Ordem = int(InteiroDeJson(j.value(QStringLiteral("ordem_arq"))));
    a.Temporario = textoDeJson(j.value(QStringLiteral("temporario_arq")));
    a.DataExpiracao = DataHoraDeJson(j.value(QStringLiteral("data_expiracao_arq")));
    // Read from its own member and not derived from nome_arq, so it stays empty when the service
    // omits it.
    a.Extension = textoDeJson(j.value(QStringLiteral("extension")));
    a.AssinarVertical = flagDeJson(j.value(QStringLiteral("assinar_vertical_arq")), a.AssinarVertical);
    a.EhPades = flagDeJson(j.value(QStringLiteral("eh_pades_arq")), a.EhPades);
    return a;
}

} // namespace vardel
