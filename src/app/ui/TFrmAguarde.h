#pragma once
// The wait window: a borderless strip above every window with "  Aguarde...", a picture
// and a progress bar. While it is shown the cursor is the wait cursor.

#include <QWidget>

class QLabel;
class QProgressBar;

namespace vardel
{

class TFrmAguarde : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmAguarde(QWidget *owner = nullptr);
    ~TFrmAguarde() override;

    QLabel *titulo;
    QLabel *figura;
    QProgressBar *progresso;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void soltaCursor();
    bool m_cursor = false;
};

} // namespace vardel
