// The filter language of the in-memory tables, evaluated through a table so that the field
// types decide how literals are read.
#include "environment/base/Errors.h"
#include "environment/tabelas/FilterExpression.h"
#include "environment/tabelas/MemTable.h"

#include "LinhasTeste.h"
#include "support/NomeDoCaso.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::teste;

namespace
{

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

QDate dia(int a, int m, int d)
{
    return QDate(a, m, d);
}

// Five rows covering nulls, padded texts, negative amounts and timestamps with and without time.
void carrega(MemTable &t)
{
    QList<FieldDef> campos { campo("ID", FieldType::Integer), campo("RECURSO", FieldType::String, 3),
        campo("CATEC", FieldType::String, 12), campo("BALCO", FieldType::String, 8),
        campo("TI", FieldType::Integer), campo("VADEM", FieldType::Numeric, 8, 2),
        campo("DTPAG", FieldType::Date), campo("ATE", FieldType::Timestamp),
        campo("NOME", FieldType::String, 40), campo("FLAG", FieldType::Boolean) };
    const Value n;
    std::vector<std::vector<Value>> linhas {
        { 1, "R", "3.3.90.30", "001.0001", 3, Decimal { 10000, 2 }, dia(2025, 3, 1),
            QDateTime(dia(2025, 3, 31), QTime(10, 0)), "O'Brien", true },
        { 2, n, "4.4.90.52", "002.0100", 10, Decimal { 8000000, 2 }, dia(2025, 3, 31),
            QDateTime(dia(2025, 3, 31), QTime(0, 0)), "ANA", false },
        { 3, "", "3.1.90.11", "001.0002", 0, Decimal { 8000001, 2 }, n, n, "ana", n },
        { 4, "V", "33.90", "0010.001", 21, Decimal { -550, 2 }, dia(2025, 4, 1), n, n, n },
        { 5, "R  ", n, n, n, n, dia(2024, 12, 31), n, "3*", n },
    };
    LinhasFonte fonte(campos, linhas);
    t.load(fonte);
}

struct CasoFiltro {
    const char *filtro;
    const char *ids; // ids of the rows that pass, in storage order
};

class FiltroCasos : public ::testing::TestWithParam<CasoFiltro>
{
};

TEST_P(FiltroCasos, SelecionaAsLinhas)
{
    const CasoFiltro c = GetParam();
    MemTable t(QStringLiteral("Query1"));
    carrega(t);
    t.setFilter(u(c.filtro));
    t.setFiltered(true);
    EXPECT_EQ(coluna(t, QStringLiteral("ID")).join(u','), u(c.ids)) << c.filtro;
    EXPECT_EQ(t.recordCount(), c.ids[0] ? int(u(c.ids).split(u',').size()) : 0);
}

INSTANTIATE_TEST_SUITE_P(MemTableFiltro, FiltroCasos,
    ::testing::Values(
        // a literal ending in a star takes every text that begins with the part before it
        CasoFiltro { "CATEC = '3*'", "1,3,4" }, CasoFiltro { "catec='3.3*'", "1" },
        CasoFiltro { "balco ='001*'", "1,3,4" }, CasoFiltro { "BALCO = '001.0001'", "1" },
        CasoFiltro { "CATEC <> '3*'", "2" }, CasoFiltro { "NOME = '3*'", "5" },
        // the unlinked-group filter of the payment order, keywords in mixed case
        CasoFiltro { "(RECURSO ='R' OR RECURSO IS NULL OR RECURSO='') and (catec='3*')", "1,3" },
        CasoFiltro { "(balco ='001*') and (catec='4*')", "" },
        // texts: case-sensitive, trailing blanks ignored, '' is a quote, empty is not null
        CasoFiltro { "RECURSO = 'R'", "1,5" }, CasoFiltro { "RECURSO = ''", "3" },
        CasoFiltro { "NOME = 'ANA'", "2" }, CasoFiltro { "NOME <> 'ANA'", "1,3,5" },
        CasoFiltro { "NOME = 'O''Brien'", "1" }, CasoFiltro { "NOME > 'ANA'", "1,3" },
        // numbers: quoted or not, read by the field's type
        CasoFiltro { "TI = '3'", "1" }, CasoFiltro { "TI = 3", "1" }, CasoFiltro { "TI = '03'", "1" },
        CasoFiltro { "TI >= 10", "2,4" }, CasoFiltro { "TI < 3", "3" }, CasoFiltro { "3 = TI", "1" },
        CasoFiltro { "10 <= TI", "2,4" }, CasoFiltro { "VADEM > 80000", "3" },
        CasoFiltro { "VADEM >= '80000,00'", "2,3" }, CasoFiltro { "VADEM < 0", "4" },
        CasoFiltro { "VADEM = -5.5", "4" },
        // dates in the regional form or ISO; a timestamp against a date compares with midnight
        CasoFiltro { " dtpag >='01/03/2025' and DTPAG <= '31/03/2025' ", "1,2" },
        CasoFiltro { "DTPAG >= '2025-03-01' AND DTPAG <= '2025-03-31'", "1,2" },
        CasoFiltro { "ATE <= '31/03/2025'", "2" }, CasoFiltro { "ATE <= '31/03/2025 10:00'", "1,2" },
        CasoFiltro { "DTPAG IS NULL", "3" }, CasoFiltro { "DTPAG is not null", "1,2,4,5" },
        CasoFiltro { "FLAG = 'True'", "1" }, CasoFiltro { "FLAG = 'FALSE'", "2" },
        // AND binds tighter than OR; NOT inverts a comparison that was false because of a null
        CasoFiltro { "RECURSO = 'R' or RECURSO = 'V' And TI > 20", "1,4,5" },
        CasoFiltro { "(RECURSO = 'R' or RECURSO = 'V') And TI > 20", "4" },
        CasoFiltro { "not (TI = 3)", "2,3,4,5" }, CasoFiltro { "NOT TI = 3 AND NOT TI = 10", "3,4,5" },
        CasoFiltro { "[TI] = 3", "1" }, CasoFiltro { "((( ID = 2 )))", "2" }, CasoFiltro { "", "1,2,3,4,5" },
        CasoFiltro { "   ", "1,2,3,4,5" }),
    [](const ::testing::TestParamInfo<CasoFiltro> &i) { return teste::nomeDoCaso(i.index, i.param.filtro); });

struct CasoInvalido {
    const char *filtro;
    const char *trecho; // part of the message
};

class FiltroInvalido : public ::testing::TestWithParam<CasoInvalido>
{
};

TEST_P(FiltroInvalido, ErroComMensagemClara)
{
    const CasoInvalido c = GetParam();
    MemTable t(QStringLiteral("Query1"));
    carrega(t);
    try {
        t.setFilter(u(c.filtro));
        t.setFiltered(true);
        FAIL() << "sem erro para " << c.filtro;
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(u(c.trecho))) << e.message();
    }
    // a rejected filter leaves the table as it was
    EXPECT_FALSE(t.filtered());
    EXPECT_EQ(t.recordCount(), 5);
}

INSTANTIATE_TEST_SUITE_P(MemTableFiltro, FiltroInvalido,
    ::testing::Values(CasoInvalido { "CATEC = '3", "Filtro inválido: texto sem aspas" },
        CasoInvalido { "CATEC =", "Filtro inválido: esperado um campo ou valor" },
        CasoInvalido { "(CATEC = '3'", "Filtro inválido: esperado ')'" },
        CasoInvalido { "CATEC '3'", "Filtro inválido: esperado um operador" },
        CasoInvalido { "CATEC = '3' AND", "Filtro inválido" },
        CasoInvalido { "CATEC == '3'", "Filtro inválido" },
        CasoInvalido { "CATEC = '3' )", "Filtro inválido: ')' inesperado na posição 13" },
        CasoInvalido { "CATEC IS '3'", "Filtro inválido: esperado NULL" },
        CasoInvalido { "CATEC = '3' ; drop", "Filtro inválido: caractere inesperado ';'" },
        CasoInvalido { "TI = 'abc'", "Filtro inválido: 'abc' não é um valor válido para o campo 'TI'" },
        CasoInvalido { "DTPAG = '32/01/2025'", "Filtro inválido: '32/01/2025'" },
        CasoInvalido { "FLAG = 'talvez'", "Filtro inválido" },
        CasoInvalido { "X = 1", "Query1: Field 'X' not found" }),
    [](const ::testing::TestParamInfo<CasoInvalido> &i) {
        return teste::nomeDoCaso(i.index, i.param.filtro);
    });

TEST(MemTableFiltro, SintaxeVerificadaAoDefinirCamposAoAtivar)
{
    MemTable t(QStringLiteral("Query1"));
    EXPECT_THROW(t.setFilter(QStringLiteral("A = ")), DatabaseError);
    // names are only known once open: an unknown field passes setFilter on a closed table
    t.setFilter(QStringLiteral("NAOEXISTE = 1"));
    t.setFiltered(true);
    EXPECT_THROW(carrega(t), DatabaseError);
    EXPECT_FALSE(t.isOpen());
}

// Nesting past what the parser takes is refused with a message, never a stack overflow; long
// chains of conditions (a list of ids) are evaluated and freed however long they are.
TEST(MemTableFiltro, AninhamentoProfundoRecusadoCadeiaLongaAceita)
{
    MemTable t(QStringLiteral("Query1"));
    carrega(t);
    for (const QString &fundo : { QString(100000, u'(') + u("ID = 1") + QString(100000, u')'),
             QStringLiteral("NOT ").repeated(100000) + u("ID = 1") }) {
        try {
            t.setFilter(fundo);
            t.setFiltered(true);
            FAIL() << "sem erro";
        } catch (const DatabaseError &e) {
            EXPECT_TRUE(e.message().contains(u("Filtro inválido: parênteses e NOT aninhados demais")))
                << e.message();
        }
        EXPECT_FALSE(t.filtered());
    }
    t.setFilter(QString(200, u'(') + u("ID = 1") + QString(200, u')'));
    t.setFiltered(true);
    EXPECT_EQ(t.recordCount(), 1);

    t.setFilter(
        u("ID = 9 OR ").repeated(100000) + u("ID = 2 AND TI = 10") + u(" AND ID > 0").repeated(100000));
    EXPECT_EQ(t.recordCount(), 1);
    t.setFiltered(false);
}

TEST(MemTableFiltro, TrocaDeFiltroVoltaAoPrimeiro)
{
    MemTable t(QStringLiteral("Query1"));
    carrega(t);
    t.setFiltered(true);
    t.setFilter(QStringLiteral("TI >= 3"));
    t.last();
    t.setFilter(QStringLiteral("TI >= 0"));
    EXPECT_EQ(t.recNo(), 1);
    EXPECT_EQ(t.value(QStringLiteral("ID")).toInt(), 1);
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 5);
    EXPECT_EQ(t.filter(), QStringLiteral("TI >= 0"));
}

TEST(FilterExpressionData, LeDatasRegionaisEIso)
{
    QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(parseDateTimeLiteral(QStringLiteral("07/03/2025")), QDateTime(dia(2025, 3, 7), QTime(0, 0)));
    EXPECT_EQ(parseDateTimeLiteral(QStringLiteral("2025-03-07")), QDateTime(dia(2025, 3, 7), QTime(0, 0)));
    EXPECT_EQ(
        parseDateTimeLiteral(QStringLiteral("7/3/2025 14:30")), QDateTime(dia(2025, 3, 7), QTime(14, 30)));
    EXPECT_FALSE(parseDateTimeLiteral(QStringLiteral("31/02/2025")).isValid());
    EXPECT_FALSE(parseDateTimeLiteral(QStringLiteral("")).isValid());
    EXPECT_FALSE(parseDateTimeLiteral(QStringLiteral("07/03/-2025")).isValid());
    // The program's short date is day/month/year under any regional order.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(parseDateTimeLiteral(QStringLiteral("07/03/2025")), QDateTime(dia(2025, 3, 7), QTime(0, 0)));
    EXPECT_EQ(parseDateTimeLiteral(QStringLiteral("31/12/2025")), QDateTime(dia(2025, 12, 31), QTime(0, 0)));
    // A session without regional settings (LANG=C, C.UTF-8) reads them too.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(parseDateTimeLiteral(QStringLiteral("01/01/2023")), QDateTime(dia(2023, 1, 1), QTime(0, 0)));
    EXPECT_EQ(parseDateTimeLiteral(QStringLiteral("7/3/2025")), QDateTime(dia(2025, 3, 7), QTime(0, 0)));
    QLocale::setDefault(anterior);
}

} // namespace
