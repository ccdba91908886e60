#pragma once
// The folder path of the file window: the current folder, the folders walked through to
// reach it, the path label ("Arquivos > Docs2 > Docs") and the back image.
//
//   TPathControl caminho(label, setLabel, setBackVisible);   // the label is emptied
//   caminho.Next("10", "Arquivos");        // label "Arquivos", back hidden
//   caminho.Next("11", "Notas");           // "Arquivos > Notas", back shown
//   caminho.Previous();                    // "Arquivos", current folder "10"
//
// The label and the back image are reached through the three functions, which the manager
// points at the window (on the interface thread). Not thread-safe: one flow at a time.

#include <QString>
#include <QStringList>
#include <functional>

namespace vardel
{

class TPathControl
{
public:
    using LabelText = std::function<QString()>;
    using SetLabelText = std::function<void(const QString &)>;
    using SetBackVisible = std::function<void(bool)>;

    TPathControl(LabelText labelText, SetLabelText setLabelText, SetBackVisible setBackVisible);

    void Next(const QString &folderId, const QString &folderName);
    // Back to the previous folder; false (nothing changed) at the first one.
    bool Previous();
    bool HasPrevious() const { return !m_ids.isEmpty(); }
    QString GetCurrentFolderId() const { return m_currentId; }
    QString GetCurrentFolderName() const { return m_currentName; }

private:
    LabelText m_labelText;
    SetLabelText m_setLabelText;
    SetBackVisible m_setBackVisible;
    QString m_currentId;
    QString m_currentName;
    QStringList m_ids;
    QStringList m_names;
};

} // namespace vardel
