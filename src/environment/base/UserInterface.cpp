/*
 * Keeps the process-wide pointer to the active user interface and supplies a console fallback that
 * writes UTF-8 lines to standard error or to a given stream. Program code reaches whichever is
 * installed through userInterface(). The base class announces documents and addresses through the
 * virtual notice(), so an override of notice() receives those too. The console class answers from
 * preset state: a yes flag and a queue of input answers used up from the front.
 */
#include "environment/base/UserInterface.h"

#include <QRegularExpression>

#include <cstdio>

namespace vardel
{

namespace
{
ConsoleUserInterface &defaultInterface()
{
    static ConsoleUserInterface console;
    return console;
}
UserInterface *g_interface = nullptr;

void printError(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Message texts use a lone carriage return as line break; a terminal wants line feeds.
QString forConsole(QString text)
{
    // The pair goes first: replacing single carriage returns before it would turn "a\r\nb" into
    // "a\n\nb", a blank line too many.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
} // namespace

UserInterface &userInterface()
{
    return g_interface ? *g_interface : defaultInterface();
}

UserInterface *setUserInterface(UserInterface *ui)
{
    // Null when the default was active, so handing the result back later restores that state as
    // well.
    UserInterface *previous = g_interface;
    g_interface = ui;
    return previous;
}

void UserInterface::notice(const QString &line)
{
    printError(line);
}

std::optional<QStringList> UserInterface::openFiles(const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

bool UserInterface::openDocument(const QString &path)
{
    notice(QStringLiteral("Documento: ") + path);
    return true;
}

bool UserInterface::openUrl(const QString &url)
{
    notice(QStringLiteral("Endereço: ") + maskUrlKeys(url));
    return true;
}

QString maskUrlKeys(const QString &url)
{
    // "key=" at the start of the query or after "&"; the value runs to the next "&" or "#".
    static const QRegularExpression chave(
        QStringLiteral("([?&]key=)[^&#]*"), QRegularExpression::CaseInsensitiveOption);
    QString masked = url;
    // The captured prefix keeps its separator and case: "?id=5&KEY=abc&x=1" becomes
    // "?id=5&KEY=***&x=1". "monkey=" stays, as no separator stands right before "key".
    masked.replace(chave, QStringLiteral("\\1***"));
    return masked;
}

void ConsoleUserInterface::print(const QString &line)
{
    if (!m_err) {
        printError(line);
        return;
    }
    *m_err << line << '\n';
    m_err->flush();
}

MsgButton ConsoleUserInterface::messageBox(
    const QString &caption, const QString &text, MsgIcon, MsgButtons buttons, MsgButton)
{
    print(caption + QLatin1String(": ") + forConsole(text));
    // The tests run in priority order and ignore the default button: Yes|No|Cancel without the
    // flag gives No, Ok|Cancel gives Ok.
    if (buttons & Yes)
        return m_answerYes ? Yes : ((buttons & No) ? No : Cancel);
    if (buttons & Ok)
        return Ok;
    if (buttons & No)
        return No;
    return (buttons & Cancel) ? Cancel : NoButton;
}

std::optional<QString> ConsoleUserInterface::inputBox(
    const QString &caption, const QString &prompt, const QString &)
{
    if (m_inputs.isEmpty()) {
        print(caption + QLatin1String(": ") + forConsole(prompt) + QLatin1String(" (sem resposta)"));
        return std::nullopt;
    }
    // Each answer serves one question, and its prompt is not printed.
    return m_inputs.takeFirst();
}

std::optional<QString> ConsoleUserInterface::openFile(const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

std::optional<QString> ConsoleUserInterface::saveFile(const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

std::optional<QString> ConsoleUserInterface::selectFolder(const QString &, const QString &)
{
    return std::nullopt;
}

void ConsoleUserInterface::showErrorList(const QStringList &lines)
{
    for (const QString &line : lines)
        print(forConsole(line));
}

void ConsoleUserInterface::previewReport(const PaginasRelatorio &, const QString &)
{
    // No screen: the commands write reports to PDF on request instead.
}

} // namespace vardel
