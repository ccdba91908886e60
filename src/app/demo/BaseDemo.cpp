/*
 * Builds a demonstration installation: Lumet.ini, a database of common tables and a yearly
 * database filled with invented municipal accounts. criaBaseDemo checks the options, writes the
 * settings, creates both databases and runs Gerador inside one transaction. Gerador first stores
 * allocations and suppliers, then draws commitments against them, adding up what each allocation
 * has committed so that its budget can be set afterwards. Its random choices share one seeded
 * sequence, so adding, removing or moving a draw changes the data that follow.
 */
#include "app/demo/BaseDemo.h"

#include "components/TEvCriptografa.h"

#include "app/demo/Esquema.h"
#include "environment/firebird/Query.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/instalacao/IniFile.h"
#include "environment/texto/Regional.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace vardel
{

namespace
{

// Every draw of the generator comes from this seed: the same year and size give the same data.
constexpr std::uint32_t kSemente = 8032026u;

// Uniform draws from a Mersenne twister (whose output the standard fixes), without the
// library's distributions (whose algorithms it does not).
class Sorteio
{
public:
    explicit Sorteio(std::uint32_t semente)
        : m_gen(semente)
    {
    }
    // Both ends can come up: entre(8, 17) takes the output modulo 10 and adds 8. b must not be
    // less than a, since b - a + 1 is the divisor.
    int entre(int a, int b) { return a + int(m_gen() % std::uint32_t(b - a + 1)); }
    // Covers ranges wider than 32 bits. Each call uses two outputs of the engine, so replacing
    // entre by entre64 shifts the draws that follow.
    qint64 entre64(qint64 a, qint64 b)
    {
        const std::uint64_t r = (std::uint64_t(m_gen()) << 32) | m_gen();
        return a + qint64(r % std::uint64_t(b - a + 1));
    }
    bool chance(int porCento) { return entre(0, 99) < porCento; }
    // The list must have at least one item: with none, entre(0, -1) would divide by zero before
    // at() could object.
    template <class T> const T &um(const std::vector<T> &v)
    {
        return v.at(size_t(entre(0, int(v.size()) - 1)));
    }

private:
    std::mt19937 m_gen;
};

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

Value texto(const QString &s)
{
    // A null text becomes a default-built Value while an empty one is stored as an empty text; the
    // suppliers' tax numbers depend on that difference.
    return s.isNull() ? Value() : Value(s);
}

Value data(const QDate &d)
{
    return d.isValid() ? Value(d) : Value();
}

Value momento(const QDateTime &d)
{
    return d.isValid() ? Value(d) : Value();
}

Value dinheiro(qint64 centavos)
{
    // Amounts travel as whole cents and get their two decimals here: 9543210 is 95,432.10.
    return Value(Decimal { centavos, 2 });
}

// ------------------------------------------------------------------ tax numbers

QString digitosCnpj(const std::vector<int> &raiz) // eight digits of the company's root
{
    // The branch 0001 is appended to the root, then two check digits follow, each from a weighted
    // sum modulo 11 where a remainder of 0 or 1 gives 0. Root 04252011: the first sum is 65,
    // remainder 10, digit 1; the second, which includes that digit, is 67, remainder 1, digit 0.
    // The result is 04252011000110. The root must hold eight digits, or the weights no longer line
    // up.
    std::vector<int> d(raiz);
    d.insert(d.end(), { 0, 0, 0, 1 });
    const int p1[] = { 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 };
    const int p2[] = { 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 };
    int soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += d[size_t(i)] * p1[i];
    d.push_back(soma % 11 < 2 ? 0 : 11 - soma % 11);
    soma = 0;
    for (int i = 0; i < 13; ++i)
        soma += d[size_t(i)] * p2[i];
    d.push_back(soma % 11 < 2 ? 0 : 11 - soma % 11);
    QString r;
    for (int x : d)
        r += QChar(u'0' + x);
    return r;
}

QString digitosCpf(const std::vector<int> &base) // nine digits
{
    std::vector<int> d(base);
    // The second pass includes the digit found by the first, with weights from 11 down to 2
    // instead of 10 down to 2. For 111444777 the sums are 162 and 204, the remainders 8 and 6, and
    // the digits 3 and 5.
    for (int n = 9; n <= 10; ++n) {
        int soma = 0;
        for (int i = 0; i < n; ++i)
            soma += d[size_t(i)] * (n + 1 - i);
        d.push_back(soma % 11 < 2 ? 0 : 11 - soma % 11);
    }
    QString r;
    for (int x : d)
        r += QChar(u'0' + x);
    return r;
}

std::vector<int> digitos(Sorteio &s, int n)
{
    std::vector<int> d;
    d.reserve(size_t(std::max(n, 0)));
    // One draw per digit, so a company number uses eight draws and a personal one nine; leading
    // zeros are kept because the digits stay apart until they become text.
    for (int i = 0; i < n; ++i)
        d.push_back(s.entre(0, 9));
    return d;
}

QString pontuaCnpj(const QString &d)
{
    return d.mid(0, 2) + QStringLiteral(".") + d.mid(2, 3) + QStringLiteral(".") + d.mid(5, 3)
        + QStringLiteral("/") + d.mid(8, 4) + QStringLiteral("-") + d.mid(12, 2);
}

QString pontuaCpf(const QString &d)
{
    return d.mid(0, 3) + QStringLiteral(".") + d.mid(3, 3) + QStringLiteral(".") + d.mid(6, 3)
        + QStringLiteral("-") + d.mid(9, 2);
}

// ------------------------------------------------------------------ fixed tables

struct Categoria {
    const char *codigo;
    const char *titulo;
    const char *objeto; // what a commitment of the category buys, for its history
};

const std::vector<Categoria> &categorias()
{
    static const std::vector<Categoria> c = {
        { "3.1.90.11", "VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL", "Folha de pagamento dos servidores" },
        { "3.1.90.13", "OBRIGAÇÕES PATRONAIS", "Contribuição patronal ao regime de previdência" },
        { "3.2.90.21", "JUROS SOBRE A DÍVIDA POR CONTRATO",
            "Juros do financiamento de máquinas rodoviárias" },
        { "3.3.50.43", "SUBVENÇÕES SOCIAIS", "Subvenção social a entidade assistencial" },
        { "3.3.90.14", "DIÁRIAS - CIVIL", "Diárias de viagem à capital" },
        { "3.3.90.30", "MATERIAL DE CONSUMO", "Aquisição de material de consumo" },
        { "3.3.90.33", "PASSAGENS E DESPESAS COM LOCOMOÇÃO", "Passagens e despesas com locomoção" },
        { "3.3.90.36", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA FÍSICA",
            "Prestação de serviços por pessoa física" },
        { "3.3.90.39", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA",
            "Contratação de serviços de terceiros" },
        { "3.3.90.47", "OBRIGAÇÕES TRIBUTÁRIAS E CONTRIBUTIVAS", "Recolhimento de PASEP" },
        { "3.3.90.93", "INDENIZAÇÕES E RESTITUIÇÕES", "Restituição de tributos pagos a maior" },
        { "4.4.90.51", "OBRAS E INSTALAÇÕES", "Execução de obra de pavimentação e drenagem" },
        { "4.4.90.52", "EQUIPAMENTOS E MATERIAL PERMANENTE",
            "Aquisição de equipamentos e material permanente" },
        { "4.4.90.61", "AQUISIÇÃO DE IMÓVEIS", "Desapropriação de imóvel para utilidade pública" },
        { "4.4.90.91", "SENTENÇAS JUDICIAIS", "Pagamento de precatório judicial" },
        { "4.5.90.91", "SENTENÇAS JUDICIAIS - INVERSÕES FINANCEIRAS", "Precatório de desapropriação" },
        { "4.6.90.71", "PRINCIPAL DA DÍVIDA CONTRATUAL RESGATADO",
            "Amortização do financiamento de máquinas rodoviárias" },
    };
    return c;
}

const Categoria &categoria(const QString &codigo)
{
    // Matches by the start of the code, so 3.3.90.30.96, the form empenho gives to an advance,
    // still finds 3.3.90.30. A code outside the table gets the first entry, so the result always
    // refers to a row of the static table.
    for (const Categoria &c : categorias())
        if (codigo.startsWith(QLatin1String(c.codigo)))
            return c;
    return categorias().front();
}

struct Recurso {
    const char *grupo;
    const char *codigo;
    const char *nome;
    const char *tipo; // "R" unlinked, "V" linked, nullptr not classified
    std::vector<const char *> categorias; // expenditure allocations made on it
};

struct Grupo {
    const char *grupo;
    const char *nome;
};

const std::vector<Grupo> kGrupos = {
    { "001", "TESOURO" },
    { "002", "TRANSFERÊNCIAS E CONVÊNIOS ESTADUAIS - VINCULADOS" },
    { "005", "TRANSFERÊNCIAS E CONVÊNIOS FEDERAIS - VINCULADOS" },
    { "006", "OUTRAS FONTES DE RECURSOS" },
    { "007", "OPERAÇÕES DE CRÉDITO" },
    { "008", "EMENDAS PARLAMENTARES INDIVIDUAIS" },
};

const std::vector<Recurso> &recursos()
{
    static const std::vector<Recurso> r = {
        { "001", "110", "GERAL", "R",
            { "3.1.90.11", "3.1.90.13", "3.2.90.21", "3.3.50.43", "3.3.90.14", "3.3.90.30", "3.3.90.33",
                "3.3.90.36", "3.3.90.39", "3.3.90.47", "3.3.90.93", "4.4.90.51", "4.4.90.52", "4.4.90.61",
                "4.4.90.91", "4.5.90.91", "4.6.90.71" } },
        { "001", "220", "ENSINO FUNDAMENTAL", "R", { "3.1.90.11", "3.3.90.30", "3.3.90.39", "4.4.90.52" } },
        { "001", "310", "SAÚDE - GERAL", "R",
            { "3.1.90.11", "3.3.90.30", "3.3.90.36", "3.3.90.39", "4.4.90.52" } },
        { "006", "110", "OUTRAS FONTES - GERAL", nullptr, { "3.3.90.39", "4.4.90.51" } },
        { "002", "100", "CONVÊNIO ESTADUAL - PAVIMENTAÇÃO", "V", { "4.4.90.51" } },
        { "002", "312", "PISO ESTADUAL DA ATENÇÃO BÁSICA", "V", { "3.3.90.30", "3.3.90.39" } },
        { "005", "261", "FUNDEB - PROFISSIONAIS DA EDUCAÇÃO", "V", { "3.1.90.11" } },
        { "005", "300", "SUS - ATENÇÃO PRIMÁRIA", "V", { "3.3.90.30", "3.3.90.39", "4.4.90.52" } },
        { "005", "510", "PNAE - ALIMENTAÇÃO ESCOLAR", "V", { "3.3.90.30" } },
        { "008", "400", "EMENDA PARLAMENTAR - EQUIPAMENTOS", "V", { "4.4.90.52" } },
        { "007", "100", "FINANCIAMENTO - MÁQUINAS RODOVIÁRIAS", "V", {} },
    };
    return r;
}

struct ReceitaFicha {
    int ficha;
    const char *categoria;
    const char *grupo;
    const char *codigo;
    qint64 previsto; // in cents
};

// Each pair of group and code also stands in recursos(), from which the VINCODIGO rows are
// written; a new line here needs its resource there.
const std::vector<ReceitaFicha> kReceitas = {
    { 1, "1.1.1.2.50.0.1", "001", "110", 420000000 },
    { 2, "1.7.1.1.51.0.1", "001", "110", 1850000000 },
    { 3, "1.7.1.8.01.1.1", "005", "300", 310000000 },
    { 4, "1.7.1.5.50.0.1", "005", "261", 980000000 },
    { 5, "1.7.2.4.50.0.1", "002", "312", 45000000 },
    { 6, "1.7.1.8.06.1.1", "005", "510", 38000000 },
    { 7, "2.1.1.4.51.0.1", "007", "100", 250000000 },
};

// The length also sets the range of the ORGAO draw in recursosEFichas: eight names give 02.01 to
// 02.08. The name put in a commitment's history is drawn separately and need not agree with that
// number.
const std::vector<QString> kSecretarias = {
    u("Gabinete do Prefeito"),
    u("Secretaria de Administração"),
    u("Secretaria de Educação"),
    u("Secretaria de Saúde"),
    u("Secretaria de Obras e Serviços Urbanos"),
    u("Secretaria de Assistência Social"),
    u("Secretaria de Agricultura"),
    u("Secretaria de Esportes, Cultura e Lazer"),
};

// modalidade picks one of three lists by the value of the commitment. Several names differ only in
// wording, so code that classifies them has to recognise each form. Changing a list's length
// alters which item a draw picks, but not how many draws are made.
const std::vector<QString> kModalidadesGrandes = {
    u("CONCORRÊNCIA"),
    u("CONCORRÊNCIA PÚBLICA"),
    u("TOMADA DE PREÇOS"),
    u("PREGÃO ELETRÔNICO"),
    u("PREGÃO PRESENCIAL"),
};
const std::vector<QString> kModalidadesMedias = {
    u("CONVITE"),
    u("OBRA CONVITE"),
    u("PREGÃO ELETRÔNICO"),
    u("PREGÃO PRESENCIAL"),
    u("TOMADA DE PREÇOS"),
    u("DISPENSA DE LICITAÇÃO"),
    u("INEXIGIBILIDADE"),
};
const std::vector<QString> kModalidadesPequenas = {
    u("DISPENSA DE LICITAÇÃO"),
    u("DISPENSA"),
    u("DISPENSA - ART. 75, II"),
    u("INEXIGIBILIDADE"),
    u("CHAMADA PÚBLICA"),
};
const std::vector<QString> kDocumentos = {
    u("NF"),
    u("NOTA FISCAL"),
    u("NF-e"),
    u("FATURA"),
    u("Fatura"),
    u("RECIBO"),
    u("CONTRATO"),
    u("NOTA FISCAL ELETRÔNICA"),
    u("FOLHA"),
};
const std::vector<QString> kFinalidades = {
    u("Despesas de viagem à capital - entrega de documentos no Tribunal"),
    u("Pequenas despesas de pronto pagamento"),
    u("Despesas com hospedagem e alimentação em curso de capacitação"),
    u("Combustível e pedágios em viagem a serviço"),
    u("Despesas miúdas da unidade de saúde"),
};

// ------------------------------------------------------------------ suppliers

struct Fornecedor {
    int codif = 0;
    QString nome;
    QString insmf; // null: no tax number at all
    QString inest;
    bool pessoa = false;
    QString email;
};

const std::vector<QString> kRamos = {
    u("Construtora"),
    u("Comercial"),
    u("Auto Posto"),
    u("Papelaria"),
    u("Distribuidora"),
    u("Transportadora"),
    u("Farmácia"),
    u("Auto Peças"),
    u("Supermercado"),
    u("Gráfica"),
    u("Engenharia"),
    u("Clínica Médica"),
    u("Laboratório de Análises"),
    u("Madeireira"),
    u("Materiais de Construção"),
    u("Informática"),
};
const std::vector<QString> kNomesFantasia = {
    u("São José"),
    u("Vale do Tietê"),
    u("D'Ávila"),
    u("Santa Rita"),
    u("Nossa Senhora Aparecida"),
    u("Estrela D'Alva"),
    u("Paulista"),
    u("Noroeste"),
    u("Bandeirantes"),
    u("Três Irmãos"),
    u("Ipê Amarelo"),
    u("Conceição"),
    u("Jequitibá"),
    u("Horizonte"),
    u("Sant'Ana"),
    u("Guaporé"),
};
const std::vector<QString> kSufixos = {
    u(" Ltda"),
    u(" Ltda - ME"),
    u(" EIRELI"),
    u(" S/A"),
    u(" Ltda - EPP"),
    u(" & Cia Ltda"),
};
const std::vector<QString> kPrenomes = {
    u("José"),
    u("Maria"),
    u("João"),
    u("Ana"),
    u("Antônio"),
    u("Francisca"),
    u("Luís"),
    u("Márcia"),
    u("Sebastião"),
    u("Conceição"),
    u("Raimundo"),
    u("Luzia"),
    u("Benedito"),
    u("Aparecida"),
    u("Joaquim"),
    u("Inês"),
};
const std::vector<QString> kSobrenomes = {
    u("da Silva"),
    u("dos Santos"),
    u("Gonçalves"),
    u("D'Ângelo"),
    u("Conceição"),
    u("Sant'Anna"),
    u("Araújo"),
    u("Fernandes"),
    u("Magalhães"),
    u("D'Ávila"),
    u("Simões"),
    u("Assunção"),
    u("Brandão"),
    u("Conrado"),
    u("Peçanha"),
    u("Guimarães"),
};

// Suppliers that every installation has, whatever its size: each carries a case the
// court files must handle (tax numbers with and without punctuation, missing or without
// digits, apostrophes, accents, names longer than the files' fields).
struct FornecedorFixo {
    const char *nome;
    const char *insmf; // nullptr: null
    const char *inest;
    bool pessoa;
};

// The order is fixed by empenho, which names suppliers by position: 0 gets the commitment in three
// parts, 6 the advances without rendered accounts, and 1, 2, 4 and 8 serve other dated cases. The
// pessoa flag also decides the kind of commitment: a person receives an advance, a company a
// purchase. New suppliers belong at the end.
const std::vector<FornecedorFixo> kFornecedoresFixos = {
    { "Construtora D'Ávila & Filhos Ltda", "04.252.011/0001-10", nullptr, false },
    { "Auto Posto São José Ltda", "61695227000193", nullptr, false },
    { "José D'Ângelo Sant'Anna", "529.982.247-25", "23.456.789-0", true },
    { "Maria da Conceição Gonçalves", "11144477735", "12.345.678-X", true },
    { "Cooperativa de Trabalho dos Profissionais de Saúde do Noroeste Paulista Ltda", "33.000.167/0001-01",
        nullptr, false },
    { "Oficina Mecânica Três Irmãos", nullptr, nullptr, false },
    { "Benedito Simões Brandão", "", "8.765.432-1", true },
    { "Associação Beneficente Nossa Senhora Aparecida", "ISENTO", nullptr, false },
    { "Papelaria Estrela D'Alva Ltda - ME", "47 508 411/0001-56", nullptr, false },
};

// ------------------------------------------------------------------ the entity's logo

QByteArray logotipo()
{
    QImage img(120, 140, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
        // The inner block destroys the painter before the image is saved, so that drawing has
        // ended when save reads it.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        QPainterPath escudo;
        escudo.moveTo(10, 10);
        escudo.lineTo(110, 10);
        escudo.lineTo(110, 80);
        escudo.quadTo(110, 120, 60, 135);
        escudo.quadTo(10, 120, 10, 80);
        escudo.closeSubpath();
        p.setPen(QPen(QColor(20, 40, 90), 3));
        p.setBrush(QColor(30, 80, 160));
        p.drawPath(escudo);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 200, 40));
        p.drawRect(12, 55, 96, 18);
        p.setBrush(QColor(30, 140, 70));
        p.drawEllipse(QPoint(60, 100), 22, 16);
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(56, 18, 8, 30);
        p.drawRect(46, 26, 28, 8);
    }
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// ------------------------------------------------------------------ the generator

enum class Especial {
    Nenhum,
    PrimeiroDiaOrdinario, // paid on 1 January at midnight
    PrimeiroDiaAdiantamento, // advance paid on 1 January with a time of day
    UltimoDiaOrdinario, // paid on 31 December with a time of day
    UltimoDiaAdiantamento, // advance paid on 31 December, accounts not rendered
    FimDoSemestre, // paid on 30 June late in the afternoon
    InicioDoSemestre, // paid on 1 July at midnight
    FornecedorFixo, // one of the fixed suppliers, paid in the first semester
};

struct Plano {
    QDate datae;
    Especial especial = Especial::Nenhum;
    // Index into kFornecedoresFixos, meaningful only for Especial::FornecedorFixo; -1 otherwise.
    int fornecedorFixo = -1;
};

struct Ficha {
    int ficha = 0;
    QString catec;
    QString grupo;
    QString codigo;
    qint64 dotacao = 0;
    // Running total in cents, raised by empenho and read by fechaFichas to size the budget.
    qint64 empenhado = 0;
};

// Fills the yearly database through the caller's connection. It keeps references to the connection
// and the summary, so both must outlive it, and it neither starts nor ends a transaction: that is
// the caller's part.
class Gerador
{
public:
    using Progresso = std::function<void(const QString &, qint64, qint64)>;

    Gerador(Connection &c, int ano, int empenhos, ResumoBaseDemo &resumo, Progresso progresso = {})
        : m_con(c)
        , m_ano(ano)
        , m_empenhos(empenhos)
        , m_resumo(resumo)
        , m_s(kSemente)
        , m_inicio(ano, 1, 1)
        , m_fim(ano, 12, 31)
        , m_progresso(std::move(progresso))
    {
    }

    void gera()
    {
        // The order matters. Allocations and suppliers must be in memory before commitments pick
        // from them, and fechaFichas needs the totals the commitments leave. The stages that draw
        // also share one sequence, so moving one changes the data of the others even where no
        // table depends on it.
        entidade();
        configuracoes();
        recursosEFichas();
        fornecedores();
        empenhos();
        fechaFichas();
        usuarioFluxo();
    }

private:
    // The accounting user of the workflow bridge and the staff row linked to it (no draws of
    // the generator: the other data stay as they were).
    void usuarioFluxo()
    {
        const int codif = kCodifFluxoDemo;
        insere(QStringLiteral(
                   "insert into DESFOR (CODIF, PK_DESFOR, NOME, INSMF, CIDADE, UF, EMAIL, EMAIL_PESSOAL) "
                   "values (?, ?, ?, ?, ?, ?, ?, ?)"),
            { codif, codif, u("Roberto Carlos Nogueira"), QString::fromLatin1(kCpfFluxoDemo),
                u("SANTA RITA D'OESTE"), QStringLiteral("SP"), QString::fromLatin1(kEmailFluxoDemo),
                QStringLiteral("roberto.nogueira@exemplo.com.br") });
        // The key is the same constant that criaBaseDemo writes to Lumet.ini as Chave_Cifra; the
        // two must change together, or the stored bytes and the installation file no longer agree.
        const QByteArray senha = TEvCriptografa(QString::fromLatin1(kChaveCifraDemo))
                                     .TextToCriptoBin(QString::fromLatin1(kSenhaFluxoDemo))
                                     .toLatin1();
        insere(QStringLiteral("insert into SENHA (LOGIN, SENHA, CPF, NOME, BLOQUEADO, FK_DESFOR, CODIF) "
                              "values (?, ?, ?, ?, ?, ?, ?)"),
            { QString::fromLatin1(kLoginFluxoDemo), senha, QString::fromLatin1(kCpfFluxoDemo),
                u("Roberto Carlos Nogueira"), QStringLiteral("F"), codif, codif });
    }

    QString ano() const { return QString::number(m_ano); }
    // Keeps a date inside the year: 28 December plus 10 days becomes 31 December.
    QDate limita(const QDate &d) const { return d > m_fim ? m_fim : d; }

    void insere(const QString &sql, const QList<Value> &valores) { m_con.execute(sql, valores); }

    void entidade()
    {
        const QString nome = u("PREFEITURA MUNICIPAL DE SANTA RITA D'OESTE");
        insere(QStringLiteral("insert into VERSAO (NROSCRIPT, VERSAO, DATA) values (?, ?, ?)"),
            { 15210, QStringLiteral("8.0.0.1"), QDateTime(m_inicio, QTime(0, 0)) });
        insere(QStringLiteral("insert into TABEMPRESA (EMPRESA, NOME, TIPO, INCORPORADO, GERA_AUDESP, "
                              "CODAUDESP) values (?, ?, ?, ?, ?, ?)"),
            { 1, nome, 1, QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("6543") });
        // For 2024 the remainder of 2022 by 4 is 2, so the cycle starts in 2022; for 2026 it is 0
        // and the cycle starts in 2026 itself.
        const int ciclo = m_ano - ((m_ano - 2) % 4); // multi-year plans run 2022-2025, 2026-2029, ...
        insere(QStringLiteral(
                   "insert into CADCLI (CLNT1, CGC, MEXER, EST, CID, ENDERE, BAIRRO, CEP, FONE, EMAIL, PREN, "
                   "PRE, CONN, CON, TESN, TES,"
                   " EMPRESA, SEMXML, CARREGA_XML, CONTROLE_RESERVA, PCASP, ORDCRE, CICLO_PPA, CIDADE_IBGE, "
                   "ORCAMENTO, LOGO)"
                   " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { nome, QStringLiteral("46.523.106/0001-59"), ano(), QStringLiteral("SP"),
                u("SANTA RITA D'OESTE"), u("RUA SÃO PAULO, 1234 - CENTRO"), u("CENTRO"),
                QStringLiteral("15780-000"), QStringLiteral("(17) 3841-1234"),
                QStringLiteral("contabilidade@santarita.sp.gov.br"), u("José Antônio da Silva Sant'Anna"),
                u("Prefeito Municipal"), u("Maria Aparecida Gonçalves"), u("Contadora - CRC 1SP234567/O-8"),
                u("João Batista de Araújo"), u("Tesoureiro"), 1, QStringLiteral("N"), QStringLiteral("N"),
                QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("N"), ciclo,
                QStringLiteral("3546900"), QStringLiteral("IMPLANTADO"), logotipo() });
        const QString lei = QStringLiteral(
            "insert into AUTORCAM (PK_AUTORCAM, LEI, TIPOLEI, DATALEI, EMENTA) values (?, ?, ?, ?, ?)");
        insere(lei,
            { 1, QStringLiteral("3.845/%1").arg(ciclo - 1), QStringLiteral("PPA"), QDate(ciclo - 1, 8, 28),
                u("Dispõe sobre o Plano Plurianual") });
        insere(lei,
            { 2, QStringLiteral("3.912/%1").arg(m_ano - 1), QStringLiteral("LDO"), QDate(m_ano - 1, 6, 30),
                u("Dispõe sobre as diretrizes orçamentárias") });
        insere(lei,
            { 3, QStringLiteral("3.958/%1").arg(m_ano - 1), QStringLiteral("LOA"), QDate(m_ano - 1, 12, 10),
                u("Estima a receita e fixa a despesa") });
    }

    void configuracoes()
    {
        const QString cfg = QStringLiteral("insert into CONFIG_LUMET (MODULO, PARAMETRO, DESCRICAO, VALOR, "
                                           "TIPO, VALORESVALIDOS) values (?, ?, ?, ?, ?, ?)");
        insere(cfg,
            { QStringLiteral("CONTAS"), QStringLiteral("ACIMA_DE"), u("Valor mínimo da ordem cronológica"),
                QStringLiteral("80000,00"), QStringLiteral("NUMERICO"), Value() });
        insere(cfg,
            { QStringLiteral("CONTAS"), QStringLiteral("ELABORADOR"),
                u("Elaborador dos arquivos do Tribunal"), u("Maria Aparecida Gonçalves"),
                QStringLiteral("TEXTO"), Value() });
        insere(cfg,
            { QStringLiteral("CONTAS"), QStringLiteral("RESPONSAVEL"),
                u("Responsável pelos arquivos do Tribunal"), u("José Antônio da Silva Sant'Anna"),
                QStringLiteral("TEXTO"), Value() });
        insere(cfg,
            { QStringLiteral("GERAL"), QStringLiteral("EXERCICIO"), u("Exercício em uso"), ano(),
                QStringLiteral("NUMERICO"), Value() });
        // The value has a space on each side although the valid ones are S and N, so whoever
        // compares it must trim first.
        insere(cfg,
            { QStringLiteral("GERAL"), QStringLiteral("ASSINATURA"), u("Imprime assinaturas nos relatórios"),
                QStringLiteral(" S "), QStringLiteral("LOGICO"), QStringLiteral("S;N") });
        insere(cfg,
            { QStringLiteral("CONTABIL"), QStringLiteral("PCASP"),
                u("Plano de contas aplicado ao setor público"), QStringLiteral("S"), QStringLiteral("LOGICO"),
                QStringLiteral("S;N") });
        insere(cfg,
            { QStringLiteral("TESOURARIA"), QStringLiteral("ORDCRE"),
                u("Gera ordem de crédito automaticamente"), QStringLiteral("N"), QStringLiteral("LOGICO"),
                QStringLiteral("S;N") });

        const QString integ
            = QStringLiteral("insert into INTEGRACAO (SISTEMA, CAMPO, VALOR) values (?, ?, ?)");
        insere(integ, { QStringLiteral("FLUXO"), QStringLiteral("INTEGRADO"), QStringLiteral("N") });
        insere(integ, { QStringLiteral("FLUXO"), QStringLiteral("ASSINADIGITAL"), QStringLiteral("N") });
        insere(integ, { QStringLiteral("DB_ANEXOS"), QStringLiteral("INTEGRADO"), QStringLiteral("N") });

        const QString senha
            = QStringLiteral("insert into SENHA (LOGIN, CPF, NOME, BLOQUEADO) values (?, ?, ?, ?)");
        insere(senha,
            { QStringLiteral("ADMIN"), Value(), QStringLiteral("ADMINISTRADOR"), QStringLiteral("F") });
        insere(senha,
            { QStringLiteral("MARIA"), QStringLiteral("111.444.777-35"), u("Maria Aparecida Gonçalves"),
                QStringLiteral("F") });
        insere(
            senha, { QStringLiteral("ESTAGIO"), Value(), u("Pedro Henrique Simões"), QStringLiteral("T") });

        // The same text fills UF and MUNICIPIO here and in the two PARSIOPSREL rows below, so the
        // pair finds all three.
        const QString sp = u("São Paulo");
        insere(QStringLiteral("insert into PARSIOPS (UF, MUNICIPIO, NOMEREC, EMAILREC, FONEREC, CPFREC, "
                              "NOMEDPSAU, EMAILDPSAU, FONESAU,"
                              " CPFSAU, NOMEDPSAN, EMAILDPSAN, FONESAN, CPFSAN) values (?, ?, ?, ?, ?, ?, ?, "
                              "?, ?, ?, ?, ?, ?, ?)"),
            { sp, sp, u("Maria Aparecida Gonçalves"), QStringLiteral("contabilidade@santarita.sp.gov.br"),
                QStringLiteral("(17) 3841-1234"), QStringLiteral("111.444.777-35"),
                u("Luzia Fernandes Magalhães"), QStringLiteral("saude@santarita.sp.gov.br"),
                QStringLiteral("(17) 3841-2200"), QStringLiteral("390.533.447-05"),
                u("Raimundo Conrado Peçanha"), QStringLiteral("obras@santarita.sp.gov.br"),
                QStringLiteral("(17) 3841-3300"), QStringLiteral("098.765.432-98") });
        const QString rel = QStringLiteral("insert into PARSIOPSREL (UF, MUNICIPIO, TIPO, INSTITUICAO, CNPJ, "
                                           "RESPONSAVEL, EMAIL, FONE) values (?, ?, ?, ?, ?, ?, ?, ?)");
        insere(rel,
            { sp, sp, u("Saúde"), u("Fundo Municipal de Saúde"), QStringLiteral("12.486.993/0001-40"),
                u("Luzia Fernandes Magalhães"), QStringLiteral("saude@santarita.sp.gov.br"),
                QStringLiteral("(17) 3841-2200") });
        insere(rel,
            { sp, sp, u("Saneamento"), u("Departamento de Água e Esgoto"),
                QStringLiteral("46.523.106/0002-30"), u("Raimundo Conrado Peçanha"),
                QStringLiteral("daee@santarita.sp.gov.br"), QStringLiteral("(17) 3841-3300") });
    }

    void recursosEFichas()
    {
        for (const Grupo &g : kGrupos)
            insere(QStringLiteral("insert into VINGRUPO (VINGRUPO, VINGRUPONOME) values (?, ?)"),
                { u(g.grupo), u(g.nome) });
        // Numbers start at 1 and rise without gaps, so allocation n sits at position n - 1 of
        // m_fichas. RECDIS takes its own numbers from kReceitas, separately.
        int ficha = 0;
        const QString insDis
            = QStringLiteral("insert into DESDIS (FICHA, EMPRESA, ORGAO, FUNCIONAL, CATEC, VINGRUPO, "
                             "VINCODIGO, DOTACAO) values (?, ?, ?, ?, ?, ?, ?, ?)");
        for (const Recurso &r : recursos()) {
            insere(
                QStringLiteral(
                    "insert into VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, TIPO) values (?, ?, ?, ?)"),
                { u(r.grupo), u(r.codigo), u(r.nome), r.tipo ? Value(u(r.tipo)) : Value() });
            for (const char *cat : r.categorias) {
                Ficha f;
                f.ficha = ++ficha;
                f.catec = u(cat);
                f.grupo = u(r.grupo);
                f.codigo = u(r.codigo);
                const int orgao = m_s.entre(1, int(kSecretarias.size()));
                // The budget goes in as zero because it is derived from the commitments, which do
                // not exist yet; fechaFichas updates it.
                insere(insDis,
                    { f.ficha, 1, QStringLiteral("02.%1").arg(orgao, 2, 10, QLatin1Char('0')),
                        QStringLiteral("%1.%2.%3")
                            .arg(m_s.entre(4, 27), 2, 10, QLatin1Char('0'))
                            .arg(m_s.entre(100, 999))
                            .arg(m_s.entre(1000, 9999)),
                        f.catec, f.grupo, f.codigo, dinheiro(0) });
                m_fichas.push_back(f);
                // Every allocation takes commitments, those the court's order leaves out
                // (payroll, interest, debt, court orders) too.
                m_fichasGerais.push_back(int(m_fichas.size()) - 1);
                // Advances draw from these four categories of the general resource alone. The list
                // must not end up empty, since Sorteio::um needs an item to pick.
                if (f.grupo == QLatin1String("001") && f.codigo == QLatin1String("110")
                    && (f.catec == QLatin1String("3.3.90.14") || f.catec == QLatin1String("3.3.90.30")
                        || f.catec == QLatin1String("3.3.90.33") || f.catec == QLatin1String("3.3.90.39")))
                    m_fichasAdiantamento.push_back(int(m_fichas.size()) - 1);
            }
        }
        m_resumo.fichas = ficha;
        for (const ReceitaFicha &r : kReceitas)
            insere(QStringLiteral("insert into RECDIS (FICHA, EMPRESA, CATREC, VINGRUPO, VINCODIGO, "
                                  "PREVISTO) values (?, ?, ?, ?, ?, ?)"),
                { r.ficha, 1, u(r.categoria), u(r.grupo), u(r.codigo), dinheiro(r.previsto) });
    }

    // The budget of each allocation comfortably above what was committed on it, then the
    // supplementary credits and reductions of the year through the allocation-balance
    // trigger.
    void fechaFichas()
    {
        Query upd(m_con, QStringLiteral("update DESDIS set DOTACAO = ?, EMPENHADO = ? where FICHA = ?"));
        for (Ficha &f : m_fichas) {
            // Committed 10000000 cents with a draw of 120 gives 12000000; adding a draw of 1234567
            // and cutting to whole units gives 13234500, or 132,345.00. The added part, at least
            // 10,000.00, gives a budget even to an allocation without commitments.
            f.dotacao
                = (f.empenhado * m_s.entre(105, 140) / 100 + m_s.entre64(1000000, 20000000)) / 100 * 100;
            upd.setParamValues({ dinheiro(f.dotacao), dinheiro(f.empenhado), f.ficha });
            upd.execute();
        }
        const QString ald = QStringLiteral(
            "insert into DESALD (PKALD, FICHA, DATA, TIPO, VALOR, LEI) values (?, ?, ?, ?, ?, ?)");
        int pkald = 0;
        for (const Ficha &f : m_fichas) {
            if (!m_s.chance(35))
                continue;
            // A reduction takes a fiftieth of the budget, less than the margin of at least 5% left
            // above, so it does not reach the committed amount. A supplement runs from 1,000.00 to
            // a fifth of the budget plus 1,000.00. The reduction's amount uses no draw, so the two
            // branches advance the sequence differently.
            const bool reducao = m_s.chance(30);
            // Items of a braced list are evaluated from left to right, so the draws inside it keep
            // a fixed order; moving one within the row changes the data.
            insere(ald,
                { ++pkald, f.ficha, m_inicio.addDays(m_s.entre(20, 330)),
                    reducao ? QStringLiteral("R") : QStringLiteral("S"),
                    dinheiro(reducao ? f.dotacao / 50 : m_s.entre64(100000, f.dotacao / 5 + 100000)),
                    QStringLiteral("DECRETO %1/%2").arg(m_s.entre(10, 300)).arg(m_ano) });
        }
    }

    QString novoCnpj() { return digitosCnpj(digitos(m_s, 8)); }
    QString novoCpf() { return digitosCpf(digitos(m_s, 9)); }

    void fornecedores()
    {
        std::vector<Fornecedor> lista;
        // The fixed suppliers go in first so that index k means the same supplier in
        // kFornecedoresFixos and in m_fornecedores, which empenho relies on.
        for (const FornecedorFixo &f : kFornecedoresFixos) {
            Fornecedor x;
            x.nome = u(f.nome);
            // Keeps three cases apart: nullptr gives a null text, an empty literal an empty but
            // non-null one, anything else the number as written. texto() later stores the first
            // two differently.
            x.insmf = !f.insmf ? QString() : *f.insmf ? u(f.insmf) : QStringLiteral("");
            x.inest = f.inest ? u(f.inest) : QString();
            x.pessoa = f.pessoa;
            lista.push_back(x);
        }
        // One supplier per 20 commitments, within limits: 1000 commitments give 50, fewer than 800
        // give 40, and 100000 or more give 5000. The lower limit exceeds the fixed list, so the
        // loop adds at least 31 more.
        const int total = std::clamp(m_empenhos / 20, 40, 5000);
        while (int(lista.size()) < total) {
            Fornecedor x;
            x.pessoa = m_s.chance(25);
            if (x.pessoa) {
                x.nome = m_s.um(kPrenomes) + QLatin1Char(' ') + m_s.um(kSobrenomes);
                if (m_s.chance(50))
                    x.nome += QLatin1Char(' ') + m_s.um(kSobrenomes);
                x.inest = QStringLiteral("%1.%2.%3-%4")
                              .arg(m_s.entre(10, 59))
                              .arg(m_s.entre(0, 999), 3, 10, QLatin1Char('0'))
                              .arg(m_s.entre(0, 999), 3, 10, QLatin1Char('0'))
                              .arg(m_s.entre(0, 9));
            } else {
                x.nome = m_s.um(kRamos) + QLatin1Char(' ') + m_s.um(kNomesFantasia) + m_s.um(kSufixos);
            }
            const int forma = m_s.entre(0, 99);
            // Drawn even when forma then discards it, so each form uses the same number of draws.
            // Of 100 suppliers about 70 get a punctuated number, 22 bare digits, 4 a null, 2 an
            // empty text and 2 the word ISENTO.
            const QString numero = x.pessoa ? novoCpf() : novoCnpj();
            if (forma < 70)
                x.insmf = x.pessoa ? pontuaCpf(numero) : pontuaCnpj(numero);
            else if (forma < 92)
                x.insmf = numero;
            else if (forma < 96)
                x.insmf = QString();
            else if (forma < 98)
                x.insmf = QStringLiteral("");
            else
                x.insmf = QStringLiteral("ISENTO");
            lista.push_back(x);
        }
        const QString ins = QStringLiteral("insert into DESFOR (CODIF, PK_DESFOR, NOME, INSMF, INEST, "
                                           "ENDERECO, CIDADE, UF, EMAIL) values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Query q(m_con, ins);
        for (size_t i = 0; i < lista.size(); ++i) {
            Fornecedor &f = lista[i];
            // CODIF counts from 1 while PK_DESFOR is 500 higher, so supplier 1 has key 501 and a
            // query that joins by the wrong column finds no match or another supplier.
            f.codif = int(i) + 1;
            const QString email
                = m_s.chance(60) ? QStringLiteral("contato%1@fornecedor.com.br").arg(f.codif) : QString();
            q.setParamValues({ f.codif, 500 + f.codif, f.nome, texto(f.insmf), texto(f.inest),
                QStringLiteral("RUA %1, %2").arg(m_s.um(kNomesFantasia).toUpper()).arg(m_s.entre(1, 3000)),
                m_s.chance(70) ? u("SANTA RITA D'OESTE") : u("SÃO JOSÉ DO RIO PRETO"), QStringLiteral("SP"),
                texto(email) });
            // The two lists hold positions in the supplier vector, not CODIF values. The fixed
            // suppliers put entries in both, so drawing from either always finds one.
            q.execute();
            (f.pessoa ? m_pessoas : m_empresas).push_back(int(i));
        }
        m_fornecedores = lista;
        m_resumo.fornecedores = qint64(lista.size());
    }

    // ------------------------------------------------------------ commitments

    struct Sub {
        int numsub = 0;
        int numliq = 0; // 0: not liquidated
        // An invalid date means that the event has not happened or is not recorded; data() turns
        // it into a default Value.
        QDate datae, dtliq, venci, dtjus;
        // In cents; vapag is either 0 or equal to vadem, as a part is paid whole or not at all.
        qint64 vadem = 0, vapag = 0;
        QDateTime dtpag;
    };

    QDateTime pagamento(const QDate &d, int chanceHora = 35)
    {
        // By default 35 in 100 payments carry a time, from 8:00 to 17:59; the others stay at
        // midnight, so code that reads DTPAG meets both forms.
        if (m_s.chance(chanceHora))
            return QDateTime(d, QTime(m_s.entre(8, 17), m_s.entre(0, 59)));
        return QDateTime(d, QTime(0, 0));
    }

    std::vector<Plano> planos()
    {
        std::vector<Plano> p(static_cast<size_t>(m_empenhos));
        // The fixed cases take positions 0 to 5 and the fixed suppliers 6 to 14, so the vector
        // needs at least 15 entries. criaBaseDemo enforces a minimum through kMinimoEmpenhosDemo,
        // which must not be set lower than that.
        p[0] = { m_inicio, Especial::PrimeiroDiaOrdinario };
        p[1] = { m_inicio, Especial::PrimeiroDiaAdiantamento };
        p[2] = { m_fim, Especial::UltimoDiaOrdinario };
        p[3] = { QDate(m_ano, 12, 29), Especial::UltimoDiaAdiantamento };
        p[4] = { QDate(m_ano, 6, 10), Especial::FimDoSemestre };
        p[5] = { QDate(m_ano, 6, 20), Especial::InicioDoSemestre };
        size_t i = 6;
        // Supplier k is committed on 5 January plus 3k days, the last on 29 January, which leaves
        // room for payment in the first semester.
        for (int k = 0; k < int(kFornecedoresFixos.size()); ++k, ++i)
            p[i] = { QDate(m_ano, 1, 5).addDays(qint64(3) * k), Especial::FornecedorFixo, k };
        const int dias = int(m_inicio.daysTo(m_fim));
        for (; i < p.size(); ++i)
            p[i].datae = m_inicio.addDays(m_s.entre(0, dias));
        // Commitment numbers are given in this order, so they must follow the dates. Stability
        // keeps the two fixed cases of 1 January ahead of drawn ones on that day, as commitments 1
        // and 2.
        std::stable_sort(
            p.begin(), p.end(), [](const Plano &a, const Plano &b) { return a.datae < b.datae; });
        return p;
    }

    void empenhos()
    {
        // The five queries live as members and are used again for each row. empenho and liquidacao
        // dereference them, so neither may run before this point.
        m_insDespes = std::make_unique<Query>(m_con,
            QStringLiteral(
                "insert into DESPES (PKEMP, NEMPG, TPEM, DATAE, FICHA, CODIF, CATEC, CATEC_ANT, VINGRUPO, "
                "VINCODIGO, LICIT, NUMLIC, PROC,"
                " DOCUM, HISTORICO, VADEM, VAPAG, DTPAG, DTLIQ, VENCI, SUBEM, DTJUS, SALDOPAG, "
                "SALDO_SUBEMPENHAR)"
                " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        m_insSub = std::make_unique<Query>(m_con,
            QStringLiteral("insert into DESSUB (PKEMP, NUMSUB, NUMLIQ, DATAE, VADEM, VAPAG, DTPAG, VENCI, "
                           "DTJUS) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        m_insLiq = std::make_unique<Query>(m_con,
            QStringLiteral(
                "insert into DESLIQ (PKEMP, NUMLIQ, DTLIQ, VALIQ, HISTORICO) values (?, ?, ?, ?, ?)"));
        m_insNota = std::make_unique<Query>(m_con,
            QStringLiteral(
                "insert into NOTA (PKEMP, NUMSUB, NOTA, SERIE, DATA, VALOR) values (?, ?, ?, ?, ?, ?)"));
        m_insAd = std::make_unique<Query>(m_con,
            QStringLiteral("insert into DESPESAD (PKEMP, FINALIDADE, DTLIMITE, DTPRESTACAO, VALOR_DEVOLVIDO) "
                           "values (?, ?, ?, ?, ?)"));

        const std::vector<Plano> lista = planos();
        const QString etapa = QStringLiteral("Gerando os empenhos");
        const qint64 total = qint64(lista.size());
        if (m_progresso)
            m_progresso(etapa, 0, total);
        for (size_t i = 0; i < lista.size(); ++i) {
            empenho(lista[i], int(i) + 1);
            // With 100 commitments the callback hears 0, 64 and 100; the last condition guarantees
            // a report equal to the total when the count is no multiple of 64.
            if (m_progresso && ((i + 1) % 64 == 0 || i + 1 == lista.size()))
                m_progresso(etapa, qint64(i) + 1, total);
        }
    }

    int fichaDe(const char *grupo, const char *codigo, const char *catec) const
    {
        // Gives a position in m_fichas, not an allocation number. Position 0 is also the answer
        // when nothing matches, so a misspelt combination lands on the first allocation without
        // notice.
        for (size_t i = 0; i < m_fichas.size(); ++i)
            if (m_fichas[i].grupo == QLatin1String(grupo) && m_fichas[i].codigo == QLatin1String(codigo)
                && m_fichas[i].catec == QLatin1String(catec))
                return int(i);
        return 0;
    }

    QString modalidade(qint64 vadem)
    {
        // About 3 in 100 get a null text and 1 in 100 of the rest an empty one; texto() stores
        // them differently, while empenho gives neither a tender number.
        if (m_s.chance(3))
            return QString();
        if (m_s.chance(1))
            return QStringLiteral("");
        // Values are in cents: above 80,000.00 the first list, above 17,600.00 the second, else
        // the third. Exactly 80,000.00 still falls in the second.
        if (vadem > 8000000)
            return m_s.um(kModalidadesGrandes);
        if (vadem > 1760000)
            return m_s.um(kModalidadesMedias);
        return m_s.um(kModalidadesPequenas);
    }

    QString numeroNota()
    {
        // Of 100 numbers about 12 are padded with zeros to 12 characters, as 000000004711, 4 carry
        // the year, as 35/2024, and the rest are bare digits.
        const int k = m_s.entre(0, 99);
        if (k < 12)
            return QString::number(m_s.entre(1, 99999999)).rightJustified(12, QLatin1Char('0'));
        if (k < 16)
            return QStringLiteral("%1/%2").arg(m_s.entre(1, 9999)).arg(m_ano);
        return QString::number(m_s.entre(1, 999999));
    }

    void liquidacao(int pkemp, int numliq, const QDate &dtliq, qint64 valor, const QString &historico)
    {
        m_insLiq->setParamValues({ pkemp, numliq, dtliq, dinheiro(valor), historico.left(200) });
        m_insLiq->execute();
        ++m_resumo.liquidacoes;
        if (!m_s.chance(65))
            return;
        const int quantas = m_s.chance(4) ? 2 : 1;
        QString anterior;
        for (int n = 0; n < quantas; ++n) {
            QString nota = numeroNota();
            // Two invoices of one liquidation must not share a number; a repeated 4711 becomes
            // 4711-A.
            if (nota == anterior)
                nota += QStringLiteral("-A");
            anterior = nota;
            // NUMSUB receives the liquidation number, which for a shared liquidation is the first
            // sub-commitment covered and for an undivided commitment is 0. With two invoices the
            // second takes the remainder: 1001 cents split into 500 and 501.
            m_insNota->setParamValues(
                { pkemp, numliq, nota, m_s.chance(70) ? Value(QStringLiteral("1")) : Value(), dtliq,
                    dinheiro(quantas == 1 ? valor : (n == 0 ? valor / 2 : valor - valor / 2)) });
            m_insNota->execute();
            ++m_resumo.notas;
        }
    }

    void empenho(const Plano &plano, int nempg)
    {
        // Commitment 1 gets key 10003 and commitment 2 key 10006, so PKEMP and NEMPG never
        // coincide and a mix-up of the two shows.
        const int pkemp = 10000 + 3 * nempg;
        enum Tipo { OR, GL, ES, AD } tipo = OR;
        int ficha = 0, fornecedor = 0;
        qint64 vadem = 0;
        QString licit;
        // The forca variables carry the demands of a special case past the switch. Left at their
        // initial values, they let the random life cycle further down decide.
        bool forcaPago = false;
        QDate forcaLiq, forcaVenci;
        QDateTime forcaPag;
        // Needed beside forcaVenci because an invalid forcaVenci already means that the due date
        // follows the payment date.
        bool forcaVenciNula = false;
        int forcaSubs = 0;
        QDateTime forcaPrestacao;
        bool semPrestacao = false;

        switch (plano.especial) {
        case Especial::PrimeiroDiaOrdinario:
            // 95,432.10 lies above the 80,000.00 that configuracoes stores as ACIMA_DE.
            // Commitment, liquidation, due date and payment fall on the same day.
            ficha = fichaDe("001", "110", "3.3.90.39"), fornecedor = 1, vadem = 9543210,
            licit = u("PREGÃO ELETRÔNICO");
            forcaPago = true, forcaLiq = m_inicio, forcaVenci = m_inicio,
            forcaPag = QDateTime(m_inicio, QTime(0, 0));
            break;
        case Especial::PrimeiroDiaAdiantamento:
            tipo = AD, ficha = fichaDe("001", "110", "3.3.90.30"), fornecedor = 2, vadem = 80000;
            forcaPago = true, forcaPag = QDateTime(m_inicio, QTime(10, 30)),
            forcaPrestacao = QDateTime(QDate(m_ano, 1, 20), QTime(0, 0));
            break;
        case Especial::UltimoDiaOrdinario:
            ficha = fichaDe("005", "300", "3.3.90.30"), fornecedor = 0, vadem = 12000000,
            licit = u("CONCORRÊNCIA");
            // The time of day puts this payment after 31 December at midnight, so a filter that
            // ends at that instant misses it.
            forcaPago = true, forcaLiq = m_fim, forcaVenciNula = true,
            forcaPag = QDateTime(m_fim, QTime(16, 20));
            break;
        case Especial::UltimoDiaAdiantamento:
            tipo = AD, ficha = fichaDe("001", "110", "3.3.90.14"), fornecedor = 6, vadem = 120000;
            forcaPago = true, forcaPag = QDateTime(m_fim, QTime(0, 0)), semPrestacao = true;
            break;
        case Especial::FimDoSemestre:
            ficha = fichaDe("001", "110", "4.4.90.52"), fornecedor = 8, vadem = 15000000,
            licit = u("TOMADA DE PREÇOS");
            // This case and the next stand on either side of the semester's limit: paid on 30 June
            // at 17:45 and on 1 July at 0:00. An upper limit of 30 June at midnight drops the
            // first, one that includes 1 July at midnight takes the second.
            forcaPago = true, forcaLiq = QDate(m_ano, 6, 25), forcaVenci = QDate(m_ano, 6, 30),
            forcaPag = QDateTime(QDate(m_ano, 6, 30), QTime(17, 45));
            break;
        case Especial::InicioDoSemestre:
            ficha = fichaDe("002", "312", "3.3.90.39"), fornecedor = 4, vadem = 8500000,
            licit = u("PREGÃO PRESENCIAL");
            forcaPago = true, forcaLiq = QDate(m_ano, 6, 28), forcaVenciNula = true,
            forcaPag = QDateTime(QDate(m_ano, 7, 1), QTime(0, 0));
            break;
        case Especial::FornecedorFixo:
            fornecedor = plano.fornecedorFixo;
            // A person gets an advance paid on the next day, a company a purchase of 81,000.00 to
            // 400,000.00, above the ACIMA_DE value. The first company's purchase is split into
            // three parts; the others are liquidated after 5 days and paid after 10.
            if (kFornecedoresFixos[size_t(fornecedor)].pessoa) {
                tipo = AD, ficha = m_s.um(m_fichasAdiantamento), vadem = m_s.entre64(50000, 300000);
                forcaPago = true, forcaPag = pagamento(plano.datae.addDays(1));
                semPrestacao = fornecedor == 6;
            } else {
                ficha = fornecedor % 2 ? fichaDe("005", "300", "4.4.90.52")
                                       : fichaDe("001", "110", "3.3.90.39");
                vadem = m_s.entre64(8100000, 40000000), licit = m_s.um(kModalidadesGrandes);
                if (fornecedor == 0) {
                    tipo = GL, forcaSubs = 3;
                } else {
                    forcaPago = true, forcaLiq = plano.datae.addDays(5),
                    forcaPag = pagamento(plano.datae.addDays(10));
                }
            }
            break;
        case Especial::Nenhum: {
            const int r = m_s.entre(0, 99);
            // Of 100 draws about 3 give AD, 15 GL, 15 ES and 67 OR.
            tipo = r < 3 ? AD : r < 18 ? GL : r < 33 ? ES : OR;
            if (tipo == AD) {
                ficha = m_s.um(m_fichasAdiantamento);
                fornecedor = m_s.um(m_pessoas);
                vadem = m_s.entre64(20000, 500000);
            } else {
                ficha = m_s.um(m_fichasGerais);
                const bool servicoPessoal = m_fichas[size_t(ficha)].catec == QLatin1String("3.3.90.36");
                fornecedor = (servicoPessoal || m_s.chance(10)) ? m_s.um(m_pessoas) : m_s.um(m_empresas);
                const int faixa = m_s.entre(0, 99);
                // In cents: about 60 in 100 lie between 50.00 and 20,000.00, 25 reach up to
                // 80,000.00 and 15 up to 2,000,000.00.
                vadem = faixa < 60 ? m_s.entre64(5000, 2000000)
                    : faixa < 85   ? m_s.entre64(2000000, 8000000)
                                   : m_s.entre64(8000000, 200000000);
                licit = modalidade(vadem);
            }
            break;
        }
        }

        Ficha &f = m_fichas[size_t(ficha)];
        // f is a reference, so the total stays in m_fichas for fechaFichas. The full committed
        // value counts, paid or not.
        f.empenhado += vadem;
        const Fornecedor &forn = m_fornecedores[size_t(fornecedor)];
        QString catec = f.catec;
        // The commitment's CATEC may be longer than its allocation's: .96 marks an advance, and
        // some 15 in 100 of the other freely drawn ones get another ending. Whatever compares the
        // two columns has to go by the start.
        if (tipo == AD)
            catec += QStringLiteral(".96");
        else if (plano.especial == Especial::Nenhum && m_s.chance(15))
            catec += QLatin1Char('.')
                + m_s.um(std::vector<QString> {
                    QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("99") });
        const QString catecAnt = m_s.chance(5) ? f.catec + QStringLiteral(".00") : QString();
        const QString numlic = licit.isEmpty()
            ? QString()
            : QStringLiteral("%1/%2").arg(m_s.entre(1, 150), 3, 10, QLatin1Char('0')).arg(m_ano);
        const QString proc = m_s.chance(5) ? QString()
            : m_s.chance(40)
            ? QStringLiteral("CT %1/%2").arg(m_s.entre(1, 400), 3, 10, QLatin1Char('0')).arg(m_ano)
            : QStringLiteral("%1/%2").arg(m_s.entre(1, 9999), 4, 10, QLatin1Char('0')).arg(m_ano);
        const QString docum
            = tipo == AD ? (m_s.chance(50) ? QStringLiteral("RECIBO") : QString()) : m_s.um(kDocumentos);
        const QString historico
            = QString::fromUtf8(categoria(catec).objeto) + QStringLiteral(" - ") + m_s.um(kSecretarias);
        const QDate dtjus = m_s.chance(3) ? limita(plano.datae.addDays(m_s.entre(0, 10))) : QDate();
        const QString tpem = tipo == OR ? QStringLiteral("OR")
            : tipo == GL                ? QStringLiteral("GL")
            : tipo == ES                ? QStringLiteral("ES")
                                        : QStringLiteral("AD");

        qint64 vapag = 0;
        QDateTime dtpag;
        QDate dtliq, venci;
        std::vector<Sub> subs;
        // Freely drawn GL and ES commitments are always divided, as far as the year allows;
        // special ones only through forcaSubs. The draw in the last line happens for AD alone.
        const bool comSubs = forcaSubs > 0
            || ((tipo == GL || tipo == ES) && plano.especial == Especial::Nenhum)
            || (tipo == AD && plano.especial == Especial::Nenhum && m_s.chance(5));
        if (comSubs) {
            int k = forcaSubs > 0 ? forcaSubs : tipo == AD ? 2 : m_s.entre(2, 6);
            const int passo = forcaSubs > 0 ? 20 : m_s.entre(15, 40);
            // Drops parts until the last one starts inside the year. From 1 November in steps of
            // 30 days, four parts would reach 30 January; the third starts on 31 December exactly,
            // so k becomes 3.
            while (k > 1 && plano.datae.addDays(qint64(passo) * (k - 1)) > m_fim)
                --k;
            for (int j = 0; j < k; ++j) {
                Sub s;
                s.numsub = j + 1;
                s.datae = plano.datae.addDays(qint64(passo) * j);
                // The last part takes the remainder, so the parts add up to vadem: 1000 cents in
                // three give 333, 333 and 334.
                s.vadem = j + 1 < k ? vadem / k : vadem - (vadem / k) * (k - 1);
                // In the forced case part 1 is liquidated, part 2 paid and part 3 committed only.
                // Otherwise about 65 in 100 are paid, and of the rest 43 in 100 liquidated.
                const int estado = forcaSubs > 0 ? (j == 1 ? 0
                                           : j == 0        ? 1
                                                           : 2)
                    : m_s.entre(0, 99) < 65      ? 0
                    : m_s.chance(43)             ? 1
                                                 : 2;
                // 0 paid, 1 liquidated, 2 committed only
                if (estado <= 1) {
                    // Now and then one liquidation covers this and the sub-commitment before it.
                    const Sub *anterior = subs.empty() ? nullptr : &subs.back();
                    // Only the part directly before can be shared, so equal liquidation numbers
                    // stay adjacent; the loop that writes the liquidations relies on it.
                    if (anterior && anterior->numliq > 0 && forcaSubs == 0 && m_s.chance(15)) {
                        s.numliq = anterior->numliq;
                        // The shared liquidation cannot precede this part's own commitment, hence
                        // the later of the two dates.
                        s.dtliq = qMax(s.datae, anterior->dtliq);
                    } else {
                        s.numliq = s.numsub;
                        s.dtliq = s.datae.addDays(forcaSubs > 0 ? 10 : m_s.entre(0, 20));
                    }
                    if (s.dtliq > m_fim) {
                        // A liquidation after 31 December falls outside the year, so the part goes
                        // back to committed only and the number must be cleared with the date.
                        s.numliq = 0;
                        s.dtliq = QDate();
                    } else {
                        // The due date may pass the end of the year, unlike the liquidation and
                        // the payment, which are checked against m_fim.
                        s.venci = m_s.chance(80) ? s.dtliq.addDays(m_s.entre(0, 30)) : QDate();
                        if (estado == 0) {
                            const QDate d = s.dtliq.addDays(forcaSubs > 0 ? 5 : m_s.entre(0, 45));
                            if (d <= m_fim) {
                                s.dtpag = pagamento(d);
                                s.vapag = s.vadem;
                            }
                        }
                    }
                }
                s.dtjus = m_s.chance(3) ? s.datae : QDate();
                vapag += s.vapag;
                if (s.dtpag.isValid() && (!dtpag.isValid() || s.dtpag > dtpag))
                    dtpag = s.dtpag;
                if (s.dtliq.isValid() && (!dtliq.isValid() || s.dtliq < dtliq))
                    dtliq = s.dtliq;
                subs.push_back(s);
            }
        } else if (forcaPago) {
            dtliq = forcaLiq.isValid() ? forcaLiq : forcaPag.date();
            venci = forcaVenci.isValid() ? forcaVenci : forcaVenciNula ? QDate() : forcaPag.date();
            dtpag = forcaPag;
            vapag = vadem;
        } else {
            // An advance is paid in about 97 of 100 cases and otherwise only committed. Of other
            // commitments some 70 in 100 are paid, 12 stop at liquidation and 18 at commitment.
            const int estado = tipo == AD ? (m_s.chance(97) ? 0 : 2)
                : m_s.entre(0, 99) < 70   ? 0
                : m_s.chance(40)          ? 1
                                          : 2;
            if (estado <= 1) {
                const QDate liq = plano.datae.addDays(tipo == AD ? 0 : m_s.entre(0, 30));
                if (liq <= m_fim) {
                    dtliq = liq;
                    venci = m_s.chance(75) ? dtliq.addDays(m_s.entre(0, 30)) : QDate();
                    if (estado == 0) {
                        const QDate d = dtliq.addDays(tipo == AD ? m_s.entre(0, 3) : m_s.entre(0, 45));
                        // A payment that would fall in the next year is not recorded; the
                        // commitment stays liquidated with its whole value open.
                        if (d <= m_fim) {
                            dtpag = pagamento(d);
                            vapag = vadem;
                        }
                    }
                }
            }
        }

        qint64 subempenhado = 0;
        for (const Sub &s : subs)
            subempenhado += s.vadem;
        // A divided commitment leaves DTLIQ and VENCI to its parts. SALDOPAG is what remains to be
        // paid; SALDO_SUBEMPENHAR is 0 when parts exist, since they add up to vadem, and the whole
        // value when there are none.
        m_insDespes->setParamValues(
            { pkemp, nempg, tpem, plano.datae, f.ficha, forn.codif, catec, texto(catecAnt), f.grupo, f.codigo,
                texto(licit), texto(numlic), texto(proc), texto(docum), historico.left(200), dinheiro(vadem),
                dinheiro(vapag), momento(dtpag), data(subs.empty() ? dtliq : QDate()), data(venci),
                int(subs.size()), data(dtjus), dinheiro(vadem - vapag), dinheiro(vadem - subempenhado) });
        m_insDespes->execute();
        ++m_resumo.empenhos;

        if (subs.empty()) {
            if (dtliq.isValid())
                liquidacao(pkemp, 0, dtliq, vadem, historico);
            if (dtpag.isValid())
                ++m_resumo.pagamentos;
        }
        qint64 valorLiq = 0;
        for (size_t j = 0; j < subs.size(); ++j) {
            const Sub &s = subs[j];
            m_insSub->setParamValues({ pkemp, s.numsub, s.numliq > 0 ? Value(s.numliq) : Value(), s.datae,
                dinheiro(s.vadem), dinheiro(s.vapag), momento(s.dtpag), data(s.venci), data(s.dtjus) });
            m_insSub->execute();
            ++m_resumo.subempenhos;
            if (s.dtpag.isValid())
                ++m_resumo.pagamentos;
            // One liquidation per number, for the sub-commitments it covers.
            if (s.numliq > 0) {
                valorLiq += s.vadem;
                // Adds up neighbouring parts until the number changes. If parts 2 and 3 of 333 and
                // 334 cents share number 2, one row of 667 cents is written, with the date of part
                // 3, which is never the earlier one.
                const bool ultimaDoNumero = j + 1 == subs.size() || subs[j + 1].numliq != s.numliq;
                if (ultimaDoNumero) {
                    liquidacao(pkemp, s.numliq, s.dtliq, valorLiq, historico);
                    valorLiq = 0;
                }
            }
        }

        if (tipo == AD) {
            ++m_resumo.adiantamentos;
            // The 30-day limit runs from the payment, or from the commitment when nothing was
            // paid.
            const QDate base = dtpag.isValid() ? dtpag.date() : plano.datae;
            QDateTime prestacao = forcaPrestacao;
            // The order of the tests matters: chance draws only when no date is forced or
            // forbidden and a payment exists. A rendering that would fall after 31 December stays
            // unset.
            if (!prestacao.isValid() && !semPrestacao && dtpag.isValid() && m_s.chance(75)) {
                const QDate d = base.addDays(m_s.entre(5, 40));
                if (d <= m_fim)
                    prestacao = QDateTime(d, QTime(0, 0));
            }
            // A refund needs rendered accounts and is at most a tenth of the advance: 80000 cents
            // allow up to 8000.
            const qint64 devolvido = prestacao.isValid() && m_s.chance(20) ? m_s.entre64(1, vadem / 10) : 0;
            m_insAd->setParamValues(
                { pkemp, m_s.um(kFinalidades), base.addDays(30), momento(prestacao), dinheiro(devolvido) });
            m_insAd->execute();
        }
    }

    Connection &m_con;
    int m_ano;
    int m_empenhos;
    // The caller's counters, raised as rows are written; they describe rows of an open transaction
    // until the caller commits.
    ResumoBaseDemo &m_resumo;
    Sorteio m_s;
    QDate m_inicio, m_fim;
    std::vector<Ficha> m_fichas;
    // Positions in m_fichas, not allocation numbers.
    std::vector<int> m_fichasGerais;
    std::vector<int> m_fichasAdiantamento;
    std::vector<Fornecedor> m_fornecedores;
    std::vector<int> m_pessoas, m_empresas;
    std::unique_ptr<Query> m_insDespes, m_insSub, m_insLiq, m_insNota, m_insAd;
    // May be empty; empenhos tests it before each call.
    Progresso m_progresso;
};

void preencheTabelas(Connection &c, int ano)
{
    c.execute(QStringLiteral("insert into VERSAO (NROSCRIPT, VERSAO, DATA) values (?, ?, ?)"),
        { 1520, QStringLiteral("8.0.0.1"), QDateTime(QDate(ano, 1, 1), QTime(0, 0)) });
    for (const Categoria &cat : categorias())
        c.execute(QStringLiteral("insert into CATEGORIA_DESPESA (EXERCICIO, CATEC, TITULO) values (?, ?, ?)"),
            { ano, u(cat.codigo), u(cat.titulo) });
    const std::vector<std::pair<const char *, const char *>> contas = {
        { "1.1.1.1.1.00.00", "CAIXA E EQUIVALENTES DE CAIXA EM MOEDA NACIONAL" },
        { "2.1.3.1.1.00.00", "FORNECEDORES E CONTAS A PAGAR NACIONAIS A CURTO PRAZO" },
        { "6.2.2.1.3.01.00", "CRÉDITO EMPENHADO A LIQUIDAR" },
        { "6.2.2.1.3.03.00", "CRÉDITO EMPENHADO LIQUIDADO A PAGAR" },
        { "6.2.2.1.3.04.00", "CRÉDITO EMPENHADO LIQUIDADO PAGO" },
    };
    // The first character decides the nature: the account under 1 gets D, the ones under 2 and 6
    // get C.
    for (const auto &[conta, titulo] : contas)
        c.execute(
            QStringLiteral(
                "insert into PCASP (EXERCICIO, CONTA, TITULO, NATUREZA, ESCRITURA) values (?, ?, ?, ?, ?)"),
            { ano, u(conta), u(titulo), conta[0] == '1' ? QStringLiteral("D") : QStringLiteral("C"),
                QStringLiteral("S") });
}

// The database files already in the folder or below it.
QStringList basesExistentes(const QString &dir)
{
    QStringList r;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        // The names made by criaBaseDemo end in .FDB, which a case-sensitive test would miss.
        if (f.endsWith(QLatin1String(".fdb"), Qt::CaseInsensitive))
            r << f;
    }
    // Directory order is not defined, and the error message quotes the first entry; sorting makes
    // it repeatable.
    r.sort();
    return r;
}

void criaPasta(const QString &dir)
{
    if (!QDir().mkpath(dir))
        throw VardelError(QStringLiteral("Não é possível criar o diretório: ") + dir);
}

void apaga(const QString &arquivo)
{
    // A file that is not there is no error; one that cannot be removed stops the run before a new
    // database is made in its place.
    if (QFileInfo::exists(arquivo) && !QFile::remove(arquivo))
        throw VardelError(QStringLiteral("Não foi possível apagar a base de dados: ") + arquivo);
}

} // namespace

// The checks come before the first write, so bad options or an existing database leave the disk
// untouched. Later failures do not undo everything: folders, Lumet.ini and database files already
// made stay behind, while the yearly rows are rolled back.
ResumoBaseDemo criaBaseDemo(const OpcoesBaseDemo &opcoes)
{
    ResumoBaseDemo resumo;
    resumo.ano = opcoes.ano > 0 ? opcoes.ano : QDate::currentDate().year();
    if (resumo.ano < 2000 || resumo.ano > 2099)
        throw VardelError(QStringLiteral("Ano inválido: %1 (use um ano de 2000 a 2099).").arg(resumo.ano));
    if (opcoes.empenhos < kMinimoEmpenhosDemo)
        throw VardelError(
            QStringLiteral("O número de empenhos deve ser ao menos %1.").arg(kMinimoEmpenhosDemo));
    if (opcoes.diretorio.trimmed().isEmpty())
        throw VardelError(QStringLiteral("Informe a pasta da instalação de demonstração."));

    const QString dir = QDir(opcoes.diretorio).absolutePath();
    if (!opcoes.substituir) {
        const QStringList existentes = basesExistentes(dir);
        if (!existentes.isEmpty())
            throw BaseDemoExistente(
                QStringLiteral(
                    "A pasta %1 já contém uma base de dados (%2). Use --substituir para recriá-la.")
                    .arg(QDir::toNativeSeparators(dir), QDir::toNativeSeparators(existentes.first())));
    }
    criaPasta(dir);
    // Ends in a slash because readers append the file name directly, as leParametrosAdiantamentos
    // does with Param.ini.
    resumo.diretorioDados = dir + QStringLiteral("/dados/");
    criaPasta(resumo.diretorioDados);

    IniFile ini(dir + QStringLiteral("/Lumet.ini"));
    ini.writeString(QStringLiteral("LUMET"), QStringLiteral("Ano"), QString::number(resumo.ano));
    ini.writeString(QStringLiteral("LUMET"), QStringLiteral("Servidor"), QString());
    ini.writeString(QStringLiteral("LUMET"), QStringLiteral("SO_Servidor"), QStringLiteral("LINUX"));
    ini.writeString(QStringLiteral("LUMET"), QStringLiteral("Caminho_Base_Dados"), dir + QStringLiteral("/"));
    ini.writeString(QStringLiteral("LUMET"), QStringLiteral("Diretorio_Servidor"), resumo.diretorioDados);
    ini.writeString(QStringLiteral("LUMET"), QStringLiteral("DLL"), QString());
    ini.writeString(
        QStringLiteral("LUMET"), QStringLiteral("Chave_Cifra"), QString::fromLatin1(kChaveCifraDemo));
    resumo.arquivoIni = ini.fileName();

    // The locations come from the installation file just written, as the program reads them.
    const QString programaAntes = diretorioPrograma();
    // Puts the program folder back on every way out, exceptions included. It has to exist before
    // definirDiretorioPrograma is called below, so that a failure from there on still restores the
    // old folder.
    struct Restaura {
        QString dir;
        ~Restaura() { definirDiretorioPrograma(dir); }
    } restaura { programaAntes };
    definirDiretorioPrograma(dir);
    const QString pastaAnual = RetornaCaminho(QStringLiteral("B"));
    const QString pastaTabelas = RetornaCaminho(QStringLiteral("TB"));
    resumo.baseAnual = pastaAnual + QStringLiteral("LUMET%1.FDB").arg(resumo.ano);
    resumo.baseTabelas = pastaTabelas + QStringLiteral("TCE_PCASP.FDB");
    criaPasta(pastaAnual);
    criaPasta(pastaTabelas);
    // Removes only the two files about to be made; a yearly database of another year in the same
    // folder remains.
    if (opcoes.substituir) {
        apaga(resumo.baseAnual);
        apaga(resumo.baseTabelas);
    }

    // Zero for both counts announces a step of unknown length; ProgressoTerminal::inicia treats a
    // total of 0 that way. Without a callback nothing happens.
    const auto etapa = [&](const char *texto) {
        if (opcoes.progresso)
            opcoes.progresso(QString::fromUtf8(texto), 0, 0);
    };
    etapa("Criando a base de tabelas");
    criaBaseComScript(resumo.baseTabelas, scriptBaseTabelas());
    {
        ConnectionParams p;
        p.database = resumo.baseTabelas;
        p.charset = QStringLiteral("WIN1252");
        // The block ends this connection's life before the yearly database is created. An
        // exception inside it leaves without reaching the commit.
        Connection c(p);
        c.open();
        c.startTransaction();
        preencheTabelas(c, resumo.ano);
        c.commit();
    }

    etapa("Criando a base do exercício");
    criaBaseComScript(resumo.baseAnual, scriptBaseAnual());
    ConnectionParams p;
    p.database = resumo.baseAnual;
    p.charset = QStringLiteral("WIN1252");
    Connection c(p);
    c.open();
    // One transaction covers the whole year, so a failure in any stage leaves no part of the rows.
    c.startTransaction();
    try {
        // The temporary Gerador is gone before the commit, and with it the queries it holds on
        // this connection.
        Gerador(c, resumo.ano, opcoes.empenhos, resumo, opcoes.progresso).gera();
        etapa("Gravando a base do exercício");
        c.commit();
    } catch (...) {
        c.rollback();
        // The original exception goes on to the caller, so the summary is returned only after a
        // successful commit.
        throw;
    }
    c.close();
    return resumo;
}

} // namespace vardel
