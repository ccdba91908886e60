#pragma once
// An installation for the tests that start the program's pieces as the program does: a
// program folder with its Lumet.ini (Linux layout), the database folder with ARQ<year>/ and
// TABDEF/, and the shared data folder. The yearly database is created with the suite's
// structure script and one entity row.

#include "environment/instalacao/Caminhos.h"
#include "environment/firebird/Connection.h"
#include "app/demo/Esquema.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace teste {

using Chaves = QList<QPair<QString, QString>>;

class Instalacao {
public:
    QTemporaryDir raiz;
    QString programa, bases, servidor, ano = QStringLiteral("2025");

    Instalacao()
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
        return {{"Ano", ano}, {"SO_Servidor", "LINUX"}, {"Caminho_Base_Dados", bases}, {"Diretorio_Servidor", servidor}};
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

    QString caminhoAnual() const { return bases + "ARQ" + ano + "/LUMET" + ano + ".FDB"; }
    QString caminhoTabelas() const { return bases + "TABDEF/TCE_PCASP.FDB"; }

    // The yearly database with the suite's structure, structure script nroScript and the
    // entity row (empresa 1 in TABEMPRESA and CADCLI). Returns its path.
    QString criaAnual(int nroScript = 15343) const
    {
        const QString caminho = caminhoAnual();
        vardel::criaBaseComScript(caminho, vardel::scriptBaseAnual());
        vardel::Connection c(parametros(caminho));
        c.open();
        c.execute("insert into VERSAO (NROSCRIPT, VERSAO) values (?, ?)", {nroScript, QStringLiteral("teste")});
        c.execute("insert into TABEMPRESA (EMPRESA, NOME, TIPO) values (1, ?, 1)",
                  {QString::fromUtf8("Prefeitura Municipal de São João")});
        c.execute("insert into CADCLI (CLNT1, CGC, MEXER, EST, CID, ENDERE, EMPRESA, ORDCRE, CIDADE_IBGE) "
                  "values (?, ?, ?, ?, ?, ?, 1, 'S', ?)",
                  {QString::fromUtf8("Prefeitura Municipal de São João"), QStringLiteral("12.345.678/0001-90"), ano,
                   QStringLiteral("SP"), QString::fromUtf8("São João"), QStringLiteral("Rua Direita, 100"),
                   QStringLiteral("3549102")});
        c.close();
        return caminho;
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

}  // namespace teste
