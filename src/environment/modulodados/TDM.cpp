/*
 * Holds the application's shared data module: its connections, the CadCli record and several
 * in-memory tables, reachable through DM(). Construction prepares both connections, opens
 * qrCliente to keep the main one attached and then creates CadCli; m_reconexao repeats the
 * attachment's part of that after a reopening. The entity locks and the file store load a table by
 * query, change it and send it back with applyUpdates through ExecutorComErro, which keeps the
 * database's own error. The store takes in a file found on disk before it answers, and the
 * signature check is built on it.
 */
#include "environment/modulodados/TDM.h"

#include "environment/base/Errors.h"
#include "environment/base/UserInterface.h"
#include "environment/firebird/ReconnectingConnection.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/instalacao/IniFile.h"
#include "environment/tabelas/ConnectionUpdateExecutor.h"
#include "environment/tabelas/QueryRowSource.h"
#include "environment/texto/Regional.h"
#include "environment/texto/Rotinas.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>

namespace vardel
{

namespace
{

// Points to the module without owning it; the constructor sets it and the destructor clears it.
TDM *g_dm = nullptr;

const QString kSqlCliente = QStringLiteral("SELECT * FROM CADCLI");
const QString kSqlTravaEntidade
    = QStringLiteral("select EMPRESA, NOME, TRAVA, TRAVADIARIO, TIPO, INCORPORADO from TABEMPRESA");
// NOMEARQUIVO holds names as chaveArquivo makes them, so every lookup must pass its result, not a
// raw path.
const QString kSqlXmlDb = QStringLiteral("select * from XMLFORFILES where NOMEARQUIVO = :NOME");
const QString kSqlXmlDelete = QStringLiteral("DELETE FROM XMLFORFILES WHERE NOMEARQUIVO = :NOME");
const QString kSqlConfig = QStringLiteral(
    "select MODULO, PARAMETRO, DESCRICAO, VALOR, TIPO, VALORESVALIDOS, DETALHAMENTO from CONFIG_LUMET "
    "where MODULO = :MODULO and PARAMETRO = :PARAMETRO");
// The ordering here decides the order of the numbers in the list UG_MESMO_COD_AUDESP returns.
const QString kSqlUG
    = QStringLiteral("select EMPRESA, TIPO, GERA_AUDESP, CODAUDESP from TABEMPRESA order by EMPRESA");

// Runs the statements of an applyUpdates run and keeps the first database error, so that
// the caller gets the database's own exception (and its translation) rather than a text.
class ExecutorComErro : public ConnectionUpdateExecutor
{
public:
    using ConnectionUpdateExecutor::ConnectionUpdateExecutor;
    // The error is noted and thrown on, so applyUpdates still sees the statement fail.
    qint64 execute(const QString &sql, const NamedParams &params) override
    {
        try {
            return ConnectionUpdateExecutor::execute(sql, params);
        } catch (...) {
            // Only the first error is kept, since it is the one that started the failure.
            if (!primeiroErro)
                primeiroErro = std::current_exception();
            throw;
        }
    }
    // Raises what made the run fail.
    [[noreturn]] void relanca(const MemTable &tabela) const
    {
        // With no exception kept, the run failed without a statement raising one, so the table's
        // own first message is used, or a fixed text when it has none.
        if (primeiroErro)
            std::rethrow_exception(primeiroErro);
        throw DatabaseError(tabela.applyErrors().isEmpty() ? QStringLiteral("Record/Key deleted")
                                                           : tabela.applyErrors().first());
    }
    std::exception_ptr primeiroErro;
};

// The lock column of a lock kind; empty for any other kind.
QString colunaTrava(const QString &tipo)
{
    if (tipo == QLatin1String("TRA"))
        return QStringLiteral("TRAVA");
    if (tipo == QLatin1String("TDO"))
        return QStringLiteral("TRAVADIARIO");
    return {};
}

// An entity number given as text.
qint64 numeroEmpresa(const QString &empresa)
{
    return Value(empresa.trimmed()).toInt();
}

// Both separators are accepted, and the last of either wins: C:\dados/a.xml gives 8. A bare name
// gives -1, so the callers' p + 1 becomes 0 and the whole text is the file name.
qsizetype fimDaPasta(const QString &arquivo)
{
    return std::max(arquivo.lastIndexOf(QLatin1Char('/')), arquivo.lastIndexOf(QLatin1Char('\\')));
}

// The data module's connection as the error handler reopens it: after the opening, what
// the module had set up on its attachment at start is set up again (its entity query, which
// keeps the connection attached, and the session's entity context).
class ReconexaoModulo : public ReconnectingConnectionDM
{
public:
    ReconexaoModulo(Connection &conexao, std::function<void()> aposAbrir)
        : ReconnectingConnectionDM(conexao)
        , m_aposAbrir(std::move(aposAbrir))
    {
    }
    void open() override
    {
        // The callback runs only when the opening succeeded; an exception here skips it.
        ReconnectingConnectionDM::open();
        m_aposAbrir();
    }

private:
    std::function<void()> m_aposAbrir;
};

// Opens qrCliente and reads its rows, so that its transaction ends while it stays open
// (an open query keeps the module's connection attached).
void abreQrCliente(TDM &dm)
{
    dm.qrCliente.open();
    while (!dm.qrCliente.eof())
        dm.qrCliente.next();
    // Reading to the end left the cursor past the last row, so it goes back to the first for
    // whoever reads qrCliente next.
    dm.qrCliente.first();
}

} // namespace

// Null before a module has been fully constructed and again after it is destroyed.
TDM *DM()
{
    return g_dm;
}

TDM::TDM()
    : qrCliente(Conexao, kSqlCliente)
    , cdsCliente(QStringLiteral("cdsCliente"))
    , CdsTravaEntidade(QStringLiteral("CdsTravaEntidade"))
    , cdsXML_DB(QStringLiteral("cdsXML_DB"))
    , CdsConfig_LUMET(QStringLiteral("CdsConfig_LUMET"))
    , CdsAssinatura(QStringLiteral("CdsAssinatura"))
    , CDSUG(QStringLiteral("CDSUG"))
{
    // Both connections must be prepared before abreQrCliente below, the first use of Conexao.
    preparaConexaoModulo(Conexao, Estado);
    preparaConexaoPCASP(ConexaoPCASP, Estado);

    // Updates go to TABEMPRESA with EMPRESA as the row's key, so the select that fills this table
    // must always bring that column.
    CdsTravaEntidade.setUpdateTableName(QStringLiteral("TABEMPRESA"));
    CdsTravaEntidade.setKeyFields(QStringLiteral("EMPRESA"));
    CdsTravaEntidade.setUpdateMode(UpdateMode::WhereKeyOnly);
    // The lock methods find their entity with findKey, which searches on this active index.
    CdsTravaEntidade.addIndex(QStringLiteral("IDX_EMPRESA"), QStringLiteral("EMPRESA"));
    CdsTravaEntidade.setIndexName(QStringLiteral("IDX_EMPRESA"));

    cdsXML_DB.setUpdateTableName(QStringLiteral("XMLFORFILES"));
    cdsXML_DB.setKeyFields(QStringLiteral("NOMEARQUIVO"));
    cdsXML_DB.setUpdateMode(UpdateMode::WhereKeyOnly);

    // DataModuleCreate
    abreQrCliente(*this);
    // Entity -1 does not make TCadCli open the connection; it loads its values only if the
    // connection is open already, so this must follow abreQrCliente.
    CadCli = std::make_unique<TCadCli>(Conexao, -1);

    // Restores only what lived in the lost attachment. The values CadCli has loaded stay as they
    // were and are not read again.
    m_reconexao = std::make_unique<ReconexaoModulo>(Conexao, [this] {
        abreQrCliente(*this);
        CadCli->setContextoDB(Conexao);
    });
    // Published last, so DM() never hands out a module whose construction failed halfway.
    g_dm = this;
}

TDM::~TDM()
{
    // A newer module may have taken the pointer over, and destroying an older one must not clear
    // it.
    if (g_dm == this)
        g_dm = nullptr;
    FluxoLUMET.reset();
    // The TCadCli destructor closes its statements on Conexao, so it has to run before the
    // connection is closed.
    CadCli.reset();
    qrCliente.close();
    Conexao.close();
    ConexaoPCASP.close();
}

// ---- Entity locks

void TDM::abreTravaEntidade()
{
    // An open table is used as it is, so locks changed elsewhere are seen only after the next
    // reload, which each write here makes.
    if (CdsTravaEntidade.isOpen())
        return;
    Query q(Conexao, kSqlTravaEntidade);
    loadFromQuery(CdsTravaEntidade, q);
}

// An unknown lock kind, an entity not in the table and a blank date all end quietly without a
// change; only a date that cannot be read raises an error.
void TDM::PoeTravaEntidade(const QString &tipo, const QString &empresa, const QString &data)
{
    const QString coluna = colunaTrava(tipo);
    if (coluna.isEmpty())
        return;
    abreTravaEntidade();
    if (!CdsTravaEntidade.findKey({ Value(numeroEmpresa(empresa)) }))
        return;
    if (data.trimmed().isEmpty())
        return;
    // dd/mm/yyyy, the day and the month with or without their leading zeros.
    const QDate nova = leDataDigitada(data);
    if (!nova.isValid())
        throw ConversionError(QStringLiteral("'%1' não é uma data válida.").arg(data));
    const Value atual = CdsTravaEntidade.value(coluna);
    // With a lock at 31/03/2024, a request for 28/02/2024 changes nothing, while the same or a
    // later date is written. A null lock accepts any valid date.
    if (!atual.isNull() && atual.toDate() > nova)
        return; // a lock only moves forward

    CdsTravaEntidade.edit();
    CdsTravaEntidade.setValue(coluna, Value(nova));
    CdsTravaEntidade.post();
    ExecutorComErro executor(Conexao);
    const int falhas = CdsTravaEntidade.applyUpdates(executor, -1);
    // Reloaded even after a failure, so a refused edit does not stay in memory and the table shows
    // what the database holds. The error is raised only after that.
    CdsTravaEntidade.close();
    abreTravaEntidade();
    if (falhas > 0)
        executor.relanca(CdsTravaEntidade);
}

// Clearing the lock is the way to set an earlier date afterwards, since PoeTravaEntidade refuses
// to move an existing one back.
void TDM::TiraTravaEntidade(const QString &tipo, const QString &empresa)
{
    const QString coluna = colunaTrava(tipo);
    if (coluna.isEmpty())
        return;
    abreTravaEntidade();
    if (!CdsTravaEntidade.findKey({ Value(numeroEmpresa(empresa)) }))
        return;
    // Already unlocked, so no update is sent.
    if (CdsTravaEntidade.value(coluna).isNull())
        return;
    CdsTravaEntidade.edit();
    CdsTravaEntidade.setValue(coluna, Value());
    CdsTravaEntidade.post();
    ExecutorComErro executor(Conexao);
    const int falhas = CdsTravaEntidade.applyUpdates(executor, -1);
    CdsTravaEntidade.close();
    abreTravaEntidade();
    if (falhas > 0)
        executor.relanca(CdsTravaEntidade);
}

// ---- File store

QString TDM::chaveArquivo(const QString &arquivo)
{
    // The folder is dropped and the name put in upper case: C:\Dados\Cores.xml becomes CORES.XML.
    // Equal names in different folders therefore share one stored row.
    return arquivo.mid(fimDaPasta(arquivo) + 1).toUpper();
}

// The prefix goes before the name and the folder stays the same, so the move is a plain rename
// within one directory.
QString TDM::caminhoImportado(const QString &arquivo)
{
    const qsizetype p = fimDaPasta(arquivo);
    return arquivo.left(p + 1) + QLatin1String(kPrefixoImportado) + arquivo.mid(p + 1);
}

void TDM::moveParaImportado(const QString &arquivo)
{
    // One rename that replaces an older copy of that name: the older copy goes only when the
    // new one has taken its place, and a failure leaves both files as they were.
    const QString destino = caminhoImportado(arquivo);
    if (::rename(QFile::encodeName(arquivo).constData(), QFile::encodeName(destino).constData()) != 0) {
        // Copied at once, because the calls that build the message may change errno.
        const int erro = errno;
        throw VardelError(QStringLiteral("Não foi possível mover o arquivo \"%1\" para \"%2\": %3")
                              .arg(arquivo, destino, QString::fromLocal8Bit(std::strerror(erro))));
    }
}

void TDM::gravaEMoveDoDisco(const QString &chave, const QByteArray &conteudo, const QString &noDisco)
{
    // The store keeps the new content only if the disk file has gone aside: a disk file
    // left in place would be read again over it.
    ScopedTransaction transacao(Conexao);
    // The row is written before the move but not yet committed, so a failed move leaves this block
    // without a commit.
    gravaNoBanco(chave, conteudo);
    // An empty noDisco means there is no disk file to set aside, and only the row is written.
    if (!noDisco.isEmpty())
        moveParaImportado(noDisco);
    try {
        transacao.commit();
    } catch (...) {
        // The commit failed after the file had been renamed, so it gets its old name back and the
        // content is not lost from both places.
        if (!noDisco.isEmpty())
            ::rename(QFile::encodeName(caminhoImportado(noDisco)).constData(),
                QFile::encodeName(noDisco).constData());
        throw;
    }
}

// Leaves cdsXML_DB with the row of that key, or with none; callers tell the two apart by
// recordCount.
void TDM::abreXmlDb(const QString &chave)
{
    Query q(Conexao, kSqlXmlDb);
    q.param(QStringLiteral("NOME")) = chave;
    loadFromQuery(cdsXML_DB, q);
}

void TDM::gravaNoBanco(const QString &chave, const QByteArray &conteudo)
{
    abreXmlDb(chave);
    // The key is set only on a new row; an existing one gets just its content replaced.
    if (cdsXML_DB.recordCount() > 0) {
        cdsXML_DB.edit();
    } else {
        cdsXML_DB.append();
        cdsXML_DB.setValue(QStringLiteral("NOMEARQUIVO"), chave);
    }
    cdsXML_DB.setValue(QStringLiteral("ARQUIVO"), conteudo);
    cdsXML_DB.post();

    ScopedTransaction transacao(Conexao);
    ExecutorComErro executor(Conexao);
    int falhas = 0;
    try {
        falhas = cdsXML_DB.applyUpdates(executor, 0);
    } catch (...) {
        // Drops the pending change, so the refused content is not sent again with a later update
        // of this shared table.
        cdsXML_DB.cancelUpdates();
        throw;
    }
    if (falhas == 0) {
        transacao.commit();
        // Loads the row again after the commit, so the table shows it as stored, with no change
        // pending.
        abreXmlDb(chave);
        return;
    }
    cdsXML_DB.cancelUpdates();
    // Always throws, so the transaction above ends without a commit.
    executor.relanca(cdsXML_DB);
}

// The disk file of a path, its name compared without regard to case as the suite's
// Windows folders do; empty when there is none.
QString TDM::arquivoNoDisco(const QString &arquivo)
{
    // The path exactly as given wins; the folder is searched only when that file does not exist.
    if (QFileInfo(arquivo).isFile())
        return arquivo;
    const qsizetype p = fimDaPasta(arquivo);
    // A bare name has no folder to search, so it is found only by its exact spelling.
    if (p < 0)
        return {};
    const QString achado = findFileIgnoringCase(arquivo.left(p + 1), arquivo.mid(p + 1));
    // The second test drops an empty result as well as a folder that happens to carry the name.
    return QFileInfo(achado).isFile() ? achado : QString();
}

void TDM::importaArquivoDoDisco(const QString &caminho)
{
    const QString arquivo = arquivoNoDisco(caminho);
    // Having no disk file is the usual case and no error: the store then answers with what it
    // already holds.
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    // An unreadable file raises here, before the store or the file has been touched.
    if (!f.open(QIODevice::ReadOnly))
        throw VardelError(QStringLiteral("Não foi possível ler o arquivo: ") + arquivo);
    const QByteArray conteudo = f.readAll();
    // Closed before the move, since Windows may refuse to rename a file that is still open.
    f.close();
    try {
        gravaEMoveDoDisco(chaveArquivo(arquivo), conteudo, arquivo);
    } catch (const std::exception &) {
        // A content the store refused is not read again either; the store's error is the
        // one that matters (a failed move has already said why it failed).
        if (QFileInfo(arquivo).isFile()) {
            try {
                moveParaImportado(arquivo);
            } catch (...) {
            }
        }
        throw;
    }
}

// More than a test: a file waiting on disk is first taken into the store and set aside, and then
// counts as existing.
bool TDM::XML_DB_EXISTE(const QString &arquivo)
{
    importaArquivoDoDisco(arquivo);
    abreXmlDb(chaveArquivo(arquivo));
    return cdsXML_DB.recordCount() > 0;
}

void TDM::LOAD_XML_DB(MemTable &dataset, const QString &arquivo)
{
    importaArquivoDoDisco(arquivo);
    abreXmlDb(chaveArquivo(arquivo));
    // With nothing stored under the name, the dataset is left untouched and no error is raised;
    // callers who need to know ask XML_DB_EXISTE first.
    if (cdsXML_DB.recordCount() == 0)
        return;
    const QByteArray conteudo = cdsXML_DB.value(QStringLiteral("ARQUIVO")).toBytes();
    dataset.loadFromXml(conteudo);
}

void TDM::SAVE_XML_DB(MemTable &dataset, const QString &arquivo)
{
    // A row still being edited is posted first, so that its values go into the saved content.
    if (dataset.state() == DataSetState::Edit || dataset.state() == DataSetState::Insert)
        dataset.post();
    // Merging turns the current rows into the base data, so the saved XML carries no pending
    // changes.
    dataset.mergeChangeLog();
    const QByteArray pacote = dataset.saveToXml();
    // The disk file is not imported here: the dataset's content replaces it, and the file is only
    // set aside.
    gravaEMoveDoDisco(chaveArquivo(arquivo), pacote, arquivoNoDisco(arquivo));
}

bool TDM::XML_DB_DELETE(const QString &arquivo)
{
    try {
        Query qrXML(Conexao, kSqlXmlDelete);
        qrXML.param(QStringLiteral("NOME")) = chaveArquivo(arquivo);
        qrXML.execute();
        // True means the statement ran, even if no row had that name. A disk file of the same name
        // is not touched and would be imported by the next load.
        return true;
    } catch (...) {
        return false;
    }
}

// ---- Parameters

QString TDM::RETORNA_PARAMETRO(const QString &modulo, const QString &parametro)
{
    Query q(Conexao, kSqlConfig);
    q.param(QStringLiteral("MODULO")) = modulo;
    q.param(QStringLiteral("PARAMETRO")) = parametro;
    loadFromQuery(CdsConfig_LUMET, q);
    QString valor;
    if (CdsConfig_LUMET.recordCount() > 0)
        valor = CdsConfig_LUMET.value(QStringLiteral("VALOR")).toString().trimmed();
    CdsConfig_LUMET.close();
    return valor;
}

// ---- Report signatures

void TDM::defineCamposAssinatura(MemTable &tabela)
{
    // The table is closed and its old definitions cleared first, so the layout is built from
    // nothing even if the table was in use.
    tabela.close();
    tabela.clearFieldDefs();
    tabela.addFieldDef({ QStringLiteral("COD_EMPRESA"), FieldType::String, 6 });
    // Each position gets its group of four fields, for example FAZ_CENTRO, NOME_CENTRO,
    // CARGO_CENTRO and CPF_CENTRO.
    for (const char *posicao : { "ESQUERDA", "CENTRO", "DIREITA" }) {
        const QString p = QString::fromLatin1(posicao);
        tabela.addFieldDef({ QStringLiteral("FAZ_") + p, FieldType::Boolean });
        tabela.addFieldDef({ QStringLiteral("NOME_") + p, FieldType::String, 200 });
        tabela.addFieldDef({ QStringLiteral("CARGO_") + p, FieldType::String, 200 });
        tabela.addFieldDef({ QStringLiteral("CPF_") + p, FieldType::String, 20 });
    }
    // A second loop puts the three TIPO_ fields after all the groups, which gives 1 + 12 + 3 = 16
    // fields.
    for (const char *posicao : { "ESQUERDA", "CENTRO", "DIREITA" })
        tabela.addFieldDef({ QStringLiteral("TIPO_") + QString::fromLatin1(posicao), FieldType::Integer });
}

// True tells the caller to go on with the report, with or without signatures; false means the user
// chose to define them now.
bool TDM::VerificaAssinatura(const QString &codEmpresa)
{
    const QString arquivo = RetornaCaminho(QStringLiteral("D")) + QLatin1String(kArquivoAssinaturas);
    if (XML_DB_EXISTE(arquivo)) {
        CdsAssinatura.close();
        LOAD_XML_DB(CdsAssinatura, arquivo);
    } else {
        // On first use an empty table is created and saved, so that later calls find it in the
        // store.
        defineCamposAssinatura(CdsAssinatura);
        CdsAssinatura.createDataSet();
        CdsAssinatura.emptyDataSet();
        SAVE_XML_DB(CdsAssinatura, arquivo);
    }

    // "0007" and "7" are the same entity: the code is the number's plain text.
    const QString codigo = QString::number(Value(ZerosEsquerda(codEmpresa, 4)).toInt());
    // The filter stays on after the return, leaving CdsAssinatura limited to this entity. For code
    // 0007 the condition is COD_EMPRESA = '7'.
    CdsAssinatura.setFiltered(false);
    CdsAssinatura.setFilter(QStringLiteral("COD_EMPRESA = '") + codigo + QStringLiteral("'"));
    CdsAssinatura.setFiltered(true);
    // Relies on recordCount counting only the rows that pass the filter.
    if (CdsAssinatura.recordCount() > 0)
        return true;

    const MsgButton resposta = userInterface().messageBox(QStringLiteral("Definir Assinaturas?"),
        QStringLiteral("Relatório sem Assinatura definida para a Entidade: \"") + codigo
            + QStringLiteral("\" ") + QStringLiteral("\r\n")
            + QStringLiteral("Deseja definir as assinaturas agora?") + QStringLiteral("\r\n\r\n")
            + QStringLiteral("Obs.: Caso escolha \"NÃO\" o relatório será apresentado sem as assinaturas."),
        MsgIcon::Question, Yes | No, No);
    // Only an explicit Yes gives false; any other answer lets the report go on unsigned.
    return resposta != Yes;
}

// ---- Entities under one AUDESP code

QString TDM::UG_MESMO_COD_AUDESP()
{
    // The client row is loaded on the first call and reused, while CDSUG below is read afresh each
    // time.
    if (!cdsCliente.isOpen()) {
        Query q(Conexao, QStringLiteral("select * from CADCLI"));
        loadFromQuery(cdsCliente, q);
    }
    cdsCliente.first();
    const Value empresa = cdsCliente.value(QStringLiteral("EMPRESA"));

    CDSUG.close();
    Query q(Conexao, kSqlUG);
    loadFromQuery(CDSUG, q);
    QString codigo;
    if (!empresa.isNull() && CDSUG.locate(QStringLiteral("EMPRESA"), { empresa }))
        codigo = CDSUG.value(QStringLiteral("CODAUDESP")).toString();

    QStringList lista;
    for (CDSUG.first(); !CDSUG.eof(); CDSUG.next()) {
        // Codes are compared as text, and null is treated as whatever toString gives for it.
        if (CDSUG.value(QStringLiteral("CODAUDESP")).toString() != codigo)
            continue;
        const bool gera = CDSUG.value(QStringLiteral("GERA_AUDESP")).toString() == QLatin1String("S");
        // The module's own entity belongs in the list when its TIPO is 1, even if it is not marked
        // with GERA_AUDESP.
        const bool propria = CDSUG.value(QStringLiteral("TIPO")).toString() == QLatin1String("1")
            && Value::compare(CDSUG.value(QStringLiteral("EMPRESA")), empresa) == 0;
        if (gera || propria)
            lista << CDSUG.value(QStringLiteral("EMPRESA")).toString();
    }
    if (lista.isEmpty())
        lista << empresa.toString();
    // The parentheses make the text fit an SQL IN condition. If own entity 1 has TIPO 1, and 2
    // with S and 3 with N share its code, the result is (1,2).
    return QLatin1Char('(') + lista.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace vardel
