#pragma once
// The window side of one in-memory table. Qt has no data-aware widgets: a window routes
// every move and edit of a table through its DataSource, and the grids (MemTableModel) and
// editors (FieldBinder) bound to it follow. Changes made to the table behind the source's
// back (loading it, applying or cancelling its change log) are announced with refresh().
//
//   MemTable &tabela = cadastro.cdsPar1;          // owned by the logic, outlives the window
//   auto *fonte = new DataSource(tabela, this);
//   new LineEditBinder(fonte, "NOMEREC", edNome); // editor shows and edits the field
//   auto *modelo = new MemTableModel(fonte, {{"UF", "UF"}, {"MUNICIPIO", "Município"}}, this);
//   modelo->attach(grade);                        // grid row and table cursor move together
//   fonte->append(); ... fonte->post();           // binders write their editors first
//
// The table must outlive the source and everything bound to it.

#include "environment/tabelas/MemTable.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace vardel
{

class FieldBinder;

class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(MemTable &table, QObject *parent = nullptr);
    ~DataSource() override;

    MemTable &table() const { return m_table; }

    // This source announces its rows anew whenever master moves or changes; the rows
    // themselves are chosen by the table's own master link (MemTable::setMasterLink).
    // nullptr stops following.
    void follow(DataSource *master);

    // Edit or insert in progress.
    bool isEditing() const;
    // 1-based current row; 0 when the table is closed or shows no row.
    int recNo() const;

    // Moves the cursor; an edit in progress is posted first (through post()).
    void setRecNo(int recNo);
    void edit();
    void append();
    // Asks every bound editor to write its value and to check it (raising when it cannot be
    // stored), then posts. Does nothing outside edit or insert.
    void post();
    void cancel();
    void deleteRecord();
    // Sets a field of the row being edited; a table that is browsing a row goes into edit
    // first (so typing into a bound editor edits the current row).
    void setValue(int field, const Value &value);

    // The table changed behind the source's back: every grid and editor shows it anew.
    void refresh();

    // Called by FieldBinder.
    void addBinder(FieldBinder *binder);
    void removeBinder(FieldBinder *binder);

signals:
    // The rows may differ: grids show them anew (and the current row).
    void tableChanged();
    // Another row is current.
    void currentChanged();
    // Browse, edit or insert began: editors show the values of the edit buffer or the row.
    void stateChanged();

private:
    MemTable &m_table;
    QList<QPointer<FieldBinder>> m_binders;
    QPointer<DataSource> m_master;
    QList<QMetaObject::Connection> m_masterConnections;
};

} // namespace vardel
