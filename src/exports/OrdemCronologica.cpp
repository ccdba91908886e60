/*
 * Builds the chronological payment list of one semester and writes it as a fixed-width text file,
 * with warnings and a report preview on request. A run reads the entity and its year, fills
 * missing due dates in the database while six triggers are switched off, and then loads the
 * selected commitments and sub-commitments into one in-memory table. That table is shared state:
 * one step gives its rows group numbers, the next sorts and renumbers them, and the file, the
 * look-ups and the supplier check all read it. The steps depend on their order, because headings
 * are written where the group number changes and invoice data come from look-ups gathered
 * beforehand. Requests to stop are honoured between steps, and the triggers are switched back on
 * before an error or a message goes out.
 */
#include "exports/OrdemCronologica.h"

#include "environment/base/Errors.h"
#include "environment/base/Interrupcao.h"
#include "environment/base/UserInterface.h"
#include "environment/tabelas/FilterExpression.h"
#include "environment/tabelas/QueryRowSource.h"
#include "environment/texto/DocumentoFiscal.h"
#include "environment/texto/Regional.h"
#include "environment/texto/Rotinas.h"
#include "exports/ArquivoTribunal.h"
#include "exports/TravaGeracaoSisocp.h"
#include "relatorio/FonteMemTable.h"
#include "relatorio/RelatorioBandas.h"

#include <QFileInfo>
#include <algorithm>

namespace vardel
{

namespace
{

// Ends in "AND" and so can stand only between two conditions, as cauda places it. It keeps rows
// whose allocation belongs to an EMPRESA present in CADCLI, and needs the DESDIS join in the same
// branch.
const QString kEmpresa = QStringLiteral("  DESDIS.EMPRESA IN (SELECT EMPRESA FROM CADCLI) AND ");

// The common end of the four branches, with the branch's own value condition.
QString cauda(const QString &condicaoValor)
{
    // Five category families are left out first. A row then qualifies either by amount or by its
    // tender text, so a row with licit "TOMADA" passes whatever its value. The amount test is
    // strict (a value equal to :ACIMA does not pass by it) and looks at the commitment's own
    // VADEM, also in the branches that list sub-commitments.
    return QStringLiteral("a.catec NOT like '3.1%' AND "
                          "a.catec NOT like '4.4.90.91%' AND "
                          "a.catec NOT like '4.5.90.91%' AND "
                          "a.catec NOT like '3.2%' AND "
                          "a.catec NOT like '4.6%' AND ")
        + condicaoValor + kEmpresa + QStringLiteral(" ")
        + QStringLiteral("((a.vadem > :ACIMA AND (a.catec IS NOT null OR A.CATEC_ANT IS NOT NULL)) OR "
                         "((upper(a.licit)like 'CONCO%') OR (upper(a.licit)like 'TOMA%') OR "
                         "(upper(a.licit)like '%CONCO%') OR (upper(a.licit)like '%TOMA%') OR "
                         "(upper(a.licit)like 'OBRA CONVITE%') OR (upper(a.licit)like '%OBRA CONVITE% '))) ");
}

// These are inner joins on alias A, which must be DESPES in the branch that uses them. A
// commitment without a matching allocation, supplier or resource code drops out of the selection.
const QString kJuncoes = QStringLiteral(
    "INNER JOIN DESDIS ON DESDIS.FICHA = A.FICHA "
    "INNER JOIN DESFOR ON DESFOR.CODIF = A.CODIF "
    "INNER JOIN VINCODIGO ON VINCODIGO.VINGRUPO=A.VINGRUPO AND VINCODIGO.VINCODIGO=A.VINCODIGO ");

// Supplies VI, SE, SEQ, LICIT, NUMLIC, PROC and BALCO to the sub-commitment branches. The members
// of a UNION match by position, so a change here must be made in the same place of the branches
// that spell these columns out. The constants are placeholders that agrupa overwrites in memory.
const QString kColunasMeio = QStringLiteral("CAST(' ' AS CHAR(1)) , CAST(0 AS INTEGER) , "
                                            "CAST(0 AS INTEGER) , a.licit,a.numlic, A.PROC, "
                                            "CAST(A.VINGRUPO||'.'||A.VINCODIGO AS VARCHAR(7)) , ");

// The linked resource codes in use: those of VINCODIGO (not of own resources, 'R') that a
// commitment, an expense allocation or a revenue allocation names, with their group's name,
// in code order. Each code is looked up in the three tables by their (VINGRUPO, VINCODIGO)
// index and found at its first row, instead of every row of DESPES being joined and sorted.
const QString kVinculados2006 = QStringLiteral(
    "SELECT DISTINCT V.VINGRUPO, G.VINGRUPONOME, V.VINCODIGO, V.VINCODIGONOME FROM VINCODIGO V "
    "INNER JOIN VINGRUPO G ON G.VINGRUPO = V.VINGRUPO "
    "WHERE V.TIPO <> 'R' AND ("
    "EXISTS (SELECT 1 FROM DESPES A WHERE A.VINGRUPO = V.VINGRUPO AND A.VINCODIGO = V.VINCODIGO) OR "
    "EXISTS (SELECT 1 FROM DESDIS A WHERE A.VINGRUPO = V.VINGRUPO AND A.VINCODIGO = V.VINCODIGO) OR "
    "EXISTS (SELECT 1 FROM RECDIS A WHERE A.VINGRUPO = V.VINGRUPO AND A.VINCODIGO = V.VINCODIGO)) "
    "ORDER BY 1, 2, 3, 4");

const QString kBrancos16 = QString(16, QLatin1Char(' '));

// How many commitments one look-up statement takes (markers of its IN list). The engine
// checks every row it reads against the whole list, so long lists cost more than they
// save: twenty keys per execution was the fastest on the demonstration database.
constexpr int kLote = 20;

// Application errors hand over their message as it is, while the what() text of other exceptions
// is bytes and is decoded with the local 8-bit encoding.
QString textoErro(const std::exception &e)
{
    if (const auto *v = dynamic_cast<const VardelError *>(&e))
        return v->message();
    return QString::fromLocal8Bit(e.what());
}

// Null becomes an empty text, so that callers can compare, join and measure field values without
// testing for null first.
QString texto(const Value &v)
{
    return v.isNull() ? QString() : v.toString();
}

// Dates of the file: dd/mm/yyyy, or ten blanks for an empty date. A semester has few
// distinct dates, each formatted once.
class DatasArquivo
{
public:
    QString operator()(const Value &v)
    {
        const QDate d = v.isNull() ? QDate() : v.toDate();
        if (!d.isValid())
            return m_vazia;
        // The key is the day number, so two values with the same day share one entry.
        auto it = m_textos.constFind(d.toJulianDay());
        if (it == m_textos.constEnd())
            it = m_textos.insert(d.toJulianDay(), formataData(d, QStringLiteral("dd/mm/yyyy")));
        return *it;
    }

private:
    const QString m_vazia = QString(10, QLatin1Char(' '));
    QHash<qint64, QString> m_textos;
};

QDate leData(const QString &texto)
{
    // A time in the text is accepted and dropped. Unreadable text raises an error instead of
    // giving an invalid date, which would otherwise travel on into the query parameters.
    const QDateTime d = parseDateTimeLiteral(texto);
    if (!d.isValid())
        throw ConversionError(QStringLiteral("'%1' não é uma data válida").arg(texto));
    return d.date();
}

// The invoice number as the file carries it: its last 10 characters when longer than 9.
QString numeroNota(const QString &nota)
{
    // A 9-character number stays whole, and so does a 10-character one, since its last 10
    // characters are all of it. "123456789012" becomes "3456789012".
    return nota.size() > 9 ? nota.right(10) : nota;
}

bool ehMarcador(const QString &balco)
{
    // agrupa gives BALCO "-" to the row that stands for an empty group. A selected row has a dot
    // between group and code, so the two cannot be confused.
    return balco == QLatin1String("-");
}

} // namespace

// ------------------------------------------------------------------ look-ups

std::optional<QPair<qint64, qint64>> ConsultasOrdem::liquidacaoComNota(qint64 pkemp, qint64 sub) const
{
    // Answers with the liquidation of a sub-commitment only when the whole chain holds: the
    // sub-commitment is known, it names a liquidation, that liquidation was found and it has an
    // invoice. An invoice with an empty number still counts, because the test is for the key in
    // notas and not for its text.
    const auto it = subs.constFind(pkemp);
    if (it == subs.constEnd())
        return std::nullopt;
    const auto &lista = *it;
    // The binary search relies on consulta having sorted the list by numsub. It gives the first
    // entry not below sub, which may be a different one, hence the equality test that follows.
    const auto s = std::lower_bound(
        lista.begin(), lista.end(), sub, [](const Sub &a, qint64 n) { return a.numsub < n; });
    if (s == lista.end() || s->numsub != sub || s->numliq.isNull())
        return std::nullopt;
    const QPair<qint64, qint64> liq(pkemp, s->numliq.toInt());
    if (!liquidacoes.contains(liq) || !notas.contains(liq))
        return std::nullopt;
    return liq;
}

int ConsultasOrdem::contaAte(qint64 pkemp, qint64 sub) const
{
    // Gives the position of a sub-commitment among those of its commitment, counting entries with
    // numsub up to sub. With numsubs 1, 2 and 4, asking for 4 gives 3, and asking for 3 gives 2.
    // The list must be sorted.
    const auto it = subs.constFind(pkemp);
    if (it == subs.constEnd())
        return 0;
    const auto &lista = *it;
    return int(std::upper_bound(lista.begin(), lista.end(), sub, [](qint64 n, const Sub &a) {
        return n < a.numsub;
    }) - lista.begin());
}

int ConsultasOrdem::conta(qint64 pkemp) const
{
    const auto it = subs.constFind(pkemp);
    return it == subs.constEnd() ? 0 : int(it->size());
}

// ------------------------------------------------------------------ the run

OrdemCronologica::OrdemCronologica(Connection &conexao)
    : m_conexao(conexao)
    , m_query1(QStringLiteral("Query1"))
{
}

OrdemCronologica::~OrdemCronologica() = default;

// The order matters twice: preparaBase switches the triggers in this order, and inativos sorts its
// result by it. The names are upper case because inativos compares them with upper-cased names
// from the catalogue.
const QStringList &OrdemCronologica::gatilhos()
{
    static const QStringList g { QStringLiteral("TI_DESALD_SALDOFICHA"),
        QStringLiteral("TU_DESALD_SALDOFICHA"), QStringLiteral("TU_DESPES_SALDOFICHA"),
        QStringLiteral("TU_DESDIS_SALDOFICHA"), QStringLiteral("TU_DESCEMP"),
        QStringLiteral("TU_DESPES_SALDO_SUBEMPENHAR") };
    return g;
}

namespace
{

// Those of the six that are off.
QStringList inativos(Connection &conexao)
{
    QStringList nomes;
    // A null flag counts as an active trigger. Names in the system tables can be padded with
    // blanks, so they are trimmed before being compared.
    Query q(conexao,
        QStringLiteral("select trim(rdb$trigger_name) from rdb$triggers "
                       "where coalesce(rdb$trigger_inactive, 0) <> 0"));
    for (q.open(); !q.eof(); q.next()) {
        const QString nome = q.field(0).toString().trimmed().toUpper();
        if (OrdemCronologica::gatilhos().contains(nome))
            nomes << nome;
    }
    const QStringList &ordem = OrdemCronologica::gatilhos();
    // The catalogue returns triggers in no promised order. Sorting by position in gatilhos keeps
    // the list shown to the user the same from run to run.
    std::sort(nomes.begin(), nomes.end(),
        [&ordem](const QString &a, const QString &b) { return ordem.indexOf(a) < ordem.indexOf(b); });
    return nomes;
}

void avisaFalhaNaVerificacao(const std::exception &e)
{
    userInterface().notice(
        QStringLiteral("Não foi possível verificar os gatilhos do SISOCP: ") + textoErro(e).simplified());
}

// The six that are off, switched on; one line says which, another what failed. Never raises.
QStringList religaInativos(Connection &conexao)
{
    QStringList desligados;
    try {
        desligados = inativos(conexao);
    } catch (const std::exception &e) {
        avisaFalhaNaVerificacao(e);
        return {};
    }
    QStringList religados;
    QString falha;
    for (const QString &g : desligados) {
        try {
            // Names cannot be passed as parameters in DDL, so they are put into the text. They
            // come from the fixed list, because inativos keeps no others. A failure does not end
            // the loop, so the remaining triggers are still tried, and the first error is the one
            // reported.
            conexao.execute(QStringLiteral("ALTER TRIGGER %1 ACTIVE").arg(g));
            religados << g;
        } catch (const std::exception &e) {
            if (falha.isEmpty())
                falha = textoErro(e);
        }
    }
    if (!religados.isEmpty())
        userInterface().notice(
            QStringLiteral("Gatilhos reativados (uma geração do SISOCP foi interrompida): ")
            + religados.join(QStringLiteral(", ")));
    if (!falha.isEmpty())
        userInterface().notice(
            QStringLiteral("Não foi possível reativar os gatilhos do SISOCP: ") + falha.simplified());
    return religados;
}

// Rows or objects held by another transaction, as the engine reports the end of a wait.
bool registrosEmUso(const std::exception &e)
{
    // Errors that did not come from the engine have no code to look at and are reported with their
    // own text. The answer decides whether preparaBase shows the fixed "records in use" reason or
    // the error's message.
    const auto *f = dynamic_cast<const FirebirdError *>(&e);
    if (!f)
        return false;
    switch (f->gdsCode()) {
    case 335544345: // isc_lock_conflict
    case 335544510: // isc_lock_timeout
    case 335544336: // isc_deadlock
    case 335544451: // isc_update_conflict
        return true;
    default:
        return false;
    }
}

} // namespace

QStringList OrdemCronologica::reativaGatilhos(Connection &conexao)
{
    try {
        // Looked at first without the lock, so that the usual case, nothing switched off, costs
        // one query. religaInativos reads the list again under the lock, because the state may
        // have changed in between.
        if (inativos(conexao).isEmpty())
            return {};
        // Triggers off while another workstation's run holds the preparation are that run's.
        TravaGeracaoSisocp trava(conexao);
        // A wait of zero means that a lock held elsewhere ends the call at once, with nothing
        // changed and nothing reported.
        if (!trava.adquire(0))
            return {};
        return religaInativos(conexao);
    } catch (const std::exception &e) {
        avisaFalhaNaVerificacao(e);
    }
    return {};
}

void OrdemCronologica::verificaArquivo(const QString &arquivo)
{
    // geraArquivo calls this before the preparation, so an unusable path is reported while the
    // database is still untouched.
    if (arquivo.trimmed().isEmpty())
        throw VardelError(QStringLiteral("Informe o arquivo do SISOCP."));
    const QFileInfo info(arquivo);
    if (info.isDir())
        throw VardelError(
            QStringLiteral("\"%1\" é uma pasta: informe o nome do arquivo do SISOCP.").arg(arquivo));
    // absolutePath resolves a bare file name against the current folder, so "saida.txt" is checked
    // against that folder and not against an empty path.
    const QFileInfo pasta(info.absolutePath());
    if (!pasta.isDir())
        throw VardelError(QStringLiteral("A pasta \"%1\" não existe.").arg(pasta.filePath()));
    // The folder must be writable even if the file already exists, and an existing file must be
    // writable as well.
    if (!pasta.isWritable() || (info.exists() && !info.isWritable()))
        throw VardelError(QStringLiteral("Sem permissão para gravar o arquivo \"%1\".").arg(arquivo));
}

void OrdemCronologica::verificaInterrupcao() const
{
    Interrupcao::verifica(QString::fromUtf8(kMsgGeracaoInterrompida));
}

QString OrdemCronologica::textoAcima(const QString &acima)
{
    // Read with 4 decimals and brought to 2, the scale seleciona uses when it reads this text
    // again. preparaOrdem also calls it just for the error that unreadable text raises.
    return VirgulaPonto(Decimal::parse(acima, 4).rescaled(2).toPlainString());
}

// Payment dates are timestamps: a payment made on the last day of the semester at any
// hour belongs to it, so they are compared with the start of the following day
// (":DIA_SEGUINTE"); the commitment and sub-commitment dates are plain dates (":FIM").
QString OrdemCronologica::sqlSelecao()
{
    // Four selects are joined by UNION. The first one names the columns and the others must
    // deliver the same 22 columns in the same order. UNION also removes identical rows, but PKEMP
    // and SUB are among the columns, so two different commitments or sub-commitments are not
    // merged.
    QString s;
    // Paid commitments without sub-commitments.
    s += QStringLiteral(
        "select  cast(0 as integer) as TI,VINCODIGO.TIPO RECURSO,CAST(' ' AS CHAR(1)) AS VI, CAST(0 AS "
        "INTEGER) AS SE, "
        "CAST(0 AS INTEGER) AS SEQ, a.licit,a.numlic, A.PROC, CAST(A.VINGRUPO||'.'||A.VINCODIGO AS "
        "VARCHAR(7)) AS BALCO, "
        "DESFOR.nome, DESFOR.INSMF, a.docum, a.nempg, a.datae, A.VAPAG AS VADEM, a.venci, CAST(a.dtpag AS "
        "DATE) DTPAG, "
        "CAST(a.subem AS INTEGER) AS SUBEM, CAST(0 AS INTEGER) AS sub, a.catec, a.DTJUS,a.pkemp from  DESPES "
        "A  "
        "INNER JOIN DESDIS ON DESDIS.FICHA = A.FICHA INNER JOIN DESFOR ON DESFOR.CODIF = A.CODIF "
        "INNER JOIN VINCODIGO ON VINCODIGO.VINGRUPO=A.VINGRUPO AND VINCODIGO.VINCODIGO=A.VINCODIGO "
        "where  A.subem=0 AND A.dtpag >= :INICIO AND A.dtpag < :DIA_SEGUINTE AND ");
    // This branch returns the paid value under the name VADEM, so later steps read one amount
    // column whether a row is paid or pending.
    s += cauda(QStringLiteral("a.vapag > 0 AND "));
    s += QStringLiteral("UNION ");
    // Paid sub-commitments.
    s += QStringLiteral("select cast(0 AS integer) , VINCODIGO.TIPO RECURSO,") + kColunasMeio
        + QStringLiteral(
            "DESFOR.nome, DESFOR.INSMF, a.docum, a.nempg, DESSUB.datae, DESSUB.VAPAG , DESSUB.venci, "
            "CAST(DESSUB.dtpag AS DATE) , CAST(0 AS INTEGER), DESSUB.NUMSUB , a.catec, DESSUB.DTJUS,a.pkemp "
            "from  DESSUB  "
            "INNER JOIN DESPES A ON A.PKEMP = DESSUB.PKEMP ")
        + kJuncoes
        + QStringLiteral(
            "where DESSUB.NUMSUB > 0 AND DESSUB.dtpag >= :INICIO AND DESSUB.dtpag < :DIA_SEGUINTE AND ");
    s += cauda(QStringLiteral("a.vapag > 0 AND "));
    s += QStringLiteral("UNION ");
    // Liquidated commitments not paid by the end date.
    s += QStringLiteral(
             "select  cast(0 as integer) , VINCODIGO.TIPO RECURSO,  "
             "CAST(' ' AS CHAR(1)) , CAST(0 AS INTEGER) , "
             "CAST(0 AS INTEGER) , a.licit,a.numlic, A.PROC, "
             "CAST(A.VINGRUPO||'.'||A.VINCODIGO AS VARCHAR(7)), "
             "DESFOR.nome, DESFOR.INSMF, a.docum, a.nempg, a.datae, A.VADEM , a.venci, "
             "CAST(null AS DATE), CAST(0 AS INTEGER), CAST(0 AS INTEGER) , a.catec, a.DTJUS,a.pkemp "
             "from DESPES A ")
        + kJuncoes
        + QStringLiteral("where  a.pkemp not in "
                         "(select pkemp from despes where DTPAG<:DIA_SEGUINTE) "
                         "and a.pkemp not in (select pkemp from dessub where dessub.datae<=:FIM) "
                         "AND A.datae >= :INICIO AND "
                         "a.datae <= :FIM AND A.DTLIQ IS NOT NULL AND ");
    // This branch returns a null DTPAG, which is how registros recognises a pending row.
    // Commitments with a sub-commitment dated up to :FIM are excluded, so it lists those that
    // stand whole at the end of the period.
    s += cauda(QStringLiteral("A.VADEM>0 AND "));
    s += QStringLiteral("UNION ");
    // Sub-commitments without paid value.
    s += QStringLiteral("select cast(0 AS integer) ,  VINCODIGO.TIPO RECURSO,") + kColunasMeio
        + QStringLiteral(
            "DESFOR.nome, DESFOR.INSMF, a.docum, a.nempg, DESSUB.datae, DESSUB.VADEM AS VADEM, DESSUB.venci, "
            "CAST(NULL AS DATE) , CAST(0 AS INTEGER), DESSUB.NUMSUB , a.catec, DESSUB.DTJUS,a.pkemp "
            "from DESSUB  "
            "INNER JOIN DESPES A ON A.PKEMP = DESSUB.PKEMP ")
        + kJuncoes
        + QStringLiteral("LEFT JOIN DESSUB P ON P.PKEMP=DESSUB.PKEMP AND P.NUMSUB=DESSUB.NUMSUB "
                         "where P.DTPAG<:DIA_SEGUINTE AND P.VAPAG IS NULL AND DESSUB.datae >= :INICIO AND "
                         "DESSUB.datae <= :FIM AND ");
    s += cauda(QStringLiteral("A.VADEM>0 AND "));
    return s;
}

QString OrdemCronologica::sqlSelecaoComValores(const QDate &inicio, const QDate &fim, const QString &acima)
{
    // Firebird reads a date written with slashes as month first, so 1 July 2024 has to go in as
    // '07/01/2024'.
    const QString i = QLatin1Char('\'') + inicio.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('\'');
    const QString f = QLatin1Char('\'') + fim.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('\'');
    QString s = sqlSelecao();
    s.replace(QLatin1String(":INICIO"), i);
    // For a semester ending on 30/06/2024 this puts in '07/01/2024', so a payment on 30 June at
    // 15:00 is still below the limit. No marker name begins another one, so the replacements can
    // run in any order.
    s.replace(QLatin1String(":DIA_SEGUINTE"),
        QLatin1Char('\'') + fim.addDays(1).toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('\''));
    s.replace(QLatin1String(":FIM"), f);
    s.replace(QLatin1String(":ACIMA"), acima);
    return s;
}

QString OrdemCronologica::sqlVinculados(int ano)
{
    QString s = kVinculados2006;
    // The replacement needs this exact phrase in kVinculados2006. If the constant is reworded and
    // this line is not, nothing is replaced and the years up to 2005 silently get the later rule.
    // The boundary must also agree with depois2005 in agrupa, or the linked and unlinked groups
    // would overlap.
    if (ano <= 2005) // until 2005 the own resources were group 001
        s.replace(QLatin1String("WHERE V.TIPO <> 'R'"), QLatin1String("WHERE V.VINGRUPO <> '001'"));
    return s;
}

void OrdemCronologica::lerEntidade()
{
    Query q(m_conexao, QStringLiteral("select * from cadcli"));
    q.open();
    EntidadeOrdem e;
    if (!q.eof()) {
        // A column that the table lacks reads as null and ends up as an empty text, so a CADCLI
        // without one of these fields does not stop the run. Just the first row is used, and with
        // no row all fields stay empty.
        const auto campo = [&](const char *nome) {
            const QString n = QString::fromLatin1(nome);
            return q.hasField(n) ? q.field(n) : Value();
        };
        e.clnt1 = texto(campo("CLNT1"));
        e.pren = texto(campo("PREN"));
        e.endere = texto(campo("ENDERE"));
        e.cgc = texto(campo("CGC"));
        // This value serves as the year of the run: preparaOrdem passes it to definePeriodo, which
        // appends it to the day and month.
        e.mexer = texto(campo("MEXER"));
        e.logo = campo("LOGO").toBytes();
    }
    q.close();
    m_entidade = e;
}

void OrdemCronologica::definePeriodo(const QString &ano, int semestre)
{
    // 0 is the first semester and 1 the second. With ano "2024", semester 1 gives 01/07/2024 to
    // 31/12/2024. registros writes the number plus one, so the file carries 1 or 2.
    if (semestre != 0 && semestre != 1)
        throw VardelError(QStringLiteral("Informe o semestre de Referência !"));
    m_ano = ano;
    m_dataInicial = (semestre == 0 ? QStringLiteral("01/01/") : QStringLiteral("01/07/")) + ano;
    m_dataFinal = (semestre == 0 ? QStringLiteral("30/06/") : QStringLiteral("31/12/")) + ano;
    m_inicio = leData(m_dataInicial);
    m_fim = leData(m_dataFinal);
}

// Fills VENCI, the leading date of the ordering, where it is null, with the six triggers off. The
// kinds of failure end differently. If switching off fails, the error goes out. If an update
// fails, the user gets a message and the run goes on with the dates as they are. A stop request is
// held until the triggers are on again and then raised. A failure to switch them on goes out even
// if an update had failed too.
void OrdemCronologica::preparaBase()
{
    const auto liga = [&](bool ativo) {
        // The six switches in one transaction, committed before anything else runs (one
        // metadata commit instead of six). Switching on tries every trigger and commits those
        // that switched; switching off stops at the first failure and switches none.
        ScopedTransaction transacao(m_conexao, m_esperaTravas);
        std::exception_ptr primeiro;
        for (const QString &g : gatilhos()) {
            try {
                m_conexao.execute(QStringLiteral("ALTER TRIGGER %1 %2")
                                      .arg(g, ativo ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")));
            } catch (...) {
                if (!ativo)
                    throw; // rolled back: none switched off
                if (!primeiro)
                    primeiro = std::current_exception();
            }
        }
        // The commit comes before the first error is raised again. Raising it earlier would roll
        // back the triggers that did switch on.
        transacao.commit();
        if (primeiro)
            std::rethrow_exception(primeiro);
    };

    try {
        liga(false);
    } catch (...) {
        // None was switched off (rolled back); switched on all the same, as the run always does.
        try {
            liga(true);
        } catch (...) {
        }
        // Raises the error of switching off. An error from the attempt to switch on has been
        // swallowed by then, so the user sees the original cause.
        throw;
    }

    // From here until the triggers are on again every workstation writes without them: the
    // two updates run in one transaction that waits a bounded time for rows held elsewhere,
    // and commit together (or not at all); nothing else happens in between.
    static const char *const atualizacoes[] = {
        "UPDATE DESPES SET VENCI=DTPAG WHERE VAPAG>0 AND SUBEM=0 AND VENCI IS NULL",
        "UPDATE DESPES SET VENCI=DTLIQ WHERE DTLIQ IS NOT NULL AND SUBEM=0 AND vapag=0 AND VENCI IS NULL",
    };
    std::exception_ptr parada; // a signal, or an error of no update
    QString falha;
    try {
        // An optional hook that runs while the triggers are off. What it throws is held in parada,
        // like a stop request, so the updates are skipped and the triggers still come back on.
        if (m_aposDesligar)
            m_aposDesligar();
        verificaInterrupcao();
    } catch (...) {
        parada = std::current_exception();
    }
    if (!parada) {
        try {
            ScopedTransaction transacao(m_conexao, m_esperaTravas);
            {
                Query aux(m_conexao);
                // Paid commitments take the payment date as due date, and unpaid liquidated ones
                // take the liquidation date. VAPAG>0 and VAPAG=0 keep the two statements on
                // separate rows, and VENCI IS NULL protects dates already there, so running them
                // again leaves filled rows alone.
                for (const char *sql : atualizacoes) {
                    aux.setSql(QString::fromLatin1(sql));
                    aux.execute();
                }
            }
            // The query has gone out of scope by now, so no statement is open when the transaction
            // commits.
            transacao.commit();
        } catch (const InterrompidoError &) {
            parada = std::current_exception();
        } catch (const std::exception &e) {
            // Kept as text and shown later. A message box here would leave the triggers off for
            // every workstation until someone answered it.
            falha = registrosEmUso(e) ? QString::fromUtf8(kMotivoRegistrosEmUso) : textoErro(e);
        } catch (...) {
            parada = std::current_exception();
        }
    }

    try {
        // Reached on every path after a successful switch-off, because the steps above store their
        // exceptions instead of letting them escape.
        liga(true);
    } catch (const std::exception &e) {
        // Without a pending stop the switching error itself goes out, and the text in falha is
        // then not shown.
        if (!parada)
            throw;
        // Raising the stored exception again is the way to learn its type. An interruption is
        // replaced by one with the same signal whose message also says that the triggers stayed
        // off. Other errors leave as they were.
        try {
            std::rethrow_exception(parada);
        } catch (const InterrompidoError &i) {
            throw InterrompidoError(i.sinal(),
                QStringLiteral("Geração interrompida; não foi possível reativar os gatilhos: ")
                    + textoErro(e).simplified());
        } catch (...) {
            throw;
        }
    }
    if (parada)
        std::rethrow_exception(parada);
    if (!falha.isEmpty())
        userInterface().messageBox(
            QStringLiteral("Atenção"), QStringLiteral("O seguinte erro ocorreu:") + falha, MsgIcon::Error);
}

void OrdemCronologica::seleciona(const QString &acima)
{
    Query q(m_conexao, sqlSelecao());
    q.param(QStringLiteral("INICIO")) = m_inicio;
    q.param(QStringLiteral("FIM")) = m_fim;
    // For a semester ending on 31/12/2024 this is 01/01/2025. The parameter is compared with "<",
    // so the last day counts in full.
    q.param(QStringLiteral("DIA_SEGUINTE")) = m_fim.addDays(1);
    q.param(QStringLiteral("ACIMA")) = Decimal::parse(textoAcima(acima), 2);
    m_query1.close();
    // The rows are kept in memory after the query ends. The steps that follow change TI, VI, SE
    // and SEQ there and append rows, without writing to the database.
    loadFromQuery(m_query1, q);
}

// Gives each row its group number in TI: 1 for unlinked current expenses, 2 for unlinked capital
// expenses, and from 3 on one number per linked code. A code without rows still uses up its
// number, so if the first code has no rows and the second has some, those get 4 and 3 is missing.
// Later steps therefore rely on TI changing between groups, not on its being continuous.
void OrdemCronologica::agrupa()
{
    bool ok = false;
    m_anoNumero = trimControl(m_ano).toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' não é um número inteiro válido.").arg(m_ano));
    const bool depois2005 = m_anoNumero > 2005;

    MemTable &t = m_query1;
    // The table is reused from run to run and may still have the index, so it is added only when
    // absent.
    if (!t.indexNames().contains(QStringLiteral("INDICE")))
        t.addIndex(QStringLiteral("INDICE"), QStringLiteral("BALCO;VENCI;DTPAG;DATAE"));
    t.setIndexName(QStringLiteral("INDICE"));

    const int fTI = t.checkedFieldIndex(QStringLiteral("TI"));
    const int fVI = t.checkedFieldIndex(QStringLiteral("VI"));
    const int fSE = t.checkedFieldIndex(QStringLiteral("SE"));
    const int fSEQ = t.checkedFieldIndex(QStringLiteral("SEQ"));
    const int fBALCO = t.checkedFieldIndex(QStringLiteral("BALCO"));

    // None of the four fields written here belongs to the index or to the filters in use. Editing
    // them therefore neither moves the row nor hides it while the loop walks through the table.
    const auto marca = [&](int grupo, const QString &vi, int seq) {
        t.edit();
        t.setValue(fTI, qint64(grupo));
        t.setValue(fVI, vi);
        t.setValue(fSE, qint64(seq));
        t.setValue(fSEQ, qint64(seq));
        t.post();
    };
    // Appends the row that stands for a group without payments. registros recognises it by NOME
    // and writes no record for it, while BALCO "-" keeps it out of the headings and of the invalid
    // supplier list.
    const auto marcador = [&](int grupo, const QString &vi, const Value &catec) {
        t.append();
        t.setValue(fTI, qint64(grupo));
        t.setValue(QStringLiteral("RECURSO"), Value());
        t.setValue(fVI, vi);
        t.setValue(fSE, qint64(1));
        t.setValue(fSEQ, qint64(1));
        t.setValue(fBALCO, QStringLiteral("-"));
        t.setValue(QStringLiteral("NOME"), QString::fromLatin1(kNenhumPagamento));
        t.setValue(QStringLiteral("NEMPG"), qint64(0));
        t.setValue(QStringLiteral("VADEM"), Decimal { 0, 2 });
        t.setValue(QStringLiteral("SUBEM"), qint64(0));
        t.setValue(QStringLiteral("SUB"), qint64(0));
        t.setValue(QStringLiteral("CATEC"), catec);
        t.setValue(QStringLiteral("PKEMP"), qint64(0));
        t.post();
    };

    int grupo = 1;
    // Unlinked resources: current (3) and capital (4) expenses.
    for (const char *categoria : { "3", "4" }) {
        const QString c = QString::fromLatin1(categoria);
        // From 2006 the type of resource tells whether a row is unlinked, and before that its
        // group 001. This is the counterpart of the condition in sqlVinculados.
        t.setFilter(depois2005
                ? QStringLiteral("(RECURSO ='R' OR RECURSO IS NULL OR RECURSO='') and (catec='%1*')").arg(c)
                : QStringLiteral("(balco ='001*') and (catec='%1*')").arg(c));
        t.setFiltered(true);
        int linha = 0;
        if (!t.isEmpty()) {
            for (t.first(); !t.eof(); t.next())
                marca(grupo, QStringLiteral("N"), ++linha);
        } else {
            marcador(grupo, QStringLiteral("N"), c);
        }
        // Only the step from current to capital happens here. The linked loop raises the number
        // before each code, so a second increment here would make the linked groups start at 4.
        if (c == QLatin1String("3"))
            ++grupo;
    }
    // With the capital expense filter still on, findKey below would not see the other rows.
    t.setFiltered(false);
    t.setFilter(QString());

    // Linked resources, one group per code. The rows of a code are a run of the index
    // (BALCO first): found by key, visited in index order, as a filter on BALCO would give.
    bool algumVinculado = false;
    Query vinculados(m_conexao, sqlVinculados(m_anoNumero));
    vinculados.open();
    while (!vinculados.eof()) {
        const QString balco = texto(vinculados.field(QStringLiteral("VINGRUPO"))) + QLatin1Char('.')
            + texto(vinculados.field(QStringLiteral("VINCODIGO")));
        ++grupo;
        int linha = 0;
        // The key has one value although the index has four fields, so it lands on the first row
        // of that code, the one with the earliest dates.
        if (t.findKey({ Value(balco) })) {
            algumVinculado = true;
            // Both sides are trimmed, so trailing blanks in a code do not end the run of rows too
            // early. The walk needs INDICE to be active, since it stops at the first row with
            // another code.
            while (!t.eof() && texto(t.value(fBALCO)).trimmed() == balco.trimmed()) {
                marca(grupo, QStringLiteral("S"), ++linha);
                t.next();
            }
        }
        vinculados.next();
    }
    vinculados.close();
    // When none of the codes has rows, a single marker stands for all the linked resources, with
    // the next free number and no category.
    if (!algumVinculado)
        marcador(++grupo, QStringLiteral("S"), Value());
}

void OrdemCronologica::ordena()
{
    MemTable &t = m_query1;
    t.setFiltered(false);
    // agrupa numbered the rows in BALCO order, and an unlinked group can hold several codes, so
    // its numbers did not follow the dates. Sorting by group and then by due, payment and issue
    // date gives the chronological order, with the commitment number settling ties.
    t.setIndexFieldNames(QStringLiteral("TI;venci;dtpag;DATAE;NEMPG"));
    const int fTI = t.checkedFieldIndex(QStringLiteral("TI"));
    const int fSE = t.checkedFieldIndex(QStringLiteral("SE"));
    const int fSEQ = t.checkedFieldIndex(QStringLiteral("SEQ"));
    qint64 anterior = 0;
    qint64 n = 0;
    bool primeiro = true;
    for (t.first(); !t.eof(); t.next()) {
        const qint64 ti = t.value(fTI).toInt();
        if (primeiro || ti != anterior)
            n = 0;
        primeiro = false;
        anterior = ti;
        ++n;
        // Rows that already have the right number are left alone, which spares an edit for each.
        // SE and SEQ are not part of the current index, so the edit does not move the row.
        if (t.value(fSE).toInt() != n || t.value(fSEQ).toInt() != n) {
            t.edit();
            t.setValue(fSEQ, n);
            t.setValue(fSE, n);
            t.post();
        }
    }
    t.first();
}

namespace
{

// Runs a statement "... where pkemp in (?,...)" for every batch of keys, handing each row
// to the reader. The last batch repeats its last key, so that one prepared text serves all.
template <typename Leitor>
void porLotes(Connection &conexao, const QString &sql, const std::vector<qint64> &chaves, Leitor leitor)
{
    // Besides saving a statement, this guards the index below: with no keys, size() - 1 would wrap
    // around to a huge number.
    if (chaves.empty())
        return;
    QString marcadores;
    for (int i = 0; i < kLote; ++i)
        marcadores += i ? QStringLiteral(",?") : QStringLiteral("?");
    Query q(conexao, sql.arg(marcadores));
    for (size_t inicio = 0; inicio < chaves.size(); inicio += kLote) {
        QList<Value> valores;
        valores.reserve(kLote);
        // With 45 keys there are three executions, starting at 0, 20 and 40. The last one carries
        // keys 40 to 44 and fifteen more copies of key 44. A repeated value in an IN list does not
        // return a row twice.
        for (size_t i = 0; i < size_t(kLote); ++i)
            valores.append(Value(chaves[std::min(inicio + i, chaves.size() - 1)]));
        q.setParamValues(valores);
        for (q.open(); !q.eof(); q.next())
            leitor(q);
        q.close();
    }
}

} // namespace

void OrdemCronologica::consulta()
{
    m_consultas = ConsultasOrdem();
    MemTable &t = m_query1;
    const int fPK = t.checkedFieldIndex(QStringLiteral("PKEMP"));
    const int fSUB = t.checkedFieldIndex(QStringLiteral("SUB"));
    std::vector<std::pair<qint64, qint64>> linhas; // (PKEMP, SUB) of every row
    linhas.reserve(size_t(t.recordCount()));
    std::vector<qint64> chaves;
    chaves.reserve(size_t(t.recordCount()));
    for (const auto *linha : t.storedRows()) {
        const Value &v = (*linha)[size_t(fPK)];
        if (v.isNull())
            continue;
        linhas.emplace_back(v.toInt(), (*linha)[size_t(fSUB)].toInt());
        chaves.push_back(v.toInt());
    }
    std::sort(chaves.begin(), chaves.end());
    // A commitment with three listed sub-commitments appears three times here. If its repeats fell
    // into different batches, its sub-commitments would be read twice and the totals in parcela
    // would be wrong. unique removes neighbours only, hence the sort before it.
    chaves.erase(std::unique(chaves.begin(), chaves.end()), chaves.end());

    // All look-ups in one transaction: a statement outside one starts and commits its own,
    // which costs more than the look-up itself.
    ScopedTransaction transacao(m_conexao);

    // Sub-commitments of the selected commitments (counts, and the liquidation of each).
    porLotes(m_conexao, QStringLiteral("select pkemp, numsub, numliq from dessub where pkemp in (%1)"),
        chaves, [&](Query &q) {
            m_consultas.subs[q.field(0).toInt()].push_back({ q.field(1).toInt(), q.field(2) });
        });
    // liquidacaoComNota, contaAte and the search just below use binary search on these lists, so
    // they must be sorted before any of them is called.
    for (auto &lista : m_consultas.subs)
        std::sort(lista.begin(), lista.end(),
            [](const ConsultasOrdem::Sub &a, const ConsultasOrdem::Sub &b) { return a.numsub < b.numsub; });

    // Liquidations and invoices only where a row's sub-commitment names a liquidation.
    std::vector<qint64> comLiquidacao;
    for (const auto &[pkemp, sub] : linhas) {
        const auto it = m_consultas.subs.constFind(pkemp);
        if (it == m_consultas.subs.constEnd())
            continue;
        const auto s = std::lower_bound(
            it->begin(), it->end(), sub, [](const ConsultasOrdem::Sub &a, qint64 n) { return a.numsub < n; });
        // The same first conditions as in liquidacaoComNota, applied early so that the costlier
        // invoice query runs for fewer commitments.
        if (s != it->end() && s->numsub == sub && !s->numliq.isNull())
            comLiquidacao.push_back(pkemp);
    }
    std::sort(comLiquidacao.begin(), comLiquidacao.end());
    comLiquidacao.erase(std::unique(comLiquidacao.begin(), comLiquidacao.end()), comLiquidacao.end());
    // Each liquidation with its first invoice, in the order the database returns them. The
    // invoice comes marked ("*" + number), so that an invoice without a number is told
    // apart from no invoice at all.
    porLotes(m_conexao,
        QStringLiteral(
            "select l.pkemp, l.numsub, (select first 1 '*' || coalesce(n.nota, '') from nota n "
            "where n.pkemp = l.pkemp and n.numsub = l.numsub) from viewliq l where l.pkemp in (%1)"),
        comLiquidacao, [&](Query &q) {
            const QPair<qint64, qint64> k(q.field(0).toInt(), q.field(1).toInt());
            m_consultas.liquidacoes.insert(k);
            // "*123" is stored as "123" and "*" as an empty number, while null means that there is
            // no invoice and nothing is stored. If the view returns the same liquidation twice,
            // the first invoice stays.
            if (!q.field(2).isNull() && !m_consultas.notas.contains(k))
                m_consultas.notas.insert(k, texto(q.field(2)).mid(1));
        });

    // Group names of the resource codes, for the linked resource line of the report.
    Query grupos(m_conexao,
        QStringLiteral("select vincodigo.vingrupo, vincodigo.vincodigo, vingrupo.vingruponome "
                       "from vincodigo inner join vingrupo on vingrupo.vingrupo=vincodigo.vingrupo"));
    for (grupos.open(); !grupos.eof(); grupos.next()) {
        // Group, dot and code are joined just as the selection builds BALCO, so the table's value
        // can be used as the key.
        const QString balco = texto(grupos.field(0)) + QLatin1Char('.') + texto(grupos.field(1));
        if (!m_consultas.nomesGrupo.contains(balco))
            m_consultas.nomesGrupo.insert(balco, texto(grupos.field(2)));
    }
    grupos.close();
    transacao.commit();
}

// Works out the document type and number for a file record from the invoice first and from the
// DOCUM text second. A sub-commitment with an invoice whose DOCUM is "FATURA" keeps the invoice
// number but takes the type "FATURA".
DocumentoOrdem OrdemCronologica::documentoArquivo(
    const ConsultasOrdem &c, qint64 pkemp, qint64 sub, const QString &docum)
{
    // Nothing comes from the previous row: both start empty.
    DocumentoOrdem d;
    if (sub >= 1) {
        // Sixteen blanks are not an empty text. A sub-commitment without an invoice therefore
        // passes the isEmpty tests below and can still take its type from DOCUM.
        d.numero = kBrancos16;
        if (const auto liq = c.liquidacaoComNota(pkemp, sub)) {
            d.tipo = QStringLiteral("NOTA FISCAL");
            d.numero = numeroNota(c.notas.value(*liq));
        }
    }
    const QString maiusculo = docum.toUpper();
    if (maiusculo.contains(QLatin1String("NF")) || maiusculo == QLatin1String("NOTA FISCAL"))
        d.tipo = QStringLiteral("NOTA FISCAL");
    else if (docum == QLatin1String("FATURA"))
        d.tipo = QStringLiteral("FATURA");
    else if (d.numero.isEmpty())
        d.tipo = QStringLiteral("OUTROS");
    // An empty number outweighs what DOCUM says. A commitment without sub-commitment (sub 0) never
    // gets a number here, so even with DOCUM "NF 12" its type ends as "OUTROS".
    if (d.numero.isEmpty())
        d.tipo = QStringLiteral("OUTROS");
    if (d.tipo.isEmpty())
        d.tipo = QStringLiteral("OUTROS");
    return d;
}

// Unlike the file version it gives the invoice number uncut, ignores DOCUM, and leaves both fields
// empty when there is no invoice.
DocumentoOrdem OrdemCronologica::documentoRelatorio(const ConsultasOrdem &c, qint64 pkemp, qint64 sub)
{
    DocumentoOrdem d;
    if (const auto liq = c.liquidacaoComNota(pkemp, sub)) {
        d.tipo = QStringLiteral("NOTA FISCAL");
        d.numero = c.notas.value(*liq);
    }
    return d;
}

QString OrdemCronologica::parcela(const ConsultasOrdem &c, qint64 pkemp, qint64 sub)
{
    if (sub <= 0)
        return CompletaEsquerda(QStringLiteral("1"), QStringLiteral(" "), 16);
    // Writes the position and the total, not the sub-commitment's own number. With numsubs 1, 2
    // and 4, number 4 gives "0003\0003". Four digits, the bar, four digits and seven blanks make
    // 16 characters, the same width as the single-instalment case above.
    return ZerosEsquerda(QString::number(c.contaAte(pkemp, sub)), 4) + QLatin1Char('\\')
        + ZerosEsquerda(QString::number(c.conta(pkemp)), 4) + QString(7, QLatin1Char(' '));
}

QStringList OrdemCronologica::registros(int semestre, const QString &clnt1, const QString &pren)
{
    const QString branco = QStringLiteral(" ");
    QStringList linhas;
    // The first character tells the kinds of record apart: 1 for this opening line, 2 for a group
    // heading and 3 for a row.
    linhas << QStringLiteral("10000000000")
            + CompletaDireita(TrocaCaractere(clnt1, QLatin1Char('\''), QLatin1Char('"')), branco, 60);

    MemTable &t = m_query1;
    const int n = t.recordCount();
    linhas.reserve(n + 1);
    const int fTI = t.checkedFieldIndex(QStringLiteral("TI"));
    const int fVI = t.checkedFieldIndex(QStringLiteral("VI"));
    const int fLICIT = t.checkedFieldIndex(QStringLiteral("LICIT"));
    const int fPROC = t.checkedFieldIndex(QStringLiteral("PROC"));
    const int fBALCO = t.checkedFieldIndex(QStringLiteral("BALCO"));
    const int fNOME = t.checkedFieldIndex(QStringLiteral("NOME"));
    const int fINSMF = t.checkedFieldIndex(QStringLiteral("INSMF"));
    const int fDOCUM = t.checkedFieldIndex(QStringLiteral("DOCUM"));
    const int fDATAE = t.checkedFieldIndex(QStringLiteral("DATAE"));
    const int fVADEM = t.checkedFieldIndex(QStringLiteral("VADEM"));
    const int fVENCI = t.checkedFieldIndex(QStringLiteral("VENCI"));
    const int fDTPAG = t.checkedFieldIndex(QStringLiteral("DTPAG"));
    const int fSUB = t.checkedFieldIndex(QStringLiteral("SUB"));
    const int fCATEC = t.checkedFieldIndex(QStringLiteral("CATEC"));
    const int fPKEMP = t.checkedFieldIndex(QStringLiteral("PKEMP"));

    const QString semestreTexto = QString::number(semestre + 1);
    const QString anoTexto = CompletaDireita(m_ano, branco, 4);
    const QString prenTexto = CompletaDireita(TrocaTexto(pren, QStringLiteral("'"), branco), branco, 30);
    const QString fim = QStringLiteral("NAO") + QString(22, QLatin1Char(' '));
    const QString nenhum = QString::fromLatin1(kNenhumPagamento);

    DatasArquivo dataArquivo;
    QString grupoAtual;
    bool grupoIniciado = false;
    int i = 0;
    for (t.first(); !t.eof(); t.next()) {
        ++i;
        // Stopping here loses nothing on disk, because the lines are still being gathered in
        // memory.
        verificaInterrupcao();
        if (m_progresso)
            m_progresso(i, n);
        const QString ti = QString::number(t.value(fTI).toInt());
        const QString balco = texto(t.value(fBALCO));
        // A heading is due whenever TI changes, which works because ordena left the rows sorted by
        // TI. It is added before the row itself is examined, so a group whose rows are all skipped
        // below still has its heading.
        if (!grupoIniciado || ti != grupoAtual) {
            const bool vinculado = texto(t.value(fVI)) == QLatin1String("S");
            const QString catec = texto(t.value(fCATEC));
            const QString codigo = vinculado ? balco : catec.mid(0, 1) + catec.mid(2, 1) + catec.mid(4, 2);
            const bool titulo = !ehMarcador(balco) && !(vinculado && codigo.isEmpty());
            if (titulo)
                linhas << QStringLiteral("2") + semestreTexto + anoTexto
                        + CompletaDireita(
                            vinculado ? QStringLiteral("Vinculado") : QStringLiteral("Não vinculado"), branco,
                            21)
                        + CompletaDireita(codigo, branco, 30);
            grupoAtual = ti;
            grupoIniciado = true;
        }

        const QString licit = texto(t.value(fLICIT));
        const QString nome = texto(t.value(fNOME));
        const QString digitos = SoNumeros(texto(t.value(fINSMF)));
        if (licit.isEmpty() || digitos.isEmpty() || nome == nenhum) {
            // The marker rows get no DATAE, so they do not raise the flag. A skipped row with a
            // date does, and BtnImprimir then warns the user.
            if (!t.value(fDATAE).isNull())
                m_faltaCnpj = true;
            continue;
        }
        const qint64 pkemp = t.value(fPKEMP).toInt();
        const qint64 sub = t.value(fSUB).toInt();
        const DocumentoOrdem doc = documentoArquivo(m_consultas, pkemp, sub, texto(t.value(fDOCUM)));
        const Value &dtpag = t.value(fDTPAG);
        const bool pago = !dtpag.isNull();

        QString r;
        // Records are read by position, so neither the order nor the widths of the fields below
        // may change. The widths add up to 260 characters, and the reserve spares regrowing the
        // text.
        r.reserve(262);
        r += QLatin1Char('3');
        r += CompletaDireita(licit.toUpper().contains(QLatin1String("DISPENSA"))
                ? QStringLiteral("Despesa")
                : QStringLiteral("Licitação"),
            branco, 9);
        r += CompletaDireita(texto(t.value(fPROC)), branco, 30);
        r += CompletaDireita(TrocaCaractere(TrocaTexto(nome, QStringLiteral("'"), branco), QLatin1Char('\''),
                                 QLatin1Char('"')),
            branco, 60);
        r += CompletaDireita(digitos, branco, 14);
        r += CompletaDireita(doc.tipo, branco, 12);
        r += CompletaDireita(doc.numero, branco, 16);
        r += dataArquivo(t.value(fDATAE));
        r += CompletaEsquerda(formataDecimal(t.value(fVADEM).toDecimal(2), 2), QStringLiteral("0"), 14);
        r += dataArquivo(t.value(fVENCI));
        // Payment date and flag go together: a paid row has its date and three blanks, a pending
        // one has ten blanks and "NAO".
        r += pago ? dataArquivo(dtpag) : QString(10, QLatin1Char(' '));
        r += pago ? QStringLiteral("   ") : QStringLiteral("NAO");
        r += parcela(m_consultas, pkemp, sub);
        r += prenTexto;
        r += fim;
        linhas << r;
    }
    t.first();
    return linhas;
}

// Receives the complete list of lines, so an error while the records are being built happens
// before the output is opened.
void OrdemCronologica::gravaArquivo(const QString &caminho, const QStringList &linhas)
{
    ArquivoTribunal arquivo(caminho);
    for (const QString &l : linhas)
        arquivo.escreveLinha(l);
    // Stopped now, the earlier file stays as it was.
    verificaInterrupcao();
    arquivo.commit();
}

// Takes the run from the user's input to the sorted table. The entity is read first because it
// holds the year, and the period and threshold are checked before the lock is requested, so wrong
// input ends the run without touching triggers or rows.
void OrdemCronologica::preparaOrdem(const EntradaOrdemCronologica &entrada)
{
    // A signal from here on stops the run at its next safe point, with the triggers on.
    Interrupcao::Adiamento adiada;
    // The object can serve several runs, so what the previous one left (the flag, the report and
    // the settings) is replaced before anything else happens.
    m_faltaCnpj = false;
    m_relatorio.reset();
    m_progresso = entrada.progresso;
    m_semestre = entrada.semestre;
    m_esperaTravas = entrada.esperaTravas;

    lerEntidade();
    definePeriodo(m_entidade.mexer, entrada.semestre);
    const QString acima = entrada.acima;
    textoAcima(acima); // an unreadable threshold stops the run before the database is touched
    verificaInterrupcao();
    {
        // One preparation at a time on the database, across workstations.
        TravaGeracaoSisocp trava(m_conexao);
        // If another run still holds the lock when the wait is over, this one ends before changing
        // the triggers, which may be off on the other run's behalf.
        if (!trava.adquire(m_esperaTravas))
            throw OutraGeracaoError();
        // A run holds this lock while it has the triggers off. Those found off now, with the lock
        // in hand, were left by a run that did not finish, and they are switched on before the new
        // preparation begins.
        religaInativos(m_conexao);
        preparaBase();
    }
    verificaInterrupcao();
    seleciona(acima);
    verificaInterrupcao();
    agrupa();
    ordena();
}

void OrdemCronologica::geraArquivo(const EntradaOrdemCronologica &entrada)
{
    // preparaOrdem has a deferral of its own that ends when it returns. This one also covers the
    // look-ups and the writing of the file.
    Interrupcao::Adiamento adiada;
    verificaArquivo(entrada.arquivo);
    preparaOrdem(entrada);
    // Must come after the selection, whose keys it looks up, and before registros, which takes
    // instalments and invoice numbers from it.
    consulta();
    verificaInterrupcao();

    const QStringList linhas = registros(entrada.semestre, m_entidade.clnt1, m_entidade.pren);
    gravaArquivo(entrada.arquivo, linhas);
    userInterface().messageBox(
        QStringLiteral("OK"), QStringLiteral("Arquivo criado com sucesso !"), MsgIcon::Information);
}

void OrdemCronologica::BtnImprimir(const EntradaOrdemCronologica &entrada)
{
    geraArquivo(entrada);
    montaRelatorio();
    // Shown before the preview because the text refers to the list that follows. The file has been
    // written by then, without the rows in question.
    if (m_faltaCnpj)
        userInterface().messageBox(QStringLiteral("Atenção"),
            QStringLiteral(
                "Alguns fornecedores estão sem a especificação do CNPJ! Os empenhos da relação a seguir que "
                "estiverem destacados em \"vermelho\" não serão exportados para o arquivo do SISOCP! Para "
                "corrigi-los altere o cadastro de fornecedor e informe o CNPJ!"),
            MsgIcon::Error);
    if (entrada.visualizar && m_relatorio)
        userInterface().previewReport(*m_relatorio, QString::fromUtf8(kTituloOrdemCronologica));
    avisaFornecedoresInvalidos(fornecedoresInvalidos(), entrada.mostraFornecedoresInvalidos);
}

QList<FornecedorInvalido> OrdemCronologica::fornecedoresInvalidos()
{
    MemTable &t = m_query1;
    QList<FornecedorInvalido> lista;
    // Before the first selection there is no table to read, and the answer is an empty list
    // instead of an error.
    if (!t.isOpen())
        return lista;
    const int fBALCO = t.checkedFieldIndex(QStringLiteral("BALCO"));
    const int fNOME = t.checkedFieldIndex(QStringLiteral("NOME"));
    const int fINSMF = t.checkedFieldIndex(QStringLiteral("INSMF"));
    const int fNEMPG = t.checkedFieldIndex(QStringLiteral("NEMPG"));
    const int fSUB = t.checkedFieldIndex(QStringLiteral("SUB"));
    for (t.first(); !t.eof(); t.next()) {
        if (ehMarcador(texto(t.value(fBALCO))))
            continue;
        const QString insmf = texto(t.value(fINSMF));
        // This check differs from the one in registros, which only asks for at least one digit. A
        // supplier with an invalid number can therefore be listed here and still be in the file.
        if (!DocumentoFiscal::invalido(insmf))
            continue;
        // There is one entry per commitment or sub-commitment, so a supplier with several rows is
        // listed several times. A null SUB is taken as 0, meaning the commitment itself.
        lista.append(
            { textoEmpenho(t.value(fNEMPG).toInt(), t.value(fSUB).isNull() ? 0 : t.value(fSUB).toInt()),
                texto(t.value(fNOME)), insmf });
    }
    t.first();
    return lista;
}

} // namespace vardel
