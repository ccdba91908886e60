#include "exports/planilha/PlanilhaCalc.h"

#include "exports/planilha/TravaPlanilha.h"

#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

#include <csignal>
#include <fcntl.h>
#include <rtl/ustring.hxx>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <cmath>
#include <mutex>
#include <vector>

extern char **environ;

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY;
using com::sun::star::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace vardel
{

namespace
{

OUString ou(const QString &s)
{
    return OUString(reinterpret_cast<const sal_Unicode *>(s.utf16()), sal_Int32(s.size()));
}

QString qs(const OUString &s)
{
    return QString(reinterpret_cast<const QChar *>(s.getStr()), s.getLength());
}

QString nativo(const QString &caminho)
{
    return QDir::toNativeSeparators(caminho);
}

const QString kNaoIniciou
    = QStringLiteral("Não foi possível iniciar o programa de planilhas (LibreOffice Calc): ");

// The LibreOffice program folder: UNO_PATH, else the one the program was built against.
QString pastaPrograma()
{
    const QString uno = qEnvironmentVariable("UNO_PATH");
    return uno.isEmpty() ? QStringLiteral(VARDEL_LO_PROGRAM) : uno;
}

// The office this process talks to.
struct Office {
    std::mutex mutex;
    Reference<uno::XComponentContext> local; // this process's side of the bridge, made once
    Reference<uno::XComponentContext> contexto;
    Reference<frame::XDesktop2> desktop;
    std::unique_ptr<QTemporaryDir> temporaria; // the headless office's folder
    QString pasta; // holds the profile ("perfil") and the office's output ("saida.log")
    pid_t processo = 0; // the office we started, until it ended
    bool comJanela = false;
    bool iniciado = false;

    QString perfil() const { return pasta + QStringLiteral("/perfil"); }
    QString log() const { return pasta + QStringLiteral("/saida.log"); }
};

Office &office()
{
    // Never destroyed: the connection must not be released after the UNO runtime at exit.
    static Office *o = new Office;
    return *o;
}

// Whether the office we started still runs (a process that ended is reaped here).
bool processoVivo(Office &o)
{
    if (o.processo <= 0)
        return false;
    int estado = 0;
    if (waitpid(o.processo, &estado, WNOHANG) == 0)
        return true;
    o.processo = 0;
    return false;
}

// What the office said when it ended badly: its "Fatal exception" line, or its last line.
QString ultimaPalavra(const QString &log)
{
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QStringList linhas
        = QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &l : linhas)
        if (l.startsWith(QLatin1String("Fatal exception")))
            return l.trimmed();
    for (auto i = linhas.size() - 1; i >= 0; --i) {
        const QString l = linhas.at(i).trimmed();
        if (!l.isEmpty() && !l.startsWith(QLatin1String("Warning: failed to launch javaldx"))
            && !l.startsWith(QLatin1Char('/')))
            return l;
    }
    return {};
}

// The environment the office starts with: this process's, without what belongs to this
// program's own windows (Qt's platform and plugins) or names another profile; a headless
// office also without a display or a requested windowing plugin.
std::vector<QByteArray> ambienteDoOffice(bool semJanela)
{
    static const char *const kSempre[]
        = { "QT_QPA_PLATFORM=", "QT_QPA_PLATFORM_PLUGIN_PATH=", "QT_PLUGIN_PATH=", "UserInstallation=" };
    static const char *const kSemJanela[] = { "DISPLAY=", "WAYLAND_DISPLAY=", "SAL_USE_VCLPLUGIN=" };
    std::vector<QByteArray> ambiente;
    for (char **v = environ; v && *v; ++v) {
        const QByteArray var(*v);
        bool fora = false;
        for (const char *p : kSempre)
            fora = fora || var.startsWith(p);
        if (semJanela)
            for (const char *p : kSemJanela)
                fora = fora || var.startsWith(p);
        if (!fora)
            ambiente.push_back(var);
    }
    return ambiente;
}

// Starts soffice with the arguments, its output into the log. Throws ExternalProgramError.
pid_t iniciaProcesso(
    const QString &soffice, const QStringList &argumentos, const QString &log, bool semJanela)
{
    std::vector<QByteArray> args { QFile::encodeName(soffice) };
    for (const QString &a : argumentos)
        args.push_back(a.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> ambiente = ambienteDoOffice(semJanela);
    std::vector<char *> envp;
    for (QByteArray &v : ambiente)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    // The office must not inherit this process's signal handling: the ignored SIGPIPE (set
    // for the bridge below), a mask some thread of ours may hold. Its own process group
    // keeps a Ctrl-C at the terminal for this program alone.
    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    sigset_t vazio, padrao;
    sigemptyset(&vazio);
    sigemptyset(&padrao);
    for (int sinal = 1; sinal < NSIG; ++sinal)
        if (sinal != SIGKILL && sinal != SIGSTOP)
            sigaddset(&padrao, sinal);
    posix_spawnattr_setsigmask(&atributos, &vazio);
    posix_spawnattr_setsigdefault(&atributos, &padrao);
    posix_spawnattr_setpgroup(&atributos, 0);
    posix_spawnattr_setflags(
        &atributos, short(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP));
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    const QByteArray arquivoLog = QFile::encodeName(log);
    posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 1, arquivoLog.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&acoes, 1, 2);
    // Nothing else of this process: an inherited descriptor of the database (or of its
    // engine's lock files) would keep it open in the office after this program closed it.
    posix_spawn_file_actions_addclosefrom_np(&acoes, 3);
    pid_t pid = 0;
    const int erro
        = posix_spawn(&pid, args.front().constData(), &acoes, &atributos, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acoes);
    posix_spawnattr_destroy(&atributos);
    if (erro != 0)
        throw ExternalProgramError(kNaoIniciou + QString::fromLocal8Bit(strerror(erro)) + QLatin1Char('.'));
    return pid;
}

// This process's side of the bridge: the UNO runtime of the office's program folder.
Reference<uno::XComponentContext> contextoLocal(Office &o, const QString &programa)
{
    if (!o.local.is()) {
        OUString atual;
        if (!rtl::Bootstrap::get("URE_BOOTSTRAP", atual))
            rtl::Bootstrap::set("URE_BOOTSTRAP",
                rtl::Bootstrap::encode(ou(QUrl::fromLocalFile(programa + QStringLiteral("/fundamentalrc"))
                                              .toString(QUrl::FullyEncoded))));
        o.local = cppu::defaultBootstrap_InitialComponentContext();
    }
    return o.local;
}

void encerraProcesso(Office &o, int esperaMs)
{
    QElapsedTimer t;
    t.start();
    while (processoVivo(o) && t.elapsed() < esperaMs)
        QThread::msleep(50);
    if (processoVivo(o)) {
        kill(-o.processo, SIGKILL); // its process group: the launcher and soffice.bin
        kill(o.processo, SIGKILL);
        int estado = 0;
        waitpid(o.processo, &estado, 0);
        o.processo = 0;
    }
}

// Starts the office and connects to it. Throws ExternalProgramError.
void iniciaOffice(Office &o)
{
    const QString programa = pastaPrograma();
    const QString soffice = QDir(programa).filePath(QStringLiteral("soffice"));
    // Without LibreOffice nothing can start: say what is missing.
    if (!QFileInfo(soffice).isFile())
        throw ExternalProgramError(QStringLiteral(
            "O LibreOffice Calc não está instalado neste computador (pacote libreoffice-calc): "
            "não é possível abrir a planilha de adiantamentos."));
    if (o.pasta.isEmpty()) {
        if (o.comJanela) {
            // The workbooks it shows outlive this program: its profile lasts too.
            o.pasta = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                + QStringLiteral("/libreoffice");
            if (!QDir().mkpath(o.perfil()))
                throw ExternalProgramError(kNaoIniciou
                    + QStringLiteral("não foi possível criar a pasta \"%1\".").arg(nativo(o.pasta)));
        } else {
            o.temporaria
                = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vardel-calc-XXXXXX"));
            if (!o.temporaria->isValid())
                throw ExternalProgramError(kNaoIniciou
                    + QStringLiteral("não foi possível criar a pasta de trabalho na pasta temporária."));
            o.pasta = o.temporaria->path();
        }
    }
    const QString cano = QStringLiteral("vardel%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate64(), 0, 16);
    QStringList argumentos { QStringLiteral("-env:UserInstallation=")
            + QUrl::fromLocalFile(o.perfil()).toString(QUrl::FullyEncoded),
        QStringLiteral("--accept=pipe,name=%1;urp;").arg(cano), QStringLiteral("--nologo"),
        QStringLiteral("--nodefault"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck") };
    if (!o.comJanela)
        argumentos << QStringLiteral("--headless") << QStringLiteral("--invisible");

    Reference<bridge::XUnoUrlResolver> resolvedor;
    try {
        resolvedor = bridge::UnoUrlResolver::create(contextoLocal(o, programa));
    } catch (const uno::Exception &e) {
        throw ExternalProgramError(kNaoIniciou + qs(e.Message));
    }
    o.processo = iniciaProcesso(soffice, argumentos, o.log(), !o.comJanela);
    const OUString endereco
        = ou(QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(cano));
    // A fresh profile takes the office some seconds to make; a loaded machine, more.
    QElapsedTimer relogio;
    relogio.start();
    bool entregou = false; // another office of the same profile took the start over
    for (;;) {
        try {
            o.contexto.set(resolvedor->resolve(endereco), UNO_QUERY_THROW);
            o.desktop = frame::Desktop::create(o.contexto);
            return;
        } catch (const connection::NoConnectException &) {
        } catch (const uno::Exception &e) {
            encerraProcesso(o, 0);
            throw ExternalProgramError(kNaoIniciou + qs(e.Message));
        }
        if (!entregou && o.processo > 0) {
            int estado = 0;
            if (waitpid(o.processo, &estado, WNOHANG) == o.processo) {
                o.processo = 0;
                // A launcher that hands its arguments to an office already running on the
                // profile ends at once, with success; that office opens the pipe.
                entregou = WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
                if (!entregou) {
                    const QString causa = ultimaPalavra(o.log());
                    throw ExternalProgramError(kNaoIniciou + QStringLiteral("o programa terminou ao iniciar")
                        + (causa.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(causa))
                        + QStringLiteral(". A saída do programa está em \"%1\".").arg(nativo(o.log())));
                }
            }
        }
        if (relogio.elapsed() > 180000) {
            encerraProcesso(o, 0);
            throw ExternalProgramError(
                kNaoIniciou + QStringLiteral("o programa não respondeu em 3 minutos."));
        }
        QThread::msleep(200);
    }
}

// Connects (starting the office when needed). Throws ExternalProgramError.
Reference<frame::XDesktop2> desktop(const OpcoesPlanilhaCalc &opcoes)
{
    // The bridge to the office is a pipe: when the office has gone (closed by the user,
    // crashed), the next call writes into a pipe nobody reads. That must be the exception
    // the call raises, not a SIGPIPE that ends the whole program.
    static const bool semSigpipe = [] {
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)semSigpipe;
    Office &o = office();
    std::lock_guard<std::mutex> trava(o.mutex);
    if (o.desktop.is()) {
        try {
            // A connection whose office has gone answers with an exception.
            o.desktop->getCurrentComponent();
            return o.desktop;
        } catch (const uno::Exception &) {
            o.desktop.clear();
            o.contexto.clear();
            processoVivo(o);
        }
    }
    if (!o.iniciado) {
        o.comJanela = opcoes.mostraJanela && programaPlanilhaTemJanela();
        o.iniciado = true;
    }
    iniciaOffice(o);
    return o.desktop;
}

// Whether the office we talk to shows its windows.
bool officeComJanela()
{
    Office &o = office();
    std::lock_guard<std::mutex> trava(o.mutex);
    return o.comJanela;
}

// Whether the office of this process has the workbook at the URL open.
bool abertaNoOffice(const Reference<frame::XDesktop2> &d, const QString &url)
{
    try {
        Reference<container::XEnumeration> e = d->getComponents()->createEnumeration();
        while (e->hasMoreElements()) {
            Reference<frame::XModel> m(e->nextElement(), UNO_QUERY);
            if (m.is() && qs(m->getURL()) == url)
                return true;
        }
    } catch (const uno::Exception &) {
    }
    return false;
}

// The workbook's lock: a lock of an office that no longer runs (ours that crashed, or
// anyone's of this computer) is removed; a lock of a live program stops the run.
void verificaTrava(const QString &caminho, const Reference<frame::XDesktop2> &d, const QString &url)
{
    const TravaPlanilha trava = TravaPlanilha::de(caminho);
    if (!trava.existe())
        return;
    Office &o = office();
    QString nossoPerfil;
    {
        std::lock_guard<std::mutex> t(o.mutex);
        nossoPerfil = TravaPlanilha::pastaDoPerfil(QUrl::fromLocalFile(o.perfil()).toString());
    }
    if (!trava.perfil().isEmpty() && TravaPlanilha::pastaDoPerfil(trava.perfil()) == nossoPerfil) {
        // Our own office's: the workbook it shows is opened again where it is; any other
        // lock of our profile was left by an office of ours that is gone.
        if (abertaNoOffice(d, url))
            return;
    } else {
        qint64 processo = 0;
        if (trava.estado(&processo) != TravaPlanilha::Estado::Abandonada)
            throw ExternalProgramError(
                QStringLiteral("A planilha está aberta em outro programa (%1); feche-a e tente de novo.")
                    .arg(trava.descricao(processo)));
    }
    if (!trava.remove())
        throw ExternalProgramError(
            QStringLiteral("A planilha \"%1\" ficou marcada como aberta por um programa "
                           "que já terminou, e não foi possível remover a marca \"%2\".")
                .arg(nativo(caminho), nativo(trava.arquivo())));
}

QString filtroPara(const QString &caminho)
{
    const QString ext = QFileInfo(caminho).suffix().toLower();
    if (ext == QLatin1String("xls"))
        return QStringLiteral("MS Excel 97");
    if (ext == QLatin1String("xlsx"))
        return QStringLiteral("Calc MS Excel 2007 XML");
    if (ext == QLatin1String("ods"))
        return QStringLiteral("calc8");
    if (ext == QLatin1String("csv"))
        return QStringLiteral("Text - txt - csv (StarCalc)");
    throw ExternalProgramError(
        QStringLiteral("Formato de planilha desconhecido: \"%1\" (use xls, xlsx ou ods).")
            .arg(nativo(caminho)));
}

class PlanilhaCalc : public Planilha
{
public:
    explicit PlanilhaCalc(const OpcoesPlanilhaCalc &opcoes)
        : m_desktop(desktop(opcoes))
        , m_comJanela(officeComJanela())
    {
    }

    ~PlanilhaCalc() override
    {
        // The workbook stays open in the office; only our references go.
        m_aba.clear();
        m_documento.clear();
    }

    void abre(const QString &caminho) override
    {
        m_caminho = caminho;
        const QFileInfo info(caminho);
        if (!info.isFile())
            throw ExternalProgramError(QStringLiteral("A planilha \"%1\" não existe.").arg(nativo(caminho)));
        const QString url = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded);
        verificaTrava(info.absoluteFilePath(), m_desktop, url);
        // An office without windows is never asked for a visible frame: that ends it.
        uno::Sequence<beans::PropertyValue> props(2);
        props[0].Name = "Hidden";
        props[0].Value <<= !m_comJanela;
        props[1].Name = "ReadOnly";
        props[1].Value <<= false;
        Reference<lang::XComponent> componente;
        try {
            Reference<frame::XComponentLoader> loader(m_desktop, UNO_QUERY_THROW);
            componente = loader->loadComponentFromURL(ou(url), "_blank", 0, props);
        } catch (const uno::Exception &e) {
            if (officeTerminou())
                throw erroTermino(QStringLiteral("abri-la"));
            throw ExternalProgramError(QStringLiteral("Não foi possível abrir a planilha \"%1\": %2")
                                           .arg(nativo(caminho), qs(e.Message)));
        }
        if (!componente.is()) {
            if (officeTerminou())
                throw erroTermino(QStringLiteral("abri-la"));
            throw ExternalProgramError(
                QStringLiteral("Não foi possível abrir a planilha \"%1\".").arg(nativo(caminho)));
        }
        m_documento.set(componente, UNO_QUERY);
        // A damaged workbook is not refused by the office: it falls back to importing the
        // bytes as text. Only a workbook read by a workbook filter counts as opened.
        const QString filtro = filtroUsado(componente);
        if (!m_documento.is() || filtro.startsWith(QLatin1String("Text"), Qt::CaseInsensitive)) {
            m_documento.clear();
            fechaComponente(componente);
            throw ExternalProgramError(QStringLiteral(
                "Não foi possível abrir a planilha \"%1\": o arquivo não é uma pasta de trabalho "
                "do Excel ou do Calc.")
                                           .arg(nativo(caminho)));
        }
    }

    void selecionaAba(const QString &nome) override
    {
        documento();
        try {
            Reference<sheet::XSpreadsheets> abas = m_documento->getSheets();
            if (!abas->hasByName(ou(nome)))
                throw ExternalProgramError(
                    QStringLiteral("A planilha \"%1\" não tem a aba \"%2\".").arg(nativo(m_caminho), nome));
            m_aba.set(abas->getByName(ou(nome)), UNO_QUERY_THROW);
            m_nomeAba = nome;
            Reference<frame::XModel> modelo(m_documento, UNO_QUERY);
            if (modelo.is()) {
                Reference<sheet::XSpreadsheetView> vista(modelo->getCurrentController(), UNO_QUERY);
                if (vista.is())
                    vista->setActiveSheet(m_aba);
            }
        } catch (const uno::Exception &e) {
            throw erroUno(QStringLiteral("selecionar a aba \"%1\"").arg(nome), e);
        }
    }

    void setVisivel(bool visivel) override
    {
        if (!m_comJanela)
            return; // an office without windows: nothing to show
        m_visivel = visivel;
        try {
            Reference<frame::XModel> modelo(m_documento, UNO_QUERY);
            if (modelo.is() && modelo->getCurrentController().is()) {
                Reference<frame::XFrame> quadro = modelo->getCurrentController()->getFrame();
                if (quadro.is() && quadro->getContainerWindow().is())
                    quadro->getContainerWindow()->setVisible(visivel);
            }
        } catch (const uno::Exception &e) {
            throw erroUno(QStringLiteral("mostrar a planilha"), e);
        }
    }

    bool visivel() const override { return m_visivel; }

    qint64 leInteiro(const QString &celula) override
    {
        const ConteudoCelula c = conteudo(celula);
        double v = 0;
        switch (c.tipo) {
        case ConteudoCelula::Tipo::Vazia:
            return 0;
        case ConteudoCelula::Tipo::Formula:
            // A formula that gives a text is not a number (its numeric value would read as 0).
            if (c.resultadoTexto)
                throw ExternalProgramError(
                    QStringLiteral("A célula %1 da aba \"%2\" contém uma fórmula cujo resultado é um texto, "
                                   "não um número: \"%3\".")
                        .arg(celula, m_nomeAba, c.texto));
            v = c.numero;
            break;
        case ConteudoCelula::Tipo::Numero:
            v = c.numero;
            break;
        case ConteudoCelula::Tipo::Texto: {
            // Only an empty cell counts as 0; blanks are a text that is not a number.
            const QString t = c.texto.trimmed();
            bool ok = false;
            v = QLocale().toDouble(t, &ok);
            if (!ok)
                v = QLocale::c().toDouble(t, &ok);
            if (!ok)
                throw ExternalProgramError(
                    QStringLiteral("A célula %1 da aba \"%2\" não contém um número: \"%3\".")
                        .arg(celula, m_nomeAba, c.texto));
            break;
        }
        }
        if (!std::isfinite(v) || std::fabs(v) > 9.0e15)
            throw ExternalProgramError(
                QStringLiteral("A célula %1 da aba \"%2\" não contém um número inteiro.")
                    .arg(celula, m_nomeAba));
        return qint64(std::nearbyint(v));
    }

    void escreveNumero(const QString &celula, double valor) override
    {
        Reference<table::XCell> c = cell(celula);
        try {
            c->setValue(valor);
        } catch (const uno::Exception &e) {
            throw erroUno(QStringLiteral("escrever na célula %1").arg(celula), e);
        }
    }

    void escreveTexto(const QString &celula, const QString &texto) override
    {
        Reference<table::XCell> c = cell(celula);
        try {
            if (texto.isEmpty()) {
                c->setFormula(OUString()); // an empty cell, as the empty text leaves it
                return;
            }
            Reference<text::XText> t(c, UNO_QUERY_THROW);
            t->setString(ou(texto));
        } catch (const uno::Exception &e) {
            throw erroUno(QStringLiteral("escrever na célula %1").arg(celula), e);
        }
    }

    void salvaComo(const QString &caminho) override
    {
        documento();
        const QString filtro = filtroPara(caminho);
        uno::Sequence<beans::PropertyValue> props(2);
        props[0].Name = "FilterName";
        props[0].Value <<= ou(filtro);
        props[1].Name = "Overwrite";
        props[1].Value <<= true;
        try {
            Reference<frame::XStorable> s(m_documento, UNO_QUERY_THROW);
            s->storeToURL(
                ou(QUrl::fromLocalFile(QFileInfo(caminho).absoluteFilePath()).toString(QUrl::FullyEncoded)),
                props);
        } catch (const uno::Exception &e) {
            if (officeTerminou())
                throw erroTermino(QStringLiteral("gravar uma cópia"));
            throw ExternalProgramError(QStringLiteral("Não foi possível gravar a planilha \"%1\": %2")
                                           .arg(nativo(caminho), qs(e.Message)));
        }
    }

    void fecha() override
    {
        if (!m_documento.is())
            return;
        Reference<lang::XComponent> c(m_documento, UNO_QUERY);
        m_aba.clear();
        m_documento.clear();
        fechaComponente(c);
    }

    ConteudoCelula conteudo(const QString &celula)
    {
        Reference<table::XCell> c = cell(celula);
        ConteudoCelula r;
        try {
            switch (c->getType()) {
            case table::CellContentType_EMPTY:
                r.tipo = ConteudoCelula::Tipo::Vazia;
                break;
            case table::CellContentType_VALUE:
                r.tipo = ConteudoCelula::Tipo::Numero;
                r.numero = c->getValue();
                break;
            case table::CellContentType_TEXT: {
                r.tipo = ConteudoCelula::Tipo::Texto;
                Reference<text::XText> t(c, UNO_QUERY_THROW);
                r.texto = qs(t->getString());
                break;
            }
            default:
                r.tipo = ConteudoCelula::Tipo::Formula;
                if (c->getError() != 0)
                    throw ExternalProgramError(
                        QStringLiteral("A célula %1 da aba \"%2\" contém um erro de fórmula.")
                            .arg(celula, m_nomeAba));
                r.numero = c->getValue();
                r.texto = qs(c->getFormula());
                r.resultadoTexto = resultadoTexto(c);
                break;
            }
        } catch (const uno::Exception &e) {
            throw erroUno(QStringLiteral("ler a célula %1").arg(celula), e);
        }
        return r;
    }

private:
    // Whether the formula cell's result is a text (FormulaResult STRING).
    static bool resultadoTexto(const Reference<table::XCell> &c)
    {
        Reference<beans::XPropertySet> p(c, UNO_QUERY_THROW);
        sal_Int32 tipo = 0;
        try {
            p->getPropertyValue(ou(QStringLiteral("FormulaResultType2"))) >>= tipo;
        } catch (const beans::UnknownPropertyException &) {
            p->getPropertyValue(ou(QStringLiteral("FormulaResultType"))) >>= tipo;
        }
        return tipo == sheet::FormulaResult::STRING;
    }

    void documento() const
    {
        if (!m_documento.is())
            throw ExternalProgramError(QStringLiteral("Nenhuma planilha está aberta."));
    }

    Reference<table::XCell> cell(const QString &nome)
    {
        if (!m_aba.is())
            throw ExternalProgramError(QStringLiteral("Nenhuma aba da planilha foi selecionada."));
        try {
            Reference<table::XCellRange> faixa(m_aba, UNO_QUERY_THROW);
            return faixa->getCellRangeByName(ou(nome))->getCellByPosition(0, 0);
        } catch (const uno::Exception &e) {
            throw erroUno(QStringLiteral("alcançar a célula %1").arg(nome), e);
        }
    }

    // The office ended in the middle of the work (a crash drops the bridge): the next use
    // starts another one.
    static bool officeTerminou()
    {
        Office &o = office();
        std::lock_guard<std::mutex> trava(o.mutex);
        if (o.processo <= 0 || processoVivo(o))
            return false;
        o.desktop.clear();
        o.contexto.clear();
        return true;
    }

    ExternalProgramError erroTermino(const QString &acao) const
    {
        const QString causa = ultimaPalavra(office().log());
        return ExternalProgramError(
            QStringLiteral(
                "O programa de planilhas (LibreOffice Calc) terminou de repente na planilha \"%1\", ao %2")
                .arg(nativo(m_caminho), acao)
            + (causa.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(causa))
            + QStringLiteral(". Tente de novo."));
    }

    ExternalProgramError erroUno(const QString &acao, const uno::Exception &e) const
    {
        if (officeTerminou())
            return erroTermino(acao);
        QString t = QStringLiteral("Erro do programa de planilhas ao %1 da planilha \"%2\"")
                        .arg(acao, nativo(m_caminho));
        if (!e.Message.isEmpty())
            t += QStringLiteral(": ") + qs(e.Message);
        return ExternalProgramError(t + QLatin1Char('.'));
    }

    static QString filtroUsado(const Reference<lang::XComponent> &c)
    {
        try {
            Reference<frame::XModel> modelo(c, UNO_QUERY);
            if (!modelo.is())
                return {};
            const uno::Sequence<beans::PropertyValue> args = modelo->getArgs();
            for (const beans::PropertyValue &a : args) {
                OUString nome;
                if (a.Name == "FilterName" && (a.Value >>= nome))
                    return qs(nome);
            }
        } catch (const uno::Exception &) {
        }
        return {};
    }

    static void fechaComponente(const Reference<lang::XComponent> &c)
    {
        try {
            Reference<util::XCloseable> fechavel(c, UNO_QUERY);
            if (fechavel.is())
                fechavel->close(true);
            else if (c.is())
                c->dispose();
        } catch (const uno::Exception &) {
        }
    }

    Reference<frame::XDesktop2> m_desktop;
    bool m_comJanela = false;
    Reference<sheet::XSpreadsheetDocument> m_documento;
    Reference<sheet::XSpreadsheet> m_aba;
    QString m_caminho;
    QString m_nomeAba;
    bool m_visivel = false;
};

} // namespace

ProgramaPlanilha programaPlanilhaCalc(const OpcoesPlanilhaCalc &opcoes)
{
    return [opcoes]() -> std::shared_ptr<Planilha> { return std::make_shared<PlanilhaCalc>(opcoes); };
}

bool programaPlanilhaAtivo()
{
    Office &o = office();
    std::lock_guard<std::mutex> trava(o.mutex);
    return o.desktop.is();
}

bool programaPlanilhaTemJanela()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    // The office's windowing plugins ("libvclplug_gtk3lo.so", ...); libreoffice-calc-nogui
    // has none and only runs headless.
    const QDir programa(pastaPrograma());
    return !programa.entryList({ QStringLiteral("libvclplug_*lo.so") }, QDir::Files).isEmpty();
}

void encerraProgramaPlanilha()
{
    Office &o = office();
    std::lock_guard<std::mutex> trava(o.mutex);
    if (o.comJanela) {
        // The user's workbooks stay open in it.
        o.desktop.clear();
        o.contexto.clear();
        o.iniciado = false;
        return;
    }
    if (o.desktop.is()) {
        try {
            // Close every document without saving, then end the office.
            Reference<container::XEnumerationAccess> componentes = o.desktop->getComponents();
            Reference<container::XEnumeration> e = componentes->createEnumeration();
            std::vector<Reference<util::XCloseable>> abertos;
            while (e->hasMoreElements()) {
                Reference<util::XCloseable> c(e->nextElement(), UNO_QUERY);
                if (c.is())
                    abertos.push_back(c);
            }
            for (auto &c : abertos) {
                try {
                    c->close(true);
                } catch (const uno::Exception &) {
                }
            }
            o.desktop->terminate();
        } catch (const uno::Exception &) {
            // The office has gone already (a terminated office drops the connection).
        }
    }
    o.desktop.clear();
    o.contexto.clear();
    // The office packs its profile while it ends; one that hangs is stopped.
    encerraProcesso(o, 30000);
    if (o.temporaria) {
        if (!o.temporaria->remove()) {
            QThread::msleep(500);
            QDir(o.temporaria->path()).removeRecursively();
        }
        o.temporaria.reset();
        o.pasta.clear();
    }
    o.iniciado = false;
}

ConteudoCelula conteudoCelula(Planilha &planilha, const QString &celula)
{
    auto *calc = dynamic_cast<PlanilhaCalc *>(&planilha);
    if (!calc)
        throw ExternalProgramError(QStringLiteral("A planilha não foi aberta pelo LibreOffice Calc."));
    return calc->conteudo(celula);
}

} // namespace vardel
