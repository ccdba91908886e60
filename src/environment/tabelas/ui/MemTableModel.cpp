/*
 * Presents the rows of a DataSource's table to Qt views and ties each view's current row to the
 * table cursor. tableChanged resets the whole model, while currentChanged only moves the selection
 * through syncViews(). In the other direction, a row chosen in a view goes to the source's
 * setRecNo(). m_syncing separates the two paths, so a selection set by the model is not taken for
 * a choice of the user.
 */
#include "environment/tabelas/ui/MemTableModel.h"

#include "environment/tabelas/ui/DataSource.h"
#include "environment/texto/Regional.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace vardel
{

MemTableModel::MemTableModel(DataSource *source, const QList<Column> &columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_source(source)
    , m_columns(columns)
{
    // Every column starts as missing, so the vector has its full size even when there is no source
    // and reset() is not run.
    m_fieldIndexes.assign(size_t(m_columns.size()), -1);
    if (!source)
        return;
    connect(source, &DataSource::tableChanged, this, &MemTableModel::reset);
    connect(source, &DataSource::currentChanged, this, &MemTableModel::syncViews);
    reset();
}

int MemTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a cell, and cells of a flat table have no children.
    if (parent.isValid() || !m_source || !m_source->table().isOpen())
        return 0;
    return m_source->table().recordCount();
}

int MemTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant MemTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || !m_source || !m_source->table().isOpen())
        return {};
    const int campo = m_fieldIndexes[size_t(index.column())];
    if (campo < 0)
        return {};
    // Model rows count from 0 and table rows from 1, so index row 0 reads table row 1.
    const Value &v = m_source->table().valueAt(index.row() + 1, campo);
    if (v.isNull())
        return QString();
    // Dates and amounts as the regional settings write them.
    if (const auto *d = std::get_if<QDate>(&v.storage()))
        return formataData(*d);
    if (const auto *n = std::get_if<Decimal>(&v.storage()))
        return formataDecimalAgrupado(*n, n->scale);
    return v.toString();
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0
        || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_columns.at(section).title;
}

void MemTableModel::reset()
{
    beginResetModel();
    const bool aberta = m_source && m_source->table().isOpen();
    // Positions are looked up again at each reset, because the table may have been closed or
    // reopened with other fields. Columns that are not found stay at -1 and show blank cells.
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        m_fieldIndexes[size_t(i)] = aberta ? m_source->table().fieldIndex(m_columns.at(i).field) : -1;
    endResetModel();
    // A model reset drops the views' current row and selection, so they are restored from the
    // table's cursor once the reset has ended.
    syncViews();
}

void MemTableModel::syncViews()
{
    if (m_syncing || !m_source)
        return;
    m_syncing = true;
    // recNo() is 0 when no row is current, which gives -1 here and clears the selection below.
    const int linha = m_source->recNo() - 1;
    for (const QPointer<QAbstractItemView> &v : std::as_const(m_views)) {
        if (!v || !v->selectionModel())
            continue;
        if (linha < 0 || linha >= rowCount()) {
            v->selectionModel()->clear();
            continue;
        }
        // Keeps the column the user was in; a view with no current cell reports -1 and gets column
        // 0.
        const int coluna = std::max(v->currentIndex().column(), 0);
        const QModelIndex alvo = index(linha, coluna);
        v->selectionModel()->setCurrentIndex(
            alvo, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        v->scrollTo(alvo);
    }
    m_syncing = false;
}

void MemTableModel::attach(QAbstractItemView *view)
{
    // setModel() gives the view a new selection model, so it has to come before the connection
    // below, which would otherwise watch the old one.
    view->setModel(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_views << view;
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &atual) {
            if (m_syncing || !m_source || !atual.isValid())
                return;
            try {
                // An edit in progress is posted first, so a value refused by an editor surfaces
                // here. On success currentChanged moves every attached view to the new row.
                m_source->setRecNo(atual.row() + 1);
            } catch (...) {
                // The view goes back to the table's row; the error goes on to the handler.
                syncViews();
                throw;
            }
        });
    syncViews();
}

} // namespace vardel
