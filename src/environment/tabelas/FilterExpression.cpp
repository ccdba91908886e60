/*
 * Turns the text of a row filter into a tree and tests table rows against it. parse() runs
 * tokenize() and the Parser, which give a tree of nodes whose names and literals are still plain
 * text. bind() then walks that tree, replacing names by column positions and converting literals
 * to the type of the field beside them, and matches() evaluates the result on one row at a time
 * without changing it. That order is needed: an unbound field has position -1, which eval() would
 * use as an index. Bad syntax, names and literals are thrown by parse() and bind(), before a row
 * is tested.
 */
#include "environment/tabelas/FilterExpression.h"

#include "environment/base/Errors.h"
#include "environment/firebird/Value.h"

#include <QLocale>
#include <algorithm>

namespace vardel
{

namespace
{

QString invalido(const QString &detalhe)
{
    return QStringLiteral("Filtro inválido: ") + detalhe;
}

// Keywords have kinds of their own, so the parser can tell the word AND from a field written
// [AND], which arrives as Ident.
enum class Tok { End, Ident, Text, Number, LParen, RParen, Op, And, Or, Not, Is, Null };

struct Token {
    Tok kind = Tok::End;
    QString text; // identifier, literal text, number text or operator
    int pos = 0; // 1-based position in the filter text
};

// Scans once from left to right; each branch leaves i on the first character it has not used. The
// list returned ends with an End token, which lets the parser look at the current token without a
// bounds test.
std::vector<Token> tokenize(const QString &s)
{
    std::vector<Token> out;
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i + 1;
        if (c == u'(' || c == u')') {
            t.kind = c == u'(' ? Tok::LParen : Tok::RParen;
            ++i;
        } else if (c == u'\'') {
            t.kind = Tok::Text;
            ++i;
            bool closed = false;
            while (i < n) {
                if (s[i] == u'\'') {
                    // A doubled quote stands for one quote: 'CAIXA D''AGUA' gives CAIXA D'AGUA.
                    // The pair must be tested before the closing quote, or the text would end at
                    // the first quote of the pair.
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        t.text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                t.text += s[i++];
            }
            if (!closed)
                throw DatabaseError(
                    invalido(QStringLiteral("texto sem aspas de fechamento na posição %1").arg(t.pos)));
        } else if (c == u'[' || c == u'"') {
            // Brackets or double quotes let a field name hold blanks or be a keyword, as in [DATA
            // PAGTO] or "OR". The closing character has no escape, so such a name cannot contain
            // it; blanks at either end are trimmed.
            const QChar close = c == u'[' ? u']' : u'"';
            t.kind = Tok::Ident;
            const int end = s.indexOf(close, i + 1);
            if (end < 0)
                throw DatabaseError(
                    invalido(QStringLiteral("nome de campo sem fechamento na posição %1").arg(t.pos)));
            t.text = s.mid(i + 1, end - i - 1).trimmed();
            if (t.text.isEmpty())
                throw DatabaseError(invalido(QStringLiteral("nome de campo vazio na posição %1").arg(t.pos)));
            i = end + 1;
        } else if (c == u'=') {
            t.kind = Tok::Op;
            t.text = QStringLiteral("=");
            ++i;
        } else if (c == u'<' || c == u'>') {
            t.kind = Tok::Op;
            t.text = c;
            ++i;
            // Takes the second character of <=, >= and <>. The pair >< is left as two operators,
            // which the parser refuses.
            if (i < n && (s[i] == u'=' || (c == u'<' && s[i] == u'>')))
                t.text += s[i++];
        } else if (c.isDigit() || ((c == u'-' || c == u'.') && i + 1 < n && s[i + 1].isDigit())) {
            // A minus or a point starts a number when a digit follows, as in -4.5 or .5; alone it
            // is an unexpected character. The grammar has no subtraction, so the sign can belong
            // to the literal.
            t.kind = Tok::Number;
            t.text += c;
            ++i;
            // One point at most goes into a number: 1.2.3 is split into 1.2 and .3, and the parser
            // then refuses the second number.
            bool ponto = c == u'.';
            while (i < n && (s[i].isDigit() || (s[i] == u'.' && !ponto))) {
                if (s[i] == u'.')
                    ponto = true;
                t.text += s[i++];
            }
            if (i < n && (s[i].isLetter() || s[i] == u'_'))
                throw DatabaseError(invalido(QStringLiteral("número mal formado na posição %1").arg(t.pos)));
        } else if (c.isLetter() || c == u'_') {
            while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_' || s[i] == u'$'))
                t.text += s[i++];
            // The upper-case copy serves the keyword test alone; t.text keeps the spelling of the
            // filter for lookups and messages.
            const QString up = t.text.toUpper();
            if (up == u"AND")
                t.kind = Tok::And;
            else if (up == u"OR")
                t.kind = Tok::Or;
            else if (up == u"NOT")
                t.kind = Tok::Not;
            else if (up == u"IS")
                t.kind = Tok::Is;
            else if (up == u"NULL")
                t.kind = Tok::Null;
            else
                t.kind = Tok::Ident;
        } else {
            throw DatabaseError(
                invalido(QStringLiteral("caractere inesperado '%1' na posição %2").arg(c).arg(t.pos)));
        }
        out.push_back(std::move(t));
    }
    Token end;
    end.kind = Tok::End;
    // One past the last character, so an incomplete filter is reported where the text is missing:
    // "A =" gives position 4.
    end.pos = n + 1;
    out.push_back(end);
    return out;
}

enum class Op { Eq, Ne, Ge, Le, Gt, Lt };

Op opFrom(const QString &s)
{
    if (s == u"=")
        return Op::Eq;
    if (s == u"<>")
        return Op::Ne;
    if (s == u">=")
        return Op::Ge;
    if (s == u"<=")
        return Op::Le;
    if (s == u">")
        return Op::Gt;
    // tokenize() produces six operator texts, and the five others are handled above, so what is
    // left here is <.
    return Op::Lt;
}

// Compares texts by code point, ignoring trailing blanks of both.
int compareText(QStringView a, QStringView b)
{
    // Only the views are shortened, so a padded CHAR value is compared without copying its text.
    while (!a.isEmpty() && a.back() == u' ')
        a.chop(1);
    while (!b.isEmpty() && b.back() == u' ')
        b.chop(1);
    const int c = a.compare(b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool isNumeric(FieldType t)
{
    return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::BigInt
        || t == FieldType::Float || t == FieldType::Numeric;
}

// Unknown counts as text, so a literal beside a field of that type is compared as written instead
// of being refused.
bool isText(FieldType t)
{
    return t == FieldType::String || t == FieldType::Memo || t == FieldType::Unknown;
}

// A number of the filter text ("3", "-4.5", "1234,50"); null when it is not one.
Value numberLiteral(const QString &text)
{
    // Whole numbers are tried first. Otherwise the digits without the separator become a 64-bit
    // integer and the digits after it give the scale: "1234,50" becomes 123450 with scale 2. No
    // floating point is involved, so cents stay exact. A comma can come only from a quoted
    // literal, since tokenize() takes just the point inside a number.
    QString t = text.trimmed();
    if (t.isEmpty())
        return Value();
    bool ok = false;
    const qint64 i = t.toLongLong(&ok);
    if (ok)
        return Value(i);
    t.replace(u',', u'.');
    const int ponto = t.indexOf(u'.');
    // With a thousands separator the text has two points by now ("1.234,50" is "1.234.50") and is
    // refused. With no point at all, it was either not numeric or too large for 64 bits.
    if (ponto < 0 || t.indexOf(u'.', ponto + 1) >= 0)
        return Value();
    const int casas = int(t.size()) - ponto - 1;
    if (casas > 12)
        return Value();
    QString digitos = t;
    digitos.remove(ponto, 1);
    if (digitos == u"-" || digitos.isEmpty())
        return Value();
    const qint64 v = digitos.toLongLong(&ok);
    if (!ok)
        return Value();
    return Value(Decimal { v, casas });
}

} // namespace

QDateTime parseDateTimeLiteral(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    QString datePart = t, timePart;
    const int espaco = t.indexOf(u' ');
    // The T separates date and time only at index 10, right after yyyy-mm-dd: 2025-03-01T14:30
    // splits into 2025-03-01 and 14:30. A blank, when there is one, takes precedence.
    const int tee = t.indexOf(u'T');
    if (espaco > 0) {
        datePart = t.left(espaco);
        timePart = t.mid(espaco + 1).trimmed();
    } else if (tee == 10) {
        datePart = t.left(10);
        timePart = t.mid(11);
    }
    QDate d = QDate::fromString(datePart, Qt::ISODate);
    if (!d.isValid()) {
        // The program's short date: day, month, year, whatever the regional order.
        const QLocale loc;
        QString separador = QStringLiteral("/");
        // Only a date separator counts: the C locale's short format ("d MMM yyyy") has none.
        for (const QChar c : loc.dateFormat(QLocale::ShortFormat)) {
            if (c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('-')) {
                separador = QString(c);
                break;
            }
        }
        // With "." as the regional separator the format becomes dd.MM.yyyy: 07.03.2025 is then
        // read and 07/03/2025 is not.
        QString fmt = QStringLiteral("dd/MM/yyyy").replace(QLatin1Char('/'), separador);
        QString longYear = fmt;
        if (!longYear.contains(QStringLiteral("yyyy")))
            longYear.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
        d = QDate::fromString(datePart, longYear);
        if (!d.isValid()) {
            // single-digit days and months of the regional order ("7/3/2025")
            QString flex = longYear;
            flex.replace(QStringLiteral("dd"), QStringLiteral("d"))
                .replace(QStringLiteral("MM"), QStringLiteral("M"));
            d = QDate::fromString(datePart, flex);
        }
        if (!d.isValid()) {
            d = QDate::fromString(datePart, fmt);
            if (d.isValid() && d.year() < 1950)
                d = d.addYears(100);
        }
    }
    // a signed year ("07/03/-2025") is no date of this program
    if (!d.isValid() || d.year() < 1)
        return {};
    // A literal without a time means midnight; convertLiteral() relies on this to recognise a
    // plain date.
    QTime tm(0, 0);
    if (!timePart.isEmpty()) {
        // A time that fits none of the formats makes the whole literal invalid instead of falling
        // back to midnight: 07/03/2025 25:00 is refused.
        tm = QTime::fromString(timePart, QStringLiteral("H:mm:ss"));
        if (!tm.isValid())
            tm = QTime::fromString(timePart, QStringLiteral("H:mm"));
        if (!tm.isValid())
            tm = QTime::fromString(timePart, QStringLiteral("H:mm:ss.zzz"));
        if (!tm.isValid())
            return {};
    }
    return dataHoraLocal(d, tm);
}

// The parser fills kind, op and the operands' texts; bindCompare() fills the positions, values and
// prefix members that eval() reads. Which members count depends on kind: operands for And and Or,
// left for Not, a for the two null tests, a and b for Compare.
struct FilterExpression::Node {
    enum Kind { And, Or, Not, Compare, IsNull, IsNotNull } kind = Compare;
    // And, Or: the operands of a chain (a AND b AND c is one node of three), so that a long
    // chain is evaluated, bound and freed without a call per link; Not: its operand in left.
    std::vector<std::unique_ptr<Node>> operands;
    std::unique_ptr<Node> left;

    // comparison operands
    struct Operand {
        enum Kind { Field, Text, Number } kind = Field;
        QString text; // field name or literal text as written
        // Stays -1 until bindField() finds the column. eval() indexes the row with it and does not
        // check it.
        int field = -1; // bound field position
        FieldType type = FieldType::Unknown;
        Value value; // literal converted for the comparison
        int pos = 0;
    };
    Operand a, b;
    Op op = Op::Eq;
    bool prefix = false; // a = 'x*': text of the field begins with x
    QString prefixText;

    bool eval(const std::vector<Value> &row) const;
};

namespace
{

using Node = FilterExpression::Node;
using Operand = FilterExpression::Node::Operand;

// Recursive descent with one token of lookahead: expr() reads OR chains, term() AND chains,
// factor() NOT and parentheses, comparison() the leaves. This nesting gives the precedence: X = 1
// OR Y = 2 AND Z = 3 becomes an Or of X = 1 and an And of the other two. m_i only moves forward,
// so a parser serves for one text.
class Parser
{
public:
    explicit Parser(std::vector<Token> toks)
        : m_t(std::move(toks))
    {
    }

    std::unique_ptr<Node> parseAll()
    {
        auto n = expr();
        // Without this test, whatever follows a complete expression would be dropped in silence:
        // "A = 1 B = 2" would filter by A alone.
        if (peek().kind != Tok::End)
            fail(QStringLiteral("'%1' inesperado").arg(describe(peek())));
        return n;
    }

private:
    const Token &peek() const { return m_t[m_i]; }
    // Callers check the kind with peek() first and never take End, so m_i cannot run past the
    // list.
    Token take() { return m_t[m_i++]; }

    [[noreturn]] void fail(const QString &what) const
    {
        // The number goes into its own piece before the join, so a "%1" typed in the filter and
        // quoted in the message stays as it is. The position is that of the current token, so a
        // caller must fail before taking the offending token.
        throw DatabaseError(invalido(what + QStringLiteral(" na posição %1").arg(peek().pos)));
    }

    static QString describe(const Token &t)
    {
        switch (t.kind) {
        case Tok::End:
            return QStringLiteral("fim do texto");
        case Tok::Text:
            return QLatin1Char('\'') + t.text + QLatin1Char('\'');
        case Tok::LParen:
            return QStringLiteral("(");
        case Tok::RParen:
            return QStringLiteral(")");
        case Tok::And:
            return QStringLiteral("AND");
        case Tok::Or:
            return QStringLiteral("OR");
        case Tok::Not:
            return QStringLiteral("NOT");
        case Tok::Is:
            return QStringLiteral("IS");
        case Tok::Null:
            return QStringLiteral("NULL");
        default:
            return t.text;
        }
    }

    std::unique_ptr<Node> expr() { return chain(Tok::Or, Node::Or); }

    std::unique_ptr<Node> term() { return chain(Tok::And, Node::And); }

    // operand { tok operand }: AND chains of factors, OR chains of AND chains
    std::unique_ptr<Node> chain(Tok tok, Node::Kind kind)
    {
        auto first = tok == Tok::Or ? term() : factor();
        // A chain of one operand is returned as it is, so And and Or nodes have at least two
        // operands, and parentheses around a single comparison add nothing to the tree.
        if (peek().kind != tok)
            return first;
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->operands.push_back(std::move(first));
        while (peek().kind == tok) {
            take();
            n->operands.push_back(tok == Tok::Or ? term() : factor());
        }
        return n;
    }

    // Parentheses and NOT nest by recursion: past this depth the text is refused rather than
    // the stack run out.
    static constexpr int kMaxAninhamento = 200;

    std::unique_ptr<Node> factor()
    {
        // A comparison uses up no level, so the limit concerns nesting and not length. It also
        // bounds bindNode(), eval() and the freeing of the tree, which recurse through the same
        // nesting.
        if (peek().kind != Tok::Not && peek().kind != Tok::LParen)
            return comparison();
        // a failure abandons the whole text, so the level needs no restoring then
        if (++m_nivel > kMaxAninhamento)
            fail(QStringLiteral("parênteses e NOT aninhados demais (mais de %1)").arg(kMaxAninhamento));
        std::unique_ptr<Node> n;
        if (take().kind == Tok::Not) {
            n = std::make_unique<Node>();
            n->kind = Node::Not;
            // NOT applies to the next factor alone: NOT A = 1 AND B = 2 negates just A = 1.
            n->left = factor();
        } else {
            n = expr();
            if (peek().kind != Tok::RParen)
                fail(QStringLiteral("esperado ')' e encontrado %1").arg(describe(peek())));
            take();
        }
        // Giving the level back keeps groups that stand side by side from adding up: (A = 1) OR (B
        // = 2) never goes deeper than one level.
        --m_nivel;
        return n;
    }

    Operand operand()
    {
        const Token &t = peek();
        Operand o;
        o.pos = t.pos;
        switch (t.kind) {
        case Tok::Ident:
            o.kind = Operand::Field;
            break;
        case Tok::Text:
            o.kind = Operand::Text;
            break;
        case Tok::Number:
            o.kind = Operand::Number;
            break;
        default:
            fail(QStringLiteral("esperado um campo ou valor e encontrado %1").arg(describe(t)));
        }
        o.text = t.text;
        take();
        return o;
    }

    std::unique_ptr<Node> comparison()
    {
        auto n = std::make_unique<Node>();
        n->a = operand();
        // An operand alone is no condition; IS or an operator must follow. The word NOT is
        // accepted here after IS, while a NOT before the comparison belongs to factor().
        if (peek().kind == Tok::Is) {
            take();
            bool negado = false;
            if (peek().kind == Tok::Not) {
                take();
                negado = true;
            }
            if (peek().kind != Tok::Null)
                fail(QStringLiteral("esperado NULL e encontrado %1").arg(describe(peek())));
            take();
            n->kind = negado ? Node::IsNotNull : Node::IsNull;
            return n;
        }
        if (peek().kind != Tok::Op)
            fail(QStringLiteral("esperado um operador de comparação e encontrado %1").arg(describe(peek())));
        n->op = opFrom(take().text);
        n->b = operand();
        n->kind = Node::Compare;
        return n;
    }

    std::vector<Token> m_t;
    size_t m_i = 0;
    int m_nivel = 0; // parentheses and NOT around the factor being read
};

void bindNode(Node &n, const QList<FieldDef> &fields, const QString &tableName);

// Searches in order and ignores case, so of two names differing only in case the first field wins.
// The lookup is done while binding; rows are then read by position.
int fieldPosition(const QList<FieldDef> &fields, const QString &name)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void bindField(Operand &o, const QList<FieldDef> &fields, const QString &tableName)
{
    o.field = fieldPosition(fields, o.text);
    if (o.field < 0) {
        const QString prefixo = tableName.isEmpty() ? QString() : tableName + QStringLiteral(": ");
        throw FieldNotFoundError(o.text, prefixo);
    }
    o.type = fields[o.field].type;
}

// The literal read as a value of the field's type.
Value convertLiteral(const Operand &lit, const FieldDef &field)
{
    const FieldType t = field.type;
    const auto erro = [&] {
        return DatabaseError(invalido(
            QStringLiteral("'%1' não é um valor válido para o campo '%2'").arg(lit.text, field.name)));
    };
    // The field decides, not the way the literal was written: CATEC = 3 on a text field compares
    // with the text "3", and VALOR = '1234,50' on a numeric field compares with a number.
    if (isText(t))
        return Value(lit.text);
    if (isNumeric(t)) {
        Value v = numberLiteral(lit.text);
        // An empty literal ends here too: VALOR = '' is an error on a numeric field, whereas on a
        // text field it is an ordinary comparison.
        if (v.isNull())
            throw erro();
        return v;
    }
    switch (t) {
    case FieldType::Date: {
        const QDateTime dt = parseDateTimeLiteral(lit.text);
        if (!dt.isValid())
            throw erro();
        // A time in the literal is kept even for a Date field. Against '01/03/2025 12:00' the
        // field value 01/03/2025 counts as midnight and is smaller; without the time the two would
        // be equal.
        if (dt.time() != QTime(0, 0))
            return Value(dt);
        return Value(dt.date());
    }
    case FieldType::Timestamp: {
        const QDateTime dt = parseDateTimeLiteral(lit.text);
        if (!dt.isValid())
            throw erro();
        return Value(dt);
    }
    case FieldType::Time: {
        QTime tm = QTime::fromString(lit.text.trimmed(), QStringLiteral("H:mm:ss"));
        if (!tm.isValid())
            tm = QTime::fromString(lit.text.trimmed(), QStringLiteral("H:mm"));
        if (!tm.isValid())
            throw erro();
        return Value(tm);
    }
    case FieldType::Boolean: {
        const QString u = lit.text.trimmed().toUpper();
        if (u == u"TRUE" || u == u"T" || u == u"1" || u == u"S")
            return Value(true);
        if (u == u"FALSE" || u == u"F" || u == u"0" || u == u"N")
            return Value(false);
        // Other texts are an error rather than false, so a misspelt literal does not silently
        // select the wrong rows.
        throw erro();
    }
    default:
        throw DatabaseError(invalido(QStringLiteral("o campo '%1' não pode ser comparado").arg(field.name)));
    }
}

void bindCompare(Node &n, const QList<FieldDef> &fields, const QString &tableName)
{
    if (n.a.kind == Operand::Field)
        bindField(n.a, fields, tableName);
    // IS NULL and IS NOT NULL have no second operand, so b is still at its defaults and must not
    // be bound.
    if (n.kind != Node::Compare)
        return;
    if (n.b.kind == Operand::Field)
        bindField(n.b, fields, tableName);

    // keep the field on the left: 'x' = F is F = 'x' with the operator mirrored
    if (n.a.kind != Operand::Field && n.b.kind == Operand::Field) {
        std::swap(n.a, n.b);
        // = and <> read the same both ways; the others turn round, so 10 < QTD becomes QTD > 10.
        // The swap stays in the tree, and a later bind() finds the field already on the left.
        switch (n.op) {
        case Op::Ge:
            n.op = Op::Le;
            break;
        case Op::Le:
            n.op = Op::Ge;
            break;
        case Op::Gt:
            n.op = Op::Lt;
            break;
        case Op::Lt:
            n.op = Op::Gt;
            break;
        default:
            break;
        }
    }
    if (n.a.kind == Operand::Field && n.b.kind == Operand::Field) {
        if (fields[n.a.field].type == FieldType::Blob || fields[n.b.field].type == FieldType::Blob)
            throw DatabaseError(invalido(QStringLiteral("campos binários não podem ser comparados")));
        // There is no literal to convert: eval() reads both values from the row.
        return;
    }
    if (n.a.kind != Operand::Field) {
        // two literals: compared as texts (numbers as numbers)
        const Value x = n.a.kind == Operand::Number ? numberLiteral(n.a.text) : Value(n.a.text);
        const Value y = n.b.kind == Operand::Number ? numberLiteral(n.b.text) : Value(n.b.text);
        n.a.value = x;
        n.b.value = y;
        return;
    }
    const FieldDef &f = fields[n.a.field];
    // The star must be looked for before convertLiteral(), because a numeric field would refuse
    // "3*" as a number. For '3*' the prefix is "3"; for '*' it is empty and fits any value that is
    // not null. With the ordering operators the star is an ordinary character.
    if (n.b.kind == Operand::Text && (n.op == Op::Eq || n.op == Op::Ne) && n.b.text.endsWith(u'*')) {
        if (f.type == FieldType::Blob)
            throw DatabaseError(invalido(QStringLiteral("o campo '%1' não pode ser comparado").arg(f.name)));
        n.prefix = true;
        n.prefixText = n.b.text.left(n.b.text.size() - 1);
        return;
    }
    n.b.value = convertLiteral(n.b, f);
}

void bindNode(Node &n, const QList<FieldDef> &fields, const QString &tableName)
{
    // An exception on the way leaves the nodes visited earlier bound and the others not, so the
    // expression must not be used on rows after a failed bind().
    switch (n.kind) {
    case Node::And:
    case Node::Or:
        for (const auto &operando : n.operands)
            bindNode(*operando, fields, tableName);
        break;
    case Node::Not:
        bindNode(*n.left, fields, tableName);
        break;
    default:
        bindCompare(n, fields, tableName);
    }
}

// c is negative, zero or positive as the left value is below, equal to or above the right one.
bool applyOp(Op op, int c)
{
    switch (op) {
    case Op::Eq:
        return c == 0;
    case Op::Ne:
        return c != 0;
    case Op::Ge:
        return c >= 0;
    case Op::Le:
        return c <= 0;
    case Op::Gt:
        return c > 0;
    case Op::Lt:
        return c < 0;
    }
    return false;
}

int compareValues(const Value &x, const Value &y)
{
    const auto *sx = std::get_if<QString>(&x.storage());
    const auto *sy = std::get_if<QString>(&y.storage());
    // Pairs of texts are kept away from Value::compare() so that the rule about trailing blanks
    // holds for fields and literals alike.
    if (sx && sy)
        return compareText(*sx, *sy);
    // a date field against a literal with a time: compare as timestamps
    const auto *dx = std::get_if<QDate>(&x.storage());
    const auto *ty = std::get_if<QDateTime>(&y.storage());
    if (dx && ty) {
        const QDateTime a(*dx, QTime(0, 0));
        return a < *ty ? -1 : (a > *ty ? 1 : 0);
    }
    const auto *tx = std::get_if<QDateTime>(&x.storage());
    const auto *dy = std::get_if<QDate>(&y.storage());
    if (tx && dy) {
        // Reached when a timestamp field is compared with a date field: a literal beside a
        // timestamp field is already bound as a timestamp. The date counts as midnight here too.
        const QDateTime b(*dy, QTime(0, 0));
        return *tx < b ? -1 : (*tx > b ? 1 : 0);
    }
    return Value::compare(x, y);
}

} // namespace

bool FilterExpression::Node::eval(const std::vector<Value> &row) const
{
    switch (kind) {
    case And:
        // Evaluation stops at the first operand that is false, and for Or at the first that is
        // true.
        return std::all_of(operands.begin(), operands.end(), [&](const auto &o) { return o->eval(row); });
    case Or:
        return std::any_of(operands.begin(), operands.end(), [&](const auto &o) { return o->eval(row); });
    case Not:
        // Logic has two values here, unlike SQL: a comparison with null is plain false, so NOT
        // (CATEC = '3') passes a row whose CATEC is null, while CATEC <> '3' does not.
        return !left->eval(row);
    case IsNull:
    case IsNotNull: {
        // A literal is never null for this test, so 'x' IS NULL rejects the row and 'x' IS NOT
        // NULL accepts it.
        const bool nulo = a.kind == Operand::Field ? row[size_t(a.field)].isNull() : false;
        return kind == IsNull ? nulo : !nulo;
    }
    case Compare:
        break;
    }
    const Value &x = a.kind == Operand::Field ? row[size_t(a.field)] : a.value;
    // Tested ahead of the prefix, so CATEC <> '3*' is false as well when CATEC is null.
    if (x.isNull())
        return false;
    if (prefix) {
        const auto *s = std::get_if<QString>(&x.storage());
        // Values that are not texts are matched by their text form, so an integer 31 begins with
        // "3". Case counts, and so do blanks in the prefix.
        const bool comeca = s ? s->startsWith(prefixText) : x.toString().startsWith(prefixText);
        return op == Op::Eq ? comeca : !comeca;
    }
    const Value &y = b.kind == Operand::Field ? row[size_t(b.field)] : b.value;
    if (y.isNull())
        return false;
    return applyOp(op, compareValues(x, y));
}

// These are defined here because Node is incomplete in the header, and the unique_ptr in m_root
// needs the full type to destroy it.
FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression &&) noexcept = default;
FilterExpression &FilterExpression::operator=(FilterExpression &&) noexcept = default;

FilterExpression FilterExpression::parse(const QString &text)
{
    FilterExpression f;
    f.m_text = text;
    // A blank text leaves m_root null, which isEmpty() and matches() treat as no filter. m_text
    // keeps the text as given, blanks included.
    if (text.trimmed().isEmpty())
        return f;
    Parser p(tokenize(text));
    f.m_root = p.parseAll();
    return f;
}

void FilterExpression::bind(const QList<FieldDef> &fields, const QString &tableName)
{
    // The tree stores positions, not names, so it must be bound again whenever the order or the
    // types of the fields change.
    if (m_root)
        bindNode(*m_root, fields, tableName);
}

bool FilterExpression::isEmpty() const
{
    return !m_root;
}

const QString &FilterExpression::text() const
{
    return m_text;
}

bool FilterExpression::matches(const std::vector<Value> &row) const
{
    return !m_root || m_root->eval(row);
}

} // namespace vardel
