#pragma once
// TEvCriptografa: the suite's reversible string cipher. A text is turned, under a text key,
// into three forms:
//   - binary ("CriptoBin"): a text of the same length, each character's low eight bits
//     mixed with the key (the suite's users table stores passwords in this form);
//   - hexadecimal ("CriptoHex"): the binary form written as two upper-case hex digits per
//     character (only the low eight bits of each code survive);
//   - "128": a self-seeded form in hexadecimal that differs on every call.
// Stored passwords were written by this routine: the forms are reproduced bit for bit.
//
//   TEvCriptografa c(chaveCifraPadrao());   // or TEvCriptografa c; (the same default key)
//   c.setText(senhaDigitada);
//   if (c.CriptoBin() == senhaGravada) ...
//
// The key and the texts it protects are secrets: they never go to logs or messages.

#include <QObject>
#include <QString>

class QRandomGenerator;

namespace vardel
{

// The default key: the environment variable VARDEL_CHAVE_CIFRA when set and not empty,
// else the key "Chave_Cifra" of section [LUMET] of the installation file (Lumet.ini).
// Throws VardelError naming both when neither holds one.
QString chaveCifraPadrao();

class TEvCriptografa : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ Key WRITE setKey)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString CriptoBin READ CriptoBin WRITE setCriptoBin)
    Q_PROPERTY(QString CriptoHex READ CriptoHex WRITE setCriptoHex)

public:
    // With the default key of the settings (chaveCifraPadrao; throws when there is none).
    explicit TEvCriptografa(QObject *parent = nullptr);
    explicit TEvCriptografa(const QString &key, QObject *parent = nullptr);

    const QString &Key() const { return m_key; }
    const QString &Text() const { return m_text; }
    const QString &CriptoBin() const { return m_criptoBin; }
    const QString &CriptoHex() const { return m_criptoHex; }

    // A new key empties Text, CriptoBin and CriptoHex.
    void setKey(const QString &value);
    // Each of these recomputes the other two when the value differs from the current one.
    // A failure (an empty key with a text that is not empty) leaves all four unchanged.
    void setText(const QString &value);
    void setCriptoBin(const QString &value);
    void setCriptoHex(const QString &value);

    // Conversions under the current key. The binary and hexadecimal forms of a text that is
    // not empty need a key: with an empty key they throw VardelError.
    QString TextToCriptoBin(const QString &SText) const;
    QString CriptoBinToText(const QString &SText) const;
    QString TextToCriptoHex(const QString &SText) const;
    QString CriptoHexToText(const QString &SText) const;
    // The "128" form: empty when the text or the key is blank.
    QString TextToCripto128(const QString &SText) const;
    // Throws ConversionError when the text is shorter than four characters or holds a pair
    // that is not a hexadecimal number.
    QString Cripto128ToText(const QString &SText) const;

    // The generator of the "128" form's start value; QRandomGenerator::global() by default.
    // Not owned; it must outlive its use here (tests give a seeded one).
    void setGerador(QRandomGenerator *gerador);

private:
    QString mistura(const QString &texto) const;

    QString m_key;
    QString m_text;
    QString m_criptoBin;
    QString m_criptoHex;
    QRandomGenerator *m_gerador;
};

} // namespace vardel
