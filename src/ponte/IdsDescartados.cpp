/*
 * Supplies the bridge's connection parameters and the two ids it treats as absent, both drawing on
 * the LUMET section of the same installation file. The file is located and read again on each
 * call, so an edit takes effect at the next one.
 */
#include "ponte/IdsDescartados.h"

#include "environment/instalacao/Caminhos.h"
#include "environment/instalacao/IniFile.h"
#include "environment/modulodados/EstadoModuloDados.h"

namespace vardel
{

namespace
{
const QString kSecao = QStringLiteral("LUMET");

QString arquivoIni()
{
    return findFileIgnoringCase(DiretorioIni(QStringLiteral("LUMET.INI")), QStringLiteral("LUMET.INI"));
}
} // namespace

ConnectionParams parametrosPonte(const QString &baseDados)
{
    ConnectionParams p;
    p.database = baseDados;
    p.user = QString::fromLatin1(kUsuarioBaseDados);
    p.password = senhaBaseDados();
    p.charset = QStringLiteral("WIN1252");
    p.dialect = 3;
    p.trimChar = true;
    p.clientLibrary = IniFile(arquivoIni()).readString(kSecao, QStringLiteral("DLL"));
    // Character set and dialect are repeated here as named entries and must agree with the fields
    // above.
    p.extra.insert(QStringLiteral("DriverName"), QStringLiteral("Firebird"));
    p.extra.insert(QStringLiteral("CharacterSet"), QStringLiteral("WIN1252"));
    p.extra.insert(QStringLiteral("SqlDialect"), QStringLiteral("3"));
    return p;
}

IdsDescartados idsDescartadosDaInstalacao()
{
    IdsDescartados ids;
    const IniFile ini(arquivoIni());
    auto le = [&](const char *chave, qint64 &destino) {
        bool ok = false;
        const qint64 v = ini.readString(kSecao, QString::fromLatin1(chave)).trimmed().toLongLong(&ok);
        // The target is written only after a successful parse, so a blank or non-numeric value
        // leaves it untouched. A 0 does parse, and then no positive id is discarded.
        if (ok)
            destino = v;
    };
    le("Wendra_Cancel_Cadastro_Descartado", ids.cadastro);
    le("Wendra_Cancel_Pasta_Descartada", ids.pasta);
    return ids;
}

} // namespace vardel
