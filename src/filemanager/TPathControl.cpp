/*
 * Walks a folder path as two stacks, of ids and of names, plus the current folder: Next pushes the
 * current one and Previous pops it, both updating the label and the back image.
 */
#include "filemanager/TPathControl.h"

namespace vardel
{

TPathControl::TPathControl(LabelText labelText, SetLabelText setLabelText, SetBackVisible setBackVisible)
    : m_labelText(std::move(labelText))
    , m_setLabelText(std::move(setLabelText))
    , m_setBackVisible(std::move(setBackVisible))
{
    m_setLabelText(QString());
}

void TPathControl::Next(const QString &folderId, const QString &folderName)
{
    // On the first call there is no current folder, so nothing is pushed and back stays hidden.
    if (!m_currentId.trimmed().isEmpty())
        m_ids.append(m_currentId);
    if (!m_currentName.trimmed().isEmpty())
        m_names.append(m_currentName);
    m_currentId = folderId;
    m_currentName = folderName;
    const QString texto = m_labelText();
    if (texto.trimmed().isEmpty())
        m_setLabelText(folderName);
    else
        m_setLabelText(QStringLiteral("%1 > %2").arg(texto, folderName));
    m_setBackVisible(HasPrevious());
}

bool TPathControl::Previous()
{
    if (!HasPrevious())
        return false;
    QString texto = m_labelText();
    // From "Arquivos > Notas" with current name "Notas", " > Notas" is cut and "Arquivos" remains.
    const QString segmento = QStringLiteral(" > ") + m_currentName;
    if (texto.endsWith(segmento))
        texto.chop(segmento.size());
    m_setLabelText(texto);
    m_currentId = m_ids.takeLast();
    m_currentName = m_names.isEmpty() ? QString() : m_names.takeLast();
    m_setBackVisible(HasPrevious());
    return true;
}

} // namespace vardel
