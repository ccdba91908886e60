#pragma once
// SIOPS registration dialog (TFParam, caption "Dados Cadastrais - SIOPS"): on "Dados Gerais"
// the municipalities (PARSIOPS) with the three persons responsible for filling in the
// information; on "Administração Direta" the bodies of the municipality chosen there
// (PARSIOPSREL). The buttons act on the table of the tab shown; storing, cancelling and
// deleting are CadastroSiops's, the window only shows the tables and switches between
// browse mode (DesabilitaEdicao) and edit mode (HabilitaEdicao).
//
//   TFParam dialogo(principal.Conexao, &principal);  // the main window's connection
//   dialogo.exec();                                  // modal; the tables are read when shown
//
// Keys: Escape presses "&Cancela" while it is enabled (and does nothing else); Enter never
// presses a button. The tab change is refused while PARSIOPS has no row, and while a row is
// being edited (finish it with "&OK" or "&Cancela" first).

#include "exports/CadastroSiops.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace vardel
{

class Connection;
class DataSource;
class MemTableModel;

// The telephone mask of the suite's forms, "!\(99\) 0000-0000;1;_", in Qt's notation: an
// optional two-digit area code in parentheses, a blank, four digits, a hyphen and four
// digits; the text keeps the literal characters ("(17) 3841-1234").
inline constexpr const char *kMascaraTelefone = "(00) 9999-9999;_";

class TFParam : public QDialog
{
    Q_OBJECT
public:
    // conexao is not owned and must outlive the dialog.
    explicit TFParam(Connection &conexao, QWidget *parent = nullptr);
    ~TFParam() override;

    CadastroSiops &cadastro() { return *m_cadastro; }

    QTabWidget *PG;
    QWidget *tsDadosGerais;
    QWidget *tsAdministracao;

    // "Dados Gerais"
    QGroupBox *gbDadosCadastrais; // " Dados Cadastrais ": UF and Município, shown while editing
    QComboBox *cbUF;
    QComboBox *cbMunicipio;
    QGroupBox *gbResponsaveis; // " Responsáveis pelo Preenchimento das Informações "
    QTabWidget *pgResponsaveis; // "Receita", "Despesa Saúde", "Despesa Saneamento"
    QLineEdit *edNomeRec, *edEmailRec, *edFoneRec, *edCpfRec;
    QLineEdit *edNomeSau, *edEmailSau, *edFoneSau, *edCpfSau;
    QLineEdit *edNomeSan, *edEmailSan, *edFoneSan, *edCpfSan;
    QTableView *grdPar1;

    // "Administração Direta"
    QGroupBox *gbAdministracao; // " Despesa - Administração Direta "
    QFrame *pnEntrada; // the body fields, shown while editing
    QComboBox *cbTipo;
    QLineEdit *edInstituicao, *edCnpj, *edResponsavel, *edEmail, *edFone;
    QTableView *grdPar2;

    QPushButton *BitBtn1; // "&Incluir"
    QPushButton *BitBtn2; // "&Alterar"
    QPushButton *BitBtn3; // "&Excluir"
    QPushButton *btnOK; // "&OK"
    QPushButton *btncancelar; // "&Cancela"

    // The table of the tab shown, and its source.
    MemTable &tabelaAtual();
    DataSource *fonteAtual();
    DataSource *fontePar1() const { return m_fontePar1; }
    DataSource *fontePar2() const { return m_fontePar2; }

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void btnOKClick();
    void btncancelarClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void montaTela();
    QWidget *criaDadosGerais();
    QWidget *criaAdministracao();
    void modoNavegacao();
    void modoEdicao();
    void abreEntrada(bool incluir);
    void escondeEntrada();
    void atualizaFontes();
    void PGChange(int indice);

    std::unique_ptr<CadastroSiops> m_cadastro;
    DataSource *m_fontePar1 = nullptr;
    DataSource *m_fontePar2 = nullptr;
    MemTableModel *m_modeloPar1 = nullptr;
    MemTableModel *m_modeloPar2 = nullptr;
    int m_abaAtual = 0;
    bool m_aberto = false;
    bool m_voltandoAba = false;
};

} // namespace vardel
