// The JSON form of the file, folder and register records.
#include "filemanager/TGrArquivo.h"
#include "filemanager/TGrCadastro.h"
#include "filemanager/TGrPasta.h"

#include "workflow/JsonOrdenado.h"

#include <QJsonArray>
#include <QTimeZone>

namespace vardel
{

QJsonValue DataHoraParaJson(const QDateTime &data)
{
    if (!data.isValid())
        return QJsonValue::Null;
    return data.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime DataHoraDeJson(const QJsonValue &valor)
{
    if (!valor.isString())
        return {};
    QDateTime d = QDateTime::fromString(valor.toString().trimmed(), Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(valor.toString().trimmed(), Qt::ISODate);
    if (!d.isValid())
        return {};
    if (d.timeSpec() == Qt::LocalTime) // no zone: the service writes UTC
        d.setTimeZone(QTimeZone::utc());
    return d.toUTC();
}

qint64 InteiroDeJson(const QJsonValue &valor)
{
    if (valor.isString()) {
        bool ok = false;
        const qint64 v = valor.toString().trimmed().toLongLong(&ok);
        return ok ? v : 0;
    }
    return valor.toInteger();
}

namespace
{

QString textoDeJson(const QJsonValue &v, const QString &padrao = {})
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toInteger());
    return padrao;
}

QString flagDeJson(const QJsonValue &v, const QString &padrao)
{
    return v.isString() ? v.toString() : padrao;
}

// Base name's extension with its dot, as the Windows routine finds it: after the last
// separator ("\", "/", ":"), from the last dot; empty without a dot.
QString extensaoDe(const QString &nome)
{
    const qsizetype separador
        = std::max({ nome.lastIndexOf(QLatin1Char('\\')), nome.lastIndexOf(QLatin1Char('/')), nome.lastIndexOf(QLatin1Char(':')) });
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    if (ponto <= separador)
        return {};
    return nome.mid(ponto);
}

// Lower case, then plain 7-bit ASCII: accents dropped, anything else without an ASCII form "?".
QString asciiSimples(const QString &nome)
{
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
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing)
            continue;
        if (c.isHighSurrogate() && i + 1 < decomposto.size())
            ++i; // one "?" for a character outside the basic plane
        r += QLatin1Char('?');
    }
    return r;
}

} // namespace

TGrArquivo::TGrArquivo(qint64 id, const QString &nomeBruto)
    : Id(id)
    , m_nome(nomeBruto)
{
}

void TGrArquivo::SetNome(const QString &nome)
{
    QString convertido = asciiSimples(nome);
    for (QChar &c : convertido)
        if (c == QLatin1Char(' ') || c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':')
            || c == QLatin1Char(','))
            c = QLatin1Char('_');
    const QString ext = extensaoDe(nome);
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
    const auto add = [&](const QString &nome, const QJsonValue &valor) {
        if (!membros || membros->contains(nome))
            j.add(nome, valor);
    };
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

JsonOrdenado pastaOrdenada(const TGrPasta &p)
{
    JsonOrdenado j;
    j.add(QStringLiteral("cod_pas"), p.Id)
        .add(QStringLiteral("descr_pas"), p.Descricao)
        .add(QStringLiteral("cod_cad_pas"), p.IdCadastro)
        .add(QStringLiteral("raiz_pas"), p.Raiz)
        .add(QStringLiteral("alterar_pas"), p.Alterar)
        .add(QStringLiteral("excluir_pas"), p.Excluir)
        .add(QStringLiteral("abrir_pas"), p.Abrir)
        .add(QStringLiteral("criar_pas"), p.Criar)
        .add(QStringLiteral("upload_pas"), p.Upload)
        .add(QStringLiteral("file_size_pas"), p.MaxFileSize)
        .add(QStringLiteral("dta_inc_pas"), DataHoraParaJson(p.DataInclusao))
        .add(QStringLiteral("oculto_pas"), p.Oculto);
    return j;
}

JsonOrdenado cadastroOrdenado(const TGrCadastro &c)
{
    QJsonArray pais;
    for (const QString &p : c.FatherRegisters)
        pais.append(p);
    JsonOrdenado j;
    j.add(QStringLiteral("cod_cad"), c.Id)
        .add(QStringLiteral("tabela_cad"), c.Tabela)
        .add(QStringLiteral("sistema_cad"), c.Sistema)
        .add(QStringLiteral("origem_cad"), c.Origem)
        .add(QStringLiteral("descr_pas"), c.DescricaoPasta)
        .add(QStringLiteral("mainFolder"), c.MainFolder.ToJson())
        .add(QStringLiteral("fatherRegisters"), pais);
    return j;
}

} // namespace

QJsonObject TGrArquivo::ToJson() const
{
    return arquivoOrdenado(*this).objeto();
}

QByteArray TGrArquivo::ToJsonTexto() const
{
    return arquivoOrdenado(*this).texto();
}

QByteArray TGrArquivo::ToJsonTexto(const QStringList &membros) const
{
    return arquivoOrdenado(*this, &membros).texto();
}

TGrArquivo TGrArquivo::FromJson(const QJsonObject &j)
{
    TGrArquivo a;
    a.Id = InteiroDeJson(j.value(QStringLiteral("cod_arq")));
    a.IdPasta = InteiroDeJson(j.value(QStringLiteral("cod_pas_arq")));
    a.ContentType = textoDeJson(j.value(QStringLiteral("content_type_arq")));
    a.m_nome = textoDeJson(j.value(QStringLiteral("nome_arq")));
    a.Descricao = textoDeJson(j.value(QStringLiteral("descricao_arq")));
    a.Tamanho = InteiroDeJson(j.value(QStringLiteral("tamanho_arq")));
    a.Download = flagDeJson(j.value(QStringLiteral("download_arq")), a.Download);
    a.Alterar = flagDeJson(j.value(QStringLiteral("alterar_arq")), a.Alterar);
    a.Excluir = flagDeJson(j.value(QStringLiteral("excluir_arq")), a.Excluir);
    a.DataInclusao = DataHoraDeJson(j.value(QStringLiteral("dta_inc_arq")));
    a.Status = int(InteiroDeJson(j.value(QStringLiteral("status_arq"))));
    a.Ocerizar = flagDeJson(j.value(QStringLiteral("ocerizar_arq")), a.Ocerizar);
    a.Ocerizado = flagDeJson(j.value(QStringLiteral("ocerizado_arq")), a.Ocerizado);
    a.Assinar = flagDeJson(j.value(QStringLiteral("assinar_arq")), a.Assinar);
    const QJsonValue validar = j.value(QStringLiteral("validar_duplicado_arq"));
    if (validar.isBool())
        a.ValidarDuplicado = validar.toBool();
    a.Oculto = flagDeJson(j.value(QStringLiteral("oculto_arq")), a.Oculto);
    a.Processo = InteiroDeJson(j.value(QStringLiteral("cod_prc_arq")));
    a.Ordem = int(InteiroDeJson(j.value(QStringLiteral("ordem_arq"))));
    a.Temporario = textoDeJson(j.value(QStringLiteral("temporario_arq")));
    a.DataExpiracao = DataHoraDeJson(j.value(QStringLiteral("data_expiracao_arq")));
    a.Extension = textoDeJson(j.value(QStringLiteral("extension")));
    a.AssinarVertical = flagDeJson(j.value(QStringLiteral("assinar_vertical_arq")), a.AssinarVertical);
    a.EhPades = flagDeJson(j.value(QStringLiteral("eh_pades_arq")), a.EhPades);
    return a;
}

QJsonObject TGrPasta::ToJson() const
{
    return pastaOrdenada(*this).objeto();
}

QByteArray TGrPasta::ToJsonTexto() const
{
    return pastaOrdenada(*this).texto();
}

TGrPasta TGrPasta::FromJson(const QJsonObject &j)
{
    TGrPasta p;
    p.Id = InteiroDeJson(j.value(QStringLiteral("cod_pas")));
    p.Descricao = textoDeJson(j.value(QStringLiteral("descr_pas")));
    p.IdCadastro = InteiroDeJson(j.value(QStringLiteral("cod_cad_pas")));
    p.Raiz = flagDeJson(j.value(QStringLiteral("raiz_pas")), p.Raiz);
    p.Alterar = flagDeJson(j.value(QStringLiteral("alterar_pas")), p.Alterar);
    p.Excluir = flagDeJson(j.value(QStringLiteral("excluir_pas")), p.Excluir);
    p.Abrir = flagDeJson(j.value(QStringLiteral("abrir_pas")), p.Abrir);
    p.Criar = flagDeJson(j.value(QStringLiteral("criar_pas")), p.Criar);
    p.Upload = flagDeJson(j.value(QStringLiteral("upload_pas")), p.Upload);
    p.MaxFileSize = InteiroDeJson(j.value(QStringLiteral("file_size_pas")));
    p.DataInclusao = DataHoraDeJson(j.value(QStringLiteral("dta_inc_pas")));
    p.Oculto = flagDeJson(j.value(QStringLiteral("oculto_pas")), p.Oculto);
    return p;
}

QJsonObject TGrCadastro::ToJson() const
{
    return cadastroOrdenado(*this).objeto();
}

QByteArray TGrCadastro::ToJsonTexto() const
{
    // the nested folder keeps its own member order
    QByteArray t = cadastroOrdenado(*this).texto();
    const QByteArray solto = QJsonDocument(MainFolder.ToJson()).toJson(QJsonDocument::Compact);
    t.replace("\"mainFolder\":" + solto, "\"mainFolder\":" + MainFolder.ToJsonTexto());
    return t;
}

TGrCadastro TGrCadastro::FromJson(const QJsonObject &j)
{
    TGrCadastro c;
    c.Id = InteiroDeJson(j.value(QStringLiteral("cod_cad")));
    c.Tabela = textoDeJson(j.value(QStringLiteral("tabela_cad")));
    c.Sistema = textoDeJson(j.value(QStringLiteral("sistema_cad")));
    c.Origem = textoDeJson(j.value(QStringLiteral("origem_cad")));
    c.DescricaoPasta = textoDeJson(j.value(QStringLiteral("descr_pas")));
    if (j.value(QStringLiteral("mainFolder")).isObject())
        c.MainFolder = TGrPasta::FromJson(j.value(QStringLiteral("mainFolder")).toObject());
    for (const QJsonValue &v : j.value(QStringLiteral("fatherRegisters")).toArray())
        c.FatherRegisters.append(textoDeJson(v));
    return c;
}

} // namespace vardel
