// arquivos-falso: the fake files area of the workflow service on loopback, for trying
// vardel-cli arquivos (and the file manager window) by hand. Creates one register with its
// main folder "Arquivos", a sub-folder "Notas" and two files, prints the API address and
// the register's id, and serves until ended (Ctrl+C). The files-area service account it
// accepts is VARDEL_ARQUIVOS_USUARIO / VARDEL_ARQUIVOS_SENHA of its own environment (start
// it with the same values the client uses).
#include "support/AreaArquivosFalsa.h"
#include "support/ServicoWendraFalso.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    vardel::teste::AreaArquivosFalsa area;
    if (qEnvironmentVariableIsSet("VARDEL_ARQUIVOS_USUARIO"))
        area.definirContaServico(
            qEnvironmentVariable("VARDEL_ARQUIVOS_USUARIO"), qEnvironmentVariable("VARDEL_ARQUIVOS_SENHA"));
    const qint64 cadastro = area.criarCadastro(QStringLiteral("EMPENHO"), QStringLiteral("2025/1"));
    const qint64 principal = area.pastaPrincipal(cadastro);
    const qint64 notas = area.criarPasta(principal, QStringLiteral("Notas"));
    area.criarArquivo(principal, QStringLiteral("contrato.pdf"), "%PDF-1.4\n% contrato de exemplo\n%%EOF\n",
        QStringLiteral("Contrato"));
    area.criarArquivo(
        notas, QStringLiteral("nota-fiscal.txt"), "Nota fiscal de exemplo\n", QStringLiteral("Nota fiscal"));
    vardel::teste::ServicoWendraFalso servico;
    servico.tratar(area.tratador());
    std::printf("%s\ncadastro %lld\naccess token %s\nrefresh token %s\n", servico.url().toUtf8().constData(),
        static_cast<long long>(cadastro), area.tokenAcesso().toUtf8().constData(),
        area.tokenRenovacao().toUtf8().constData());
    std::fflush(stdout);
    return app.exec();
}
