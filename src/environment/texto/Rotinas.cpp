/*
 * Text helpers that return new strings and leave their arguments alone, plus a month-length
 * calculation and a filtered message box. The padding, number and capitalisation routines share
 * trimControl, so blanks and control characters at the ends don't count towards a width. Invalid
 * numbers, months and years are reported by throwing ConversionError, while texts that don't fit a
 * width are cut without notice.
 */
#include "environment/texto/Rotinas.h"

#include "environment/base/Errors.h"

#include <QDate>
#include <QStringList>

namespace vardel
{

namespace
{

bool letraMaiuscula(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

bool letraMinuscula(QChar c)
{
    return c >= QLatin1Char('a') && c <= QLatin1Char('z');
}

// Case changes only for the letters A to Z; accented letters keep their case.
QChar maiuscula(QChar c)
{
    return letraMinuscula(c) ? QChar(c.unicode() - 32) : c;
}

QChar minuscula(QChar c)
{
    return letraMaiuscula(c) ? QChar(c.unicode() + 32) : c;
}

// Repeats the whole text, not single characters; zero or negative vezes gives an empty text.
QString repete(const QString &texto, qsizetype vezes)
{
    QString r;
    if (vezes > 0 && !texto.isEmpty())
        r.reserve(texto.size() * vezes);
    for (qsizetype i = 0; i < vezes; ++i)
        r += texto;
    return r;
}

// The caption of a message box by its kind.
QString legenda(MsgIcon tipo)
{
    switch (tipo) {
    case MsgIcon::Warning:
        return QStringLiteral("Aviso");
    case MsgIcon::Error:
        return QStringLiteral("Erro");
    case MsgIcon::Information:
        return QStringLiteral("Informação");
    case MsgIcon::Question:
        return QStringLiteral("Confirmação");
    case MsgIcon::None:
        break;
    }
    // Reached by MsgIcon::None, which has no caption of its own.
    return QStringLiteral("Vardel");
}

MsgButton botaoPadrao(MsgButtons botoes)
{
    // The order of this list is the priority: with Yes, No and Cancel offered, Yes is the default.
    // Ok is returned when none of them is offered.
    for (const MsgButton b : { Ok, Yes, Retry, No, Cancel, Abort, Ignore }) {
        if (botoes & b)
            return b;
    }
    return Ok;
}

} // namespace

QString trimControl(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto.at(inicio).unicode() <= 32)
        ++inicio;
    // Stopping at inicio keeps the length from going negative when the text holds nothing but
    // blanks; the result is then empty.
    while (fim > inicio && texto.at(fim - 1).unicode() <= 32)
        --fim;
    return texto.mid(inicio, fim - inicio);
}

QString SoNumeros(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    }
    return r;
}

QString TrocaTexto(const QString &texto, const QString &caractere, const QString &troca)
{
    // The character is a one-character text; any other length never matches.
    if (caractere.size() != 1)
        return texto;
    // The replacement may be empty, which deletes the character, or longer than it; inserted text
    // is not searched again.
    QString r;
    r.reserve(texto.size());
    const QChar alvo = caractere.at(0);
    for (const QChar c : texto) {
        if (c == alvo)
            r += troca;
        else
            r += c;
    }
    return r;
}

QString TrocaCaractere(const QString &texto, QChar caractere, QChar troca)
{
    QString r = texto;
    for (QChar &c : r) {
        if (c == caractere)
            c = troca;
    }
    return r;
}

QString ZerosEsquerda(const QString &numero, int largura)
{
    bool ok = false;
    // Going through a 64-bit integer drops zeros already there: "007" at width 2 becomes 7, then
    // "07". Empty text and values beyond 64 bits fail the conversion and throw.
    const qint64 valor = trimControl(numero).toLongLong(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' não é um número inteiro válido.").arg(numero));
    QString r = QString::number(valor);
    // A negative number gets its zeros in front of the minus sign (-5 at width 4 is "00-5").
    if (r.size() < largura)
        r.prepend(QString(largura - r.size(), QLatin1Char('0')));
    return r;
}

quint16 UltimoDiaMes(quint16 mes, int ano)
{
    if (mes < 1 || mes > 12)
        throw ConversionError(QStringLiteral("Mês inválido: %1.").arg(mes));
    // The last day is the day before the first of the next month, so leap years need no rule here:
    // for February 2024, 1 March less one day gives 29. December has to step into the next year.
    const QDate primeiroSeguinte = mes == 12 ? QDate(ano + 1, 1, 1) : QDate(ano, mes + 1, 1);
    if (!primeiroSeguinte.isValid())
        throw ConversionError(QStringLiteral("Ano inválido: %1.").arg(ano));
    return quint16(primeiroSeguinte.addDays(-1).day());
}

QString PrimeiraMaiuscula(const QString &texto)
{
    if (texto.isEmpty())
        return {};
    // A blank ends a word; a point ends a word and stays at its end.
    QStringList palavras;
    QString atual;
    // Closes the current word. Empty words are skipped, so repeated blanks shrink to one and
    // p.at(0) below always has a character.
    const auto fecha = [&]() {
        const QString p = trimControl(atual);
        if (!p.isEmpty())
            palavras << p;
        atual.clear();
    };
    for (const QChar c : texto) {
        if (c == QLatin1Char(' ')) {
            fecha();
        } else if (c == QLatin1Char('.')) {
            atual += c;
            fecha();
        } else {
            atual += c;
        }
    }
    // The last word has no blank or point after it to close it.
    fecha();

    // "JOAO P.SILVA" was split into "JOAO", "P." and "SILVA", and becomes "Joao P. Silva": the
    // join puts a blank after the point.
    for (QString &p : palavras) {
        p[0] = maiuscula(p.at(0));
        for (qsizetype i = 1; i < p.size(); ++i)
            p[i] = minuscula(p.at(i));
    }
    return trimControl(palavras.join(QLatin1Char(' ')));
}

QString TiraPontuacao(const QString &texto)
{
    // The result can't be longer than the input, so it is written straight into a buffer of that
    // size and then cut to what was kept. Hyphens stay: "12.345/67-8" gives "1234567-8".
    QString r(texto.size(), Qt::Uninitialized);
    QChar *saida = r.data();
    for (const QChar c : texto) {
        if (c != QLatin1Char('.') && c != QLatin1Char('/'))
            *saida++ = c;
    }
    r.truncate(saida - r.constData());
    return r;
}

QString VirgulaPonto(const QString &texto)
{
    return TrocaCaractere(texto, QLatin1Char(','), QLatin1Char('.'));
}

QString CompletaDireita(const QString &texto, const QString &preenchimento, int largura)
{
    if (largura <= 0)
        return {};
    QString r = trimControl(texto);
    // One copy of the fill is added per missing character, so a longer fill overshoots and the cut
    // below trims it: "ab" filled with "xy" to width 5 gives "abxyx".
    if (r.size() < largura)
        r += repete(preenchimento, largura - r.size());
    return r.left(largura);
}

QString CompletaEsquerda(const QString &texto, const QString &preenchimento, int largura)
{
    if (largura <= 0)
        return {};
    QString r = trimControl(texto);
    if (r.size() < largura)
        r.prepend(repete(preenchimento, largura - r.size()));
    // A text longer than the width loses its end, not its beginning.
    return r.left(largura);
}

void MensagemSemXML(const QString &mensagem, MsgIcon tipo, MsgButtons botoes)
{
    // A text that looks like markup returned by a server, offered with OK alone, stays hidden.
    const bool pareceMarcacao = mensagem.contains(QLatin1Char('<'))
        && (mensagem.contains(QLatin1String("</")) || mensagem.contains(QLatin1String("/>")));
    // The comparison is exact: if any other button is offered, the message is shown even when it
    // looks like markup.
    if (pareceMarcacao && botoes == Ok)
        return;
    userInterface().messageBox(legenda(tipo), mensagem, tipo, botoes, botaoPadrao(botoes));
}

} // namespace vardel
