#pragma once
// Small controls the windows share.

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace vardel
{

// A framed group of radio buttons laid out in columns, addressed by item index
// (-1: none selected).
class TRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    TRadioGroup(const QString &titulo, const QStringList &itens, int colunas, QWidget *parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int indice);
    int count() const;
    QRadioButton *item(int indice) const;

signals:
    void itemIndexChanged(int indice);

private:
    QButtonGroup *m_grupo;
};

} // namespace vardel
