/*
 * Builds a framed set of radio buttons and keeps the choice in one QButtonGroup, whose button ids
 * are the item indexes that reading, setting and change reports use.
 */
#include "app/ui/TRadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace vardel
{

TRadioGroup::TRadioGroup(const QString &titulo, const QStringList &itens, int colunas, QWidget *parent)
    : QGroupBox(titulo, parent)
    , m_grupo(new QButtonGroup(this))
{
    // At least one column, since the row count divides by it.
    colunas = qMax(1, colunas);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(12, 8, 12, 10);
    layout->setHorizontalSpacing(24);
    // Rounded up: 5 items in 2 columns give 3 rows, so items 0 to 2 fill the first column and 3
    // and 4 the second.
    const int linhas = int((itens.size() + colunas - 1) / colunas);
    for (int i = 0; i < itens.size(); ++i) {
        auto *r = new QRadioButton(itens.at(i), this);
        r->setObjectName(QStringLiteral("item%1").arg(i));
        m_grupo->addButton(r, i);
        // Items run down each column, then on to the next column.
        layout->addWidget(r, i % linhas, i / linhas);
    }
    connect(m_grupo, &QButtonGroup::idToggled, this, [this](int id, bool marcado) {
        // A change of choice also toggles the old button off; only the newly checked one is
        // reported, so clearing the choice emits nothing.
        if (marcado)
            emit itemIndexChanged(id);
    });
}

int TRadioGroup::itemIndex() const
{
    return m_grupo->checkedId();
}

void TRadioGroup::setItemIndex(int indice)
{
    // Any index without a button, not just -1, falls through to clearing.
    if (QAbstractButton *b = m_grupo->button(indice)) {
        b->setChecked(true);
        return;
    }
    // No item: clear the choice.
    if (QAbstractButton *b = m_grupo->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for that step.
        m_grupo->setExclusive(false);
        b->setChecked(false);
        m_grupo->setExclusive(true);
    }
}

int TRadioGroup::count() const
{
    return int(m_grupo->buttons().size());
}

QRadioButton *TRadioGroup::item(int indice) const
{
    // Null when no button has this index.
    return qobject_cast<QRadioButton *>(m_grupo->button(indice));
}

} // namespace vardel
