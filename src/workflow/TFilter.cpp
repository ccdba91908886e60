/*
 * Builds the terms of a list query and joins them into the text of its parameters. The New
 * overloads and NewCommand narrow down to two: one sets the names and condition, the other adds
 * values through AddValue, where separators are refused. ToParams then writes one term, and
 * FilterParams groups the terms by parameter name.
 */
#include "workflow/TFilter.h"

#include "workflow/WendraError.h"

namespace vardel
{

// The two-argument arg fills both places in one pass, so a "%2" inside the value is shown as
// typed.
void verificaValorFiltro(const QString &fieldName, const QString &value)
{
    if (value.contains(QLatin1Char(',')) || value.contains(QLatin1Char(';')))
        throw WendraError(
            QStringLiteral("O valor \"%1\" do filtro do campo %2 contém vírgula ou ponto e vírgula, "
                           "que o serviço leria como separadores: informe o valor sem esses caracteres.")
                .arg(value, fieldName));
}

TFilter TFilter::New(const QString &fieldName, TCondicaoFiltro condition)
{
    return New(QStringLiteral("fields"), fieldName, condition);
}

TFilter TFilter::New(const QString &fieldName, TCondicaoFiltro condition, const QStringList &values)
{
    return New(QStringLiteral("fields"), fieldName, condition, values);
}

TFilter TFilter::New(const QString &fieldName, TCondicaoFiltro condition, const QString &value)
{
    return New(QStringLiteral("fields"), fieldName, condition, QStringList { value });
}

TFilter TFilter::New(const QString &fieldName, TCondicaoFiltro condition, const char *value)
{
    return New(fieldName, condition, QString::fromUtf8(value));
}

// Numbers become plain decimal text, with no grouping marks that could be read as separators.
TFilter TFilter::New(const QString &fieldName, TCondicaoFiltro condition, qint64 value)
{
    return New(fieldName, condition, QString::number(value));
}

TFilter TFilter::New(const QString &paramName, const QString &fieldName, TCondicaoFiltro condition)
{
    TFilter f;
    f.m_paramName = paramName;
    f.m_fieldName = fieldName;
    f.m_condition = condition;
    return f;
}

TFilter TFilter::New(
    const QString &paramName, const QString &fieldName, TCondicaoFiltro condition, const QStringList &values)
{
    TFilter f = New(paramName, fieldName, condition);
    for (const QString &v : values)
        f.AddValue(v);
    return f;
}

TFilter TFilter::New(
    const QString &paramName, const QString &fieldName, TCondicaoFiltro condition, const QString &value)
{
    return New(paramName, fieldName, condition, QStringList { value });
}

TFilter TFilter::NewCommand(const QString &command, TCondicaoFiltro condition, const QStringList &values)
{
    return New(QStringLiteral("commands"), command, condition, values);
}

TFilter &TFilter::AddValue(const QString &value)
{
    // Checked before the append, so a refused value leaves the term as it was.
    verificaValorFiltro(m_fieldName, value);
    m_values.append(value);
    return *this;
}

QString TFilter::GetValues() const
{
    return m_values.join(QStringLiteral(", "));
}

QString TFilter::ToParams() const
{
    // A "commands" term starts with the numeric FieldId, which stays 0 until setFieldId is called:
    // with id 7, IGUAL and value "a" it reads "7,eq,a". Other terms start with the field name in
    // lower case. A term without values ends at its code, as in "campo,null".
    QString t = m_paramName.trimmed() == QLatin1String("commands") ? QString::number(m_fieldId)
                                                                   : m_fieldName.toLower();
    t += QLatin1Char(',') + codigoCondicao(m_condition);
    for (const QString &v : m_values)
        t += QLatin1Char(',') + v;
    return t;
}

QMap<QString, QString> FilterParams(const std::vector<TFilter> &filters, const QStringList &leaveOut)
{
    // Lowered once here, to match the lowered field names compared in the loop.
    QStringList fora;
    for (const QString &n : leaveOut)
        fora << n.toLower();
    QMap<QString, QString> out;
    for (const TFilter &f : filters) {
        if (fora.contains(f.FieldName().toLower()))
            continue;
        // The first term of a parameter creates its entry and later ones follow after ";", so list
        // order is kept within a parameter, while the QMap orders the parameters by name.
        auto it = out.find(f.ParamName());
        if (it != out.end())
            it.value() += QLatin1Char(';') + f.ToParams();
        else
            out.insert(f.ParamName(), f.ToParams());
    }
    return out;
}

} // namespace vardel
