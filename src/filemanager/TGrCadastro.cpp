// The JSON form of the register record (with its main folder).
#include "filemanager/TGrCadastro.h"
#include "filemanager/JsonRegistros.h"
#include "filemanager/TGrArquivo.h"

#include "workflow/JsonOrdenado.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace vardel
{

namespace
{

JsonOrdenado cadastroOrdenado(const TGrCadastro &c)
{
    QJsonArray pais;
    for (const QString &p : c.FatherRegisters)
        pais.append(p);
    JsonOrdenado j;
    // Each key written here has to match the one FromJson reads, or the member is lost on a round
    // trip.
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

QJsonObject TGrCadastro::ToJson() const
{
    return cadastroOrdenado(*this).objeto();
}

QByteArray TGrCadastro::ToJsonTexto() const
{
    // the nested folder keeps its own member order
    QByteArray t = cadastroOrdenado(*this).texto();
    // Qt keeps object members sorted by key, so the folder sits in the text as {"abrir_pas":...,
    // while ToJsonTexto starts it with cod_pas. This builds that sorted text again, to have the
    // exact bytes to search for.
    const QByteArray solto = QJsonDocument(MainFolder.ToJson()).toJson(QJsonDocument::Compact);
    // The replacement works only on an identical match: if the two compact forms differed, the
    // text would stay as it was, with the folder's members in sorted order.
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
    // Without a folder object, MainFolder keeps its defaults, such as Id 0.
    if (j.value(QStringLiteral("mainFolder")).isObject())
        c.MainFolder = TGrPasta::FromJson(j.value(QStringLiteral("mainFolder")).toObject());
    // A missing or non-array value reads as an empty array, so the list stays empty.
    for (const QJsonValue &v : j.value(QStringLiteral("fatherRegisters")).toArray())
        c.FatherRegisters.append(textoDeJson(v));
    return c;
}

} // namespace vardel
