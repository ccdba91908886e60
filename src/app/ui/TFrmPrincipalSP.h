#pragma once
// The module's main window: the month of reference, the output files, the spreadsheet, the
// threshold and the names of the preparer and of the person responsible, kept per entity
// in "Param.ini"; the side bar with its pages; and the window side of every court export
// (checks, hand-over to ComandosExportacao, busy panel and progress bars).
//
// One job per source: TFrmPrincipalSP.cpp (creation, wiring, events, navigation),
// PaginasPrincipal.cpp (the pages and their controls), EstiloPrincipal.cpp (the look),
// ParametrosPrincipal.cpp (the saved settings, one table of key and control) and
// ComandosPrincipal.cpp (the commands).

#include "environment/firebird/Query.h"

#include <QMainWindow>
#include <QString>
#include <array>
#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

namespace vardel
{

class ComandosExportacao;
struct ParametrosSisocp;

class TBarraLateral;
class TGrupoBarra;
class TRadioGroup;
struct ContextoComando;

// The twelve month names, index 1 ("Janeiro") to 12 ("Dezembro"); index 0 is empty.
// Filled when the main window is created.
extern std::array<QString, 13> NomeMes;
// Key "Diretorio_Servidor" of section "LUMET" of "Lumet.ini" in the program's folder, read
// when the main window is created: the folder of "Param.ini" (the two are joined as they are).
extern QString DiretorioServidor;

// Whether folder exists; with criar, a missing folder is first created with all its parents.
// Both by the rule of pastaExiste and criaPastaDestaMaquina (environment/instalacao/Caminhos.h): only a
// full path of this machine counts, so a path written with "\" or a relative one is never
// found nor created.
bool VerificaDiretorio(const QString &pasta, bool criar);

// Settings key of "Lumet.ini" (section "LUMET") with the download address of the court's
// advances spreadsheet, and its value when the key is missing.
inline constexpr const char *kChaveEnderecoPlanilha = "Endereco_Planilha_Adiantamentos";
inline constexpr const char *kEnderecoPlanilhaPadrao
    = "https://www.lumet.com.br/downloads/adiantamentos(origem).zip";

class TFrmPrincipalSP : public QMainWindow
{
    Q_OBJECT
public:
    // Runs the creation steps: caption, installation file, database probe (on failure: the
    // message, termination requested, window closed, creation abandoned), month names,
    // status bar and the connection.
    explicit TFrmPrincipalSP(QWidget *parent = nullptr);
    ~TFrmPrincipalSP() override;

    // false when creation was abandoned (no database): the window is not to be shown.
    bool criado() const { return m_criado; }

    // The entity's tax number (field CGC of the first row of CADCLI, as text; empty when the
    // table has no row), read through qrCliente.
    QString cgcCliente();
    // "Param.ini" and its section for the current entity.
    QString arquivoParametros() const;
    static QString secaoParametros(const QString &cgc);

    // The spreadsheet path the annex command last handed over (empty until then).
    QString planilhaAnexo() const { return m_planilhaAnexo; }
    bool limparPlanilhaAnexo() const { return m_limparAnexo; }

    // The page shown.
    QWidget *paginaAtual() const;
    // Panel text of the status bar (0 year, 1 long date, 2 credit).
    QString textoPainel(int painel) const;

    Connection Conexao;
    std::unique_ptr<Query> qrCliente;

    // Controls, by the names the exports know them by.
    TBarraLateral *Barra;
    TGrupoBarra *grpMesReferencia;
    TGrupoBarra *grpMenu;
    QComboBox *cbMesRef;
    QToolButton *SpeedButton5; // SisOCP
    QToolButton *SpeedButton2; // Parâmetros
    QToolButton *SpeedButton4; // Anexos
    QToolButton *SpeedButton7; // SisADI
    QToolButton *SpeedButton11; // SIOPS (hidden, disabled)
    QToolButton *spfechar; // Sair

    QStackedWidget *PageControl1;
    QWidget *tsSISOCP;
    QWidget *tsParametros;
    QWidget *tsAnexos;
    QWidget *tsSISADI;
    QWidget *tsSIOPS;

    // The widgets of each page, by the names the exports know them by.
    struct PaginaParametros {
        QLineEdit *edPlanAD = nullptr;
        QToolButton *BtnCam = nullptr;
        TRadioGroup *rgLimpar = nullptr;
        QFrame *Panel2 = nullptr;
        QLabel *Label5 = nullptr;
    };
    struct PaginaSisocp {
        QLineEdit *edDirSISOCP = nullptr;
        QToolButton *sb = nullptr;
        QComboBox *cbSemestre = nullptr;
        QDoubleSpinBox *edtAcima = nullptr;
        QProgressBar *ProgressBar1 = nullptr;
        QFrame *GA1 = nullptr;
        QToolButton *SpeedButton6 = nullptr;
        QToolButton *BtnVerificaOrdem = nullptr; // "Verificar Ordem"
    };
    struct PaginaAnexos {
        QTreeWidget *ListView1 = nullptr;
    };
    struct PaginaSisadi {
        QLineEdit *edDirSisadi = nullptr;
        QToolButton *BtnCamSISADI = nullptr;
        QLineEdit *edElaborador = nullptr;
        QLineEdit *edResponsavel = nullptr;
        QProgressBar *ProgressBar2 = nullptr;
        QToolButton *SpeedButton8 = nullptr;
        QToolButton *SpeedButton9 = nullptr;
    };
    struct PaginaSiops {
        QLineEdit *Edit1 = nullptr;
        QToolButton *BtnAbre = nullptr;
        QComboBox *ComboBox1 = nullptr;
        QPushButton *BtnCad = nullptr;
        QToolButton *SpeedButton10 = nullptr;
    };
    PaginaParametros parametros; // on tsParametros
    PaginaSisocp sisocp; // on tsSISOCP
    PaginaAnexos anexos; // on tsAnexos
    PaginaSisadi sisadi; // on tsSISADI
    PaginaSiops siops; // on tsSIOPS

public slots:
    void spfecharClick();
    void SpeedButton5Click();
    void SpeedButton2Click();
    void SpeedButton4Click();
    void SpeedButton7Click();
    void SpeedButton11Click();
    void SpeedButton6Click(); // SISOCP generation (also SpeedButton10)
    void BtnVerificaOrdemClick(); // breaks of the chronological order of the semester
    void SpeedButton8Click(); // SISADI generation
    void SpeedButton9Click(); // commitment error locator
    void ListView1Click(); // annex command
    void BtnCamClick();
    void sbClick();
    void BtnCamSISADIClick();
    void BtnAbreClick();
    void BtnCadClick();
    void Label5Click();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montaTela();
    void ligaComandos();
    QWidget *criaPagina(const QString &nome, const QString &titulo, const QString &icone);
    void criaPaginaParametros();
    void criaPaginaSisocp();
    void criaPaginaAnexos();
    void criaPaginaSisadi();
    void criaPaginaSiops();
    void aplicaImagens();
    void mostraPagina(QWidget *pagina, QToolButton *botao);
    void carregaParametros();
    void salvaParametros();
    ContextoComando contexto();
    void executaSisocp(void (ComandosExportacao::*acao)(const ParametrosSisocp &));

    bool m_criado = false;
    bool m_mostrado = false;
    QString m_ano;
    QString m_planilhaAnexo;
    bool m_limparAnexo = false;
    QLabel *m_paineis[3] = { nullptr, nullptr, nullptr };
};

// The program's main window while it exists.
TFrmPrincipalSP *FrmPrincipalSP();

} // namespace vardel
