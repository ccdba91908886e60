#pragma once
// The court exports as the main window starts them. The window does its own checks (the
// semester, the output folder, the reference month), fills one of the structures below
// from its controls and calls the matching operation; the operation runs synchronously
// on the user-interface thread and leaves by exception when it fails.
//
// The window keeps no state of the exports besides what is passed here. The exports read
// the database through the window's connection and the entity row through its entity
// query, both passed in.

#include "environment/texto/Regional.h"

#include <QString>
#include <functional>

class QWidget;

namespace vardel
{

class Connection;
class Query;

// Progress of a run: the bar shows posicao of maximo and is repainted at once.
using Progresso = std::function<void(int posicao, int maximo)>;

// What every run gets from the main window.
struct ContextoComando {
    Connection *conexao = nullptr; // the window's Conexao
    Query *qrCliente = nullptr; // "select * from cadcli" on that connection; opened and closed by the run
    QWidget *janela = nullptr; // the main window (owner of the run's windows)
};

// SISOCP file and the chronological order report (the window's SISOCP page).
struct ParametrosSisocp {
    ContextoComando contexto;
    QString arquivo; // edDirSISOCP: the file to write (its folder exists)
    int semestre = -1; // cbSemestre: 0 first semester, 1 second semester
    Decimal acima; // edtAcima: the value threshold, two decimals
    Progresso progresso; // ProgressBar1
};

// The SISADI file of the year's advances (tag 0 of the advances run, mode "Gerar").
struct ParametrosSisadi {
    ContextoComando contexto;
    QString arquivo; // edDirSisadi
    QString elaborador; // edElaborador
    QString responsavel; // edResponsavel
    // The spreadsheet path and clear flag as the annex command last set them (empty and
    // false until an annex run): a SISADI run also offers the spreadsheet export with them.
    QString planilha;
    bool limparPlanilha = false;
    Progresso progresso; // ProgressBar2, set to 0 before the call
};

// Annex I (advances) of one month, optionally copied into the court's workbook.
struct ParametrosAnexo {
    ContextoComando contexto;
    int mes = 0; // 1 (January) .. 12 (December): the advances form's tag
    QString planilha; // trimmed edPlanAD; the previous run's path when edPlanAD is blank
    bool limparPlanilha = true; // rgLimpar on "Limpar Planilha"
    QString arquivo; // edDirSisadi
    QString elaborador; // edElaborador
    QString responsavel; // edResponsavel
    Progresso progresso; // ProgressBar2
};

// Commitment error locator: the SISADI file to look into.
struct ParametrosLocalizador {
    ContextoComando contexto;
    QString arquivoSisadi; // edDirSisadi
};

class ComandosExportacao
{
public:
    virtual ~ComandosExportacao() = default;

    // "Gerar Arquivos" of the SISOCP page: file, supplier warning and report; then the
    // suppliers whose tax id has wrong check digits, and, when the semester has breaks of
    // the chronological order without justification, how many, with their report offered.
    virtual void gerarSisocp(const ParametrosSisocp &parametros);
    // "Verificar Ordem" of the SISOCP page: the semester's selection without the file, and
    // the report of its breaks of the chronological order in the preview.
    virtual void verificarOrdem(const ParametrosSisocp &parametros);
    // "&Gerar Arquivos" of the SISADI page: file and the list of left-out commitments.
    virtual void gerarSisadi(const ParametrosSisadi &parametros);
    // "ANEXO I" of the annex list: report, then the workbook when a path is set.
    virtual void gerarAnexoI(const ParametrosAnexo &parametros);
    // "&Verifica Empenho com Erro": asks for the rejected line and names its commitment.
    virtual void localizarEmpenho(const ParametrosLocalizador &parametros);
    // "Dados Cadastrais" of the SIOPS page: the registration dialog, modal.
    virtual void dadosCadastraisSiops(const ContextoComando &contexto);
};

// The operations in use: the one installed with defineComandosExportacao, else a set whose
// operations do nothing (the exports are not part of this build yet).
ComandosExportacao &comandosExportacao();
// Installs comandos (not owned; nullptr restores the default). Returns the previous one.
ComandosExportacao *defineComandosExportacao(ComandosExportacao *comandos);

} // namespace vardel
