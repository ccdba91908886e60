// The chronological order of payments on a small crafted accounting database: the SISOCP
// file against hand-built golden files (tests/exports/dados/sisocp_golden.py lists every
// field), the grouping and numbering of the working set, the database preparation and its
// failures, the document and parcel rules, and the report's pages.

#include "app/demo/Esquema.h"
#include "environment/firebird/Query.h"
#include "environment/texto/Regional.h"
#include "exports/OrdemCronologica.h"
#include "relatorio/PdfRelatorio.h"
#include "relatorio/RelatorioBandas.h"
#include "support/NomeDoCaso.h"
#include "support/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vardel;
using namespace Qt::StringLiterals;

namespace
{

// Path of a golden file in the source tree. The directory macro has to be a string literal, since
// it is joined to the next literal at compile time.
QString dados(const char *nome)
{
    return QStringLiteral(VARDEL_TEST_SOURCE_DIR "/tests/exports/dados/") + QString::fromUtf8(nome);
}

// Reads raw bytes, without line end translation. A file that cannot be opened gives the same empty
// result as an empty file, which is why the golden file test first asserts that its expected bytes
// are not empty.
QByteArray leArquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The fixture's own statements pass WIN1252 here because they carry accented text; the connection
// handed to the code under test is made without naming a character set.
ConnectionParams parametros(const QString &caminho, const QString &charset = {})
{
    ConnectionParams p;
    p.database = caminho;
    p.charset = charset;
    return p;
}

// The crafted data (year 2025). Comments name what each commitment is there for.
const char *const kDados[] = {
    ("insert into CADCLI (CLNT1, CGC, MEXER, ENDERE, PREN, EMPRESA) values ('PREFEITURA MUNICIPAL D''OESTE', "
     "'12.345.678/0001-90', '2025', 'RUA DAS FLORES, 100', ?, 1)"),
    "insert into VINGRUPO values ('001', 'RECURSOS PROPRIOS')",
    "insert into VINGRUPO values ('002', 'SAUDE')",
    "insert into VINGRUPO values ('003', 'EDUCACAO')",
    "insert into VINGRUPO values ('005', 'CONVENIOS')",
    "insert into VINCODIGO values ('001', '000', 'TESOURO', 'R')",
    "insert into VINCODIGO values ('002', '001', 'SUS', 'V')",
    "insert into VINCODIGO values ('003', '002', 'FUNDEB', 'V')", // only on the revenue side: an empty group
    "insert into VINCODIGO values ('005', '003', 'CONVENIO ESTADUAL', 'V')",
    "insert into DESDIS (FICHA, EMPRESA, VINGRUPO, VINCODIGO) values (1, 1, '001', '000')",
    "insert into DESDIS (FICHA, EMPRESA, VINGRUPO, VINCODIGO) values (2, 2, '001', '000')", // another entity
    "insert into RECDIS (FICHA, EMPRESA, VINGRUPO, VINCODIGO) values (1, 1, '003', '002')",
    "insert into DESFOR (CODIF, NOME, INSMF) values (1, 'CONSTRUTORA BOA OBRA LTDA', '12.345.678/0001-90')",
    "insert into DESFOR (CODIF, NOME, INSMF) values (2, 'FORNECEDOR SEM CNPJ', '')",
    "insert into DESFOR (CODIF, NOME, INSMF) values (3, ?, '123.456.789-01')",
    "insert into DESFOR (CODIF, NOME, INSMF) values (4, 'PONTUADO SEM DIGITOS', './-')",
    // Databases of the suite hold invoices without a number.
    "alter table NOTA drop constraint PK_NOTA",
    "alter table NOTA alter NOTA drop not null",
};

// Each entry is the value list for the DESPES insert in SetUpTestSuite and must follow the column
// order given there. PKEMP n has the commitment number 100 + n, so row 4 is commitment 104 in the
// expected lists. Tests rely on exact counts over these rows, for instance the eight with a null
// VENCI, so a new row means checking those numbers again.
const char *const kEmpenhos[] = {
    // paid with a time of day; its due date comes from the payment date
    "(1,101,'2025-03-01',1,1,'3.3.90.39','001','000','CONCORRENCIA','PROC 1/2025','NF "
    "123',100000,100000,'2025-03-10 10:30:00','2025-03-05',NULL,0,NULL)",
    // liquidated, unpaid, same due date as 1 (from its liquidation date): before 1
    "(2,102,'2025-03-05',1,1,'3.3.90.30','001','000','DISPENSA DE LICITACAO','PROC 2/2025','NOTA "
    "FISCAL',90000,0,NULL,'2025-03-10',NULL,0,NULL)",
    // capital expense below the threshold, taken for its modality; long supplier name
    "(3,103,'2025-01-20',1,3,'4.4.90.52','001','000','TOMADA DE PRECOS',?,'EMPENHO',5000,5000,'2025-02-01 "
    "00:00:00',NULL,'2025-02-01',0,NULL)",
    // linked 002.001, three sub-commitments, two paid in the semester
    "(4,104,'2025-01-10',1,1,'3.3.90.39','002','001','PREGAO','CONTRATO 4/2025','EMPENHO "
    "GLOBAL',200000,150000,'2025-04-15 09:00:00','2025-01-15',NULL,3,NULL)",
    // linked 005.003, supplier without tax id, paid on the last day at midnight
    "(5,105,'2025-06-01',1,2,'3.3.90.39','005','003','CONVITE','PROC "
    "5/2025','EMPENHO',85000,85000,'2025-06-30 00:00:00',NULL,'2025-06-25',0,NULL)",
    // paid on the last day in the afternoon: still in the semester
    "(6,106,'2025-06-01',1,1,'3.3.90.39','005','003','CONCORRENCIA','PROC "
    "6/2025','EMPENHO',95000,95000,'2025-06-30 15:00:00',NULL,'2025-06-30',0,NULL)",
    // payroll category: left out
    "(7,107,'2025-02-01',1,1,'3.1.90.11','001','000','CONCORRENCIA','PROC "
    "7/2025','FOLHA',100000,100000,'2025-02-02 00:00:00',NULL,'2025-02-02',0,NULL)",
    // below 80000 and no modality of the list: only with a lower threshold
    "(8,108,'2025-02-01',1,1,'3.3.90.39','001','000','PREGAO','PROC "
    "8/2025','EMPENHO',50000,50000,'2025-02-03 00:00:00',NULL,'2025-02-03',0,NULL)",
    // category of neither 3 nor 4: no group (TI 0)
    "(9,109,'2025-05-02',1,1,'5.1.00.00','001','000','CONCORRENCIA','PROC "
    "9/2025','EMPENHO',100000,100000,'2025-05-05 00:00:00',NULL,'2025-05-05',0,NULL)",
    // allocation of another entity: left out
    "(10,110,'2025-02-01',2,1,'3.3.90.39','001','000','CONCORRENCIA','PROC "
    "10/2025','EMPENHO',100000,100000,'2025-02-05 00:00:00',NULL,'2025-02-05',0,NULL)",
    // tax id without digits: not exported, not red
    "(11,111,'2025-03-20',1,4,'3.3.90.39','001','000','CONCORRENCIA','PROC "
    "11/2025','EMPENHO',100000,100000,'2025-04-01 00:00:00',NULL,NULL,0,NULL)",
    // 1234,50
    "(12,112,'2025-01-10',1,1,'3.3.90.30','001','000','TOMADA DE PRECOS','PROC "
    "12/2025','FATURA',1234.50,1234.50,'2025-01-15 00:00:00',NULL,NULL,0,NULL)",
    // second semester
    "(13,113,'2025-07-20',1,1,'3.3.90.39','001','000','CONCORRENCIA','PROC "
    "13/2025','EMPENHO',100000,100000,'2025-08-01 00:00:00',NULL,NULL,0,NULL)",
    // no commitment date
    "(14,114,NULL,1,1,'3.3.90.39','001','000','CONCORRENCIA','PROC "
    "14/2025','EMPENHO',100000,100000,'2025-05-10 00:00:00',NULL,NULL,0,NULL)",
    // linked 002.001, one sub-commitment liquidated with an invoice whose number is empty
    "(15,115,'2025-05-02',1,1,'3.3.90.39','002','001','PREGAO','PROC 15/2025','NF "
    "999',120000,120000,'2025-05-20 00:00:00',NULL,NULL,1,NULL)",
};

// Commitment 4 is split as 50000 + 100000 + 50000, which matches its 200000, and the first two
// parts make up the 150000 paid. Its third part has neither a liquidation nor an invoice.
// Commitment 15 has a liquidation whose invoice row exists with a null number.
const char *const kSubempenhos[] = {
    "insert into DESSUB values (4, 1, 1, '2025-01-15', 50000, 50000, '2025-01-20 00:00:00', NULL, "
    "'2025-01-16')",
    "insert into DESSUB values (4, 2, 2, '2025-04-01', 100000, 100000, '2025-04-15 00:00:00', '2025-04-10', "
    "NULL)",
    "insert into DESSUB values (4, 3, NULL, '2025-05-01', 50000, 0, NULL, '2025-05-10', NULL)",
    "insert into DESLIQ (PKEMP, NUMLIQ, DTLIQ, VALIQ) values (4, 1, '2025-01-15', 50000)",
    "insert into DESLIQ (PKEMP, NUMLIQ, DTLIQ, VALIQ) values (4, 2, '2025-04-01', 100000)",
    "insert into NOTA (PKEMP, NUMSUB, NOTA) values (4, 1, '55')",
    "insert into NOTA (PKEMP, NUMSUB, NOTA) values (4, 2, '000012345678')",
    "insert into DESSUB values (15, 1, 1, '2025-05-02', 120000, 120000, '2025-05-20 00:00:00', '2025-05-15', "
    "NULL)",
    "insert into DESLIQ (PKEMP, NUMLIQ, DTLIQ, VALIQ) values (15, 1, '2025-05-02', 120000)",
    "insert into NOTA (PKEMP, NUMSUB, NOTA) values (15, 1, NULL)",
};

// One crafted database per test program, copied for every test (the run changes it).
class BaseOrdem : public ::testing::Test
{
protected:
    // Builds the template database that SetUp copies. GoogleTest calls this once for each test
    // suite, so ArquivoSisocp, which inherits it, gets a template of its own. The order is fixed:
    // schema, base rows, commitments, then sub-commitments.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_modelo = s_dir->filePath(QStringLiteral("MODELO.FDB"));
        criaBaseComScript(s_modelo, scriptBaseAnual(), parametros(s_modelo, QStringLiteral("WIN1252")));
        Connection c(parametros(s_modelo, QStringLiteral("WIN1252")));
        c.open();
        // Accented texts go as parameters (statement texts are sent as they are).
        const auto executa = [&](const QString &sql) {
            // The CADCLI statement also contains a question mark, so it has to be recognised
            // first; otherwise it would receive the supplier's name instead of the person's.
            if (sql.contains(QLatin1String("CADCLI")))
                c.execute(sql, { Value(QStringLiteral("JOSÉ D'ÁVILA DA SILVA PEREIRA LONGO NOME")) });
            else if (sql.contains(QLatin1String("?")))
                c.execute(sql,
                    { Value(QStringLiteral(
                        "JOÃO D'ÁGUA COMÉRCIO DE MATERIAIS PARA CONSTRUÇÃO CIVIL E ELÉTRICA LTDA ME")) });
            else
                c.execute(sql);
        };
        // The last two of these statements loosen the NOTA table: the primary key goes first,
        // because a key column cannot be nullable, and then the not null. Both must be done before
        // the sub-commitment statements insert an invoice with a null number.
        for (const char *sql : kDados)
            executa(QString::fromUtf8(sql));
        for (const char *e : kEmpenhos) {
            const QString sql
                = QStringLiteral(
                      "insert into DESPES (PKEMP, NEMPG, DATAE, FICHA, CODIF, CATEC, VINGRUPO, VINCODIGO, "
                      "LICIT, PROC, DOCUM, VADEM, VAPAG, DTPAG, DTLIQ, VENCI, SUBEM, DTJUS) values ")
                + QString::fromUtf8(e);
            // Commitment 3 is the row with a marker; its accented process text is sent as a
            // parameter.
            if (sql.contains(QLatin1Char('?')))
                c.execute(sql, { Value(QStringLiteral("PROC 3/2025 DE OBRAS E SERVIÇO")) });
            else
                c.execute(sql);
        }
        for (const char *sql : kSubempenhos)
            c.execute(QString::fromUtf8(sql));
        // SetUp copies the database as a plain file, so the connection that filled it is closed
        // first.
        c.close();
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir removes the template from disk. The pointer is cleared so
        // that the next suite's set-up starts from a known state.
        delete s_dir;
        s_dir = nullptr;
    }

    // Gives each test a private copy of the template, because a run writes due dates and switches
    // triggers. The connection is built here but not opened, and is held by pointer so that a test
    // can drop it and make another one.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_base = m_dir.filePath(QStringLiteral("LUMET2025.FDB"));
        ASSERT_TRUE(QFile::copy(s_modelo, m_base));
        m_arquivo = m_dir.filePath(QStringLiteral("Imp_LUMET.txt"));
        m_conexao = std::make_unique<Connection>(parametros(m_base));
    }
    // Releases the attachment while the temporary directory still exists, so the database file is
    // no longer in use when the directory is removed.
    void TearDown() override { m_conexao.reset(); }

    // Statements on the test's database through a connection of its own.
    void executa(const QString &sql)
    {
        Connection c(parametros(m_base, QStringLiteral("WIN1252")));
        c.open();
        c.execute(sql);
    }
    // Returns the first column of a query, trimmed, with nulls written as <null> so that they
    // differ from empty text. It reads through its own connection and therefore sees what was
    // committed, not what the tested connection still holds in an open transaction.
    QStringList coluna(const QString &sql)
    {
        Connection c(parametros(m_base, QStringLiteral("WIN1252")));
        c.open();
        Query q(c, sql);
        QStringList r;
        for (q.open(); !q.eof(); q.next())
            r << (q.field(0).isNull() ? QStringLiteral("<null>") : q.field(0).toString().trimmed());
        return r;
    }
    // Names of the switched-off triggers, in order, leaving out the system's own. Both flags may
    // be null in the system table, hence the coalesce to 0. An empty list means that every trigger
    // of the database is active.
    QStringList gatilhosInativos()
    {
        return coluna(QStringLiteral(
            "select trim(rdb$trigger_name) from rdb$triggers where coalesce(rdb$system_flag, 0) = 0 "
            "and coalesce(rdb$trigger_inactive, 0) <> 0 order by 1"));
    }

    // Input as the screen would hand it over: semester 0 is January to June and 1 is July to
    // December, and the threshold is text with a decimal comma. The file is the test's own
    // m_arquivo unless a test replaces it.
    EntradaOrdemCronologica entrada(int semestre = 0, const QString &acima = QStringLiteral("80000,00"))
    {
        EntradaOrdemCronologica e;
        e.semestre = semestre;
        e.acima = acima;
        e.arquivo = m_arquivo;
        return e;
    }

    static QTemporaryDir *s_dir;
    static QString s_modelo;
    QTemporaryDir m_dir;
    QString m_base, m_arquivo;
    // Declared after m_dir so that it is destroyed before the directory, even if TearDown did not
    // run.
    std::unique_ptr<Connection> m_conexao;
};

QTemporaryDir *BaseOrdem::s_dir = nullptr;
QString BaseOrdem::s_modelo;

// Joins the messages into one text, one "caption: text" per line, so a single comparison checks
// their number, order and wording.
QString mensagens(const ScriptedUserInterface &ui)
{
    QStringList r;
    for (const auto &m : ui.messages)
        r << m.caption + QStringLiteral(": ") + m.text;
    return r.join(QLatin1Char('\n'));
}

// Expected when a listed commitment has a supplier with an empty tax id. In this data that is
// commitment 105, which is also the one painted red in the report.
const QString kAviso = QStringLiteral("Alguns fornecedores estão sem a especificação do CNPJ! Os empenhos da "
                                      "relação a seguir que estiverem destacados "
                                      "em \"vermelho\" não serão exportados para o arquivo do SISOCP! Para "
                                      "corrigi-los altere o cadastro de fornecedor "
                                      "e informe o CNPJ!");

} // namespace

// ------------------------------------------------------------------ the file

struct CasoArquivo {
    const char *nome;
    int semestre;
    const char *acima;
    const char *golden;
    // True when the run must also show kAviso; the same value is expected from faltaCnpj().
    bool aviso;
    qsizetype invalidos; // rows whose supplier's tax id has wrong check digits
};

// BaseOrdem is also used by plain TEST_F tests, so the parameter is added through
// WithParamInterface rather than by changing its base class.
class ArquivoSisocp : public BaseOrdem, public ::testing::WithParamInterface<CasoArquivo>
{
};

TEST_P(ArquivoSisocp, IgualAoArquivoMontadoAMao)
{
    const CasoArquivo &caso = GetParam();
    ScopedScriptedInterface ui;
    OrdemCronologica ordem(*m_conexao);
    ordem.BtnImprimir(entrada(caso.semestre, QString::fromUtf8(caso.acima)));

    const QByteArray obtido = leArquivo(m_arquivo);
    const QByteArray esperado = leArquivo(dados(caso.golden));
    // Without this, a golden file missing from disk would read as empty and match an output that
    // was not written.
    ASSERT_FALSE(esperado.isEmpty());
    EXPECT_EQ(obtido.toStdString(), esperado.toStdString());

    // Every record has its type's length, in bytes, before CR LF.
    for (const QByteArray &linha : obtido.split('\n')) {
        // Splitting on LF leaves one empty piece after the last line end; it is not a record.
        if (linha.isEmpty())
            continue;
        ASSERT_TRUE(linha.endsWith('\r'));
        // The LF went with the split and the CR is still there, so one byte is taken off before
        // the length is compared.
        const int tamanho = int(linha.size()) - 1;
        switch (linha.at(0)) {
        case '1':
            EXPECT_EQ(tamanho, 71);
            break;
        case '2':
            EXPECT_EQ(tamanho, 57);
            break;
        case '3':
            EXPECT_EQ(tamanho, 260);
            break;
        default:
            ADD_FAILURE() << "tipo de registro " << linha.at(0);
        }
    }

    // The run's own messages, then the warning about tax ids with wrong check digits (every
    // semester of the data has some), whose rows stay in the file as they are.
    QString esperadas = QStringLiteral("OK: Arquivo criado com sucesso !");
    // The order matters: success first, then the missing tax ids if there are any, then the wrong
    // check digits. The icon checks below index the messages by this order.
    if (caso.aviso)
        esperadas += QStringLiteral("\nAtenção: ") + kAviso;
    esperadas += QStringLiteral("\nAtenção: ") + QString::fromUtf8(kMsgCpfCnpjInvalido);
    EXPECT_EQ(mensagens(ui), esperadas);
    // One notice per row with wrong check digits. Sub-commitments count separately, so 104/1 and
    // 104/2 give two.
    EXPECT_EQ(ui.notices.size(), caso.invalidos) << ui.notices.join(u'\n').toStdString();
    ASSERT_GE(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Information);
    if (caso.aviso) {
        EXPECT_EQ(ui.messages[1].icon, MsgIcon::Error);
    }
    EXPECT_EQ(ui.previews, QStringList { QStringLiteral("Ordem Cronológica de Pagamento...") });
    EXPECT_EQ(ordem.faltaCnpj(), caso.aviso);
}

// The first semester has 12 rows; 105 has an empty tax id and 111 one without digits, which leaves
// 10 with wrong check digits. Lowering the threshold to 1234.50 lets in commitment 108, of 50000,
// and makes it 11. The second semester holds commitment 113 alone. The last two cases share one
// golden file, because comma and point must give the same threshold.
INSTANTIATE_TEST_SUITE_P(Casos, ArquivoSisocp,
    ::testing::Values(CasoArquivo { "primeiro_semestre", 0, "80000,00", "sisocp_semestre1.txt", true, 10 },
        CasoArquivo { "segundo_semestre", 1, "80000", "sisocp_semestre2.txt", false, 1 },
        CasoArquivo { "acima_de_1234_5", 0, "1234,5", "sisocp_acima_1234.txt", true, 11 },
        CasoArquivo { "acima_com_ponto", 0, "1234.5", "sisocp_acima_1234.txt", true, 11 }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(BaseOrdem, SemPagamentoNoSemestreSoOCabecalho)
{
    // The period is built from this year. The dates in the data are all in 2025, so nothing falls
    // inside a semester of 2024.
    executa(QStringLiteral("update CADCLI set MEXER = '2024'"));
    ScopedScriptedInterface ui;
    OrdemCronologica ordem(*m_conexao);
    ordem.BtnImprimir(entrada());
    // Only the entity's record is written. The apostrophe of its name comes out as a double quote,
    // and the placeholder rows checked below give no record.
    EXPECT_EQ(leArquivo(m_arquivo),
        QByteArray("10000000000PREFEITURA MUNICIPAL D\"OESTE                                \r\n"));
    EXPECT_FALSE(ordem.faltaCnpj());
    // With no commitment listed there is no supplier to complain about, so neither tax id warning
    // follows.
    EXPECT_EQ(mensagens(ui), QStringLiteral("OK: Arquivo criado com sucesso !"));

    // Three placeholders: current, capital, and linked after the three linked codes (groups 3 to 5).
    MemTable &t = ordem.Query1();
    QStringList linhas;
    for (t.first(); !t.eof(); t.next())
        linhas << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                      .arg(t.value("TI").toInt())
                      .arg(t.value("VI").toString(), t.value("CATEC").toString(), t.value("BALCO").toString(),
                          t.value("NOME").toString())
                      .arg(t.value("SEQ").toInt())
                      .arg(t.value("PKEMP").toInt());
    EXPECT_EQ(linhas,
        (QStringList { "1 N 3 - NENHUM PGTO NO PERIODO 1 0", "2 N 4 - NENHUM PGTO NO PERIODO 1 0",
            "6 S  - NENHUM PGTO NO PERIODO 1 0" }));
}

// ------------------------------------------------------------------ working set

TEST_F(BaseOrdem, GruposOrdemENumeracao)
{
    ScopedScriptedInterface ui;
    OrdemCronologica ordem(*m_conexao);
    ordem.BtnImprimir(entrada());
    // The dates are kept as day/month/year text, the form in which the report prints them.
    EXPECT_EQ(ordem.DATAINICIAL(), QStringLiteral("01/01/2025"));
    EXPECT_EQ(ordem.DATAFINAL(), QStringLiteral("30/06/2025"));

    MemTable &t = ordem.Query1();
    QStringList linhas;
    // Walks the working set in its final order. In group 1 the due dates run 15/01 for 112, 10/03
    // for 102 and 101, 01/04 for 111 and 10/05 for 114. SE and SEQ start again at 1 in each group.
    for (t.first(); !t.eof(); t.next())
        linhas << QStringLiteral("%1%2 %3/%4 se%5 seq%6")
                      .arg(t.value("TI").toInt())
                      .arg(t.value("VI").toString().trimmed())
                      .arg(t.value("NEMPG").toInt())
                      .arg(t.value("SUB").toInt())
                      .arg(t.value("SE").toInt())
                      .arg(t.value("SEQ").toInt());
    // Group 4 (linked 003.002, no rows) leaves a gap; unpaid 102 comes before paid 101 (same due date).
    EXPECT_EQ(linhas,
        (QStringList { "0 109/0 se1 seq1", "1N 112/0 se1 seq1", "1N 102/0 se2 seq2", "1N 101/0 se3 seq3",
            "1N 111/0 se4 seq4", "1N 114/0 se5 seq5", "2N 103/0 se1 seq1", "3S 104/1 se1 seq1",
            "3S 104/2 se2 seq2", "3S 115/1 se3 seq3", "5S 105/0 se1 seq1", "5S 106/0 se2 seq2" }));
}

TEST_F(BaseOrdem, VencimentosPreenchidosEGatilhosAtivosDepois)
{
    ScopedScriptedInterface ui;
    OrdemCronologica ordem(*m_conexao);
    ordem.BtnImprimir(entrada());
    // Commitment 1 takes its payment date without the time, although it was liquidated on 05/03.
    // Commitment 2 is unpaid and takes its liquidation date. Commitment 4 has sub-commitments and
    // stays empty. 11 and 12 take their payment dates.
    EXPECT_EQ(
        coluna(QStringLiteral("select pkemp || ' ' || coalesce(cast(venci as varchar(10)), '-') from despes "
                              "where pkemp in (1, 2, 4, 11, 12) order by pkemp")),
        (QStringList { "1 2025-03-10", "2 2025-03-10", "4 -", "11 2025-04-01", "12 2025-01-15" }));
    EXPECT_EQ(gatilhosInativos(), QStringList());
}

// ------------------------------------------------------------------ preparation failures

TEST_F(BaseOrdem, AtualizacaoQueFalhaMostraOErroEContinua)
{
    executa(QStringLiteral("create exception E_TESTE 'falha de teste'"));
    // This trigger is not on the list that the run switches off, so it still fires and makes the
    // first update fail. The exception it raises has to exist before the trigger is created.
    executa(QStringLiteral(
        "create trigger T_FALHA for DESPES active before update position 9 as begin exception E_TESTE; end"));
    ScopedScriptedInterface ui;
    OrdemCronologica ordem(*m_conexao);
    ordem.BtnImprimir(entrada());

    // The two updates are one transaction: the first error ends it, and is shown once.
    ASSERT_GE(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("Atenção"));
    EXPECT_TRUE(ui.messages[0].text.startsWith(QStringLiteral("O seguinte erro ocorreu:exception")))
        << ui.messages[0].text.toStdString();
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("falha de teste")));
    // The failed preparation does not stop the run: the selection goes on with the due dates as
    // they are, and the file is written.
    EXPECT_EQ(ui.messages[1].text, QStringLiteral("Arquivo criado com sucesso !"));
    EXPECT_EQ(gatilhosInativos(), QStringList());
    // Eight commitments start without a due date: 1, 2, 4, 11, 12, 13, 14 and 15. The same count
    // after the run shows that nothing was filled.
    EXPECT_EQ(coluna(QStringLiteral("select count(*) from despes where venci is null")), QStringList { "8" });
}

// The second update failing takes the first one's due dates back with it: a run never
// leaves the due dates half filled.
TEST_F(BaseOrdem, SegundaAtualizacaoQueFalhaDesfazAPrimeira)
{
    executa(QStringLiteral("create exception E_TESTE 'falha de teste'"));
    // Raises just for rows with nothing paid. The update from payment dates therefore passes, and
    // the update from liquidation dates fails when it reaches commitment 2.
    executa(QStringLiteral("create trigger T_FALHA for DESPES active before update position 9 as "
                           "begin if (new.VAPAG = 0) then exception E_TESTE; end"));
    ScopedScriptedInterface ui;
    OrdemCronologica ordem(*m_conexao);
    ordem.BtnImprimir(entrada());
    EXPECT_EQ(coluna(QStringLiteral("select count(*) from despes where venci is null")), QStringList { "8" });
    // The first update would have given commitment 1 the date 2025-03-10. The dash shows that it
    // was rolled back together with the second.
    EXPECT_EQ(coluna(QStringLiteral(
                  "select coalesce(cast(venci as varchar(10)), '-') from despes where pkemp = 1")),
        QStringList { "-" });
    ASSERT_GE(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("falha de teste")))
        << mensagens(ui).toStdString();
    EXPECT_EQ(gatilhosInativos(), QStringList());
}

// A row that another workstation's open transaction holds: the updates give up after the
// wait they were given, the triggers are on again, and the reason is said in Portuguese.
TEST_F(BaseOrdem, RegistroPresoPorOutraEstacao)
{
    Connection outra(parametros(m_base));
    // Kept open on purpose: the row lock taken below lasts until this transaction ends, although
    // the query that took it is gone at the end of its block.
    outra.startTransaction();
    {
        Query q(outra, QStringLiteral("select PKEMP from DESPES where PKEMP = 1 with lock"));
        q.open();
        ASSERT_FALSE(q.eof());
    }
    ScopedScriptedInterface ui;
    OrdemCronologica ordem(*m_conexao);
    EntradaOrdemCronologica e = entrada();
    // Shortens the wait for the lock, so that the update gives up quickly instead of holding up
    // the test.
    e.esperaTravas = 1;
    ordem.BtnImprimir(e);
    ASSERT_GE(ui.messages.size(), 2) << mensagens(ui).toStdString();
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(
        ui.messages[0].text, QStringLiteral("O seguinte erro ocorreu:registros em uso por outra estação"));
    EXPECT_EQ(ui.messages[1].text, QStringLiteral("Arquivo criado com sucesso !"));
    EXPECT_EQ(gatilhosInativos(), QStringList());
    // Ends the transaction that holds the row, so that the count below runs with the lock gone.
    outra.rollback();
    EXPECT_EQ(coluna(QStringLiteral("select count(*) from despes where venci is null")), QStringList { "8" });
}

// Two workstations on one database (two attachments): while the first has the triggers off,
// the start-up repair of the second leaves them alone, and the second's run stops with the
// message instead of switching them on or off under the first; the first ends as usual.
TEST_F(BaseOrdem, OutraEstacaoNaoMexeNosGatilhosDaGeracaoEmAndamento)
{
    Connection segunda(parametros(m_base));
    ScopedScriptedInterface ui;
    OrdemCronologica ordem(*m_conexao);
    // Shows that the hook really ran; otherwise its checks could be skipped without notice and the
    // test would still pass.
    bool noMeio = false;
    // The hook is called while the triggers are off. Running the second workstation's steps inside
    // it puts them in the middle of the first run, with no threads and no timing involved.
    ordem.setAposDesligarGatilhos([&] {
        noMeio = true;
        // An empty result means that the repair switched nothing on. The inactive triggers belong
        // to a run in progress, not to an interrupted one.
        EXPECT_TRUE(OrdemCronologica::reativaGatilhos(segunda).isEmpty());
        EXPECT_EQ(gatilhosInativos().size(), OrdemCronologica::gatilhos().size());

        OrdemCronologica outra(segunda);
        EntradaOrdemCronologica e = entrada();
        // A file of its own, so that its absence below proves the refused run wrote nothing,
        // whatever the first run writes.
        e.arquivo = m_dir.filePath(QStringLiteral("segunda.txt"));
        e.esperaTravas = 1;
        try {
            outra.BtnImprimir(e);
            ADD_FAILURE() << "a segunda geração não parou";
        } catch (const OutraGeracaoError &erro) {
            EXPECT_EQ(erro.message(),
                u"Outra estação está gerando o SISOCP desta base de dados; tente novamente em instantes."_s);
        }
        // The refused run must leave the triggers off: switching them on as it gives up would
        // bring them back under the first run's updates.
        EXPECT_EQ(gatilhosInativos().size(), OrdemCronologica::gatilhos().size());
        EXPECT_FALSE(QFile::exists(e.arquivo));
    });
    ordem.BtnImprimir(entrada());
    EXPECT_TRUE(noMeio);
    EXPECT_EQ(gatilhosInativos(), QStringList());
    EXPECT_EQ(leArquivo(m_arquivo), leArquivo(dados("sisocp_semestre1.txt")));
    // The first run found its triggers in order when it started, so no repair may be announced.
    EXPECT_TRUE(ui.notices.filter(u"Gatilhos reativados"_s).isEmpty());

    // With the first run over, the second generates.
    OrdemCronologica outra(segunda);
    EntradaOrdemCronologica e = entrada();
    e.arquivo = m_dir.filePath(QStringLiteral("segunda.txt"));
    outra.BtnImprimir(e);
    EXPECT_EQ(leArquivo(e.arquivo), leArquivo(dados("sisocp_semestre1.txt")));
}

TEST_F(BaseOrdem, SelecaoQueFalhaDeixaGatilhosAtivosEOArquivoAnterior)
{
    // Breaks the selection, which comes after the preparation. The run thus fails at a point where
    // the triggers have already been off once.
    executa(QStringLiteral("alter table DESPES drop CATEC_ANT"));
    {
        QFile f(m_arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ANTIGO\r\n");
    }
    ScopedScriptedInterface ui;
    OrdemCronologica ordem(*m_conexao);
    // A failing selection leaves the run as an exception, unlike a failing due date update, which
    // is shown and passed over. The previous file must survive, and neither a message nor a
    // preview may appear.
    EXPECT_THROW(ordem.BtnImprimir(entrada()), FirebirdError);
    EXPECT_EQ(gatilhosInativos(), QStringList());
    EXPECT_EQ(leArquivo(m_arquivo), QByteArray("ANTIGO\r\n"));
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.previews.isEmpty());
}

// The look-ups run in one transaction of their own: a failing one leaves none open.
TEST_F(BaseOrdem, ConsultaQueFalhaNaoDeixaTransacaoAberta)
{
    // The main selection still works; what fails is the later look-up of invoice numbers.
    executa(QStringLiteral("drop table NOTA"));
    {
        QFile f(m_arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ANTIGO\r\n");
    }
    ScopedScriptedInterface ui;
    OrdemCronologica ordem(*m_conexao);
    EXPECT_THROW(ordem.BtnImprimir(entrada()), FirebirdError);
    EXPECT_FALSE(m_conexao->inTransaction());
    EXPECT_EQ(leArquivo(m_arquivo), QByteArray("ANTIGO\r\n"));
    EXPECT_EQ(gatilhosInativos(), QStringList());

    // Puts an empty table back and runs again on the same object and connection, to show that the
    // failure left nothing behind that blocks a later run. With no invoices the file differs from
    // the golden one, so it is just compared with the old content.
    executa(QStringLiteral("create table NOTA (PKEMP integer not null, NUMSUB integer not null, "
                           "NOTA varchar(20) not null)"));
    ordem.BtnImprimir(entrada());
    EXPECT_FALSE(m_conexao->inTransaction());
    EXPECT_NE(leArquivo(m_arquivo), QByteArray("ANTIGO\r\n"));
}

TEST_F(BaseOrdem, GatilhoQueNaoDesligaReligaOsOutros)
{
    // Switching off a trigger that does not exist is an error, so the run fails partway through
    // its list.
    executa(QStringLiteral("drop trigger TU_DESCEMP"));
    ScopedScriptedInterface ui;
    OrdemCronologica ordem(*m_conexao);
    EXPECT_THROW(ordem.BtnImprimir(entrada()), FirebirdError);
    // The four switched off before the failure are on again; the one after it was never touched.
    EXPECT_EQ(gatilhosInativos(), QStringList());
    // Four triggers before the missing one and one after it make 5. The count shows that the empty
    // list of inactive triggers does not come from triggers having disappeared.
    EXPECT_EQ(
        coluna(QStringLiteral("select count(*) from rdb$triggers where coalesce(rdb$system_flag, 0) = 0")),
        QStringList { "5" });
    // The failure comes before the writing, so not even an empty file is left.
    EXPECT_FALSE(QFile::exists(m_arquivo));
}

TEST_F(BaseOrdem, RodadaMortaComGatilhosDesligadosEReligadaNoInicioSeguinte)
{
    // A run killed between switching the triggers off and on again (a child process killed
    // right there) leaves them off for every workstation; the next start switches them on.
    // The child is this program run again (it re-runs the test up to the statement), so the
    // database it works on travels in the environment.
    const char *variavel = "VARDEL_TESTE_BASE_INTERROMPIDA";
    // The child inherits the variable and must keep the parent's path. Its own SetUp made another
    // copy, which the parent could not inspect afterwards.
    if (!qEnvironmentVariableIsSet(variavel))
        qputenv(variavel, QFile::encodeName(m_base));
    // Drops this process's attachment before the child starts working on the same database.
    m_conexao.reset();
    // In this style the child is the program started again rather than a bare fork, so it does not
    // inherit the database client's state in memory.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The hook kills the child right after the triggers go off. Should the kill not happen,
    // _exit(0) ends it with a normal status, and KilledBySignal reports the failure.
    EXPECT_EXIT(
        {
            Connection c(parametros(QFile::decodeName(qgetenv(variavel))));
            ScopedScriptedInterface ui;
            OrdemCronologica ordem(c);
            ordem.setAposDesligarGatilhos([] { ::raise(SIGKILL); });
            ordem.BtnImprimir(entrada());
            ::_exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // Removed as soon as the child is done, so that a later run of this test in the same process
    // would set its own path.
    qunsetenv(variavel);
    // The child's death left every trigger of the list inactive: switching them off was committed,
    // and nothing undid it.
    EXPECT_EQ(gatilhosInativos().size(), OrdemCronologica::gatilhos().size());

    // Start-up: the one line that says so, no dialog.
    m_conexao = std::make_unique<Connection>(parametros(m_base));
    {
        ScopedScriptedInterface ui;
        // The return value names the triggers that were switched on, here the whole list.
        EXPECT_EQ(OrdemCronologica::reativaGatilhos(*m_conexao), OrdemCronologica::gatilhos());
        EXPECT_EQ(ui.notices,
            QStringList { u"Gatilhos reativados (uma geração do SISOCP foi interrompida): "_s
                + OrdemCronologica::gatilhos().join(u", "_s) });
        EXPECT_TRUE(ui.messages.isEmpty());
    }
    EXPECT_EQ(gatilhosInativos(), QStringList());
    {
        // A second repair finds nothing to do, returns an empty list and says nothing.
        ScopedScriptedInterface ui;
        EXPECT_TRUE(OrdemCronologica::reativaGatilhos(*m_conexao).isEmpty());
        EXPECT_TRUE(ui.notices.isEmpty());
    }

    // A run that finds one switched off switches it on first, and its file is whole.
    executa(QStringLiteral("alter trigger TU_DESCEMP inactive"));
    ScopedScriptedInterface ui;
    OrdemCronologica ordem(*m_conexao);
    ordem.BtnImprimir(entrada());
    ASSERT_FALSE(ui.notices.isEmpty());
    // The repair notice comes first and names the one trigger that was found inactive.
    EXPECT_TRUE(ui.notices.value(0).endsWith(u"TU_DESCEMP"_s));
    for (const QString &n : ui.notices.mid(1)) // the tax ids with wrong check digits
        EXPECT_TRUE(n.startsWith(u"CPF/CNPJ inválido\t"_s)) << n.toStdString();
    EXPECT_EQ(gatilhosInativos(), QStringList());
    EXPECT_EQ(leArquivo(m_arquivo), leArquivo(dados("sisocp_semestre1.txt")));

    // Switching on that fails says so in one line and lets the caller go on.
    executa(QStringLiteral("alter trigger TU_DESCEMP inactive"));
    Connection falha(parametros(m_base));
    // Points the connection at a file that does not exist, so the check fails on opening. The
    // result is empty, as when nothing needed repair, and the notice tells the two apart.
    falha.params().database = m_base + QStringLiteral(".nao");
    ScopedScriptedInterface ui2;
    EXPECT_TRUE(OrdemCronologica::reativaGatilhos(falha).isEmpty());
    ASSERT_EQ(ui2.notices.size(), 1);
    EXPECT_TRUE(ui2.notices[0].startsWith(u"Não foi possível verificar os gatilhos do SISOCP: "_s))
        << ui2.notices[0].toStdString();
}

TEST_F(BaseOrdem, FalhaNoMeioDaGravacaoDeixaOArquivoAnterior)
{
    {
        QFile f(m_arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ANTIGO\r\n");
    }
    ScopedScriptedInterface ui;
    OrdemCronologica ordem(*m_conexao);
    EntradaOrdemCronologica e = entrada();
    QList<int> vistos;
    // Called with the row's position and the total, here the 12 rows of the working set. Throwing
    // at row 3 interrupts the writing with part of the records already produced.
    e.progresso = [&](int i, int n) {
        vistos << i;
        EXPECT_EQ(n, 12);
        if (i == 3)
            throw VardelError(QStringLiteral("interrompido"));
    };
    EXPECT_THROW(ordem.BtnImprimir(e), VardelError);
    EXPECT_EQ(vistos, (QList<int> { 1, 2, 3 }));
    EXPECT_EQ(leArquivo(m_arquivo), QByteArray("ANTIGO\r\n"));
    EXPECT_TRUE(ui.messages.isEmpty());
    // No second file with this name in it may remain, so a partly written output does not stay
    // beside the old one.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).filter(QStringLiteral("Imp_LUMET")),
        QStringList { QStringLiteral("Imp_LUMET.txt") });
}

// A file that cannot be written stops the run before the database is touched: no due date
// filled, no trigger switched, no message of success.
TEST_F(BaseOrdem, ArquivoQueNaoPodeSerGravadoParaAntesDaBase)
{
    const QString pasta = m_dir.filePath(QStringLiteral("saida"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    struct Caso {
        QString arquivo;
        QString mensagem;
    };
    // One target is an existing folder and the other lies in a folder that does not exist. Each
    // has its own message, quoting the path concerned.
    const Caso casos[] = {
        { pasta, u"\""_s + pasta + u"\" é uma pasta: informe o nome do arquivo do SISOCP."_s },
        { m_dir.filePath(u"nao/existe/Imp_LUMET.txt"_s),
            u"A pasta \""_s + m_dir.filePath(u"nao/existe"_s) + u"\" não existe."_s },
    };
    for (const Caso &caso : casos) {
        // Switched off beforehand as a marker: had the run got as far as its trigger repair, this
        // one would be active again at the end.
        executa(QStringLiteral("alter trigger TU_DESCEMP inactive"));
        ScopedScriptedInterface ui;
        OrdemCronologica ordem(*m_conexao);
        EntradaOrdemCronologica e = entrada();
        e.arquivo = caso.arquivo;
        try {
            ordem.BtnImprimir(e);
            ADD_FAILURE() << "gerou " << caso.arquivo.toStdString();
        } catch (const VardelError &erro) {
            EXPECT_EQ(erro.message(), caso.mensagem);
        }
        EXPECT_TRUE(ui.messages.isEmpty()) << mensagens(ui).toStdString();
        // All eight empty due dates are still empty, so the updates did not run either.
        EXPECT_EQ(
            coluna(QStringLiteral("select count(*) from despes where venci is null")), QStringList { "8" })
            << caso.arquivo.toStdString();
        EXPECT_EQ(gatilhosInativos(), QStringList { u"TU_DESCEMP"_s }); // not even the repair ran
        // Puts the database back as it was for the next case of the loop.
        executa(QStringLiteral("alter trigger TU_DESCEMP active"));
    }
}

// ------------------------------------------------------------------ statement, threshold, period

struct CasoAcima {
    const char *digitado;
    const char *sql;
};

class TextoAcima : public ::testing::TestWithParam<CasoAcima>
{
};

TEST_P(TextoAcima, NoFormatoDaInstrucao)
{
    EXPECT_EQ(OrdemCronologica::textoAcima(QString::fromUtf8(GetParam().digitado)),
        QString::fromUtf8(GetParam().sql));
}

// With a comma present, points are thousands separators, so 80.000,00 is eighty thousand; a lone
// point is the decimal mark, so 1234.5 equals 1234,5. The result has two decimals and a point:
// 0,005 goes up to 0.01 and 10,12345 comes down to 10.12.
INSTANTIATE_TEST_SUITE_P(Casos, TextoAcima,
    ::testing::Values(CasoAcima { "80000", "80000.00" }, CasoAcima { "1234,5", "1234.50" },
        CasoAcima { "1234.5", "1234.50" }, CasoAcima { "80.000,00", "80000.00" },
        CasoAcima { "0,005", "0.01" }, CasoAcima { "10,12345", "10.12" }, CasoAcima { "0", "0.00" }),
    [](const ::testing::TestParamInfo<CasoAcima> &i) {
        // The typed texts hold points and commas, which GoogleTest names do not allow, so the name
        // is made by a helper from the index and the text.
        return teste::nomeDoCaso(i.index, i.param.digitado);
    });

TEST(TextoAcimaInvalido, Falha)
{
    // Neither letters nor an empty field may turn into a threshold of zero, which would let in far
    // more commitments.
    EXPECT_THROW(OrdemCronologica::textoAcima(QStringLiteral("abc")), ConversionError);
    EXPECT_THROW(OrdemCronologica::textoAcima(QString()), ConversionError);
}

TEST(SelecaoOrdem, ComValoresEscritosComoOSistemaOsEscreve)
{
    // Writes the values into the statement so that its text can be checked. Dates appear as
    // month/day/year: the second semester starts at 07/01/2025, and payments are cut before
    // 01/01/2026.
    const QString s = OrdemCronologica::sqlSelecaoComValores(
        QDate(2025, 7, 1), QDate(2025, 12, 31), OrdemCronologica::textoAcima(QStringLiteral("1234,5")));
    // Payment timestamps are compared with the start of the next day (the whole last day counts).
    EXPECT_TRUE(s.contains(QStringLiteral("where  A.subem=0 AND A.dtpag >= '07/01/2025' AND A.dtpag < "
                                          "'01/01/2026' AND a.catec NOT like '3.1%' AND ")));
    EXPECT_TRUE(s.contains(QStringLiteral(
        "where DESSUB.NUMSUB > 0 AND DESSUB.dtpag >= '07/01/2025' AND DESSUB.dtpag < '01/01/2026' AND ")));
    EXPECT_TRUE(s.contains(QStringLiteral(
        "where  a.pkemp not in (select pkemp from despes where DTPAG<'01/01/2026') and a.pkemp not in "
        "(select pkemp from dessub where dessub.datae<='12/31/2025') AND A.datae >= '07/01/2025' AND "
        "a.datae <= '12/31/2025' AND A.DTLIQ IS NOT NULL AND ")));
    EXPECT_TRUE(s.contains(QStringLiteral("where P.DTPAG<'01/01/2026' AND P.VAPAG IS NULL AND DESSUB.datae "
                                          ">= '07/01/2025' AND DESSUB.datae <= '12/31/2025' AND ")));
    // The statement has four parts joined by three UNIONs: two for paid commitments and two for
    // unpaid ones. Each pair repeats the entity filter and the threshold, hence the two counts of
    // 2.
    EXPECT_EQ(s.count(QStringLiteral("a.vapag > 0 AND   DESDIS.EMPRESA IN (SELECT EMPRESA FROM CADCLI) AND  "
                                     "((a.vadem > 1234.50 AND ")),
        2);
    EXPECT_EQ(
        s.count(QStringLiteral(
            "A.VADEM>0 AND   DESDIS.EMPRESA IN (SELECT EMPRESA FROM CADCLI) AND  ((a.vadem > 1234.50 AND ")),
        2);
    EXPECT_EQ(s.count(QStringLiteral("UNION ")), 3);
    EXPECT_TRUE(s.endsWith(
        QStringLiteral("(upper(a.licit)like 'OBRA CONVITE%') OR (upper(a.licit)like '%OBRA CONVITE% '))) ")));
    // The statement that runs carries markers in place of every value.
    EXPECT_FALSE(OrdemCronologica::sqlSelecao().contains(QStringLiteral("2025")));
    // One marker for each of the four parts; a part without it would ignore the threshold that the
    // user typed.
    EXPECT_EQ(OrdemCronologica::sqlSelecao().count(QStringLiteral(":ACIMA")), 4);
}

TEST_F(BaseOrdem, VinculadosComoOsDaConsultaDaSuite)
{
    // The suite's own statement (a UNION over every row of the three tables) is the oracle:
    // the same codes, names and order. Until 2005 group 001 was the own resources.
    const QString suite = QStringLiteral(
        "SELECT DISTINCT A.VINGRUPO,VINGRUPONOME,A.VINCODIGO,VINCODIGONOME FROM DESPES A "
        "INNER JOIN VINGRUPO ON VINGRUPO.VINGRUPO = A.VINGRUPO "
        "INNER JOIN VINCODIGO ON VINCODIGO.VINGRUPO = A.VINGRUPO AND VINCODIGO.VINCODIGO = A.VINCODIGO "
        "WHERE VINCODIGO.TIPO <> 'R' UNION "
        "SELECT A.VINGRUPO, VINGRUPONOME, A.VINCODIGO, VINCODIGONOME FROM DESDIS A "
        "INNER JOIN VINGRUPO ON VINGRUPO.VINGRUPO = A.VINGRUPO "
        "INNER JOIN VINCODIGO ON VINCODIGO.VINGRUPO = A.VINGRUPO AND VINCODIGO.VINCODIGO = A.VINCODIGO "
        "WHERE VINCODIGO.TIPO <> 'R' UNION "
        "SELECT A.VINGRUPO, VINGRUPONOME, A.VINCODIGO, VINCODIGONOME FROM RECDIS A "
        "INNER JOIN VINGRUPO ON VINGRUPO.VINGRUPO = A.VINGRUPO "
        "INNER JOIN VINCODIGO ON VINCODIGO.VINGRUPO = A.VINGRUPO AND VINCODIGO.VINCODIGO = A.VINCODIGO "
        "WHERE VINCODIGO.TIPO <> 'R' ORDER BY 1, 2 ");
    // Turns each row into its trimmed fields joined by a bar, so two statements compare equal when
    // values and row order agree.
    const auto linhas = [&](const QString &sql) {
        QStringList r;
        Query q(*m_conexao, sql);
        for (q.open(); !q.eof(); q.next()) {
            QStringList campos;
            for (const Value &v : q.row())
                campos << v.toString().trimmed();
            r << campos.join(QLatin1Char('|'));
        }
        return r;
    };
    // More of what makes the difference: a code of own resources outside group 001 (only in
    // an allocation), a code nobody uses, two codes of one group, one only on the revenue side.
    executa(QStringLiteral("insert into VINCODIGO values ('002', '009', 'PROPRIO DA SAUDE', 'R')"));
    executa(QStringLiteral("insert into VINCODIGO values ('002', '000', 'SUS BLOCO', 'V')"));
    executa(QStringLiteral("insert into VINCODIGO values ('005', '004', 'SEM USO', 'V')"));
    executa(QStringLiteral(
        "insert into DESDIS (FICHA, EMPRESA, VINGRUPO, VINCODIGO) values (3, 1, '002', '009')"));
    executa(QStringLiteral(
        "insert into DESDIS (FICHA, EMPRESA, VINGRUPO, VINCODIGO) values (4, 1, '002', '000')"));
    // 2005 is the last year of the old rule and 2006 the first of the new one, so both sides of
    // the change are covered.
    for (int ano : { 2006, 2025, 2005 }) {
        SCOPED_TRACE(ano);
        QString esperado = suite;
        // Up to 2005 the own resources are told by group 001 and not by the code's type, so the
        // expected statement swaps its condition in all three parts.
        if (ano <= 2005)
            esperado.replace(
                QStringLiteral("WHERE VINCODIGO.TIPO <> 'R'"), QStringLiteral("WHERE A.VINGRUPO <> '001'"));
        const QStringList obtido = linhas(OrdemCronologica::sqlVinculados(ano));
        EXPECT_EQ(obtido, linhas(esperado));
        // Codes 002.000, 002.001, 003.002 and 005.003 make 4. Under the old rule 002.009 joins
        // them, because its type R no longer excludes it, and makes 5. The unused 005.004 appears
        // in neither.
        EXPECT_EQ(obtido.size(), ano <= 2005 ? 5 : 4) << obtido.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(BaseOrdem, PeriodoDoSegundoSemestre)
{
    OrdemCronologica ordem(*m_conexao);
    // Semester 1 is the second half of the year, so the period must end on 31/12. A year that is
    // not a number throws instead of giving an empty period.
    ordem.definePeriodo(QStringLiteral("2025"), 1);
    EXPECT_EQ(ordem.DATAINICIAL(), QStringLiteral("01/07/2025"));
    EXPECT_EQ(ordem.DATAFINAL(), QStringLiteral("31/12/2025"));
    EXPECT_THROW(ordem.definePeriodo(QStringLiteral("20x5"), 0), ConversionError);
}

// ------------------------------------------------------------------ document and parcel rules

namespace
{

// Look-ups for the rule tests, without a database. Commitment 7 has sub-commitments 1, 2, 3 and 5,
// each paired with its liquidation number. 1 and 2 have liquidation and invoice, 3 has no
// liquidation number, and 5 points to number 9, which has an invoice but is not among the
// liquidations. There is no 4, so position and number differ for the last one.
ConsultasOrdem consultasExemplo()
{
    ConsultasOrdem c;
    c.subs[7] = { { 1, Value(qint64(1)) }, { 2, Value(qint64(2)) }, { 3, Value() }, { 5, Value(qint64(9)) } };
    c.liquidacoes = { { 7, 1 }, { 7, 2 } };
    c.notas.insert({ 7, 1 }, QStringLiteral("123"));
    c.notas.insert({ 7, 2 }, QStringLiteral("AB0123456789"));
    c.notas.insert({ 7, 9 }, QStringLiteral("999")); // an invoice without liquidation
    return c;
}

} // namespace

struct CasoDocumento {
    const char *nome;
    qint64 pkemp, sub;
    const char *docum;
    // Expected type and number as they go to the file. The number can be a run of blanks, which is
    // not the same as empty.
    const char *tipo, *numero;
};

class DocumentoArquivo : public ::testing::TestWithParam<CasoDocumento>
{
};

TEST_P(DocumentoArquivo, RegrasDoTipoENumero)
{
    const CasoDocumento &c = GetParam();
    const DocumentoOrdem d
        = OrdemCronologica::documentoArquivo(consultasExemplo(), c.pkemp, c.sub, QString::fromUtf8(c.docum));
    EXPECT_EQ(d.tipo, QString::fromUtf8(c.tipo));
    EXPECT_EQ(d.numero, QString::fromUtf8(c.numero));
}

// Without a sub-commitment the result is OUTROS with an empty number, whatever the description
// says. With an invoice the type is NOTA FISCAL, unless the description is FATURA in capitals, and
// the number keeps its last 10 characters: AB0123456789 gives 0123456789. Without a liquidation
// the number is blank, and a description such as "nf 77" still makes the type NOTA FISCAL.
INSTANTIATE_TEST_SUITE_P(Casos, DocumentoArquivo,
    ::testing::Values(CasoDocumento { "sem_sub_com_nf_na_descricao", 7, 0, "NF 123", "OUTROS", "" },
        CasoDocumento { "sem_sub_fatura", 7, 0, "FATURA", "OUTROS", "" },
        CasoDocumento { "sub_com_nota", 7, 1, "EMPENHO", "NOTA FISCAL", "123" },
        CasoDocumento { "nota_de_12_fica_com_10", 7, 2, "EMPENHO", "NOTA FISCAL", "0123456789" },
        CasoDocumento { "sub_com_nota_e_fatura", 7, 1, "FATURA", "FATURA", "123" },
        CasoDocumento { "fatura_minuscula_nao_conta", 7, 1, "Fatura", "NOTA FISCAL", "123" },
        CasoDocumento { "sub_sem_liquidacao", 7, 3, "EMPENHO", "OUTROS", "                " },
        CasoDocumento {
            "sub_sem_liquidacao_nf_na_descricao", 7, 3, "nf 77", "NOTA FISCAL", "                " },
        CasoDocumento { "nota_sem_liquidacao", 7, 5, "EMPENHO", "OUTROS", "                " },
        CasoDocumento { "empenho_desconhecido", 8, 1, "", "OUTROS", "                " }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(DocumentoRelatorio, SoComLiquidacaoENotaNuncaDaLinhaAnterior)
{
    const ConsultasOrdem c = consultasExemplo();
    const DocumentoOrdem com = OrdemCronologica::documentoRelatorio(c, 7, 2);
    EXPECT_EQ(com.tipo, QStringLiteral("NOTA FISCAL"));
    EXPECT_EQ(com.numero, QStringLiteral("AB0123456789")); // whole in the report
    // No sub-commitment, no liquidation number, and a number without its liquidation: each must
    // give an empty document, not the one found by the call before.
    for (qint64 sub : { 0, 3, 5 }) {
        const DocumentoOrdem sem = OrdemCronologica::documentoRelatorio(c, 7, sub);
        EXPECT_TRUE(sem.tipo.isEmpty() && sem.numero.isEmpty()) << sub;
    }
}

struct CasoParcela {
    qint64 sub;
    const char *texto;
};

class Parcela : public ::testing::TestWithParam<CasoParcela>
{
};

TEST_P(Parcela, Texto)
{
    EXPECT_EQ(OrdemCronologica::parcela(consultasExemplo(), 7, GetParam().sub),
        QString::fromUtf8(GetParam().texto));
}

// The text is position\total among the four sub-commitments 1, 2, 3 and 5. Number 5 is the fourth,
// so it gives 0004\0004. Number 4 does not exist and gives 0003\0004, as three of them are not
// above it. Zero or less means a commitment that is not split, which gives a right-aligned 1.
INSTANTIATE_TEST_SUITE_P(Casos, Parcela,
    ::testing::Values(CasoParcela { 0, "               1" }, CasoParcela { -1, "               1" },
        CasoParcela { 1, "0001\\0004       " }, CasoParcela { 2, "0002\\0004       " },
        CasoParcela { 4, "0003\\0004       " }, CasoParcela { 5, "0004\\0004       " }),
    [](const ::testing::TestParamInfo<CasoParcela> &i) {
        // A minus sign is not allowed in a GoogleTest case name, so -1 becomes sub_menos1.
        const qint64 sub = i.param.sub;
        return sub < 0 ? "sub_menos" + std::to_string(-sub) : "sub" + std::to_string(sub);
    });

// ------------------------------------------------------------------ report

TEST(TextosRelatorio, LinhasDeRecursoENumeroDoEmpenho)
{
    ConsultasOrdem c;
    c.nomesGrupo.insert(QStringLiteral("002.001"), QStringLiteral("SAUDE"));
    using namespace relatorio_ordem;
    // The group name follows the code with no blank between them. A code missing from the look-up,
    // as in the next check, prints alone instead of failing.
    EXPECT_EQ(linhaVinculada(c, QStringLiteral("S"), QStringLiteral("002.001")),
        QStringLiteral("( X ) Vinculada - 002.001SAUDE"));
    EXPECT_EQ(linhaVinculada(c, QStringLiteral("S"), QStringLiteral("009.009")),
        QStringLiteral("( X ) Vinculada - 009.009"));
    EXPECT_EQ(linhaVinculada(c, QStringLiteral("N"), QStringLiteral("001.000")),
        QStringLiteral("(   ) Vinculada - No Contrato/Convenio:"));
    EXPECT_EQ(linhaNaoVinculada(QStringLiteral("S"), QStringLiteral("3.3")),
        QStringLiteral("(   ) Não vinculada - CAE:"));
    EXPECT_EQ(linhaNaoVinculada(QStringLiteral("N"), QStringLiteral("3.3.90.39")),
        QStringLiteral("( X ) Não vinculada - CAE:3000"));
    EXPECT_EQ(
        linhaNaoVinculada(QStringLiteral("N"), QString()), QStringLiteral("( X ) Não vinculada - CAE:3000"));
    EXPECT_EQ(linhaNaoVinculada(QStringLiteral(" "), QStringLiteral("4.4.90.52")),
        QStringLiteral("( X ) Não vinculada - CAE:4000"));
    EXPECT_EQ(linhaNaoVinculada(QStringLiteral(" "), QStringLiteral("5.1")),
        QStringLiteral("( X ) Não vinculada - CAE:4000"));
    // The number is padded to five digits. Sub-commitments 0 and 1 add nothing, while from 2 on a
    // four-digit suffix follows. Longer numbers are printed whole, not cut.
    EXPECT_EQ(numeroEmpenho(104, 0), QStringLiteral("00104"));
    EXPECT_EQ(numeroEmpenho(104, 1), QStringLiteral("00104"));
    EXPECT_EQ(numeroEmpenho(104, 2), QStringLiteral("00104/0002"));
    EXPECT_EQ(numeroEmpenho(123456, 12345), QStringLiteral("123456/12345"));
}

TEST_F(BaseOrdem, RelatorioUmGrupoPorPaginaComFaixaVermelha)
{
    ScopedScriptedInterface ui;
    int paginasNaVisualizacao = 0;
    // Records the page count at the moment the preview opens, to show that the document was
    // already complete by then.
    ui.onPreview = [&](const PaginasRelatorio &doc) { paginasNaVisualizacao = doc.pageCount(); };
    OrdemCronologica ordem(*m_conexao);
    ordem.BtnImprimir(entrada());
    // The document stays available from the object after the run has ended, so its pages can be
    // examined here and saved in the PDF test.
    const DocumentoRelatorio *doc = ordem.relatorio();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->pageCount(), 5); // groups 0, 1, 2, 3 and 5
    EXPECT_EQ(paginasNaVisualizacao, 5);

    struct Pagina {
        const char *tit3, *tit4;
        int vermelhas;
        std::vector<const char *> contem, naoContem;
    };
    // One entry per page, in group order; group 4 has no rows and so no page. The texts are
    // compared whole, so "55" must be a field of its own and not part of a longer one. On the
    // fourth page the invoice number keeps all 12 digits, where the file takes just 10.
    const Pagina paginas[] = {
        { "(   ) Vinculada - No Contrato/Convenio:", "( X ) Não vinculada - CAE:4000", 0,
            { "109", "PROC 9/2025", "02/05/25", "100.000,00", "001", "NÃO", "00109" },
            { "OUTROS", "NOTA FISCAL" } },
        { "(   ) Vinculada - No Contrato/Convenio:", "( X ) Não vinculada - CAE:3000", 0,
            { "112", "1.234,50", "102", "PONTUADO SEM DIGITOS", "114", "005", "00114" },
            { "OUTROS", "NOTA FISCAL" } },
        { "(   ) Vinculada - No Contrato/Convenio:", "( X ) Não vinculada - CAE:4000", 0,
            { "JOÃO D'ÁGUA COMÉRCIO DE MATERIAIS PARA CONSTRUÇÃO CIVIL E ELÉTRICA LTDA ME" }, {} },
        { "( X ) Vinculada - 002.001SAUDE", "(   ) Não vinculada - CAE:", 0,
            { "NOTA FISCAL", "55", "000012345678", "16/01/2025", "NÃO", "115", "NF 999", "00115" },
            { "OUTROS" } },
        { "( X ) Vinculada - 005.003CONVENIOS", "(   ) Não vinculada - CAE:", 0,
            { "FORNECEDOR SEM CNPJ", "85.000,00", "30/06/25", "PROC 6/2025", "95.000,00", "00106" }, {} },
    };
    for (int p = 0; p < 5; ++p) {
        const PaginaRelatorio &pagina = doc->pages()[size_t(p)];
        const QStringList textos = pagina.textStrings();
        SCOPED_TRACE(textos.join(QLatin1Char('|')).toStdString());
        EXPECT_TRUE(textos.contains(QString::fromUtf8(paginas[p].tit3)));
        EXPECT_TRUE(textos.contains(QString::fromUtf8(paginas[p].tit4)));
        EXPECT_TRUE(textos.contains(
            QStringLiteral("ORDEM CRONOLÓGICA DE PAGAMENTO PERIODO: 01/01/2025 ate 30/06/2025")));
        EXPECT_TRUE(textos.contains(QStringLiteral("Orgao/Entidade: PREFEITURA MUNICIPAL D'OESTE")));
        // Pages are numbered from 1 with two digits, so the first prints "pag 01".
        EXPECT_TRUE(textos.contains(QStringLiteral("pag %1").arg(p + 1, 2, 10, QLatin1Char('0'))));
        for (const char *t : { "Empenho", "Proc./ Contr.", "Contratado/Fornecedor", "Tipo", "Numero", "Data",
                 "Valor R$", "Venc", "Dt Pgto", "NP", "S/N", "SE", "Seq", "Documento", "Justificativa",
                 "Fonte de recurso:" })
            EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
        for (const char *t : paginas[p].contem)
            EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
        for (const char *t : paginas[p].naoContem)
            EXPECT_FALSE(textos.contains(QString::fromUtf8(t))) << t;
        const auto faixas = pagina.rectangles();
        int vermelhas = 0;
        for (const auto &r : faixas)
            if (r.brush == QColor(251, 91, 83)) {
                ++vermelhas;
                EXPECT_NEAR(r.rect.left(), 6.35 + 1.1, 0.01);
                EXPECT_NEAR(r.rect.width(), 200.6, 0.01);
            }
        // Just the page of group 5 has a band, for commitment 105, whose supplier's tax id is
        // empty. Commitment 111 on the second page has a tax id made of punctuation and gets none.
        EXPECT_EQ(vermelhas, p == 4 ? 1 : 0);
    }
}

TEST_F(BaseOrdem, RelatorioEmPdf)
{
    ScopedScriptedInterface ui;
    OrdemCronologica ordem(*m_conexao);
    ordem.BtnImprimir(entrada());
    const QString pdf = m_dir.filePath(QStringLiteral("ordem.pdf"));
    gravaPdf(*ordem.relatorio(), pdf, QStringLiteral("Ordem"));
    // Checked before the external tool is tried, so a machine without it still verifies that a PDF
    // was written.
    EXPECT_TRUE(leArquivo(pdf).startsWith("%PDF"));
    QProcess p;
    // The final dash sends the extracted text to standard output, from where it is read back;
    // -layout keeps the words of one printed line together.
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    // If the program is not installed the wait fails at once, and the test is marked as skipped
    // rather than failed.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        GTEST_SKIP() << "pdftotext indisponível";
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(
        texto.contains(QStringLiteral("ORDEM CRONOLÓGICA DE PAGAMENTO PERIODO: 01/01/2025 ate 30/06/2025")));
    EXPECT_TRUE(texto.contains(QStringLiteral("( X ) Vinculada - 002.001SAUDE")));
    if (qEnvironmentVariableIsSet("VARDEL_GUARDA_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("VARDEL_GUARDA_PDF"));
}
