#include "app/cli/Cli.h"

#include "components/TEvCriptografa.h"
#include "environment/base/Errors.h"

#include <QIODevice>
#include <QStringDecoder>
#include <QStringList>
#include <cstdio>

namespace vardel::cli
{

namespace
{

QTextStream *g_entrada = nullptr;

} // namespace

QTextStream &entradaPadrao()
{
    if (g_entrada)
        return *g_entrada;
    static QTextStream entrada(stdin);
    return entrada;
}

void definirEntradaPadrao(QTextStream *entrada)
{
    g_entrada = entrada;
}

// cifra [--bin]: the text is the first line of standard input (without its line end), the key
// the configured one (VARDEL_CHAVE_CIFRA or "Chave_Cifra"): neither ever travels as an
// argument. Prints the hexadecimal form, or with --bin the binary form's character codes in
// decimal separated by blanks. It never deciphers: support staff compare a stored password
// with the form of a typed one.
int comandoCifra(Context &ctx)
{
    const bool binario = ctx.args.flag(QStringLiteral("bin"));
    if (!ctx.args.positional().isEmpty())
        throw UsageError(QStringLiteral(
            "cifra não recebe o texto como argumento: escreva-o na primeira linha da entrada padrão"));
    TEvCriptografa cifra(chaveCifraPadrao());

    // The line's bytes, read strictly as UTF-8: a byte that is not (Latin-1 text, UTF-16 with
    // its FF FE mark) is refused rather than replaced, since the form would be another text's.
    QByteArray linha;
    bool vazia = false;
    if (QIODevice *dispositivo = entradaPadrao().device()) {
        linha = dispositivo->readLine();
        vazia = linha.isEmpty();
        if (linha.endsWith('\n'))
            linha.chop(1);
    } else {
        QString texto; // a stream over text in memory: already decoded
        vazia = !entradaPadrao().readLineInto(&texto);
        linha = texto.toUtf8();
    }
    if (vazia)
        throw UsageError(
            QStringLiteral("cifra lê o texto da primeira linha da entrada padrão, que está vazia"));
    if (linha.endsWith('\r'))
        linha.chop(1);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString texto = utf8.decode(linha);
    if (utf8.hasError())
        throw VardelError(QStringLiteral("A entrada não é texto UTF-8 válido."));
    cifra.setText(texto);

    if (binario) {
        QStringList codigos;
        for (QChar c : cifra.CriptoBin())
            codigos << QString::number(c.unicode());
        ctx.out << codigos.join(QLatin1Char(' ')) << '\n';
    } else {
        ctx.out << cifra.CriptoHex() << '\n';
    }
    return Sucesso;
}

} // namespace vardel::cli
