#pragma once
// What the advances commands of vardel-cli take from the installation: the yearly
// database through the main window's connection set-up, and the entity's saved settings
// in "Param.ini" (folder "Diretorio_Servidor" of "Lumet.ini", section "VARDEL-" + CGC).

#include "environment/base/UserInterface.h"

#include <QString>
#include <QTextStream>

namespace vardel
{
class Connection;
}

namespace vardel::cli
{

struct ParametrosAdiantamentos {
    QString arquivoIni; // the "Param.ini" read
    QString secao; // "VARDEL-" + CGC
    QString sisadi; // SISADI_Diretorio (a full file name)
    QString elaborador; // SISADI_Elaborador
    QString responsavel; // SISADI_Responsavel
    QString planilha; // Caminho_Planilha
    bool limparPlanilha = true; // Limpar_Planilha "0" (or missing): "Limpar Planilha"
};

// Opens the yearly database of the installation as the main window does.
void abreConexaoPrincipal(Connection &conexao);
// The entity's saved settings (defaults for keys that are missing or empty).
ParametrosAdiantamentos leParametrosAdiantamentos(Connection &conexao);

// The command's user interface: messages shown by the command runner's console (standard
// error) or written to a stream as "<caption>: <text>", questions answered Yes or No as
// told, reports written to a PDF file when one was asked for.
class InterfaceComando : public UserInterface
{
public:
    InterfaceComando(UserInterface &console, bool respostaSim)
        : m_console(&console)
        , m_sim(respostaSim)
    {
    }
    InterfaceComando(QTextStream &mensagens, bool respostaSim)
        : m_mensagens(&mensagens)
        , m_sim(respostaSim)
    {
    }

    QString pdf; // where the previewed report goes (empty: nowhere)
    QStringList respostas; // answers of the input boxes, in order
    QStringList textos; // every message shown, in order
    int relatorios = 0;

    MsgButton messageBox(const QString &caption, const QString &text, MsgIcon icon, MsgButtons buttons,
        MsgButton defaultButton) override;
    std::optional<QString> inputBox(
        const QString &caption, const QString &prompt, const QString &initial) override;
    std::optional<QString> openFile(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> saveFile(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> selectFolder(const QString &, const QString &) override { return std::nullopt; }
    void showErrorList(const QStringList &lines) override;
    void previewReport(const PaginasRelatorio &report, const QString &title) override;
    void setBusy(bool) override { }
    void requestTermination() override { }
    bool terminationRequested() const override { return false; }

private:
    UserInterface *m_console = nullptr;
    QTextStream *m_mensagens = nullptr;
    bool m_sim;
};

// Installs an interface for a scope.
class UsaInterface
{
public:
    explicit UsaInterface(UserInterface &ui)
        : m_anterior(setUserInterface(&ui))
    {
    }
    ~UsaInterface() { setUserInterface(m_anterior); }
    UsaInterface(const UsaInterface &) = delete;
    UsaInterface &operator=(const UsaInterface &) = delete;

private:
    UserInterface *m_anterior;
};

} // namespace vardel::cli
