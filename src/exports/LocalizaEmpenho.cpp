#include "exports/LocalizaEmpenho.h"

#include "environment/base/Errors.h"
#include "environment/base/UserInterface.h"
#include "environment/texto/Regional.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vardel
{

namespace
{

// A whole number as the conversion routine takes it: blanks before it, a sign, digits.
qint64 inteiro(const QString &texto)
{
    qsizetype i = 0;
    while (i < texto.size() && texto.at(i) == QLatin1Char(' '))
        ++i;
    const QString resto = texto.mid(i);
    bool ok = false;
    const qint64 n = resto.toLongLong(&ok, 10);
    const bool soDigitos = !resto.isEmpty() && [&] {
        for (qsizetype k = 0; k < resto.size(); ++k) {
            const QChar c = resto.at(k);
            if (!(c.isDigit() && c.unicode() < 128)
                && !(k == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'))))
                return false;
        }
        return true;
    }();
    if (!ok || !soDigitos)
        throw ConversionError(QStringLiteral("'%1' não é um número inteiro válido").arg(texto));
    return n;
}

bool branco(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r')
        || c == QLatin1Char('\n');
}

} // namespace

std::optional<QString> empenhoDaLinha(const QString &arquivo, const QString &linha)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw VardelError(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                              .arg(QDir::toNativeSeparators(arquivo), f.errorString()));
    const QString texto = deWindows1252(f.readAll());
    f.close();

    qsizetype pos = 0;
    qint64 contagem = 0;
    std::optional<QString> achado;
    for (;;) {
        while (pos < texto.size() && branco(texto.at(pos)))
            ++pos;
        if (pos >= texto.size())
            break;
        qsizetype fim = pos;
        while (fim < texto.size() && texto.at(fim) != QLatin1Char('\r') && texto.at(fim) != QLatin1Char('\n'))
            ++fim;
        const QString l = texto.mid(pos, fim - pos);
        pos = fim;
        ++contagem;
        if (inteiro(linha) == contagem) {
            const qsizetype virgula = l.indexOf(QLatin1Char(','));
            achado = virgula < 0 ? l : l.left(virgula);
        }
    }
    return achado;
}

void SpeedButton9Click(const QString &arquivoSisadi)
{
    UserInterface &ui = userInterface();
    const QString atencao = QStringLiteral("Atenção");
    if (!QFileInfo(arquivoSisadi).isFile()) {
        ui.messageBox(atencao, QString::fromUtf8(kMsgArquivoNaoExiste), MsgIcon::Information);
        return;
    }
    const std::optional<QString> resposta
        = ui.inputBox(QString::fromUtf8(kTituloLinhaErro), QStringLiteral("Linha"), QString());
    if (!resposta || resposta->isEmpty())
        return;
    if (*resposta == QLatin1String("1")) {
        ui.messageBox(atencao, QString::fromUtf8(kMsgLinhaUm), MsgIcon::Information);
        return;
    }
    std::optional<QString> empenho;
    try {
        empenho = empenhoDaLinha(arquivoSisadi, *resposta);
    } catch (const ConversionError &) {
        ui.messageBox(atencao, QString::fromUtf8(kMsgLinhaInvalida), MsgIcon::Error);
        throw;
    }
    if (empenho)
        ui.messageBox(atencao, QString::fromUtf8(kMsgVerifiqueEmpenho) + *empenho, MsgIcon::Information);
    else
        ui.messageBox(atencao, QString::fromUtf8(kMsgLinhaInvalida), MsgIcon::Error);
}

} // namespace vardel
