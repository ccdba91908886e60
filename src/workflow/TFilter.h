#pragma once
// One term of a workflow list query and the grouping of terms into query parameters.
//
//   std::vector<TFilter> filtros { TFilter::New("documento_pes", TCondicaoFiltro::IGUAL, "123"),
//                                  TFilter::New("tipo_usr", TCondicaoFiltro::IGUAL, 0) };
//   FilterParams(filtros)  ->  { "fields": "documento_pes,eq,123;tipo_usr,eq,0" }
//
// The service splits a parameter at ";" into terms and a term at "," into its elements, and
// offers no escape: a value holding "," or ";" would be read as another element or term.
// Such a value is refused (WendraError) when it is given to a term.

#include "workflow/TCondicaoFiltro.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace vardel
{

class TFilter
{
public:
    static TFilter New(const QString &fieldName, TCondicaoFiltro condition);
    static TFilter New(const QString &fieldName, TCondicaoFiltro condition, const QStringList &values);
    static TFilter New(const QString &fieldName, TCondicaoFiltro condition, const QString &value);
    static TFilter New(const QString &fieldName, TCondicaoFiltro condition, const char *value);
    static TFilter New(const QString &fieldName, TCondicaoFiltro condition, qint64 value);
    static TFilter New(const QString &paramName, const QString &fieldName, TCondicaoFiltro condition);
    static TFilter New(const QString &paramName, const QString &fieldName, TCondicaoFiltro condition,
        const QStringList &values);
    static TFilter New(
        const QString &paramName, const QString &fieldName, TCondicaoFiltro condition, const QString &value);
    // A term of the "commands" parameter; the command is kept as FieldName, and the term's
    // text starts with FieldId (set it with setFieldId).
    static TFilter NewCommand(const QString &command, TCondicaoFiltro condition, const QStringList &values);

    TFilter &AddValue(const QString &value);
    // The values joined by ", ".
    QString GetValues() const;
    // "field,code,value1,value2..." (FieldId first for the "commands" parameter).
    QString ToParams() const;

    TCondicaoFiltro Condition() const { return m_condition; }
    const QStringList &Values() const { return m_values; }
    const QString &FieldName() const { return m_fieldName; }
    const QString &ParamName() const { return m_paramName; }
    int FieldId() const { return m_fieldId; }
    void setFieldId(int id) { m_fieldId = id; }

private:
    TFilter() = default;
    TCondicaoFiltro m_condition = TCondicaoFiltro::IGUAL;
    QStringList m_values;
    QString m_fieldName;
    QString m_paramName = QStringLiteral("fields");
    int m_fieldId = 0;
};

// Parameter name -> its text: the terms of each parameter joined by ";" in list order;
// terms whose field name (any case) is in leaveOut are skipped.
QMap<QString, QString> FilterParams(const std::vector<TFilter> &filters, const QStringList &leaveOut = {});

// Raises WendraError when a filter value holds "," or ";".
void verificaValorFiltro(const QString &fieldName, const QString &value);

} // namespace vardel
