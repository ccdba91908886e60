/*
 * Keeps one editor and one table field in step in both directions. Signals of the DataSource run
 * load(), which passes the current value to the subclass's show(). User input runs write(), which
 * sets the field through the source and raises m_writing so that the signals it causes do not
 * reload the editor being typed in. The source and the editors are held by QPointer, so either may
 * disappear before the binder does.
 */
#include "environment/tabelas/ui/FieldBinder.h"

#include "environment/base/Errors.h"
#include "environment/tabelas/ui/DataSource.h"
#include "environment/texto/ui/Edicao.h"

#include <QComboBox>
#include <QLineEdit>

namespace vardel
{

namespace
{

// Marks the item a ComboBoxBinder added for a stored value missing from the list.
constexpr int kItemExtra = Qt::UserRole + 71;

// The text of a line edit with this input mask when nothing has been typed: the mask's
// literal characters alone ("() -" for "(00) 9999-9999;_").
QString textoMascaraVazia(const QString &mascara)
{
    // A throwaway line edit with the same mask lets Qt work out the empty text, so it matches what
    // text() returns for the real editor.
    QLineEdit vazio;
    vazio.setInputMask(mascara);
    return vazio.text();
}

} // namespace

// ---------------------------------------------------------------- FieldBinder

FieldBinder::FieldBinder(DataSource *source, const QString &field, QWidget *editor)
    : QObject(editor)
    , m_source(source)
    , m_field(field)
{
    marcaCampoDados(editor, field);
    // Without a source the binder stays inert: fieldIndex() gives -1, the value shown is null and
    // write() does nothing. The first load() is left to the subclass constructors, because show()
    // is pure virtual and cannot be called from here.
    if (!source)
        return;
    source->addBinder(this);
    connect(source, &DataSource::tableChanged, this, &FieldBinder::load);
    connect(source, &DataSource::currentChanged, this, &FieldBinder::load);
    connect(source, &DataSource::stateChanged, this, &FieldBinder::load);
}

FieldBinder::~FieldBinder()
{
    if (m_source)
        m_source->removeBinder(this);
}

int FieldBinder::fieldIndex() const
{
    return m_source && m_source->table().isOpen() ? m_source->table().fieldIndex(m_field) : -1;
}

Value FieldBinder::currentValue() const
{
    const int i = fieldIndex();
    return i >= 0 ? m_source->table().value(i) : Value();
}

void FieldBinder::load()
{
    if (m_writing)
        return;
    m_changed = false;
    show(currentValue());
}

void FieldBinder::write(const Value &value)
{
    if (!m_source)
        return;
    // Looked up before the flags change, so an exception here leaves both as they were.
    const int i = m_source->table().checkedFieldIndex(m_field);
    m_changed = true;
    // setValue() emits stateChanged when it starts an edit. Without this flag load() would run in
    // the middle of typing, reset the text and cursor and clear m_changed. It is lowered on the
    // exception path too, or the editor would stop following the table.
    m_writing = true;
    try {
        m_source->setValue(i, value);
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
}

// ---------------------------------------------------------------- LineEditBinder

LineEditBinder::LineEditBinder(DataSource *source, const QString &field, QLineEdit *editor)
    : FieldBinder(source, field, editor)
    , m_editor(editor)
{
    // textEdited fires for user input but not for setText(), so showing a value never writes it
    // back to the table.
    connect(editor, &QLineEdit::textEdited, this, [this] { write(editorValue()); });
    load();
}

Value LineEditBinder::editorValue() const
{
    if (!m_editor)
        return Value();
    const QString texto = m_editor->text();
    if (!m_editor->inputMask().isEmpty()) {
        if (texto == textoMascaraVazia(m_editor->inputMask()))
            return Value();
        return Value(texto);
    }
    return texto.isEmpty() ? Value() : Value(texto);
}

void LineEditBinder::commit()
{
    // Only a mask can leave text half typed. Editors the user has not touched are skipped, so an
    // old stored value that does not fit the mask does not block a post.
    if (!m_editor || !changedByUser() || m_editor->inputMask().isEmpty())
        return;
    if (!editorValue().isNull() && !m_editor->hasAcceptableInput())
        throw DatabaseError(QStringLiteral("Invalid input value.  Use escape key to abandon changes"));
}

void LineEditBinder::show(const Value &value)
{
    if (!m_editor)
        return;
    // The limit is set at each show because the table may still be closed when the binder is
    // built, and its field size is unknown until it opens.
    if (m_editor->inputMask().isEmpty()) {
        const int i = fieldIndex();
        if (i >= 0) {
            const FieldDef &def = source()->table().fieldDefs().at(i);
            if (def.type == FieldType::String && def.size > 0)
                m_editor->setMaxLength(def.size);
        }
    }
    m_editor->setText(value.isNull() ? QString() : value.toString());
    // Long texts then show their beginning, as setText() leaves the cursor at the end.
    m_editor->setCursorPosition(0);
}

// ---------------------------------------------------------------- ComboBoxBinder

ComboBoxBinder::ComboBoxBinder(DataSource *source, const QString &field, QComboBox *editor)
    : FieldBinder(source, field, editor)
    , m_editor(editor)
{
    // activated fires only when the user picks an item, so the index changes made by show() do not
    // write to the table.
    connect(editor, &QComboBox::activated, this, [this] { write(editorValue()); });
    load();
}

Value ComboBoxBinder::editorValue() const
{
    if (!m_editor || m_editor->currentIndex() < 0)
        return Value();
    return Value(m_editor->currentText());
}

void ComboBoxBinder::show(const Value &value)
{
    if (!m_editor)
        return;
    // Extra items of earlier rows are removed from the end backwards, so a removal does not shift
    // the positions still to be visited.
    for (int i = m_editor->count() - 1; i >= 0; --i)
        if (m_editor->itemData(i, kItemExtra).toBool())
            m_editor->removeItem(i);
    if (value.isNull()) {
        m_editor->setCurrentIndex(-1);
        return;
    }
    const QString texto = value.toString();
    int i = m_editor->findText(texto, Qt::MatchExactly);
    if (i < 0) {
        m_editor->addItem(texto);
        i = m_editor->count() - 1;
        m_editor->setItemData(i, true, kItemExtra);
    }
    m_editor->setCurrentIndex(i);
}

} // namespace vardel
