#pragma once
// Error-list window: the caller fills it line by line and shows it.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QFrame;

namespace vardel
{

class TFrmErro : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmErro(QWidget *parent = nullptr);

    // Appends one line (or several) to the list.
    void adicionaLinha(const QString &linha);
    void adicionaLinhas(const QStringList &linhas);
    QStringList linhas() const;

    QPlainTextEdit *Memo1;
    QFrame *RzPanel1;
    QPushButton *Button1;

public slots:
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_centralizado = false;
};

} // namespace vardel
