// The main window on the xcb platform (an Xvfb of the test run's own) with the program's own
// dialogs, on a demonstration installation: ANEXO I of a month with the court's workbook
// set, "Sim" to the export, and a real LibreOffice that fills the workbook. Meanwhile "the
// user's" LibreOffice runs on the default profile of a home of its own: the office of the
// program must neither use it nor disturb it. The filled workbook is read back by another
// soffice.

#include "app/demo/BaseDemo.h"
#include "app/ui/QtUserInterface.h"
#include "app/ui/TFrmPrincipalSP.h"
#include "app/ui/TRadioGroup.h"
#include "environment/firebird/Connection.h"
#include "environment/firebird/Query.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/tabelas/MemTable.h"
#include "exports/TFrmAnexo_I.h"
#include "exports/planilha/PlanilhaCalc.h"
#include "exports/planilha/TravaPlanilha.h"
#include "relatorio/ui/PreviaRelatorio.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <csignal>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs soffice of a profile of its own in dir: "--convert-to" a format, from a file.
bool converte(const QString &dir, const QString &formato, const QString &arquivo)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("soffice"),
        { QStringLiteral("-env:UserInstallation=")
                + QUrl::fromLocalFile(dir + QStringLiteral("/perfil-conversao")).toString(QUrl::FullyEncoded),
            QStringLiteral("--headless"), QStringLiteral("--convert-to"), formato, QStringLiteral("--outdir"),
            dir, arquivo });
    return p.waitForFinished(180000) && p.exitCode() == 0;
}

// The live office that runs on the profile folder, or 0. (An office restarts itself once on
// the first start of a profile, under another process id.)
qint64 officeDoPerfil(const QString &pasta)
{
    const QString procurado = TravaPlanilha::pastaDoPerfil(QUrl::fromLocalFile(pasta).toString());
    for (const QString &e : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const qint64 pid = e.toLongLong();
        if (pid > 0 && le(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed() == "soffice.bin"
            && TravaPlanilha::perfilDoProcesso(pid) == procurado)
            return pid;
    }
    return 0;
}

// What one dialog of the run was, and what the robot did with it.
struct Dialogo {
    QString tipo; // "mensagem", "previa", "salvar"
    QString titulo, texto;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
};

// Answers the program's modal dialogs as a user would: "Sim" to a question, OK to a
// message, closes the report preview, and saves the filled workbook where it is told.
class Robo : public QObject
{
public:
    explicit Robo(QString destino)
        : m_destino(std::move(destino))
    {
        connect(&m_relogio, &QTimer::timeout, this, &Robo::age);
        m_relogio.start(150);
    }
    QList<Dialogo> dialogos;

private:
    void age()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == m_ultimo)
            return;
        if (auto *caixa = qobject_cast<QMessageBox *>(modal)) {
            m_ultimo = modal;
            dialogos.append(
                { QStringLiteral("mensagem"), caixa->windowTitle(), caixa->text(), caixa->icon() });
            QAbstractButton *sim = nullptr;
            for (QAbstractButton *b : caixa->buttons())
                if (b->text() == QLatin1String("&Sim"))
                    sim = b;
            QAbstractButton *botao = sim ? sim : caixa->defaultButton();
            if (!botao && !caixa->buttons().isEmpty())
                botao = caixa->buttons().first();
            // Clicked a moment later, as a person would, once the box is on the screen.
            QTimer::singleShot(800, botao, [botao] { QTest::mouseClick(botao, Qt::LeftButton); });
        } else if (auto *dialogo = qobject_cast<QFileDialog *>(modal)) {
            m_ultimo = modal;
            dialogos.append({ QStringLiteral("salvar"), dialogo->windowTitle(),
                dialogo->selectedFiles().value(0), QMessageBox::NoIcon });
            dialogo->selectFile(m_destino);
            QTimer::singleShot(800, dialogo, [dialogo] { QMetaObject::invokeMethod(dialogo, "accept"); });
        } else if (auto *previa = qobject_cast<PreviaRelatorio *>(modal)) {
            m_ultimo = modal;
            dialogos.append(
                { QStringLiteral("previa"), previa->windowTitle(), QString(), QMessageBox::NoIcon });
            QTimer::singleShot(800, previa, [previa] { previa->reject(); });
        }
    }

    QString m_destino;
    QTimer m_relogio;
    QPointer<QWidget> m_ultimo;
};

// ANEXO I of the month in the main window, with the program's own dialogs: the workbook's
// path and "Limpar Planilha" on the parameters page, the month, then the annex page's row
// (the dialogs are answered by a Robo that lives meanwhile).
void executaAnexoI(const QString &xls, int mes)
{
    QtUserInterface ui;
    UserInterface *anterior = setUserInterface(&ui);
    struct Restaura {
        UserInterface *ui;
        ~Restaura() { setUserInterface(ui); }
    } restaura { anterior };

    TFrmPrincipalSP w;
    ASSERT_TRUE(w.criado());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
    w.parametros.edPlanAD->clear();
    QTest::keyClicks(w.parametros.edPlanAD, xls);
    w.parametros.rgLimpar->setItemIndex(0);
    w.cbMesRef->setCurrentIndex(mes - 1);
    QTest::mouseClick(w.SpeedButton4, Qt::LeftButton);
    ASSERT_EQ(w.paginaAtual(), w.tsAnexos);
    QTreeWidgetItem *anexoI = w.anexos.ListView1->topLevelItem(0);
    QTest::mouseClick(w.anexos.ListView1->viewport(), Qt::LeftButton, {},
        w.anexos.ListView1->visualItemRect(anexoI).center());
}

// The court's workbook in dir: headings in rows 1 and 2, an old row 3.
QString criaPlanilha(const QString &dir)
{
    QFile csv(dir + QStringLiteral("/ADIANTAMENTOS.csv"));
    if (!csv.open(QIODevice::WriteOnly))
        return {};
    csv.write(
        "EMPENHO,NOME,RG,CPF,CATEGORIA,VALOR,PERIODO\nA,B,C,D,E,F,G\n901,Antigo,1,111,3.3.90.30,10,x\n");
    csv.close();
    if (!converte(dir, QStringLiteral("xls"), csv.fileName()))
        return {};
    return dir + QStringLiteral("/ADIANTAMENTOS.xls");
}

class AnexoNaJanela : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        OpcoesBaseDemo opcoes;
        opcoes.diretorio = s_dir->path();
        opcoes.ano = 2025;
        opcoes.empenhos = 400;
        criaBaseDemo(opcoes);
        // The month's advances and the accountant, as the annex reads them, before any window
        // opens the database.
        ConnectionParams p;
        p.database = s_dir->path() + QStringLiteral("/ARQ2025/LUMET2025.FDB");
        p.charset = QStringLiteral("WIN1252");
        Connection conexao(p);
        conexao.open();
        MemTable adiantamentos(QStringLiteral("adiantamentos"));
        carregaAdiantamentos(conexao, periodoAnexo(kMes, 2025), adiantamentos);
        const int fEmpenho = adiantamentos.checkedFieldIndex(QStringLiteral("NEMPG"));
        for (adiantamentos.first(); !adiantamentos.eof(); adiantamentos.next())
            s_empenhos << adiantamentos.value(fEmpenho).toString();
        adiantamentos.close();
        Query cliente(conexao, QStringLiteral("select * from cadcli"));
        s_contador = leEntidadeAnexo(cliente).conn;
    }
    static void TearDownTestSuite()
    {
        encerraProgramaPlanilha();
        definirDiretorioPrograma(QString());
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { definirDiretorioPrograma(s_dir->path()); }

    static constexpr int kMes = 3;
    static QTemporaryDir *s_dir;
    static QStringList s_empenhos;
    static QString s_contador;
};
QTemporaryDir *AnexoNaJanela::s_dir = nullptr;
QStringList AnexoNaJanela::s_empenhos;
QString AnexoNaJanela::s_contador;

TEST_F(AnexoNaJanela, PlanilhaAbertaEmOutroProgramaEUmErroQueONomeia)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QTemporaryDir trabalho;
    const QString xls = criaPlanilha(trabalho.path());
    ASSERT_FALSE(xls.isEmpty());
    const QByteArray original = le(xls);
    // Another program's office, live, whose lock is beside the workbook.
    const QString perfil = trabalho.filePath(QStringLiteral("perfil-de-outro-programa"));
    QProcess outro;
    outro.start(QStringLiteral("soffice"),
        { QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(perfil).toString(),
            QStringLiteral("--headless"), QStringLiteral("--norestore"),
            QStringLiteral("--accept=pipe,name=vardel_outro_%1;urp;")
                .arg(QCoreApplication::applicationPid()) });
    ASSERT_TRUE(outro.waitForStarted());
    struct Encerra {
        QProcess &processo;
        QString perfil;
        ~Encerra()
        {
            for (qint64 pid = officeDoPerfil(perfil); pid > 0; pid = officeDoPerfil(perfil)) {
                ::kill(pid_t(pid), SIGKILL);
                QTest::qWait(100);
            }
            processo.kill();
            processo.waitForFinished();
        }
    } encerra { outro, perfil };
    for (int i = 0; i < 600 && (officeDoPerfil(perfil) == 0 || i < 50); ++i)
        QTest::qWait(100);
    ASSERT_GT(officeDoPerfil(perfil), 0) << "the other office did not start";
    QFile trava(TravaPlanilha::arquivoDe(xls));
    ASSERT_TRUE(trava.open(QIODevice::WriteOnly));
    trava.write(QStringLiteral("Maria Souza,contador,%1,18.12.2026 10:13,%2;")
                    .arg(QSysInfo::machineHostName(), QUrl::fromLocalFile(perfil).toString())
                    .toUtf8());
    trava.close();

    Robo robo(trabalho.filePath(QStringLiteral("nao-deve-ser-gravada.xls")));
    executaAnexoI(xls, 3);

    QStringList vistos;
    for (const Dialogo &d : robo.dialogos)
        vistos << d.tipo + QStringLiteral(": ") + d.titulo + QStringLiteral(": ") + d.texto;
    ASSERT_EQ(robo.dialogos.size(), 3) << vistos.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(robo.dialogos[0].tipo, QStringLiteral("previa"));
    EXPECT_EQ(robo.dialogos[1].icone, QMessageBox::Question);
    // The error as it is, with the error icon.
    EXPECT_EQ(robo.dialogos[2].titulo, QStringLiteral("Atenção"));
    EXPECT_TRUE(robo.dialogos[2].texto.startsWith(QStringLiteral(
        "A planilha está aberta em outro programa (LibreOffice de Maria Souza (contador) no computador ")))
        << robo.dialogos[2].texto.toStdString();
    EXPECT_TRUE(robo.dialogos[2].texto.endsWith(QStringLiteral("; feche-a e tente de novo.")))
        << robo.dialogos[2].texto.toStdString();
    EXPECT_EQ(robo.dialogos[2].icone, QMessageBox::Critical);
    EXPECT_EQ(le(xls), original);
    EXPECT_TRUE(QFile::exists(TravaPlanilha::arquivoDe(xls)));
    EXPECT_FALSE(QFile::exists(trabalho.filePath(QStringLiteral("nao-deve-ser-gravada.xls"))));
}

TEST_F(AnexoNaJanela, SimPreencheAPlanilhaDoTribunalComOutroLibreOfficeAberto)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    if (programaPlanilhaTemJanela())
        GTEST_SKIP() << "this machine's LibreOffice shows its window: the workbook is left open in it, "
                        "not saved by the program (the CI machine has libreoffice-calc-nogui)";
    const int mes = kMes;
    ASSERT_FALSE(s_empenhos.isEmpty());

    // The court's workbook: headings in rows 1 and 2, an old row 3.
    QTemporaryDir trabalho;
    QFile csv(trabalho.filePath(QStringLiteral("ADIANTAMENTOS.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write(
        "EMPENHO,NOME,RG,CPF,CATEGORIA,VALOR,PERIODO\nA,B,C,D,E,F,G\n901,Antigo,1,111,3.3.90.30,10,x\n");
    csv.close();
    ASSERT_TRUE(converte(trabalho.path(), QStringLiteral("xls"), csv.fileName()));
    const QString xls = trabalho.filePath(QStringLiteral("ADIANTAMENTOS.xls"));
    const QByteArray original = le(xls);
    ASSERT_FALSE(original.isEmpty());
    const QString copia = trabalho.filePath(QStringLiteral("ADIANTAMENTOS - Março.xls"));

    // "The user's" LibreOffice, on the default profile of a home of its own.
    QTemporaryDir casa;
    QProcess doUsuario;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("HOME"), casa.path());
    ambiente.remove(QStringLiteral("XDG_CONFIG_HOME"));
    doUsuario.setProcessEnvironment(ambiente);
    doUsuario.start(QStringLiteral("soffice"),
        { QStringLiteral("--headless"), QStringLiteral("--norestore"),
            QStringLiteral("--accept=pipe,name=vardel_usuario_%1;urp;")
                .arg(QCoreApplication::applicationPid()) });
    ASSERT_TRUE(doUsuario.waitForStarted());
    const QString perfilDoUsuario = casa.path() + QStringLiteral("/.config/libreoffice/4");
    struct Encerra {
        QProcess &processo;
        QString perfil;
        ~Encerra()
        {
            for (qint64 pid = officeDoPerfil(perfil); pid > 0; pid = officeDoPerfil(perfil)) {
                ::kill(pid_t(pid), SIGKILL);
                QTest::qWait(100);
            }
            processo.kill();
            processo.waitForFinished();
        }
    } encerra { doUsuario, perfilDoUsuario };
    // Up once its profile is made and the office has settled on it.
    for (int i = 0; i < 600 && (officeDoPerfil(perfilDoUsuario) == 0 || i < 50); ++i)
        QTest::qWait(100);
    ASSERT_GT(officeDoPerfil(perfilDoUsuario), 0) << "the user's office did not start";

    Robo robo(copia);
    executaAnexoI(xls, mes);

    // The report, "Sim" to the workbook, where to save the filled copy, and where it went.
    QStringList vistos;
    for (const Dialogo &d : robo.dialogos)
        vistos << d.tipo + QStringLiteral(": ") + d.titulo + QStringLiteral(": ") + d.texto;
    ASSERT_EQ(robo.dialogos.size(), 4) << vistos.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(robo.dialogos[0].tipo, QStringLiteral("previa"));
    EXPECT_EQ(robo.dialogos[1].texto,
        QStringLiteral("Deseja Exportar Informações para a Planilha de Adiantamentos do Vardel ?"));
    EXPECT_EQ(robo.dialogos[1].icone, QMessageBox::Question);
    EXPECT_EQ(robo.dialogos[2].tipo, QStringLiteral("salvar"));
    EXPECT_EQ(robo.dialogos[2].texto, copia); // the workbook's name with the month, beside it
    EXPECT_EQ(robo.dialogos[3].titulo, QStringLiteral("OK"));
    EXPECT_EQ(
        robo.dialogos[3].texto, QStringLiteral("Planilha de adiantamentos gravada em \"%1\".").arg(copia));
    EXPECT_EQ(robo.dialogos[3].icone, QMessageBox::Information);

    // The workbook given is as it was, and no office keeps a lock beside either file.
    EXPECT_EQ(le(xls), original);
    EXPECT_FALSE(QFile::exists(TravaPlanilha::arquivoDe(xls)));
    EXPECT_FALSE(QFile::exists(TravaPlanilha::arquivoDe(copia)));
    // The user's office runs on.
    EXPECT_GT(officeDoPerfil(perfilDoUsuario), 0);

    // The filled copy, read back: the month from row 3, the accountant's signature.
    QTemporaryDir leitura;
    ASSERT_TRUE(QFile::copy(copia, leitura.filePath(QStringLiteral("lida.xls"))));
    ASSERT_TRUE(converte(leitura.path(), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
        leitura.filePath(QStringLiteral("lida.xls")))); // UTF-8
    const QList<QByteArray> linhas = le(leitura.filePath(QStringLiteral("lida.csv"))).split('\n');
    ASSERT_GE(linhas.size(), 2002);
    EXPECT_TRUE(linhas[0].startsWith("EMPENHO,NOME")) << linhas[0].constData();
    int linha = 2;
    for (const QString &empenho : s_empenhos) {
        EXPECT_TRUE(linhas[linha].startsWith(empenho.toUtf8() + ','))
            << "linha " << linha + 1 << ": " << linhas[linha].constData();
        ++linha;
    }
    EXPECT_FALSE(linhas[linha].startsWith("901")) << linhas[linha].constData();
    EXPECT_TRUE(linhas[2001].contains(s_contador.toUtf8())) << linhas[2001].constData();
}

} // namespace
