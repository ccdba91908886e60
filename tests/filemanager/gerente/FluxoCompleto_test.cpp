// A whole flow against the stateful files area: a register created under a parent with an
// access token that expires on the way, a file sent, the list refreshed, a compression the
// service refuses.
#include "GerenteTeste.h"

#include "filemanager/TFileManager.h"
#include "filemanager/TFileManagerUtils.h"

#include <QFile>
#include <QTemporaryDir>

using namespace vardel;
using namespace vardel::teste;

TEST_F(TesteGerente, WholeFlowAgainstTheStatefulArea)
{
    // Replaces the handler SetUp installed, so requests now go to the stateful area, where what
    // one request stores can be read back by a later one.
    servico.tratar(areaReal.tratador());
    // SetUp left a fixed token in the configuration. This area issues its own pair, and the
    // renewal below needs both tokens in place before Start.
    TFileManagerConfig::instance().SetAccessToken(areaReal.tokenAcesso());
    TFileManagerConfig::instance().SetRefreshToken(areaReal.tokenRenovacao());
    const qint64 pai = areaReal.criarCadastro(u("EMPENHO"), u("1"));
    areaReal.falhar403UmaVez(); // renewed from the wait window's task

    // New builds its window through the factory SetUp registered, and the JanelaFalsa constructor
    // stores itself in ultima. Read ultima right after New: a second manager would move it to
    // another window.
    auto g = std::static_pointer_cast<TFileManager>(TFileManager::New(false));
    JanelaFalsa *janela = JanelaFalsa::ultima;
    g->SetMaxFileSize(5);
    // The parent's id goes in as text, so the parent has to exist by now. The checks follow with
    // no espera because the work is over when Start returns: RunWait keeps a local event loop
    // running until its thread has finished.
    g->Start(TFileManagerUtils::GetNewRegister(u("2"), u("EMPENHO"), u("Empenho 2")), QString::number(pai));

    // One refused request must lead to a single renewal. Zero would mean the 403 was never met,
    // two that the renewed token was not taken up.
    EXPECT_EQ(areaReal.renovacoes(), 1);
    const qint64 cadastro = g->GetRegisterId().toLongLong();
    // An assertion, not an expectation, because the id is used to look up the main folder next.
    ASSERT_GT(cadastro, 0);
    const qint64 principal = areaReal.pastaPrincipal(cadastro);
    EXPECT_EQ(g->GetCurrentFolder(), QString::number(principal));
    EXPECT_EQ(janela->caminho, u("Arquivos"));
    // The pair is ordered: the parent's main folder first, the new register's main folder second.
    EXPECT_TRUE(areaReal.relacoesPastas().contains(qMakePair(areaReal.pastaPrincipal(pai), principal)));
    // The 403 on the way must not reach the user either, so a single answer of another type fails
    // here and prints its text.
    for (const auto &[tipo, texto] : janela->respostas)
        EXPECT_EQ(tipo, TResponseType::Success) << texto.toStdString();

    // A file sent in wait-all mode shows up after a refresh.
    QTemporaryDir dir;
    const QString caminho = dir.filePath(u("recibo.pdf"));
    {
        // The inner block matters: leaving it destroys the QFile, which flushes and closes it.
        // Sent while still open, the file could lack part of its 4009 bytes (9 of header and 4000
        // of filler).
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("%PDF-1.4 ") + QByteArray(4000, 'r'));
    }
    // The row's file is named "recibo.pdf" but described as "recibo", which is why the frame
    // further down reads "A:recibo".
    ItemFalso recibo(u("recibo"), u(".pdf"), caminho);
    recibo.File()->IdPasta = principal;
    // Calls the stored callback as the window would. With true the response covers the finished
    // send, so the row and the service can be checked at once.
    IResponse r = janela->callbacks.UploadFiles({ &recibo }, true);
    EXPECT_TRUE(r->Sucesso()) << r->Mensagem().toStdString();
    // Exactly one removal: 0 would leave a sent row in the list, 2 would mean it was taken out
    // twice.
    EXPECT_EQ(recibo.excluido, 1);
    EXPECT_EQ(areaReal.arquivosDaPasta(principal).size(), 1);
    ASSERT_TRUE(janela->podeAtualizar);
    janela->callbacks.RefreshFolder();
    // The whole list is compared, so a leftover or doubled frame would fail as well as a missing
    // one.
    EXPECT_EQ(janela->textosQuadros(), QStringList { u("A:recibo") });

    // A compression the service refuses leaves the item as it was, with the reason on it.
    areaReal.compressao400(true);
    ItemFalso outro(u("outro"), u(".pdf"), caminho);
    // With false the success says no more than that the work was taken on. The refusal comes later
    // through the row, so the test waits for EndUpload to fill fins.
    EXPECT_TRUE(janela->callbacks.CompressFiles({ &outro }, false)->Sucesso());
    ASSERT_TRUE(espera([&] { return !outro.fins.empty(); }));
    EXPECT_FALSE(outro.comprimido);
    EXPECT_FALSE(outro.erro.isEmpty());
    // The path must still be the original file's, since no compressed copy came back to replace
    // it.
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
    // The last argument is the description. Frames show the description, not the file name, hence
    // "A:Nota" for nota.pdf.
    const qint64 arquivo = areaReal.criarArquivo(principal, u("nota.pdf"), "%PDF-1.4 nota", u("Nota"));

    auto g = std::static_pointer_cast<TFileManager>(TFileManager::New(false));
    JanelaFalsa *janela = JanelaFalsa::ultima;
    g->Start(QString::number(cadastro), QString());
    // Order counts in this comparison: folders come before files.
    ASSERT_EQ(janela->textosQuadros(), (QStringList { u("P:Notas"), u("A:Nota") }));

    // Renaming a folder.
    JanelaFalsa::Quadro *pasta = janela->quadro(u("Notas"));
    // Edits a copy of the folder's JSON, so the other members go back as they were listed and the
    // frame keeps its old text.
    QJsonObject alterada = pasta->objeto;
    alterada.insert(u("descr_pas"), u("Notas fiscais"));
    // The optional separates a callback that never ran from one that ran with false.
    std::optional<bool> pastaOk;
    pasta->cbPasta.EditFolder(alterada, [&](bool ok) { pastaOk = ok; });
    // No espera here: a folder's edit has answered by the time EditFolder returns, unlike the
    // file's edit below.
    ASSERT_TRUE(pastaOk.has_value());
    EXPECT_TRUE(*pastaOk);
    EXPECT_EQ(areaReal.pasta(notas)->value(u("descr_pas")).toString(), u("Notas fiscais"));

    // Renaming a file (in the background; the answer arrives on the interface thread).
    JanelaFalsa::Quadro *nota = janela->quadro(u("Nota"));
    // The frame owns its file through a unique_ptr, so the edit works on a shared copy that can
    // outlive this statement.
    auto copia = std::make_shared<TGrArquivo>(*nota->arquivo);
    copia->Descricao = u("Nota de março");
    std::optional<bool> arquivoOk;
    nota->cbArquivo.EditFile(copia, nota->handle.get(), [&](bool ok) { arquivoOk = ok; });
    // The callback writes to a local by reference, so the test must not run past this point before
    // it has been called.
    ASSERT_TRUE(espera([&] { return arquivoOk.has_value(); }));
    EXPECT_TRUE(*arquivoOk);
    EXPECT_EQ(areaReal.arquivo(arquivo)->value(u("descricao_arq")).toString(), u("Nota de março"));

    // Deleting the file removes its frame once the service took it.
    nota->cbArquivo.DeleteFile(QString::number(arquivo), nota->handle.get());
    // Removing the frame destroys its Quadro, so nota must not be used from here on.
    ASSERT_TRUE(espera([&] { return janela->quadro(u("Nota")) == nullptr; }));
    EXPECT_FALSE(areaReal.arquivo(arquivo).has_value());

    // A failing deletion leaves the frame and shows why.
    areaReal.erroJson(500, u("Pasta em uso"));
    // Still found as "Notas" although the service now holds "Notas fiscais": the rename changed a
    // copy and the list has not been refreshed since.
    pasta = janela->quadro(u("Notas"));
    pasta->cbPasta.DeleteFolder(QString::number(notas), pasta->handle.get());
    EXPECT_NE(janela->quadro(u("Notas")), nullptr);
    // The text given to erroJson has to arrive unchanged, as the last answer the window was
    // handed.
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

// ---------------------------------------------------------------- what the service did not do

namespace
{

// Ids of a register, its main folder and the folder "Notas" inside it. preparaArea fills them by
// position, so the order of the members is part of its contract.
struct AreaComPastas {
    qint64 cadastro, principal, notas;
};

// Switches the service to the stateful area and builds the smallest tree these tests need. The
// area and the service are protected members of the fixture, so this free function receives them
// as arguments. Call it before Start, which needs the register to exist.
AreaComPastas preparaArea(TesteGerente &, AreaArquivosFalsa &area, ServicoWendraFalso &servico)
{
    servico.tratar(area.tratador());
    TFileManagerConfig::instance().SetAccessToken(area.tokenAcesso());
    const qint64 cadastro = area.criarCadastro(u("EMPENHO"), u("5"));
    const qint64 principal = area.pastaPrincipal(cadastro);
    return { cadastro, principal, area.criarPasta(principal, u("Notas")) };
}

// Writes a small file and returns its full path; "leia.txt" gets the 20 bytes "conteudo de
// leia.txt". The QFile closes on return, so the content is on disk before a caller uses the path.
// A repeated name overwrites the earlier file.
QString escreveArquivo(const QTemporaryDir &dir, const QString &nome)
{
    QFile f(dir.filePath(nome));
    f.open(QIODevice::WriteOnly);
    f.write("conteudo de " + nome.toUtf8());
    return f.fileName();
}

// A login page with status 200: judged by its status alone it passes for a success, so the body
// has to be looked at.
RespostaFalsa paginaDeEntrada()
{
    RespostaFalsa h = RespostaFalsa::texto(200, "<html><body>Entrar no sistema</body></html>");
    h.cabecalhos = { { "Content-Type", "text/html; charset=utf-8" } };
    return h;
}

} // namespace

// An answer without the stored file's code is no upload: the row stays, with the reason, and
// nothing is marked sent, in both modes.
TEST_F(TesteGerente, UploadTheServiceDidNotConfirmKeepsTheRow)
{
    const AreaComPastas a = preparaArea(*this, areaReal, servico);
    auto g = std::static_pointer_cast<TFileManager>(TFileManager::New(false));
    JanelaFalsa *janela = JanelaFalsa::ultima;
    g->Start(QString::number(a.cadastro), QString());
    QTemporaryDir dir;
    // Four answers with a success status and no file code: a page, an empty body, a 204 and valid
    // JSON that lacks the code. With two modes that makes eight passes.
    const RespostaFalsa respostas[] = { paginaDeEntrada(), RespostaFalsa::texto(200, ""),
        RespostaFalsa::texto(204, ""), RespostaFalsa::json(200, R"({"mensagem":"recebido"})") };
    for (bool todos : { false, true }) {
        for (const RespostaFalsa &resposta : respostas) {
            SCOPED_TRACE(std::string(todos ? "esperando todos, " : "em segundo plano, ")
                + std::to_string(resposta.status) + " " + resposta.corpo.toStdString());
            areaReal.respostaCrua("POST", u("arquivos"), resposta);
            // Cleared on each pass so that the check below shows what this send did, not an
            // earlier one.
            janela->podeAtualizar = false;
            // A new row per pass, so its counters start from zero and no reason is left over from
            // the answer before.
            ItemFalso item(u("leia"), u(".txt"), escreveArquivo(dir, u("leia.txt")));
            IResponse r = janela->callbacks.UploadFiles({ &item }, todos);
            if (todos) {
                EXPECT_EQ(r->Tipo(), TResponseType::Error);
                EXPECT_TRUE(r->Mensagem().startsWith(u("O arquivo leia não foi enviado. Motivo: ")))
                    << r->Mensagem().toStdString();
            } else {
                EXPECT_TRUE(r->Sucesso());
                ASSERT_TRUE(espera([&] { return !item.fins.empty(); }));
                // Exactly one end, marked as not sent. The true returned above only meant that the
                // background send had started.
                EXPECT_EQ(item.fins, std::vector<bool> { false });
            }
            EXPECT_TRUE(item.erro.contains(u("não foi confirmado"))) << item.erro.toStdString();
            EXPECT_EQ(item.excluido, 0);
            // The row must be released, or it could not be sent again after the failure.
            EXPECT_FALSE(item.ocupado);
            EXPECT_FALSE(janela->podeAtualizar);
            EXPECT_EQ(item.File()->Id, 0);
        }
    }
}

// Every row goes to the folder the page shows when "Enviar" is pressed, whichever folder was
// open when the row was added.
TEST_F(TesteGerente, RowsGoToTheFolderShownWhenSent)
{
    const AreaComPastas a = preparaArea(*this, areaReal, servico);
    auto g = std::static_pointer_cast<TFileManager>(TFileManager::New(false));
    JanelaFalsa *janela = JanelaFalsa::ultima;
    g->Start(QString::number(a.cadastro), QString());
    QTemporaryDir dir;
    ItemFalso item(u("leia"), u(".txt"), escreveArquivo(dir, u("leia.txt")));
    item.File()->IdPasta = a.principal; // added while the main folder was open

    // Moves the window to "Notas"; the path checked next confirms which folder is shown before
    // anything is sent.
    janela->quadro(u("Notas"))->cbPasta.OpenFolder(QString::number(a.notas), u("Notas"));
    ASSERT_EQ(janela->caminho, u("Arquivos > Notas"));
    for (bool todos : { true, false }) {
        ItemFalso outro(u("outro"), u(".txt"), escreveArquivo(dir, u("outro.txt")));
        // The row still names the main folder, so the two possible targets differ and the counts
        // below tell them apart.
        outro.File()->IdPasta = a.principal;
        janela->callbacks.UploadFiles({ &outro }, todos);
        // Accepts either sign that the row is finished, its removal or its end, since the two
        // modes need not report in the same way.
        ASSERT_TRUE(espera([&] { return outro.excluido == 1 || !outro.fins.empty(); }));
    }
    // One file from each mode, and none in the folder the rows named.
    EXPECT_EQ(areaReal.arquivosDaPasta(a.notas).size(), 2);
    EXPECT_TRUE(areaReal.arquivosDaPasta(a.principal).isEmpty());
}

// A row sent stays busy until it leaves the list: pressing "Enviar" again 100 ms later, while
// its OK mark shows, stores nothing more.
TEST_F(TesteGerente, SecondPressWhileTheRowIsStillListedSendsNothing)
{
    const AreaComPastas a = preparaArea(*this, areaReal, servico);
    auto g = std::static_pointer_cast<TFileManager>(TFileManager::New(false));
    JanelaFalsa *janela = JanelaFalsa::ultima;
    g->Start(QString::number(a.cadastro), QString());
    QTemporaryDir dir;
    ItemFalso item(u("leia"), u(".txt"), escreveArquivo(dir, u("leia.txt")));
    janela->callbacks.UploadFiles({ &item }, false);
    QDeadlineTimer cem(100);
    // Keeps delivering events during the 100 ms, so the first send can report its end before the
    // second press.
    while (!cem.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    janela->callbacks.UploadFiles({ &item }, false);
    ASSERT_TRUE(espera([&] { return !item.fins.empty(); }));
    // Waits for background work and then delivers what it posted. Without both, a second upload
    // still under way would be missed by the counts below.
    TServer::Instance()->AguardaTarefas();
    QCoreApplication::processEvents();
    EXPECT_EQ(item.fins, std::vector<bool> { true });
    EXPECT_TRUE(item.ocupado);
    EXPECT_EQ(areaReal.envios(), 1);
    EXPECT_EQ(areaReal.arquivosDaPasta(a.principal).size(), 1);
}

// A start that failed opens no folder: the window keeps "Novo Arquivo" and "Nova Pasta"
// disabled, and a send finds no folder to go to.
TEST_F(TesteGerente, FailedStartLeavesNoFolderOpen)
{
    const AreaComPastas a = preparaArea(*this, areaReal, servico);
    auto g = std::static_pointer_cast<TFileManager>(TFileManager::New(false));
    JanelaFalsa *janela = JanelaFalsa::ultima;
    // The field starts as false, so it is set to true first: only then does the check after Start
    // prove that the manager closed it.
    janela->pastaAberta = true;
    g->Start(u("999999"), QString());
    EXPECT_FALSE(janela->pastaAberta);
    QTemporaryDir dir;
    ItemFalso item(u("leia"), u(".txt"), escreveArquivo(dir, u("leia.txt")));
    // Start made requests of its own. Forgetting them lets the empty list below prove that the
    // send was turned down before reaching the service.
    servico.limparRequisicoes();
    IResponse r = janela->callbacks.UploadFiles({ &item }, false);
    EXPECT_EQ(r->Tipo(), TResponseType::Error);
    EXPECT_EQ(r->Mensagem(), u("Nenhuma pasta está aberta: os arquivos não foram enviados."));
    EXPECT_TRUE(servico.requisicoes().isEmpty());

    // The counterpart: a start that works does open the folder. The first manager stays alive, so
    // ultima has to be read again to get the second window.
    auto bom = std::static_pointer_cast<TFileManager>(TFileManager::New(false));
    JanelaFalsa *outra = JanelaFalsa::ultima;
    bom->Start(QString::number(a.cadastro), QString());
    EXPECT_TRUE(outra->pastaAberta);
}

// A 200 whose body is not JSON is the service failing, shown as such; no request is built on
// the id it never gave.
TEST_F(TesteGerente, InvalidJsonIsShownAndNoRequestUsesAMissingId)
{
    const AreaComPastas a = preparaArea(*this, areaReal, servico);
    struct Caso {
        const char *nome;
        QString caminho;
        RespostaFalsa resposta;
    };
    // Each case breaks one request that Start depends on: the register, its main folder or the
    // subfolders. The paths carry real ids, so the requests before the broken one succeed.
    const Caso casos[] = {
        { "cadastro quebrado", u("cadastros/%1").arg(a.cadastro),
            RespostaFalsa::json(200, R"({"cod_cad": )") },
        { "cadastro em HTML", u("cadastros/%1").arg(a.cadastro), paginaDeEntrada() },
        { "pasta principal quebrada", u("cadastros/%1/pastas").arg(a.cadastro),
            RespostaFalsa::json(200, "[{]") },
        { "subpastas em HTML", u("pastas/%1/subpastas").arg(a.principal), paginaDeEntrada() },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        servico.limparRequisicoes();
        areaReal.respostaCrua("GET", c.caminho, c.resposta);
        auto g = std::static_pointer_cast<TFileManager>(TFileManager::New(false));
        JanelaFalsa *janela = JanelaFalsa::ultima;
        g->Start(QString::number(a.cadastro), QString());
        bool mostrou = false;
        // Searches all the answers, since the error need not be the last one shown.
        for (const auto &[tipo, texto] : janela->respostas)
            mostrou = mostrou
                || (tipo == TResponseType::Error
                    && texto.startsWith(u("O serviço respondeu com dados inválidos: ")));
        EXPECT_TRUE(mostrou);
        // An empty id leaves an empty path segment: "pastas/%1/subpastas" would become
        // "pastas//subpastas", so a double slash gives the mistake away.
        for (const RequisicaoGravada &r : servico.requisicoes())
            EXPECT_FALSE(r.caminhoBruto.contains("//")) << r.caminhoBruto.toStdString();
    }
}

// Renaming a listed file sends its name under the service's rule, never extended again however
// often it is renamed, and only the members the listing gave, plus the new description.
TEST_F(TesteGerente, RenameSendsTheListedNameAndOnlyTheListedMembers)
{
    const AreaComPastas a = preparaArea(*this, areaReal, servico);
    // The stored name already ends in two extensions, the last in capitals. The expected result
    // lowers the last one and adds none: "relatorio_final.pdf.pdf".
    const qint64 id
        = areaReal.criarArquivo(a.principal, u("relatorio_final.pdf.PDF"), "%PDF-1.4", u("Relatório"));
    auto g = std::static_pointer_cast<TFileManager>(TFileManager::New(false));
    JanelaFalsa *janela = JanelaFalsa::ultima;
    g->Start(QString::number(a.cadastro), QString());
    for (const char *nova : { "Relatório final", "Relatório final 2" }) {
        // The file is the last frame, because folders are listed first. Its text changes with each
        // rename, so it is looked up by whatever it shows now.
        JanelaFalsa::Quadro *q = janela->quadro(janela->quadros.back()->texto());
        ASSERT_NE(q, nullptr);
        auto copia = std::make_shared<TGrArquivo>(*q->arquivo);
        copia->Descricao = u(nova);
        std::optional<bool> ok;
        q->cbArquivo.EditFile(copia, q->handle.get(), [&](bool b) { ok = b; });
        ASSERT_TRUE(espera([&] { return ok.has_value(); }));
        EXPECT_TRUE(*ok);
        // Must be read before RefreshFolder, whose own requests would then be the last ones.
        const RequisicaoGravada put = servico.ultima();
        ASSERT_EQ(put.metodo, "PUT");
        const QJsonObject corpo = QJsonDocument::fromJson(put.corpo).object();
        EXPECT_EQ(corpo.value(u("nome_arq")).toString(), u("relatorio_final.pdf.pdf"));
        EXPECT_EQ(corpo.value(u("descricao_arq")).toString(), u(nova));
        // The listing did not give these members. Sent anyway, they would carry local defaults to
        // the service as if the user had chosen them.
        for (const char *nunca : { "status_arq", "ocerizar_arq", "assinar_arq", "oculto_arq", "cod_prc_arq",
                 "ordem_arq", "validar_duplicado_arq", "temporario_arq", "eh_pades_arq", "extension" })
            EXPECT_FALSE(corpo.contains(QLatin1String(nunca))) << nunca;
        EXPECT_EQ(areaReal.arquivo(id)->value(u("nome_arq")).toString(), u("relatorio_final.pdf.pdf"));
        // Rebuilds the frames, which leaves q dangling. The next pass starts from the name the
        // service stored, so a rule that kept adding extensions would show there.
        janela->callbacks.RefreshFolder();
    }
}

// A downloaded file that no program opens is said to the user, with where it lies.
TEST_F(TesteGerente, DownloadThatCannotBeOpenedIsTold)
{
    const AreaComPastas a = preparaArea(*this, areaReal, servico);
    const qint64 id = areaReal.criarArquivo(a.principal, u("nota.pdf"), "%PDF-1.4 nota");
    auto g = std::static_pointer_cast<TFileManager>(TFileManager::New(false));
    g->Start(QString::number(a.cadastro), QString());
    ui.opens = false;
    g->DownloadFileView(QString::number(id));
    // Both sizes are asserted because the first elements are read right after.
    ASSERT_EQ(ui.openedDocuments.size(), 1);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].text.startsWith(u("Não foi possível abrir o arquivo ")))
        << ui.messages[0].text.toStdString();
    EXPECT_TRUE(ui.messages[0].text.contains(ui.openedDocuments[0])) << ui.messages[0].text.toStdString();
    // The file has to remain on disk, or the path given to the user would lead nowhere.
    EXPECT_TRUE(QFile::exists(ui.openedDocuments[0]));
}
