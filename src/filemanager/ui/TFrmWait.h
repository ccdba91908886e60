#pragma once
// The wait window: a borderless dark strip (black at 150 of 255) of 400 by 110 pixels with a
// white title, an optional subtitle, a large white activity indicator at its left and a thin
// progress bar along its bottom, hidden until used. TWait (TWait.h) drives it.

#include <QDialog>

class QLabel;
class QProgressBar;

namespace vardel
{

class TActivityIndicator;

class TFrmWait : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmWait(QWidget *owner = nullptr);

    void SetTitle(const QString &title);
    // A non-empty subtitle is shown under the title, which then takes font size 11 and height 20.
    void SetSubTitle(const QString &subTitle);
    void SetMaxProgress(int max);
    void SetProgress(int position);
    // Closes the window when the work has finished (the only way it closes).
    void Finish();

    QLabel *lblTitle;
    QLabel *lblSubTitle;
    QProgressBar *pbProgress;
    TActivityIndicator *aiWait;

public slots:
    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_finished = false;
};

} // namespace vardel
