#pragma once
// A throw-away installation for the main window: "Lumet.ini" in its own folder, the year's
// database (embedded Firebird) with one CADCLI row, and the shared data folder of "Param.ini".

#include "app/ui/ComandosExportacao.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/firebird/Connection.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <functional>

namespace vardel::teste {

class Instalacao {
public:
    // ano: the installation file's "ano"; comBase: create the database.
    explicit Instalacao(const QString &ano = QStringLiteral("2025"), bool comBase = true,
                        const QString &cgc = QStringLiteral("11.111.111/0001-11"))
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("programa"));
        QDir(m_dir.path()).mkpath(QStringLiteral("comum"));
        escreveLumet(ano, {});
        if (comBase) {
            const QString pasta = m_dir.filePath(QStringLiteral("dados/ARQ") + ano);
            QDir().mkpath(pasta);
            m_base = pasta + QStringLiteral("/LUMET") + ano.left(4) + QStringLiteral(".FDB");
            Connection::createDatabase(m_base);
            Connection c(parametros());
            c.open();
            c.execute(QStringLiteral("create table cadcli (cgc varchar(20), clnt1 varchar(60), mexer integer)"));
            c.execute(QStringLiteral("insert into cadcli values (?, 'PREFEITURA DE TESTE', 2025)"), {cgc});
        }
        definirDiretorioPrograma(programa());
    }
    ~Instalacao() { definirDiretorioPrograma(QString()); }

    QString programa() const { return m_dir.filePath(QStringLiteral("programa")) + QLatin1Char('/'); }
    QString comum() const { return m_dir.filePath(QStringLiteral("comum")) + QLatin1Char('/'); }
    QString paramIni() const { return comum() + QStringLiteral("Param.ini"); }
    QString raiz() const { return m_dir.path(); }

    void escreveLumet(const QString &ano, const QString &extra)
    {
        QFile f(programa() + QStringLiteral("Lumet.ini"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QStringLiteral("[LUMET]\r\nano=%1\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%2/dados/\r\n"
                               "Diretorio_Servidor=%3\r\n%4")
                    .arg(ano, m_dir.path(), comum(), extra)
                    .toUtf8());
    }

    void mudaCgc(const QString &cgc)
    {
        Connection c(parametros());
        c.open();
        c.execute(QStringLiteral("update cadcli set cgc = ?"), {cgc});
    }

private:
    ConnectionParams parametros() const
    {
        ConnectionParams p;
        p.database = m_base;
        p.charset = QStringLiteral("WIN1252");
        return p;
    }

    QTemporaryDir m_dir;
    QString m_base;
};

// Records what the window hands to each export; durante runs inside the call (to look at the
// window meanwhile or to raise).
class Gravador : public ComandosExportacao {
public:
    Gravador() : m_anterior(defineComandosExportacao(this)) {}
    ~Gravador() override { defineComandosExportacao(m_anterior); }

    QList<ParametrosSisocp> sisocp;
    QList<ParametrosSisocp> ordem; // "Verificar Ordem"
    QList<ParametrosSisadi> sisadi;
    QList<ParametrosAnexo> anexo;
    QList<ParametrosLocalizador> localizador;
    int siops = 0;
    std::function<void()> durante;

    void gerarSisocp(const ParametrosSisocp &p) override { sisocp << p; roda(); }
    void verificarOrdem(const ParametrosSisocp &p) override
    {
        ordem << p;
        roda();
    }
    void gerarSisadi(const ParametrosSisadi &p) override { sisadi << p; roda(); }
    void gerarAnexoI(const ParametrosAnexo &p) override { anexo << p; roda(); }
    void localizarEmpenho(const ParametrosLocalizador &p) override { localizador << p; roda(); }
    void dadosCadastraisSiops(const ContextoComando &) override { ++siops; roda(); }

private:
    void roda()
    {
        if (durante)
            durante();
    }
    ComandosExportacao *m_anterior;
};

}  // namespace vardel::teste
