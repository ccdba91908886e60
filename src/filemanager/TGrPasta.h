#pragma once
// A folder of the files area, in the service's JSON form (members in this order): cod_pas,
// descr_pas, cod_cad_pas, raiz_pas, alterar_pas, excluir_pas, abrir_pas, criar_pas,
// upload_pas, file_size_pas, dta_inc_pas, oculto_pas.

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace vardel
{

class TGrPasta
{
public:
    qint64 Id = 0;
    QString Descricao;
    qint64 IdCadastro = 0;
    QString Raiz = QStringLiteral("N");
    QString Alterar = QStringLiteral("S");
    QString Excluir = QStringLiteral("S");
    QString Abrir = QStringLiteral("S");
    QString Criar = QStringLiteral("S");
    QString Upload = QStringLiteral("S");
    qint64 MaxFileSize = 0;
    QDateTime DataInclusao;
    QString Oculto = QStringLiteral("N");

    QJsonObject ToJson() const;
    // The same as text, members in the service's order (the body sent).
    QByteArray ToJsonTexto() const;
    static TGrPasta FromJson(const QJsonObject &json);
};

} // namespace vardel
