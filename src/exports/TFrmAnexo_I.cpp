#include "exports/TFrmAnexo_I.h"

#include "environment/base/UserInterface.h"
#include "environment/firebird/Query.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/tabelas/QueryRowSource.h"
#include "environment/texto/DocumentoFiscal.h"
#include "environment/texto/Regional.h"
#include "environment/texto/Rotinas.h"
#include "exports/ArquivoTribunal.h"
#include "relatorio/FonteMemTable.h"
#include "relatorio/RelatorioBandas.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <optional>

namespace vardel
{

const std::array<const char *, 13> kNomesMes = { "", "Janeiro", "Fevereiro", "Março", "Abril", "Maio",
    "Junho", "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro" };

// The payment date is a timestamp: the period ends before the first moment of the next day,
// so that a payment stamped with its time of day on the last day belongs to the period.
// Equal payment dates keep the order of commitment and sub-commitment.
const char *const kSqlAdiantamentos
    = "select a.pkemp,a.nempg,a.numsub,desfor.nome,desfor.insmf, desfor.inest,a.vapag "
      "vadem,a.dtpag,despes.catec,ad.dtprestacao as ate\n"
      "from viewvapag a\n"
      "inner join despes on despes.pkemp=a.pkemp\n"
      "left join desfor  on despes.codif=desfor.codif\n"
      "left join despesad ad on ad.pkemp=despes.pkemp\n"
      "where despes.tpem='AD'    and a.vapag>0\n"
      "and a.dtpag >= :INICIO and a.dtpag < :FIM\n"
      "order by A.dtpag, a.pkemp, a.numsub";

namespace
{

const QString kAtencao = QStringLiteral("Atenção");

QString texto(const Value &v)
{
    return v.isNull() ? QString() : v.toString();
}

QDate dataDe(const Value &v)
{
    if (v.isNull())
        return {};
    if (const auto *dt = std::get_if<QDateTime>(&v.storage()))
        return dt->date();
    return v.toDate();
}

int indiceCampo(const MemTable &t, const char *nome)
{
    return t.checkedFieldIndex(QString::fromLatin1(nome));
}

int indiceCampo(const Query &q, const char *nome)
{
    const int i = q.fieldIndex(QString::fromLatin1(nome));
    if (i < 0)
        throw FieldNotFoundError(QString::fromLatin1(nome));
    return i;
}

// Field positions of the advances (the working set or the query), resolved once per run.
struct Campos {
    int nempg, nome, insmf, inest, vadem, dtpag, catec, ate, numsub;
    template <class Tabela>
    explicit Campos(const Tabela &t)
        : nempg(indiceCampo(t, "NEMPG"))
        , nome(indiceCampo(t, "NOME"))
        , insmf(indiceCampo(t, "INSMF"))
        , inest(indiceCampo(t, "INEST"))
        , vadem(indiceCampo(t, "VADEM"))
        , dtpag(indiceCampo(t, "DTPAG"))
        , catec(indiceCampo(t, "CATEC"))
        , ate(indiceCampo(t, "ATE"))
        , numsub(t.fieldIndex(QStringLiteral("NUMSUB")))
    {
    }
};

// One advance payment as the file's lines read it.
struct Pagamento {
    Value nempg, nome, insmf, vadem, dtpag, catec, ate, numsub;
};

Pagamento pagamentoDe(const MemTable &t, const Campos &c)
{
    return { t.value(c.nempg), t.value(c.nome), t.value(c.insmf), t.value(c.vadem), t.value(c.dtpag),
        t.value(c.catec), t.value(c.ate), c.numsub >= 0 ? t.value(c.numsub) : Value() };
}

Decimal decimalDe(const Value &v)
{
    if (v.isNull())
        return Decimal { 0, 2 };
    return v.toDecimal(2).rescaled(2);
}

} // namespace

EntidadeAnexo leEntidadeAnexo(Query &qrCliente)
{
    EntidadeAnexo e;
    qrCliente.open();
    struct Fecha {
        Query &q;
        ~Fecha() { q.close(); }
    } fecha { qrCliente };
    if (qrCliente.eof())
        return e;
    const auto campo = [&](const char *nome) {
        const QString n = QString::fromLatin1(nome);
        if (qrCliente.hasField(n))
            return texto(qrCliente.field(n));
        e.ausentes << n;
        return QString();
    };
    e.clnt1 = campo("CLNT1");
    e.mexer = campo("MEXER");
    e.cgc = campo("CGC");
    e.pren = campo("PREN");
    e.pre = campo("PRE");
    e.conn = campo("CONN");
    e.con = campo("CON");
    e.tesn = campo("TESN");
    e.tes = campo("TES");
    return e;
}

void exigeCampos(const EntidadeAnexo &entidade, std::initializer_list<const char *> campos)
{
    for (const char *nome : campos) {
        const QString n = QString::fromLatin1(nome);
        if (entidade.ausentes.contains(n))
            throw FieldNotFoundError(n);
    }
}

PeriodoAnexo periodoAnexo(int tag, int ano)
{
    if (tag == 0)
        return { QDate(ano, 1, 1), QDate(ano, 12, 31) };
    if (tag < 1 || tag > 12)
        throw VardelError(QStringLiteral("Mês de referência inválido: %1.").arg(tag));
    // January too starts on its first day: an advance paid on 1 January belongs to its annex.
    return { QDate(ano, tag, 1), QDate(ano, tag, UltimoDiaMes(quint16(tag), ano)) };
}

QString nomeAdiantamento(const QString &nome)
{
    return nome.size() > kLarguraNomeAdiantamento ? trimControl(nome.left(kLarguraNomeAdiantamento)) : nome;
}

namespace
{

// The period of the advances statement (kSqlAdiantamentos).
void vinculaPeriodo(Query &q, const PeriodoAnexo &periodo)
{
    q.param(QStringLiteral("INICIO")) = Value(QDateTime(periodo.inicio, QTime(0, 0)));
    q.param(QStringLiteral("FIM")) = Value(QDateTime(periodo.fim.addDays(1), QTime(0, 0)));
}

} // namespace

void carregaAdiantamentos(Connection &conexao, const PeriodoAnexo &periodo, MemTable &tabela)
{
    tabela.close();
    Query q(conexao, QString::fromLatin1(kSqlAdiantamentos));
    vinculaPeriodo(q, periodo);
    loadFromQuery(tabela, q);
    // The supplier's register allows longer names than the advances set.
    const int fNome = tabela.checkedFieldIndex(QStringLiteral("NOME"));
    for (tabela.first(); !tabela.eof(); tabela.next()) {
        const QString nome = texto(tabela.value(fNome));
        if (nome.size() <= kLarguraNomeAdiantamento)
            continue;
        tabela.edit();
        tabela.setValue(fNome, nomeAdiantamento(nome));
        tabela.post();
    }
    tabela.first();
}

QString linhaCabecalhoSisadi(const CabecalhoSisadi &c)
{
    const QChar v = QLatin1Char(',');
    return trimControl(c.entidade) + v + trimControl(c.ano) + v + trimControl(c.elaborador) + v
        + trimControl(c.responsavel) + v + QString::number(c.quantidade) + v
        + formataDecimal(c.soma.rescaled(2)) + v + formataData(c.hoje, QStringLiteral("dd/mm/yyyy")) + v
        + QStringLiteral("SisAdi");
}

namespace
{

QString linhaPagamento(const Pagamento &t)
{
    const QChar v = QLatin1Char(',');
    const QString nempg = trimControl(texto(t.nempg));
    const QDate pagamento = dataDe(t.dtpag);
    const QDate prestacao = dataDe(t.ate);
    const QString dd_mm = QStringLiteral("dd/mm");
    // One string grown in place: a line of the year's file is written for every payment.
    QString linha;
    linha.reserve(160);
    linha += nempg;
    linha += v;
    linha += nempg;
    linha += v;
    linha += TiraPontuacao(trimControl(texto(t.catec))).left(6);
    linha += v;
    linha += TiraPontuacao(trimControl(texto(t.insmf)));
    linha += v;
    linha += trimControl(texto(t.nome));
    linha += v;
    linha += formataDecimal(decimalDe(t.vadem));
    linha += v;
    linha += formataData(pagamento, dd_mm);
    linha += v;
    linha += formataData(prestacao.isValid() ? prestacao : pagamento, dd_mm);
    return linha;
}

QString linhaLista(const Pagamento &t)
{
    return QStringLiteral("Empenho: ") + texto(t.nempg) + QStringLiteral(" - Fornecedor ") + texto(t.nome);
}

} // namespace

QString linhaPagamentoSisadi(const MemTable &tabela)
{
    return linhaPagamento(pagamentoDe(tabela, Campos(tabela)));
}

QString linhaListaErros(const MemTable &tabela)
{
    return linhaLista(pagamentoDe(tabela, Campos(tabela)));
}

// What the SISADI file says of the year's payments, in the file's order: the header's count
// and sum (every payment), the payment lines, the left-out payments' list and the tax ids of
// wrong check digits. The lines wait for the header already in the file's bytes, one after
// the other (a year holds a hundred thousand of them).
struct PagamentosSisadi {
    int quantidade = 0;
    Decimal soma { 0, 2 };
    QByteArray corpo; // the payment lines in Windows-1252, each ended by CR LF
    QList<qsizetype> fins; // per payment, where its line ends in corpo; -1 when it is left out
    QStringList lista;
    QList<FornecedorInvalido> invalidos;
    QHash<QString, bool> documentosInvalidos; // each supplier's tax id checked once

    void acrescenta(const Pagamento &p)
    {
        soma.value += decimalDe(p.vadem).value;
        ++quantidade;
        const QString insmf = texto(p.insmf);
        if (trimControl(insmf).isEmpty()) {
            lista << linhaLista(p);
            fins << -1;
            return;
        }
        corpo += paraWindows1252(linhaPagamento(p));
        corpo += "\r\n";
        fins << corpo.size();
        auto invalido = documentosInvalidos.constFind(insmf);
        if (invalido == documentosInvalidos.cend())
            invalido = documentosInvalidos.insert(insmf, DocumentoFiscal::invalido(insmf));
        if (*invalido)
            invalidos.append({ textoEmpenho(p.nempg.toInt(), p.numsub.isNull() ? 0 : p.numsub.toInt()),
                texto(p.nome), insmf });
    }
};

namespace
{

PagamentosSisadi pagamentosDaTabela(MemTable &t)
{
    const Campos c(t);
    PagamentosSisadi p;
    for (t.first(); !t.eof(); t.next())
        p.acrescenta(pagamentoDe(t, c));
    t.first();
    return p;
}

// The same straight from the statement, each row read once and let go: the year's file
// needs neither the working set nor its hundred thousand rows held in memory. Names longer
// than the advances set allows are cut as the working set's load cuts them.
PagamentosSisadi pagamentosDaConsulta(Connection &conexao, const PeriodoAnexo &periodo)
{
    Query q(conexao, QString::fromLatin1(kSqlAdiantamentos));
    vinculaPeriodo(q, periodo);
    q.setForwardOnly(true);
    q.open();
    const Campos c(q);
    PagamentosSisadi p;
    for (; !q.eof(); q.next()) {
        Pagamento linha { q.field(c.nempg), q.field(c.nome), q.field(c.insmf), q.field(c.vadem),
            q.field(c.dtpag), q.field(c.catec), q.field(c.ate), c.numsub >= 0 ? q.field(c.numsub) : Value() };
        const QString nome = texto(linha.nome);
        if (nome.size() > kLarguraNomeAdiantamento)
            linha.nome = Value(nomeAdiantamento(nome));
        p.acrescenta(linha);
    }
    q.close();
    return p;
}

} // namespace

// ------------------------------------------------------------------------ the report

QImage imagemBandeira()
{
    // A generic state flag: three horizontal bands, a white disc with a star and a ribbon.
    QImage img(92, 56, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, 0, 92, 19), QColor(0, 102, 51));
    p.fillRect(QRect(0, 19, 92, 18), QColor(255, 255, 255));
    p.fillRect(QRect(0, 37, 92, 19), QColor(0, 51, 153));
    p.setPen(QPen(QColor(200, 160, 0), 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(46, 28), 15, 15);
    QPainterPath estrela;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 4.5 : 11.0;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(46 + r * std::cos(a), 28 + r * std::sin(a));
        if (i == 0)
            estrela.moveTo(pt);
        else
            estrela.lineTo(pt);
    }
    estrela.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawPath(estrela);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(0, 0, 91, 55));
    return img;
}

std::unique_ptr<DocumentoRelatorio> relatorioAnexoI(
    MemTable &adiantamentos, const EntidadeAnexo &entidade, int mes)
{
    FonteMemTable fonte(adiantamentos);
    RelatorioBandas r;
    r.setSource(&fonte);
    r.setPageSizeMm(RelatorioBandas::letterMm());
    r.setMarginsMm(6.35);
    r.setDefaultFont(QFont(QStringLiteral("Arial"), 8));
    const QString arial = QStringLiteral("Arial");
    const QString mesRef = QString::fromUtf8(kNomesMes[size_t(mes >= 1 && mes <= 12 ? mes : 0)])
        + QLatin1Char('/') + entidade.mexer;

    // Page header.
    BandaRelatorio &cab = r.pageHeader();
    cab.setHeight(33);
    cab.addImage(QStringLiteral("Bandeira"), { 0, 0, 24.3, 14.8 }, imagemBandeira());
    cab.addLabel(
           QStringLiteral("Tribunal1"), { 27, 0, 130, 6 }, QStringLiteral("TRIBUNAL DE CONTAS DO ESTADO"))
        .setFont(arial, 14);
    cab.addLabel(QStringLiteral("Tribunal2"), { 27, 6.2, 130, 6 }, QStringLiteral("VARDEL"))
        .setFont(arial, 14, true);
    cab.addLabel(QStringLiteral("Nome"), { 27, 14, 130, 4 }, entidade.clnt1).setFont(arial, 8, true);
    cab.addLabel(QStringLiteral("Titulo"), { 27, 18, 130, 4 }, QStringLiteral("ADIANTAMENTOS"))
        .setFont(arial, 8, true);
    cab.addLabel(QStringLiteral("Anexo"), { 160, 0, 43.2, 5 }, QStringLiteral("ANEXO TC-01"))
        .setFont(arial, 10)
        .setAlignment(Qt::AlignRight);
    cab.addPageNumber(QStringLiteral("Pagina"), { 160, 6, 43.2, 4 }, QStringLiteral("'Página: '0"))
        .setFont(arial, 8)
        .setAlignment(Qt::AlignRight);
    cab.addLabel(QStringLiteral("MesRef"), { 160, 11, 43.2, 4 }, mesRef)
        .setFont(arial, 8)
        .setAlignment(Qt::AlignRight);
    cab.addLine(QStringLiteral("Linha1"), { 0, 26.5 }, { 203.2, 26.5 });
    const struct {
        const char *nome;
        double x, w;
        bool direita;
    } colunas[] = { { "Emp.", 4.0, 10, false }, { "Nome", 14.6, 55, false }, { "R.G.", 70.9, 22, false },
        { "C.I.C.", 94.2, 25, false }, { "CEco", 120.4, 16, false }, { "Valor", 136.8, 19.5, true },
        { "Periodo", 158.5, 40, false } };
    for (const auto &c : colunas) {
        auto &item = cab.addLabel(QStringLiteral("Col") + QString::fromUtf8(c.nome), { c.x, 27.5, c.w, 4 },
            QString::fromUtf8(c.nome));
        item.setFont(arial, 7, true);
        if (c.direita)
            item.setAlignment(Qt::AlignRight);
    }
    cab.addLine(QStringLiteral("Linha2"), { 0, 32 }, { 203.2, 32 });

    // Detail.
    BandaRelatorio &det = r.detail();
    det.setHeight(4);
    const auto campo = [&](const char *nome, double x, double w, const char *field,
                           const char *fmt = "") -> ItemRelatorio & {
        return det
            .addField(QString::fromLatin1(nome), { x, 0.3, w, 3.6 }, QString::fromLatin1(field),
                QString::fromLatin1(fmt))
            .setFont(arial, 7);
    };
    campo("dbNempg", 4.0, 10.4, "NEMPG", "00000");
    campo("dbNome", 14.6, 56.0, "NOME");
    campo("dbInest", 70.9, 23.0, "INEST");
    campo("dbInsmf", 94.2, 26.0, "INSMF");
    campo("dbCatec", 120.4, 16.2, "CATEC");
    campo("dbVadem", 136.8, 19.5, "VADEM", "#,0.00;-#,0.00").setAlignment(Qt::AlignRight);
    campo("dbDtpag", 158.5, 19.6, "DTPAG", "dd/mm/yyyy");
    // "Periodo" ends on the accounts rendering, or repeats the payment date without one.
    campo("dbAte", 178.3, 24.9, "ATE", "dd/mm/yyyy")
        .setGetTextEvent([](QString &text, const ContextoRelatorio &ctx) {
            if (text.isEmpty())
                text = formataValor(ctx.value(QStringLiteral("DTPAG")), QStringLiteral("dd/mm/yyyy"));
        });

    // Summary: head of the entity, treasurer, accountant.
    BandaRelatorio &sum = r.summary();
    sum.setHeight(34);
    const QString traco = QStringLiteral("__________________________________");
    const struct {
        const char *nome, *cargo;
        double x;
        QString n, c;
    } blocos[] = { { "nome2", "cargo2", 0, entidade.pren, entidade.pre },
        { "nome3", "cargo3", 69.1, entidade.tesn, entidade.tes },
        { "nome1", "cargo1", 138.2, entidade.conn, entidade.con } };
    for (const auto &b : blocos) {
        const QString n = QString::fromLatin1(b.nome);
        sum.addLabel(QStringLiteral("traco") + n.right(1), { b.x, 16, 65, 4 }, traco)
            .setFont(arial, 8)
            .setAlignment(Qt::AlignHCenter);
        sum.addLabel(n, { b.x, 21, 65, 4 }, b.n).setFont(arial, 8, true).setAlignment(Qt::AlignHCenter);
        sum.addLabel(QString::fromLatin1(b.cargo), { b.x, 25, 65, 4 }, b.c)
            .setFont(arial, 8)
            .setAlignment(Qt::AlignHCenter);
    }
    return r.layout();
}

// ----------------------------------------------------------------- the workbook

void exportaPlanilhaAdiantamentos(Planilha &planilha, const QString &caminho, bool limpar,
    MemTable &adiantamentos, const EntidadeAnexo &entidade)
{
    planilha.abre(caminho);
    planilha.selecionaAba(QString::fromLatin1(kAbaAdiantamentos));
    planilha.setVisivel(true);

    static const char *const kColunas = "ABCDEFG";
    int linha = 2;
    for (;;) {
        ++linha;
        const QString n = QString::number(linha);
        if (planilha.leInteiro(QStringLiteral("A") + n) < 1)
            break;
        if (limpar)
            for (int c = 0; c < 7; ++c)
                planilha.escreveTexto(QLatin1Char(kColunas[c]) + n, QString());
    }
    linha = limpar ? 2 : linha - 1;

    const Campos c(adiantamentos);
    adiantamentos.first();
    while (!adiantamentos.eof()) {
        ++linha;
        const QString n = QString::number(linha);
        const QDate pagamento = dataDe(adiantamentos.value(c.dtpag));
        const QDate prestacao = dataDe(adiantamentos.value(c.ate));
        planilha.escreveNumero(QStringLiteral("A") + n, double(adiantamentos.value(c.nempg).toInt()));
        planilha.escreveTexto(QStringLiteral("B") + n, PrimeiraMaiuscula(texto(adiantamentos.value(c.nome))));
        planilha.escreveTexto(QStringLiteral("C") + n, texto(adiantamentos.value(c.inest)));
        planilha.escreveTexto(QStringLiteral("D") + n, texto(adiantamentos.value(c.insmf)));
        planilha.escreveTexto(QStringLiteral("E") + n, texto(adiantamentos.value(c.catec)));
        const Decimal valor = decimalDe(adiantamentos.value(c.vadem));
        planilha.escreveNumero(QStringLiteral("F") + n, double(valor.value) / 100.0);
        planilha.escreveTexto(QStringLiteral("G") + n,
            formataData(pagamento) + QStringLiteral(" a ")
                + formataData(prestacao.isValid() ? prestacao : pagamento));
        adiantamentos.next();
    }
    planilha.escreveTexto(QStringLiteral("B2002"), entidade.conn);
    planilha.escreveTexto(QStringLiteral("E2002"), entidade.pren);
}

// ---------------------------------------------------------------------- the run

TFrmAnexo_I::TFrmAnexo_I(Connection &conexao, EstadoAnexoI &estado)
    : m_conexao(conexao)
    , m_estado(estado)
    , m_qrRelatorio(QStringLiteral("qrRelatorio"))
{
}

TFrmAnexo_I::~TFrmAnexo_I() = default;

void TFrmAnexo_I::SpeedButton1Click()
{
    m_linhasLista.clear();
    m_invalidos.clear();
    m_arquivoGravado = false;

    // A run that was asked for the file always leaves the mode empty, also when it ends by
    // an error before the file step: a later annex run must show its report, not replace
    // the year's file with one month.
    struct EsvaziaModo {
        EstadoAnexoI &estado;
        bool ativo;
        ~EsvaziaModo()
        {
            if (ativo)
                estado.modo.clear();
        }
    } esvaziaModo { m_estado, !m_estado.modo.isEmpty() };

    std::unique_ptr<Query> proprio;
    Query *cliente = qrCliente;
    if (!cliente) {
        proprio = std::make_unique<Query>(m_conexao, QStringLiteral("select * from cadcli"));
        cliente = proprio.get();
    }

    // 1. Period.
    const EntidadeAnexo entidade = leEntidadeAnexo(*cliente);
    exigeCampos(entidade, { "MEXER" });
    bool ok = false;
    const int ano = trimControl(entidade.mexer).toInt(&ok);
    if (!ok || ano < 1 || ano > 9999)
        throw ConversionError(
            QStringLiteral("O exercício \"%1\" do cadastro da entidade não é um ano válido.")
                .arg(entidade.mexer));
    const PeriodoAnexo periodo = periodoAnexo(Tag, ano);

    // 2. The advances of the period: the working set, or for the year's file alone (no
    //    report, no workbook) only the file's lines.
    std::optional<PagamentosSisadi> lidos;
    if (!m_estado.modo.isEmpty() && m_estado.planilha.isEmpty())
        lidos = pagamentosDaConsulta(m_conexao, periodo);
    else
        carregaAdiantamentos(m_conexao, periodo, m_qrRelatorio);

    // 3, 4. The annex report.
    if (m_estado.modo.isEmpty()) {
        exigeCampos(entidade, { "CLNT1", "CONN", "CON", "PREN", "PRE", "TESN", "TES" });
        const auto doc = relatorioAnexoI(m_qrRelatorio, entidade, Tag);
        userInterface().previewReport(*doc, QStringLiteral("Anexo I - Adiantamentos"));
    }

    // 5. The court's workbook.
    if (!m_estado.planilha.isEmpty()) {
        const MsgButton resposta = userInterface().messageBox(
            kAtencao, QString::fromUtf8(kMsgPerguntaPlanilha), MsgIcon::Question, Yes | No, Yes);
        if (resposta == Yes) {
            if (QFileInfo(m_estado.planilha).isFile())
                exportaPlanilha(entidade);
            else
                userInterface().messageBox(
                    kAtencao, QString::fromUtf8(kMsgPlanilhaNaoExiste), MsgIcon::Error);
        }
    }

    // 6. The SISADI file.
    QStringList lista;
    if (!m_estado.modo.isEmpty()) {
        // A structure fault is not a path fault: it goes to the error handler.
        exigeCampos(entidade, { "CLNT1" });
        try {
            gravaSisadi(entidade, lidos ? std::move(*lidos) : pagamentosDaTabela(m_qrRelatorio), lista);
        } catch (const std::exception &e) {
            QString texto = dynamic_cast<const VardelError *>(&e)
                ? static_cast<const VardelError &>(e).message()
                : QString::fromLocal8Bit(e.what());
            // The advice about the folder only where the folder really is not there (a full
            // disk or a read-only folder says so in the error's own text).
            if (!caminhoDestaMaquina(arquivoSisadi) || !pastaExiste(pastaDoArquivo(arquivoSisadi)))
                texto += QString::fromUtf8(kMsgErroCaminho);
            userInterface().messageBox(QStringLiteral("Vardel"), texto, MsgIcon::None);
        }
        m_estado.modo.clear();
    }

    // 7. End of the run.
    m_qrRelatorio.close();
    if (!lista.isEmpty()) {
        m_linhasLista << QString::fromUtf8(kLinhaListaErros) << QString();
        m_linhasLista += lista;
        if (mostraListaErros)
            mostraListaErros(m_linhasLista);
        else
            userInterface().showErrorList(m_linhasLista);
    }
    if (m_arquivoGravado)
        avisaFornecedoresInvalidos(m_invalidos, mostraFornecedoresInvalidos);
}

void TFrmAnexo_I::gravaSisadi(const EntidadeAnexo &entidade, const PagamentosSisadi &p, QStringList &lista)
{

    CabecalhoSisadi cab;
    cab.entidade = entidade.clnt1;
    cab.ano = entidade.mexer;
    cab.elaborador = elaborador;
    cab.responsavel = responsavel;
    cab.hoje = hoje.isValid() ? hoje : QDate::currentDate();
    cab.soma = p.soma;
    cab.quantidade = p.quantidade;

    ArquivoTribunal arquivo(arquivoSisadi);
    arquivo.escreveLinha(linhaCabecalhoSisadi(cab));

    // Row by row, as the list of left-out payments grows with the file.
    const int total = int(p.fins.size());
    if (progresso)
        progresso(0, total);
    int deixados = 0;
    qsizetype inicio = 0;
    for (int n = 0; n < total; ++n) {
        if (progresso)
            progresso(n + 1, total);
        const qsizetype fim = p.fins.at(n);
        if (fim < 0) {
            lista << p.lista.at(deixados++);
        } else {
            arquivo.escreveLinhaPronta(QByteArrayView(p.corpo).sliced(inicio, fim - inicio));
            inicio = fim;
        }
    }
    arquivo.commit();
    m_invalidos = p.invalidos;
    m_arquivoGravado = true;
    userInterface().messageBox(
        QStringLiteral("OK"), QString::fromUtf8(kMsgArquivoCriado), MsgIcon::Information);
}

void TFrmAnexo_I::exportaPlanilha(const EntidadeAnexo &entidade)
{
    if (!programaPlanilha)
        throw ExternalProgramError(QStringLiteral(
            "Nenhum programa de planilhas está disponível para abrir a planilha de adiantamentos."));
    // The signatures go into the workbook: a table without them is refused before it is opened.
    exigeCampos(entidade, { "CONN", "PREN" });
    std::shared_ptr<Planilha> planilha = programaPlanilha();
    if (!planilha)
        throw ExternalProgramError(QStringLiteral(
            "Nenhum programa de planilhas está disponível para abrir a planilha de adiantamentos."));
    exportaPlanilhaAdiantamentos(
        *planilha, m_estado.planilha, m_estado.limparPlanilha, m_qrRelatorio, entidade);
}

} // namespace vardel
