/*
 * Loads the SQL structure scripts built into the program and applies them to a database. A
 * script's text goes through divideScript, which cuts it into single statements, and executaScript
 * sends these in order to an open connection. criaBaseComScript joins the steps for a new
 * database: it creates the file, connects, runs the script and disconnects. Failures leave as
 * exceptions.
 */
#include "app/demo/Esquema.h"

#include "environment/base/Errors.h"

#include <QFile>
#include <QRegularExpression>

// The resource file lives in this static library: make sure it is linked and registered.
static void iniciaRecursosEsquema()
{
    // The static initializer registers the resource once, on the first call. The function stands
    // outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
    static const bool feito = [] {
        Q_INIT_RESOURCE(esquema);
        return true;
    }();
    (void)feito;
}

namespace vardel
{

namespace
{

QString leRecurso(const QString &nome)
{
    iniciaRecursosEsquema();
    QFile f(nome);
    if (!f.open(QIODevice::ReadOnly))
        throw VardelError(QStringLiteral("Script de estrutura não encontrado: %1").arg(nome));
    return QString::fromUtf8(f.readAll());
}

// isql's own commands, which are not SQL statements.
bool comandoIsql(const QString &comando)
{
    // COMMIT must be the whole statement, while a listed SET word may be followed by more text,
    // line breaks included. Other SET statements, such as SET GENERATOR, do not match and go to
    // the server.
    static const QRegularExpression re(QStringLiteral("^(SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL|ECHO|BAIL|LIST|"
                                                      "WARNINGS|HEADING|COUNT|STATS|PLAN|TIME)\\b.*"
                                                      "|COMMIT(\\s+WORK)?)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(comando).hasMatch();
}

} // namespace

QString scriptBaseAnual()
{
    return leRecurso(QStringLiteral(":/db/schema.sql"));
}

QString scriptBaseTabelas()
{
    return leRecurso(QStringLiteral(":/db/tabdef.sql"));
}

QStringList divideScript(const QString &script)
{
    static const QRegularExpression setTerm(
        QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"), QRegularExpression::CaseInsensitiveOption);
    QStringList comandos;
    QString terminador = QStringLiteral(";");
    QString atual;
    const qsizetype n = script.size();

    // Ends the statement gathered so far. With ";" in force, "SET TERM ^ ;" arrives here as "SET
    // TERM ^" and makes "^" the terminator; a later "SET TERM ; ^" arrives as "SET TERM ;" and
    // restores it.
    auto fecha = [&]() {
        const QString comando = atual.trimmed();
        atual.clear();
        if (comando.isEmpty())
            return;
        const auto m = setTerm.match(comando);
        if (m.hasMatch()) {
            terminador = m.captured(1);
            return;
        }
        if (!comandoIsql(comando))
            comandos << comando;
    };

    qsizetype i = 0;
    while (i < n) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            const qsizetype fim = script.indexOf(QLatin1String("*/"), i + 2);
            if (fim < 0)
                throw VardelError(QStringLiteral("Comentário sem fim no script."));
            atual += QLatin1Char(' ');
            i = fim + 2;
            continue;
        }
        // Quoted text is copied whole, so a terminator or comment sign in it has no effect. A
        // doubled quote needs no special case: 'a''b' is copied as two adjacent pieces.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype fim = script.indexOf(c, i + 1);
            if (fim < 0)
                throw VardelError(QStringLiteral("Texto entre aspas sem fim no script."));
            atual += script.mid(i, fim - i + 1);
            i = fim + 1;
            continue;
        }
        if (script.mid(i, terminador.size()).compare(terminador, Qt::CaseInsensitive) == 0) {
            fecha();
            i += terminador.size();
            continue;
        }
        atual += c;
        ++i;
    }
    // The last statement may lack a terminator; a blank rest adds nothing.
    fecha();
    return comandos;
}

void executaScript(Connection &conexao, const QString &script)
{
    const QStringList comandos = divideScript(script);
    for (int i = 0; i < comandos.size(); ++i) {
        try {
            conexao.execute(comandos.at(i));
        } catch (const FirebirdError &e) {
            const QString primeira = comandos.at(i).section(QLatin1Char('\n'), 0, 0).trimmed();
            // The two texts go into one arg call, so a "%3" inside the statement is not taken for
            // a placeholder.
            throw FirebirdError(QStringLiteral("Erro no comando %1 do script (%2):\n%3")
                                    .arg(i + 1)
                                    .arg(primeira, e.message()),
                e.gdsCode(), e.sqlCode());
        }
    }
}

void criaBaseComScript(const QString &location, const QString &script, const ConnectionParams &params)
{
    Connection::createDatabase(location, params);
    ConnectionParams p = params;
    p.database = location;
    if (p.charset.isEmpty())
        p.charset = QStringLiteral("WIN1252");
    Connection conexao(p);
    conexao.open();
    executaScript(conexao, script);
    conexao.close();
}

} // namespace vardel
