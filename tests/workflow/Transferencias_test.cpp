// File transfers as they go wrong in use: a file that changes while it goes up, a path that
// is no regular file, an answer whose headers never end, a 403 in the middle of a transfer,
// redirects that go nowhere.
#include "WendraTeste.h"

#include "workflow/ClienteHttpWendra.h"
#include "workflow/TWendraFiles.h"
#include "workflow/WendraError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace vardel;
using namespace vardel::teste;

namespace
{

class Transferencias : public TesteWendra
{
protected:
    WendraFiles arquivos = TWendraFiles::New();
    QTemporaryDir dir;

    void TearDown() override
    {
        ClienteHttpWendra::definePrazoSemProgresso(0);
        TesteWendra::TearDown();
    }
    QString arquivoGrande(const char *nome, qint64 tamanho)
    {
        const QString caminho = dir.filePath(QString::fromUtf8(nome));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray bloco(1024 * 1024, 'x');
        for (qint64 feito = 0; feito < tamanho; feito += bloco.size())
            f.write(bloco.left(int(std::min<qint64>(bloco.size(), tamanho - feito))));
        return caminho;
    }
    template <class E, class F> QString falha(F &&f)
    {
        try {
            f();
        } catch (const E &e) {
            return e.message();
        }
        return QStringLiteral("(nada)");
    }
};

} // namespace

// The file is changed as soon as the service has the request's headers, while its bytes are
// still going up: the upload fails, whatever the service answers, and the program goes on.
TEST_F(Transferencias, ArquivoQueMudaDuranteOEnvioEhFalha)
{
    rotas.em("POST /api/files/arquivos", RespostaFalsa::json(201, R"({"cod_arq":77})"));
    servico.limitarGravacao(1024);
    struct Caso {
        const char *nome;
        std::function<void(QFile &)> muda;
    };
    const Caso casos[] = {
        { "encolhe", [](QFile &f) { f.resize(10); } },
        { "cresce",
            [](QFile &f) {
                f.open(QIODevice::Append);
                f.write(QByteArray(4 * 1024 * 1024, 'y'));
                f.close();
            } },
        { "reescrito do mesmo tamanho",
            [](QFile &f) {
                f.open(QIODevice::ReadWrite);
                f.write("mudado");
                f.close();
            } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString caminho = arquivoGrande("grande.pdf", 24 * 1024 * 1024);
        servico.aoReceberCabecalhos([caminho, muda = c.muda](const RequisicaoGravada &r) {
            if (r.metodo != "POST")
                return;
            QFile f(caminho);
            muda(f);
        });
        TWendraFilesArquivo a;
        a.Arquivo = caminho;
        const QString m = falha<WendraError>([&] { arquivos->UploadArquivo(a); });
        EXPECT_TRUE(m.startsWith(u("O arquivo mudou durante o envio"))) << m.toStdString();
        servico.aoReceberCabecalhos({});
    }
    // an untouched file still goes up whole
    TWendraFilesArquivo a;
    a.Arquivo = arquivoGrande("inteiro.pdf", 3 * 1024 * 1024 + 5);
    servico.limitarGravacao(16 * 1024 * 1024);
    EXPECT_EQ(arquivos->UploadArquivo(a), 77);
    EXPECT_EQ(servico.ultima().tamanhoCorpo > 3 * 1024 * 1024 + 5, true);
}

// A device, a FIFO or a folder is refused before any request, as the files area refuses it.
TEST_F(Transferencias, SoUmArquivoComumSobe)
{
    const QString fifo = dir.filePath("fila");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString caminho;
        const char *motivo;
    } casos[] = {
        { QStringLiteral("/dev/zero"), "não é um arquivo comum" },
        { fifo, "não é um arquivo comum" },
        { dir.path(), "é uma pasta" },
        { dir.filePath("nao-existe.pdf"), "não existe" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caminho.toStdString());
        TWendraFilesArquivo a;
        a.Arquivo = c.caminho;
        const QString m = falha<WendraError>([&] { arquivos->UploadArquivo(a); });
        EXPECT_TRUE(m.contains(u(c.motivo))) << m.toStdString();
    }
    EXPECT_TRUE(servico.requisicoes().isEmpty());
}

// Nothing of the body for longer than the rule (here a fraction of a second) ends the call:
// header lines without end, or one header that never ends.
TEST_F(Transferencias, CabecalhosSemFimTerminamNoPrazoSemProgresso)
{
    ClienteHttpWendra::definePrazoSemProgresso(400);
    for (bool umSo : { false, true }) {
        SCOPED_TRACE(umSo ? "um cabeçalho sem fim" : "linhas sem fim");
        rotas.em("GET /api/files/arquivos/3/download", RespostaFalsa::cabecalhosInfinitos(umSo));
        const QString destino = dir.filePath("baixado.pdf");
        const QString m = falha<WendraTransportError>([&] { arquivos->BaixarArquivo(3, destino); });
        EXPECT_TRUE(m.startsWith(u("Tempo esgotado"))) << m.toStdString();
        EXPECT_FALSE(QFile::exists(destino));
        EXPECT_TRUE(falha<WendraTransportError>([&] {
            arquivos->DownloadArquivo(3);
        }).startsWith(u("Tempo esgotado")));
    }
}

// A 403 to the token in the middle of a transfer renews it once and sends again (the whole
// file); a second 403 stands.
TEST_F(Transferencias, Renovacao403UmaVezNoEnvioENoDownload)
{
    TWendraConfig &c = TWendraConfig::GetInstance();
    c.setAccessToken(QStringLiteral("Bearer velho"));
    c.setRefreshToken(QStringLiteral("Bearer renovacao"));
    bool renovaSempre = true;
    QMutex mutex;
    servico.tratar([&](const RequisicaoGravada &r) {
        QMutexLocker l(&mutex);
        if (r.caminho == QLatin1String("/api/auth/refresh"))
            return renovaSempre ? RespostaFalsa::json(200, R"({"access":"novo"})")
                                : RespostaFalsa::json(401, R"({"error":"não"})");
        if (r.cabecalho("Authorization") != "Bearer novo")
            return RespostaFalsa::json(403, R"({"error":"Token expirado"})");
        if (r.metodo == "POST")
            return RespostaFalsa::json(201, R"({"cod_arq":9})");
        return RespostaFalsa::texto(200, "conteudo");
    });
    TWendraFilesArquivo a;
    a.Arquivo = arquivoGrande("a.pdf", 1000);
    EXPECT_EQ(arquivos->UploadArquivo(a), 9);
    EXPECT_EQ(pedidos(),
        QStringList({ "POST /api/files/arquivos", "GET /api/auth/refresh", "POST /api/files/arquivos" }));
    EXPECT_GT(servico.ultima().tamanhoCorpo, 1000) << "the file went again whole";
    EXPECT_EQ(c.AccessToken(), QStringLiteral("Bearer novo"));

    servico.limparRequisicoes();
    c.setAccessToken(QStringLiteral("Bearer velho"));
    const QString destino = dir.filePath("b.pdf");
    EXPECT_EQ(arquivos->BaixarArquivo(5, destino), 8);
    EXPECT_EQ(pedidos().size(), 3);

    servico.limparRequisicoes();
    c.setAccessToken(QStringLiteral("Bearer velho"));
    {
        QMutexLocker l(&mutex);
        renovaSempre = false;
    }
    EXPECT_EQ(falha<WendraError>([&] { arquivos->UploadArquivo(a); }), u("Token expirado"));
    EXPECT_EQ(pedidos(), QStringList({ "POST /api/files/arquivos", "GET /api/auth/refresh" }));
}

// Redirects said in Portuguese: an upload answered with a redirect, and a download that is
// sent round and round.
TEST_F(Transferencias, RedirecionamentosDitosEmPortugues)
{
    rotas.em("POST /api/files/arquivos", RespostaFalsa::redirecionar("/outro-lugar"))
        .em("GET /api/files/arquivos/4/download",
            RespostaFalsa::redirecionar("/api/files/arquivos/4/download"));
    TWendraFilesArquivo a;
    a.Arquivo = arquivoGrande("a.pdf", 10);
    const QString envio = falha<WendraError>([&] { arquivos->UploadArquivo(a); });
    EXPECT_TRUE(envio.contains(u("redirecionou a requisição (HTTP 302) para /outro-lugar")))
        << envio.toStdString();
    EXPECT_FALSE(envio.contains("Found"));
    const QString volta = falha<WendraTransportError>([&] { arquivos->DownloadArquivo(4); });
    EXPECT_TRUE(volta.contains(u("redirecionamentos demais"))) << volta.toStdString();
    EXPECT_EQ(servico.requisicoes().size(), 1 + 1 + ClienteHttpWendra::kMaxRedirecionamentos);
}
