// SIOPS registration data on a real database: the two tables, master/detail, storing all or
// nothing with every refused change kept pending, cancelling and deleting.
#include "exports/CadastroSiops.h"

#include "environment/base/Errors.h"
#include "exports/BaseSiopsTeste.h"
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

// The bodies the detail shows, sorted (rows of equal key come in no fixed order).
QStringList orgaosVisiveis(MemTable &t)
{
    QStringList out;
    for (int i = 1; i <= t.recordCount(); ++i)
        out << t.valueAt(i, t.fieldIndex(QStringLiteral("INSTITUICAO"))).toString();
    out.sort();
    return out;
}

void vaiPara(MemTable &t, const char *instituicao)
{
    ASSERT_TRUE(t.locate(QStringLiteral("INSTITUICAO"), { QString::fromUtf8(instituicao) }));
}

void novoMunicipio(MemTable &t, const QString &uf, const QString &mun)
{
    t.append();
    t.setValue(QStringLiteral("UF"), uf);
    t.setValue(QStringLiteral("MUNICIPIO"), mun);
}

void novoOrgao(MemTable &t, const char *tipo, const char *inst, const char *fone = nullptr)
{
    t.append();
    t.setValue(QStringLiteral("TIPO"), u(tipo));
    t.setValue(QStringLiteral("INSTITUICAO"), u(inst));
    if (fone)
        t.setValue(QStringLiteral("FONE"), u(fone));
    t.post();
}

// What was stored after the dialog's steps, read back on another connection.
TEST(CadastroSiops, IncluiMunicipioEOrgaosQueSeguemOMunicipio)
{
    BaseSiops base(false);
    CadastroSiops c(*base.conexao);
    c.abre();
    ASSERT_EQ(c.cdsPar1.recordCount(), 1);
    EXPECT_EQ(orgaosVisiveis(c.cdsPar2), QStringList({ u("Fundo Municipal de Uberaba") }));

    novoMunicipio(c.cdsPar1, u("São Paulo"), u("São Paulo"));
    c.cdsPar1.setValue(QStringLiteral("NOMEREC"), u("Maria Gonçalves"));
    c.cdsPar1.setValue(QStringLiteral("FONEREC"), u("(17) 3841-1234"));
    c.grava(c.cdsPar1);
    EXPECT_FALSE(c.cdsPar1.hasChanges());
    EXPECT_FALSE(c.conexao().inTransaction());
    // the new municipality is current (after Minas Gerais in the order) and has no bodies yet
    EXPECT_EQ(c.cdsPar1.recNo(), 2);
    EXPECT_TRUE(c.cdsPar2.isEmpty());

    novoOrgao(c.cdsPar2, "Saúde", "Fundo Municipal de Saúde", "(17) 3841-2200");
    novoOrgao(c.cdsPar2, "Saneamento", "SABESP");
    c.grava(c.cdsPar2);
    EXPECT_EQ(base.municipios(),
        QStringList({ u("Minas Gerais|Uberaba|Ana Lima|(34) 3333-0000"),
            u("São Paulo|São Paulo|Maria Gonçalves|(17) 3841-1234") }));
    EXPECT_EQ(base.orgaos(),
        QStringList({ u("Minas Gerais|Uberaba|Saúde|Fundo Municipal de Uberaba|<null>"),
            u("São Paulo|São Paulo|Saúde|Fundo Municipal de Saúde|(17) 3841-2200"),
            u("São Paulo|São Paulo|Saneamento|SABESP|<null>") }));

    // switching municipality switches the bodies; reading again shows the same
    c.cdsPar1.first();
    EXPECT_EQ(orgaosVisiveis(c.cdsPar2), QStringList({ u("Fundo Municipal de Uberaba") }));
    c.abre();
    c.cdsPar1.last();
    EXPECT_EQ(orgaosVisiveis(c.cdsPar2), QStringList({ u("Fundo Municipal de Saúde"), u("SABESP") }));

    // an edit of a body without a key is stored by all its columns
    vaiPara(c.cdsPar2, "Fundo Municipal de Saúde");
    c.cdsPar2.edit();
    c.cdsPar2.setValue(QStringLiteral("FONE"), u("(17) 3841-9999"));
    c.grava(c.cdsPar2);
    EXPECT_EQ(base.orgaos().at(1), u("São Paulo|São Paulo|Saúde|Fundo Municipal de Saúde|(17) 3841-9999"));

    // "&OK" with nothing being edited stores nothing and leaves no transaction open
    c.grava(c.cdsPar1);
    EXPECT_FALSE(c.conexao().inTransaction());
}

TEST(CadastroSiops, CancelaAbandonaEdicaoEPendencias)
{
    BaseSiops base;
    CadastroSiops c(*base.conexao);
    c.abre();
    c.cdsPar1.last();
    c.cdsPar1.edit();
    c.cdsPar1.setValue(QStringLiteral("NOMEREC"), u("Outra Pessoa"));
    c.cancela(c.cdsPar1);
    EXPECT_EQ(c.cdsPar1.value(QStringLiteral("NOMEREC")).toString(), u("Maria Gonçalves"));

    novoOrgao(c.cdsPar2, "Saúde", "Posto Central");
    vaiPara(c.cdsPar2, "SABESP");
    c.cdsPar2.deleteRecord();
    EXPECT_EQ(c.cdsPar2.changeCount(), 2);
    c.cancela(c.cdsPar2);
    EXPECT_FALSE(c.cdsPar2.hasChanges());
    EXPECT_EQ(orgaosVisiveis(c.cdsPar2), QStringList({ u("Fundo Municipal de Saúde"), u("SABESP") }));
    EXPECT_EQ(base.orgaos().size(), 3);
}

TEST(CadastroSiops, ExcluirMunicipioMantemSeusOrgaos)
{
    BaseSiops base;
    CadastroSiops c(*base.conexao);
    c.abre();
    c.cdsPar1.last();
    vaiPara(c.cdsPar2, "SABESP");
    c.exclui(c.cdsPar2);
    EXPECT_EQ(base.orgaos().size(), 2);
    c.exclui(c.cdsPar1);
    EXPECT_EQ(base.municipios(), QStringList({ u("Minas Gerais|Uberaba|Ana Lima|(34) 3333-0000") }));
    EXPECT_EQ(base.orgaos(),
        QStringList({ u("Minas Gerais|Uberaba|Saúde|Fundo Municipal de Uberaba|<null>"),
            u("São Paulo|São Paulo|Saúde|Fundo Municipal de Saúde|<null>") }));
}

// A second municipality with the same key: refused by the database, nothing stored, the
// row still pending with the first error raised again (its status picks the message), and
// a later "&OK" after the cause is gone stores it.
TEST(CadastroSiops, ChaveRepetidaFicaPendenteEErroChegaAoTratador)
{
    BaseSiops base;
    CadastroSiops c(*base.conexao);
    c.abre();
    const QStringList antes = base.municipios();
    novoMunicipio(c.cdsPar1, u("São Paulo"), u("São Paulo"));
    c.cdsPar1.setValue(QStringLiteral("NOMEREC"), u("Repetido"));
    try {
        c.grava(c.cdsPar1);
        FAIL() << "stored";
    } catch (const FirebirdError &e) {
        EXPECT_EQ(e.gdsCode(), 335544665);
    }
    EXPECT_EQ(base.municipios(), antes);
    EXPECT_FALSE(c.conexao().inTransaction());
    EXPECT_EQ(c.cdsPar1.changeCount(), 1);

    // the other municipality is removed elsewhere; the same pending row now goes through
    base.conexao->execute(QStringLiteral("delete from PARSIOPS where UF = ?"), { u("São Paulo") });
    c.grava(c.cdsPar1);
    EXPECT_FALSE(c.cdsPar1.hasChanges());
    EXPECT_EQ(base.municipios().last(), u("São Paulo|São Paulo|Repetido|<null>"));
}

// One refused change among several: nothing of the batch stays in the database and every
// change stays pending, the applied ones included (the old behaviour lost them).
TEST(CadastroSiops, LoteComUmaFalhaNaoAplicaNadaEMantemTudoPendente)
{
    BaseSiops base;
    CadastroSiops c(*base.conexao);
    c.abre();
    const QStringList antes = base.municipios();
    c.cdsPar1.first(); // Minas Gerais: an edit that would go through
    c.cdsPar1.edit();
    c.cdsPar1.setValue(QStringLiteral("NOMEREC"), u("Ana Lima Souza"));
    c.cdsPar1.post();
    novoMunicipio(c.cdsPar1, u("Paraná"), u("Curitiba")); // would go through
    c.cdsPar1.post();
    novoMunicipio(c.cdsPar1, u("São Paulo"), u("São Paulo")); // refused: duplicate key
    c.cdsPar1.post();
    EXPECT_THROW(c.grava(c.cdsPar1), FirebirdError);
    EXPECT_EQ(base.municipios(), antes);
    EXPECT_EQ(c.cdsPar1.changeCount(), 3);
    EXPECT_EQ(c.cdsPar1.applyErrors().size(), 1);

    // "&Cancela" abandons them all
    c.cancela(c.cdsPar1);
    EXPECT_FALSE(c.cdsPar1.hasChanges());
    EXPECT_EQ(c.cdsPar1.recordCount(), 2);
}

// Inside a transaction of the caller the work is bounded by a savepoint: a refused batch
// leaves nothing of its own behind, and the caller's transaction stays open with its work.
TEST(CadastroSiops, TransacaoDoChamadorNuncaEncerrada)
{
    BaseSiops base;
    CadastroSiops c(*base.conexao);
    c.abre();
    Connection &con = *base.conexao;
    con.startTransaction();
    con.execute(QStringLiteral(
        "insert into PARSIOPSREL (UF, MUNICIPIO, INSTITUICAO) values ('X', 'Y', 'do chamador')"));

    novoMunicipio(c.cdsPar1, u("Paraná"), u("Curitiba"));
    c.cdsPar1.post();
    novoMunicipio(c.cdsPar1, u("São Paulo"), u("São Paulo"));
    EXPECT_THROW(c.grava(c.cdsPar1), FirebirdError);
    EXPECT_TRUE(con.inTransaction());
    EXPECT_EQ(c.cdsPar1.changeCount(), 2);
    {
        Query q(con, QStringLiteral("select count(*) from PARSIOPS"));
        q.open();
        EXPECT_EQ(q.field(0).toInt(), 2); // Curitiba undone within the caller's transaction
    }

    c.cdsPar1.last();
    c.cdsPar1.deleteRecord(); // the duplicate goes; Curitiba is stored on the savepoint
    c.grava(c.cdsPar1);
    EXPECT_TRUE(con.inTransaction());
    EXPECT_EQ(base.municipios().size(), 2); // nothing committed yet
    con.commit();
    EXPECT_EQ(base.municipios().size(), 3);
    EXPECT_EQ(base.linhas(QStringLiteral("select INSTITUICAO from PARSIOPSREL where UF = 'X'")),
        QStringList({ "do chamador" }));
}

TEST(CadastroSiops, MunicipioSemUFNaoEntraETrocaDeAbaExigeMunicipio)
{
    BaseSiops base;
    CadastroSiops c(*base.conexao);
    c.abre();
    c.cdsPar1.append();
    c.cdsPar1.setValue(QStringLiteral("MUNICIPIO"), u("São Paulo"));
    try {
        c.grava(c.cdsPar1);
        FAIL() << "stored";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'UF' must have a value"));
    }
    EXPECT_EQ(c.cdsPar1.state(), DataSetState::Insert);
    c.cancela(c.cdsPar1);
    EXPECT_TRUE(c.podeMudarDeAba());

    base.conexao->execute(QStringLiteral("delete from PARSIOPS"));
    CadastroSiops vazio(*base.conexao);
    EXPECT_FALSE(vazio.podeMudarDeAba()); // opens cdsPar1 itself
    EXPECT_TRUE(vazio.cdsPar1.isOpen());
}

} // namespace
