#pragma once
// A file of the files area, in the service's JSON form (members in this order):
// cod_arq, cod_pas_arq, content_type_arq, nome_arq, descricao_arq, tamanho_arq, download_arq,
// alterar_arq, excluir_arq, dta_inc_arq, status_arq, ocerizar_arq, ocerizado_arq, assinar_arq,
// validar_duplicado_arq, oculto_arq, cod_prc_arq, ordem_arq, temporario_arq,
// data_expiracao_arq, extension, assinar_vertical_arq, eh_pades_arq.
// Flags are "S"/"N", dates ISO 8601 in UTC (null when zero), sizes 64-bit.
//
// The name: SetNome applies the service's rule (lower case, plain ASCII, blanks and "\/:,"
// as "_", the extension kept in Extension and appended unless the name already ends with it
// in any case: "Relatório Final.PDF" -> "relatorio_final.pdf", "nota" with Extension ".pdf"
// -> "nota.pdf"); SetNomeBruto stores a name as given (a name the service already holds).

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vardel
{

class TGrArquivo
{
public:
    TGrArquivo() = default;
    TGrArquivo(qint64 id, const QString &nomeBruto);

    qint64 Id = 0;
    qint64 IdPasta = 0;
    QString ContentType;
    QString Descricao;
    qint64 Tamanho = 0;
    QString Download = QStringLiteral("S");
    QString Alterar = QStringLiteral("S");
    QString Excluir = QStringLiteral("S");
    QDateTime DataInclusao;
    int Status = 0;
    QString Ocerizar = QStringLiteral("N");
    QString Ocerizado = QStringLiteral("N");
    QString Assinar = QStringLiteral("N");
    bool ValidarDuplicado = true;
    QString Oculto = QStringLiteral("N");
    qint64 Processo = 0;
    int Ordem = 0;
    QString Temporario;
    QDateTime DataExpiracao;
    QString Path; // the local file (never sent)
    QString Extension; // with its dot
    QString AssinarVertical = QStringLiteral("S");
    QString EhPades = QStringLiteral("N");
    // The JSON members a listing filled (empty: a record of our own, every member is ours).
    // A change to a listed file sends only these and the members it changes, never the
    // defaults of members the service did not give.
    QStringList MembrosCarregados;

    QString Nome() const { return m_nome; }
    void SetNome(const QString &nome);
    void SetNomeBruto(const QString &nome) { m_nome = nome; }

    QJsonObject ToJson() const;
    // The same as text, members in the service's order (the body sent).
    QByteArray ToJsonTexto() const;
    // Only the members named (in the same order).
    QByteArray ToJsonTexto(const QStringList &membros) const;
    static TGrArquivo FromJson(const QJsonObject &json);

private:
    QString m_nome;
};

// Helpers shared by the models: ISO UTC text of a date-time (null when invalid) and back.
QJsonValue DataHoraParaJson(const QDateTime &data);
QDateTime DataHoraDeJson(const QJsonValue &valor);
qint64 InteiroDeJson(const QJsonValue &valor);

} // namespace vardel
