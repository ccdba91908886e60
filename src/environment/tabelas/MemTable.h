#pragma once
// In-memory tables: the working sets of the exports and the data module (the suite calls
// them client datasets). A table holds rows of Values under a list of FieldDefs and offers
// a cursor, a filter, named indexes, in-memory edits with a change log, applying that log
// to a database table, a master link, and the XML data packet of the suite.
//
// Rows come from a RowSource (a query, or anything that yields rows), from an XML data
// packet, or from appends after createDataSet(). Errors are DatabaseError with the data
// layer's English texts ("Key violation", "Field 'X' must have a value", ...), which the
// application's exception handler translates.

#include "environment/firebird/Value.h"
#include "environment/tabelas/FilterExpression.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace vardel
{

// A producer of rows, read once from the first row to the last.
class RowSource
{
public:
    virtual ~RowSource() = default;
    // The fields of every row, in order.
    virtual QList<FieldDef> fields() = 0;
    // Puts the next row's values into row (resized to the number of fields) and returns true;
    // returns false after the last row.
    virtual bool fetch(std::vector<Value> &row) = 0;
    // Number of rows still to come when known, else -1 (used only to reserve memory).
    virtual qint64 sizeHint() { return -1; }
};

using NamedParams = std::vector<std::pair<QString, Value>>;

// Runs the statements that applyUpdates generates. Parameters are written ":NAME" in the
// statement and given by name (without the colon).
class UpdateExecutor
{
public:
    virtual ~UpdateExecutor() = default;
    // Executes one statement and returns the number of rows it affected; raises on failure.
    virtual qint64 execute(const QString &sql, const NamedParams &params) = 0;
    // Around one applyUpdates run: startApply before the first statement; commitApply when
    // the failures stayed within the limit; rollbackApply when they exceeded it, returning
    // true when the statements that succeeded were undone.
    virtual void startApply() { }
    virtual void commitApply() { }
    virtual bool rollbackApply() { return false; }
};

enum class DataSetState { Inactive, Browse, Edit, Insert };
// Which fields the WHERE clause of generated UPDATE and DELETE statements compares.
enum class UpdateMode { WhereKeyOnly, WhereAll };
// Pending change of a row.
enum class RowStatus { Unmodified, Inserted, Modified, Deleted };
// When an applyUpdates run counts as rolled back, and what then happens to the changes that
// did apply.
enum class ApplyRollback {
    // Only when the failures exceed the limit: the executor is asked to roll back, and the
    // changes it reports undone stay pending; otherwise applied changes leave the log.
    BeyondLimit,
    // On any failure the whole batch is rolled back: the executor is asked to roll back and
    // every change of the run stays pending, to be applied again or cancelled. When the
    // executor cannot undo the statements itself (it runs in the caller's transaction), the
    // caller rolls them back (to a savepoint, or the whole transaction).
    OnAnyFailure,
};

class MemTable;

// A field of the current row, by position (cheap to copy; valid while the table's
// structure is unchanged).
class MemField
{
public:
    MemField(MemTable *table, int index)
        : m_table(table)
        , m_index(index)
    {
    }
    const FieldDef &def() const;
    const QString &name() const { return def().name; }
    int index() const { return m_index; }

    const Value &value() const;
    bool isNull() const { return value().isNull(); }
    QString asString() const { return value().toString(); }
    qint64 asInteger() const { return value().toInt(); }
    double asFloat() const { return value().toDouble(); }
    Decimal asDecimal() const;
    QDate asDate() const { return value().toDate(); }
    QDateTime asDateTime() const { return value().toDateTime(); }
    bool asBoolean() const { return value().toBool(); }
    QByteArray asBytes() const { return value().toBytes(); }

    void setValue(const Value &v);
    void clear();

private:
    MemTable *m_table;
    int m_index;
};

class MemTable
{
public:
    explicit MemTable(const QString &name = QString());
    ~MemTable();
    MemTable(const MemTable &) = delete;
    MemTable &operator=(const MemTable &) = delete;

    // The table's name, the prefix of its field-not-found messages.
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // ---- Structure (changed only while closed)
    void setFieldDefs(const QList<FieldDef> &defs);
    void addFieldDef(const FieldDef &def);
    void clearFieldDefs();
    const QList<FieldDef> &fieldDefs() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    // Position of a field, any letter case; -1 when absent.
    int fieldIndex(const QString &name) const;
    // Position of a field; raises "<name>: Field 'X' not found" when absent.
    int checkedFieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    // Marks a field required (posting it null raises "Field 'X' must have a value").
    void setFieldRequired(const QString &name, bool required);
    // Marks a field visible or hidden (hidden fields are left out of the JSON row writer).
    void setFieldVisible(const QString &name, bool visible);

    // ---- Opening and closing
    // Opens the table empty with the defined fields.
    void createDataSet();
    // Takes the fields from the source and all of its rows, and opens the table on the first
    // row. Indexes, filter and links stay defined.
    void load(RowSource &source);
    // Closes and discards rows, pending changes and the edit in progress.
    void close();
    bool isOpen() const { return m_state != DataSetState::Inactive; }
    DataSetState state() const { return m_state; }
    // Removes every row and every pending change (the table stays open).
    void emptyDataSet();

    // ---- Cursor (sees only the rows that pass the filter and the master link)
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    // 1-based position of the current row in the current order; 0 when there is none.
    int recNo() const;
    void setRecNo(int recNo);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // ---- Fields of the current row (of the edit buffer while editing or inserting).
    // With no current row every field reads as null.
    const Value &value(int field) const;
    const Value &value(const QString &name) const { return value(checkedFieldIndex(name)); }
    // Only in edit or insert state; the value is converted to the field's type (texts longer
    // than a String field's size are cut to it).
    void setValue(int field, const Value &v);
    void setValue(const QString &name, const Value &v) { setValue(checkedFieldIndex(name), v); }
    MemField field(int index);
    MemField fieldByName(const QString &name) { return MemField(this, checkedFieldIndex(name)); }

    // ---- Editing. Moving the cursor or changing the order posts an edit in progress.
    void edit(); // on an empty view, appends
    void append();
    void insert(); // before the current row (its place in the storage order)
    void post();
    void cancel();
    void deleteRecord();
    RowStatus updateStatus() const; // of the current row

    // ---- Filter
    // The text is parsed at once (syntax errors raise); field names are checked when the
    // table is open and the filter active.
    void setFilter(const QString &text);
    const QString &filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    // ---- Indexes (ascending; null and empty values first; equal keys keep storage order)
    void addIndex(const QString &name, const QString &fields, bool unique = false);
    void deleteIndex(const QString &name);
    QStringList indexNames() const;
    // Makes a named index current; an empty name returns to the storage order.
    void setIndexName(const QString &name);
    const QString &indexName() const { return m_indexName; }
    // Orders by a ";"-separated field list (no name); empty returns to the storage order.
    void setIndexFieldNames(const QString &fields);
    QString indexFieldNames() const;
    // Goes to the first row whose current index fields equal the keys (the first keys.size()
    // fields of the index); false, cursor unchanged, when none.
    bool findKey(const QList<Value> &keys);
    // Goes to the first row (current order) whose fields equal the values; false when none.
    bool locate(const QString &fields, const QList<Value> &values);
    // A field of the visible row recNo (1-based, current order) as stored, without moving
    // the cursor (for grids); an edit in progress is not included. Null out of range.
    const Value &valueAt(int recNo, int field) const;

    // ---- Master link: this table shows only the rows whose detailFields equal the master's
    // current row's masterFields; it follows the master's cursor. New rows take those values.
    void setMasterLink(MemTable *master, const QString &masterFields, const QString &detailFields);
    void clearMasterLink();
    MemTable *master() const { return m_master; }

    // ---- Change log
    bool hasChanges() const;
    int changeCount() const;
    // Accepts every pending change as the new original state.
    void mergeChangeLog();
    // Undoes every pending change.
    void cancelUpdates();

    // ---- Applying the change log to a database table
    void setUpdateTableName(const QString &table) { m_updateTable = table; }
    const QString &updateTableName() const { return m_updateTable; }
    void setKeyFields(const QString &fields);
    QStringList keyFields() const;
    void setUpdateMode(UpdateMode mode) { m_updateMode = mode; }
    UpdateMode updateMode() const { return m_updateMode; }
    // Runs one parameterised INSERT, UPDATE or DELETE per pending change, in the order the
    // changes were made. A statement that raises, or an UPDATE/DELETE that touches no row
    // ("Record/Key deleted"), fails that change, which stays pending. Stops after more than
    // maxErrors failures (-1: no limit), then asks the executor to roll back. Returns the
    // number of failures. Changes that were applied leave the log, unless the run is rolled
    // back (see ApplyRollback).
    int applyUpdates(
        UpdateExecutor &executor, int maxErrors, ApplyRollback rollback = ApplyRollback::BeyondLimit);
    // Messages of the failures of the last applyUpdates, in order.
    const QStringList &applyErrors() const { return m_applyErrors; }
    // The exception of the first failure of the last applyUpdates (null when none), to be
    // raised again with its status code.
    std::exception_ptr firstApplyError() const { return m_firstApplyError; }

    // ---- XML data packet (see DataPacket.h)
    // The current image of every row (storage order, filter ignored); an edit in progress
    // is posted first. Pending changes are not written as such: merge before saving.
    QByteArray saveToXml();
    // Replaces fields and rows by the packet's and opens the table.
    void loadFromXml(const QByteArray &packet);

    // Rows in storage order (for packets and tools); not affected by filter or index.
    std::vector<const std::vector<Value> *> storedRows() const;

    struct Record;
    struct IndexDef {
        QString name;
        QStringList fields;
        bool unique = false;
    };

private:
    friend class MemField;

    void checkActive() const;
    void checkBrowseMode();
    void rebuildFieldIndex();
    std::vector<int> resolveFields(const QStringList &names) const;
    void bindFilter();
    bool passes(const Record &r) const;
    void rebuildView(const Record *keep, bool toFirst);
    void setCursor(int pos);
    void notifyDetails();
    void masterMoved();
    void checkUnique(const std::vector<Value> &values, const Record *self) const;
    int compareKeys(const std::vector<Value> &a, const std::vector<Value> &b) const;
    const Record *current() const;
    Record *current();
    Record *newRecord();
    void resetData();
    Value coerce(int field, const Value &v) const;
    void linkValuesInto(std::vector<Value> &buffer) const;

    QString m_name;
    QList<FieldDef> m_fields;
    QHash<QString, int> m_fieldIndex; // upper-case name -> position
    DataSetState m_state = DataSetState::Inactive;

    std::deque<Record> m_store; // every record ever created since open
    std::vector<Record *> m_order; // live records, storage order
    std::vector<Record *> m_deleted; // deleted records still pending
    std::vector<Record *> m_view; // records the cursor sees, in the current order
    int m_cursor = -1;
    bool m_bof = true;
    bool m_eof = true;
    quint64 m_changeSeq = 0;

    std::vector<Value> m_buffer; // edit/insert buffer
    Record *m_editing = nullptr;
    int m_insertAt = -1; // storage position of a row being inserted (-1: end)

    QString m_filterText;
    FilterExpression m_filter;
    bool m_filtered = false;
    bool m_filterBound = false;

    std::vector<IndexDef> m_indexes;
    QString m_indexName;
    QStringList m_indexFieldList; // fields of the current order
    std::vector<int> m_sortFields;

    MemTable *m_master = nullptr;
    QStringList m_masterFieldNames, m_detailFieldNames;
    std::vector<int> m_masterFields, m_detailFields;
    std::vector<MemTable *> m_details;

    QString m_updateTable;
    QStringList m_keyFields;
    UpdateMode m_updateMode = UpdateMode::WhereKeyOnly;
    QStringList m_applyErrors;
    std::exception_ptr m_firstApplyError;
};

struct MemTable::Record {
    std::vector<Value> values;
    std::vector<Value> original; // values before the first pending change (Modified/Deleted)
    RowStatus status = RowStatus::Unmodified;
    quint64 changeSeq = 0; // order of the first pending change
};

// Splits "A;B; C" into field names (blanks trimmed, empty entries dropped).
QStringList splitFieldList(const QString &fields);

} // namespace vardel
