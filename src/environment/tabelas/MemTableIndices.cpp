// MemTable: named indexes, the current order and the searches in it.

#include "environment/tabelas/MemTable.h"

#include "environment/base/Errors.h"
#include "environment/tabelas/MemTableInterno.h"

#include <algorithm>

namespace vardel
{

using namespace memtable;

// Manages the named indexes and the sort order, and searches the rows of the view. An index is
// just a name, a field list and a unique flag; choosing one copies its fields to m_indexFieldList
// and, on an open table, resolves them into m_sortFields and rebuilds m_view. findKey() needs that
// order for its binary search, while locate() scans for values of any fields.
void MemTable::addIndex(const QString &name, const QString &fields, bool unique)
{
    const QStringList list = splitFieldList(fields);
    if (list.isEmpty())
        throw DatabaseError(QStringLiteral("%1: índice '%2' sem campos").arg(m_name, name));
    for (const IndexDef &ix : m_indexes)
        if (ix.name.compare(name, Qt::CaseInsensitive) == 0)
            throw DatabaseError(QStringLiteral("%1: o índice '%2' já existe").arg(m_name, name));
    IndexDef def { name, list, unique };
    if (isOpen()) {
        resolveFields(list);
        if (unique) {
            const std::vector<int> f = resolveFields(list);
            // Compares each pair of stored rows once, filtered-out ones included; 1000 rows make
            // up to 499500 comparisons. A duplicate raises before the index is added.
            for (size_t a = 0; a < m_order.size(); ++a)
                for (size_t b = a + 1; b < m_order.size(); ++b) {
                    bool igual = true;
                    for (int i : f)
                        if (compareKey(m_order[a]->values[size_t(i)], m_order[b]->values[size_t(i)]) != 0) {
                            igual = false;
                            break;
                        }
                    if (igual)
                        throw DatabaseError(kKeyViolation);
                }
        }
    }
    m_indexes.push_back(def);
}

void MemTable::deleteIndex(const QString &name)
{
    for (auto it = m_indexes.begin(); it != m_indexes.end(); ++it) {
        if (it->name.compare(name, Qt::CaseInsensitive) == 0) {
            // The active index is switched off before its definition goes, so that m_indexName is
            // not left naming an index that no longer exists.
            if (m_indexName.compare(name, Qt::CaseInsensitive) == 0)
                setIndexFieldNames(QString());
            m_indexes.erase(it);
            return;
        }
    }
    throw DatabaseError(QStringLiteral("Index '%1' not found").arg(name));
}

QStringList MemTable::indexNames() const
{
    QStringList out;
    for (const IndexDef &ix : m_indexes)
        out << ix.name;
    return out;
}

// A blank name clears the index, and an unknown one raises with the current order untouched.
void MemTable::setIndexName(const QString &name)
{
    if (name.trimmed().isEmpty()) {
        setIndexFieldNames(QString());
        return;
    }
    for (const IndexDef &ix : m_indexes) {
        if (ix.name.compare(name, Qt::CaseInsensitive) == 0) {
            if (isOpen()) {
                checkBrowseMode();
                m_sortFields = resolveFields(ix.fields);
                m_indexFieldList = ix.fields;
                m_indexName = ix.name;
                rebuildView(current(), false);
            } else {
                m_indexFieldList = ix.fields;
                m_indexName = ix.name;
            }
            return;
        }
    }
    throw DatabaseError(QStringLiteral("Index '%1' not found").arg(name));
}

// Sorts by fields without a named index, so m_indexName is emptied even if an index has the same
// fields.
void MemTable::setIndexFieldNames(const QString &fields)
{
    const QStringList list = splitFieldList(fields);
    if (isOpen()) {
        checkBrowseMode();
        m_sortFields = resolveFields(list);
        m_indexFieldList = list;
        m_indexName.clear();
        rebuildView(current(), false);
    } else {
        m_indexFieldList = list;
        m_indexName.clear();
    }
}

QString MemTable::indexFieldNames() const
{
    return m_indexFieldList.join(u';');
}

bool MemTable::findKey(const QList<Value> &keys)
{
    checkActive();
    checkBrowseMode();
    if (m_sortFields.empty())
        throw DatabaseError(QStringLiteral("%1: nenhum índice ativo").arg(m_name));
    // A partial key is allowed: with sort fields A;B and the single key 5, only A is compared.
    // Keys beyond the sort fields are ignored.
    const size_t k = std::min(size_t(keys.size()), m_sortFields.size());
    if (k == 0)
        return false;
    std::vector<Value> chave;
    chave.reserve(k);
    for (size_t i = 0; i < k; ++i)
        chave.push_back(coerce(m_sortFields[i], keys[qsizetype(i)]));
    const auto cmp = [&](const Record *r) {
        for (size_t i = 0; i < k; ++i) {
            const int c = compareKey(r->values[size_t(m_sortFields[i])], chave[i]);
            if (c)
                return c;
        }
        return 0;
    };
    // Finds the first row not below the key, which works only while m_view is sorted by
    // m_sortFields. For 3, 5, 5, 8 and key 5 it stops at position 1; for key 6 it stops on 8, and
    // the check below returns false with the cursor unmoved.
    const auto it
        = std::partition_point(m_view.begin(), m_view.end(), [&](const Record *r) { return cmp(r) < 0; });
    if (it == m_view.end() || cmp(*it) != 0)
        return false;
    m_cursor = int(it - m_view.begin());
    m_bof = m_eof = false;
    notifyDetails();
    return true;
}

// Walks the view from the top wherever the cursor is, so it needs no index and sees just the
// visible rows. If nothing matches, the cursor and flags stay as they were.
bool MemTable::locate(const QString &fields, const QList<Value> &values)
{
    checkActive();
    checkBrowseMode();
    const std::vector<int> f = resolveFields(splitFieldList(fields));
    if (f.size() != size_t(values.size()))
        throw DatabaseError(
            QStringLiteral("%1: número de valores diferente do número de campos").arg(m_name));
    std::vector<Value> chave;
    for (size_t i = 0; i < f.size(); ++i)
        chave.push_back(coerce(f[i], values[qsizetype(i)]));
    for (size_t p = 0; p < m_view.size(); ++p) {
        bool igual = true;
        for (size_t i = 0; i < f.size(); ++i) {
            if (compareKey(m_view[p]->values[size_t(f[i])], chave[i]) != 0) {
                igual = false;
                break;
            }
        }
        if (igual) {
            m_cursor = int(p);
            m_bof = m_eof = false;
            notifyDetails();
            return true;
        }
    }
    return false;
}

// recNo counts from 1 in view order, so 1 reads m_view[0]; out-of-range arguments give the null
// value instead of raising. It reads stored values, not an unposted m_buffer, and the reference
// must not be kept once the row's values are replaced.
const Value &MemTable::valueAt(int recNo, int field) const
{
    checkActive();
    if (recNo < 1 || recNo > int(m_view.size()) || field < 0 || field >= m_fields.size())
        return nullValue();
    return m_view[size_t(recNo - 1)]->values[size_t(field)];
}

} // namespace vardel
