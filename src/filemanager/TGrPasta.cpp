// The JSON form of the folder record.
#include "filemanager/TGrPasta.h"
#include "filemanager/JsonRegistros.h"
#include "filemanager/TGrArquivo.h"

#include "workflow/JsonOrdenado.h"

namespace vardel
{

namespace
{

JsonOrdenado pastaOrdenada(const TGrPasta &p)
{
    JsonOrdenado j;
    // The calls follow the member order that the sent text must have, so a new member goes at its
    // place in the service's order. The S/N flags go out as the stored text, while the date is
    // converted first.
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

} // namespace

QJsonObject TGrPasta::ToJson() const
{
    return pastaOrdenada(*this).objeto();
}

// TGrCadastro::ToJsonTexto puts this text in place of the sorted folder object, so it must stay a
// complete JSON object.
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
    // The second argument is the value p already holds, which here is the header's default: N for
    // Raiz and Oculto, S for the other five flags. This relies on p being freshly constructed, so
    // changing a default in the header also changes what is passed here.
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

} // namespace vardel
