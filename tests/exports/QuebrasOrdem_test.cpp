// Breaks of the chronological order: the rule on rows built by hand (a table of cases and a
// comparison with the rule written plainly, row against row, on random semesters), the rows
// a SISOCP run hands over, and the report; then a whole run on a database whose breaks are
// worked out by hand (BaseQuebrasTeste.h).

#include "exports/BaseQuebrasTeste.h"

#include "app/demo/Esquema.h"
#include "environment/firebird/Connection.h"
#include "exports/OrdemCronologica.h"
#include "exports/QuebrasOrdem.h"
#include "relatorio/RelatorioBandas.h"
#include "support/ScriptedUserInterface.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

// The day comes first and the year is fixed, so d(20, 2) is 20 February 2025.
QDate d(int dia, int mes)
{
    return QDate(2025, mes, dia);
}

// Builds a row with a group name derived from its number, such as "Grupo 1" for group 1. A null
// QDate stands for a blank: passed as pago it means still unpaid, and as jus it means no
// justification.
LinhaOrdemPagamento linha(int grupo, qint64 nempg, QDate venci, QDate pago, QDate jus = {}, qint64 sub = 0)
{
    LinhaOrdemPagamento l;
    l.grupo = grupo;
    l.nomeGrupo = QStringLiteral("Grupo %1").arg(grupo);
    l.nempg = nempg;
    l.sub = sub;
    l.vencimento = venci;
    l.pagamento = pago;
    l.justificativa = jus;
    return l;
}

// (jumped, jumper, justified) by commitment number.
QStringList quebras(const QuebrasOrdem &q)
{
    // The breaks hold positions in q.linhas(), not commitment numbers, so both ends are looked up
    // there. A break of commitment 1 by commitment 2 becomes "1<2", or "1<2 J" when justified.
    QStringList r;
    for (const QuebraOrdem &b : q.quebras())
        r << QStringLiteral("%1<%2%3")
                 .arg(q.linhas()[size_t(b.linha)].nempg)
                 .arg(q.linhas()[size_t(b.passadoPor)].nempg)
                 .arg(b.justificada ? QStringLiteral(" J") : QString());
    return r;
}

// One row of the table. The name becomes part of the gtest name, so it may hold only letters,
// digits and underscores and must be unique; esperadas uses the notation that quebras() builds.
struct CasoQuebra {
    const char *nome;
    std::vector<LinhaOrdemPagamento> linhas;
    QStringList esperadas;
};

class RegraQuebra : public ::testing::TestWithParam<CasoQuebra>
{
};

// The rule as written, for every pair of rows.
std::vector<QuebraOrdem> regraPorPares(const std::vector<LinhaOrdemPagamento> &l)
{
    // Each row a is tried as the one passed over, against every row b as the one that passed it.
    // The cost is quadratic, which is fine for the 39 rows at most that the random test makes.
    std::vector<QuebraOrdem> r;
    for (int a = 0; a < int(l.size()); ++a) {
        // -1 means that no row has passed a so far, which lets position 0 be a valid answer.
        int melhor = -1;
        for (int b = 0; b < int(l.size()); ++b) {
            const LinhaOrdemPagamento &A = l[size_t(a)], &B = l[size_t(b)];
            // Rows of different groups never break each other's order, and a row without a due
            // date can neither be passed nor pass another.
            if (A.grupo != B.grupo || !A.vencimento.isValid() || !B.vencimento.isValid())
                continue;
            // B must fall due strictly later than A, be paid, and be paid no earlier than A's due
            // date. With A due on 10/02 and B paid on 06/02 nothing was owed to A yet; with A due
            // and B paid both on 01/02 it counts.
            if (!(A.vencimento < B.vencimento) || !B.pagamento.isValid() || B.pagamento < A.vencimento)
                continue;
            // An unpaid A stays a candidate. A paid one was passed only if its payment came
            // strictly after B's, so two payments on 06/02 make no break.
            if (A.pagamento.isValid() && !(A.pagamento > B.pagamento))
                continue;
            // The strict comparison keeps the earliest payment and, among equal payment dates, the
            // row that comes first in the vector.
            if (melhor < 0 || B.pagamento < l[size_t(melhor)].pagamento)
                melhor = b;
        }
        // A row passed by several others still gives a single entry, and the outer loop leaves the
        // entries in row order.
        if (melhor >= 0)
            r.push_back({ a, melhor, l[size_t(a)].justificativa.isValid() });
    }
    return r;
}

} // namespace

TEST_P(RegraQuebra, PassadosEQuemPassou)
{
    const CasoQuebra &c = GetParam();
    const QuebrasOrdem q(c.linhas);
    EXPECT_EQ(quebras(q), c.esperadas);
}

// Some cases are deliberately not sorted by due date. In the tie case, commitment 4 (due 09/02)
// stands before 3 (due 05/02) and both were paid on 10/02; the answer "1<4" shows that position
// decides, not due date or number. In the last case, 2 was paid on 28/02 and 3 on 10/02, so 3 is
// the one reported for both 1 and 2.
INSTANTIATE_TEST_SUITE_P(Casos, RegraQuebra,
    ::testing::Values(
        CasoQuebra { "em_ordem", { linha(1, 1, d(1, 2), d(2, 2)), linha(1, 2, d(5, 2), d(6, 2)) }, {} },
        CasoQuebra {
            "pago_depois", { linha(1, 1, d(1, 2), d(20, 2)), linha(1, 2, d(5, 2), d(6, 2)) }, { "1<2" } },
        CasoQuebra { "justificado",
            { linha(1, 1, d(1, 2), d(20, 2), d(3, 2)), linha(1, 2, d(5, 2), d(6, 2)) }, { "1<2 J" } },
        CasoQuebra { "em_aberto", { linha(1, 1, d(1, 2), {}), linha(1, 2, d(5, 2), d(6, 2)) }, { "1<2" } },
        CasoQuebra { "em_aberto_ainda_nao_vencido",
            { linha(1, 1, d(10, 2), {}), linha(1, 2, d(15, 2), d(6, 2)) }, {} },
        CasoQuebra { "pago_no_dia_do_vencimento_do_outro",
            { linha(1, 1, d(1, 2), {}), linha(1, 2, d(5, 2), d(1, 2)) }, { "1<2" } },
        CasoQuebra {
            "pagos_no_mesmo_dia", { linha(1, 1, d(1, 2), d(6, 2)), linha(1, 2, d(5, 2), d(6, 2)) }, {} },
        CasoQuebra {
            "vencimentos_iguais", { linha(1, 1, d(1, 2), d(20, 2)), linha(1, 2, d(1, 2), d(6, 2)) }, {} },
        CasoQuebra { "sem_vencimento",
            { linha(1, 1, d(1, 2), d(20, 2)), linha(1, 2, {}, d(6, 2)), linha(1, 3, {}, {}) }, {} },
        CasoQuebra { "outro_grupo", { linha(1, 1, d(1, 2), d(20, 2)), linha(2, 2, d(5, 2), d(6, 2)) }, {} },
        CasoQuebra { "o_primeiro_pago_dos_que_passaram",
            { linha(1, 1, d(1, 2), {}), linha(1, 2, d(9, 2), d(12, 2)), linha(1, 3, d(5, 2), d(10, 2)),
                linha(1, 4, d(7, 2), d(10, 2)) },
            { "1<3" } },
        CasoQuebra { "empate_fica_o_primeiro_do_arquivo",
            { linha(1, 1, d(1, 2), {}), linha(1, 4, d(9, 2), d(10, 2)), linha(1, 3, d(5, 2), d(10, 2)) },
            { "1<4" } },
        CasoQuebra { "cada_passado_uma_linha_na_ordem_do_arquivo",
            { linha(1, 1, d(1, 2), {}), linha(1, 2, d(2, 2), d(28, 2)), linha(1, 3, d(9, 2), d(10, 2)) },
            { "1<3", "2<3" } }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(RegraQuebra, IgualARegraEscritaParAPar)
{
    // The fixed seed makes a failing round repeat on the next run.
    QRandomGenerator r(24);
    for (int rodada = 0; rodada < 300; ++rodada) {
        std::vector<LinhaOrdemPagamento> l;
        // The upper bound is exclusive: 1 to 39 rows.
        const int n = int(r.bounded(1, 40));
        for (int i = 0; i < n; ++i) {
            // About one due date in eight is blank and the others fall from 1 to 30 January;
            // payments run up to 9 February and about one in four is blank. The narrow ranges make
            // equal dates frequent, which is where the rule's strict and non-strict comparisons
            // differ.
            const QDate venci = r.bounded(8) == 0 ? QDate() : d(1, 1).addDays(r.bounded(30));
            const QDate pago = r.bounded(4) == 0 ? QDate() : d(1, 1).addDays(r.bounded(40));
            // Three groups are enough to mix rows that must not be compared. Only the presence of
            // the justification matters here, so its date is constant.
            l.push_back(linha(int(r.bounded(1, 4)), i, venci, pago, r.bounded(3) == 0 ? d(1, 1) : QDate()));
        }
        // The file's order: by group, due date and payment date (empty first).
        std::stable_sort(l.begin(), l.end(), [](const LinhaOrdemPagamento &a, const LinhaOrdemPagamento &b) {
            // A blank becomes -1, below the Julian day of any date generated here, so blanks sort
            // first.
            const auto k = [](const QDate &x) { return x.isValid() ? x.toJulianDay() : qint64(-1); };
            return std::tuple(a.grupo, k(a.vencimento), k(a.pagamento))
                < std::tuple(b.grupo, k(b.vencimento), k(b.pagamento));
        });
        const QuebrasOrdem q(l);
        const std::vector<QuebraOrdem> esperadas = regraPorPares(l);
        // The loop below indexes both vectors by the same position, so unequal sizes must stop the
        // test here.
        ASSERT_EQ(q.quebras().size(), esperadas.size()) << "rodada " << rodada;
        for (size_t i = 0; i < esperadas.size(); ++i) {
            EXPECT_EQ(q.quebras()[i].linha, esperadas[i].linha) << "rodada " << rodada;
            EXPECT_EQ(q.quebras()[i].passadoPor, esperadas[i].passadoPor) << "rodada " << rodada;
            EXPECT_EQ(q.quebras()[i].justificada, esperadas[i].justificada) << "rodada " << rodada;
        }
    }
}

TEST(RegraQuebra, TextosEContagens)
{
    // Each group holds one break. Commitment 8601 is open since 10/02 while 8401, due on 20/02,
    // was paid on 25/02; commitment 7 was paid on 30/03 after 8, due a day later, was paid on
    // 03/03.
    std::vector<LinhaOrdemPagamento> l { linha(1, 8601, d(10, 2), {}, {}, 4),
        linha(1, 8401, d(20, 2), d(25, 2)), linha(2, 7, d(1, 3), d(30, 3), d(2, 3)),
        linha(2, 8, d(2, 3), d(3, 3)) };
    l[0].nomeGrupo = l[1].nomeGrupo = QStringLiteral("Vinculado 007.500");
    const QuebrasOrdem q(l);
    EXPECT_EQ(QuebrasOrdem::cabecalhoTexto(),
        QStringLiteral("grupo\tempenho\tvencimento\tpagamento\tpassado_por\tvencimento_dele\tpagamento_"
                       "dele\tjustificativa"));
    ASSERT_EQ(q.quebras().size(), 2u);
    // A sub-number other than zero follows the commitment after a slash, as in 8601/4, while zero
    // is left out. The trailing tab is the empty justification field, so the line keeps the eight
    // columns of the heading.
    EXPECT_EQ(q.linhaTexto(q.quebras()[0]),
        QStringLiteral("Vinculado 007.500\t8601/4\t10/02/2025\tem aberto\t8401\t20/02/2025\t25/02/2025\t"));
    EXPECT_EQ(q.linhaTexto(q.quebras()[1]),
        QStringLiteral("Grupo 2\t7\t01/03/2025\t30/03/2025\t8\t02/03/2025\t03/03/2025\t02/03/2025"));
    EXPECT_EQ(
        q.resumo(), QStringLiteral("2 quebra(s) da ordem cronológica, 1 justificada(s), em 2 grupo(s)."));
    // Two breaks less the justified one.
    EXPECT_EQ(q.semJustificativa(), 1);
    EXPECT_EQ(QuebrasOrdem({}).resumo(),
        QStringLiteral("0 quebra(s) da ordem cronológica, 0 justificada(s), em 0 grupo(s)."));
}

// ------------------------------------------------------------------ a whole run

namespace
{

// Every test gets its own database, created and seeded from nothing, so one of them can change the
// entity row without affecting the others.
class BaseQuebras : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString caminho = m_dir.filePath(QStringLiteral("LUMET2025.FDB"));
        ConnectionParams p;
        p.database = caminho;
        p.charset = QStringLiteral("WIN1252");
        // The database has to exist before the connection opens it, and both steps share the same
        // parameters, including the character set.
        criaBaseComScript(caminho, scriptBaseAnual(), p);
        m_conexao = std::make_unique<Connection>(p);
        m_conexao->open();
        // MEXER holds the year that the order works on; RelatorioSemQuebras changes it to leave
        // the seeded payments outside the period.
        m_conexao->execute(QStringLiteral(
            "insert into CADCLI (CLNT1, CGC, MEXER, ENDERE, EMPRESA) values "
            "('PREFEITURA MUNICIPAL DE VARDEL', '12.345.678/0001-95', '2025', 'RUA A, 1', 1)"));
        teste::semeiaBaseQuebras(*m_conexao);
    }

    EntradaOrdemCronologica entrada() const
    {
        EntradaOrdemCronologica e;
        // Zero is the first semester: the report made from this input reads 01/01/2025 to
        // 30/06/2025.
        e.semestre = 0;
        e.acima = QStringLiteral("80000,00");
        e.arquivo = m_dir.filePath(QStringLiteral("Imp_LUMET.txt"));
        return e;
    }

    // Members are destroyed in reverse order, so the connection goes before the folder that holds
    // its database file.
    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_conexao;
};

} // namespace

TEST_F(BaseQuebras, AsQuebrasCalculadasAMao)
{
    ScopedScriptedInterface ui;
    OrdemCronologica ordem(*m_conexao);
    ordem.preparaOrdem(entrada());
    // The rows are read from the query that preparaOrdem fills, so that call must come first.
    const QuebrasOrdem q(QuebrasOrdem::linhasDaOrdem(ordem.Query1()));
    QStringList linhas;
    for (const QuebraOrdem &b : q.quebras())
        linhas << q.linhaTexto(b);
    EXPECT_EQ(linhas, teste::linhasQuebrasEsperadas());
    EXPECT_EQ(q.resumo(), QString::fromUtf8(teste::resumoQuebrasEsperado()));
    // Placeholders are no rows of the rule; every selected row is (16 of them).
    EXPECT_EQ(q.linhas().size(), 16u);
    // No file, no message.
    EXPECT_FALSE(QFile::exists(entrada().arquivo));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(BaseQuebras, FornecedorComCpfInvalidoDepoisDasMensagensDaOrdem)
{
    ScopedScriptedInterface ui;
    OrdemCronologica ordem(*m_conexao);
    // Unlike preparaOrdem, this is the full run: it reports the file, shows the preview and then
    // warns about tax ids.
    ordem.BtnImprimir(entrada());
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Arquivo criado com sucesso !"));
    EXPECT_EQ(ui.messages[1].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(ui.messages[1].text, QString::fromUtf8(kMsgCpfCnpjInvalido));
    EXPECT_EQ(ui.previews, QStringList { QString::fromUtf8(kTituloOrdemCronologica) });
    // The repeated ones of 111.111.111-11 satisfy the check-digit arithmetic, so this notice needs
    // the separate rule against equal digits.
    EXPECT_EQ(ui.notices,
        QStringList { QStringLiteral("CPF/CNPJ inválido\t203\tJOSE DOS DIGITOS IGUAIS\t111.111.111-11") });
}

TEST_F(BaseQuebras, RelatorioUmaSecaoPorGrupoComAsSemJustificativaEmVermelho)
{
    ScopedScriptedInterface ui;
    OrdemCronologica ordem(*m_conexao);
    ordem.preparaOrdem(entrada());
    const QuebrasOrdem q(QuebrasOrdem::linhasDaOrdem(ordem.Query1()));
    const auto doc = q.relatorio(ordem.entidade(), ordem.semestre(), ordem.DATAINICIAL(), ordem.DATAFINAL());
    ASSERT_EQ(doc->pageCount(), 1);
    const PaginaRelatorio &pagina = doc->pages()[0];
    const QStringList textos = pagina.textStrings();
    // On a failure below, the trace prints all the texts of the page, which shows what was drawn
    // instead.
    SCOPED_TRACE(textos.join(QLatin1Char('|')).toStdString());
    for (const char *t : { "PREFEITURA MUNICIPAL DE VARDEL", "QUEBRAS DA ORDEM CRONOLÓGICA DE PAGAMENTOS",
             "1º Semestre de 2025 - Período: 01/01/2025 a 30/06/2025", "Não vinculado 3390",
             "Vinculado 002.001", "301/1", "301/2", "em aberto", "05/03/2025", "sem justificativa",
             "4 quebra(s) da ordem cronológica, 1 justificada(s), em 2 grupo(s)." })
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    // A group without breaks gets no section.
    EXPECT_FALSE(textos.contains(QStringLiteral("Não vinculado 4490")));
    // Four breaks less one justified leave three, the same number as the red rectangles counted
    // below.
    EXPECT_EQ(textos.count(QStringLiteral("sem justificativa")), 3);
    int vermelhas = 0;
    for (const auto &r : pagina.rectangles())
        if (r.brush == QColor(251, 91, 83))
            ++vermelhas;
    EXPECT_EQ(vermelhas, 3);
    // The group titles come before their rows.
    EXPECT_LT(textos.indexOf(QStringLiteral("Não vinculado 3390")), textos.indexOf(QStringLiteral("201")));
    EXPECT_LT(textos.indexOf(QStringLiteral("Vinculado 002.001")), textos.indexOf(QStringLiteral("301/1")));
    EXPECT_GT(textos.indexOf(QStringLiteral("Vinculado 002.001")), textos.indexOf(QStringLiteral("204")));
}

TEST_F(BaseQuebras, RelatorioSemQuebras)
{
    // The year must change before preparaOrdem runs, because the selection is made there.
    m_conexao->execute(QStringLiteral("update CADCLI set MEXER = '2024'"));
    ScopedScriptedInterface ui;
    OrdemCronologica ordem(*m_conexao);
    ordem.preparaOrdem(entrada());
    const QuebrasOrdem q(QuebrasOrdem::linhasDaOrdem(ordem.Query1()));
    EXPECT_TRUE(q.linhas().empty());
    const auto doc = q.relatorio(ordem.entidade(), ordem.semestre(), ordem.DATAINICIAL(), ordem.DATAFINAL());
    // With no breaks the report still has one page, which carries a sentence saying so.
    ASSERT_EQ(doc->pageCount(), 1);
    EXPECT_TRUE(doc->pages()[0].textStrings().contains(
        QStringLiteral("Nenhuma quebra da ordem cronológica no semestre.")));
}
