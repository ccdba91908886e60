#pragma once
// The entity record: the data module's typed view of the CADCLI row of the entity it works
// for. On creation it brings CADCLI (and TABEMPRESA.TIPO) up to the columns the suite needs,
// loads the main values once, and then offers typed access to further columns, the lock
// dates and the suite's parameter table CONFIG_LUMET.
//
//   TCadCli cadCli(dm.Conexao);          // entity -1: no entity filter, the first row
//   cadCli.CLNT1(); cadCli.Exercicio();   // loaded values
//   cadCli.GetCampo("PREN");              // any column, read now
//   cadCli.RETORNA_PARAMETRO("CONTAS", "CAMINHO");
//
// Databases at structure script 15344 or later keep several entities, told apart by the
// column DB; FiltraDB gives the condition to append to a statement for this object's entity.

#include "environment/firebird/Query.h"
#include "environment/tabelas/MemTable.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace vardel
{

// First structure script of the multi-entity databases.
inline constexpr int kScriptMultiEntidade = 15344;

class TCadCli
{
public:
    // Stores the connection (not owned) and the entity number and runs
    // refreshConnection(db). Database errors of the load propagate.
    explicit TCadCli(Connection &conexao, int db = -1);
    ~TCadCli();
    TCadCli(const TCadCli &) = delete;
    TCadCli &operator=(const TCadCli &) = delete;

    // Works for entity db from now on: a different number makes the loaded values stale; a
    // negative one forgets the structure script read, 0 or more opens the connection when
    // closed. With the connection open: the session's entity context and the main values.
    void refreshConnection(int db);

    // "SET_CONTEXTO('_DB', <entity>)" on the connection when it is open; errors are ignored.
    void setContextoDB(Connection &conexao);

    // The entity condition to append to a statement: empty when the database keeps one
    // entity or the number is negative; else "  WHERE CC.DB = 5 " (kind, alias optional).
    QString FiltraDB(const QString &alias, const QString &tipoFiltro);

    // A column of the entity's row, as text. Raises "Campo: X não encontrado na tabela
    // cadcli. ..." when the table has no such column.
    QString GetCampo(const QString &campo);
    // Writes a column of the entity's rows: the text, or null when it is empty. The column
    // must be one of CADCLI's (same message as GetCampo otherwise).
    void SetCampo(const QString &campo, const QString &valor);

    // VALOR (trimmed) of the CONFIG_LUMET row of that module and parameter, exact match;
    // empty when absent or when the connection is closed. Read once, then cached.
    QString RETORNA_PARAMETRO(const QString &modulo, const QString &parametro);
    // Kept for the suite's callers: the parameter cache lives as long as the object.
    void FECHA_CDS_PARAMETRO() { }

    // ---- Values loaded at creation
    const QString &Exercicio() const { return FExercicio; }
    const QString &Estado() const { return FEstado; }
    const QString &CNPJ() const { return FCNPJ; }
    const QString &CLNT1() const { return FCLNT1; }
    const QString &CIDADE() const { return FCidade; }
    const QString &ENDERECO() const { return FENDERECO; }
    const QString &Cidade_IBGE() const { return FCidade_IBGE; }
    bool SEMXML() const { return FSEMXML; }
    bool CARREGAXML() const { return FCarregaXML; }
    bool CONTROLE_RESERVA() const { return FCONTROLE_RESERVA; }
    bool PCASP() const { return FPCASP; }
    bool GeraOrdemCreditoAutomatico() const { return FOrdcre; }
    int CICLO_PPA() const { return FCicloPPA; }
    // The structure script read by EstruturaDB; -1 before it is read.
    int NROSCRIPT() const { return vNROSCRIPT; }
    bool Atualizado() const { return FAtualizado; }
    int DB() const { return FDB; }
    Connection &Conexao() const { return FConexao; }

    // ---- Read from the database at each call (empty or false with the connection closed)
    // The database keeps several entities (VERSAO.NROSCRIPT >= 15344); read once, cached.
    bool EstruturaDB();
    QString Empresa();
    QString EmpresaTipo();
    bool Implantado();
    QString LeiPPAInicial();
    QString LeiLDOInicial();
    QString LeiLOAInicial();
    QString PKLeiPPAInicial();
    QString PKLeiLDOInicial();
    // Lock dates: cached once read. Writing goes to the database; the cache stays.
    QString TRAVA();
    QString TRAVADIARIO();
    void setTRAVA(const QString &valor);
    void setTRAVADIARIO(const QString &valor);

    // The message of a column that CADCLI does not have.
    static QString mensagemCampoInexistente(const QString &campo);
    // The columns the load adds when missing, "TABELA.COLUNA" -> "ALTER TABLE ..." text, in order.
    static QStringList alteracoesEstrutura(const QStringList &existentes);

private:
    void carregaValores();
    void atualizaEstrutura();
    // Opens FQuery on sql, returns the first row's column as text (empty when no row), closes.
    QString primeiroValor(const QString &sql, const QString &coluna);
    QString lei(const QString &coluna, const QString &tipoLei);
    QString trava(QString &cache, const QString &coluna);
    // The column's name as CADCLI has it; empty when it has no such column.
    QString colunaReal(const QString &campo);

    Connection &FConexao;
    int FDB = -1;
    int vNROSCRIPT = -1;
    bool FEstruturaDB = false;
    bool FAtualizado = false;
    QString FExercicio, FEstado, FCNPJ, FCLNT1, FCidade, FENDERECO, FCidade_IBGE;
    bool FSEMXML = false, FCarregaXML = false, FCONTROLE_RESERVA = false, FPCASP = false, FOrdcre = false;
    int FCicloPPA = 0;
    QString FTRAVA, FTRAVADIARIO;
    std::unique_ptr<Query> FQuery, FQryAux;
    std::unique_ptr<MemTable> FCdsConfig_LUMET;
};

// A field value as text the way the screens show it: dates in the regional short form,
// NUMERIC values with the regional decimal separator, the rest as Value::toString.
QString textoCampo(const Value &valor);

} // namespace vardel
