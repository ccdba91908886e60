// The window side of the main window's commands: the checks each one makes, what it hands
// over to ComandosExportacao, the busy panels and progress bars around the run, and the
// folder and file pickers.

#include "app/ui/TFrmPrincipalSP.h"

#include "app/ui/ComandosExportacao.h"
#include "app/ui/JanelaAnexo_I.h"
#include "app/ui/TDMImg.h"
#include "app/ui/TFrmAguarde.h"
#include "app/ui/TRadioGroup.h"
#include "environment/base/Errors.h"
#include "environment/base/Interrupcao.h"
#include "environment/base/UserInterface.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/instalacao/IniFile.h"
#include "exports/OrdemCronologica.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTreeWidget>
#include <QUrl>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace vardel
{

namespace
{

const QString kAtencao = QStringLiteral("Atenção");
const QString kTituloPastas = QStringLiteral("Selecione a Pasta onde os Arquivos Serão Gerados");

QString mensagemDe(const std::exception &e)
{
    if (const auto *v = dynamic_cast<const VardelError *>(&e))
        return v->message();
    return QString::fromUtf8(e.what());
}

Progresso progressoDe(QProgressBar *bar)
{
    QPointer<QProgressBar> p(bar);
    return [p](int posicao, int maximo) {
        if (!p)
            return;
        p->setMaximum(qMax(0, maximo));
        p->setValue(posicao);
        p->repaint();
    };
}

} // namespace

bool VerificaDiretorio(const QString &pasta, bool criar)
{
    return criar ? criaPastaDestaMaquina(pasta) : pastaExiste(pasta);
}

ContextoComando TFrmPrincipalSP::contexto()
{
    ContextoComando c;
    c.conexao = &Conexao;
    c.qrCliente = qrCliente.get();
    c.janela = this;
    return c;
}

void TFrmPrincipalSP::SpeedButton6Click()
{
    UserInterface &ui = userInterface();
    if (sisocp.cbSemestre->currentIndex() < 0) {
        ui.messageBox(kAtencao, QStringLiteral("Informe o semestre de Referência !"), MsgIcon::Warning);
        sisocp.cbSemestre->showPopup();
        return;
    }

    // The folder exists, or is created, only as a path of this machine (VerificaDiretorio).
    const QString pasta = pastaDoArquivo(sisocp.edDirSISOCP->text());
    if (!VerificaDiretorio(pasta, false)) {
        const MsgButton resposta = ui.messageBox(QStringLiteral("Aviso"),
            QStringLiteral("A Pasta \"") + pasta + QStringLiteral("\" não foi encontrada ! Deseja Criá-la ?"),
            MsgIcon::Warning, Yes | No, Yes);
        if (resposta == Yes) {
            if (!VerificaDiretorio(pasta, true)) {
                // Nothing to write into: the run would only fail at the end.
                ui.messageBox(
                    kAtencao, QStringLiteral("Não é possível criar o diretório: ") + pasta, MsgIcon::Warning);
                sisocp.edDirSISOCP->setFocus();
                return;
            }
        } else {
            ui.messageBox(QStringLiteral("Informação"),
                QStringLiteral("Você optou não criar a Pasta \"") + pasta
                    + QStringLiteral("\" será necessário criá-la manualmente para poder continar o processo, "
                                     "ou salvar o arquivo em uma outra Pasta já existente."),
                MsgIcon::Information, Ok);
            sisocp.edDirSISOCP->setFocus();
            return;
        }
    }

    executaSisocp(&ComandosExportacao::gerarSisocp);
}

void TFrmPrincipalSP::BtnVerificaOrdemClick()
{
    UserInterface &ui = userInterface();
    if (sisocp.cbSemestre->currentIndex() < 0) {
        ui.messageBox(kAtencao, QStringLiteral("Informe o semestre de Referência !"), MsgIcon::Warning);
        sisocp.cbSemestre->showPopup();
        return;
    }
    executaSisocp(&ComandosExportacao::verificarOrdem);
}

// One SISOCP run of the page (the file, or the check of its order) with the busy panel shown
// while it lasts; an error is shown and passed on to the handler.
void TFrmPrincipalSP::executaSisocp(void (ComandosExportacao::*acao)(const ParametrosSisocp &))
{
    UserInterface &ui = userInterface();
    auto restaura = [&] {
        sisocp.GA1->hide();
        ui.setBusy(false);
    };
    try {
        sisocp.GA1->show();
        ui.setBusy(true);
        ui.processEvents();

        ParametrosSisocp p;
        p.contexto = contexto();
        p.arquivo = sisocp.edDirSISOCP->text();
        p.semestre = sisocp.cbSemestre->currentIndex();
        p.acima = Decimal::parse(QString::number(sisocp.edtAcima->value(), 'f', 2), 2);
        p.progresso = progressoDe(sisocp.ProgressBar1);
        (comandosExportacao().*acao)(p);

        restaura();
        // A signal kept while the run could not stop ends the program now.
        if (const int sinal = Interrupcao::sinalRecebido())
            QCoreApplication::exit(128 + sinal);
    } catch (const InterrompidoError &e) {
        // Stopped by a signal, the triggers on again: said where the signal came from, and
        // the program ends.
        restaura();
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        std::fflush(stderr);
        // The attachments go with the process (the engine's detach after its vetoed shutdown
        // on a signal can spin for good).
        ::_exit(e.codigoSaida());
    } catch (const OutraGeracaoError &e) {
        restaura();
        ui.messageBox(kAtencao, e.message(), MsgIcon::Warning);
    } catch (const std::exception &e) {
        restaura();
        ui.messageBox(QStringLiteral("Vardel"), QStringLiteral("O seguinte erro ocorreu:") + mensagemDe(e),
            MsgIcon::None);
        throw;
    } catch (...) {
        restaura();
        ui.messageBox(QStringLiteral("Vardel"), QStringLiteral("O seguinte erro ocorreu:"), MsgIcon::None);
        throw;
    }
}

void TFrmPrincipalSP::SpeedButton8Click()
{
    sisadi.ProgressBar2->setValue(0);
    // The advances form is shown while the run lasts, with the wait cursor, and repainted
    // with the progress bar; it goes (and the cursor with it) however the run ends.
    JanelaAnexo_I formulario(this);
    formulario.show();
    userInterface().processEvents(); // mapped and painted before the run holds the thread
    formulario.repaint();
    const Progresso barra = progressoDe(sisadi.ProgressBar2);
    QPointer<JanelaAnexo_I> visivel(&formulario);

    ParametrosSisadi p;
    p.contexto = contexto();
    p.arquivo = sisadi.edDirSisadi->text();
    p.elaborador = sisadi.edElaborador->text();
    p.responsavel = sisadi.edResponsavel->text();
    p.planilha = m_planilhaAnexo;
    p.limparPlanilha = m_limparAnexo;
    p.progresso = [barra, visivel](int posicao, int maximo) {
        barra(posicao, maximo);
        if (visivel)
            visivel->repaint();
    };
    comandosExportacao().gerarSisadi(p);
}

void TFrmPrincipalSP::SpeedButton9Click()
{
    ParametrosLocalizador p;
    p.contexto = contexto();
    p.arquivoSisadi = sisadi.edDirSisadi->text();
    comandosExportacao().localizarEmpenho(p);
}

void TFrmPrincipalSP::ListView1Click()
{
    // Whatever happens below, the chosen row is marked with the list's state picture.
    struct Marca {
        QTreeWidget *lista;
        ~Marca()
        {
            QTreeWidgetItem *item = lista->currentItem();
            if (!item || !item->isSelected())
                return;
            const int indice = lista->indexOfTopLevelItem(item);
            if (indice < 0 || indice > 7)
                return;
            item->setIcon(0, iconeVardel(QStringLiteral("ok")));
            item->setData(0, Qt::UserRole, 0); // state image index
        }
    } marca { anexos.ListView1 };

    UserInterface &ui = userInterface();
    if (cbMesRef->currentIndex() < 0) {
        ui.messageBox(kAtencao, QStringLiteral("Escolha o Mês de Referência !"), MsgIcon::Information);
        return;
    }
    QTreeWidgetItem *item = anexos.ListView1->currentItem();
    if (!item || !item->isSelected())
        return;
    const int linha = anexos.ListView1->indexOfTopLevelItem(item);
    if (linha == 0) {
        auto aguarde = std::make_unique<TFrmAguarde>(this);
        aguarde->show();
        aguarde->repaint();

        ParametrosAnexo p;
        p.contexto = contexto();
        p.mes = cbMesRef->currentIndex() + 1;
        const QString planilha = parametros.edPlanAD->text().trimmed();
        if (!planilha.isEmpty())
            m_planilhaAnexo = planilha;
        p.planilha = m_planilhaAnexo;
        m_limparAnexo = parametros.rgLimpar->itemIndex() == 0;
        p.limparPlanilha = m_limparAnexo;
        p.arquivo = sisadi.edDirSisadi->text();
        p.elaborador = sisadi.edElaborador->text();
        p.responsavel = sisadi.edResponsavel->text();
        p.progresso = progressoDe(sisadi.ProgressBar2);
        comandosExportacao().gerarAnexoI(p);
    } else if (linha == 1) {
        ui.messageBox(kAtencao,
            QStringLiteral("Imprima pelo módulo contas no menu \"Relatórios\" - \"Balancete Finaceiro\"!"),
            MsgIcon::Warning);
    }
}

void TFrmPrincipalSP::BtnCamClick()
{
    const auto arquivo = userInterface().openFile(QStringLiteral("Selecionar Planilha"), QDir::rootPath(),
        QStringLiteral("Planilha do Excel (*.XLS *.xls)"));
    if (arquivo)
        parametros.edPlanAD->setText(QDir::toNativeSeparators(*arquivo));
}

void TFrmPrincipalSP::sbClick()
{
    if (const auto pasta = userInterface().selectFolder(kTituloPastas, QString()))
        sisocp.edDirSISOCP->setText(
            QDir::toNativeSeparators(*pasta) + QDir::separator() + QStringLiteral("Imp_LUMET.txt"));
}

void TFrmPrincipalSP::BtnCamSISADIClick()
{
    if (const auto pasta = userInterface().selectFolder(kTituloPastas, QString()))
        sisadi.edDirSisadi->setText(
            QDir::toNativeSeparators(*pasta) + QDir::separator() + QStringLiteral("SisAdi_LUMET.txt"));
}

void TFrmPrincipalSP::BtnAbreClick()
{
    if (const auto pasta = userInterface().selectFolder(kTituloPastas, QString()))
        siops.Edit1->setText(QDir::toNativeSeparators(*pasta) + QDir::separator());
}

void TFrmPrincipalSP::Label5Click()
{
    const IniFile lumet(findFileIgnoringCase(diretorioPrograma(), QStringLiteral("Lumet.ini")));
    const QString endereco = lumet.readString(QStringLiteral("LUMET"),
        QString::fromLatin1(kChaveEnderecoPlanilha), QString::fromLatin1(kEnderecoPlanilhaPadrao));
    QDesktopServices::openUrl(QUrl(endereco));
}

} // namespace vardel
