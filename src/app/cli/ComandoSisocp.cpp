/*
 * Generates the SISOCP file and, on request, the report as a PDF. comandoSisocp settles the output
 * path and its folder, tests that the file can be written, fills an EntradaOrdemCronologica with
 * values and callbacks and lets OrdemCronologica::BtnImprimir do the work. The report is taken
 * afterwards from that same object. The lock wait and the ending of an interrupted run are shared
 * with the quebras command.
 */
#include "app/cli/Cli.h"
#include "app/cli/ConfiguracaoAdiantamentos.h"
#include "app/cli/ProgressoTerminal.h"
#include "environment/base/Errors.h"
#include "environment/base/Interrupcao.h"
#include "environment/firebird/Query.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/instalacao/IniFile.h"
#include "environment/modulodados/EstadoModuloDados.h"
#include "environment/texto/Regional.h"
#include "exports/ArquivoTribunal.h"
#include "exports/OrdemCronologica.h"
#include "relatorio/PdfRelatorio.h"
#include "relatorio/RelatorioBandas.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace vardel::cli
{

namespace
{

// A VardelError carries its text as a QString; what() of other exceptions is read in the system's
// local 8-bit encoding.
QString textoErro(const std::exception &e)
{
    if (const auto *v = dynamic_cast<const VardelError *>(&e))
        return v->message();
    return QString::fromLocal8Bit(e.what());
}

// The saved SISOCP file of the entity: "SISOCP_Diretorio" of section "VARDEL-" + CGC of
// "Param.ini" in the installation's shared data folder; empty when not saved.
QString arquivoSalvo(Connection &conexao)
{
    // The CGC comes from the first row of cadcli. With no row it stays empty and the section
    // looked up is plain "VARDEL-". The inner block ends the query before the files are read.
    QString cgc;
    {
        Query q(conexao, QStringLiteral("select * from cadcli"));
        q.open();
        if (!q.eof())
            cgc = q.field(QStringLiteral("CGC")).toString();
    }
    const IniFile lumet(
        findFileIgnoringCase(DiretorioIni(QStringLiteral("Lumet.ini")), QStringLiteral("Lumet.ini")));
    const QString servidor = lumet.readString(QStringLiteral("LUMET"), QStringLiteral("Diretorio_Servidor"));
    if (servidor.isEmpty())
        return {};
    // The folder is joined as it stands, so Diretorio_Servidor must end with its own separator.
    const IniFile param(servidor + QStringLiteral("Param.ini"));
    return param.readString(QStringLiteral("VARDEL-") + cgc, QStringLiteral("SISOCP_Diretorio"));
}

} // namespace

// Seconds to wait for locks. A VARDEL_ESPERA_TRAVAS of 0 is accepted, while an unset, non-numeric
// or negative one, such as -5, gives the default of EntradaOrdemCronologica.
int esperaTravas()
{
    bool ok = false;
    const int segundos = qEnvironmentVariableIntValue("VARDEL_ESPERA_TRAVAS", &ok);
    return ok && segundos >= 0 ? segundos : EntradaOrdemCronologica().esperaTravas;
}

// Ends the process with the exception's code and does not return. Output is flushed by hand
// because _exit runs no destructors and does not flush the stdio buffers.
void terminaInterrompido(Context &ctx, const InterrompidoError &e)
{
    ctx.progresso.conclui();
    ctx.out.flush();
    ctx.ui.notice(e.message());
    std::fflush(stdout);
    std::fflush(stderr);
    // What the run had switched is switched back and its transactions are over; the
    // attachments go with the process (the engine's detach after its vetoed shutdown on a
    // signal can spin for good).
    ::_exit(e.codigoSaida());
}

// Holds a run at a chosen point for tests; with another value or none in VARDEL_TESTE_PAUSA it
// changes nothing. Call it after entrada.progresso is set, since it wraps that callback, and
// before BtnImprimir.
void pausaDeTeste(OrdemCronologica &ordem, EntradaOrdemCronologica &entrada, Context &ctx)
{
    const QString onde = qEnvironmentVariable("VARDEL_TESTE_PAUSA");
    const auto pausa = [&ctx, onde] {
        ctx.ui.notice(QStringLiteral("teste: pausa (%1)").arg(onde));
        QElapsedTimer t;
        t.start();
        // Looks for a signal about every 10 ms and gives up after 60000 ms, one minute, so a test
        // that sends none still ends.
        while (t.elapsed() < 60000 && !Interrupcao::sinalRecebido())
            QThread::msleep(10);
    };
    if (onde == QLatin1String("gatilhos")) {
        ordem.setAposDesligarGatilhos(pausa);
    } else if (onde == QLatin1String("gravacao")) {
        // The previous callback is copied into the lambda before the assignment replaces it;
        // calling entrada.progresso from inside would call the lambda itself without end.
        entrada.progresso = [pausa, progresso = entrada.progresso](int i, int n) {
            if (progresso)
                progresso(i, n);
            // Pauses once the first step has been reported, so the file is already being written.
            if (i == 1)
                pausa();
        };
    }
}

// sisocp --semestre 1|2 [--acima VALOR] [--saida ARQUIVO] [--pdf ARQUIVO] [--criar-pasta]:
// the SISOCP file of the semester and the chronological-order report, without windows.
int comandoSisocp(Context &ctx)
{
    const int semestre = semestreDe(ctx.args.option(QStringLiteral("semestre")));
    const QString acima
        = limiteAcima(ctx.args.option(QStringLiteral("acima")).value_or(QStringLiteral("80000,00")));
    const auto saida = ctx.args.option(QStringLiteral("saida"));
    const auto pdf = ctx.args.option(QStringLiteral("pdf"));
    const bool criarPasta = ctx.args.flag(QStringLiteral("criar-pasta"));
    if (!ctx.args.positional().isEmpty())
        throw UsageError(QStringLiteral("argumento inesperado: %1").arg(ctx.args.remaining().first()));

    Connection conexao;
    abreConexaoPrincipal(conexao);

    // The path is the one from --saida, else the one saved for the entity, else the standard one;
    // an empty result passes to the next. The saved one needs the open connection, as it is looked
    // up by the entity's CGC.
    QString arquivo = caminhoSaida(saida.value_or(QString()));
    if (arquivo.isEmpty())
        arquivo = arquivoSalvo(conexao);
    if (arquivo.isEmpty())
        arquivo = arquivoSisocpPadrao();

    // The folder exists, or is created, only as a path of this machine.
    const QString pasta = pastaDoArquivo(arquivo);
    if (!pastaExiste(pasta)) {
        // --criar-pasta skips the question. Otherwise the user is asked, with No as the default
        // answer, and anything but Yes ends the command without creating the folder.
        const bool cria = criarPasta
            || ctx.ui.messageBox(QStringLiteral("Aviso"),
                   QStringLiteral("A Pasta \"") + pasta
                       + QStringLiteral("\" não foi encontrada ! Deseja Criá-la ?"),
                   MsgIcon::Warning, Yes | No, No)
                == Yes;
        if (!cria) {
            ctx.ui.messageBox(QStringLiteral("Atenção"),
                QStringLiteral("Você optou não criar a Pasta \"") + pasta
                    + QStringLiteral(
                        "\" será necessário criá-la manualmente para poder continar o processo, ou "
                        "salvar o arquivo em uma outra Pasta já existente."),
                MsgIcon::Information, Ok, Ok);
            return Erro;
        }
        if (!criaPastaDestaMaquina(pasta))
            throw VardelError(QStringLiteral("Não é possível criar o diretório: ") + pasta);
    }
    // A file the run cannot write stops it before the database is touched.
    try {
        OrdemCronologica::verificaArquivo(arquivo);
    } catch (const VardelError &e) {
        ctx.ui.messageBox(QStringLiteral("Atenção"), e.message(), MsgIcon::Error, Ok, Ok);
        return Erro;
    }

    OrdemCronologica ordem(conexao);
    EntradaOrdemCronologica entrada;
    // The entry counts from 0, so --semestre 1 becomes 0.
    entrada.semestre = semestre - 1;
    entrada.esperaTravas = esperaTravas();
    entrada.mostraFornecedoresInvalidos = [&ctx](const QList<FornecedorInvalido> &lista) {
        for (const FornecedorInvalido &f : lista)
            ctx.ui.notice(f.linha());
    };
    entrada.acima = acima;
    entrada.arquivo = arquivo;
    entrada.progresso = [&ctx](int i, int n) {
        // The first step opens the writing stage with its total, replacing the reading stage
        // started below, and is then counted too: step 1 of 500 calls inicia with 500 and avanca
        // with 1.
        if (i <= 1)
            ctx.progresso.inicia(QStringLiteral("SISOCP: gravando o arquivo"), n);
        ctx.progresso.avanca(i, n);
    };
    pausaDeTeste(ordem, entrada, ctx);
    ctx.progresso.inicia(QStringLiteral("SISOCP: preparando e lendo os pagamentos"));
    try {
        ordem.BtnImprimir(entrada);
        ctx.progresso.conclui();
    } catch (const InterrompidoError &e) {
        // Does not return, so neither the success line nor the PDF can follow an interrupted run.
        terminaInterrompido(ctx, e);
    } catch (const OutraGeracaoError &e) {
        // Progress is closed before the message in these handlers. This one ends with an exit
        // code, while the general one shows the text and rethrows for the caller.
        ctx.progresso.conclui();
        ctx.ui.messageBox(QStringLiteral("Atenção"), e.message(), MsgIcon::Warning, Ok, Ok);
        return Erro;
    } catch (const std::exception &e) {
        ctx.progresso.conclui();
        ctx.ui.messageBox(QStringLiteral("Atenção"),
            QStringLiteral("O seguinte erro ocorreu:") + textoErro(e), MsgIcon::Error, Ok, Ok);
        throw;
    }
    ctx.out << "Arquivo SISOCP: " << QDir::toNativeSeparators(arquivo) << '\n';
    // Runs after BtnImprimir has succeeded and uses the report held by ordem, so the payments are
    // not prepared again. If the PDF fails, the SISOCP file has already been generated.
    if (pdf) {
        ctx.progresso.inicia(QStringLiteral("SISOCP: gravando o relatório em PDF"));
        gravaPdf(*ordem.relatorio(), *pdf, QString::fromUtf8(kTituloOrdemCronologica));
        ctx.progresso.conclui();
        ctx.out << "Relatório: " << QDir::toNativeSeparators(*pdf) << " (" << ordem.relatorio()->pageCount()
                << " páginas)\n";
    }
    return Sucesso;
}

} // namespace vardel::cli
