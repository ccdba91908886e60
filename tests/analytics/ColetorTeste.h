#pragma once
// An installation whose [analytics] settings point at a fake collector on loopback (the fake
// service, answering 200 with an empty body unless told otherwise), with the
// client's clock, random generator, machine facts and network probe fixed, and every Qt
// warning recorded (a test fails on any: a cross-thread warning among them).

#include "analytics/IdentificadoresGA.h"
#include "analytics/InfoSistemaGA.h"
#include "analytics/RedeDisponivel.h"
#include "analytics/TGoogleAnalytics.h"
#include "environment/instalacao/Caminhos.h"
#include "support/ServicoWendraFalso.h"

#include <QFile>
#include <QMap>
#include <QMutex>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <atomic>
#include <gtest/gtest.h>

namespace vardel::teste
{

inline QMutex g_mutexAvisos;
inline QStringList g_avisos;

inline void registraAviso(QtMsgType tipo, const QMessageLogContext &, const QString &texto)
{
    if (tipo == QtDebugMsg || tipo == QtInfoMsg)
        return;
    QMutexLocker trava(&g_mutexAvisos);
    g_avisos << texto;
}

class ColetorTeste
{
public:
    static constexpr qint64 kAgora = 1765800000; // the fixed clock
    static inline const QString kPropriedade = QStringLiteral("G-TESTE12345");

    ServicoWendraFalso servico;
    QTemporaryDir dir;
    QRandomGenerator gerador { 2025 };
    std::atomic<qint64> agora { kAgora };
    std::atomic<bool> rede { true };

    // analytics: the lines of [analytics] besides the collector's address and the property id.
    explicit ColetorTeste(const QByteArray &analytics = "cidade=S\xc3\xa3o Jo\xc3\xa3o\r\nestado=SP\r\n",
        bool comPropriedade = true)
    {
        {
            QMutexLocker trava(&g_mutexAvisos);
            g_avisos.clear();
        }
        m_anterior = qInstallMessageHandler(registraAviso);
        servico.tratar([](const RequisicaoGravada &) { return RespostaFalsa {}; });
        escreveIni(analytics, comPropriedade);
        vardel::definirDiretorioPrograma(dir.path());
        vardel::definirRelogioGA([this] { return agora.load(); });
        vardel::definirGeradorGA(&gerador);
        vardel::definirInfoSistemaGA([] {
            return vardel::InfoSistemaGA { QStringLiteral("Windows 10"), QStringLiteral("19045"),
                QStringLiteral("1920x1080"), QStringLiteral("32-bits") };
        });
        vardel::definirSondaRede([this] { return rede.load(); });
    }

    ~ColetorTeste()
    {
        vardel::LiberaGoogleAnalytics();
        vardel::definirUsuarioGoogleAnalytics(QString());
        vardel::definirRelogioGA({});
        vardel::definirGeradorGA(nullptr);
        vardel::definirInfoSistemaGA({});
        vardel::definirSondaRede({});
        vardel::definirTempoLimiteGA(0);
        vardel::definirDiretorioPrograma(QString());
        qInstallMessageHandler(m_anterior);
        // Any warning about threads (an object used from a thread it does not belong to) fails.
        for (const QString &aviso : avisos())
            if (aviso.contains(QLatin1String("thread"), Qt::CaseInsensitive))
                ADD_FAILURE() << "aviso do Qt: " << aviso.toStdString();
    }

    void escreveIni(const QByteArray &analytics, bool comPropriedade = true) const
    {
        QFile f(dir.filePath("Lumet.ini"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        QByteArray texto = "[LUMET]\r\nAno=2025\r\n[analytics]\r\n";
        texto += "endereco_coleta=" + endereco().toUtf8() + "\r\n";
        if (comPropriedade)
            texto += "id_propriedade=" + kPropriedade.toUtf8() + "\r\n";
        f.write(texto + analytics);
    }

    QString ini() const
    {
        QFile f(dir.filePath("Lumet.ini"));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }

    // The collector's address: "http://127.0.0.1:<port>".
    QString endereco() const { return servico.url().chopped(1); }

    static QStringList avisos()
    {
        QMutexLocker trava(&g_mutexAvisos);
        return g_avisos;
    }

    // The requests by their hit counter ("seg"): senders may deliver them in any order.
    QMap<int, RequisicaoGravada> porSeg() const
    {
        QMap<int, RequisicaoGravada> r;
        for (const RequisicaoGravada &p : servico.requisicoes())
            r.insert(p.parametros.queryItemValue(QStringLiteral("seg")).toInt(), p);
        return r;
    }

    // The common parameters of a hit, written out as they must arrive.
    static QByteArray comum(const QString &cid, const QString &uid, int seg, int ss,
        const QByteArray &an = "QUIVAN%201.0", const QByteArray &geoid = "S%C3%A3o%20Jo%C3%A3o,SP,Brasil")
    {
        QByteArray r = "v=2&tid=G-TESTE12345&cid=" + cid.toUtf8();
        if (!uid.isEmpty())
            r += "&uid=" + uid.toUtf8();
        r += "&ul=pt-br&sr=1920x1080&uap=Windows%2010&uapv=19045&an=" + an + "&ds=app&geoid=" + geoid
            + "&de=UTF-8&sd=32-bits&gtm=2oeb90&uaw=0&_s=1&sid=" + QByteArray::number(kAgora)
            + "&sct=1&seg=" + QByteArray::number(seg) + "&_ee=1&_ss=" + QByteArray::number(ss);
        return r;
    }

private:
    QtMessageHandler m_anterior = nullptr;
};

} // namespace vardel::teste
