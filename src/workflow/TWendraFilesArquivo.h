/*
 * Holds the data of one file and converts it to and from the service's JSON. A caller fills the
 * public members and json() writes them for sending, while fromJson() builds an object from an
 * answer. Both methods spell out the same member names, so a renamed member has to change in both.
 */
#pragma once
// A file of the workflow service's files area.

#include "workflow/JsonOrdenado.h"

#include <QString>

namespace vardel
{

class TWendraFilesArquivo
{
public:
    QString Download = QStringLiteral("S");
    QString Alterar = QStringLiteral("S");
    QString Excluir = QStringLiteral("S");
    qint16 Status = 0;
    QString ContentType = QStringLiteral("application/pdf");
    qint64 Pasta = 0;
    QString Descricao;
    QString Ocerizar = QStringLiteral("S");
    QString Assinar = QStringLiteral("N");
    qint64 Id = 0;
    QString Arquivo; // not sent: the local file to upload

    // Members go out in the order of the add calls; a QJsonObject would sort them by key.
    JsonOrdenado json() const
    {
        JsonOrdenado j;
        j.add(QStringLiteral("download_arq"), Download)
            .add(QStringLiteral("alterar_arq"), Alterar)
            .add(QStringLiteral("excluir_arq"), Excluir)
            .add(QStringLiteral("status_arq"), Status)
            .add(QStringLiteral("content_type_arq"), ContentType)
            .add(QStringLiteral("cod_pas_arq"), Pasta)
            .add(QStringLiteral("descricao_arq"), Descricao)
            .add(QStringLiteral("ocerizar_arq"), Ocerizar)
            .add(QStringLiteral("assinar_arq"), Assinar)
            .add(QStringLiteral("id_arq"), Id);
        return j;
    }
    static TWendraFilesArquivo fromJson(const QJsonObject &o)
    {
        // Starting from the defaults lets a text that is absent or not a string keep its own:
        // without "assinar_arq", Assinar stays "N". Missing numbers become 0, and Arquivo stays
        // empty.
        TWendraFilesArquivo a;
        a.Download = o.value(QStringLiteral("download_arq")).toString(a.Download);
        a.Alterar = o.value(QStringLiteral("alterar_arq")).toString(a.Alterar);
        a.Excluir = o.value(QStringLiteral("excluir_arq")).toString(a.Excluir);
        a.Status = qint16(o.value(QStringLiteral("status_arq")).toInteger());
        a.ContentType = o.value(QStringLiteral("content_type_arq")).toString(a.ContentType);
        a.Pasta = o.value(QStringLiteral("cod_pas_arq")).toInteger();
        a.Descricao = o.value(QStringLiteral("descricao_arq")).toString();
        a.Ocerizar = o.value(QStringLiteral("ocerizar_arq")).toString(a.Ocerizar);
        a.Assinar = o.value(QStringLiteral("assinar_arq")).toString(a.Assinar);
        a.Id = o.value(QStringLiteral("id_arq")).toInteger();
        return a;
    }
};

} // namespace vardel
