/*
 * Reacts to a window being shown: its class name decides whether a page view is sent, and then its
 * children are searched for a code field to limit. The two name lists are built once, on first
 * use, and shared by later calls.
 */
#include "analytics/ui/Intercept.h"

#include "analytics/TGoogleAnalytics.h"

#include <QMetaProperty>

namespace vardel
{

const QStringList &ExclusoesIntercept()
{
    // The wait window and the package-information window; the suite's list also names
    // windows of its other modules, which this program does not have.
    static const QStringList nomes { QStringLiteral("TFrmAguarde"), QStringLiteral("TForm1") };
    return nomes;
}

const QStringList &CamposCodigoIntercept()
{
    static const QStringList nomes { QStringLiteral("EDITVINCCOD"), QStringLiteral("EDTVC"),
        QStringLiteral("EDVINCOD"), QStringLiteral("EDVINCODIGO"), QStringLiteral("EDTVINCODIGO") };
    return nomes;
}

QString NomeClasseIntercept(const QObject &janela)
{
    const QString nome = QString::fromLatin1(janela.metaObject()->className());
    // The last "::" counts, so nested namespaces go too: in "a::b::TFrmX" it is at 4 and the name
    // starts at 6.
    const qsizetype fim = nome.lastIndexOf(QLatin1String("::"));
    return fim < 0 ? nome : nome.mid(fim + 2);
}

QObject *LimitaCampoCodigo(QWidget &janela)
{
    const QList<QObject *> filhos = janela.findChildren<QObject *>();
    // The order of the names decides, not that of the children: EDITVINCCOD is taken before an
    // EDTVC that comes earlier in the window.
    for (const QString &nome : CamposCodigoIntercept()) {
        for (QObject *filho : filhos) {
            if (filho->objectName().compare(nome, Qt::CaseInsensitive) != 0)
                continue;
            const QMetaObject *meta = filho->metaObject();
            const int indice = meta->indexOfProperty("maxLength");
            // The first name match ends the search even when it cannot be limited. Without this
            // check setProperty would add a dynamic property to an object that lacks one.
            if (indice < 0 || !meta->property(indice).isWritable())
                return nullptr;
            filho->setProperty("maxLength", kTamanhoCampoCodigo);
            return filho;
        }
    }
    return nullptr;
}

void DoShowIntercept(QWidget &janela)
{
    const QString classe = NomeClasseIntercept(janela);
    if (!ExclusoesIntercept().contains(classe, Qt::CaseSensitive)) {
        if (const auto ga = ObtemGoogleAnalytics())
            ga->PageView(classe, classe);
    }
    LimitaCampoCodigo(janela);
}

} // namespace vardel
