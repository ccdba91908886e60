// The files area's records read from the service's JSON: a file, a folder or a register (the
// first byte chooses). A record read, written and read again writes the same text.

#include "Fuzzing.h"
#include "filemanager/TGrArquivo.h"
#include "filemanager/TGrCadastro.h"
#include "filemanager/TGrPasta.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace vardel;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::iniciaAmbiente();
    return 0;
}

namespace
{

template <class Registro> void idaEVolta(const QJsonObject &json)
{
    const Registro lido = Registro::FromJson(json);
    const QByteArray texto = lido.ToJsonTexto();
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(texto, &erro);
    FUZZ_VERIFICA(erro.error == QJsonParseError::NoError && doc.isObject(), QString::fromUtf8(texto));
    const Registro relido = Registro::FromJson(doc.object());
    FUZZ_VERIFICA(relido.ToJsonTexto() == texto,
        QString::fromUtf8(texto) + QStringLiteral("\n") + QString::fromUtf8(relido.ToJsonTexto()));
    FUZZ_VERIFICA(QJsonDocument(lido.ToJson()).toJson() == QJsonDocument(relido.ToJson()).toJson(),
        QString::fromUtf8(texto));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    if (tamanho == 0)
        return 0;
    const QJsonDocument doc = QJsonDocument::fromJson(fuzz::bytes(dados + 1, tamanho - 1));
    if (!doc.isObject())
        return 0;
    switch (dados[0] % 3) {
    case 0:
        idaEVolta<TGrArquivo>(doc.object());
        break;
    case 1:
        idaEVolta<TGrPasta>(doc.object());
        break;
    default:
        idaEVolta<TGrCadastro>(doc.object());
        break;
    }
    return 0;
}
