// The rows of the file window and their pictures.
#include "JanelaArquivosTeste.h"

#include "filemanager/TFunctions.h"
#include "filemanager/ui/TDMImagens.h"
#include "filemanager/ui/TFrameArquivo.h"
#include "filemanager/ui/TFrameFileUpload.h"
#include "filemanager/ui/TFramePasta.h"
#include "support/ScriptedUserInterface.h"

#include <QJsonObject>
#include <QSignalSpy>

using namespace vardel;
using namespace vardel::teste;

// The lookup ignores case but needs the whole extension with its leading dot: ".JPG" gives 8,
// while "pdf" without the dot and ".pdf.bak" match no entry and give 20. The empty extension gives
// 20 as well, so a caller can draw a picture without checking first.
TEST(ImagensArquivos, CadaExtensaoDaTabelaTemSuaFiguraEAsOutrasAFigura20)
{
    const std::pair<const char *, int> casos[] = {
        { ".AI", 0 },
        { ".avi", 1 },
        { ".Css", 2 },
        { ".csv", 3 },
        { ".doc", 4 },
        { ".DOCX", 4 },
        { ".exe", 5 },
        { ".html", 6 },
        { ".iso", 7 },
        { ".jpg", 8 },
        { ".jpeg", 8 },
        { ".JPG", 8 },
        { ".JPEG", 8 },
        { ".js", 9 },
        { ".json", 10 },
        { ".mp3", 11 },
        { ".mp4", 12 },
        { ".pdf", 13 },
        { ".PDF", 13 },
        { ".png", 14 },
        { ".ppt", 15 },
        { ".pptx", 15 },
        { ".psd", 16 },
        { ".rtf", 17 },
        { ".svg", 18 },
        { ".txt", 19 },
        { ".xls", 21 },
        { ".xlsx", 21 },
        { ".xml", 22 },
        { ".zip", 23 },
        { ".rar", 23 },
        { ".odt", 20 },
        { ".htm", 20 },
        { "", 20 },
        { "pdf", 20 },
        { ".pdf.bak", 20 },
    };
    // The extension is streamed into the failure message because the loop shares one line number
    // between the rows of the table.
    for (const auto &[extensao, indice] : casos)
        EXPECT_EQ(TDMImagens::IndexOf(QString::fromLatin1(extensao)), indice) << extensao;
    // IndexOfFile works from a path: "/tmp/Foto.JPEG" is reduced to ".JPEG" and gives 8, and a
    // name with no dot ends at the fallback 20.
    EXPECT_EQ(TDMImagens::IndexOfFile(QStringLiteral("/tmp/Foto.JPEG")), 8);
    EXPECT_EQ(TDMImagens::IndexOfFile(QStringLiteral("sem_extensao")), 20);
}

// The numbered pictures are rendered at size 32 and kept in a list, so a new picture is compared
// with those before it. A picture added under a new index has to look different from the rest, not
// just exist.
TEST(ImagensArquivos, AsFigurasSaoDesenhadasEDiferentesEntreSi)
{
    QList<QImage> desenhos;
    for (int i = 0; i < TDMImagens::Count; ++i) {
        const QImage img = TDMImagens::Picture(i, 32).toImage();
        // A null image stops the test here, before its pixels are counted and it joins the
        // comparison list.
        ASSERT_FALSE(img.isNull()) << i;
        int opacos = 0;
        // Pixels with an alpha above zero count as drawn, so a fully transparent image has a count
        // of 0 and fails the threshold of 200 although it is not null.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                opacos += qAlpha(img.pixel(x, y)) > 0;
        EXPECT_GT(opacos, 200) << "figura " << i << " vazia";
        // Comparing with earlier entries covers each pair once. QImage compares contents, so two
        // separately drawn but identical pictures fail, and the message names both indices.
        for (int j = 0; j < desenhos.size(); ++j)
            EXPECT_NE(img, desenhos.at(j)) << i << " igual a " << j;
        desenhos << img;
    }
    // The named figures are checked just for being drawn, at size 16. They take no part in the
    // comparison above.
    for (auto f : { TDMImagens::Figure::Folder, TDMImagens::Figure::Drop, TDMImagens::Figure::Back,
             TDMImagens::Figure::Close, TDMImagens::Figure::Edit, TDMImagens::Figure::Remove,
             TDMImagens::Figure::Ok })
        EXPECT_FALSE(TDMImagens::Picture(f, 16).toImage().isNull());
}

// One load has to fill two things: what the row shows and the record that is later sent. The label
// loses the extension, while the record keeps "relatorio.pdf" as its name and "relatorio" as its
// description.
TEST(QuadroEnvio, RelatorioPdfMostraNomeTamanhoEFiguraEPreencheORegistro)
{
    QTemporaryDir dir;
    const QString caminho = criaArquivo(dir, QStringLiteral("relatorio.pdf"), 1536);
    TFrameFileUpload quadro;
    quadro.LoadFileData(caminho, QStringLiteral("12"), TViewMode::LARGE,
        TFilePermissions { TFilePermission::DOWNLOAD, TFilePermission::DELETE });

    EXPECT_EQ(quadro.lblFileName->text(), QStringLiteral("relatorio"));
    EXPECT_EQ(quadro.lblSize->text(), TFunctions::FormatFileSize(1536));
    EXPECT_EQ(quadro.ImageIndex(), 13);
    EXPECT_EQ(quadro.height(), TFrameFileUpload::LargeHeight);
    const TGrArquivo &r = *quadro.GetFile();
    EXPECT_EQ(r.Nome(), QStringLiteral("relatorio.pdf"));
    EXPECT_EQ(r.Descricao, QStringLiteral("relatorio"));
    // The folder id arrives as text and is stored as a number, "12" becoming 12.
    EXPECT_EQ(r.IdPasta, 12);
    EXPECT_EQ(r.Extension, QStringLiteral(".pdf"));
    EXPECT_EQ(r.ContentType, QStringLiteral("application/pdf"));
    EXPECT_EQ(r.Tamanho, 1536);
    // The permission set becomes "S" or "N" flags: DOWNLOAD and DELETE were passed, so Download
    // and Excluir are "S", and Alterar is "N" because its permission is absent.
    EXPECT_EQ(r.Download, QStringLiteral("S"));
    EXPECT_EQ(r.Excluir, QStringLiteral("S"));
    EXPECT_EQ(r.Alterar, QStringLiteral("N"));
    EXPECT_EQ(r.Path, caminho);
    EXPECT_EQ(quadro.File(), quadro.GetFile()); // the same record the sending task gets
    // The row is not shown in this test, so isVisible would be false for its children in any case.
    // isVisibleTo asks whether the child would appear if the row did.
    EXPECT_FALSE(quadro.imgOk->isVisibleTo(&quadro));
    EXPECT_TRUE(quadro.lblError->text().isEmpty());
    EXPECT_FALSE(quadro.FileCompressed());

    // A folder id that cannot be read as a number gives folder 0, replacing the 12 set before
    // instead of keeping it.
    quadro.SetFolderId(QStringLiteral("não é número"));
    EXPECT_EQ(quadro.GetFile()->IdPasta, 0);
}

// The extension of "Nota.pdf.PDF" is ".PDF", and it is taken out wherever it occurs, ignoring
// case. Both endings go and "Nota" is left; cutting just the last one would show "Nota.pdf".
TEST(QuadroEnvio, ExtensaoSaiDoNomeEmTodaOcorrenciaEVistaCompactaTemAltura30)
{
    QTemporaryDir dir;
    const QString caminho = criaArquivo(dir, QStringLiteral("Nota.pdf.PDF"), 10);
    TFrameFileUpload quadro;
    quadro.LoadFileData(caminho, QStringLiteral("x"), TViewMode::SMALL, {});
    EXPECT_EQ(quadro.lblFileName->text(), QStringLiteral("Nota"));
    EXPECT_EQ(quadro.height(), TFrameFileUpload::SmallHeight);
    EXPECT_EQ(quadro.GetFile()->IdPasta, 0);
    EXPECT_EQ(quadro.GetFile()->Download, QStringLiteral("N"));

    const QString outro = criaArquivo(dir, QStringLiteral("planilha.ods"), 10);
    TFrameFileUpload desconhecido;
    desconhecido.LoadFileData(outro, QStringLiteral("1"), TViewMode::LARGE, {});
    // ".ods" is not in the picture table, so the row falls back to picture 20 and still loads.
    EXPECT_EQ(desconhecido.ImageIndex(), 20);
}

// The two ends of a send differ in who removes the row. After a success the row asks for its own
// removal through the callback, a little later; after a failure it stays with its reason until the
// user clicks remove.
TEST(QuadroEnvio, EnviadoMostraOkESaiMeioSegundoDepoisFalhoMantemRemoverEMotivo)
{
    QTemporaryDir dir;
    const QString caminho = criaArquivo(dir, QStringLiteral("a.txt"), 3);
    QWidget painel;
    auto *enviado = new TFrameFileUpload(&painel);
    enviado->LoadFileData(caminho, QStringLiteral("1"), TViewMode::LARGE, {});
    QList<TFrameFileUpload *> removidos;
    // The callback just records the pointer. The row stays a child of painel, which deletes it at
    // the end of the test.
    enviado->SetDeleteFile([&](TFrameFileUpload *f) { removidos << f; });

    enviado->StartUpload();
    EXPECT_FALSE(enviado->imgRemove->isVisibleTo(&painel));
    EXPECT_TRUE(enviado->aiUpload->Animating());
    EXPECT_TRUE(enviado->aiUpload->isVisibleTo(&painel));
    QElapsedTimer relogio;
    // The clock starts before EndUpload so that the whole delay is measured. The lower bound of
    // 450 leaves some room for a timer that fires slightly before the half second.
    relogio.start();
    enviado->EndUpload(true);
    EXPECT_TRUE(enviado->imgOk->isVisibleTo(&painel));
    EXPECT_FALSE(enviado->aiUpload->Animating());
    EXPECT_FALSE(enviado->imgRemove->isVisibleTo(&painel));
    // Removal must not happen inside EndUpload itself, or the user would have no time to see the
    // ok picture.
    EXPECT_TRUE(removidos.isEmpty());
    // qWaitFor keeps the event loop running, without which the delayed removal could not fire. It
    // returns as soon as the list fills and gives up after 3 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !removidos.isEmpty(); }, 3000));
    EXPECT_GE(relogio.elapsed(), 450);
    EXPECT_EQ(removidos, QList<TFrameFileUpload *> { enviado });

    auto *falho = new TFrameFileUpload(&painel);
    falho->LoadFileData(caminho, QStringLiteral("1"), TViewMode::LARGE, {});
    bool chamado = false;
    falho->SetDeleteFile([&](TFrameFileUpload *) { chamado = true; });
    falho->StartUpload();
    // The reason is set before the send ends, so EndUpload(false) has to leave lblError as it is.
    falho->ShowError(QStringLiteral("Arquivo muito grande"));
    falho->EndUpload(false);
    EXPECT_TRUE(falho->imgRemove->isVisibleTo(&painel));
    EXPECT_TRUE(falho->imgEdit->isVisibleTo(&painel));
    EXPECT_FALSE(falho->imgOk->isVisibleTo(&painel));
    EXPECT_EQ(falho->lblError->text(), QStringLiteral("Arquivo muito grande"));
    // 700 ms is longer than the half second of a successful row, so a removal wrongly scheduled
    // after a failure would have set chamado by now.
    QTest::qWait(700);
    EXPECT_FALSE(chamado);
    clica(falho->imgRemove);
    EXPECT_TRUE(chamado);
}

TEST(QuadroEnvio, NomeSublinhadoAoPassarAbreOArquivoLocalEEdicaoTrocaDescricaoENome)
{
    // While this object is in scope, a document the row opens is recorded in openedDocuments,
    // which lets the test check the local path after the click.
    ScopedScriptedInterface ui;
    QTemporaryDir dir;
    const QString caminho = criaArquivo(dir, QStringLiteral("relatorio.pdf"), 5);
    TFrameFileUpload quadro;
    quadro.LoadFileData(caminho, QStringLiteral("1"), TViewMode::LARGE, {});

    entra(quadro.lblFileName);
    EXPECT_TRUE(sublinhado(quadro.lblFileName));
    sai(quadro.lblFileName);
    EXPECT_FALSE(sublinhado(quadro.lblFileName));
    clica(quadro.lblFileName);
    EXPECT_EQ(ui.openedDocuments, QStringList { caminho });

    // The answer is prepared before the click, because by the time clica returns the dialog has
    // been answered and resposta holds its title and initial text.
    auto resposta = respondeEntrada(QStringLiteral("Balanço"));
    clica(quadro.imgEdit);
    EXPECT_EQ(resposta->titulo, QStringLiteral("Informações do Arquivo"));
    EXPECT_EQ(resposta->inicial, QStringLiteral("relatorio"));
    EXPECT_EQ(quadro.lblFileName->text(), QStringLiteral("Balanço"));
    EXPECT_EQ(quadro.GetFile()->Descricao, QStringLiteral("Balanço"));
    // The expected name is built with the record's own SetNome, with the extension set first. The
    // check is therefore that the row renames through that rule, whatever the rule makes of
    // "Balanço".
    TGrArquivo esperado;
    esperado.Extension = QStringLiteral(".pdf");
    esperado.SetNome(QStringLiteral("Balanço"));
    EXPECT_EQ(quadro.GetFile()->Nome(), esperado.Nome());
}

// While a send or a compression uses the record, the row offers no edit and no removal, and
// an edit asked for anyway changes nothing; a failed send gives both back.
TEST(QuadroEnvio, OcupadoNaoEditaNemRemove)
{
    ScopedScriptedInterface ui;
    QTemporaryDir dir;
    QWidget painel;
    auto *quadro = new TFrameFileUpload(&painel);
    quadro->LoadFileData(
        criaArquivo(dir, QStringLiteral("relatorio.pdf"), 5), QStringLiteral("1"), TViewMode::LARGE, {});
    bool removido = false;
    quadro->SetDeleteFile([&](TFrameFileUpload *) { removido = true; });

    // Busy is set before the upload starts and cleared before it ends, so the row is marked for
    // the whole time the record is in use.
    quadro->SetBusy(true);
    quadro->StartUpload();
    EXPECT_TRUE(quadro->Busy());
    EXPECT_FALSE(quadro->imgEdit->isVisibleTo(&painel));
    EXPECT_FALSE(quadro->imgRemove->isVisibleTo(&painel));
    // no input dialog opens (one that did is closed, and counted)
    int dialogos = 0;
    // A modal dialog would hold the test inside the signal call below. This timer also runs in the
    // dialog's own event loop, so it can close the dialog and turn a hang into a plain failure.
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<TFrmInput *>(w); d && d->isVisible()) {
                ++dialogos;
                // The watcher types a different name before saving, so an edit that got through
                // would also show in Descricao and Nome below.
                d->edtDescricao->setText(QStringLiteral("Outro nome"));
                d->btnSalvar->click();
            }
    });
    vigia.start();
    // The signal is raised directly because the icon is hidden and a user could not click it. This
    // proves that the handler itself refuses, not merely that the icon is out of reach.
    QMetaObject::invokeMethod(quadro->imgEdit, "clicked");
    // With a tick of 10 ms, this wait gives the watcher several chances to see a dialog that opens
    // after the signal returns.
    QTest::qWait(100);
    vigia.stop();
    EXPECT_EQ(dialogos, 0);
    EXPECT_EQ(quadro->GetFile()->Descricao, QStringLiteral("relatorio"));
    EXPECT_EQ(quadro->GetFile()->Nome(), QStringLiteral("relatorio.pdf"));
    QMetaObject::invokeMethod(quadro->imgRemove, "clicked");
    EXPECT_FALSE(removido);

    quadro->SetBusy(false);
    quadro->EndUpload(false);
    EXPECT_TRUE(quadro->imgEdit->isVisibleTo(&painel));
    EXPECT_TRUE(quadro->imgRemove->isVisibleTo(&painel));
    // The same callback now runs from an ordinary click, which shows that the earlier silence came
    // from the busy state and not from a missing connection.
    clica(quadro->imgRemove);
    EXPECT_TRUE(removido);
}

// The service's control characters and a local name's are shown as "?" on every row.
TEST(Quadros, CaracteresDeControleAparecemComoInterrogacao)
{
    QWidget painel;
    auto *arquivo = new TFrameArquivo(&painel);
    auto registro = std::make_unique<TGrArquivo>();
    // Each control character becomes one "?": the escape, the carriage return, the line feed and
    // the delete character give four. The printable rest of the sequence, "[31m", stays in the
    // text.
    registro->Descricao = QString::fromUtf8("Nota\x1b[31m\r\nfim\x7f");
    registro->SetNomeBruto(QString::fromUtf8("nota\x07.pdf"));
    // The row takes ownership of the record here and registro is null afterwards. The label then
    // shows the description and the tooltip the file name, so both have to be cleaned.
    arquivo->SetFile(std::move(registro));
    EXPECT_EQ(arquivo->lblName->text(), QStringLiteral("Nota?[31m??fim?"));
    EXPECT_EQ(arquivo->lblName->toolTip(), QStringLiteral("nota?.pdf"));

    auto *pasta = new TFramePasta(&painel);
    // Here two control characters enclose printable text, so "]0;x" survives between two question
    // marks.
    pasta->LoadFolderData(QJsonObject { { QStringLiteral("cod_pas"), 3 },
        { QStringLiteral("descr_pas"), QString::fromUtf8("Pasta\x1b]0;x\x07") },
        { QStringLiteral("abrir_pas"), QStringLiteral("S") } });
    EXPECT_EQ(pasta->lblName->text(), QStringLiteral("Pasta?]0;x?"));

    QTemporaryDir dir;
    auto *envio = new TFrameFileUpload(&painel);
    // A line feed is allowed in a file name on Unix file systems, so a local file can bring one in
    // without any service being involved.
    envio->LoadFileData(criaArquivo(dir, QString::fromUtf8("linha\nquebrada.txt"), 3), QStringLiteral("1"),
        TViewMode::LARGE, {});
    EXPECT_EQ(envio->lblFileName->text(), QStringLiteral("linha?quebrada"));
    // Error text goes through the same replacement, since it may repeat what a server answered.
    envio->ShowError(QString::fromUtf8("falhou\x1b[0m"));
    EXPECT_EQ(envio->lblError->text(), QStringLiteral("falhou?[0m"));
}

TEST(QuadroBase, FundoCinzaClaroEnquantoOMouseEstaSobreOQuadro)
{
    TFrameArquivo quadro;
    EXPECT_EQ(quadro.BackgroundColour(), QColor(Qt::white));
    entra(&quadro);
    EXPECT_EQ(quadro.BackgroundColour(), QColor(0xF3, 0xF2, 0xF1));
    // The colour packed with red in the low byte is 0xF1F2F3: 241 * 65536 + 242 * 256 + 243 =
    // 15856371. Swapping red and blue would change this number.
    EXPECT_EQ(quadro.BackgroundColour().red() | quadro.BackgroundColour().green() << 8
            | quadro.BackgroundColour().blue() << 16,
        15856371);
    sai(&quadro);
    EXPECT_EQ(quadro.BackgroundColour(), QColor(Qt::white));
}

namespace
{

// Builds the record the file row tests share, with id 42. The three arguments are "S" or "N"
// flags, and a test varies just these to decide what the row offers.
std::unique_ptr<TGrArquivo> arquivo(const char *download, const char *alterar, const char *excluir)
{
    auto a = std::make_unique<TGrArquivo>(42, QStringLiteral("nota.pdf"));
    a->Descricao = QStringLiteral("Nota fiscal");
    a->Tamanho = 2048;
    a->DataInclusao = QDateTime(QDate(2025, 3, 7), QTime(15, 0), Qt::UTC);
    a->Download = QString::fromLatin1(download);
    a->Alterar = QString::fromLatin1(alterar);
    a->Excluir = QString::fromLatin1(excluir);
    return a;
}

} // namespace

TEST(QuadroArquivo, MostraORegistroEAsPermissoesDecidemOQueOferece)
{
    QWidget painel;
    auto *quadro = new TFrameArquivo(&painel);
    QStringList baixados, excluidos;
    FileFrameCallbacks cb;
    // Callbacks receive the id as text, so the record's 42 is expected as "42".
    cb.DownloadFile = [&](const QString &id) { baixados << id; };
    cb.DeleteFile = [&](const QString &id, FrameHandle f) {
        excluidos << id;
        EXPECT_EQ(f, quadro);
    };
    quadro->SetCallbacks(cb);
    quadro->SetFile(arquivo("S", "N", "S"));

    EXPECT_EQ(quadro->lblName->text(), QStringLiteral("Nota fiscal"));
    EXPECT_EQ(quadro->lblSize->text(), TFunctions::FormatFileSize(2048));
    // The date is stored in UTC and shown in local time. The expected text goes through the same
    // conversion, so the test holds in time zones where 15:00 UTC is already the next day.
    EXPECT_EQ(quadro->lblDate->text(),
        QDateTime(QDate(2025, 3, 7), QTime(15, 0), Qt::UTC)
            .toLocalTime()
            .toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(quadro->ImageIndex(), 13);
    EXPECT_EQ(quadro->lblName->cursor().shape(), Qt::PointingHandCursor);

    // The icons stay hidden until the mouse is over the row, even where the permission exists.
    // Entering reveals the permitted ones and leaving hides them again.
    EXPECT_FALSE(quadro->imgEdit->isVisibleTo(&painel));
    EXPECT_FALSE(quadro->imgDelete->isVisibleTo(&painel));
    entra(quadro);
    EXPECT_FALSE(quadro->imgEdit->isVisibleTo(&painel)); // no UPDATE
    EXPECT_TRUE(quadro->imgDelete->isVisibleTo(&painel));
    entra(quadro->lblName);
    EXPECT_TRUE(sublinhado(quadro->lblName));
    sai(quadro->lblName);
    sai(quadro);
    EXPECT_FALSE(quadro->imgDelete->isVisibleTo(&painel));

    clica(quadro->lblName);
    QTest::mouseDClick(quadro, Qt::LeftButton);
    QTest::mouseDClick(quadro->lblSize, Qt::LeftButton); // the labels pass it to the row
    // One click on the name and two double clicks make exactly three downloads, so a double click
    // must not also count as separate single clicks.
    EXPECT_EQ(baixados, QStringList({ "42", "42", "42" }));
    clica(quadro->imgDelete);
    EXPECT_EQ(excluidos, QStringList { "42" });
}

// The reverse of the case above: editing is allowed, downloading and deleting are not. The
// callback is still set, so a count of 0 shows that the permission stops the call.
TEST(QuadroArquivo, SemDownloadNaoSublinhaENadaFazAoClicar)
{
    QWidget painel;
    auto *quadro = new TFrameArquivo(&painel);
    int baixados = 0;
    FileFrameCallbacks cb;
    cb.DownloadFile = [&](const QString &) { ++baixados; };
    quadro->SetCallbacks(cb);
    quadro->SetFile(arquivo("N", "S", "N"));

    EXPECT_EQ(quadro->lblName->cursor().shape(), Qt::ArrowCursor);
    entra(quadro);
    entra(quadro->lblName);
    EXPECT_FALSE(sublinhado(quadro->lblName));
    EXPECT_TRUE(quadro->imgEdit->isVisibleTo(&painel));
    EXPECT_FALSE(quadro->imgDelete->isVisibleTo(&painel));
    clica(quadro->lblName);
    QTest::mouseDClick(quadro, Qt::LeftButton);
    QTest::mouseDClick(quadro->imgFile, Qt::LeftButton);
    EXPECT_EQ(baixados, 0);
}

TEST(QuadroArquivo, RenomearParaOMesmoTextoNaoChamaOServicoEOResultadoDecideONome)
{
    TFrameArquivo quadro;
    QList<std::shared_ptr<TGrArquivo>> enviados;
    // The row's completion function is kept instead of being called at once, so the test can look
    // at the state in between and then choose success or failure.
    std::function<void(bool)> concluir;
    FileFrameCallbacks cb;
    cb.EditFile = [&](std::shared_ptr<TGrArquivo> a, FrameHandle f, std::function<void(bool)> done) {
        EXPECT_EQ(f, &quadro);
        enviados << a;
        concluir = done;
    };
    quadro.SetCallbacks(cb);
    quadro.SetFile(arquivo("S", "S", "S"));

    auto mesmo = respondeEntrada(QStringLiteral("Nota fiscal"));
    clica(quadro.imgEdit);
    // apareceu proves that the dialog really opened. Without it, an empty enviados could also mean
    // that the click did nothing.
    EXPECT_TRUE(mesmo->apareceu);
    EXPECT_EQ(mesmo->titulo, QStringLiteral("Informações do Arquivo"));
    EXPECT_TRUE(enviados.isEmpty());

    // A name made of blanks is treated like no change: the dialog is answered, but nothing goes to
    // the service.
    auto branco = respondeEntrada(QStringLiteral("   "));
    clica(quadro.imgEdit);
    EXPECT_TRUE(branco->apareceu);
    EXPECT_TRUE(enviados.isEmpty());

    respondeEntrada(QStringLiteral("Nota de março"));
    clica(quadro.imgEdit);
    ASSERT_EQ(enviados.size(), 1);
    // The record handed over already carries the new description and keeps id 42. The row must
    // show the old name again once the service reports failure, in the label and in its own
    // record.
    EXPECT_EQ(enviados[0]->Descricao, QStringLiteral("Nota de março"));
    EXPECT_EQ(enviados[0]->Id, 42);
    concluir(false);
    EXPECT_EQ(quadro.lblName->text(), QStringLiteral("Nota fiscal"));
    EXPECT_EQ(quadro.File().Descricao, QStringLiteral("Nota fiscal"));

    // The same new name is asked for a second time. It still counts as a change because the failed
    // attempt left "Nota fiscal" in place.
    respondeEntrada(QStringLiteral("Nota de março"));
    clica(quadro.imgEdit);
    ASSERT_EQ(enviados.size(), 2);
    concluir(true);
    EXPECT_EQ(quadro.lblName->text(), QStringLiteral("Nota de março"));
    EXPECT_EQ(quadro.File().Descricao, QStringLiteral("Nota de março"));
}

TEST(QuadroPasta, CarregaAPastaAbreComPermissaoERenomeiaPeloResultado)
{
    QWidget painel;
    auto *quadro = new TFramePasta(&painel);
    QList<QPair<QString, QString>> abertas;
    QList<QJsonObject> editadas;
    std::function<void(bool)> concluir;
    QStringList excluidas;
    FolderFrameCallbacks cb;
    cb.OpenFolder = [&](const QString &id, const QString &nome) { abertas.append({ id, nome }); };
    cb.EditFolder = [&](const QJsonObject &p, std::function<void(bool)> done) {
        editadas << p;
        concluir = done;
    };
    cb.DeleteFolder = [&](const QString &id, FrameHandle) { excluidas << id; };
    quadro->SetCallbacks(cb);
    // Noon UTC is still 7 March in zones from -12:00 up to just under +12:00, so the literal date
    // below can be expected there whether or not local time is applied. The numeric cod_pas
    // becomes the text "77".
    quadro->LoadFolderData(QJsonObject { { "cod_pas", 77 }, { "descr_pas", "Notas" },
        { "dta_inc_pas", "2025-03-07T12:00:00.000Z" }, { "alterar_pas", "S" }, { "excluir_pas", "N" },
        { "abrir_pas", "S" } });
    EXPECT_EQ(quadro->GetIdFolder(), QStringLiteral("77"));
    EXPECT_EQ(quadro->lblName->text(), QStringLiteral("Notas"));
    EXPECT_EQ(quadro->lblDate->text(), QStringLiteral("07/03/2025"));
    EXPECT_TRUE(quadro->lblSize->text().isEmpty());

    entra(quadro);
    EXPECT_TRUE(quadro->imgEdit->isVisibleTo(&painel));
    EXPECT_FALSE(quadro->imgDelete->isVisibleTo(&painel));
    entra(quadro->lblName);
    EXPECT_TRUE(sublinhado(quadro->lblName));
    clica(quadro->lblName);
    QTest::mouseDClick(quadro->imgFolder, Qt::LeftButton);
    // The click on the name and the double click on the picture open the folder once each. ASSERT
    // guards the index access that follows.
    ASSERT_EQ(abertas.size(), 2);
    EXPECT_EQ(abertas[0], qMakePair(QStringLiteral("77"), QStringLiteral("Notas")));

    auto resposta = respondeEntrada(QStringLiteral("Notas 2025"));
    clica(quadro->imgEdit);
    EXPECT_EQ(resposta->titulo, QStringLiteral("Informações da Pasta"));
    ASSERT_EQ(editadas.size(), 1);
    // The edit passes on a folder object with the new description and the unchanged cod_pas, so
    // the service can tell which folder to rename.
    EXPECT_EQ(editadas[0].value("descr_pas").toString(), QStringLiteral("Notas 2025"));
    EXPECT_EQ(editadas[0].value("cod_pas").toInt(), 77);
    concluir(true);
    EXPECT_EQ(quadro->lblName->text(), QStringLiteral("Notas 2025"));
    EXPECT_EQ(quadro->Folder().value("descr_pas").toString(), QStringLiteral("Notas 2025"));

    TFramePasta fechada;
    // The same callbacks are reused, so abertas staying at 2 proves that a folder with abrir_pas
    // "N" does not open. Its cod_pas comes as text, which is accepted like the number above.
    fechada.SetCallbacks(cb);
    fechada.LoadFolderData(
        QJsonObject { { "cod_pas", "9" }, { "descr_pas", "Privada" }, { "abrir_pas", "N" } });
    EXPECT_EQ(fechada.GetIdFolder(), QStringLiteral("9"));
    entra(&fechada);
    entra(fechada.lblName);
    EXPECT_FALSE(sublinhado(fechada.lblName));
    EXPECT_EQ(fechada.lblName->cursor().shape(), Qt::ArrowCursor);
    clica(fechada.lblName);
    EXPECT_EQ(abertas.size(), 2);
    EXPECT_TRUE(excluidas.isEmpty());
}
