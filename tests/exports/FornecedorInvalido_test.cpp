// The rows of a court file whose tax id has wrong check digits: the line each one gives,
// the warning that precedes the list, and the list as a report.

#include "exports/FornecedorInvalido.h"
#include "relatorio/PdfRelatorio.h"
#include "relatorio/RelatorioBandas.h"
#include "support/ScriptedUserInterface.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

// Row one has no sub-commitment, so its number has no slash. Row two has a tab and a CR LF inside
// the name: each of these three characters must come out as one blank, so the CR LF leaves two
// blanks before LTDA.
const QList<FornecedorInvalido> kLista {
    { textoEmpenho(203, 0), QStringLiteral("JOSE DOS DIGITOS IGUAIS"), QStringLiteral("111.111.111-11") },
    { textoEmpenho(18, 1), QStringLiteral("FÁBIO\tÇÃO\r\nLTDA"), QStringLiteral("111.222.333-44") },
};

} // namespace

TEST(FornecedorInvalido, LinhaSeparadaPorTabulacoes)
{
    EXPECT_EQ(textoEmpenho(8601, 4), QStringLiteral("8601/4"));
    EXPECT_EQ(textoEmpenho(8601, 0), QStringLiteral("8601"));
    EXPECT_EQ(
        kLista[0].linha(), QStringLiteral("CPF/CNPJ inválido\t203\tJOSE DOS DIGITOS IGUAIS\t111.111.111-11"));
    // A tab or line break inside a name would add a field or a line.
    EXPECT_EQ(kLista[1].linha(), QStringLiteral("CPF/CNPJ inválido\t18/1\tFÁBIO ÇÃO  LTDA\t111.222.333-44"));
}

TEST(FornecedorInvalido, AvisoEDepoisALista)
{
    {
        // Each block scripts its own interface, so messages and notices start from zero. An empty
        // list must stay silent, without even the warning.
        ScopedScriptedInterface ui;
        avisaFornecedoresInvalidos({}, nullptr);
        EXPECT_TRUE(ui.messages.isEmpty());
        EXPECT_TRUE(ui.notices.isEmpty());
    }
    {
        ScopedScriptedInterface ui;
        // With no callback given, the list goes out as notices, one line per row in list order,
        // after the single warning box.
        avisaFornecedoresInvalidos(kLista, nullptr);
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages[0].caption, QStringLiteral("Atenção"));
        EXPECT_EQ(ui.messages[0].text,
            QStringLiteral("Alguns fornecedores estão com CPF/CNPJ inválido. Confira o "
                           "cadastro de fornecedores antes de enviar o arquivo ao Tribunal."));
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::Warning);
        EXPECT_EQ(ui.notices, (QStringList { kLista[0].linha(), kLista[1].linha() }));
    }
    {
        ScopedScriptedInterface ui;
        // Starts at -1 so that a callback that was not called cannot be mistaken for one called
        // before any message.
        int mensagensAntes = -1;
        QList<FornecedorInvalido> mostrada;
        // The callback takes the place of the notices. It notes how many messages exist when it
        // runs, and 1 proves that the warning came before the list.
        avisaFornecedoresInvalidos(kLista, [&](const QList<FornecedorInvalido> &l) {
            mensagensAntes = int(ui.messages.size());
            mostrada = l;
        });
        EXPECT_EQ(mensagensAntes, 1);
        EXPECT_EQ(mostrada.size(), 2);
        EXPECT_TRUE(ui.notices.isEmpty());
    }
}

TEST(FornecedorInvalido, RelatorioParaImprimir)
{
    const auto doc = relatorioFornecedoresInvalidos(kLista, QStringLiteral("PREFEITURA MUNICIPAL DE VARDEL"),
        QStringLiteral("SISOCP - 1º Semestre de 2025"));
    ASSERT_EQ(doc->pageCount(), 1);
    const QStringList textos = doc->pages()[0].textStrings();
    // A failing text check then prints all the texts of the page, which shows what was drawn
    // instead.
    SCOPED_TRACE(textos.join(QLatin1Char('|')).toStdString());
    for (const char *t : { "PREFEITURA MUNICIPAL DE VARDEL", "FORNECEDORES COM CPF/CNPJ INVÁLIDO",
             "SISOCP - 1º Semestre de 2025", "Empenho", "Fornecedor", "CPF/CNPJ no cadastro", "203",
             "JOSE DOS DIGITOS IGUAIS", "111.111.111-11", "18/1", "111.222.333-44" })
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    // Setting this variable to a path keeps the report as a PDF for looking at; the test's result
    // does not depend on it.
    if (qEnvironmentVariableIsSet("VARDEL_GUARDA_PDF"))
        gravaPdf(
            *doc, qEnvironmentVariable("VARDEL_GUARDA_PDF"), QString::fromUtf8(kTituloFornecedoresInvalidos));
}
