#pragma once
// Helpers shared by the operations of TWendra and TWendraFiles.

#include "workflow/TWendraRequest.h"

#include <QJsonArray>
#include <QString>

namespace vardel::wendra
{

// A request on the API base address, with the stored token.
WendraRequest comToken(const QString &resource = {});
// A request without token.
WendraRequest anonimo(const QString &resource = {});
// A request of the files area: the token, or Basic with the service account.
WendraRequest daAreaDeArquivos(const QString &resource = {});
// The member "error" of the last answer's object when present and not null, else fallback;
// a short excerpt either way (a body may be any size).
QString textoErro(const IWendraRequestContract &req, const QString &fallback);
// "HTTP 401 Unauthorized" of the last answer.
QString statusDaResposta(const IWendraRequestContract &req);
// "O serviço respondeu com dados inválidos: " and an excerpt of the last answer's body.
QString dadosInvalidos(const IWendraRequestContract &req);
// The array "data" of the last answer's object; false when there is none.
bool arrayData(const IWendraRequestContract &req, QJsonArray &data);
// The answer as an array: the top-level array, or the "data" of an object.
QJsonArray arrayResposta(const IWendraRequestContract &req);
// An id text of a JSON value (number or text).
QString textoId(const QJsonValue &v);
// A path segment taken from a caller, percent-encoded.
QString segmento(const QString &texto);

} // namespace vardel::wendra
