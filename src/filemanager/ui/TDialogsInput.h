#pragma once
// The one-line input dialog of the file manager: a caption, the label "Descrição", an edit
// prefilled with the default text, "Salvar" and "Cancelar".
//
//   QString nome;
//   if (TDialogsInput::Show("Informações da Pasta", nome, atual)) ...   // never blank when true

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vardel
{

class TFrmInput : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmInput(QWidget *owner = nullptr);

    QLabel *lblDescricao;
    QLineEdit *edtDescricao;
    QPushButton *btnSalvar;
    QPushButton *btnCancelar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class TDialogsInput
{
public:
    // Shows TFrmInput modally. description receives the edit's text whatever the outcome; true
    // when closed with "Salvar" and the trimmed text is not blank.
    static bool Show(const QString &title, QString &description, const QString &defaultText);
};

} // namespace vardel
