#pragma once
// The advances form as the user sees it while a SISADI run lasts: a borderless navy panel
// with the button "Aguarde !!!" (the run's own button, not clickable), centred over its
// owner. While it is shown the cursor is the wait cursor; the run repaints it together with
// the main window's progress bar.

#include <QWidget>

class QPushButton;

namespace vardel
{

class JanelaAnexo_I : public QWidget
{
    Q_OBJECT
public:
    explicit JanelaAnexo_I(QWidget *owner = nullptr);
    ~JanelaAnexo_I() override;

    QPushButton *SpeedButton1;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void soltaCursor();
    bool m_cursor = false;
};

} // namespace vardel
