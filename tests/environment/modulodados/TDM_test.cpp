// The data module on an installation with a real yearly database: creation, entity locks,
// the file store, parameters, report signatures and the entities under one AUDESP code.
#include "environment/base/Errors.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/modulodados/TDM.h"
#include "errors/AppException.h"
#include "support/Instalacao.h"
#include "support/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// The entity appears without leading zeros: the test that uses this text asks for "0007" and
// expects "7" here.
const QString kPergunta7 = u("Relatório sem Assinatura definida para a Entidade: \"7\" \r\nDeseja definir as "
                             "assinaturas agora?\r\n\r\n"
                             "Obs.: Caso escolha \"NÃO\" o relatório será apresentado sem as assinaturas.");

// Every test starts with a new yearly database, a TDM opened on it and a second attachment.
// Actions go through dm and are checked through direta, so an assertion on the tables also proves
// that the module committed its work.
class BaseDadosTest : public ::testing::Test
{
protected:
    teste::Instalacao inst;
    // Records the messages and answers the buttons in place of a user. It exists before SetUp
    // builds dm and after TearDown frees it, so messages from creation are caught too.
    ScopedScriptedInterface ui;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<Connection> direta; // a second attachment, to see what was committed

    void SetUp() override
    {
        // The database comes first, because the TDM constructor opens it and throws when it is
        // absent.
        inst.criaAnual();
        dm = std::make_unique<TDM>();
        direta = std::make_unique<Connection>(teste::Instalacao::parametros(inst.caminhoAnual()));
        direta->open();
    }
    void TearDown() override
    {
        // Both attachments are dropped before the members they rely on, inst and ui, are
        // destroyed. A test that has already reset them does no harm, since resetting an empty
        // pointer does nothing.
        direta.reset();
        dm.reset();
    }

    // Returns the first column of the first row. It reads on the second attachment, so changes
    // that dm has not committed do not show; the query is closed so that the next call reads the
    // table anew.
    Value leUm(const QString &sql, const QList<Value> &valores = {})
    {
        Query q(*direta, sql);
        if (!valores.isEmpty())
            q.setParamValues(valores);
        q.open();
        const Value v = q.field(0);
        q.close();
        return v;
    }

    // The column name is joined into the statement, so coluna must be the name of a column; the
    // entity is passed as a value. A null lock becomes the word "null", which lets the step table
    // below state it like a date.
    QString trava(const QString &coluna, int empresa)
    {
        const Value v = leUm("select " + coluna + " from TABEMPRESA where EMPRESA = ?", { empresa });
        return v.isNull() ? QStringLiteral("null") : v.toDate().toString("dd/MM/yyyy");
    }

    // Returns void because a GoogleTest ASSERT can be used just in void functions. A failed open
    // ends this helper, not the calling test.
    static void escreve(const QString &caminho, const QByteArray &conteudo)
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    }
    // A file that does not exist gives empty bytes, so a comparison with the expected content
    // fails plainly.
    static QByteArray le(const QString &caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The key is the form the store uses, the upper-cased file name without its folder, as
    // TDM::chaveArquivo builds it.
    QByteArray guardado(const QString &chave)
    {
        return leUm("select ARQUIVO from XMLFORFILES where NOMEARQUIVO = ?", { chave }).toBytes();
    }
};

} // namespace

TEST_F(BaseDadosTest, CreationOpensTheConnectionLoadsTheEntityAndRegistersForReconnection)
{
    // The constructor registers the module as the one DM() returns, and its destructor clears that
    // again, as the end of this test shows.
    EXPECT_EQ(DM(), dm.get());
    EXPECT_TRUE(dm->Conexao.isOpen());
    EXPECT_TRUE(dm->qrCliente.isOpen());
    EXPECT_EQ(dm->Conexao.params().database, inst.caminhoAnual());
    EXPECT_EQ(dm->Conexao.params().charset, "WIN1252");
    ASSERT_TRUE(dm->CadCli);
    EXPECT_EQ(dm->CadCli->DB(), -1);
    EXPECT_EQ(dm->CadCli->CLNT1(), u("Prefeitura Municipal de São João"));
    EXPECT_EQ(dm->CadCli->NROSCRIPT(), -1); // -1 asks for no entity filter: the script is read on demand
    EXPECT_EQ(dm->mExercicio(), "2025");
    EXPECT_EQ(dm->VarLocalServidor(), inst.servidor + "QUIVAN\\");
    EXPECT_EQ(dm->GET_USUARIO(), "");
    EXPECT_EQ(dm->GET_MODULO(), "CONTAS");
    // The reconnection object carries the tag of this very connection, which ties the two
    // together.
    EXPECT_EQ(dm->reconexao().tag(), dm->Conexao.tag());
    EXPECT_TRUE(ui.messages.isEmpty());

    // The services still find the connection open after the entity record's statements.
    EXPECT_EQ(dm->CadCli->Empresa(), "1");
    EXPECT_EQ(dm->CadCli->GetCampo("EST"), "SP");
    EXPECT_TRUE(dm->Conexao.isOpen());

    direta.reset();
    dm.reset();
    // After destruction DM() must be null and not point at the freed module.
    EXPECT_EQ(DM(), nullptr);
}

TEST_F(BaseDadosTest, WithoutTheDatabaseTheModuleIsNotCreated)
{
    direta.reset();
    // The module from SetUp has to go first; otherwise DM() could still return it and the last
    // check would say nothing about the failed creation.
    dm.reset();
    ui.messages.clear();
    // The ini now leads to LUMET2031.FDB, a year for which no database was made.
    inst.ano = "2031";
    inst.escreveIni(inst.chavesPadrao());
    // The constructor shows the message and asks for termination before it throws, so the caller
    // sees the error and the user has been told already.
    EXPECT_THROW(TDM(), VardelError);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].caption, "Erro na Base de Dados");
    EXPECT_EQ(ui.messages[0].text,
        u("Base de Dados do sistema não encontrada LUMET2031.FDB!!! O Sistema será finalizado."));
    EXPECT_TRUE(ui.terminate);
    EXPECT_EQ(DM(), nullptr);
}

TEST_F(BaseDadosTest, ALockOnlyMovesForward)
{
    // The second entity shows that a lock on one leaves the other alone.
    direta->execute("insert into TABEMPRESA (EMPRESA, NOME) values (2, 'CAMARA')");
    struct Passo {
        const char *operacao; // "poe" or "tira"
        const char *tipo;
        const char *empresa;
        const char *data;
        const char *trava1, *diario1, *trava2; // TABEMPRESA afterwards
    };
    // The steps build on each other and their order counts; the last three columns are the state
    // after each. From an empty lock, 10/03 is taken, 01/03 is earlier and changes nothing, and
    // 31/03 moves it on, with "0001" meaning entity 1. An unknown kind, an absent entity or an
    // empty date is passed over without an error. Only clearing lets an earlier date in again, as
    // the last step does with 01/01/2020.
    const Passo passos[] = {
        { "poe", "TRA", "1", "10/03/2025", "10/03/2025", "null", "null" }, // empty lock: any date
        { "poe", "TRA", "1", "01/03/2025", "10/03/2025", "null", "null" }, // earlier: unchanged
        { "poe", "TRA", "1", "10/03/2025", "10/03/2025", "null", "null" }, // the same date
        { "poe", "TRA", "0001", "31/03/2025", "31/03/2025", "null", "null" },
        { "poe", "TRA", "1", "", "31/03/2025", "null", "null" }, // no date: nothing
        { "poe", "TDO", "1", "05/01/2025", "31/03/2025", "05/01/2025", "null" },
        { "poe", "tra", "1", "30/12/2025", "31/03/2025", "05/01/2025", "null" }, // unknown kind
        { "poe", "XYZ", "2", "30/12/2025", "31/03/2025", "05/01/2025", "null" },
        { "poe", "TRA", "99", "30/12/2025", "31/03/2025", "05/01/2025", "null" }, // no such entity
        { "poe", "TRA", "2", "15/02/2025", "31/03/2025", "05/01/2025", "15/02/2025" },
        { "tira", "TRA", "99", "", "31/03/2025", "05/01/2025", "15/02/2025" },
        { "tira", "TDO", "1", "", "31/03/2025", "null", "15/02/2025" },
        { "tira", "TDO", "1", "", "31/03/2025", "null", "15/02/2025" }, // already clear
        { "tira", "TRA", "1", "", "null", "null", "15/02/2025" },
        { "poe", "TRA", "1", "01/01/2020", "01/01/2020", "null", "15/02/2025" }, // cleared: any date again
    };
    int n = 0;
    for (const Passo &p : passos) {
        // The step number leads the trace, since several steps have the same operation, kind and
        // entity.
        SCOPED_TRACE(std::to_string(++n) + " " + p.operacao + " " + p.tipo + " " + p.empresa + " " + p.data);
        if (QByteArray(p.operacao) == "poe")
            dm->PoeTravaEntidade(p.tipo, p.empresa, p.data);
        else
            dm->TiraTravaEntidade(p.tipo, p.empresa);
        // All three locks are read after each step, so a write to the wrong column or the wrong
        // entity is caught where it happens.
        EXPECT_EQ(trava("TRAVA", 1), p.trava1);
        EXPECT_EQ(trava("TRAVADIARIO", 1), p.diario1);
        EXPECT_EQ(trava("TRAVA", 2), p.trava2);
    }
    EXPECT_TRUE(dm->CdsTravaEntidade.isOpen());
    // The dataset stays open between calls but must hold no pending change, or a later call would
    // send it along with its own.
    EXPECT_FALSE(dm->CdsTravaEntidade.hasChanges());
    // 31 February is refused while the text is converted, before anything is written; the lock set
    // by the last step stays.
    EXPECT_THROW(dm->PoeTravaEntidade("TRA", "1", "31/02/2025"), ConversionError);
    EXPECT_EQ(trava("TRAVA", 1), "01/01/2020");
}

TEST_F(BaseDadosTest, ALockDateWithOrWithoutLeadingZeros)
{
    // Day and month take one or two digits, the year takes four, and blanks around the text are
    // ignored. "001/2/2025" has too many digits and "1/2/25" too few. The date must also exist:
    // 29/2 is taken for 2024, a leap year, and refused for 2025.
    const struct {
        const char *texto, *gravada; // nullptr: refused
    } casos[] = {
        { "1/2/2025", "01/02/2025" },
        { "01/02/2025", "01/02/2025" },
        { "1/02/2025", "01/02/2025" },
        { "01/2/2025", "01/02/2025" },
        { " 9/12/2025 ", "09/12/2025" },
        { "31/1/2025", "31/01/2025" },
        { "29/2/2024", "29/02/2024" },
        { "29/2/2025", nullptr },
        { "1/13/2025", nullptr },
        { "1/2/25", nullptr },
        { "001/2/2025", nullptr },
        { "1-2-2025x", nullptr },
        { "1/2", nullptr },
        { "a/b/2025", nullptr },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        // Each case starts from an empty lock. Otherwise the forward-only rule would leave an
        // earlier date unwritten, such as 29/02/2024 after 31/01/2025, and a good text would look
        // refused.
        dm->TiraTravaEntidade("TRA", "1");
        if (c.gravada) {
            dm->PoeTravaEntidade("TRA", "1", u(c.texto));
            EXPECT_EQ(trava("TRAVA", 1), u(c.gravada));
        } else {
            EXPECT_THROW(dm->PoeTravaEntidade("TRA", "1", u(c.texto)), ConversionError);
            // A refused text leaves the lock cleared, with no partly read date in it.
            EXPECT_EQ(trava("TRAVA", 1), "null");
        }
    }
}

TEST_F(BaseDadosTest, ALockTheDatabaseRefusesReachesTheCaller)
{
    direta->execute("create exception E_TRAVA 'trava recusada'");
    // The trigger refuses lock dates after 30 June 2025. Comparing a null lock is not true, so
    // clearing would still pass.
    direta->execute("create trigger TB_TRAVA for TABEMPRESA before update as begin "
                    "if (new.TRAVA > '2025-06-30') then exception E_TRAVA; end");
    dm->PoeTravaEntidade("TRA", "1", "01/06/2025");
    try {
        dm->PoeTravaEntidade("TRA", "1", "01/07/2025");
        FAIL() << "no error";
    } catch (const FirebirdError &e) {
        EXPECT_TRUE(e.message().contains("trava recusada")) << e.what();
    }
    EXPECT_EQ(trava("TRAVA", 1), "01/06/2025");
    // The refused change must be dropped from the dataset; if it stayed pending, the next apply
    // would send it again and fail too.
    EXPECT_FALSE(dm->CdsTravaEntidade.hasChanges());
    dm->PoeTravaEntidade("TRA", "1", "02/06/2025"); // the module goes on working
    EXPECT_EQ(trava("TRAVA", 1), "02/06/2025");
}

// Both functions are static and work on the text alone. The last separator of either kind ends the
// folder, so mixed paths work too. The key also upper-cases accented letters, while the
// moved-aside name keeps the folder and the letter case and just puts _IMPORTADO_ before the file
// name.
TEST(BaseDadosChave, KeyIsTheUpperCasedFileName)
{
    struct Caso {
        const char *caminho, *chave, *importado;
    };
    for (const Caso &k : { Caso { "C:\\pasta\\assinatura_relatorio.xml", "ASSINATURA_RELATORIO.XML",
                               "C:\\pasta\\_IMPORTADO_assinatura_relatorio.xml" },
             Caso { "/srv/dados/Config.Xml", "CONFIG.XML", "/srv/dados/_IMPORTADO_Config.Xml" },
             Caso { "sem_pasta.xml", "SEM_PASTA.XML", "_IMPORTADO_sem_pasta.xml" },
             Caso { "\\\\srv\\share/mista\\ação.xml", "AÇÃO.XML",
                 "\\\\srv\\share/mista\\_IMPORTADO_ação.xml" } }) {
        SCOPED_TRACE(k.caminho);
        EXPECT_EQ(TDM::chaveArquivo(u(k.caminho)), u(k.chave));
        EXPECT_EQ(TDM::caminhoImportado(u(k.caminho)), u(k.importado));
    }
}

TEST_F(BaseDadosTest, ADiskFileIsStoredOnceAndMovedAside)
{
    const QString pasta = inst.raiz.filePath("pasta") + "/";
    QDir().mkpath(pasta);
    const QString arquivo = pasta + "assinatura_relatorio.xml";
    escreve(arquivo, "primeiro");
    // A copy from an earlier import already has the target name; the move has to replace it
    // instead of failing.
    escreve(pasta + "_IMPORTADO_assinatura_relatorio.xml", "antigo");

    // False when the file is neither on the disk nor in the store.
    EXPECT_FALSE(dm->XML_DB_EXISTE(pasta + "outro.xml"));
    // The question has a side effect: a file found on the disk is stored under its key and
    // renamed, and only then is the answer true.
    EXPECT_TRUE(dm->XML_DB_EXISTE(arquivo));
    EXPECT_EQ(guardado("ASSINATURA_RELATORIO.XML"), QByteArray("primeiro"));
    EXPECT_FALSE(QFileInfo::exists(arquivo));
    EXPECT_EQ(
        le(pasta + "_IMPORTADO_assinatura_relatorio.xml"), QByteArray("primeiro")); // replaced the older one
    // The call started a transaction of its own and must have ended it, or later work on the
    // connection would fall inside it.
    EXPECT_FALSE(dm->Conexao.inTransaction());

    // The key does not depend on the folder or the letter case.
    EXPECT_TRUE(dm->XML_DB_EXISTE("/em/outra/pasta/ASSINATURA_relatorio.XML"));
    // A new disk copy replaces the stored one.
    escreve(arquivo, "segundo");
    EXPECT_TRUE(dm->XML_DB_EXISTE(arquivo));
    EXPECT_EQ(guardado("ASSINATURA_RELATORIO.XML"), QByteArray("segundo"));
    // The second import updated the row of the same key; there is still one row for the file.
    EXPECT_EQ(leUm("select count(*) from XMLFORFILES").toInt(), 1);

    EXPECT_TRUE(dm->XML_DB_DELETE(arquivo));
    EXPECT_FALSE(dm->XML_DB_EXISTE(arquivo));
    EXPECT_TRUE(dm->XML_DB_DELETE(arquivo)); // nothing to delete is no failure
}

TEST_F(BaseDadosTest, ADiskFileThatCannotMoveAsideIsNotImported)
{
    // What was stored since (saved signatures) must never be replaced by a stale disk file
    // that stays in place and would be read again at every call. The move fails here because
    // the "_IMPORTADO_" name is taken by a folder (a rename that root cannot force either).
    const QString pasta = inst.raiz.filePath("pasta") + "/";
    // The target folder holds another folder, so it is not empty and the rename cannot replace it.
    QDir().mkpath(pasta + "_IMPORTADO_sig.xml/dentro");
    MemTable t("T");
    t.addFieldDef({ "A", FieldType::Integer });
    t.createDataSet();
    // This first save goes through, since no sig.xml is on the disk yet and nothing has to be
    // moved.
    dm->SAVE_XML_DB(t, pasta + "sig.xml");
    const QByteArray salvo = guardado("SIG.XML");
    ASSERT_FALSE(salvo.isEmpty());

    escreve(pasta + "sig.xml", "velho");
    // The second round shows that a failed attempt leaves nothing behind: the stored bytes, the
    // disk file and the connection are as they were, and the same error comes again.
    for (int vez = 0; vez < 2; ++vez) {
        try {
            dm->XML_DB_EXISTE(pasta + "sig.xml");
            FAIL() << "the import went on without moving the disk file";
        } catch (const VardelError &e) {
            EXPECT_TRUE(e.message().startsWith(u("Não foi possível mover o arquivo"))) << e.what();
            EXPECT_TRUE(e.message().contains("_IMPORTADO_sig.xml")) << e.what();
        }
        EXPECT_EQ(guardado("SIG.XML"), salvo);
        EXPECT_FALSE(dm->Conexao.inTransaction());
        EXPECT_EQ(le(pasta + "sig.xml"), QByteArray("velho"));
        EXPECT_TRUE(QFileInfo::exists(pasta + "_IMPORTADO_sig.xml/dentro"));
    }

    // Saving over it is refused the same way, so the next read cannot bring the disk file back.
    t.append();
    t.setValue("A", 5);
    t.post();
    // The save moves the disk file aside before it writes. As the move fails, it stops there and
    // the stored row keeps its earlier content.
    EXPECT_THROW(dm->SAVE_XML_DB(t, pasta + "sig.xml"), VardelError);
    EXPECT_EQ(guardado("SIG.XML"), salvo);

    // Once the way is clear, the disk file is imported and moved aside.
    ASSERT_TRUE(QDir(pasta + "_IMPORTADO_sig.xml").removeRecursively());
    EXPECT_TRUE(dm->XML_DB_EXISTE(pasta + "sig.xml"));
    EXPECT_EQ(guardado("SIG.XML"), QByteArray("velho"));
    EXPECT_EQ(le(pasta + "_IMPORTADO_sig.xml"), QByteArray("velho"));
}

TEST_F(BaseDadosTest, XmlDbDeleteIsFalseWhenTheStatementFails)
{
    direta->execute("create exception E_APAGA 'nao apaga'");
    direta->execute("create trigger TB_APAGA for XMLFORFILES before delete as begin exception E_APAGA; end");
    MemTable t("T");
    t.addFieldDef({ "A", FieldType::Integer });
    t.createDataSet();
    // Only the name in the path matters for the key, so the folder /x does not have to exist.
    dm->SAVE_XML_DB(t, "/x/fica.xml");
    // A database error comes back as false instead of an exception, and the row stays in the
    // store.
    EXPECT_FALSE(dm->XML_DB_DELETE("/x/fica.xml"));
    EXPECT_TRUE(dm->XML_DB_EXISTE("/x/fica.xml"));
}

TEST_F(BaseDadosTest, SavedPacketLoadsBack)
{
    MemTable origem("ORIGEM");
    // The fields have to be defined before createDataSet builds the table from them.
    TDM::defineCamposAssinatura(origem);
    origem.createDataSet();
    origem.append();
    origem.setValue("COD_EMPRESA", "7");
    origem.setValue("FAZ_ESQUERDA", true);
    origem.setValue("NOME_ESQUERDA", u("Maria da Conceição"));
    origem.setValue("CARGO_ESQUERDA", "Prefeita");
    origem.setValue("CPF_ESQUERDA", "123.456.789-00");
    origem.setValue("TIPO_CENTRO", 2);
    origem.post();
    origem.append();
    origem.setValue("COD_EMPRESA", "12");
    origem.setValue("FAZ_DIREITA", false);
    origem.post();
    EXPECT_TRUE(origem.hasChanges());

    const QString arquivo = inst.raiz.filePath("sig.xml");
    // A disk copy lying there would be imported at the next read and replace what is being saved,
    // so the save has to move it away.
    escreve(arquivo, "velho no disco");
    dm->SAVE_XML_DB(origem, arquivo);
    EXPECT_FALSE(origem.hasChanges()); // the change log was merged
    EXPECT_FALSE(QFileInfo::exists(arquivo)); // the disk copy is never read again
    EXPECT_TRUE(QFileInfo::exists(inst.raiz.filePath("_IMPORTADO_sig.xml")));

    MemTable destino("DESTINO");
    // destino has no fields of its own: its structure comes from the packet, as the count of 16
    // confirms.
    dm->LOAD_XML_DB(destino, arquivo);
    ASSERT_TRUE(destino.isOpen());
    EXPECT_EQ(destino.fieldCount(), 16);
    ASSERT_EQ(destino.recordCount(), 2);
    destino.first();
    EXPECT_EQ(destino.value("COD_EMPRESA").toString(), "7");
    EXPECT_TRUE(destino.value("FAZ_ESQUERDA").toBool());
    EXPECT_EQ(destino.value("NOME_ESQUERDA").toString(), u("Maria da Conceição"));
    EXPECT_EQ(destino.value("TIPO_CENTRO").toInt(), 2);
    // A field that was never set comes back as null, not as 0; the packet keeps that apart from a
    // real value.
    EXPECT_TRUE(destino.value("TIPO_DIREITA").isNull());
    destino.next();
    EXPECT_EQ(destino.value("COD_EMPRESA").toString(), "12");
    EXPECT_FALSE(destino.value("FAZ_DIREITA").toBool());

    // An absent key leaves the dataset as it was.
    dm->LOAD_XML_DB(destino, "/nada/ausente.xml");
    EXPECT_EQ(destino.recordCount(), 2);
}

TEST_F(BaseDadosTest, PacketOfTheSuiteOnDiskIsImportedAndLoaded)
{
    // As the suite's other modules write it: Windows-1252 bytes, a change log (RowState),
    // boolean and integer fields.
    QByteArray pacote
        = "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
          "<FIELD attrname=\"COD_EMPRESA\" fieldtype=\"string\" WIDTH=\"6\"/>"
          "<FIELD attrname=\"FAZ_ESQUERDA\" fieldtype=\"boolean\"/>"
          "<FIELD attrname=\"NOME_ESQUERDA\" fieldtype=\"string\" WIDTH=\"200\"/>"
          "<FIELD attrname=\"CARGO_ESQUERDA\" fieldtype=\"string\" WIDTH=\"200\"/>"
          "<FIELD attrname=\"CPF_ESQUERDA\" fieldtype=\"string\" WIDTH=\"20\"/>"
          "<FIELD attrname=\"FAZ_CENTRO\" fieldtype=\"boolean\"/>"
          "<FIELD attrname=\"NOME_CENTRO\" fieldtype=\"string\" WIDTH=\"200\"/>"
          "<FIELD attrname=\"CARGO_CENTRO\" fieldtype=\"string\" WIDTH=\"200\"/>"
          "<FIELD attrname=\"CPF_CENTRO\" fieldtype=\"string\" WIDTH=\"20\"/>"
          "<FIELD attrname=\"FAZ_DIREITA\" fieldtype=\"boolean\"/>"
          "<FIELD attrname=\"NOME_DIREITA\" fieldtype=\"string\" WIDTH=\"200\"/>"
          "<FIELD attrname=\"CARGO_DIREITA\" fieldtype=\"string\" WIDTH=\"200\"/>"
          "<FIELD attrname=\"CPF_DIREITA\" fieldtype=\"string\" WIDTH=\"20\"/>"
          "<FIELD attrname=\"TIPO_ESQUERDA\" fieldtype=\"i4\"/>"
          "<FIELD attrname=\"TIPO_CENTRO\" fieldtype=\"i4\"/>"
          "<FIELD attrname=\"TIPO_DIREITA\" fieldtype=\"i4\"/>"
          "</FIELDS><PARAMS CHANGE_LOG=\"1 0 4 2 0 4\"/></METADATA><ROWDATA>"
          "<ROW RowState=\"4\" COD_EMPRESA=\"7\" FAZ_ESQUERDA=\"TRUE\" NOME_ESQUERDA=\"Jo\xe3o Ant\xf4nio\" "
          "CARGO_ESQUERDA=\"Prefeito\" FAZ_CENTRO=\"FALSE\" FAZ_DIREITA=\"TRUE\" NOME_DIREITA=\"Ana\" "
          "CARGO_DIREITA=\"Contadora\" CPF_DIREITA=\"111.222.333-44\" TIPO_ESQUERDA=\"1\" TIPO_CENTRO=\"0\" "
          "TIPO_DIREITA=\"3\"/>"
          "<ROW RowState=\"4\" COD_EMPRESA=\"9\" FAZ_ESQUERDA=\"FALSE\"/>"
          "</ROWDATA></DATAPACKET>";
    // This is the folder where VerificaAssinatura looks for the signature file, so the packet is
    // put there for it to find.
    const QString pasta = RetornaCaminho("D");
    SCOPED_TRACE(pasta.toStdString());
    QDir().mkpath(pasta);
    const QString arquivo = pasta + "assinatura_relatorio.xml";
    escreve(arquivo, pacote);
    ASSERT_TRUE(QFileInfo::exists(arquivo));

    // One call runs the whole chain: the disk file is imported into the store, loaded into
    // CdsAssinatura and filtered on entity 7. The row exists, so the answer is true and no
    // question is asked.
    EXPECT_TRUE(dm->VerificaAssinatura("7"));
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(arquivo));
    EXPECT_EQ(le(pasta + "_IMPORTADO_assinatura_relatorio.xml"), pacote);
    // The bytes are stored exactly as they were on the disk. The Windows-1252 text is decoded when
    // the packet is loaded, which is why the name below compares with its accents.
    EXPECT_EQ(guardado("ASSINATURA_RELATORIO.XML"), pacote);

    MemTable &a = dm->CdsAssinatura;
    ASSERT_EQ(a.recordCount(), 1); // filtered on the entity
    EXPECT_EQ(a.value("NOME_ESQUERDA").toString(), u("João Antônio"));
    EXPECT_TRUE(a.value("FAZ_DIREITA").toBool());
    EXPECT_EQ(a.value("TIPO_DIREITA").toInt(), 3);
    // The filter hides the row of entity 9 without removing it; both are there again once it is
    // off.
    a.setFiltered(false);
    EXPECT_EQ(a.recordCount(), 2);
}

TEST_F(BaseDadosTest, SignatureCheckAsksWhenTheEntityHasNone)
{
    const QString chave = "ASSINATURA_RELATORIO.XML";
    struct Caso {
        MsgButton resposta;
        bool resultado;
    };
    // Yes means that the user wants to define the signatures now, so the result is false; No gives
    // true, and the report goes on without them.
    for (const Caso &k : { Caso { Yes, false }, Caso { No, true } }) {
        ui.messages.clear();
        ui.buttonAnswers = { k.resposta };
        EXPECT_EQ(dm->VerificaAssinatura("0007"), k.resultado);
        ASSERT_EQ(ui.messages.size(), 1);
        const auto &m = ui.messages[0];
        EXPECT_EQ(m.caption, "Definir Assinaturas?");
        EXPECT_EQ(m.text, kPergunta7);
        EXPECT_EQ(m.icon, MsgIcon::Question);
        EXPECT_EQ(m.buttons, Yes | No);
        EXPECT_EQ(m.defaultButton, No);
    }
    // The first call stored an empty table, so the next ones find it.
    const QByteArray vazio = guardado(chave);
    EXPECT_TRUE(vazio.contains("COD_EMPRESA"));
    EXPECT_TRUE(vazio.contains("TIPO_DIREITA"));
    EXPECT_EQ(dm->CdsAssinatura.fieldCount(), 16);
    // The code was given as "0007", but the filter uses the number turned back into text.
    EXPECT_EQ(dm->CdsAssinatura.filter(), "COD_EMPRESA = '7'");
}

TEST_F(BaseDadosTest, SignatureCodeIsTheEntityNumber)
{
    MemTable t("T");
    TDM::defineCamposAssinatura(t);
    t.createDataSet();
    // The second code is stored with zeros on purpose: stored codes are compared as they stand,
    // and only the requested one is reduced to its number.
    for (const char *cod : { "7", "0012" }) {
        t.append();
        t.setValue("COD_EMPRESA", QString::fromLatin1(cod));
        t.setValue("NOME_CENTRO", QStringLiteral("de ") + cod);
        t.post();
    }
    dm->SAVE_XML_DB(t, RetornaCaminho("D") + "ASSINATURA_RELATORIO.XML");

    struct Caso {
        const char *codigo;
        bool pergunta;
    };
    // "0007", "007" and " 7" all become 7 and match the stored "7". Both "12" and "0012" become
    // 12, which is not the text "0012" in the table, so the question comes up for them.
    for (const Caso &k : { Caso { "7", false }, Caso { "0007", false }, Caso { "007", false },
             Caso { " 7", false }, Caso { "12", true }, // stored as 0012: does not match
             Caso { "0012", true }, Caso { "8", true } }) {
        SCOPED_TRACE(k.codigo);
        ui.messages.clear();
        // Answering No makes the result true in every case, so the number of messages is what
        // tells whether the entity was found.
        ui.buttonAnswers = { No };
        EXPECT_TRUE(dm->VerificaAssinatura(k.codigo));
        EXPECT_EQ(ui.messages.size(), k.pergunta ? 1 : 0);
        if (!k.pergunta) {
            ASSERT_EQ(dm->CdsAssinatura.recordCount(), 1);
            EXPECT_EQ(dm->CdsAssinatura.value("NOME_CENTRO").toString(), "de 7");
        }
    }
    // The code must be a whole number from end to end: "7a" is an error and is not cut down to 7.
    for (const char *ruim : { "abc", "", "7a" }) {
        SCOPED_TRACE(ruim);
        EXPECT_THROW(dm->VerificaAssinatura(QString::fromLatin1(ruim)), ConversionError);
    }
}

TEST_F(BaseDadosTest, AStoreWriteTheDatabaseRefusesIsRolledBack)
{
    direta->execute("create exception E_XML 'arquivo recusado'");
    // The trigger tests the key, which is upper case, so the file recusa.xml meets the prefix
    // RECUSA.
    direta->execute("create trigger TB_XML for XMLFORFILES before insert or update as begin "
                    "if (new.NOMEARQUIVO starting with 'RECUSA') then exception E_XML; end");
    const QString arquivo = inst.raiz.filePath("recusa.xml");
    escreve(arquivo, "conteudo");
    try {
        dm->XML_DB_EXISTE(arquivo);
        FAIL() << "no error";
    } catch (const FirebirdError &e) {
        EXPECT_TRUE(e.message().contains("arquivo recusado")) << e.what();
    }
    // After the refusal there is no open transaction, no row and no pending change in cdsXML_DB,
    // so the next write starts from a clean state.
    EXPECT_FALSE(dm->Conexao.inTransaction());
    EXPECT_EQ(leUm("select count(*) from XMLFORFILES").toInt(), 0);
    EXPECT_FALSE(dm->cdsXML_DB.hasChanges());
    // Moved aside all the same.
    EXPECT_FALSE(QFileInfo::exists(arquivo));
    EXPECT_TRUE(QFileInfo::exists(inst.raiz.filePath("_IMPORTADO_recusa.xml")));

    MemTable t("T");
    t.addFieldDef({ "A", FieldType::Integer });
    t.createDataSet();
    EXPECT_THROW(dm->SAVE_XML_DB(t, "/x/recusa2.xml"), FirebirdError);
    // The refused row must not travel with this one: the save passes, and the table then holds
    // this single row.
    dm->SAVE_XML_DB(t, "/x/aceito.xml");
    EXPECT_EQ(leUm("select count(*) from XMLFORFILES").toInt(), 1);
}

TEST_F(BaseDadosTest, StoreWriteInsideTheCallersTransactionIsLeftToTheCaller)
{
    MemTable t("T");
    t.addFieldDef({ "A", FieldType::Integer });
    t.createDataSet();
    // With a transaction already open, the save joins it and neither commits nor rolls back;
    // without one, it handles its own.
    dm->Conexao.startTransaction();
    dm->SAVE_XML_DB(t, "/x/dentro.xml");
    EXPECT_TRUE(dm->Conexao.inTransaction());
    EXPECT_EQ(leUm("select count(*) from XMLFORFILES").toInt(), 0); // not committed yet
    dm->Conexao.rollback();
    // The caller's rollback took the row with it, so the store no longer knows the file.
    EXPECT_FALSE(dm->XML_DB_EXISTE("/x/dentro.xml"));
}

TEST_F(BaseDadosTest, ParameterOfTheSuite)
{
    direta->execute(
        "insert into CONFIG_LUMET (MODULO, PARAMETRO, VALOR) values ('CONTAS', 'CAMINHO', '  /d/x ')");
    direta->execute("insert into CONFIG_LUMET (MODULO, PARAMETRO, VALOR) values ('CONTAS', 'NULO', null)");
    struct Caso {
        const char *modulo, *parametro, *valor;
    };
    // The match is exact in letter case, the value is trimmed, and null or an absent row gives "".
    // The quote in "CONTAS' --" is compared as part of the name.
    for (const Caso &k : { Caso { "CONTAS", "CAMINHO", "/d/x" }, Caso { "contas", "CAMINHO", "" },
             Caso { "CONTAS", "Caminho", "" }, Caso { "CONTAS", "NULO", "" }, Caso { "CONTAS", "NADA", "" },
             Caso { "CONTAS' --", "CAMINHO", "" } }) {
        SCOPED_TRACE(std::string(k.modulo) + "/" + k.parametro);
        EXPECT_EQ(dm->RETORNA_PARAMETRO(k.modulo, k.parametro), QString::fromLatin1(k.valor));
        // The dataset is closed again whether or not a row was found; nothing is kept between
        // calls, unlike the cached parameters of the entity record.
        EXPECT_FALSE(dm->CdsConfig_LUMET.isOpen());
    }
    // Read at each call.
    direta->execute("update CONFIG_LUMET set VALOR = 'novo' where PARAMETRO = 'CAMINHO'");
    EXPECT_EQ(dm->RETORNA_PARAMETRO("CONTAS", "CAMINHO"), "novo");
}

TEST_F(BaseDadosTest, EntitiesUnderTheSameAudespCode)
{
    struct Linha {
        int empresa, tipo;
        const char *gera, *codigo; // nullptr: null
    };
    struct Caso {
        const char *nome;
        QList<Linha> outras;
        const char *codigoDaEntidade;
        const char *resultado;
    };
    // Entity 1 is in each list. In the second case, entity 2 joins it with flag S and the same
    // code 100, entity 3 is out because of its N, and entity 4 because its code is 200. In the
    // last case the null codes match each other, so entity 2 joins and entity 3 is again kept out
    // by N.
    const QList<Caso> casos = {
        { "alone under its code", {}, "100", "(1)" },
        { "others under the code report",
            { { 2, 2, "S", "100" }, { 3, 3, "N", "100" }, { 4, 2, "S", "200" } }, "100", "(1,2)" },
        { "others under another code", { { 2, 2, "S", "200" } }, "100", "(1)" },
        { "no code", { { 2, 2, "S", nullptr }, { 3, 2, "N", nullptr } }, nullptr, "(1,2)" },
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // Entity 1 is the one the module works for, so its row stays and is just reset; the rows
        // of the case before are removed.
        direta->execute("delete from TABEMPRESA where EMPRESA <> 1");
        direta->execute("update TABEMPRESA set TIPO = 1, GERA_AUDESP = null, CODAUDESP = ? where EMPRESA = 1",
            { k.codigoDaEntidade ? Value(QString::fromLatin1(k.codigoDaEntidade)) : Value() });
        for (const Linha &l : k.outras)
            direta->execute("insert into TABEMPRESA (EMPRESA, NOME, TIPO, GERA_AUDESP, CODAUDESP) values (?, "
                            "'X', ?, ?, ?)",
                { l.empresa, l.tipo, QString::fromLatin1(l.gera),
                    l.codigo ? Value(QString::fromLatin1(l.codigo)) : Value() });
        EXPECT_EQ(dm->UG_MESMO_COD_AUDESP(), QString::fromLatin1(k.resultado));
    }
    // The entity itself counts by its type 1 only; another type with no AUDESP flag leaves
    // the list empty, which is then the entity alone.
    direta->execute("delete from TABEMPRESA where EMPRESA <> 1");
    direta->execute("update TABEMPRESA set TIPO = 2, GERA_AUDESP = 'N', CODAUDESP = '100'");
    // Entity 5 has type 1 and the same code but flag N. It is left out as well, since the type
    // counts in place of the flag only for the entity itself.
    direta->execute("insert into TABEMPRESA (EMPRESA, NOME, TIPO, GERA_AUDESP, CODAUDESP) values (5, 'X', 1, "
                    "'N', '100')");
    EXPECT_EQ(dm->UG_MESMO_COD_AUDESP(), "(1)");
}

TEST_F(BaseDadosTest, NoOpServices)
{
    // These calls accept what they are given, even a null form, and must show nothing to the user.
    dm->CaptionForm(nullptr);
    dm->SALVA_WEB_TCE("a", "b", "c", "d", "e");
    dm->SALVA_WEB("a", "b", "c", "d", "e", "f");
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(BaseDadosTest, CreationAddsTheColumnsTheEntityRowLacks)
{
    // Both attachments are closed first, so that nothing else holds the table while its columns
    // are dropped. The block below ends the altering connection before the module is created
    // again.
    direta.reset();
    dm.reset();
    {
        Connection c(teste::Instalacao::parametros(inst.caminhoAnual()));
        c.execute("alter table CADCLI drop EST");
        c.execute("alter table CADCLI drop CICLO_PPA");
    }
    dm = std::make_unique<TDM>();
    EXPECT_EQ(dm->CadCli->Estado(), "");
    // The added integer column is null in the existing row and reads as 0.
    EXPECT_EQ(dm->CadCli->CICLO_PPA(), 0);
    // Writing to the column and reading it back shows that it can be used at once on the
    // connection that added it.
    dm->CadCli->SetCampo("EST", "MG");
    EXPECT_EQ(dm->CadCli->GetCampo("EST"), "MG");
    EXPECT_TRUE(ui.messages.isEmpty());
}
