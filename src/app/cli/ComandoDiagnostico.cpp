#include "app/cli/Cli.h"

#include "environment/base/UserInterface.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/instalacao/IniFile.h"
#include "environment/modulodados/EstadoModuloDados.h"
#include "environment/modulodados/TDM.h"
#include "errors/AppException.h"
#include "exports/OrdemCronologica.h"

#include <QFileInfo>

namespace vardel::cli
{

namespace
{

QString simNao(bool valor)
{
    return valor ? QStringLiteral("sim") : QStringLiteral("não");
}

QString resultadoTeste(const FalhaAbertura &falha)
{
    return falha.abriu() ? QStringLiteral("abre") : QStringLiteral("não abre: ") + falha.texto();
}

} // namespace

// diagnostico: starts up as the program does (installation file, probe, the main window's
// connection, the data module with its connection and the entity record) and tells what it
// found at each step. A failure is shown through the error handler and ends with exit 1.
int comandoDiagnostico(Context &ctx)
{
    if (!ctx.args.positional().isEmpty())
        throw UsageError(QStringLiteral("diagnostico não recebe argumentos"));
    QTextStream &out = ctx.out;

    const QString ini
        = findFileIgnoringCase(DiretorioIni(QStringLiteral("LUMET.INI")), QStringLiteral("LUMET.INI"));
    const IniFile arquivoIni(ini);
    const QString defeito = arquivoIni.defeito(QStringLiteral("LUMET"));
    out << "Arquivo de instalação: " << ini
        << (defeito.isEmpty() ? QString(arquivoIni.exists() ? "" : " (não encontrado)") : " - " + defeito)
        << '\n';
    out.flush();
    // One that does not serve ends the start-up: its defaults would name databases it never meant.
    if (!defeito.isEmpty()) {
        userInterface().messageBox(
            QString::fromLatin1(kTituloErroBase), mensagemArquivoInstalacao(ini), MsgIcon::Error);
        return Erro;
    }
    const QString ano
        = arquivoIni.readString(QStringLiteral("LUMET"), QStringLiteral("ano"), QStringLiteral("2007"));
    out << "Exercício do arquivo de instalação: " << ano << '\n';
    out.flush();

    // The probes, as the connections' before-connect runs them.
    const QString anual = QStringLiteral("LUMET") + ano + QStringLiteral(".FDB");
    const QString tabelas = QStringLiteral("TCE_PCASP.FDB");
    // The year's probe is the one the main window's connection would make: the connection
    // takes its attachment over instead of probing the same database again.
    Connection sondaAnual;
    const FalhaAbertura anualAbre = sondaBaseDados(anual, QStringLiteral("D"), sondaAnual);
    const FalhaAbertura tabelasAbre = sondaBaseDados(tabelas, QStringLiteral("TD"));
    out << "Base anual: " << RetornaCaminho(QStringLiteral("B")) + anual << " - " << resultadoTeste(anualAbre)
        << '\n';
    out << "Base de tabelas: " << RetornaCaminho(QStringLiteral("TB")) + tabelas << " - "
        << resultadoTeste(tabelasAbre) << '\n';
    out.flush();

    // The main window's connection: a missing database is told and ends the start-up.
    Connection principal;
    preparaConexaoPrincipal(principal, &sondaAnual);
    try {
        principal.open();
    } catch (...) {
        if (userInterface().terminationRequested())
            return Erro;
        throw;
    }
    if (userInterface().terminationRequested())
        return Erro;
    sondaAnual.close();
    out << "Conexão da janela principal (Conexao): " << principal.params().database << " - aberta\n";
    out.flush();
    OrdemCronologica::reativaGatilhos(principal);
    out.flush();

    // The data module: its connection and the entity record.
    std::unique_ptr<TDM> dm;
    try {
        dm = std::make_unique<TDM>();
    } catch (...) {
        if (userInterface().terminationRequested())
            return Erro;
        throw;
    }
    const RegistroConexaoDM registro(&dm->reconexao());
    out << "Conexão do módulo de dados (DM.Conexao): " << dm->Conexao.params().database << " - aberta\n";
    out << "Entidade: " << dm->CadCli->CLNT1() << '\n';
    out << "CNPJ: " << dm->CadCli->CNPJ() << '\n';
    out << "Exercício: " << dm->CadCli->Exercicio() << '\n';
    const bool multi = dm->CadCli->EstruturaDB();
    out << "Script de estrutura: " << dm->CadCli->NROSCRIPT() << '\n';
    out << "Multientidade: " << simNao(multi) << '\n';
    return Sucesso;
}

} // namespace vardel::cli
