// The installation file (Lumet.ini and its kind) as anyone may have typed it. Whatever it
// holds, writing one key keeps every other value as it read before.

#include "Fuzzing.h"
#include "environment/base/Errors.h"
#include "environment/instalacao/IniFile.h"
#include "environment/texto/Regional.h"

#include <QFile>
#include <QHash>

using namespace vardel;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::iniciaAmbiente();
    return 0;
}

namespace
{

// Maps each section and key, in upper case, to its value, so that two readings compare whatever
// the letter case. The QChar(0) between the names keeps "AB" + "C" apart from "A" + "BC"; of names
// that differ only in case, the first listed stays.
QHash<QString, QString> valores(const IniFile &ini)
{
    QHash<QString, QString> r;
    for (const QString &secao : ini.sections()) {
        for (const QString &chave : ini.keys(secao)) {
            const QString id = secao.toUpper() + QChar(0) + chave.toUpper();
            if (!r.contains(id))
                r.insert(id, ini.readString(secao, chave));
        }
    }
    return r;
}

// Texts that survive the file's Windows-1252 form.
bool cabeEm1252(const QString &texto)
{
    return deWindows1252(paraWindows1252(texto)) == texto;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const QString caminho = fuzz::pastaTemporaria() + QStringLiteral("/Lumet.ini");
    {
        // Every input reuses this path, so Truncate drops the previous one's bytes. The block's
        // end closes f, which flushes the content before IniFile opens it.
        QFile f(caminho);
        FUZZ_VERIFICA(f.open(QIODevice::WriteOnly | QIODevice::Truncate), caminho);
        f.write(fuzz::bytes(dados, tamanho));
    }
    QHash<QString, QString> antes;
    bool todosCabem = true;
    {
        const IniFile ini(caminho);
        antes = valores(ini);
        for (auto it = antes.cbegin(); it != antes.cend(); ++it)
            todosCabem = todosCabem && cabeEm1252(it.key()) && cabeEm1252(it.value());
        for (const QString &secao : ini.sections())
            FUZZ_VERIFICA(ini.sectionExists(secao), secao);
        (void)ini.readString(
            QStringLiteral("LUMET"), QStringLiteral("Diretorio_Servidor"), QStringLiteral("x"));
    }

    const QString secao = QStringLiteral("VARDEL-FUZZ");
    const QString chave = QStringLiteral("Ultimo_Diretorio");
    const QString valor = QStringLiteral("C:\\LUMET_8\\Saída\\");
    {
        IniFile ini(caminho);
        try {
            ini.writeString(secao, chave, valor);
        } catch (const VardelError &) {
            return 0;
        }
    }
    // A new object reads the file again, so the checks see what was stored, not what the writing
    // object remembers.
    const IniFile relido(caminho);
    FUZZ_VERIFICA(relido.readString(secao, chave) == valor, relido.readString(secao, chave));
    // A text that Windows-1252 cannot hold may change by encoding alone, so the comparison below
    // would not tell that from a damaged entry.
    if (!todosCabem)
        return 0;
    const QHash<QString, QString> depois = valores(relido);
    const QString nossa = secao.toUpper() + QChar(0) + chave.toUpper();
    for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
        // The input may already hold this key: [vardel-fuzz] with ultimo_diretorio gives the same
        // upper-case id, and its value was meant to change.
        if (it.key() == nossa)
            continue;
        // The NUL in the id becomes '/' because falha prints the detail with %s, which would stop
        // there.
        FUZZ_VERIFICA(depois.value(it.key()) == it.value(),
            QString(it.key()).replace(QChar(0), QLatin1Char('/')) + QStringLiteral(": ") + it.value()
                + QStringLiteral(" -> ") + depois.value(it.key()));
    }
    return 0;
}
