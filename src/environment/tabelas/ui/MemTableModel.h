#pragma once
// A read-only table model over the rows a DataSource's table shows (its filter, index and
// master link applied), in the table's order, one column per chosen field. The model
// follows the source: new rows, a post, a delete or a refresh reset it. attach() keeps a
// view's current row and the table's cursor in step both ways.

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <vector>

class QAbstractItemView;

namespace vardel
{

class DataSource;

class MemTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column {
        QString field; // field name (any letter case)
        QString title; // header text
    };

    MemTableModel(DataSource *source, const QList<Column> &columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // view shows this model with whole rows selected, one at a time; choosing a row moves
    // the table's cursor there, and a move of the cursor selects its row.
    void attach(QAbstractItemView *view);

private:
    void reset();
    void syncViews();

    QPointer<DataSource> m_source;
    QList<Column> m_columns;
    std::vector<int> m_fieldIndexes; // of m_columns in the table; -1 when missing
    QList<QPointer<QAbstractItemView>> m_views;
    bool m_syncing = false;
};

} // namespace vardel
