#include "components/TEvCriptografa.h"

#include "environment/base/Errors.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/instalacao/IniFile.h"

#include <QRandomGenerator>

namespace vardel
{

namespace
{

const QString kDigitos = QStringLiteral("0123456789ABCDEF");

// Blank in the suite's sense: a space or a control character.
bool branco(QChar c)
{
    return c.unicode() <= 32;
}

bool vazioAposAparar(const QString &texto)
{
    for (QChar c : texto)
        if (!branco(c))
            return false;
    return true;
}

QString hex2(unsigned valor)
{
    return QString::number(valor, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// Value of one hexadecimal digit as the hexadecimal form reads it: its position in
// "0123456789ABCDEF" after upper-casing, -1 for anything else.
int valorDigito(QChar c)
{
    const char16_t u = c.unicode();
    const QChar maiuscula = (u >= u'a' && u <= u'z') ? QChar(char16_t(u - 32)) : c;
    return int(kDigitos.indexOf(maiuscula));
}

// A pair of the "128" form read as a hexadecimal number; ConversionError when it is not one.
unsigned parHex(const QString &texto, qsizetype inicio)
{
    const QString par = texto.mid(inicio, 2);
    bool ok = false;
    const unsigned valor = par.size() == 2 ? par.toUInt(&ok, 16) : 0;
    // toUInt accepts a sign or blanks around the digits; a pair of the form never has them.
    if (!ok || valorDigito(par.at(0)) < 0 || valorDigito(par.at(1)) < 0)
        throw ConversionError(
            QStringLiteral("Texto cifrado inválido: o par da posição %1 não é um número hexadecimal.")
                .arg(inicio + 1));
    return valor;
}

QString invertido(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = texto.size() - 1; i >= 0; --i)
        r.append(texto.at(i));
    return r;
}

} // namespace

QString chaveCifraPadrao()
{
    const QString ambiente = qEnvironmentVariable("VARDEL_CHAVE_CIFRA");
    if (!ambiente.isEmpty())
        return ambiente;
    QString chave;
    try {
        const QString nome = QStringLiteral("LUMET.INI");
        const IniFile ini(findFileIgnoringCase(DiretorioIni(nome), nome));
        chave = ini.readString(QStringLiteral("LUMET"), QStringLiteral("Chave_Cifra"));
    } catch (...) {
        // An unreadable installation file is a missing setting.
    }
    if (chave.isEmpty())
        throw VardelError(QStringLiteral(
            "A chave da cifra não está configurada: informe \"Chave_Cifra\" na seção [LUMET] do Lumet.ini "
            "ou a variável de ambiente VARDEL_CHAVE_CIFRA."));
    return chave;
}

TEvCriptografa::TEvCriptografa(QObject *parent)
    : TEvCriptografa(chaveCifraPadrao(), parent)
{
}

TEvCriptografa::TEvCriptografa(const QString &key, QObject *parent)
    : QObject(parent)
    , m_key(key)
    , m_gerador(QRandomGenerator::global())
{
}

void TEvCriptografa::setGerador(QRandomGenerator *gerador)
{
    m_gerador = gerador ? gerador : QRandomGenerator::global();
}

void TEvCriptografa::setKey(const QString &value)
{
    if (value == m_key)
        return;
    m_key = value;
    m_text.clear();
    m_criptoBin.clear();
    m_criptoHex.clear();
}

void TEvCriptografa::setText(const QString &value)
{
    if (value == m_text)
        return;
    QString bin = TextToCriptoBin(value);
    QString hex = TextToCriptoHex(value);
    m_text = value;
    m_criptoBin = std::move(bin);
    m_criptoHex = std::move(hex);
}

void TEvCriptografa::setCriptoBin(const QString &value)
{
    if (value == m_criptoBin)
        return;
    QString texto = CriptoBinToText(value);
    QString hex = TextToCriptoHex(texto);
    m_criptoBin = value;
    m_text = std::move(texto);
    m_criptoHex = std::move(hex);
}

void TEvCriptografa::setCriptoHex(const QString &value)
{
    if (value == m_criptoHex)
        return;
    QString texto = CriptoHexToText(value);
    QString bin = TextToCriptoBin(texto);
    m_criptoHex = value;
    m_text = std::move(texto);
    m_criptoBin = std::move(bin);
}

// Position p (from 1) is mixed with the key character at (p mod L) + 1: the cycle starts
// with the key's second character and takes the first at every multiple of L. Only the low
// eight bits of a code change.
QString TEvCriptografa::mistura(const QString &texto) const
{
    if (texto.isEmpty())
        return {};
    const qsizetype L = m_key.size();
    if (L == 0)
        throw VardelError(
            QStringLiteral("A chave da cifra está vazia: informe uma chave de pelo menos um caractere."));
    QString r(texto.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const qsizetype p = i + 1;
        const unsigned k = m_key.at(p % L).unicode() & 0xFFu;
        const unsigned valor = ((unsigned(p) & 0xFFu) + k) & 0xFFu;
        r[i] = QChar(char16_t(texto.at(i).unicode() ^ valor));
    }
    return r;
}

QString TEvCriptografa::TextToCriptoBin(const QString &SText) const
{
    return mistura(invertido(SText));
}

QString TEvCriptografa::CriptoBinToText(const QString &SText) const
{
    return invertido(mistura(SText));
}

QString TEvCriptografa::TextToCriptoHex(const QString &SText) const
{
    const QString bin = TextToCriptoBin(SText);
    QString r;
    r.reserve(bin.size() * 2);
    for (QChar c : bin) {
        const unsigned b = c.unicode() & 0xFFu;
        r.append(kDigitos.at(b >> 4));
        r.append(kDigitos.at(b & 0xFu));
    }
    return r;
}

QString TEvCriptografa::CriptoHexToText(const QString &SText) const
{
    QString bin;
    bin.reserve(SText.size() / 2);
    // A final odd character is ignored; a character that is not a digit counts as -1.
    for (qsizetype i = 0; i + 1 < SText.size(); i += 2) {
        const int alto = valorDigito(SText.at(i));
        const int baixo = valorDigito(SText.at(i + 1));
        bin.append(QChar(char16_t((alto * 16 + baixo) & 0xFF)));
    }
    return CriptoBinToText(bin);
}

QString TEvCriptografa::TextToCripto128(const QString &SText) const
{
    if (vazioAposAparar(SText) || vazioAposAparar(m_key))
        return {};
    const qsizetype L = m_key.size();
    unsigned a = m_gerador->bounded(256u);
    QString r = hex2(a);
    r.reserve(2 + SText.size() * 2);
    for (qsizetype i = 0; i < SText.size(); ++i) {
        a = ((a + SText.at(i).unicode()) % 255u) ^ m_key.at(i % L).unicode();
        r += hex2(a);
    }
    return r;
}

QString TEvCriptografa::Cripto128ToText(const QString &SText) const
{
    if (vazioAposAparar(SText) || vazioAposAparar(m_key))
        return {};
    if (SText.size() < 4)
        throw ConversionError(QStringLiteral("Texto cifrado inválido: curto demais."));
    const qsizetype L = m_key.size();
    unsigned a = parHex(SText, 0);
    QString r;
    r.reserve(SText.size() / 2);
    qsizetype i = 0;
    for (qsizetype pos = 2; pos < SText.size() - 1; pos += 2, ++i) {
        const unsigned b = parHex(SText, pos);
        const unsigned c = b ^ m_key.at(i % L).unicode();
        const unsigned plano = a < c ? c - a : c + 255u - a;
        r.append(QChar(char16_t(plano)));
        a = b;
    }
    return r;
}

} // namespace vardel
