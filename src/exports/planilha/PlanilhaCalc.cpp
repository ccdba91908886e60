#include "exports/planilha/PlanilhaCalc.h"

#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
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

#include <csignal>
#include <rtl/ustring.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <cmath>
#include <mutex>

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

// The office this process talks to.
struct Office {
    std::mutex mutex;
    Reference<uno::XComponentContext> contexto;
    Reference<frame::XDesktop2> desktop;
    OpcoesPlanilhaCalc opcoes;
    std::unique_ptr<QTemporaryDir> perfil;
    bool iniciado = false;
};

Office &office()
{
    // Never destroyed: the connection must not be released after the UNO runtime at exit.
    static Office *o = new Office;
    return *o;
}

// Connects (starting the office when needed). Throws VardelError.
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
        }
    }
    if (!o.iniciado) {
        o.opcoes = opcoes;
        o.iniciado = true;
    }
    if (qEnvironmentVariableIsEmpty("UNO_PATH"))
        qputenv("UNO_PATH", QByteArrayLiteral(VARDEL_LO_PROGRAM));
    // Without LibreOffice the bootstrap only answers "unknown error!": say what is missing.
    if (!QFileInfo(QDir(qEnvironmentVariable("UNO_PATH")).filePath(QStringLiteral("soffice"))).isFile())
        throw VardelError(QStringLiteral(
            "O LibreOffice Calc não está instalado neste computador (pacote libreoffice-calc): "
            "não é possível abrir a planilha de adiantamentos."));
    if (o.opcoes.perfilProprio && !o.perfil) {
        o.perfil = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vardel-calc-XXXXXX"));
        if (!o.perfil->isValid())
            throw VardelError(
                QStringLiteral("Não foi possível criar a pasta de trabalho do programa de planilhas."));
        // The office takes its profile folder from the environment it inherits.
        qputenv(
            "UserInstallation", QUrl::fromLocalFile(o.perfil->path()).toString(QUrl::FullyEncoded).toUtf8());
    }
    try {
        o.contexto = cppu::bootstrap();
        o.desktop = frame::Desktop::create(o.contexto);
    } catch (const cppu::BootstrapException &e) {
        throw VardelError(
            QStringLiteral("Não foi possível iniciar o programa de planilhas (LibreOffice Calc): ")
            + qs(e.getMessage()));
    } catch (const uno::Exception &e) {
        throw VardelError(
            QStringLiteral("Não foi possível iniciar o programa de planilhas (LibreOffice Calc): ")
            + qs(e.Message));
    }
    return o.desktop;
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
    throw VardelError(QStringLiteral("Formato de planilha desconhecido: \"%1\" (use xls, xlsx ou ods).")
                          .arg(nativo(caminho)));
}

class PlanilhaCalc : public Planilha
{
public:
    explicit PlanilhaCalc(const OpcoesPlanilhaCalc &opcoes)
        : m_opcoes(opcoes)
        , m_desktop(desktop(opcoes))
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
            throw VardelError(QStringLiteral("A planilha \"%1\" não existe.").arg(nativo(caminho)));
        uno::Sequence<beans::PropertyValue> props(2);
        props[0].Name = "Hidden";
        props[0].Value <<= !m_opcoes.mostraJanela;
        props[1].Name = "ReadOnly";
        props[1].Value <<= false;
        Reference<lang::XComponent> componente;
        try {
            Reference<frame::XComponentLoader> loader(m_desktop, UNO_QUERY_THROW);
            componente = loader->loadComponentFromURL(
                ou(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)), "_blank", 0,
                props);
        } catch (const uno::Exception &e) {
            throw VardelError(QStringLiteral("Não foi possível abrir a planilha \"%1\": %2")
                                  .arg(nativo(caminho), qs(e.Message)));
        }
        if (!componente.is())
            throw VardelError(
                QStringLiteral("Não foi possível abrir a planilha \"%1\".").arg(nativo(caminho)));
        m_documento.set(componente, UNO_QUERY);
        // A damaged workbook is not refused by the office: it falls back to importing the
        // bytes as text. Only a workbook read by a workbook filter counts as opened.
        const QString filtro = filtroUsado(componente);
        if (!m_documento.is() || filtro.startsWith(QLatin1String("Text"), Qt::CaseInsensitive)) {
            m_documento.clear();
            fechaComponente(componente);
            throw VardelError(QStringLiteral(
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
                throw VardelError(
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
        m_visivel = visivel;
        if (!m_opcoes.mostraJanela)
            return; // no screen: the office runs without windows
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
                throw VardelError(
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
                throw VardelError(QStringLiteral("A célula %1 da aba \"%2\" não contém um número: \"%3\".")
                                      .arg(celula, m_nomeAba, c.texto));
            break;
        }
        }
        if (!std::isfinite(v) || std::fabs(v) > 9.0e15)
            throw VardelError(QStringLiteral("A célula %1 da aba \"%2\" não contém um número inteiro.")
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
            throw VardelError(QStringLiteral("Não foi possível gravar a planilha \"%1\": %2")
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
                    throw VardelError(QStringLiteral("A célula %1 da aba \"%2\" contém um erro de fórmula.")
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
            throw VardelError(QStringLiteral("Nenhuma planilha está aberta."));
    }

    Reference<table::XCell> cell(const QString &nome)
    {
        if (!m_aba.is())
            throw VardelError(QStringLiteral("Nenhuma aba da planilha foi selecionada."));
        try {
            Reference<table::XCellRange> faixa(m_aba, UNO_QUERY_THROW);
            return faixa->getCellRangeByName(ou(nome))->getCellByPosition(0, 0);
        } catch (const uno::Exception &e) {
            throw erroUno(QStringLiteral("alcançar a célula %1").arg(nome), e);
        }
    }

    VardelError erroUno(const QString &acao, const uno::Exception &e) const
    {
        QString t = QStringLiteral("Erro do programa de planilhas ao %1 da planilha \"%2\"")
                        .arg(acao, nativo(m_caminho));
        if (!e.Message.isEmpty())
            t += QStringLiteral(": ") + qs(e.Message);
        return VardelError(t + QLatin1Char('.'));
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

    OpcoesPlanilhaCalc m_opcoes;
    Reference<frame::XDesktop2> m_desktop;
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

void encerraProgramaPlanilha()
{
    Office &o = office();
    std::lock_guard<std::mutex> trava(o.mutex);
    if (!o.desktop.is() || !o.opcoes.perfilProprio) {
        o.desktop.clear();
        o.contexto.clear();
        return;
    }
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
    o.desktop.clear();
    o.contexto.clear();
    if (o.perfil) {
        // The office packs its profile while it ends and removes its lock file last.
        const QString trava = o.perfil->path() + QStringLiteral("/.lock");
        for (int i = 0; i < 600 && QFile::exists(trava); ++i)
            QThread::msleep(50);
        if (!o.perfil->remove()) {
            QThread::msleep(500);
            QDir(o.perfil->path()).removeRecursively();
        }
        o.perfil.reset();
    }
    qunsetenv("UserInstallation");
}

ConteudoCelula conteudoCelula(Planilha &planilha, const QString &celula)
{
    auto *calc = dynamic_cast<PlanilhaCalc *>(&planilha);
    if (!calc)
        throw VardelError(QStringLiteral("A planilha não foi aberta pelo LibreOffice Calc."));
    return calc->conteudo(celula);
}

} // namespace vardel
