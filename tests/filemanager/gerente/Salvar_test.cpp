// Storing a register id in the record that owns the attachments, in a real database.
#include "environment/firebird/Query.h"
#include "environment/tabelas/ConnectionUpdateExecutor.h"
#include "environment/tabelas/QueryRowSource.h"
#include "filemanager/TFileManagerUtils.h"
#include "filemanager/TResponse.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vardel;

TEST(SalvarIndice, StoresTheRegisterIdAndAppliesTheChange)
{
    QTemporaryDir dir;
    ConnectionParams p;
    p.database = dir.filePath(QStringLiteral("SALVAR.FDB"));
    Connection::createDatabase(p.database);
    Connection conexao(p);
    conexao.open();
    conexao.execute(
        QStringLiteral("create table empenhos (id integer not null primary key, cod_cad varchar(20))"));
    conexao.execute(QStringLiteral("insert into empenhos (id) values (1)"));

    MemTable tabela;
    Query q(conexao, QStringLiteral("select ID, COD_CAD from EMPENHOS"));
    QueryRowSource fonte(q);
    tabela.load(fonte);
    tabela.setUpdateTableName(QStringLiteral("EMPENHOS"));
    tabela.setKeyFields(QStringLiteral("ID"));
    ConnectionUpdateExecutor executor(conexao);

    // A blank index changes nothing.
    EXPECT_TRUE(TFileManagerUtils::Save(QStringLiteral("  "), tabela, QStringLiteral("COD_CAD"), executor)
                    ->Sucesso());
    EXPECT_TRUE(tabela.value(QStringLiteral("COD_CAD")).isNull());

    // While the record is being edited only the field takes it.
    tabela.edit();
    TFileManagerUtils::Save(QStringLiteral("76"), tabela, QStringLiteral("COD_CAD"), executor);
    EXPECT_EQ(tabela.state(), DataSetState::Edit);
    EXPECT_EQ(tabela.value(QStringLiteral("COD_CAD")).toString(), QStringLiteral("76"));
    tabela.cancel();

    IResponse r = TFileManagerUtils::Save(QStringLiteral("77"), tabela, QStringLiteral("COD_CAD"), executor);
    EXPECT_TRUE(r->Sucesso()) << r->Mensagem().toStdString();
    EXPECT_FALSE(tabela.hasChanges());
    Query lida(conexao, QStringLiteral("select COD_CAD from EMPENHOS where ID = 1"));
    lida.open();
    EXPECT_EQ(lida.field(0).toString(), QStringLiteral("77"));
    lida.close();

    // A change the database refuses (the row is gone) is reported, never a success.
    conexao.execute(QStringLiteral("delete from empenhos"));
    r = TFileManagerUtils::Save(QStringLiteral("78"), tabela, QStringLiteral("COD_CAD"), executor);
    EXPECT_EQ(r->Tipo(), TResponseType::Error);
    EXPECT_FALSE(r->Mensagem().isEmpty());
}
