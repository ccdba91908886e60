/*
 * Moves the main window's saved settings between its controls and an INI file. A static table
 * pairs each key with one function that reads a control and one that applies a text to it; loading
 * and saving just walk that table. Both first query the entity's CGC, because it names the
 * section, so both need a working database connection.
 */
#include "app/ui/ParametrosPrincipal.h"

#include "app/ui/TFrmPrincipalSP.h"
#include "app/ui/TRadioGroup.h"
#include "environment/firebird/Query.h"
#include "environment/instalacao/IniFile.h"

#include <QLineEdit>

namespace vardel
{

namespace
{

// A text box of a page: a saved value is applied only when it is not empty.
template <auto pagina, auto campo> QString leTexto(const TFrmPrincipalSP &janela)
{
    // The two arguments are member pointers, window to page and page to control, so each table row
    // gets its own plain function without a capture.
    return ((janela.*pagina).*campo)->text();
}

template <auto pagina, auto campo> void aplicaTexto(TFrmPrincipalSP &janela, const QString &valor)
{
    if (!valor.isEmpty())
        ((janela.*pagina).*campo)->setText(valor);
}

using J = TFrmPrincipalSP;

// The export option: the item index as a decimal number; "0", "1" or "01" select an item.
QString leLimpar(const TFrmPrincipalSP &janela)
{
    return QString::number(janela.parametros.rgLimpar->itemIndex());
}

void aplicaLimpar(TFrmPrincipalSP &janela, const QString &valor)
{
    // Other texts, such as "" or "2", leave the current item; "01" converts to 1.
    if (valor == QLatin1String("0") || valor == QLatin1String("1") || valor == QLatin1String("01"))
        janela.parametros.rgLimpar->setItemIndex(valor.toInt());
}

} // namespace

const std::array<ParametroSalvo, 6> &parametrosSalvos()
{
    // Built on the first call and shared afterwards. The row order is the writing order.
    static const std::array<ParametroSalvo, 6> tabela = { {
        { "Caminho_Planilha", "", leTexto<&J::parametros, &J::PaginaParametros::edPlanAD>,
            aplicaTexto<&J::parametros, &J::PaginaParametros::edPlanAD> },
        { "Limpar_Planilha", "0", leLimpar, aplicaLimpar },
        { "SISOCP_Diretorio", "", leTexto<&J::sisocp, &J::PaginaSisocp::edDirSISOCP>,
            aplicaTexto<&J::sisocp, &J::PaginaSisocp::edDirSISOCP> },
        { "SISADI_Diretorio", "", leTexto<&J::sisadi, &J::PaginaSisadi::edDirSisadi>,
            aplicaTexto<&J::sisadi, &J::PaginaSisadi::edDirSisadi> },
        { "SISADI_Elaborador", "", leTexto<&J::sisadi, &J::PaginaSisadi::edElaborador>,
            aplicaTexto<&J::sisadi, &J::PaginaSisadi::edElaborador> },
        { "SISADI_Responsavel", "", leTexto<&J::sisadi, &J::PaginaSisadi::edResponsavel>,
            aplicaTexto<&J::sisadi, &J::PaginaSisadi::edResponsavel> },
    } };
    return tabela;
}

QString TFrmPrincipalSP::cgcCliente()
{
    // Closes the query on each way out after open(), including an exception from field().
    struct Fecha {
        Query &q;
        ~Fecha() { q.close(); }
    };
    qrCliente->open();
    Fecha fecha { *qrCliente };
    // Without a row the CGC is empty, and the section becomes just "VARDEL-".
    if (qrCliente->eof())
        return {};
    return qrCliente->field(QStringLiteral("CGC")).toString();
}

QString TFrmPrincipalSP::secaoParametros(const QString &cgc)
{
    return QStringLiteral("VARDEL-") + cgc;
}

QString TFrmPrincipalSP::arquivoParametros() const
{
    return DiretorioServidor + QStringLiteral("Param.ini");
}

void TFrmPrincipalSP::carregaParametros()
{
    const QString secao = secaoParametros(cgcCliente());
    const IniFile ini(arquivoParametros());
    for (const ParametroSalvo &p : parametrosSalvos())
        p.aplica(*this, ini.readString(secao, QString::fromLatin1(p.chave), QString::fromLatin1(p.padrao)));
}

void TFrmPrincipalSP::salvaParametros()
{
    const QString secao = secaoParametros(cgcCliente());
    IniFile ini(arquivoParametros());
    for (const ParametroSalvo &p : parametrosSalvos())
        ini.writeString(secao, QString::fromLatin1(p.chave), p.le(*this));
}

} // namespace vardel
