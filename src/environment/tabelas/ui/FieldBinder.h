#pragma once
// Binders between an editor and one field of a DataSource's table. A binder shows the
// current row's value (the edit buffer's while editing), writes what the user changes into
// the row being edited (a browsing table goes into edit), and marks its editor as
// data-bound, so that DesabilitaEdicao and HabilitaEdicao (environment/ui/Edicao.h) grey
// and enable it without emptying it. A binder is a child of its editor and lives as long.
//
//   new LineEditBinder(fonte, "FONEREC", edFone);   // edFone->setInputMask("(00) 9999-9999;_")
//   new ComboBoxBinder(fonte, "UF", cbUf);          // a fixed list; null shows no item

#include "environment/firebird/Value.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace vardel
{

class DataSource;

class FieldBinder : public QObject
{
    Q_OBJECT
public:
    FieldBinder(DataSource *source, const QString &field, QWidget *editor);
    ~FieldBinder() override;

    const QString &fieldName() const { return m_field; }
    DataSource *source() const { return m_source; }

    // Shows the field of the current row (nothing when the table is closed or has no row).
    void load();
    // Before a post: raises DatabaseError when the user left something in the editor that
    // cannot be stored. (What the user changes is written into the row at once.)
    virtual void commit() { }

protected:
    // The field's value as the table shows it now (null when closed or out of range).
    Value currentValue() const;
    // Writes value into the row being edited (entering edit when browsing) and marks the
    // editor as changed by the user until the next load().
    void write(const Value &value);
    bool changedByUser() const { return m_changed; }
    // The editor shows value; called by load().
    virtual void show(const Value &value) = 0;
    int fieldIndex() const;

private:
    QPointer<DataSource> m_source;
    QString m_field;
    bool m_writing = false;
    bool m_changed = false;
};

// A line edit. Without an input mask the text is the value (empty is null) and the maximum
// length follows the field's size. With an input mask the value is the text with the
// mask's literal characters ("(17) 3841-1234"); nothing typed is null, and a text the mask
// does not accept yet (digits missing) cannot be posted ("Invalid input value.").
class LineEditBinder : public FieldBinder
{
    Q_OBJECT
public:
    LineEditBinder(DataSource *source, const QString &field, QLineEdit *editor);
    void commit() override;
    // The value the editor holds now.
    Value editorValue() const;

protected:
    void show(const Value &value) override;

private:
    QPointer<QLineEdit> m_editor;
};

// A combo box with a fixed list: the value is the chosen item's text. A null value shows no
// item (index -1, not the first one); a stored value missing from the list is shown as an
// extra item while it is current.
class ComboBoxBinder : public FieldBinder
{
    Q_OBJECT
public:
    ComboBoxBinder(DataSource *source, const QString &field, QComboBox *editor);
    Value editorValue() const;

protected:
    void show(const Value &value) override;

private:
    QPointer<QComboBox> m_editor;
};

} // namespace vardel
