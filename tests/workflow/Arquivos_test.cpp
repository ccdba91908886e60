// The files area: registers, folders, uploads, downloads, updates and deletions.
#include "WendraTeste.h"

#include "workflow/ClienteHttpWendra.h"
#include "workflow/TWendraFiles.h"
#include "workflow/WendraError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace vardel;
using namespace vardel::teste;

namespace
{

class Arquivos : public TesteWendra
{
protected:
    WendraFiles arquivos = TWendraFiles::New();
    QTemporaryDir dir;

    QString arquivoLocal(const char *nome, const QByteArray &conteudo)
    {
        const QString caminho = dir.filePath(QString::fromUtf8(nome));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }
    template <class F> QString mensagem(F &&f)
    {
        try {
            f();
        } catch (const WendraError &e) {
            return e.message();
        }
        return "(nada)";
    }
};

} // namespace

TEST_F(Arquivos, CadastroPastasComBasicOuToken)
{
    rotas.em("GET /api/files/cadastros", RespostaFalsa::json(200, R"([{"cod_cad":6000000000}])"))
        .em("GET /api/files/cadastros/6000000000/pastas",
            RespostaFalsa::json(200, R"([{"cod_pas":"4294967297"}])"))
        .em("POST /api/files/pastas/4294967297", RespostaFalsa::json(201, R"({"cod_pas":4294967298})"))
        .em("POST /api/files/cadastros", RespostaFalsa::json(201, R"({"cod_cad":12})"))
        .em("PUT /api/files/cadastros/12", RespostaFalsa::json(200, "{}"))
        .em("POST /api/files/relacionamentopastas", RespostaFalsa::json(201, "{}"));
    TWendraFilesCadastro c;
    c.Tabela = "EMPENHO";
    c.Origem = "2025/15";
    EXPECT_EQ(arquivos->GetCadastro(c), 6000000000LL);
    RequisicaoGravada r = servico.ultima();
    EXPECT_EQ(r.consulta, "fields=origem_cad,eq,2025/15;tabela_cad,eq,EMPENHO;sistema_cad,eq,ZOV");
    EXPECT_EQ(r.cabecalho("Authorization"), "Basic " + QByteArray("servico:senha-do-servico").toBase64());

    TWendraFilesPasta p;
    p.Descricao = "Anexos";
    p.Cadastro = 6000000000LL;
    EXPECT_EQ(arquivos->CriarPasta(p), 4294967298LL);
    const QList<RequisicaoGravada> todas = servico.requisicoes();
    EXPECT_EQ(todas[todas.size() - 2].consulta, "fields=raiz_pas,eq,S");
    EXPECT_EQ(servico.ultima().corpo,
        R"({"descr_pas":"Anexos","cod_cad_pas":6000000000,"raiz_pas":"N","alterar_pas":"S","excluir_pas":"S","abrir_pas":"S","criar_pas":"S","upload_pas":"S"})");

    TWendraConfig::GetInstance().setAccessToken("Bearer T");
    c.Id = 12;
    EXPECT_EQ(arquivos->CriarCadastro(c), 12);
    EXPECT_EQ(
        servico.ultima().corpo, R"({"tabela_cad":"EMPENHO","sistema_cad":"ZOV","origem_cad":"2025/15"})");
    EXPECT_EQ(servico.ultima().cabecalho("Authorization"), "Bearer T");
    EXPECT_TRUE(arquivos->AlterarCadastro(c));
    EXPECT_FALSE(servico.ultima().corpo.contains("12")) << "the register's id is not sent";
    EXPECT_TRUE(arquivos->RelacionarPastas("5", "6"));
    EXPECT_EQ(servico.ultima().corpo, R"({"pai_pas_rep":"5","filho_pas_rep":"6"})");
    EXPECT_EQ(arquivos->GetPasta("Outra", 99), 0) << "404: no folder";
    EXPECT_EQ(servico.ultima().consulta, "fields=descr_pas,eq,Outra");
}

TEST_F(Arquivos, CadastroDuploVazioESemRaiz)
{
    rotas.em("GET /api/files/cadastros", RespostaFalsa::json(200, R"([{"cod_cad":1},{"cod_cad":2}])"))
        .em("GET /api/files/cadastros/3/pastas", RespostaFalsa::json(200, "[]"))
        .em("POST /api/files/pastas/0", RespostaFalsa::json(201, R"({"cod_pas":9})"));
    TWendraFilesCadastro c;
    c.Origem = "1";
    EXPECT_EQ(mensagem([&] { arquivos->GetCadastro(c); }), "A consulta retornou mais de 1 cadastro!");
    TWendraFilesCadastro vazio;
    vazio.Sistema = " ";
    rotas.em("GET /api/files/cadastros", RespostaFalsa::json(200, "[]"));
    EXPECT_EQ(arquivos->GetCadastro(vazio), 0);
    EXPECT_FALSE(servico.ultima().parametros.hasQueryItem("fields"));
    TWendraFilesPasta p;
    p.Cadastro = 3;
    EXPECT_EQ(arquivos->CriarPasta(p), 9);
    EXPECT_EQ(servico.ultima().caminho, "/api/files/pastas/0");
}

TEST_F(Arquivos, SemContaDeServicoNemToken)
{
    TWendraConfig::GetInstance().setFilesServiceUser("");
    EXPECT_TRUE(mensagem([&] { arquivos->GetPastaRaiz(1); }).contains("Arquivos_Usuario"));
    EXPECT_TRUE(servico.requisicoes().isEmpty());
}

TEST_F(Arquivos, UploadEmDuasPartes)
{
    rotas.em("POST /api/files/arquivos", RespostaFalsa::json(201, R"({"cod_arq":8589934592})"));
    TWendraFilesArquivo a;
    a.Arquivo = arquivoLocal("nota fiscal.pdf", "%PDF-1.4 conteúdo");
    a.Pasta = 4294967297LL;
    a.Descricao = u("Nota de março");
    EXPECT_EQ(arquivos->UploadArquivo(a), 8589934592LL);
    const RequisicaoGravada r = servico.ultima();
    EXPECT_EQ(r.cabecalho("Authorization"), "Basic " + QByteArray("servico:senha-do-servico").toBase64());
    EXPECT_TRUE(r.cabecalho("User-Agent").startsWith("User-Agent:Mozilla/5.0"));
    const QList<ParteMultipart> partes = partesMultipart(r);
    ASSERT_EQ(partes.size(), 2);
    EXPECT_EQ(partes[0].nome, "file");
    EXPECT_EQ(partes[0].nomeArquivo, "nota fiscal.pdf");
    EXPECT_EQ(partes[0].cabecalho("Content-Type"), "application/pdf");
    EXPECT_EQ(partes[0].corpo, "%PDF-1.4 conteúdo");
    EXPECT_EQ(partes[1].nome, "json");
    EXPECT_EQ(partes[1].cabecalho("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(partes[1].cabecalho("Content-Transfer-Encoding"), "8bit");
    EXPECT_EQ(QString::fromUtf8(partes[1].corpo),
        u(R"({"download_arq":"S","alterar_arq":"S","excluir_arq":"S","status_arq":0,"content_type_arq":"application/pdf","cod_pas_arq":4294967297,"descricao_arq":"Nota de março","ocerizar_arq":"S","assinar_arq":"N","id_arq":0})"));
}

TEST_F(Arquivos, UploadRecusado)
{
    const QString local = arquivoLocal("a.txt", "x");
    struct Caso {
        RespostaFalsa resposta;
        QString mensagem;
    };
    RespostaFalsa html = RespostaFalsa::texto(400, "<html>", "Pedido Muito Estranho");
    RespostaFalsa jsonQuebrado = RespostaFalsa::json(500, "{quebrado");
    jsonQuebrado.razao = "Erro Interno Peculiar";
    const Caso casos[] = {
        { RespostaFalsa::json(400, R"([{"error":"a"},{"error":"b"}])"), "a\r\nb" },
        { RespostaFalsa::json(400, R"({"error":"Pasta sem permissão de upload"})"),
            u("Pasta sem permissão de upload") },
        { html, "Pedido Muito Estranho" },
        { jsonQuebrado, "Erro Interno Peculiar" },
        { RespostaFalsa::json(204, ""),
            u("O Wendra aceitou o arquivo \"a.txt\" mas não informou o seu código (cod_arq).") },
        { RespostaFalsa::json(200, R"({"ok":1})"),
            u("O Wendra aceitou o arquivo \"a.txt\" mas não informou o seu código (cod_arq).") },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        servico.enfileirar(c.resposta);
        TWendraFilesArquivo a;
        a.Arquivo = local;
        EXPECT_EQ(mensagem([&] { arquivos->UploadArquivo(a); }), c.mensagem);
    }
    TWendraFilesArquivo falta;
    falta.Arquivo = dir.filePath("nao-existe.pdf");
    EXPECT_TRUE(mensagem([&] { arquivos->UploadArquivo(falta); }).contains("nao-existe.pdf"));
}

TEST_F(Arquivos, EdicaoEAtualizacoes)
{
    TWendraFilesArquivo a;
    a.Id = 6000000000LL;
    a.Arquivo = arquivoLocal("b.pdf", "B");
    servico.enfileirar(RespostaFalsa::json(500, R"({"error":"x"})"));
    EXPECT_FALSE(arquivos->EditarArquivo(a));
    EXPECT_EQ(servico.ultima().metodo, "PATCH");
    EXPECT_EQ(servico.ultima().caminho, "/api/files/arquivos/6000000000");
    servico.enfileirar(RespostaFalsa::json(204, ""));
    EXPECT_TRUE(arquivos->EditarArquivo(a));

    rotas.em("PATCH /api/files/arquivos/7", RespostaFalsa::json(200, "{}"));
    arquivos->MarcarAssinar(7);
    EXPECT_EQ(servico.ultima().corpo, R"({"assinar_arq":"S"})");
    arquivos->OcultarArquivo(7);
    EXPECT_EQ(servico.ultima().corpo, R"({"oculto_arq":"S"})");
    arquivos->MoverArquivo(7, 6000000001LL);
    EXPECT_EQ(servico.ultima().corpo, R"({"cod_pas_arq":6000000001})");
    EXPECT_EQ(mensagem([&] { arquivos->MoverArquivo(8, 1); }), u("não encontrado"));
    rotas.em("PATCH /api/files/arquivos/9", RespostaFalsa::texto(500, "texto cru"));
    EXPECT_EQ(mensagem([&] { arquivos->OcultarArquivo(9); }), "texto cru");
}

TEST_F(Arquivos, ExclusoesEAssinatura)
{
    rotas.em("DELETE /api/files/arquivos/1", RespostaFalsa::json(204, ""))
        .em("DELETE /api/files/pastas/2", RespostaFalsa::json(204, ""))
        .em("DELETE /api/files/cadastros/3", RespostaFalsa::json(204, ""))
        .em("DELETE /api/files/relacionamentopastas/pastas/4/5", RespostaFalsa::json(204, ""))
        .em("POST /api/files/arquivos/6/assinar", RespostaFalsa::json(200, "{}"));
    arquivos->ExcluirArquivo(1);
    arquivos->ExcluirPasta(2);
    arquivos->ExcluirCadastro(3);
    arquivos->ExcluirRelacionamentoPastas(4, 5);
    EXPECT_EQ(servico.requisicoes().size(), 4);
    EXPECT_EQ(mensagem([&] { arquivos->ExcluirPasta(9); }), u("não encontrado"));

    QBuffer cert;
    cert.setData(QByteArray("\x30\x82\x01\x02 certificado", 17));
    cert.open(QIODevice::ReadOnly);
    cert.seek(5);
    arquivos->AssinarArquivo(cert, "senha-do-cert", 6);
    const QJsonObject corpo = QJsonDocument::fromJson(servico.ultima().corpo).object();
    EXPECT_EQ(corpo.value("senha").toString(), "senha-do-cert");
    EXPECT_EQ(QByteArray::fromBase64(corpo.value("certificado").toString().toLatin1()), cert.data());
    const QString m = mensagem([&] { arquivos->AssinarArquivo(cert, "senha-do-cert", 60); });
    EXPECT_EQ(m, u(R"({"error":"não encontrado"})"));
    EXPECT_FALSE(m.contains("senha-do-cert"));
}

TEST_F(Arquivos, DownloadsComRedirecionamentoEArquivoInteiro)
{
    rotas.em("GET /api/files/arquivos/5000000000/download", RespostaFalsa::redirecionar("/armazenamento/x"))
        .em("GET /armazenamento/x", RespostaFalsa::texto(200, "conteudo do arquivo"))
        .em("GET /api/files/arquivos/7/download/pades", RespostaFalsa::texto(200, "PDF assinado"))
        .em("GET /api/files/arquivos/8/download",
            RespostaFalsa::json(400, R"({"error":"Arquivo removido"})"));
    EXPECT_EQ(arquivos->DownloadArquivo(5000000000LL), "conteudo do arquivo");
    const QList<RequisicaoGravada> r = servico.requisicoes();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].cabecalho("Content-Type"), "application/octet-stream");
    EXPECT_EQ(r[1].cabecalho("Authorization"), r[0].cabecalho("Authorization"));
    EXPECT_EQ(arquivos->DownloadArquivoPAdES(7), "PDF assinado");
    EXPECT_EQ(arquivos->DownloadArquivo(8), "");

    const QString destino = arquivoLocal("baixado.pdf", "versão antiga");
    EXPECT_EQ(arquivos->BaixarArquivo(7, destino, true), 12);
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "PDF assinado");
    f.close();
    EXPECT_EQ(mensagem([&] { arquivos->BaixarArquivo(8, destino); }), "Arquivo removido");
    rotas.em("GET /api/files/arquivos/11/download", RespostaFalsa::conexaoDerrubada());
    EXPECT_THROW(arquivos->BaixarArquivo(11, destino), WendraTransportError);
    RespostaFalsa cortada;
    cortada.corpoGerado = 1024 * 1024;
    cortada.cortarApos = 300 * 1024;
    rotas.em("GET /api/files/arquivos/12/download", cortada);
    EXPECT_THROW(arquivos->BaixarArquivo(12, destino), WendraTransportError)
        << "a body cut short is no download";
    EXPECT_THROW(arquivos->DownloadArquivo(12), WendraTransportError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "PDF assinado") << "a failed download leaves the file as it was";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left behind";

    // a large body arrives in pieces and is written as it comes
    RespostaFalsa grande;
    grande.corpoGerado = 3 * 1024 * 1024 + 7;
    // by its address: a queued answer could go to the network layer's own retry of a dropped call
    rotas.em("GET /api/files/arquivos/1/download", grande);
    const QString g = dir.filePath("grande.bin");
    EXPECT_EQ(arquivos->BaixarArquivo(1, g), grande.corpoGerado);
    QFile fg(g);
    ASSERT_TRUE(fg.open(QIODevice::ReadOnly));
    const QByteArray todo = fg.readAll();
    ASSERT_EQ(todo.size(), grande.corpoGerado);
    for (qint64 i : { qint64(0), qint64(1), qint64(262143), qint64(262144), todo.size() - 1 })
        EXPECT_EQ(todo[i], bytePadrao(i)) << i;
}

TEST_F(Arquivos, DownloadSoSubstituiOArquivoQuandoChegouInteiro)
{
    QByteArray conteudo;
    for (int i = 0; i < 20000; ++i)
        conteudo += "pagina " + QByteArray::number(i) + '\n';
    const QByteArray gz = gzipar(conteudo);
    QByteArray estragado = gz;
    for (qsizetype i = gz.size() / 2; i < gz.size() / 2 + 8; ++i)
        estragado[i] = char(~estragado[i]);
    auto cortada = [](RespostaFalsa r, qint64 apos) {
        r.cortarApos = apos;
        return r;
    };
    auto emPedacos = [](RespostaFalsa r, qint64 apos) {
        r.emPedacos = true;
        r.cortarApos = apos;
        return r;
    };
    const QByteArray tipo = "application/pdf";
    RespostaFalsa erroEnorme;
    erroEnorme.status = 500;
    erroEnorme.corpoGerado = 100 * 1024 * 1024;
    struct Caso {
        const char *nome;
        RespostaFalsa resposta;
        bool inteiro;
    } casos[] = {
        { "gzip inteiro apesar de identity", RespostaFalsa::gzip(200, gz, tipo), true },
        { "gzip em pedaços inteiro", emPedacos(RespostaFalsa::gzip(200, gz, tipo), -1), true },
        { "gzip sem o trailer", RespostaFalsa::gzip(200, gz.left(gz.size() - 8), tipo), false },
        { "gzip cortado pela conexão", cortada(RespostaFalsa::gzip(200, gz, tipo), gz.size() / 2), false },
        { "gzip em pedaços cortado", emPedacos(RespostaFalsa::gzip(200, gz, tipo), gz.size() / 2), false },
        { "gzip corrompido", RespostaFalsa::gzip(200, estragado, tipo), false },
        { "erro com corpo enorme", erroEnorme, false },
    };
    const QByteArray antigo = "versão boa que não pode se perder";
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString destino = arquivoLocal("relatorio.pdf", antigo);
        servico.limparRequisicoes();
        rotas.em("GET /api/files/arquivos/3/download", c.resposta);
        QString falha;
        qint64 gravados = -1;
        try {
            gravados = arquivos->BaixarArquivo(3, destino);
        } catch (const VardelError &e) {
            falha = e.message();
        }
        ASSERT_GE(servico.requisicoes().size(), 1);
        EXPECT_EQ(servico.requisicoes().first().cabecalho("Accept-Encoding"), "identity");
        QFile f(destino);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray agora = f.readAll();
        if (c.inteiro) {
            EXPECT_TRUE(falha.isEmpty()) << falha;
            EXPECT_EQ(gravados, conteudo.size());
            EXPECT_TRUE(agora == conteudo) << agora.size();
        } else {
            EXPECT_FALSE(falha.isEmpty()) << "reported done";
            EXPECT_LT(falha.size(), 400) << "a message quotes no whole body";
            EXPECT_EQ(agora, antigo) << "the earlier file stays as it was";
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "relatorio.pdf" });
    }
    EXPECT_THROW(arquivos->DownloadArquivo(3), WendraTransportError) << "an error body past the limit";
    rotas.em("GET /api/files/arquivos/3/download", RespostaFalsa::gzip(200, gz.left(gz.size() - 8), tipo));
    EXPECT_THROW(arquivos->DownloadArquivo(3), WendraTransportError);

    // a file larger than what an answer may hold in memory is no error
    RespostaFalsa grande;
    grande.corpoGerado = ClienteHttpWendra::kLimiteResposta + 5;
    rotas.em("GET /api/files/arquivos/4/download", grande);
    EXPECT_EQ(arquivos->BaixarArquivo(4, dir.filePath("grande.bin")), grande.corpoGerado);
    EXPECT_EQ(arquivos->DownloadArquivo(4).size(), grande.corpoGerado);
}

TEST_F(Arquivos, NomeComQuebraDeLinhaNaoInjetaCabecalhos)
{
    rotas.em("POST /api/files/arquivos", RespostaFalsa::json(201, R"({"cod_arq":8})"));
    TWendraFilesArquivo a;
    a.Arquivo = arquivoLocal("nota\r\nX-Injetado: sim\".pdf", "%PDF");
    EXPECT_EQ(arquivos->UploadArquivo(a), 8);
    const QList<ParteMultipart> partes = partesMultipart(servico.ultima());
    ASSERT_EQ(partes.size(), 2);
    EXPECT_EQ(partes[0].nome, "file");
    EXPECT_EQ(partes[0].nomeArquivo, "nota%0D%0AX-Injetado: sim%22.pdf");
    EXPECT_FALSE(partes[0].cabecalho("X-Injetado").size()) << "no header of its own";
    EXPECT_EQ(partes[0].corpo, "%PDF");
}
