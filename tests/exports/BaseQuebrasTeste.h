#pragma once
// The payments of the first semester of 2025 whose breaks of the chronological order are
// worked out by hand (the entity row, EMPRESA 1, comes from the caller). Every row passes
// the SISOCP selection (modality CONCORRENCIA); dates dd/mm of 2025.
//
// "Não vinculado 3390" (resource 001.000, own resources):
//   201  due 10/01  paid 20/02            jumped by 202 (the earliest-paid of 202, 203, 205..)
//   202  due 20/01  paid 25/01
//   203  due 05/02  paid 10/02            supplier with CPF 111.111.111-11 (wrong check digits)
//   204  due 01/03  unpaid, justified 05/03  jumped by 205 (not by 303, of another group)
//   205  due 15/03  paid 20/03
//   206  due 10/04  paid 30/04            equal due dates with 207: no break
//   207  due 10/04  paid 15/04
//   208  due 20/05  paid 05/05            paid before 209 was due: does not jump 209
//   209  due 10/05  paid 25/05
// "Não vinculado 4490" (capital):
//   401  due 01/02  paid 20/02            equal due dates with 402: no break
//   402  due 01/02  paid 05/02
// "Vinculado 002.001":
//   301/1  due 10/01  paid 28/02          jumped by 301/2
//   301/2  due 15/02  paid 20/02
//   301/3  no due date, paid 01/02        takes no part
//   302    due 01/03  unpaid              jumped by 303
//   303    due 10/03  paid 12/03
//
// Breaks: 4, of which 1 justified, in 2 groups.

#include "environment/firebird/Connection.h"

#include <QStringList>

namespace vardel::teste
{

inline const QStringList &linhasQuebrasEsperadas()
{
    static const QStringList l {
        QStringLiteral("Não vinculado 3390\t201\t10/01/2025\t20/02/2025\t202\t20/01/2025\t25/01/2025\t"),
        QStringLiteral(
            "Não vinculado 3390\t204\t01/03/2025\tem aberto\t205\t15/03/2025\t20/03/2025\t05/03/2025"),
        QStringLiteral("Vinculado 002.001\t301/1\t10/01/2025\t28/02/2025\t301/2\t15/02/2025\t20/02/2025\t"),
        QStringLiteral("Vinculado 002.001\t302\t01/03/2025\tem aberto\t303\t10/03/2025\t12/03/2025\t"),
    };
    return l;
}

inline const char *resumoQuebrasEsperado()
{
    return "4 quebra(s) da ordem cronológica, 1 justificada(s), em 2 grupo(s).";
}

inline void semeiaBaseQuebras(Connection &c)
{
    const char *const dados[] = {
        "insert into VINGRUPO values ('001', 'RECURSOS PROPRIOS')",
        "insert into VINGRUPO values ('002', 'SAUDE')",
        "insert into VINCODIGO values ('001', '000', 'TESOURO', 'R')",
        "insert into VINCODIGO values ('002', '001', 'SUS', 'V')",
        "insert into DESDIS (FICHA, EMPRESA, VINGRUPO, VINCODIGO) values (1, 1, '001', '000')",
        "insert into DESDIS (FICHA, EMPRESA, VINGRUPO, VINCODIGO) values (2, 1, '002', '001')",
        ("insert into DESFOR (CODIF, NOME, INSMF) values (1, 'CONSTRUTORA BOA OBRA LTDA', "
         "'11.222.333/0001-81')"),
        "insert into DESFOR (CODIF, NOME, INSMF) values (2, 'JOSE DOS DIGITOS IGUAIS', '111.111.111-11')",
        "insert into DESFOR (CODIF, NOME, INSMF) values (3, 'MARIA CORRETA', '529.982.247-25')",
    };
    for (const char *sql : dados)
        c.execute(QString::fromUtf8(sql));

    // PKEMP = NEMPG; (nempg, ficha, codif, catec, resource, value paid or 0, paid, liquidated, due,
    // sub-commitments, justified)
    struct Empenho {
        int nempg, ficha, codif;
        const char *catec, *grupo, *codigo;
        int vapag;
        const char *dtpag, *dtliq, *venci;
        int subem;
        const char *dtjus;
    };
    const Empenho empenhos[] = {
        { 201, 1, 1, "3.3.90.39", "001", "000", 100000, "2025-02-20", nullptr, "2025-01-10", 0, nullptr },
        { 202, 1, 1, "3.3.90.39", "001", "000", 100000, "2025-01-25", nullptr, "2025-01-20", 0, nullptr },
        { 203, 1, 2, "3.3.90.39", "001", "000", 100000, "2025-02-10", nullptr, "2025-02-05", 0, nullptr },
        { 204, 1, 1, "3.3.90.39", "001", "000", 0, nullptr, "2025-03-01", "2025-03-01", 0, "2025-03-05" },
        { 205, 1, 3, "3.3.90.39", "001", "000", 100000, "2025-03-20", nullptr, "2025-03-15", 0, nullptr },
        { 206, 1, 1, "3.3.90.39", "001", "000", 100000, "2025-04-30", nullptr, "2025-04-10", 0, nullptr },
        { 207, 1, 1, "3.3.90.39", "001", "000", 100000, "2025-04-15", nullptr, "2025-04-10", 0, nullptr },
        { 208, 1, 1, "3.3.90.39", "001", "000", 100000, "2025-05-05", nullptr, "2025-05-20", 0, nullptr },
        { 209, 1, 1, "3.3.90.39", "001", "000", 100000, "2025-05-25", nullptr, "2025-05-10", 0, nullptr },
        { 401, 1, 1, "4.4.90.52", "001", "000", 100000, "2025-02-20", nullptr, "2025-02-01", 0, nullptr },
        { 402, 1, 1, "4.4.90.52", "001", "000", 100000, "2025-02-05", nullptr, "2025-02-01", 0, nullptr },
        { 301, 2, 1, "3.3.90.39", "002", "001", 300000, nullptr, nullptr, nullptr, 3, nullptr },
        { 302, 2, 1, "3.3.90.39", "002", "001", 0, nullptr, "2025-03-01", "2025-03-01", 0, nullptr },
        { 303, 2, 1, "3.3.90.39", "002", "001", 100000, "2025-03-12", nullptr, "2025-03-10", 0, nullptr },
    };
    const auto data = [](const char *d) {
        return d ? Value(QDate::fromString(QString::fromLatin1(d), Qt::ISODate)) : Value();
    };
    for (const Empenho &e : empenhos)
        c.execute(
            QStringLiteral(
                "insert into DESPES (PKEMP, NEMPG, DATAE, FICHA, CODIF, CATEC, VINGRUPO, VINCODIGO, LICIT, "
                "PROC, DOCUM, VADEM, VAPAG, DTPAG, DTLIQ, VENCI, SUBEM, DTJUS) "
                "values (?, ?, ?, ?, ?, ?, ?, ?, 'CONCORRENCIA', ?, 'EMPENHO', ?, ?, ?, ?, ?, ?, ?)"),
            { e.nempg, e.nempg, Value(QDate(2025, 1, 2)), e.ficha, e.codif, QString::fromLatin1(e.catec),
                QString::fromLatin1(e.grupo), QString::fromLatin1(e.codigo),
                QStringLiteral("PROC %1/2025").arg(e.nempg), Value(Decimal { e.subem ? 300000 : 100000, 0 }),
                Value(Decimal { e.vapag, 0 }),
                e.dtpag ? Value(
                    QDateTime(QDate::fromString(QString::fromLatin1(e.dtpag), Qt::ISODate), QTime(10, 0)))
                        : Value(),
                data(e.dtliq), data(e.venci), e.subem, data(e.dtjus) });

    const char *const subs[] = {
        "insert into DESSUB (PKEMP, NUMSUB, DATAE, VADEM, VAPAG, DTPAG, VENCI) "
        "values (301, 1, '2025-01-05', 100000, 100000, '2025-02-28 09:00:00', '2025-01-10')",
        "insert into DESSUB (PKEMP, NUMSUB, DATAE, VADEM, VAPAG, DTPAG, VENCI) "
        "values (301, 2, '2025-01-06', 100000, 100000, '2025-02-20 09:00:00', '2025-02-15')",
        "insert into DESSUB (PKEMP, NUMSUB, DATAE, VADEM, VAPAG, DTPAG, VENCI) "
        "values (301, 3, '2025-01-07', 100000, 100000, '2025-02-01 09:00:00', NULL)",
    };
    for (const char *sql : subs)
        c.execute(QString::fromUtf8(sql));
}

} // namespace vardel::teste
