#pragma once
// A complete demonstration installation of the suite in one folder: the installation
// file "Lumet.ini" (local layout, Linux separators), the yearly accounting database
// "LUMET" + year + ".FDB" where RetornaCaminho("B") puts it, the table-definition
// database "TCE_PCASP.FDB" where RetornaCaminho("TB") puts it, and the shared data
// folder. The accounting data are made up but realistic, and the same for the same
// year and size: every choice comes from a generator with a fixed seed.

#include "environment/base/Errors.h"

#include <QString>
#include <functional>

namespace vardel
{

struct OpcoesBaseDemo {
    QString diretorio; // the installation folder (created when missing)
    int ano = 0; // exercise year; 0 = the current year
    int empenhos = 3000; // number of commitments (at least kMinimoEmpenhosDemo)
    bool substituir = false; // replace databases already there instead of refusing
    // Told at the start of each step (feitos 0) and as the commitments are generated (feitos
    // of total; total 0 for a step whose size is not known). Null: nobody listens.
    std::function<void(const QString &etapa, qint64 feitos, qint64 total)> progresso;
};

inline constexpr int kMinimoEmpenhosDemo = 20;

// The demo installation's cipher key ("Chave_Cifra" of its Lumet.ini) and its accounting user
// for the workflow bridge: its password is stored enciphered under that key; its tax number is
// in the user row and in the staff row linked to it (DESFOR, same CODIF), which also holds its
// e-mail addresses. Made-up data.
inline constexpr const char *kChaveCifraDemo = "VARDEL-DEMO-2025";
inline constexpr const char *kLoginFluxoDemo = "CONTADOR";
inline constexpr const char *kSenhaFluxoDemo = "Contabil#2025";
inline constexpr const char *kCpfFluxoDemo = "529.982.247-25";
inline constexpr const char *kEmailFluxoDemo = "contador@santarita.sp.gov.br";
inline constexpr int kCodifFluxoDemo = 900001;

struct ResumoBaseDemo {
    int ano = 0;
    QString arquivoIni; // the installation file
    QString baseAnual; // the yearly database file
    QString baseTabelas; // the table-definition database file
    QString diretorioDados; // the shared data folder ("Diretorio_Servidor")
    qint64 fornecedores = 0;
    qint64 fichas = 0;
    qint64 empenhos = 0;
    qint64 subempenhos = 0;
    qint64 liquidacoes = 0;
    qint64 notas = 0;
    qint64 pagamentos = 0;
    qint64 adiantamentos = 0;
};

// The folder already holds a database and replacing was not asked for.
class BaseDemoExistente : public VardelError
{
public:
    using VardelError::VardelError;
};

// Builds the installation. Throws BaseDemoExistente when a database file (".FDB", in
// any letter case) already lies in the folder or below it and opcoes.substituir is
// false; VardelError for options out of range; FirebirdError and VardelError for
// failures of the database or the file system. With substituir, the two database files
// of the installation are deleted first (other files are left alone). The program
// folder (definirDiretorioPrograma) is pointed at the folder while the installation is
// built and set back afterwards.
ResumoBaseDemo criaBaseDemo(const OpcoesBaseDemo &opcoes);

} // namespace vardel
