#pragma once
// The data module: the suite's shared non-visual module. It owns the data connections,
// the entity record, and the services the suite's modules call on it by name: entity locks,
// the file store inside the database (XMLFORFILES), the suite's parameters, the check that a
// report has its signatures defined, and the list of entities under one AUDESP code.
//
// One instance lives from start-up to the end of the program; DM() finds it (the suite's
// code looks the module up by the name "dm"). Creating it opens its connection through the
// connection's before-connect (installation file, probe) and loads the entity record; while
// it exists the error handler can close and reopen that connection after a lost one, once
// the program has registered reconexao() with it.
//
//   TDM dm;                                   // after the main window
//   RegistroConexaoDM registro(&dm.reconexao());  // errors/AppException
//   dm.CadCli->CLNT1();
//   dm.PoeTravaEntidade("TRA", "1", "31/01/2025");
//   if (!dm.VerificaAssinatura("0007")) ...   // the user wants to define signatures

#include "environment/firebird/Query.h"
#include "environment/modulodados/EstadoModuloDados.h"
#include "environment/modulodados/TCadCli.h"
#include "environment/tabelas/MemTable.h"

#include <QString>
#include <memory>

namespace vardel
{

class ReconnectingConnection; // firebird/ReconnectingConnection.h
class TFluxoLUMET; // ponte/TFluxoLUMET.h (not linked here)

// Key of the report signatures in the file store (after the folder of path code "D").
inline constexpr const char *kArquivoAssinaturas = "ASSINATURA_RELATORIO.XML";
// Prefix a disk file takes once it has been written into the file store.
inline constexpr const char *kPrefixoImportado = "_IMPORTADO_";

class TDM
{
public:
    // DataModuleCreate: opens qrCliente (and so Conexao), then creates CadCli with entity -1.
    // Errors propagate (the module is then not created).
    TDM();
    // DataModuleDestroy: frees CadCli, closes the connections.
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    // ---- Components
    EstadoModuloDados Estado; // mExercicio, VarLocalServidor, VarLocalArquivos (set at each connect)
    Connection Conexao; // the yearly database (WIN1252, trimmed CHAR)
    Connection ConexaoPCASP; // the table-definition database (opened on demand)
    Query qrCliente; // "SELECT * FROM CADCLI", kept open while the module lives
    MemTable cdsCliente; // the entity row (UG_MESMO_COD_AUDESP, the "Cliente" pipeline)
    MemTable CdsTravaEntidade; // entity locks, from TABEMPRESA, indexed on EMPRESA
    MemTable cdsXML_DB; // the file store's row of one key
    MemTable CdsConfig_LUMET; // one parameter row of CONFIG_LUMET
    MemTable CdsAssinatura; // report signatures (pipeline "DBPAssinatura")
    MemTable CDSUG; // entities and their AUDESP codes
    std::unique_ptr<TCadCli> CadCli;
    // The workflow bridge. Nothing in this module assigns it; whoever does hands over the
    // bridge's own deleter with it (TFluxoLUMET::Novo), so the module frees it without
    // linking the bridge.
    std::unique_ptr<TFluxoLUMET, void (*)(TFluxoLUMET *)> FluxoLUMET { nullptr, nullptr };

    // Conexao as the error handler reopens it: after the opening, the entity query and the
    // session's entity context are set up again.
    ReconnectingConnection &reconexao() { return *m_reconexao; }

    const QString &mExercicio() const { return Estado.mExercicio; }
    const QString &VarLocalServidor() const { return Estado.VarLocalServidor; }
    const QString &VarLocalArquivos() const { return Estado.VarLocalArquivos; }

    // ---- Services
    QString GET_USUARIO() const { return {}; } // this module has no login
    QString GET_MODULO() const { return QStringLiteral("CONTAS"); }
    void CaptionForm(void * /*form*/) { }

    // Kind "TRA" (TRAVA) or "TDO" (TRAVADIARIO); other kinds do nothing. The lock moves only
    // forward: a date before the current one leaves it. Date as "dd/mm/yyyy".
    void PoeTravaEntidade(const QString &tipo, const QString &empresa, const QString &data);
    void TiraTravaEntidade(const QString &tipo, const QString &empresa);

    // File store: the key is the path's file name, upper-cased. A disk file of that path (its
    // name in any letter case) is written into the store first and then moved aside to
    // "_IMPORTADO_" + its name.
    bool XML_DB_EXISTE(const QString &arquivo);
    void LOAD_XML_DB(MemTable &dataset, const QString &arquivo);
    void SAVE_XML_DB(MemTable &dataset, const QString &arquivo);
    bool XML_DB_DELETE(const QString &arquivo);

    QString RETORNA_PARAMETRO(const QString &modulo, const QString &parametro);
    // true: print (signatures defined, or the user chose to print without them); false: the
    // user wants to define the signatures now. Leaves CdsAssinatura filtered on the entity.
    bool VerificaAssinatura(const QString &codEmpresa);
    // "(1,4)": the entities reporting to AUDESP under this entity's code.
    QString UG_MESMO_COD_AUDESP();

    void SALVA_WEB_TCE(const QString &, const QString &, const QString &, const QString &, const QString &) {
    }
    void SALVA_WEB(
        const QString &, const QString &, const QString &, const QString &, const QString &, const QString &)
    {
    }

    // ---- Helpers (public for the suite's tools and tests)
    static QString chaveArquivo(const QString &arquivo);
    // The disk name a stored file is moved to: same folder, "_IMPORTADO_" + name.
    static QString caminhoImportado(const QString &arquivo);
    // Creates CdsAssinatura's fields (closed table).
    static void defineCamposAssinatura(MemTable &tabela);

private:
    void abreTravaEntidade();
    void abreXmlDb(const QString &chave);
    // Writes content under key (one transaction); raises when the database refused it.
    void gravaNoBanco(const QString &chave, const QByteArray &conteudo);
    // Writes the content and moves the disk file noDisco (when not empty) aside, in one
    // transaction: when the move fails, the write is rolled back and the error raised.
    void gravaEMoveDoDisco(const QString &chave, const QByteArray &conteudo, const QString &noDisco);
    // A disk file of that path: into the store, then moved aside.
    void importaArquivoDoDisco(const QString &arquivo);
    static void moveParaImportado(const QString &arquivo);
    static QString arquivoNoDisco(const QString &arquivo);

    std::unique_ptr<ReconnectingConnection> m_reconexao;
};

// The process-wide data module; nullptr while none exists.
TDM *DM();

} // namespace vardel
