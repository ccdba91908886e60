#include "app/ui/JanelaArquivos.h"

#include "environment/base/UserInterface.h"
#include "errors/AppException.h"
#include "filemanager/TFileManagerUtils.h"
#include "filemanager/ui/TFrmFileControl.h"
#include "workflow/TWendraConfig.h"

#include <QCoreApplication>
#include <optional>

namespace vardel
{

namespace
{

// Upload limit of the window opened alone, in megabytes (the suite's usual one).
constexpr qint32 kLimiteMegabytes = 5;

// The value after an option; nullopt when absent. Missing value or a repeated option: error.
std::optional<QString> opcao(const QStringList &argumentos, const QString &nome, QString &erro)
{
    std::optional<QString> valor;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        if (argumentos.at(i) != nome)
            continue;
        if (valor || i + 1 >= argumentos.size() || argumentos.at(i + 1).startsWith(QLatin1String("--"))) {
            erro = valor ? QStringLiteral("A opção %1 foi informada mais de uma vez.").arg(nome)
                         : QStringLiteral("Informe o valor da opção %1.").arg(nome);
            return std::nullopt;
        }
        valor = argumentos.at(i + 1).trimmed();
    }
    return valor;
}

int uso(const QString &mensagem)
{
    userInterface().messageBox(QCoreApplication::applicationName(),
        mensagem + QStringLiteral("\n\nUso: vardel --arquivos --api URL --cadastro N [--pasta ID]"),
        MsgIcon::Warning);
    return 2;
}

} // namespace

int AbreJanelaArquivos(const QStringList &argumentos)
{
    QString erro;
    const std::optional<QString> api = opcao(argumentos, QStringLiteral("--api"), erro);
    const std::optional<QString> cadastro = opcao(argumentos, QStringLiteral("--cadastro"), erro);
    const std::optional<QString> pasta = opcao(argumentos, QStringLiteral("--pasta"), erro);
    if (!erro.isEmpty())
        return uso(erro);
    if (!api || api->isEmpty())
        return uso(QStringLiteral("Informe o endereço da API do serviço (--api)."));
    bool numero = false;
    if (!cadastro || cadastro->toLongLong(&numero) <= 0 || !numero)
        return uso(QStringLiteral("Informe o número do cadastro (--cadastro)."));
    if (pasta && (pasta->toLongLong(&numero) <= 0 || !numero))
        return uso(QStringLiteral("O número da pasta (--pasta) não é válido."));

    try {
        // The files-area account and the transport settings of the installation, when there
        // is one (the environment's account wins); the address given here.
        TWendraConfig &config = TWendraConfig::GetInstance();
        try {
            config.carregarDaInstalacao();
        } catch (const std::exception &) {
            // No installation file: the environment's account and the defaults.
        }
        config.setWendraApiUrl(*api);
        config.setAccessToken(QString());
        config.setRefreshToken(QString());

        RegistraJanelaArquivos();
        FileManagerRef gerente = TFileManagerUtils::GetNew(kLimiteMegabytes, false);
        gerente->Start(*cadastro, pasta.value_or(QString()));
        return 0;
    } catch (const std::exception &e) {
        TrataExcecao(e);
        return 1;
    }
}

} // namespace vardel
