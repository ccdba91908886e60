#pragma once
// A yearly database for the SIOPS registration tests. The dialog's fixed lists offer only
// "São Paulo", so a second municipality comes in by SQL:
//
//   UF            MUNICIPIO    bodies (TIPO / INSTITUICAO)
//   Minas Gerais  Uberaba      Saúde / Fundo Municipal de Uberaba
//   (with semear(true) also)
//   São Paulo     São Paulo    Saúde / Fundo Municipal de Saúde, Saneamento / SABESP

#include "app/demo/Esquema.h"
#include "environment/firebird/Query.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace vardel::teste
{

class BaseSiops
{
public:
    // The database is made once per test program (the structure script takes seconds) and
    // its two tables filled afresh for each test.
    explicit BaseSiops(bool comSaoPaulo = true)
    {
        static QTemporaryDir dir;
        path = dir.filePath(QStringLiteral("LUMET2025.FDB"));
        static const bool criada = (criaBaseComScript(path, scriptBaseAnual()), true);
        (void)criada;
        ConnectionParams p;
        p.database = path;
        p.charset = QStringLiteral("WIN1252");
        conexao = std::make_unique<Connection>(p);
        conexao->open();
        conexao->execute(QStringLiteral("delete from PARSIOPSREL"));
        conexao->execute(QStringLiteral("delete from PARSIOPS"));
        municipio("Minas Gerais", "Uberaba", "Ana Lima", "(34) 3333-0000");
        orgao("Minas Gerais", "Uberaba", "Saúde", "Fundo Municipal de Uberaba");
        if (comSaoPaulo) {
            municipio("São Paulo", "São Paulo", "Maria Gonçalves", "(17) 3841-1234");
            orgao("São Paulo", "São Paulo", "Saúde", "Fundo Municipal de Saúde");
            orgao("São Paulo", "São Paulo", "Saneamento", "SABESP");
        }
    }

    void municipio(const char *uf, const char *mun, const char *nome, const char *fone)
    {
        conexao->execute(
            QStringLiteral("insert into PARSIOPS (UF, MUNICIPIO, NOMEREC, FONEREC) values (?, ?, ?, ?)"),
            { QString::fromUtf8(uf), QString::fromUtf8(mun), QString::fromUtf8(nome),
                QString::fromUtf8(fone) });
    }

    void orgao(const char *uf, const char *mun, const char *tipo, const char *inst)
    {
        conexao->execute(
            QStringLiteral("insert into PARSIOPSREL (UF, MUNICIPIO, TIPO, INSTITUICAO) values (?, ?, ?, ?)"),
            { QString::fromUtf8(uf), QString::fromUtf8(mun), QString::fromUtf8(tipo),
                QString::fromUtf8(inst) });
    }

    // Rows of a query read on a connection of its own (what another workstation sees), each
    // as its fields joined by "|" (null as "<null>").
    QStringList linhas(const QString &sql) const
    {
        ConnectionParams p;
        p.database = path;
        p.charset = QStringLiteral("WIN1252");
        Connection outra(p);
        outra.open();
        Query q(outra, sql);
        QStringList out;
        for (q.open(); !q.eof(); q.next()) {
            QStringList campos;
            for (const Value &v : q.row())
                campos << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << campos.join(u'|');
        }
        return out;
    }

    QStringList municipios() const
    {
        return linhas(
            QStringLiteral("select UF, MUNICIPIO, NOMEREC, FONEREC from PARSIOPS order by UF, MUNICIPIO"));
    }
    QStringList orgaos() const
    {
        return linhas(QStringLiteral("select UF, MUNICIPIO, TIPO, INSTITUICAO, FONE from PARSIOPSREL "
                                     "order by UF, MUNICIPIO, INSTITUICAO"));
    }

    QString path;
    std::unique_ptr<Connection> conexao;
};

} // namespace vardel::teste
