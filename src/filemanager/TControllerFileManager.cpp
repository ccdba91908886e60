/*
 * Loads and creates the register, folder and file rows behind the file window, through requests
 * that put the service's answer into one of three in-memory tables. An operation makes a
 * collector, refuses a blank id before building a request, and returns the collector with the
 * errors that landed in it. The register row has to come first, because the main folder lookup and
 * the folder creation read COD_CAD from it. The folder table is shared by the main folder, the
 * sub-folders and a newly created folder, so a caller must use its rows before starting the next
 * of these operations.
 */
#include "filemanager/TControllerFileManager.h"

#include "environment/base/UserInterface.h"
#include "environment/tabelas/JsonTabela.h"
#include "filemanager/Sincroniza.h"
#include "filemanager/TFileManagerConfig.h"
#include "filemanager/TFileManagerRequest.h"
#include "filemanager/TFunctions.h"
#include "filemanager/TResponse.h"
#include "filemanager/TServer.h"

#include <QFileInfo>
#include <exception>

namespace vardel
{

namespace
{

// The upload limit is kept in bytes; folders carry it in megabytes of 1048577 bytes.
constexpr qint64 BytesPorMegabyte = 1048577;

// The size stays 0 when the caller gives none, which here is the case for all columns but "error"
// and "field".
FieldDef campo(const char *nome, FieldType tipo, int tamanho = 0)
{
    FieldDef d;
    d.name = QString::fromLatin1(nome);
    d.type = tipo;
    d.size = tamanho;
    return d;
}

FieldDef texto(const char *nome)
{
    return campo(nome, FieldType::String);
}

QString mensagemDe(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// No request is built on a blank id ("cadastros//pastas"): the collector says what is missing.
bool temId(const QString &id, const IResponse &r, const QString &falta)
{
    // An id made only of spaces counts as blank too. The test trims a copy: callers put the id
    // into the path exactly as they received it.
    if (!id.trimmed().isEmpty())
        return true;
    r->AdicionarErro(falta);
    return false;
}

const QString SemCadastro = QStringLiteral("O serviço de arquivos não informou o código do cadastro.");
const QString SemPasta = QStringLiteral("Nenhuma pasta do serviço de arquivos está aberta.");

} // namespace

// Calling it again adds nothing, since each column is looked up by name first. The table is left
// closed, so the caller has to create its data set before using it.
void TFileManagerController::PrepareTable(MemTable &table)
{
    table.close();
    if (!table.hasField(QStringLiteral("error"))) {
        FieldDef d = campo("error", FieldType::String, 1000);
        d.visible = false;
        table.addFieldDef(d);
    }
    if (!table.hasField(QStringLiteral("field"))) {
        FieldDef d = campo("field", FieldType::String, 100);
        d.visible = false;
        table.addFieldDef(d);
    }
}

// Leaves the three tables open and without rows, so the operations can test isOpen and isEmpty
// before the first request has run.
TControllerFileManager::TControllerFileManager()
{
    mtCadastro.setFieldDefs({ campo("COD_CAD", FieldType::BigInt), texto("ORIGEM_CAD"), texto("TABELA_CAD"),
        texto("SISTEMA_CAD"), texto("LOGIN_INC_CAD"), campo("DTA_INC_CAD", FieldType::Timestamp),
        texto("LOGIN_ALT_CAD"), campo("DTA_ALT_CAD", FieldType::Timestamp),
        campo("COD_PAS", FieldType::BigInt), texto("DESCR_PAS") });
    // FILE_SIZE_PAS can be a plain Integer because it holds megabytes, whereas TAMANHO_ARQ below
    // holds a size in bytes.
    mtPastas.setFieldDefs(
        { campo("COD_PAS", FieldType::BigInt), texto("DESCR_PAS"), campo("COD_CAD_PAS", FieldType::BigInt),
            texto("RAIZ_PAS"), texto("ALTERAR_PAS"), texto("EXCLUIR_PAS"), texto("ABRIR_PAS"),
            texto("CRIAR_PAS"), texto("UPLOAD_PAS"), campo("FILE_SIZE_PAS", FieldType::Integer),
            texto("LOGIN_INC_PAS"), campo("DTA_INC_PAS", FieldType::Timestamp), texto("LOGIN_ALT_PAS"),
            campo("DTA_ALT_PAS", FieldType::Timestamp) });
    // The size in 64 bits: a 32-bit column would overflow at 2 GiB.
    mtArquivos.setFieldDefs({ campo("COD_ARQ", FieldType::BigInt), campo("COD_PAS_ARQ", FieldType::BigInt),
        texto("CONTENT_TYPE_ARQ"), texto("NOME_ARQ"), texto("DESCRICAO_ARQ"),
        campo("TAMANHO_ARQ", FieldType::BigInt), texto("DOWNLOAD_ARQ"), texto("ALTERAR_ARQ"),
        texto("EXCLUIR_ARQ"), texto("LOGIN_INC_ARQ"), campo("DTA_INC_ARQ", FieldType::Timestamp),
        texto("LOGIN_ALT_ARQ"), campo("DTA_ALT_ARQ", FieldType::Timestamp) });
    // The order matters: the column lists are set above, PrepareTable extends them with the two
    // error columns, and createDataSet then opens the table with the complete list.
    for (MemTable *t : { &mtCadastro, &mtPastas, &mtArquivos }) {
        PrepareTable(*t);
        t->createDataSet();
    }
}

IResponse TControllerFileManager::GetRegister(const QString &registerCode)
{
    IResponse r = TResponse::New();
    if (!temId(registerCode, r, SemCadastro))
        return r;
    auto req = TFileManagerRequest::New(r);
    req->Resource(QStringLiteral("cadastros/") + registerCode).DataSet(&mtCadastro);
    req->Get();
    return r;
}

// Works from the current row of mtCadastro, so GetRegister or CreateRegister must have succeeded
// before. Without a row the id is blank and the collector gets the SemCadastro text. For register
// 42 the request is cadastros/42/pastas?raiz=S.
IResponse TControllerFileManager::GetMainFolder()
{
    IResponse r = TResponse::New();
    const bool temLinha = mtCadastro.isOpen() && !mtCadastro.isEmpty();
    const QString cadastro = temLinha ? mtCadastro.value(QStringLiteral("COD_CAD")).toString() : QString();
    if (!temId(cadastro, r, SemCadastro))
        return r;
    auto req = TFileManagerRequest::New(r);
    req->Resource(QStringLiteral("cadastros/") + cadastro + QStringLiteral("/pastas"))
        .AddQueryParam(QStringLiteral("raiz"), QStringLiteral("S"))
        .DataSet(&mtPastas);
    // A register without a root folder gives no rows here and no error;
    // TFileManager::OpenMainFolder tests for the empty table and reports it.
    req->Get(true);
    return r;
}

IResponse TControllerFileManager::GetSubFolders(const QString &folderId)
{
    IResponse r = TResponse::New();
    // Emptied before any check, so that hidden sub-folders or a blank id cannot leave the previous
    // folder's rows to be drawn again.
    if (mtPastas.isOpen())
        mtPastas.emptyDataSet();
    // Not showing sub-folders is a setting and no failure: the collector goes back without an
    // error and the table has no rows to draw.
    if (!TFileManagerConfig::instance().ShowSubPastas())
        return r;
    if (!temId(folderId, r, SemPasta))
        return r;
    auto req = TFileManagerRequest::New(r);
    req->Resource(QStringLiteral("pastas/") + folderId + QStringLiteral("/subpastas")).DataSet(&mtPastas);
    req->Get(true);
    return r;
}

IResponse TControllerFileManager::GetFiles(const QString &folderId)
{
    IResponse r = TResponse::New();
    // The old files go first, so after a refused id or a failed request they are not taken for the
    // files of this folder.
    if (mtArquivos.isOpen())
        mtArquivos.emptyDataSet();
    if (!temId(folderId, r, SemPasta))
        return r;
    auto req = TFileManagerRequest::New(r);
    req->Resource(QStringLiteral("pastas/") + folderId + QStringLiteral("/arquivos")).DataSet(&mtArquivos);
    req->Get(true);
    return r;
}

// Sends the record to the service and then copies the ids it came back with into a new mtCadastro
// row, so GetMainFolder can follow directly, with no GetRegister in between. The caller's record
// is changed too. An exception becomes an error in the collector instead of leaving the method.
IResponse TControllerFileManager::CreateRegister(TGrCadastro &record)
{
    IResponse r = TResponse::New();
    try {
        TServer::Instance()->Cadastro().CreateRegister(record, r);
        if (!r->Sucesso())
            return r;
        if (record.Id == 0) {
            // An answer without the register's id would leave the manager on no register.
            r->AdicionarErro(
                QStringLiteral("O servidor de arquivos não devolveu o código do cadastro criado."));
            return r;
        }
        if (!mtCadastro.isOpen())
            mtCadastro.createDataSet();
        mtCadastro.append();
        mtCadastro.setValue(QStringLiteral("COD_CAD"), Value(record.Id));
        mtCadastro.setValue(QStringLiteral("ORIGEM_CAD"), Value(record.Origem));
        mtCadastro.setValue(QStringLiteral("TABELA_CAD"), Value(record.Tabela));
        mtCadastro.setValue(QStringLiteral("SISTEMA_CAD"), Value(record.Sistema));
        mtCadastro.setValue(QStringLiteral("COD_PAS"), Value(record.MainFolder.Id));
        mtCadastro.setValue(QStringLiteral("DESCR_PAS"), Value(record.MainFolder.Descricao));
        mtCadastro.post();
    } catch (const std::exception &e) {
        // An exception between append and post leaves a row half filled. Cancelling it brings the
        // table back to browsing, ready for the next operation.
        if (mtCadastro.isOpen() && mtCadastro.state() != DataSetState::Browse)
            mtCadastro.cancel();
        r->AdicionarErro(mensagemDe(e));
    }
    return r;
}

// Writes into the row being inserted or edited, so the caller must append or edit before and post
// after, as CreateFolder does. All five flags are written whether or not the set contains the
// permission, so none of them stays null in the JSON built from the row.
void TControllerFileManager::LoadFolder(const QString &folderName, const TFolderPermissions &permissions)
{
    const qint64 limite = TServer::Instance()->Arquivo().GetMaxFileSize();
    mtPastas.setValue(QStringLiteral("DESCR_PAS"), Value(folderName));
    mtPastas.setValue(QStringLiteral("FILE_SIZE_PAS"), Value(qint64(limite / BytesPorMegabyte)));
    mtPastas.setValue(
        QStringLiteral("ALTERAR_PAS"), Value(PermissionFlag(permissions, TFolderPermission::UPDATE)));
    mtPastas.setValue(
        QStringLiteral("EXCLUIR_PAS"), Value(PermissionFlag(permissions, TFolderPermission::DELETE)));
    mtPastas.setValue(
        QStringLiteral("ABRIR_PAS"), Value(PermissionFlag(permissions, TFolderPermission::OPEN)));
    mtPastas.setValue(
        QStringLiteral("CRIAR_PAS"), Value(PermissionFlag(permissions, TFolderPermission::CREATE)));
    mtPastas.setValue(
        QStringLiteral("UPLOAD_PAS"), Value(PermissionFlag(permissions, TFolderPermission::UPLOAD)));
}

// Uses mtPastas for both directions: one row is built and sent as the body, and the answer is
// loaded into the same table. The folders listed there before are given up, which lets the caller
// draw just the new one.
IResponse TControllerFileManager::CreateFolder(
    const QString &parentFolderId, const QString &folderName, const TFolderPermissions &permissions)
{
    IResponse r = TResponse::New();
    if (!temId(parentFolderId, r, SemPasta))
        return r;
    try {
        mtPastas.close();
        mtPastas.createDataSet();
        mtPastas.append();
        // The new folder belongs to the register of the current mtCadastro row; the parent folder
        // is named only in the request's path.
        mtPastas.setValue(QStringLiteral("COD_CAD_PAS"), mtCadastro.value(QStringLiteral("COD_CAD")));
        LoadFolder(folderName, permissions);
        mtPastas.post();
        // The body is copied out of the table before the request is bound to it, because the POST
        // loads its answer into that same table.
        const QJsonObject corpo = JsonTabela::linhaParaJson(mtPastas);
        auto req = TFileManagerRequest::New(r);
        req->Resource(QStringLiteral("pastas/") + parentFolderId).SetBody(corpo).DataSet(&mtPastas);
        req->Post();
    } catch (const std::exception &e) {
        r->AdicionarErro(mensagemDe(e));
    }
    return r;
}

// Looks the file's name up in mtArquivos by its id, so only a file of the folder last loaded can
// be downloaded this way.
IResponse TControllerFileManager::DownloadFile(const QString &fileId)
{
    IResponse r = TResponse::New();
    try {
        // Text that is not a whole number, or an id absent from the table, ends the operation
        // before anything is downloaded.
        bool ok = false;
        const qint64 id = fileId.trimmed().toLongLong(&ok);
        if (!ok || !mtArquivos.isOpen() || !mtArquivos.locate(QStringLiteral("COD_ARQ"), { Value(id) }))
            return r;
        const TGrArquivo arquivo(id, mtArquivos.value(QStringLiteral("NOME_ARQ")).toString());
        // Into the server's private temporary folder, then opened from the interface thread
        // (this runs on the wait window's task).
        std::shared_ptr<TServer> servidor = TServer::Instance();
        // A copy of that name already there (an earlier download) is replaced only when the
        // user says so.
        const auto pergunta = [](const QString &ocupado) {
            // Starts as false and turns true only on a Yes, so any other way of closing the
            // question keeps the copy already there.
            bool sim = false;
            Synchronize([&] {
                sim = userInterface().messageBox(QStringLiteral("Aviso"),
                          QStringLiteral("Substituir o arquivo %1?")
                              .arg(TFunctions::TextoVisivel(QFileInfo(ocupado).fileName())),
                          MsgIcon::Question, Yes | No, No)
                    == Yes;
            });
            return sim;
        };
        const QString caminho
            = servidor->Arquivo().DownloadFile(arquivo, servidor->PastaTemporaria(), r, pergunta);
        // An empty path means there is nothing to open; the download was given r for its errors.
        if (!caminho.isEmpty())
            Synchronize([&caminho] { TFunctions::AbreDocumento(caminho); });
    } catch (const std::exception &e) {
        r->AdicionarErro(mensagemDe(e));
    }
    return r;
}

} // namespace vardel
