#include "errors/uAppException.h"

#include "environment/Rotinas.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vardel {

QString NomeModulo()
{
    QString nome = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower();
    const QString extensao = QFileInfo(nome).suffix();
    if (!extensao.isEmpty())
        nome.replace(QLatin1Char('.') + extensao, QString());
    return trimControl(nome);
}

}  // namespace vardel
