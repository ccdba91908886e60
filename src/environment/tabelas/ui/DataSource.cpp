/*
 * Wraps a MemTable so that moves and edits made through it are announced to grids and editors by
 * signals. Each operation changes the table first and emits afterwards, so receivers read the new
 * state. An exception from the table therefore leaves the signal unsent. Editors register through
 * addBinder() and are consulted by post() before the table stores the row.
 */
#include "environment/tabelas/ui/DataSource.h"

#include "environment/tabelas/ui/FieldBinder.h"

namespace vardel
{

DataSource::DataSource(MemTable &table, QObject *parent)
    : QObject(parent)
    , m_table(table)
{
}

DataSource::~DataSource()
{
    for (QMetaObject::Connection &c : m_masterConnections)
        disconnect(c);
}

void DataSource::follow(DataSource *master)
{
    // The old links go first, so that changing masters, or following the same one twice, never
    // leaves a second refresh per signal.
    for (QMetaObject::Connection &c : m_masterConnections)
        disconnect(c);
    m_masterConnections.clear();
    m_master = master;
    if (!master)
        return;
    m_masterConnections << connect(master, &DataSource::tableChanged, this, &DataSource::refresh)
                        << connect(master, &DataSource::currentChanged, this, &DataSource::refresh);
}

bool DataSource::isEditing() const
{
    const DataSetState s = m_table.state();
    return s == DataSetState::Edit || s == DataSetState::Insert;
}

int DataSource::recNo() const
{
    return m_table.isOpen() ? m_table.recNo() : 0;
}

void DataSource::setRecNo(int recNo)
{
    // post() throws when an editor refuses its value, and the cursor then stays on the row being
    // edited. The comparison below uses the position that holds after the post.
    if (isEditing())
        post();
    if (recNo == this->recNo())
        return;
    m_table.setRecNo(recNo);
    emit currentChanged();
}

void DataSource::edit()
{
    const bool vazia = m_table.isOpen() && m_table.isEmpty();
    m_table.edit();
    emit stateChanged();
    if (vazia) // edit() on an empty table appends
        emit currentChanged();
}

void DataSource::append()
{
    m_table.append();
    emit stateChanged();
}

void DataSource::post()
{
    if (!isEditing())
        return;
    // All binders are asked before the table posts, so one refusal leaves the row in edit with
    // nothing stored.
    for (const QPointer<FieldBinder> &b : std::as_const(m_binders))
        if (b)
            b->commit();
    m_table.post();
    emit tableChanged();
    emit stateChanged();
}

void DataSource::cancel()
{
    if (!isEditing())
        return;
    m_table.cancel();
    emit stateChanged();
    emit currentChanged();
}

void DataSource::deleteRecord()
{
    m_table.deleteRecord();
    emit tableChanged();
    emit stateChanged();
}

void DataSource::setValue(int field, const Value &value)
{
    const bool entrou = !isEditing();
    if (entrou)
        m_table.edit();
    m_table.setValue(field, value);
    // Emitted only when this call began the edit, and after the value is set. Later keystrokes
    // therefore do not reload the other editors.
    if (entrou)
        emit stateChanged();
}

void DataSource::refresh()
{
    emit tableChanged();
    emit stateChanged();
}

void DataSource::addBinder(FieldBinder *binder)
{
    m_binders.removeAll(nullptr);
    if (!m_binders.contains(binder))
        m_binders << binder;
}

void DataSource::removeBinder(FieldBinder *binder)
{
    m_binders.removeAll(binder);
    m_binders.removeAll(nullptr);
}

} // namespace vardel
