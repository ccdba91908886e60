/*
 * Prepares what the advances commands need and answers for the user while they run. An open
 * connection supplies the entity's CGC, which picks the section of Param.ini to read.
 * InterfaceComando then records each message, passes it to a console or a stream, and takes its
 * answers from preset values instead of asking.
 */
#include "app/cli/ConfiguracaoAdiantamentos.h"

#include "environment/firebird/Query.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/instalacao/IniFile.h"
#include "environment/modulodados/EstadoModuloDados.h"
#include "exports/OrdemCronologica.h"
#include "exports/TFrmAnexo_I.h"
#include "relatorio/PdfRelatorio.h"

namespace vardel::cli
{

void abreConexaoPrincipal(Connection &conexao)
{
    preparaConexaoPrincipal(conexao);
    conexao.open();
    OrdemCronologica::reativaGatilhos(conexao);
}

ParametrosAdiantamentos leParametrosAdiantamentos(Connection &conexao)
{
    ParametrosAdiantamentos p;
    Query cliente(conexao, QStringLiteral("select * from cadcli"));
    const EntidadeAnexo entidade = leEntidadeAnexo(cliente);
    const IniFile lumet(findFileIgnoringCase(diretorioPrograma(), QStringLiteral("Lumet.ini")));
    const QString servidor = lumet.readString(QStringLiteral("LUMET"), QStringLiteral("Diretorio_Servidor"));
    // Joined without a separator, so Diretorio_Servidor must end with one: "/srv/dados/" gives
    // "/srv/dados/Param.ini".
    p.arquivoIni = servidor + QStringLiteral("Param.ini");
    p.secao = QStringLiteral("VARDEL-") + entidade.cgc;
    const IniFile param(p.arquivoIni);
    const auto chave = [&](const char *nome) { return param.readString(p.secao, QString::fromLatin1(nome)); };
    p.sisadi = chave("SISADI_Diretorio");
    if (p.sisadi.isEmpty())
        p.sisadi = arquivoSisadiPadrao();
    p.elaborador = chave("SISADI_Elaborador");
    p.responsavel = chave("SISADI_Responsavel");
    p.planilha = chave("Caminho_Planilha").trimmed();
    const QString limpar = param.readString(p.secao, QStringLiteral("Limpar_Planilha"), QStringLiteral("0"));
    // Only "1" and "01" switch clearing off; any other text, an empty one included, leaves it on.
    p.limparPlanilha = !(limpar == QLatin1String("1") || limpar == QLatin1String("01"));
    return p;
}

MsgButton InterfaceComando::messageBox(
    const QString &caption, const QString &text, MsgIcon icon, MsgButtons buttons, MsgButton)
{
    textos << text;
    if (m_console) {
        m_console->messageBox(caption, text, icon, Ok, Ok);
    } else {
        QString t = text;
        // The pair goes first; replacing lone carriage returns earlier would turn one "\r\n" into
        // two line breaks.
        t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        *m_mensagens << caption << ": " << t << '\n';
        m_mensagens->flush();
    }
    // Whenever Yes is offered the preset answer decides: a refusal gives No, or Cancel when the
    // box has no No button.
    if (buttons & Yes)
        return m_sim ? Yes : ((buttons & No) ? No : Cancel);
    return (buttons & Ok) ? Ok : NoButton;
}

std::optional<QString> InterfaceComando::inputBox(const QString &, const QString &, const QString &)
{
    // Running out of prepared answers looks like a cancelled box to the caller.
    if (respostas.isEmpty())
        return std::nullopt;
    return respostas.takeFirst();
}

void InterfaceComando::showErrorList(const QStringList &lines)
{
    textos << lines;
    if (m_console) {
        m_console->showErrorList(lines);
    } else if (m_mensagens) {
        for (const QString &line : lines)
            *m_mensagens << line << '\n';
        m_mensagens->flush();
    }
}

void InterfaceComando::previewReport(const PaginasRelatorio &report, const QString &title)
{
    ++relatorios;
    if (!pdf.isEmpty())
        gravaPdf(report, pdf, title);
}

} // namespace vardel::cli
