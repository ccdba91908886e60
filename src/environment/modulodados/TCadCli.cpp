/*
 * Keeps one entity's CADCLI data over a borrowed connection. Construction ends in
 * refreshConnection, which sets the session context and, while the loaded values are stale, adds
 * absent columns and then fills the members behind the plain accessors. Later reads build a
 * select, append the condition from FiltraDB and mostly pass through primeiroValor. They share
 * FQuery, while FQryAux serves the catalogue and script reads, so each statement is closed before
 * its next use. FiltraDB relies on EstruturaDB to learn whether the database has the DB column at
 * all.
 */
#include "environment/modulodados/TCadCli.h"

#include "environment/base/Errors.h"
#include "environment/tabelas/QueryRowSource.h"
#include "environment/texto/Regional.h"

#include <QRegularExpression>
#include <QSet>

namespace vardel
{

namespace
{

// Columns the suite needs, in the order they are added, with their type.
struct ColunaNecessaria {
    const char *tabela;
    const char *coluna;
    const char *tipo;
};

// Table and column names are in upper case because they are compared, case included, with the
// names in the Firebird catalogue, which stores unquoted identifiers that way.
const ColunaNecessaria kColunas[] = {
    { "CADCLI", "EST", "VARCHAR(2)" },
    { "CADCLI", "MEXER", "VARCHAR(4)" },
    { "CADCLI", "CGC", "VARCHAR(18)" },
    { "CADCLI", "CLNT1", "VARCHAR(80)" },
    { "CADCLI", "CONTROLE_RESERVA", "VARCHAR(1)" },
    { "CADCLI", "CID", "VARCHAR(30)" },
    { "CADCLI", "SEMXML", "VARCHAR(1)" },
    { "CADCLI", "CICLO_PPA", "INTEGER" },
    { "CADCLI", "PCASP", "VARCHAR(1)" },
    { "CADCLI", "CIDADE_IBGE", "VARCHAR(7)" },
    { "CADCLI", "CARREGA_XML", "VARCHAR(1)" },
    { "CADCLI", "EMPRESA", "INTEGER" },
    { "TABEMPRESA", "TIPO", "INTEGER" },
};

// The catalogue pads its names with blanks, so both are trimmed before they are joined into keys
// such as CADCLI.EST.
const QString kSqlColunas
    = QStringLiteral("select trim(rdb$relation_name) as TABELA, trim(rdb$field_name) as CAMPO "
                     "from rdb$relation_fields where rdb$relation_name in ('CADCLI', 'TABEMPRESA')");

// Only the exact text S counts as yes; null, a lower-case s or any other text is no.
bool sim(const Value &v)
{
    return !v.isNull() && v.toString() == QLatin1String("S");
}

// Null counts as 0, so a caller cannot tell an empty column from a stored zero.
int inteiro(const Value &v)
{
    if (v.isNull())
        return 0;
    return int(v.toInt());
}

} // namespace

// The format follows the type held in the value's storage, not the column's declared type, and
// whatever is not a date, a timestamp, a Decimal or a double falls through to toString.
QString textoCampo(const Value &valor)
{
    const auto &s = valor.storage();
    if (const auto *d = std::get_if<QDate>(&s))
        return formataData(*d);
    if (const auto *dt = std::get_if<QDateTime>(&s)) {
        // A timestamp at exactly midnight is shown as a bare date, so one with 00:00:00 prints no
        // time, while one second later the text ends in 00:00:01.
        if (dt->time() == QTime(0, 0))
            return formataData(dt->date());
        return formataData(dt->date()) + QLatin1Char(' ') + dt->time().toString(QStringLiteral("hh:mm:ss"));
    }
    // The value's own scale sets the decimals asked for, so a number held with scale 2 is
    // formatted with 2.
    if (const auto *dec = std::get_if<Decimal>(&s))
        return formataDecimal(*dec, dec->scale);
    // The text of a double comes with a point, which is swapped for the regional separator.
    if (std::holds_alternative<double>(s))
        return valor.toString().replace(QLatin1Char('.'), separadorDecimal());
    return valor.toString();
}

// FDB already equals db when refreshConnection runs, so the first load depends on FAtualizado
// starting as false. With a negative db nothing is opened here, and the values load only if the
// caller's connection is already open.
TCadCli::TCadCli(Connection &conexao, int db)
    : FConexao(conexao)
    , FDB(db)
    , FQuery(std::make_unique<Query>(conexao))
    , FQryAux(std::make_unique<Query>(conexao))
{
    refreshConnection(db);
}

TCadCli::~TCadCli()
{
    // Closing the working statements never throws; the connection is not ours.
    try {
        FQuery->close();
        FQryAux->close();
    } catch (...) {
    }
}

void TCadCli::refreshConnection(int db)
{
    // The same number again keeps the loaded values and only renews the session context.
    if (db != FDB)
        FAtualizado = false;
    FDB = db;
    if (db < 0)
        vNROSCRIPT = -1;
    else if (!FConexao.isOpen())
        FConexao.open();
    if (FConexao.isOpen()) {
        // The context is set before the load, so the load's statements already run under this
        // entity's context.
        setContextoDB(FConexao);
        if (!FAtualizado)
            carregaValores();
    }
}

void TCadCli::setContextoDB(Connection &conexao)
{
    // The context always carries this object's FDB, whichever connection is passed, and a negative
    // number is sent too, as the text -1.
    if (!conexao.isOpen())
        return;
    try {
        conexao.execute(
            QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', :DB)"), { Value(QString::number(FDB)) });
    } catch (...) {
        // A database without the procedure works without the context.
    }
}

QString TCadCli::FiltraDB(const QString &alias, const QString &tipoFiltro)
{
    // The sign is tested first, so a negative entity never causes a read of VERSAO.
    if (FDB < 0 || !EstruturaDB())
        return {};
    // Blanks around each piece let callers append the result to any statement. Entity 5 with no
    // alias and WHERE gives "  WHERE DB = 5 ", and a further condition can follow it with AND.
    QString filtro = QStringLiteral(" ");
    if (!tipoFiltro.trimmed().isEmpty())
        filtro += QLatin1Char(' ') + tipoFiltro + QLatin1Char(' ');
    if (!alias.trimmed().isEmpty())
        filtro += alias + QLatin1Char('.');
    filtro += QStringLiteral("DB = ") + QString::number(FDB) + QLatin1Char(' ');
    return filtro;
}

// Works on names alone, without a database. If CADCLI.PCASP is absent from the list, the result
// holds ALTER TABLE CADCLI ADD PCASP VARCHAR(1); names are matched case included.
QStringList TCadCli::alteracoesEstrutura(const QStringList &existentes)
{
    QSet<QString> tem;
    for (const QString &e : existentes)
        tem.insert(e.trimmed());
    QStringList comandos;
    for (const ColunaNecessaria &c : kColunas) {
        const QString tabela = QString::fromLatin1(c.tabela);
        const QString coluna = QString::fromLatin1(c.coluna);
        if (!tem.contains(tabela + QLatin1Char('.') + coluna))
            comandos << QStringLiteral("ALTER TABLE ") + tabela + QStringLiteral(" ADD ") + coluna
                    + QLatin1Char(' ') + QString::fromLatin1(c.tipo);
    }
    return comandos;
}

void TCadCli::atualizaEstrutura()
{
    QStringList existentes;
    try {
        FQryAux->setSql(kSqlColunas);
        FQryAux->open();
        for (; !FQryAux->eof(); FQryAux->next())
            existentes << FQryAux->field(0).toString().trimmed() + QLatin1Char('.')
                    + FQryAux->field(1).toString().trimmed();
        FQryAux->close();
    } catch (...) {
        // If the catalogue cannot be read, no table is altered: with a partial list, columns that
        // exist would look absent.
        try {
            FQryAux->close();
        } catch (...) {
        }
        return;
    }
    // A user without the right to alter tables works on what there is; the load that
    // follows names any column still missing.
    for (const QString &comando : alteracoesEstrutura(existentes)) {
        // Each command has its own handler, so one refused column does not stop the ones after it.
        try {
            FConexao.execute(comando);
        } catch (...) {
        }
    }
}

void TCadCli::carregaValores()
{
    // Must come first, because the select below names columns that an older database may not have
    // yet.
    atualizaEstrutura();
    // The values are read by position below, so a column added in the middle shifts every later
    // index. CC.CGC stands at both 2 and 8, which is why ENDERE is 9, and EMPRESA at 13 is
    // selected but not kept.
    FQuery->setSql(QStringLiteral("select CC.EST, CC.MEXER, CC.CGC, CC.SEMXML, CC.CLNT1, CC.CICLO_PPA, "
                                  "CC.CONTROLE_RESERVA, CC.CID, CC.CGC, CC.ENDERE, CC.PCASP, CC.CIDADE_IBGE, "
                                  "CC.CARREGA_XML, CC.EMPRESA, CC.ORDCRE from CADCLI CC")
        + FiltraDB(QStringLiteral("CC"), QStringLiteral("WHERE")));
    FQuery->open();
    try {
        // Set only after the select has opened: a failed open leaves it false, and the next
        // refreshConnection tries the load again.
        FAtualizado = true;
        FEstado = FQuery->field(0).toString();
        FExercicio = FQuery->field(1).toString();
        FCNPJ = FQuery->field(2).toString();
        FSEMXML = sim(FQuery->field(3));
        FCLNT1 = FQuery->field(4).toString();
        FCicloPPA = inteiro(FQuery->field(5));
        FCONTROLE_RESERVA = sim(FQuery->field(6));
        FCidade = FQuery->field(7).toString();
        FENDERECO = FQuery->field(9).toString();
        FPCASP = sim(FQuery->field(10));
        FCidade_IBGE = FQuery->field(11).toString();
        FCarregaXML = sim(FQuery->field(12));
        FOrdcre = sim(FQuery->field(14));
    } catch (...) {
        // FQuery is shared by the other readers, so it is closed before the error goes on.
        FQuery->close();
        throw;
    }
    FQuery->close();
}

// The value goes through textoCampo, so dates and decimals come back in the regional form, not in
// the database's. The caller must not be in the middle of reading FQuery, since its statement is
// replaced here.
QString TCadCli::primeiroValor(const QString &sql, const QString &coluna)
{
    if (!FConexao.isOpen())
        return {};
    FQuery->setSql(sql);
    FQuery->open();
    QString valor;
    try {
        valor = textoCampo(FQuery->field(coluna));
    } catch (...) {
        FQuery->close();
        throw;
    }
    FQuery->close();
    return valor;
}

bool TCadCli::EstruturaDB()
{
    // The value -1 means not read yet. With the connection closed the last known answer is
    // returned, which is false at first.
    if (vNROSCRIPT == -1 && FConexao.isOpen()) {
        FQryAux->setSql(QStringLiteral("SELECT NROSCRIPT FROM VERSAO"));
        FQryAux->open();
        int numero = 0;
        try {
            numero = inteiro(FQryAux->field(QStringLiteral("NROSCRIPT")));
        } catch (...) {
            FQryAux->close();
            throw;
        }
        FQryAux->close();
        // Stored only after a successful read, so an error leaves -1 and the next call asks again.
        vNROSCRIPT = numero;
        // This is the same as numero >= kScriptMultiEntidade: 15343 gives false and 15344 gives
        // true.
        FEstruturaDB = numero > kScriptMultiEntidade - 1;
    }
    return FEstruturaDB;
}

QString TCadCli::Empresa()
{
    if (!FConexao.isOpen())
        return {};
    return primeiroValor(QStringLiteral("select empresa from cadcli ")
            + FiltraDB(QStringLiteral("CADCLI"), QStringLiteral("WHERE")),
        QStringLiteral("EMPRESA"));
}

QString TCadCli::EmpresaTipo()
{
    if (!FConexao.isOpen())
        return {};
    // The statement ends in the join's ON clause, so the entity condition is added with AND rather
    // than WHERE: for entity 5 the clause goes on with AND B.DB = 5.
    return primeiroValor(
        QStringLiteral("select a.tipo from tabempresa a inner join cadcli b on b.empresa = a.empresa ")
            + FiltraDB(QStringLiteral("B"), QStringLiteral("AND")),
        QStringLiteral("Tipo"));
}

bool TCadCli::Implantado()
{
    if (!FConexao.isOpen())
        return false;
    // A null ORCAMENTO becomes IMPLANTADO and so counts as true, while a result without rows gives
    // empty text and therefore false.
    return primeiroValor(QStringLiteral("select coalesce(orcamento, 'IMPLANTADO') as orcamento from cadcli ")
                   + FiltraDB(QStringLiteral("CADCLI"), QStringLiteral("WHERE")),
               QStringLiteral("ORCAMENTO"))
        == QLatin1String("IMPLANTADO");
}

// Serves both the law text and its key: coluna is the column selected and also the one read back.
QString TCadCli::lei(const QString &coluna, const QString &tipoLei)
{
    if (!FConexao.isOpen())
        return {};
    const QString filtro = FiltraDB(QStringLiteral("AUTORCAM"), QStringLiteral("WHERE"));
    const QString condicao = QStringLiteral("AUTORCAM.TIPOLEI = '") + tipoLei + QStringLiteral("'");
    // The law condition needs WHERE when there is no entity filter and AND when there is one. For
    // entity 5 and PPA the text ends in WHERE AUTORCAM.DB = 5 AND AUTORCAM.TIPOLEI = 'PPA'.
    return primeiroValor(QStringLiteral("select AUTORCAM.") + coluna + QStringLiteral(" from AUTORCAM ")
            + filtro + (filtro.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) + condicao,
        coluna);
}

QString TCadCli::LeiPPAInicial()
{
    return lei(QStringLiteral("LEI"), QStringLiteral("PPA"));
}
QString TCadCli::LeiLDOInicial()
{
    return lei(QStringLiteral("LEI"), QStringLiteral("LDO"));
}
// The suite has always answered this one with the LDO law; its callers expect that.
QString TCadCli::LeiLOAInicial()
{
    return lei(QStringLiteral("LEI"), QStringLiteral("LDO"));
}
// Runs the same selection as LeiPPAInicial but answers with the row's key.
QString TCadCli::PKLeiPPAInicial()
{
    return lei(QStringLiteral("PK_AUTORCAM"), QStringLiteral("PPA"));
}
QString TCadCli::PKLeiLDOInicial()
{
    return lei(QStringLiteral("PK_AUTORCAM"), QStringLiteral("LDO"));
}

// The cache comes in by reference, so one routine serves both lock columns, each with its own
// member.
QString TCadCli::trava(QString &cache, const QString &coluna)
{
    // Blank text does not count as cached, so an entity without a lock is asked for again at each
    // call. A filled cache answers even with the connection closed.
    if (!cache.trimmed().isEmpty())
        return cache;
    if (!FConexao.isOpen())
        return {};
    cache = primeiroValor(QStringLiteral("select ") + coluna + QStringLiteral(" FROM CADCLI ")
            + FiltraDB(QString(), QStringLiteral("WHERE")),
        coluna);
    return cache;
}

QString TCadCli::TRAVA()
{
    return trava(FTRAVA, QStringLiteral("TRAVA"));
}
QString TCadCli::TRAVADIARIO()
{
    return trava(FTRAVADIARIO, QStringLiteral("TRAVADIARIO"));
}
void TCadCli::setTRAVA(const QString &valor)
{
    SetCampo(QStringLiteral("TRAVA"), valor);
}
void TCadCli::setTRAVADIARIO(const QString &valor)
{
    SetCampo(QStringLiteral("TRAVADIARIO"), valor);
}

QString TCadCli::mensagemCampoInexistente(const QString &campo)
{
    return QStringLiteral("Campo: ") + campo + QStringLiteral(" não encontrado na tabela cadcli.")
        + QStringLiteral("\r\n")
        + QStringLiteral("Por favor atualizar o sistema ou entra em contato com o nosso suporte");
}

QString TCadCli::GetCampo(const QString &campo)
{
    // Selecting every column lets hasField test the name on the result itself, with no separate
    // catalogue read.
    FQuery->setSql(QStringLiteral("select * from cadcli ") + FiltraDB(QString(), QStringLiteral("WHERE")));
    FQuery->open();
    QString valor;
    try {
        // Raised inside the try so that the handler below closes FQuery for this error as well.
        if (campo.trimmed().isEmpty() || !FQuery->hasField(campo.trimmed()))
            throw VardelError(mensagemCampoInexistente(campo));
        valor = textoCampo(FQuery->field(campo.trimmed()));
    } catch (...) {
        FQuery->close();
        throw;
    }
    FQuery->close();
    return valor;
}

// An exact match wins over one that differs only in case, because quoted identifiers allow both
// "Obs" and "OBS" in one table. Asked for cgc, it finds CGC; among several inexact matches the
// first read is kept.
QString TCadCli::colunaReal(const QString &campo)
{
    const QString procurado = campo.trimmed();
    if (procurado.isEmpty())
        return {};
    FQryAux->setSql(QStringLiteral("select trim(rdb$field_name) as CAMPO from rdb$relation_fields "
                                   "where rdb$relation_name = 'CADCLI'"));
    FQryAux->open();
    QString exato, semCaixa;
    try {
        for (; !FQryAux->eof(); FQryAux->next()) {
            const QString nome = FQryAux->field(0).toString().trimmed();
            if (nome == procurado)
                exato = nome;
            else if (semCaixa.isEmpty() && nome.compare(procurado, Qt::CaseInsensitive) == 0)
                semCaixa = nome;
        }
    } catch (...) {
        FQryAux->close();
        throw;
    }
    FQryAux->close();
    return exato.isEmpty() ? semCaixa : exato;
}

void TCadCli::SetCampo(const QString &campo, const QString &valor)
{
    // Only a column CADCLI really has goes into the statement, written as the table names it.
    const QString coluna = colunaReal(campo);
    if (coluna.isEmpty())
        throw VardelError(mensagemCampoInexistente(campo));
    static const QRegularExpression simples(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    // Plain upper-case names go in bare. Any other is quoted with inner quotes doubled, since
    // Firebird would fold an unquoted Obs to OBS and miss the column.
    const QString nome = simples.match(coluna).hasMatch() ? coluna
                                                          : QLatin1Char('"')
            + QString(coluna).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    // When FiltraDB gives nothing, the statement has no WHERE and writes every row of CADCLI.
    Query q(FConexao,
        QStringLiteral("UPDATE CADCLI SET ") + nome + QStringLiteral(" = :VALOR ")
            + FiltraDB(QString(), QStringLiteral("WHERE")));
    q.param(QStringLiteral("VALOR")) = valor.isEmpty() ? Value() : Value(valor);
    q.execute();
}

QString TCadCli::RETORNA_PARAMETRO(const QString &modulo, const QString &parametro)
{
    if (!FConexao.isOpen())
        return {};
    if (!FCdsConfig_LUMET || !FCdsConfig_LUMET->isOpen()) {
        // Built in a local table and moved to the member only once loaded and indexed, so a failed
        // load leaves no half-filled cache behind.
        auto tabela = std::make_unique<MemTable>(QStringLiteral("FCdsConfig_LUMET"));
        Query q(FConexao,
            QStringLiteral("SELECT A.MODULO, A.PARAMETRO, A.VALOR FROM CONFIG_LUMET A ")
                + FiltraDB(QStringLiteral("A"), QStringLiteral("WHERE")));
        loadFromQuery(*tabela, q);
        // The field order fixes the order of the key values passed to findKey: module first, then
        // parameter.
        tabela->addIndex(QStringLiteral("IDX_MODULO_PARAMETRO"), QStringLiteral("MODULO;PARAMETRO"));
        tabela->setIndexName(QStringLiteral("IDX_MODULO_PARAMETRO"));
        FCdsConfig_LUMET = std::move(tabela);
    }
    // The index ignores trailing blanks; the pair must be the same text.
    MemTable &t = *FCdsConfig_LUMET;
    if (!t.findKey({ Value(modulo), Value(parametro) }))
        return {};
    // Rows that compare equal stand together in index order, so the walk covers only that run. If
    // "CAMINHO " comes before "CAMINHO", the first is passed over and the second answers; the
    // first unequal row ends the search.
    for (; !t.eof(); t.next()) {
        const QString m = t.value(QStringLiteral("MODULO")).toString();
        const QString p = t.value(QStringLiteral("PARAMETRO")).toString();
        if (m == modulo && p == parametro)
            return t.value(QStringLiteral("VALOR")).toString().trimmed();
        if (Value::compare(Value(m), Value(modulo)) != 0 || Value::compare(Value(p), Value(parametro)) != 0)
            break;
    }
    return {};
}

} // namespace vardel
