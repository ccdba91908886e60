// vardel-cli criar-base-demo: the installation it writes (Lumet.ini, the two databases
// where the path codes put them, the data folder), the data in the yearly database, the
// refusal to overwrite, and that the same arguments always give the same data.

#include "ExecutaCli.h"
#include "app/cli/Cli.h"
#include "environment/firebird/Query.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/instalacao/IniFile.h"
#include "environment/modulodados/EstadoModuloDados.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

using teste::roda;
using teste::Saida;

// The character set decides how the accented names are decoded on reading, which
// NomesComAcentosChegamInteiros depends on.
ConnectionParams params(const QString &base)
{
    ConnectionParams p;
    p.database = base;
    p.charset = QStringLiteral("WIN1252");
    return p;
}

// Gives the first column of the first row, or -1 when the query has no rows. That -1 fails both
// the "greater than 0" and the "equal to 0" checks below, so an empty result cannot pass for a
// good count.
qint64 numero(Connection &c, const QString &sql)
{
    Query q(c, sql);
    q.open();
    return q.eof() ? -1 : q.field(0).toInt();
}

// Null gets a mark of its own so that a column changing between null and an empty string changes
// the digest. Binary values go in as hex, which keeps every byte without a text conversion.
QString textoDoValor(const Value &v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    if (const auto *b = std::get_if<QByteArray>(&v.storage()))
        return QString::fromLatin1(b->toHex());
    return v.toString();
}

// A digest of every row of the tables the generator fills, in key order.
QByteArray resumoDosDados(const QString &base)
{
    Connection c(params(base));
    c.open();
    QCryptographicHash h(QCryptographicHash::Sha256);
    // The digest depends on row order, and SQL promises none without an order by. A table added
    // here that can hold several rows needs a sort on columns that tell its rows apart, or equal
    // data could give different digests.
    const QStringList consultas = { "select * from CADCLI", "select * from TABEMPRESA order by EMPRESA",
        "select * from VERSAO", "select * from AUTORCAM order by PK_AUTORCAM",
        "select * from CONFIG_LUMET order by MODULO, PARAMETRO",
        "select * from INTEGRACAO order by SISTEMA, CAMPO", "select * from SENHA order by LOGIN",
        "select * from PARSIOPS order by UF, MUNICIPIO", "select * from PARSIOPSREL order by TIPO",
        "select * from VINGRUPO order by VINGRUPO", "select * from VINCODIGO order by VINGRUPO, VINCODIGO",
        "select * from DESDIS order by FICHA", "select * from RECDIS order by FICHA",
        "select * from DESALD order by PKALD", "select * from DESFOR order by CODIF",
        "select * from DESPES order by PKEMP", "select * from DESSUB order by PKEMP, NUMSUB",
        "select * from DESLIQ order by PKEMP, NUMLIQ", "select * from NOTA order by PKEMP, NUMSUB, NOTA",
        "select * from DESPESAD order by PKEMP" };
    for (const QString &sql : consultas) {
        // Hashing the query text first ties the rows to their table: the same row moved to another
        // table gives another digest. It also means that editing a query changes the result, so
        // digests are comparable only within one build of this test.
        h.addData(sql.toUtf8());
        Query q(c, sql);
        q.open();
        while (!q.eof()) {
            // The separator after each value keeps column borders visible: "ab" and "c" go in as
            // "ab|c|", while "a" and "bc" go in as "a|bc|". The line break below does the same for
            // rows.
            for (const Value &v : q.row())
                h.addData((textoDoValor(v) + QLatin1Char('|')).toUtf8());
            h.addData("\n");
            q.next();
        }
    }
    return h.result().toHex();
}

} // namespace

// One installation (year 2025, 60 commitments) shared by the tests that only read it.
struct Instalacao {
    // The initialisers run in declaration order and each uses the ones before it, so the order of
    // these members matters. The last one runs the command, which means that constructing the
    // object creates the installation on disk. The temporary folder goes away with the object.
    QTemporaryDir dir;
    QString pasta = dir.filePath(QStringLiteral("demo"));
    QString base = pasta + QStringLiteral("/ARQ2025/LUMET2025.FDB");
    Saida saida = roda({ QStringLiteral("criar-base-demo"), pasta, QStringLiteral("--ano"),
        QStringLiteral("2025"), QStringLiteral("--empenhos"), QStringLiteral("60") });
};

// The local static is built on the first call, so the costly generation runs once per process and
// the folder lasts until the program ends. A failed run is not repeated; its exit code and
// messages stay in saida.
const Instalacao &instalacao()
{
    static const Instalacao i;
    return i;
}

// Gives the tests the paths and the result of the shared installation. Tests on this fixture must
// leave that folder as they found it, since the order in which they run is not something to rely
// on; a test that needs to change an installation creates its own temporary folder.
class CriarBaseDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const Instalacao &i = instalacao();
        s_pasta = i.pasta;
        s_base = i.base;
        s_saida = i.saida;
    }

    static inline QString s_pasta;
    static inline QString s_base;
    static inline Saida s_saida;
};

TEST_F(CriarBaseDemo, EscreveOArquivoDeInstalacao)
{
    // Stops here on failure and prints the command's messages, because the remaining checks read
    // files that only a successful run writes.
    ASSERT_EQ(s_saida.codigo, 0) << s_saida.erros.join('\n').toStdString() << s_saida.err.toStdString();
    IniFile ini(s_pasta + QStringLiteral("/Lumet.ini"));
    ASSERT_TRUE(ini.exists());
    const QString secao = QStringLiteral("LUMET");
    EXPECT_EQ(ini.readString(secao, "Ano"), "2025");
    EXPECT_TRUE(ini.keyExists(secao, "Servidor"));
    // The default "x" differs from the expected result, so falling back to the default cannot be
    // mistaken for the stored value.
    EXPECT_EQ(ini.readString(secao, "Servidor", "x"), "");
    EXPECT_EQ(ini.readString(secao, "SO_Servidor"), "LINUX");
    // The closing slash is part of the stored value on this and the next path.
    EXPECT_EQ(ini.readString(secao, "Caminho_Base_Dados"), s_pasta + "/");
    EXPECT_EQ(ini.readString(secao, "Diretorio_Servidor"), s_pasta + "/dados/");
    EXPECT_TRUE(ini.keyExists(secao, "DLL"));
    EXPECT_EQ(ini.readString(secao, "DLL", "x"), "");
    EXPECT_TRUE(QFileInfo(s_pasta + "/dados").isDir());
    EXPECT_TRUE(s_saida.out.contains(QStringLiteral("empenhos: 60")));
}

TEST_F(CriarBaseDemo, BasesFicamOndeOsCodigosDeCaminhoApontam)
{
    // RetornaCaminho and ExisteBaseDados take no folder argument, so the program directory is
    // pointed at the new installation before they are called.
    definirDiretorioPrograma(s_pasta);
    // The path code supplies the folder with its closing separator: "B" gives the demo folder plus
    // "/ARQ2025/", and the file name is simply appended to reach s_base.
    const QString anual = RetornaCaminho("B") + "LUMET2025.FDB";
    const QString tabelas = RetornaCaminho("TB") + "TCE_PCASP.FDB";
    // The program's own probe finds both through the installation file.
    EXPECT_TRUE(ExisteBaseDados("LUMET2025.FDB", "D"));
    EXPECT_TRUE(ExisteBaseDados("TCE_PCASP.FDB", "TD"));
    // The counter-example: no database was made for 2024, so a probe that answered yes to
    // everything would fail here.
    EXPECT_FALSE(ExisteBaseDados("LUMET2024.FDB", "D"));
    // Resets the shared setting before the remaining checks. The checks above are EXPECT, not
    // ASSERT, so a failing one does not skip this line; both paths were already copied into local
    // strings.
    definirDiretorioPrograma(QString());
    EXPECT_EQ(anual, s_base);
    EXPECT_EQ(tabelas, s_pasta + "/TABDEF/TCE_PCASP.FDB");
    EXPECT_TRUE(QFileInfo::exists(anual));
    EXPECT_TRUE(QFileInfo::exists(tabelas));

    Connection t(params(tabelas));
    t.open();
    EXPECT_EQ(numero(t, "select count(*) from VERSAO"), 1);
    EXPECT_GT(
        numero(t, "select count(*) from CATEGORIA_DESPESA where EXERCICIO = 2025 and CATEC = '3.3.90.39'"),
        0);
}

TEST_F(CriarBaseDemo, EntidadeDoExercicio)
{
    Connection c(params(s_base));
    c.open();
    Query q(c, "select * from cadcli");
    q.open();
    // The field reads below need a current row, so an empty table ends the test here.
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field("MEXER").toString(), "2025");
    EXPECT_TRUE(q.field("CLNT1").toString().contains('\'')) << "the entity name carries an apostrophe";
    EXPECT_FALSE(q.field("CGC").toString().isEmpty());
    EXPECT_EQ(q.field("EST").toString(), "SP");
    for (const char *campo : { "CID", "ENDERE", "PREN", "PRE", "CONN", "CON", "TESN", "TES" })
        EXPECT_FALSE(q.field(campo).toString().trimmed().isEmpty()) << campo;
    // Decoding the bytes as PNG shows that the column holds a usable image, which a plain not-null
    // check would not.
    const QImage logo = QImage::fromData(q.field("LOGO").toBytes(), "PNG");
    EXPECT_FALSE(logo.isNull());
    q.next();
    EXPECT_TRUE(q.eof()) << "one entity row";
    EXPECT_EQ(numero(c, "select count(*) from VERSAO where NROSCRIPT > 0 and NROSCRIPT < 15344"), 1);
    EXPECT_GT(numero(c, "select count(*) from CONFIG_LUMET"), 0);
    // The join gives 1 only if the entity's EMPRESA code matches a single row of TABEMPRESA.
    EXPECT_EQ(numero(c, "select count(*) from TABEMPRESA t join CADCLI c on c.EMPRESA = t.EMPRESA"), 1);
}

TEST_F(CriarBaseDemo, NomesComAcentosChegamInteiros)
{
    // The expected names are built from UTF-8 literals and compared with text read through a
    // WIN1252 connection, so a wrong conversion on writing or reading shows up as a missing name.
    // Two of them also contain apostrophes, which end a string literal in SQL unless doubled.
    Connection c(params(s_base));
    c.open();
    Query q(c, "select nome from desfor order by codif");
    q.open();
    QStringList nomes;
    while (!q.eof()) {
        nomes << q.field(0).toString();
        q.next();
    }
    EXPECT_TRUE(nomes.contains(QString::fromUtf8("Construtora D'Ávila & Filhos Ltda")));
    EXPECT_TRUE(nomes.contains(QString::fromUtf8("José D'Ângelo Sant'Anna")));
    EXPECT_TRUE(nomes.contains(QString::fromUtf8("Maria da Conceição Gonçalves")));
}

// Each row is one property of the data the exports need to meet; the count must be positive.
struct Caso {
    // Used as the test name by the lambdas below, so within a suite it must be unique and hold
    // only ASCII letters, digits and underscores, as GoogleTest requires.
    const char *nome;
    const char *sql;
};

// Joins the shared installation with a parameter, so the test body has both s_base and GetParam().
// CoerenciaDaDemo is built the same way and shares the Caso type, but expects the opposite result.
class DadosDaDemo : public CriarBaseDemo, public ::testing::WithParamInterface<Caso>
{
};

TEST_P(DadosDaDemo, Existem)
{
    Connection c(params(s_base));
    c.open();
    EXPECT_GT(numero(c, QString::fromUtf8(GetParam().sql)), 0) << GetParam().sql;
}

// A new case needs a query whose first column is above 0 when the property exists. Most are plain
// counts; "pagamentos_nos_dois_semestres" counts the distinct halves of the year and subtracts 1,
// so payments in both give 2 - 1 = 1 and payments in one give 0, which fails. The pattern after
// "similar to" must match the whole value, so the digits-only cases do not count punctuated
// numbers. In the apostrophe case, '''' is SQL for a string holding one apostrophe.
INSTANTIATE_TEST_SUITE_P(Casos, DadosDaDemo,
    ::testing::Values(Caso { "cnpj_pontuado",
                          "select count(*) from desfor where insmf similar to "
                          "'[0-9]{2}[.][0-9]{3}[.][0-9]{3}/[0-9]{4}[-][0-9]{2}'" },
        Caso { "cnpj_so_digitos", "select count(*) from desfor where insmf similar to '[0-9]{14}'" },
        Caso { "cpf_pontuado",
            "select count(*) from desfor where insmf similar to "
            "'[0-9]{3}[.][0-9]{3}[.][0-9]{3}[-][0-9]{2}'" },
        Caso { "cpf_so_digitos", "select count(*) from desfor where insmf similar to '[0-9]{11}'" },
        Caso { "sem_cpf_cnpj_nulo", "select count(*) from desfor where insmf is null" },
        Caso { "sem_cpf_cnpj_vazio", "select count(*) from desfor where insmf = ''" },
        Caso { "cpf_cnpj_sem_digitos", "select count(*) from desfor where insmf = 'ISENTO'" },
        Caso { "nome_com_apostrofo", "select count(*) from desfor where nome containing ''''" },
        Caso { "nome_maior_que_60", "select count(*) from desfor where char_length(nome) > 60" },
        Caso { "empenho_sem_subempenho", "select count(*) from despes where subem = 0" },
        Caso { "empenho_com_subempenhos",
            "select count(*) from despes d where subem = (select count(*) from dessub s where s.pkemp = "
            "d.pkemp) and subem > 1" },
        Caso { "segundo_de_tres_pago",
            "select count(*) from dessub s join despes d on d.pkemp = s.pkemp where d.subem = 3 and s.numsub "
            "= 2 and s.vapag > 0" },
        Caso { "liquidado_sem_pagamento",
            "select count(*) from despes where subem = 0 and dtliq is not null and vapag = 0" },
        Caso {
            "so_empenhado", "select count(*) from despes where subem = 0 and dtliq is null and vapag = 0" },
        Caso { "vencimento_vazio",
            "select count(*) from despes where subem = 0 and venci is null and (vapag > 0 or dtliq is not "
            "null)" },
        Caso { "pago_em_1_de_janeiro",
            "select count(*) from viewvapag where cast(dtpag as date) = '2025-01-01'" },
        Caso { "pago_em_31_de_dezembro",
            "select count(*) from viewvapag where cast(dtpag as date) = '2025-12-31'" },
        Caso { "pago_com_hora", "select count(*) from viewvapag where cast(dtpag as time) <> '00:00:00'" },
        Caso { "pago_no_fim_do_semestre_com_hora",
            "select count(*) from viewvapag where dtpag > '2025-06-30 00:00:00' and dtpag < '2025-07-01 "
            "00:00:00'" },
        Caso { "pagamentos_nos_dois_semestres",
            "select count(distinct case when dtpag < '2025-07-01' then 1 else 2 end) - 1 from viewvapag" },
        Caso { "liquidacao_com_nota",
            "select count(*) from viewliq a inner join nota b on b.pkemp = a.pkemp and b.numsub = a.numsub "
            "inner join dessub c on c.pkemp = a.pkemp and c.numliq = a.numsub" },
        Caso { "nota_de_12_caracteres", "select count(*) from nota where char_length(nota) = 12" },
        Caso { "recurso_nao_vinculado",
            "select count(*) from despes a join vincodigo v on v.vingrupo = a.vingrupo and v.vincodigo = "
            "a.vincodigo where v.tipo = 'R'" },
        Caso { "recurso_vinculado",
            "select count(*) from despes a join vincodigo v on v.vingrupo = a.vingrupo and v.vincodigo = "
            "a.vincodigo where v.tipo <> 'R'" },
        Caso { "vinculado_so_na_receita",
            "select count(*) from recdis r join vincodigo v on v.vingrupo = r.vingrupo and v.vincodigo = "
            "r.vincodigo where v.tipo <> 'R' and not exists (select 1 from despes d where d.vingrupo = "
            "r.vingrupo and d.vincodigo = r.vincodigo)" },
        Caso { "categoria_3_3_90_39", "select count(*) from despes where catec starting with '3.3.90.39'" },
        Caso { "categoria_4_4_90_52", "select count(*) from despes where catec starting with '4.4.90.52'" },
        Caso { "acima_do_limite_no_primeiro_semestre",
            "select count(*) from despes where vadem > 80000 and dtpag between '2025-01-01' and "
            "'2025-06-30'" },
        Caso { "adiantamento_com_prestacao",
            "select count(*) from despes d join despesad a on a.pkemp = d.pkemp where d.tpem = 'AD' and "
            "a.dtprestacao is not null" },
        Caso { "adiantamento_sem_prestacao",
            "select count(*) from despes d join despesad a on a.pkemp = d.pkemp where d.tpem = 'AD' and "
            "d.vapag > 0 and a.dtprestacao is null" },
        Caso { "adiantamento_sem_cpf",
            "select count(*) from despes d join desfor f on f.codif = d.codif where d.tpem = 'AD' and "
            "coalesce(trim(f.insmf), '') = ''" },
        Caso { "adiantamento_em_1_de_janeiro",
            "select count(*) from viewvapag a join despes d on d.pkemp = a.pkemp where d.tpem = 'AD' and "
            "cast(a.dtpag as date) = '2025-01-01'" },
        Caso {
            "modalidade_dispensa", "select count(*) from despes where upper(licit) containing 'DISPENSA'" },
        Caso { "modalidade_concorrencia", "select count(*) from despes where upper(licit) like 'CONCO%'" },
        Caso { "suplementacao", "select count(*) from desald where tipo = 'S'" }),
    [](const ::testing::TestParamInfo<Caso> &info) { return std::string(info.param.nome); });

// Each row is an invariant of the generated data; the count of rows breaking it must be 0.
class CoerenciaDaDemo : public CriarBaseDemo, public ::testing::WithParamInterface<Caso>
{
};

TEST_P(CoerenciaDaDemo, SemViolacoes)
{
    Connection c(params(s_base));
    c.open();
    // Exactly 0 is required: a positive count means broken rows, and the -1 from numero means that
    // the query returned no row.
    EXPECT_EQ(numero(c, QString::fromUtf8(GetParam().sql)), 0) << GetParam().sql;
}

// The 60 in the first case must match the --empenhos value in Instalacao. In "alteracoes_da_ficha"
// an entry of type R is subtracted: 100 of type S and 30 of type R give 70. With a dotacao of 1000
// and 400 committed, "saldo_da_ficha" then expects 1000 + 70 - 400 = 670. The coalesce calls
// matter because sum over no rows is null, and a comparison with null would never count the ficha;
// with them, a ficha without entries must hold 0.
INSTANTIATE_TEST_SUITE_P(Casos, CoerenciaDaDemo,
    ::testing::Values(Caso { "quantidade_de_empenhos", "select count(*) - 60 from despes" },
        Caso { "datas_no_exercicio",
            "select count(*) from despes where datae < '2025-01-01' or datae > '2025-12-31' or dtpag >= "
            "'2026-01-01' or dtliq > '2025-12-31'" },
        Caso { "subempenhos_no_exercicio",
            "select count(*) from dessub where datae > '2025-12-31' or dtpag >= '2026-01-01'" },
        Caso { "pago_nao_excede_empenhado", "select count(*) from despes where vapag > vadem or vapag < 0" },
        Caso {
            "pagamento_depois_do_empenho", "select count(*) from despes where cast(dtpag as date) < datae" },
        Caso { "pagamento_depois_da_liquidacao",
            "select count(*) from despes where subem = 0 and cast(dtpag as date) < dtliq" },
        Caso { "pago_tem_data",
            "select count(*) from despes where subem = 0 and ((vapag > 0 and dtpag is null) or (vapag = 0 "
            "and dtpag is not null))" },
        Caso { "subempenhos_somam_o_empenho",
            "select count(*) from despes d where d.subem > 0 and d.vadem <> (select sum(s.vadem) from dessub "
            "s where s.pkemp = d.pkemp)" },
        Caso { "pagos_dos_subempenhos_somam",
            "select count(*) from despes d where d.subem > 0 and d.vapag <> (select sum(s.vapag) from dessub "
            "s where s.pkemp = d.pkemp)" },
        Caso { "subempenho_liquidado_tem_liquidacao",
            "select count(*) from dessub s where s.numliq is not null and not exists (select 1 from desliq l "
            "where l.pkemp = s.pkemp and l.numliq = s.numliq)" },
        Caso { "liquidacao_sem_origem",
            "select count(*) from desliq l where l.numliq > 0 and not exists (select 1 from dessub s where "
            "s.pkemp = l.pkemp and s.numliq = l.numliq)" },
        Caso { "nota_de_liquidacao",
            "select count(*) from nota n where not exists (select 1 from desliq l where l.pkemp = n.pkemp "
            "and l.numliq = n.numsub)" },
        Caso { "adiantamento_tem_detalhe",
            "select count(*) from despes d where d.tpem = 'AD' and not exists (select 1 from despesad a "
            "where a.pkemp = d.pkemp)" },
        Caso { "detalhe_so_de_adiantamento",
            "select count(*) from despesad a join despes d on d.pkemp = a.pkemp where d.tpem <> 'AD'" },
        Caso { "fornecedor_existe",
            "select count(*) from despes d where not exists (select 1 from desfor f where f.codif = "
            "d.codif)" },
        Caso { "ficha_coerente",
            "select count(*) from despes d join desdis f on f.ficha = d.ficha where f.vingrupo <> d.vingrupo "
            "or f.vincodigo <> d.vincodigo or not (d.catec starting with f.catec)" },
        Caso { "recurso_existe",
            "select count(*) from despes d where not exists (select 1 from vincodigo v where v.vingrupo = "
            "d.vingrupo and v.vincodigo = d.vincodigo)" },
        Caso { "empenhado_da_ficha",
            "select count(*) from desdis f where f.empenhado <> (select coalesce(sum(vadem), 0) from despes "
            "d where d.ficha = f.ficha)" },
        Caso {
            "saldo_da_ficha", "select count(*) from desdis where saldo <> dotacao + alteracoes - empenhado" },
        Caso { "alteracoes_da_ficha",
            "select count(*) from desdis f where f.alteracoes <> (select coalesce(sum(case when tipo = 'R' "
            "then -valor else valor end), 0) from desald a where a.ficha = f.ficha)" },
        Caso { "numero_unico", "select count(*) - count(distinct nempg) from despes" },
        Caso { "numero_segue_a_data",
            "select count(*) from despes a join despes b on b.nempg = a.nempg + 1 where b.datae < a.datae" },
        Caso { "fichas_da_entidade",
            "select count(*) from desdis where empresa not in (select empresa from cadcli)" }),
    [](const ::testing::TestParamInfo<Caso> &info) { return std::string(info.param.nome); });

TEST_F(CriarBaseDemo, RecusaPastaComBaseSemSubstituir)
{
    // Taken before the refused run and compared after it. The run asks for 80 commitments instead
    // of 60, so a database that had been regenerated would give another digest.
    const QByteArray antes = resumoDosDados(s_base);
    const Saida s = roda({ QStringLiteral("criar-base-demo"), s_pasta, QStringLiteral("--ano"),
        QStringLiteral("2025"), QStringLiteral("--empenhos"), QStringLiteral("80") });
    EXPECT_EQ(s.codigo, 1);
    ASSERT_EQ(s.erros.size(), 1);
    EXPECT_TRUE(s.erros.first().contains(QStringLiteral("já contém uma base de dados")))
        << s.erros.first().toStdString();
    EXPECT_TRUE(s.erros.first().contains(QStringLiteral("--substituir")));
    EXPECT_EQ(resumoDosDados(s_base), antes);

    // Another year in the same folder is refused as well: the folder holds a database.
    const Saida outroAno = roda(
        { QStringLiteral("criar-base-demo"), s_pasta, QStringLiteral("--ano"), QStringLiteral("2024") });
    EXPECT_EQ(outroAno.codigo, 1);
    // The refusal must come before anything is created, so not even the folder for the other year
    // may appear.
    EXPECT_FALSE(QFileInfo::exists(s_pasta + "/ARQ2024"));
}

TEST_F(CriarBaseDemo, MesmosArgumentosDaoOsMesmosDados)
{
    // The copy goes to a different folder, so a path stored in one of the hashed tables would make
    // the digests differ, as would an unseeded random value or the time of the run. Rows are
    // compared instead of file bytes, because database files can differ internally while holding
    // the same data.
    QTemporaryDir outro;
    const QString pasta = outro.filePath(QStringLiteral("copia"));
    const Saida s = roda({ QStringLiteral("criar-base-demo"), pasta, QStringLiteral("--ano"),
        QStringLiteral("2025"), QStringLiteral("--empenhos"), QStringLiteral("60") });
    ASSERT_EQ(s.codigo, 0) << s.erros.join('\n').toStdString();
    EXPECT_EQ(resumoDosDados(pasta + "/ARQ2025/LUMET2025.FDB"), resumoDosDados(s_base));
}

TEST(CriarBaseDemoSubstituir, RecriaAsBasesEMantemOsOutrosArquivos)
{
    // This test rewrites an installation, so it works in a folder of its own and not in the shared
    // one.
    QTemporaryDir dir;
    const QString pasta = dir.filePath(QStringLiteral("demo"));
    ASSERT_EQ(roda({ "criar-base-demo", pasta, "--ano", "2024", "--empenhos", "20" }).codigo, 0);
    QFile outro(pasta + "/dados/Param.ini");
    ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
    outro.write("[X]\r\nA=1\r\n");
    // Closing writes the buffered text to disk before the command runs over the same folder.
    outro.close();

    const Saida s = roda({ "criar-base-demo", pasta, "--ano", "2024", "--empenhos", "30", "--substituir" });
    ASSERT_EQ(s.codigo, 0) << s.erros.join('\n').toStdString();
    Connection c(params(pasta + "/ARQ2024/LUMET2024.FDB"));
    c.open();
    // 30, not 50: the second run replaces the 20 commitments of the first instead of adding to
    // them. The single entity row below shows the same.
    EXPECT_EQ(numero(c, "select count(*) from despes"), 30);
    EXPECT_EQ(numero(c, "select count(*) from cadcli"), 1);
    EXPECT_TRUE(QFileInfo::exists(pasta + "/dados/Param.ini"));
}

TEST(CriarBaseDemoAno, PadraoEOAnoCorrente)
{
    QTemporaryDir dir;
    const QString pasta = dir.filePath(QStringLiteral("demo"));
    const Saida s = roda({ "criar-base-demo", pasta, "--empenhos", "20" });
    ASSERT_EQ(s.codigo, 0) << s.erros.join('\n').toStdString();
    // The run above has no --ano, so the expected year comes from today's date. It must agree in
    // four places: the folder name, the file name, the entity row and the ini file.
    const QString ano = QString::number(QDate::currentDate().year());
    Connection c(params(pasta + "/ARQ" + ano + "/LUMET" + ano + ".FDB"));
    c.open();
    Query q(c, "select mexer from cadcli");
    q.open();
    EXPECT_EQ(q.field(0).toString(), ano);
    EXPECT_EQ(IniFile(pasta + "/Lumet.ini").readString("LUMET", "Ano"), ano);
}

// One wrong command line: args holds what follows the command name, with PASTA standing for a
// folder inside the test's temporary directory.
struct CasoUso {
    const char *nome;
    std::vector<const char *> args;
};

class CriarBaseDemoUso : public ::testing::TestWithParam<CasoUso>
{
};

TEST_P(CriarBaseDemoUso, ArgumentosErradosSaoUsoIncorreto)
{
    QTemporaryDir dir;
    QStringList args { QStringLiteral("criar-base-demo") };
    // The replacement works inside the argument as well, so "PASTA2" becomes a path ending in
    // "demo2" and the two-folder case gets two different paths.
    for (const char *a : GetParam().args)
        args << QString::fromUtf8(a).replace(QStringLiteral("PASTA"), dir.filePath("demo"));
    const Saida s = roda(args);
    // Wrong arguments give 2, while a valid command that is refused, as in
    // RecusaPastaComBaseSemSubstituir, gives 1.
    EXPECT_EQ(s.codigo, 2) << s.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("demo"))) << "nothing is written";
}

// The empty list in "sem_pasta" runs the command name alone. The other cases name a folder, so the
// check that it does not exist shows that the arguments are validated before anything is written.
// The value 5 is refused for --empenhos, while the tests above use 20 and succeed, so lowering
// their count can turn them into usage errors.
INSTANTIATE_TEST_SUITE_P(Casos, CriarBaseDemoUso,
    ::testing::Values(CasoUso { "sem_pasta", {} }, CasoUso { "duas_pastas", { "PASTA", "PASTA2" } },
        CasoUso { "ano_curto", { "PASTA", "--ano", "26" } },
        CasoUso { "ano_texto", { "PASTA", "--ano", "abcd" } },
        CasoUso { "ano_sem_valor", { "PASTA", "--ano" } },
        CasoUso { "poucos_empenhos", { "PASTA", "--empenhos", "5" } },
        CasoUso { "empenhos_texto", { "PASTA", "--empenhos", "mil" } },
        CasoUso { "opcao_desconhecida", { "PASTA", "--rapido" } }),
    [](const ::testing::TestParamInfo<CasoUso> &info) { return std::string(info.param.nome); });
