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
