#pragma once
// A yearly database (2024, a leap year) with advances crafted for the period bounds, tax
// ids with punctuation, a missing accounts-rendering date and suppliers without tax id.
//
//  PKEMP NEMPG TPEM supplier (INSMF)               CATEC          paid       payment date       rendering
//    1    10   AD   1 ANA ("123.456.789-09")       3.3.90.30.96   1500.00   01/01/2024 00:00   20/01/2024
//    2    11   AD   2 BRUNO ("987.654.321/00")     4.4.90.91.00    250.50   02/01/2024 09:15   -
//    3    12   AD   3 CARLA (null)                 3.3.90.14       300.00   31/01/2024 23:59   -
//    4    13   AD   1 ANA                          3.3.90.30.96 1234567.89  29/02/2024 14:30   row, null date
//    5    14   AD   4 DANIEL ("   ")               3.3.90.30        10.00   01/03/2024 00:00   05/03/2024
//    6    15   AD   5 EDUARDO ("")                 3.3.90.30        20.00   31/12/2024 14:30   -
//    7    16   OR   1 ANA                          3.3.90.39       999.00   03/06/2024          (not an
//    advance) 8    17   AD   1 ANA                          3.3.90.30          0     04/06/2024 (nothing
//    paid) 9    18   AD   6 FÁBIO ("111.222.333-44")     3.3.90.36      sub 1: 100.00 31/12/2024 10:00, sub 2
//    unpaid; 10/01/2025
//   10    19   AD   2 BRUNO                        3.3.90.30        77.00   31/12/2023 23:00   (the year
//   before) 11    20   AD   2 BRUNO                        3.3.90.30        88.00   01/01/2025 00:00   (the
//   year after)

#include "app/demo/Esquema.h"
#include "environment/firebird/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <memory>

namespace vardel::teste
{

inline ConnectionParams paramsBase(const QString &path)
{
    ConnectionParams p;
    p.database = path;
    p.charset = QStringLiteral("WIN1252");
    return p;
}

inline QDateTime momento(int a, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(a, m, d), QTime(h, min));
}

inline Decimal reais(qint64 centavos)
{
    return Decimal { centavos, 2 };
}

class BaseAdiantamentos
{
public:
    BaseAdiantamentos()
    {
        path = dir.filePath(QStringLiteral("LUMET2024.FDB"));
        criaBaseComScript(path, scriptBaseAnual());
        conexao = std::make_unique<Connection>(paramsBase(path));
        conexao->open();
        semeia();
    }

    void semeia()
    {
        Connection &c = *conexao;
        c.execute(QStringLiteral("insert into CADCLI (CLNT1, CGC, MEXER, PREN, PRE, CONN, CON, TESN, TES) "
                                 "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { QStringLiteral(" PREFEITURA MUNICIPAL DE SÃO JOÃO "), QStringLiteral("12.345.678/0001-90"),
                QStringLiteral("2024"), QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("Prefeito Municipal"),
                QStringLiteral("MARIA SOUZA"), QStringLiteral("Contadora CRC-MG 12345"),
                QStringLiteral("PEDRO LIMA"), QStringLiteral("Tesoureiro") });
        const QString forn
            = QStringLiteral("insert into DESFOR (CODIF, NOME, INSMF, INEST) values (?, ?, ?, ?)");
        c.execute(forn,
            { 1, QStringLiteral("ANA PAULA COSTA"), QStringLiteral("123.456.789-09"),
                QStringLiteral("MG-1.234.567") });
        c.execute(forn,
            { 2, QStringLiteral("BRUNO ALVES"), QStringLiteral("987.654.321/00"), QStringLiteral("12345") });
        c.execute(forn, { 3, QStringLiteral("CARLA DIAS"), Value(), QStringLiteral("777") });
        c.execute(forn, { 4, QStringLiteral("DANIEL REIS"), QStringLiteral("   "), Value() });
        c.execute(forn, { 5, QStringLiteral("EDUARDO FARIA"), QStringLiteral(""), Value() });
        c.execute(forn,
            { 6, QStringLiteral("FÁBIO ÇÃO"), QStringLiteral("111.222.333-44"), QStringLiteral("SP 9") });

        empenho(1, 10, "AD", 1, "3.3.90.30.96", 150000, momento(2024, 1, 1));
        prestacao(1, momento(2024, 1, 20));
        empenho(2, 11, "AD", 2, "4.4.90.91.00", 25050, momento(2024, 1, 2, 9, 15));
        empenho(3, 12, "AD", 3, "3.3.90.14", 30000, momento(2024, 1, 31, 23, 59));
        empenho(4, 13, "AD", 1, "3.3.90.30.96", 123456789, momento(2024, 2, 29, 14, 30));
        prestacao(4, QDateTime());
        empenho(5, 14, "AD", 4, "3.3.90.30", 1000, momento(2024, 3, 1));
        prestacao(5, momento(2024, 3, 5));
        empenho(6, 15, "AD", 5, "3.3.90.30", 2000, momento(2024, 12, 31, 14, 30));
        empenho(7, 16, "OR", 1, "3.3.90.39", 99900, momento(2024, 6, 3));
        empenho(8, 17, "AD", 1, "3.3.90.30", 0, momento(2024, 6, 4));
        empenho(9, 18, "AD", 6, "3.3.90.36", 0, QDateTime(), 1);
        c.execute(
            QStringLiteral("insert into DESSUB (PKEMP, NUMSUB, VADEM, VAPAG, DTPAG) values (?, ?, ?, ?, ?)"),
            { 9, 1, reais(10000), reais(10000), momento(2024, 12, 31, 10, 0) });
        c.execute(
            QStringLiteral("insert into DESSUB (PKEMP, NUMSUB, VADEM, VAPAG, DTPAG) values (?, ?, ?, ?, ?)"),
            { 9, 2, reais(5000), reais(0), Value() });
        prestacao(9, momento(2025, 1, 10));
        empenho(10, 19, "AD", 2, "3.3.90.30", 7700, momento(2023, 12, 31, 23, 0));
        empenho(11, 20, "AD", 2, "3.3.90.30", 8800, momento(2025, 1, 1));
    }

    void empenho(int pkemp, int nempg, const char *tpem, int codif, const char *catec, qint64 centavos,
        const QDateTime &dtpag, int subem = 0)
    {
        conexao->execute(
            QStringLiteral(
                "insert into DESPES (PKEMP, NEMPG, TPEM, CODIF, CATEC, VADEM, VAPAG, DTPAG, SUBEM) "
                "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { pkemp, nempg, QString::fromLatin1(tpem), codif, QString::fromLatin1(catec), reais(centavos),
                reais(subem ? 0 : centavos), dtpag.isValid() ? Value(dtpag) : Value(), subem });
    }

    void prestacao(int pkemp, const QDateTime &quando)
    {
        conexao->execute(
            QStringLiteral("insert into DESPESAD (PKEMP, FINALIDADE, DTPRESTACAO) values (?, ?, ?)"),
            { pkemp, QStringLiteral("Viagem"), quando.isValid() ? Value(quando) : Value() });
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Connection> conexao;
};

} // namespace vardel::teste
