#include "filemanager/TFileManagerUtils.h"

#include "filemanager/TFileManager.h"
#include "filemanager/TFileManagerConfig.h"
#include "filemanager/TResponse.h"
#include "workflow/TWendraConfig.h"

namespace vardel
{

namespace
{
// The API address without its trailing "/" (the setting keeps one), so that the joined
// addresses carry a single "/" before "api".
QString baseApi()
{
    QString url = TWendraConfig::GetInstance().WendraApiUrl();
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}
} // namespace

TGrCadastro TFileManagerUtils::GetNewRegister(
    const QString &origin, const QString &table, const QString &mainFolderName)
{
    TGrCadastro cadastro;
    cadastro.Origem = origin;
    cadastro.Tabela = table;
    cadastro.Sistema = QStringLiteral("LUMET");
    cadastro.MainFolder.Descricao = mainFolderName;
    return cadastro;
}

FileManagerRef TFileManagerUtils::GetNew(qint32 megabytes, bool console)
{
    FileManagerRef gerente = TFileManager::New(console);
    TFileManagerConfig &config = TFileManagerConfig::instance();
    const TWendraConfig &wendra = TWendraConfig::GetInstance();
    config.SetFileServerURL(baseApi() + QStringLiteral("/api/files"));
    config.SetAuthServerURL(baseApi() + QStringLiteral("/api/auth"));
    config.SetAccessToken(wendra.AccessToken());
    config.SetRefreshToken(wendra.RefreshToken());
    gerente->SetMaxFileSize(megabytes);
    return gerente;
}

QString TFileManagerUtils::GetNewIndex(
    const QString &tableName, const QString &originId, const QString &folderName)
{
    // Origin = the record's key and table = the table's name, as every other register of
    // this suite is filled.
    TGrCadastro cadastro = GetNewRegister(originId, tableName, folderName);
    // Creating a register needs no window.
    GetNew(5, true)->CreateRegister(cadastro);
    return QString::number(cadastro.Id);
}

QString TFileManagerUtils::GetMainFolder(const QString &registerId)
{
    return TFileManager::New(true)->GetMainFolderId(registerId);
}

IResponse TFileManagerUtils::Save(
    const QString &index, MemTable &table, const QString &field, UpdateExecutor &executor)
{
    IResponse r = TResponse::New();
    if (index.trimmed().isEmpty())
        return r;
    if (table.state() == DataSetState::Edit || table.state() == DataSetState::Insert) {
        table.setValue(field, Value(index));
        return r;
    }
    table.edit();
    table.setValue(field, Value(index));
    table.post();
    if (table.applyUpdates(executor, -1) > 0)
        for (const QString &erro : table.applyErrors())
            r->AdicionarErro(erro);
    return r;
}

} // namespace vardel
