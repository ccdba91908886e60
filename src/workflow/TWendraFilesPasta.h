/*
 * Describes one folder and writes it as the JSON that creates it. The defaults are set when the
 * object is built, so the description carries the moment of construction, not of sending, unless
 * the caller replaces it.
 */
#pragma once
// A folder of the workflow service's files area.

#include "environment/texto/Regional.h"
#include "workflow/JsonOrdenado.h"

#include <QDateTime>
#include <QString>

namespace vardel
{

class TWendraFilesPasta
{
public:
    // The creation date and time: short date, " - ", time with seconds.
    QString Descricao = formataData(QDate::currentDate()) + QStringLiteral(" - ")
        + QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    // Sent even when left at 0, so the caller sets the register's id before calling json().
    qint64 Cadastro = 0;
    QString Raiz = QStringLiteral("N");
    QString Alterar = QStringLiteral("S");
    QString Excluir = QStringLiteral("S");
    QString Abrir = QStringLiteral("S");
    QString Criar = QStringLiteral("S");
    QString Upload = QStringLiteral("S");

    JsonOrdenado json() const
    {
        JsonOrdenado j;
        j.add(QStringLiteral("descr_pas"), Descricao)
            .add(QStringLiteral("cod_cad_pas"), Cadastro)
            .add(QStringLiteral("raiz_pas"), Raiz)
            .add(QStringLiteral("alterar_pas"), Alterar)
            .add(QStringLiteral("excluir_pas"), Excluir)
            .add(QStringLiteral("abrir_pas"), Abrir)
            .add(QStringLiteral("criar_pas"), Criar)
            .add(QStringLiteral("upload_pas"), Upload);
        return j;
    }
};

} // namespace vardel
