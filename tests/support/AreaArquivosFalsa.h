#pragma once
// The files area of the workflow service, faked with state, for the tests of the file-server
// client, the file manager and the bridge. It answers through a ServicoWendraFalso:
//
//   AreaArquivosFalsa area;                        // "/api/files" and "/api/auth" below the root
//   ServicoWendraFalso servico;                    // after the area: it calls the area until it stops
//   servico.tratar(area.tratador());
//   TFileManagerConfig::instance().SetFileServerURL(servico.url() + "api/files");
//   TFileManagerConfig::instance().SetAuthServerURL(servico.url() + "api/auth");
//   TFileManagerConfig::instance().SetAccessToken(area.tokenAcesso());
//   TFileManagerConfig::instance().SetRefreshToken(area.tokenRenovacao());
//   const qint64 cad = area.criarCadastro("EMPENHO", "123");      // with its main folder "Arquivos"
//   const qint64 notas = area.criarPasta(area.pastaPrincipal(cad), "Notas");
//   const qint64 arq = area.criarArquivo(notas, "nota.pdf", "%PDF-1.4 ...");
//
// Addresses (below the files prefix; JSON answers "application/json; charset=utf-8"; errors
// {"error": "..."}; an unknown id answers 404):
//   GET    cadastros/{id}                 the register {cod_cad, tabela_cad, sistema_cad, origem_cad,
//   cod_pas, descr_pas} POST   cadastros                      creates a register and its main folder
//   (descr_pas of the body, of its
//                                         mainFolder, or "Arquivos"); answers as GET
//   POST   cadastros/lote                 the same for an array; answers the array
//   DELETE cadastros/{id}                 with its folders and files
//   GET    cadastros/{id}/possuiarquivos  {"possui_arquivos": bool}
//   POST   cadastros/{id}/relacionar      records the array's cod_cad as parents of the register
//   GET    cadastros/{id}/pastas[?raiz=S] its folders (only the main one with raiz=S)
//   GET    cadastros/{id}/arquivos        the files of all its folders
//   GET|PUT|DELETE pastas/{id}            the folder object; PUT takes descr_pas and the flags
//   POST   pastas/{id}                    a sub-folder of the folder (body: folder JSON); answers the new
//   folder GET    pastas/{id}/subpastas          its sub-folders and the folders related to it GET
//   pastas/{id}/arquivos           its files POST   relacionamentopastas           {"pai_pas_rep": "..",
//   "filho_pas_rep": ".."} GET    pastas/{p}/relacionamentopastas/{c}/possuirelacionamento   200 when
//   related, else 404 GET|PUT|DELETE arquivos/{id}          the file object (PUT takes nome_arq,
//   descricao_arq and the flags) POST   arquivos                       multipart "file" (the bytes) + "json"
//   (the record); answers the record
//                                         with cod_arq, tamanho_arq = bytes received, content_type_arq of the
//                                         part
//   GET    arquivos/{id}/download         the bytes (Content-Type of the file)
//   POST   arquivos/pdf/compress          multipart "file": a PDF answers 200 application/pdf (a shorter
//   PDF);
//                                         anything else 400
//   GET    ping                           200 {"status":"ok"}
//   GET    configuracoes/conexao          {"server":..., "database":..., "port":...}
//   GET    {auth prefix}/refresh          with "Bearer <refresh token>": 200 {"access": new token}, which
//                                         becomes the valid access token; else 401
// Authentication of the files area: "Bearer <valid access token>" (any case of "bearer") or
// HTTP Basic with the service account (default "servico" / "senha-do-servico"); anything
// else answers 403 {"error": "Token inválido ou expirado"}.
//
// Failure switches (any thread): falhar403UmaVez (the valid token expires: the next request
// answers 403 until renewed), falhar403Sempre, falhar500Html (every request of the area gets
// an HTML 500 page), erroJson (the next requests of the area answer that status with a JSON
// error, content type with a charset parameter), listaVaziaEm404 (an empty list answers 404
// as some installations do), compressao400 / compressaoNaoPdf (compression fails with 400 /
// answers 200 with an HTML page), and renomearArquivo to give a stored file any name
// (traversal names like "../../x" or "/tmp/x" or "a\\..\\b", or names with control
// characters). respostaCrua replaces the answer to one address (after the authentication
// check) by any answer: a 200 with a sign-in page, with invalid JSON or with an empty body, a
// 204, the metadata of another file, ...

#include "support/ServicoWendraFalso.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <optional>

namespace vardel::teste
{

class AreaArquivosFalsa
{
public:
    explicit AreaArquivosFalsa(const QString &prefixoArquivos = QStringLiteral("/api/files"),
        const QString &prefixoAuth = QStringLiteral("/api/auth"));

    ServicoWendraFalso::Tratador tratador();

    // ---- tokens and account
    QString tokenAcesso() const; // the valid access token (without "Bearer ")
    QString tokenRenovacao() const;
    void definirContaServico(const QString &usuario, const QString &senha);
    void exigirAutenticacao(bool exigir); // default true
    int renovacoes() const; // successful renewals

    // ---- failure switches
    void falhar403UmaVez();
    void falhar403Sempre(bool ligar);
    void falhar500Html(bool ligar);
    // The next `vezes` requests of the area answer `status` with {"error": mensagem}
    // (vezes < 0: until switched off with status 0).
    void erroJson(int status, const QString &mensagem, int vezes = 1);
    void listaVaziaEm404(bool ligar);
    void compressao400(bool ligar);
    void compressaoNaoPdf(bool ligar);
    // The next `vezes` requests of that method to that address (below the files prefix, as
    // "arquivos" or "cadastros/101"; any query) get `resposta` (vezes < 0: every one).
    void respostaCrua(
        const QByteArray &metodo, const QString &caminho, const RespostaFalsa &resposta, int vezes = 1);

    // ---- state
    qint64 criarCadastro(const QString &tabela, const QString &origem,
        const QString &descricaoPasta = QStringLiteral("Arquivos"));
    qint64 pastaPrincipal(qint64 cadastro) const;
    qint64 criarPasta(qint64 pastaPai, const QString &descricao, const QJsonObject &flags = {});
    qint64 criarArquivo(qint64 pasta, const QString &nome, const QByteArray &conteudo,
        const QString &descricao = {},
        const QDateTime &inclusao = QDateTime(QDate(2025, 3, 7), QTime(13, 20, 30), Qt::UTC));
    void renomearArquivo(qint64 arquivo, const QString &nome);
    void alterarPasta(qint64 pasta, const QJsonObject &membros);

    std::optional<QJsonObject> arquivo(qint64 id) const;
    QByteArray conteudo(qint64 id) const;
    std::optional<QJsonObject> pasta(qint64 id) const;
    std::optional<QJsonObject> cadastro(qint64 id) const;
    QList<qint64> arquivosDaPasta(qint64 pasta) const;
    QList<qint64> subpastas(qint64 pasta) const;
    QList<QPair<qint64, qint64>> relacoesPastas() const;
    QStringList paisDoCadastro(qint64 cadastro) const;
    int compressoes() const;
    int envios() const; // multipart uploads received

private:
    RespostaFalsa atende(const RequisicaoGravada &r);
    RespostaFalsa atendeArquivos(const RequisicaoGravada &r, const QStringList &p);
    bool autorizado(const RequisicaoGravada &r) const;
    QJsonObject cadastroJson(qint64 id) const;
    QList<qint64> pastasDoCadastro(qint64 cadastro) const;
    qint64 criarPastaSemTrava(
        qint64 cadastro, qint64 pai, const QString &descricao, bool raiz, const QJsonObject &flags);
    void apagarPasta(qint64 id);

    mutable QMutex m_mutex;
    QString m_prefixo, m_prefixoAuth;
    QString m_acesso = QStringLiteral("acesso-1");
    QString m_renovacao = QStringLiteral("renovacao-1");
    int m_geracaoToken = 1;
    QString m_usuario = QStringLiteral("servico"), m_senha = QStringLiteral("senha-do-servico");
    bool m_exigir = true;
    int m_renovacoes = 0;
    bool m_403Sempre = false, m_500 = false, m_vazio404 = false, m_comp400 = false, m_compNaoPdf = false;
    int m_erroStatus = 0, m_erroVezes = 0;
    QString m_erroMensagem;
    int m_compressoes = 0, m_envios = 0;
    struct Crua {
        QByteArray metodo;
        QString caminho;
        RespostaFalsa resposta;
        int vezes;
    };
    QList<Crua> m_cruas;

    qint64 m_proximo = 100;
    QMap<qint64, QJsonObject> m_cadastros;
    QMap<qint64, QJsonObject> m_pastas; // with "pai" (parent folder id, 0 for a main folder)
    QMap<qint64, QJsonObject> m_arquivos;
    QMap<qint64, QByteArray> m_conteudos;
    QList<QPair<qint64, qint64>> m_relacoes; // folder parent -> child
    QMap<qint64, QStringList> m_pais;
};

} // namespace vardel::teste
