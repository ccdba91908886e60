#pragma once
// A throw-away installation for the tests that start the program's pieces as the program
// does: a program folder with its Lumet.ini (Linux layout), the database folder with
// ARQ<year>/ and TABDEF/, and the shared data folder (where "Param.ini" goes). The yearly
// database is created on demand: with the suite's structure script and one entity row
// (criaAnual), or with only the entity's CADCLI row that the main window reads
// (criaAnualSimples).

#include "app/demo/Esquema.h"
#include "environment/firebird/Connection.h"
#include "environment/instalacao/Caminhos.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vardel::teste
{

using Chaves = QList<QPair<QString, QString>>;

class Instalacao
{
public:
    QTemporaryDir raiz;
    QString programa, bases, servidor, ano;

    // ano: the installation's year ("20251": the database ARQ20251/LUMET2025.FDB).
    explicit Instalacao(const QString &anoInstalacao = QStringLiteral("2025"))
        : ano(anoInstalacao)
    {
        programa = raiz.filePath("prog") + "/";
        bases = raiz.filePath("bases") + "/";
        servidor = raiz.filePath("srv") + "/";
        QDir().mkpath(programa);
        QDir().mkpath(bases + "ARQ" + ano);
        QDir().mkpath(bases + "TABDEF");
        QDir().mkpath(servidor);
        escreveIni(chavesPadrao());
        vardel::definirDiretorioPrograma(programa);
    }
    ~Instalacao() { vardel::definirDiretorioPrograma(QString()); }

    Chaves chavesPadrao() const
    {
        return { { "Ano", ano }, { "SO_Servidor", "LINUX" }, { "Caminho_Base_Dados", bases },
            { "Diretorio_Servidor", servidor } };
    }

    void escreveIni(const Chaves &chaves) const
    {
        QFile f(programa + "Lumet.ini");
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("Lumet.ini");
        QByteArray texto = "[LUMET]\r\n";
        for (const auto &[chave, valor] : chaves)
            texto += (chave + "=" + valor + "\r\n").toUtf8();
        f.write(texto);
    }

    // The shared data folder's "Param.ini" (the saved settings of each entity).
    QString paramIni() const { return servidor + "Param.ini"; }
    QString caminhoAnual() const { return bases + "ARQ" + ano + "/LUMET" + ano.left(4) + ".FDB"; }
    QString caminhoTabelas() const { return bases + "TABDEF/TCE_PCASP.FDB"; }

    // The yearly database with the suite's structure, structure script nroScript and the
    // entity row (empresa 1 in TABEMPRESA and CADCLI). Returns its path.
    QString criaAnual(int nroScript = 15343) const
    {
        const QString caminho = caminhoAnual();
        vardel::criaBaseComScript(caminho, vardel::scriptBaseAnual());
        vardel::Connection c(parametros(caminho));
        c.open();
        c.execute(
            "insert into VERSAO (NROSCRIPT, VERSAO) values (?, ?)", { nroScript, QStringLiteral("teste") });
        c.execute("insert into TABEMPRESA (EMPRESA, NOME, TIPO) values (1, ?, 1)",
            { QString::fromUtf8("Prefeitura Municipal de São João") });
        c.execute("insert into CADCLI (CLNT1, CGC, MEXER, EST, CID, ENDERE, EMPRESA, ORDCRE, CIDADE_IBGE) "
                  "values (?, ?, ?, ?, ?, ?, 1, 'S', ?)",
            { QString::fromUtf8("Prefeitura Municipal de São João"), QStringLiteral("12.345.678/0001-90"),
                ano, QStringLiteral("SP"), QString::fromUtf8("São João"), QStringLiteral("Rua Direita, 100"),
                QStringLiteral("3549102") });
        c.close();
        return caminho;
    }

    // The yearly database with only a CADCLI table and the entity's row. Returns its path.
    QString criaAnualSimples(const QString &cgc = QStringLiteral("11.111.111/0001-11")) const
    {
        const QString caminho = caminhoAnual();
        vardel::Connection::createDatabase(caminho);
        vardel::Connection c(parametros(caminho));
        c.open();
        c.execute(QStringLiteral("create table cadcli (cgc varchar(20), clnt1 varchar(60), mexer integer)"));
        c.execute(QStringLiteral("insert into cadcli values (?, 'PREFEITURA DE TESTE', 2025)"), { cgc });
        return caminho;
    }

    // Changes the entity's CNPJ in the yearly database.
    void mudaCgc(const QString &cgc) const
    {
        vardel::Connection c(parametros(caminhoAnual()));
        c.open();
        c.execute(QStringLiteral("update cadcli set cgc = ?"), { cgc });
    }

    QString criaTabelas() const
    {
        const QString caminho = caminhoTabelas();
        vardel::Connection::createDatabase(caminho);
        return caminho;
    }

    static vardel::ConnectionParams parametros(const QString &caminho)
    {
        vardel::ConnectionParams p;
        p.database = caminho;
        p.charset = QStringLiteral("WIN1252");
        return p;
    }
};

} // namespace vardel::teste
