// Browse and edit mode of registration forms, the small windows, the image module and the
// folder check.
#include "app/ui/TDMImg.h"
#include "app/ui/TForm1.h"
#include "app/ui/TFrmAguarde.h"
#include "app/ui/TFrmPrincipalSP.h"
#include "environment/texto/ui/Edicao.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUserInterface.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

const QColor kCinza(232, 232, 232);

QColor fundo(const QWidget *w)
{
    return w->palette().color(QPalette::Active, QPalette::Base);
}

// A registration form with one control of each kind the routines know.
struct Cadastro {
    QDialog form;
    QLineEdit *dbEdit = new QLineEdit(QStringLiteral("registro"), &form);
    QComboBox *dbCombo = new QComboBox(&form);
    QCheckBox *dbCheck = new QCheckBox(&form);
    QPlainTextEdit *dbMemo = new QPlainTextEdit(QStringLiteral("obs do registro"), &form);
    QPlainTextEdit *memo = new QPlainTextEdit(QStringLiteral("rascunho"), &form);
    QLineEdit *mascara = new QLineEdit(&form);
    QLineEdit *edit = new QLineEdit(QStringLiteral("busca"), &form);
    QComboBox *combo = new QComboBox(&form);
    QComboBox *comboEditavel = new QComboBox(&form);
    QCheckBox *check = new QCheckBox(&form);
    QToolButton *speed = new QToolButton(&form);
    QPushButton *ok = new QPushButton(QStringLiteral("OK"), &form);
    QPushButton *cancelar = new QPushButton(QStringLiteral("Cancelar"), &form);
    QPushButton *okMaiusculo = new QPushButton(QStringLiteral("OK?"), &form);
    QPushButton *incluir = new QPushButton(QStringLiteral("Incluir"), &form);
    QSpinBox *numero = new QSpinBox(&form);

    Cadastro()
    {
        auto *l = new QVBoxLayout(&form);
        for (QWidget *w : form.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            l->addWidget(w);
        marcaCampoDados(dbEdit, QStringLiteral("NOME"));
        marcaCampoDados(dbCombo, QStringLiteral("UF"));
        marcaCampoDados(dbCheck, QStringLiteral("ATIVO"));
        marcaCampoDados(dbMemo, QStringLiteral("OBS"));
        dbCombo->addItems({ QStringLiteral("SP"), QStringLiteral("RJ") });
        combo->addItems({ QStringLiteral("a"), QStringLiteral("b") });
        comboEditavel->setEditable(true);
        comboEditavel->addItems({ QStringLiteral("x") });
        comboEditavel->setEditText(QStringLiteral("texto livre"));
        mascara->setInputMask(QStringLiteral("99/99/9999"));
        mascara->setText(QStringLiteral("01022025"));
        ok->setObjectName(QStringLiteral("btnOK"));
        cancelar->setObjectName(QStringLiteral("btncancelar"));
        okMaiusculo->setObjectName(QStringLiteral("BTNOK")); // the name must match exactly
        incluir->setObjectName(QStringLiteral("btnIncluir"));
        numero->setValue(7);
    }
};

TEST(Edicao, modoNavegacaoEModoEdicao)
{
    Cadastro c;
    const QColor janela = QApplication::palette().color(QPalette::Base);

    struct Caso {
        const char *oQue;
        QWidget *w;
        bool habilitadoNavegacao;
        bool habilitadoEdicao;
        bool cinzaNavegacao; // and window colour in edit mode
    };
    const Caso casos[] = {
        { "data-bound edit", c.dbEdit, false, true, true },
        { "data-bound combo", c.dbCombo, false, true, true },
        { "data-bound check", c.dbCheck, false, true, false },
        { "data-bound memo", c.dbMemo, false, true, true },
        { "memo", c.memo, false, true, true },
        { "masked edit", c.mascara, false, true, true },
        { "edit", c.edit, false, true, true },
        { "combo", c.combo, false, true, true },
        { "check", c.check, false, true, false },
        { "speed button", c.speed, false, true, false },
        { "btnOK", c.ok, false, true, false },
        { "btncancelar", c.cancelar, false, true, false },
        { "BTNOK (other name)", c.okMaiusculo, true, false, false },
        { "other button", c.incluir, true, false, false },
    };

    DesabilitaEdicao(&c.form);
    for (const Caso &k : casos) {
        EXPECT_EQ(k.w->isEnabled(), k.habilitadoNavegacao) << k.oQue;
        if (k.cinzaNavegacao) {
            EXPECT_EQ(fundo(k.w), kCinza) << k.oQue;
        }
    }
    // Plain edits and memos are emptied, data-bound ones keep the record.
    EXPECT_EQ(c.dbEdit->text(), QStringLiteral("registro"));
    EXPECT_EQ(c.dbMemo->toPlainText(), QStringLiteral("obs do registro"));
    EXPECT_TRUE(c.memo->toPlainText().isEmpty());
    EXPECT_TRUE(c.edit->text().isEmpty());
    EXPECT_EQ(c.mascara->text(), QStringLiteral("//"));
    // Parts that Qt builds inside a control are left alone.
    EXPECT_EQ(c.comboEditavel->currentText(), QStringLiteral("texto livre"));
    EXPECT_EQ(c.numero->value(), 7);

    c.edit->setText(QStringLiteral("de novo"));
    HabilitaEdicao(&c.form);
    for (const Caso &k : casos) {
        EXPECT_EQ(k.w->isEnabled(), k.habilitadoEdicao) << k.oQue;
        if (k.cinzaNavegacao) {
            EXPECT_EQ(fundo(k.w), janela) << k.oQue;
        }
    }
    EXPECT_TRUE(c.edit->text().isEmpty());
    EXPECT_EQ(c.dbEdit->text(), QStringLiteral("registro"));
}

TEST(Edicao, formularioSempreVisivelTravaAJanelaPrincipal)
{
    QMainWindow principal;
    QMenu *menu = principal.menuBar()->addMenu(QStringLiteral("Arquivo"));
    QAction *item = menu->addAction(QStringLiteral("Abrir"));
    auto *speed = new QToolButton(&principal);

    Cadastro normal;
    HabilitaEdicao(&normal.form, &principal);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(speed->isEnabled());

    Cadastro topo;
    topo.form.setWindowFlag(Qt::WindowStaysOnTopHint);
    HabilitaEdicao(&topo.form, &principal);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(speed->isEnabled());
    DesabilitaEdicao(&topo.form, &principal);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(speed->isEnabled());
}

TEST(PackForm, pacoteFechaComEscapeDeQualquerControle)
{
    QPointer<TForm1> f = new TForm1;
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Package Information"));
    EXPECT_EQ(f->TreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(f->TreeView1->font().family(), QStringLiteral("Courier New"));
    EXPECT_TRUE(f->DBEdit1->isHidden());
    EXPECT_TRUE(f->Chart1->isHidden());
    f->show();
    QTest::keyClick(f->TreeView1, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull()); // freed itself
}

TEST(Aguarde, cursorDeEsperaEnquantoVisivel)
{
    ScopedScriptedInterface ui;
    {
        TFrmAguarde a;
        EXPECT_TRUE(a.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(a.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_LT(a.windowOpacity(), 1.0);
        EXPECT_EQ(a.titulo->text(), QStringLiteral("  Aguarde..."));
        EXPECT_EQ(a.progresso->objectName(), QStringLiteral("progresso"));
        a.show();
        EXPECT_EQ(ui.busyDepth, 1);
        a.hide();
        EXPECT_EQ(ui.busyDepth, 0);
        a.show();
        EXPECT_EQ(ui.busyDepth, 1);
    }
    // Freed while shown: the cursor comes back.
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST(UImg, listasComAsPastas)
{
    TDMImg img;
    EXPECT_EQ(DMImg(), &img);
    ASSERT_GT(img.Img16x16.size(), TDMImg::kPastaDesabilitada);
    EXPECT_FALSE(img.Img16x16.at(TDMImg::kPasta).isNull());
    EXPECT_FALSE(img.Img16x16.at(TDMImg::kPastaDesabilitada).isNull());
    EXPECT_FALSE(img.icone16(TDMImg::kPasta, TDMImg::kPastaDesabilitada).isNull());
    EXPECT_TRUE(img.icone16(99, 0).isNull());
    for (const QList<QIcon> *lista : { &img.ImgImpressao, &img.ImgCadastro32x32, &img.Img24x24,
             &img.ImgCadastro26x26, &img.ImgGeral32x32, &img.ImgGeral26x26, &img.ImgGeral48x48 })
        EXPECT_FALSE(lista->isEmpty());
    EXPECT_FALSE(iconeVardel(QStringLiteral("ok")).isNull());
    EXPECT_TRUE(iconeVardel(QStringLiteral("nenhum")).isNull());
}

TEST(VerificaDiretorio, existeOuCria)
{
    QTemporaryDir dir;
    const QString nova = dir.filePath(QStringLiteral("a/b/c"));
    struct Caso {
        QString pasta;
        bool criar;
        bool resposta;
        bool existeDepois;
    };
    const Caso casos[] = {
        { dir.path(), false, true, true },
        { nova, false, false, false },
        { nova, true, true, true },
        { nova + QLatin1Char('/'), false, true, true },
        { QStringLiteral("relativa/x"), true, false, false },
        { QStringLiteral("c:\\pasta\\"), true, false, false },
        { QString(), true, false, false },
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(VerificaDiretorio(c.pasta, c.criar), c.resposta) << c.pasta.toStdString();
        EXPECT_EQ(QFileInfo(c.pasta).isDir(), c.existeDepois) << c.pasta.toStdString();
    }
}

} // namespace
