#pragma once
// Package information: a window with an (empty) tree, shown at start when the program is
// called with "design" as its second parameter. Escape closes it from any of its controls.

#include <QDialog>

class QTreeWidget;
class QLineEdit;

namespace vardel
{

class TForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);

    QTreeWidget *TreeView1;
    QLineEdit *DBEdit1; // hidden
    QWidget *Chart1; // hidden

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace vardel
