#pragma once
// A register of the files area (the record of another system whose attachments it keeps),
// in the service's JSON form: cod_cad, tabela_cad, sistema_cad, origem_cad, descr_pas,
// mainFolder (the folder object), fatherRegisters (array of texts).

#include "filemanager/TGrPasta.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vardel
{

class TGrCadastro
{
public:
    qint64 Id = 0;
    QString Tabela;
    QString Sistema;
    QString Origem;
    QString DescricaoPasta;
    TGrPasta MainFolder;
    QStringList FatherRegisters;

    TGrCadastro &AddFatherId(const QString &id)
    {
        FatherRegisters.append(id);
        return *this;
    }

    QJsonObject ToJson() const;
    // The same as text, members in the service's order (the body sent).
    QByteArray ToJsonTexto() const;
    static TGrCadastro FromJson(const QJsonObject &json);
};

} // namespace vardel
