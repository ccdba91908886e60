// A whole flow against the stateful files area: a register created under a parent with an
// access token that expires on the way, a file sent, the list refreshed, a compression the
// service refuses.
#include "GerenteTeste.h"

#include "filemanager/FileManager.h"
#include "filemanager/uFileManager.h"

#include <QFile>
#include <QTemporaryDir>

using namespace vardel;
using namespace vardel::teste;

TEST_F(TesteGerente, WholeFlowAgainstTheStatefulArea)
{
    servico.tratar(areaReal.tratador());
    TFileManagerConfig::instance().SetAccessToken(areaReal.tokenAcesso());
    TFileManagerConfig::instance().SetRefreshToken(areaReal.tokenRenovacao());
    const qint64 pai = areaReal.criarCadastro(u("EMPENHO"), u("1"));
    areaReal.falhar403UmaVez(); // renewed from the wait window's task

    auto g = std::static_pointer_cast<TFileManager>(TFileManager::New(false));
    JanelaFalsa *janela = JanelaFalsa::ultima;
    g->SetMaxFileSize(5);
    g->Start(TFileManagerUtils::GetNewRegister(u("2"), u("EMPENHO"), u("Empenho 2")), QString::number(pai));

    EXPECT_EQ(areaReal.renovacoes(), 1);
    const qint64 cadastro = g->GetRegisterId().toLongLong();
    ASSERT_GT(cadastro, 0);
    const qint64 principal = areaReal.pastaPrincipal(cadastro);
    EXPECT_EQ(g->GetCurrentFolder(), QString::number(principal));
    EXPECT_EQ(janela->caminho, u("Arquivos"));
    EXPECT_TRUE(areaReal.relacoesPastas().contains(qMakePair(areaReal.pastaPrincipal(pai), principal)));
    for (const auto &[tipo, texto] : janela->respostas)
        EXPECT_EQ(tipo, TResponseType::Success) << texto.toStdString();

    // A file sent in wait-all mode shows up after a refresh.
    QTemporaryDir dir;
    const QString caminho = dir.filePath(u("recibo.pdf"));
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("%PDF-1.4 ") + QByteArray(4000, 'r'));
    }
    ItemFalso recibo(u("recibo"), u(".pdf"), caminho);
    recibo.File()->IdPasta = principal;
    IResponse r = janela->callbacks.UploadFiles({&recibo}, true);
    EXPECT_TRUE(r->Sucesso()) << r->Mensagem().toStdString();
    EXPECT_EQ(recibo.excluido, 1);
    EXPECT_EQ(areaReal.arquivosDaPasta(principal).size(), 1);
    ASSERT_TRUE(janela->podeAtualizar);
    janela->callbacks.RefreshFolder();
    EXPECT_EQ(janela->textosQuadros(), QStringList{u("A:recibo")});

    // A compression the service refuses leaves the item as it was, with the reason on it.
    areaReal.compressao400(true);
    ItemFalso outro(u("outro"), u(".pdf"), caminho);
    EXPECT_TRUE(janela->callbacks.CompressFiles({&outro}, false)->Sucesso());
    ASSERT_TRUE(espera([&] { return !outro.fins.empty(); }));
    EXPECT_FALSE(outro.comprimido);
    EXPECT_FALSE(outro.erro.isEmpty());
    EXPECT_EQ(outro.File()->Path, caminho);
    EXPECT_TRUE(outro.tamanho.isEmpty());
}

TEST_F(TesteGerente, FramesEditAndDeleteThroughTheService)
{
    servico.tratar(areaReal.tratador());
    TFileManagerConfig::instance().SetAccessToken(areaReal.tokenAcesso());
    const qint64 cadastro = areaReal.criarCadastro(u("EMPENHO"), u("3"));
    const qint64 principal = areaReal.pastaPrincipal(cadastro);
    const qint64 notas = areaReal.criarPasta(principal, u("Notas"));
    const qint64 arquivo = areaReal.criarArquivo(principal, u("nota.pdf"), "%PDF-1.4 nota", u("Nota"));

    auto g = std::static_pointer_cast<TFileManager>(TFileManager::New(false));
    JanelaFalsa *janela = JanelaFalsa::ultima;
    g->Start(QString::number(cadastro), QString());
    ASSERT_EQ(janela->textosQuadros(), (QStringList{u("P:Notas"), u("A:Nota")}));

    // Renaming a folder.
    JanelaFalsa::Quadro *pasta = janela->quadro(u("Notas"));
    QJsonObject alterada = pasta->objeto;
    alterada.insert(u("descr_pas"), u("Notas fiscais"));
    std::optional<bool> pastaOk;
    pasta->cbPasta.EditFolder(alterada, [&](bool ok) { pastaOk = ok; });
    ASSERT_TRUE(pastaOk.has_value());
    EXPECT_TRUE(*pastaOk);
    EXPECT_EQ(areaReal.pasta(notas)->value(u("descr_pas")).toString(), u("Notas fiscais"));

    // Renaming a file (in the background; the answer arrives on the interface thread).
    JanelaFalsa::Quadro *nota = janela->quadro(u("Nota"));
    auto copia = std::make_shared<TGrArquivo>(*nota->arquivo);
    copia->Descricao = u("Nota de março");
    std::optional<bool> arquivoOk;
    nota->cbArquivo.EditFile(copia, nota->handle.get(), [&](bool ok) { arquivoOk = ok; });
    ASSERT_TRUE(espera([&] { return arquivoOk.has_value(); }));
    EXPECT_TRUE(*arquivoOk);
    EXPECT_EQ(areaReal.arquivo(arquivo)->value(u("descricao_arq")).toString(), u("Nota de março"));

    // Deleting the file removes its frame once the service took it.
    nota->cbArquivo.DeleteFile(QString::number(arquivo), nota->handle.get());
    ASSERT_TRUE(espera([&] { return janela->quadro(u("Nota")) == nullptr; }));
    EXPECT_FALSE(areaReal.arquivo(arquivo).has_value());

    // A failing deletion leaves the frame and shows why.
    areaReal.erroJson(500, u("Pasta em uso"));
    pasta = janela->quadro(u("Notas"));
    pasta->cbPasta.DeleteFolder(QString::number(notas), pasta->handle.get());
    EXPECT_NE(janela->quadro(u("Notas")), nullptr);
    EXPECT_EQ(janela->respostas.back(), std::make_pair(TResponseType::Error, u("Pasta em uso")));
}

TEST_F(TesteGerente, PingAndConnectionSettings)
{
    servico.tratar(areaReal.tratador());
    TFileManagerConfig::instance().SetAccessToken(areaReal.tokenAcesso());
    auto g = TFileManager::New(true);
    EXPECT_TRUE(g->Ping());
    const TConnectionSettings c = g->GetConnectionSettings();
    EXPECT_FALSE(c.Server.isEmpty());
    EXPECT_FALSE(c.Port.isEmpty());
    EXPECT_FALSE(c.Database.isEmpty());

    // Nothing listening: false and empty, never an exception.
    TFileManagerConfig::instance().SetFileServerURL(u("http://127.0.0.1:1/api/files"));
    EXPECT_FALSE(g->Ping());
    EXPECT_TRUE(g->GetConnectionSettings().Server.isEmpty());
}
