/*
 * Exceptions enter through TrataExcecao or TrataExcecaoDesconhecida, where a global flag picks the
 * translated route or a plain message box. On the translated route the exception becomes a
 * TraducaoErro, its message is shown, and then the registered connection is reopened if the
 * translation asks for it. The flag and the connection pointer are the only state shared between
 * calls.
 */
#include "errors/AppException.h"

#include "environment/base/Errors.h"
#include "environment/base/UserInterface.h"
#include "environment/firebird/Connection.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/texto/Rotinas.h"
#include "errors/TraducaoErro.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vardel
{

namespace
{

ReconnectingConnection *g_conexao = nullptr;
bool g_ativo = false;

// An AlreadyReportedError translates to a default TraducaoErro, whose mostrar is false, so no
// second box appears.
void mostra(const TraducaoErro &t)
{
    if (t.mostrar)
        userInterface().messageBox(t.titulo, t.texto, t.icone);
}

// Closes and reopens the data module's connection after a lost-connection message. A
// failure here is shown like any other error, but never starts another reconnection: a
// server that is still away gives one more message, not an endless chain.
void reconecta(Reconexao reconexao)
{
    ReconnectingConnection *conexao = g_conexao;
    if (reconexao == Reconexao::Nenhuma || !conexao)
        return;
    TraducaoErro falha;
    try {
        conexao->setTag(1);
        conexao->close();
        // The tag must change between close and open, because open has to find 33 already set to
        // skip its database check.
        if (reconexao == Reconexao::Tag1e33)
            conexao->setTag(33);
        conexao->open();
        return;
    } catch (const std::exception &e) {
        falha = TraduzErro(e);
    } catch (...) {
        falha = TraduzErroDesconhecido();
    }
    // Calls mostra, not trata: a failed open may itself translate to Tag1e33, and that request is
    // dropped here.
    mostra(falha);
}

void trata(const TraducaoErro &t)
{
    try {
        // If showing the message throws, the reconnection is skipped too.
        mostra(t);
        reconecta(t.reconexao);
    } catch (...) {
        // The message box itself failed: nothing more can be shown; the program goes on.
        qWarning("vardel: falha ao mostrar a mensagem de erro");
    }
}

TraducaoErro traduzSemFalhar(const std::exception &e)
{
    try {
        return TraduzErro(e);
    } catch (...) {
        return TraduzErroDesconhecido();
    }
}

} // namespace

QString NomeModulo()
{
    QString nome = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower();
    const QString extensao = QFileInfo(nome).suffix();
    // "Talvo_Servidor.exe" gives "talvo_servidor", the form ProgramaUsaAppException compares with;
    // a name without a dot stays whole.
    if (!extensao.isEmpty())
        nome.replace(QLatin1Char('.') + extensao, QString());
    return trimControl(nome);
}

void registraConexaoDM(ReconnectingConnection *conexao)
{
    g_conexao = conexao;
}

ReconnectingConnection *conexaoDM()
{
    return g_conexao;
}

RegistroConexaoDM::RegistroConexaoDM(ReconnectingConnection *conexao)
    : m_conexao(conexao)
{
    registraConexaoDM(conexao);
}

RegistroConexaoDM::~RegistroConexaoDM()
{
    // If B was registered after A, destroying A leaves B in place; destroying B then leaves no
    // connection, since A is not restored.
    if (conexaoDM() == m_conexao)
        registraConexaoDM(nullptr);
}

void AtivaAppException()
{
    g_ativo = true;
}

void DesativaAppException()
{
    g_ativo = false;
}

bool AppExceptionAtivo()
{
    return g_ativo;
}

bool ProgramaUsaAppException(const QString &nomeModulo)
{
    return trimControl(nomeModulo).toLower() != QLatin1String("talvo_servidor");
}

void InstalaGanchoAppException()
{
    // Only stores the callback; the module name is read when it runs, and a later run switches the
    // handler on again after DesativaAppException.
    definirGanchoDiretorioIni([] {
        if (ProgramaUsaAppException(NomeModulo()))
            AtivaAppException();
    });
}

void AppException(const std::exception &e)
{
    trata(traduzSemFalhar(e));
}

void AppExceptionDesconhecida()
{
    trata(TraduzErroDesconhecido());
}

void TrataExcecao(const std::exception &e)
{
    if (g_ativo) {
        AppException(e);
        return;
    }
    // The plain display bypasses TraduzErro, which filters this type on the other route, so it is
    // filtered here.
    if (dynamic_cast<const AlreadyReportedError *>(&e))
        return;
    try {
        const auto *v = dynamic_cast<const VardelError *>(&e);
        userInterface().messageBox(
            QStringLiteral("Vardel"), v ? v->message() : QString::fromUtf8(e.what()), MsgIcon::Error);
    } catch (...) {
        qWarning("vardel: falha ao mostrar a mensagem de erro");
    }
}

void TrataExcecaoDesconhecida()
{
    if (g_ativo) {
        AppExceptionDesconhecida();
        return;
    }
    try {
        userInterface().messageBox(
            QStringLiteral("Vardel"), QStringLiteral("Erro desconhecido."), MsgIcon::Error);
    } catch (...) {
        qWarning("vardel: falha ao mostrar a mensagem de erro");
    }
}

} // namespace vardel
