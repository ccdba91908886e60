/*
 * Turns the command's options into one OpcoesBaseDemo, refusing bad values with UsageError before
 * anything is created, then hands it to criaBaseDemo and prints the summary that comes back. While
 * that call runs, progress returns through a callback that drives ctx.progresso.
 */
#include "app/cli/Cli.h"
#include "app/cli/ProgressoTerminal.h"
#include "app/demo/BaseDemo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocale>

namespace vardel::cli
{

// criar-base-demo PASTA [--ano AAAA] [--empenhos N] [--substituir]: a demonstration
// installation (Lumet.ini, yearly database, table-definition database, data folder).
int comandoCriarBaseDemo(Context &ctx)
{
    OpcoesBaseDemo opcoes;
    if (const auto ano = ctx.args.option(QStringLiteral("ano"))) {
        bool ok = false;
        opcoes.ano = ano->toInt(&ok);
        // The length test is needed besides the range: "02024" converts to 2024 but has five
        // characters and is refused, as are "1999" and "20x4".
        if (!ok || ano->size() != 4 || opcoes.ano < 2000 || opcoes.ano > 2099)
            throw UsageError(
                QStringLiteral("--ano pede um ano de quatro dígitos, de 2000 a 2099: %1").arg(*ano));
    }
    if (const auto n = ctx.args.option(QStringLiteral("empenhos"))) {
        bool ok = false;
        opcoes.empenhos = n->toInt(&ok);
        // The minimum itself is accepted; without the option the default of OpcoesBaseDemo stands.
        if (!ok || opcoes.empenhos < kMinimoEmpenhosDemo)
            throw UsageError(QStringLiteral("--empenhos pede um número inteiro a partir de %1: %2")
                                 .arg(kMinimoEmpenhosDemo)
                                 .arg(*n));
    }
    opcoes.substituir = ctx.args.flag(QStringLiteral("substituir"));
    const QStringList pastas = ctx.args.positional();
    if (pastas.size() != 1)
        throw UsageError(QStringLiteral("informe uma pasta para a instalação de demonstração"));
    opcoes.diretorio = pastas.first();

    // A count of 0 opens a stage under its name, and other counts move the stage already open. The
    // lambda holds ctx by reference, so it must not outlive this call.
    opcoes.progresso = [&ctx](const QString &etapa, qint64 feitos, qint64 total) {
        if (feitos == 0)
            ctx.progresso.inicia(etapa, total);
        else
            ctx.progresso.avanca(feitos, total);
    };

    QElapsedTimer tempo;
    tempo.start();
    const ResumoBaseDemo r = criaBaseDemo(opcoes);
    ctx.progresso.conclui();
    const QLocale local;
    // A relative folder is shown resolved against the current directory; the time is milliseconds
    // turned to seconds, 2345 giving 2.3 with the locale's decimal sign.
    ctx.out << "Instalação de demonstração criada em "
            << QDir::toNativeSeparators(QDir(opcoes.diretorio).absolutePath()) << '\n'
            << "  Arquivo de instalação: " << QDir::toNativeSeparators(r.arquivoIni) << '\n'
            << "  Base do exercício " << r.ano << ": " << QDir::toNativeSeparators(r.baseAnual) << '\n'
            << "  Base de tabelas: " << QDir::toNativeSeparators(r.baseTabelas) << '\n'
            << "  Pasta de dados: " << QDir::toNativeSeparators(r.diretorioDados) << '\n'
            << "  Fornecedores: " << r.fornecedores << ", fichas: " << r.fichas
            << ", empenhos: " << r.empenhos << ", subempenhos: " << r.subempenhos
            << ", liquidações: " << r.liquidacoes << ", notas fiscais: " << r.notas
            << ", pagamentos: " << r.pagamentos << ", adiantamentos: " << r.adiantamentos << '\n'
            << "  Tempo: " << local.toString(double(tempo.elapsed()) / 1000.0, 'f', 1) << " s\n";
    return Sucesso;
}

} // namespace vardel::cli
