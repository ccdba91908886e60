/*
 * Drives the file window: it turns the window's callbacks into service operations, keeps the path
 * and the current folder, and shows the outcome. In window mode New builds the object and then its
 * view, path control and controller; a console manager has only a path control. Opening a folder
 * updates the path, then the current folder, then reloads the controller's tables and draws their
 * rows. Flows may run on the wait window's task, so they reach widgets through Synchronize, and a
 * mutex guards the register id and current folder. Uploads and compressions run one by one inside
 * the wait, or separately with results delivered to callbacks.
 */
#include "filemanager/TFileManager.h"

#include "environment/base/Errors.h"
#include "environment/tabelas/JsonTabela.h"
#include "filemanager/Sincroniza.h"
#include "filemanager/TControllerFileManager.h"
#include "filemanager/TFileManagerConfig.h"
#include "filemanager/TFileManagerRequest.h"
#include "filemanager/TFunctions.h"
#include "filemanager/TResponse.h"
#include "filemanager/TServer.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QMutexLocker>
#include <algorithm>

namespace vardel
{

namespace
{

constexpr qint64 BytesPorMegabyte = 1048577;

const QString TituloAguarde = QStringLiteral("Aguarde...");
const QString TituloBaixando = QStringLiteral("Baixando o arquivo!");
// The name shown in the path for the first folder opened by Start, whatever that folder is called
// on the service.
const QString PastaInicial = QStringLiteral("Arquivos");

// Chooses the rows worth compressing: not compressed yet, with a file record, and with an
// extension that contains "pdf" in any letter case, so "PDF" passes as well.
bool ehPdfNaoComprimido(IUploadItem *item)
{
    if (item->FileCompressed())
        return false;
    const std::shared_ptr<TGrArquivo> arquivo = item->File();
    return arquivo && arquivo->Extension.toLower().contains(QStringLiteral("pdf"));
}

} // namespace

// Takes what the later steps need from each row before the wait begins. The QPointer turns null if
// the row is destroyed meanwhile, while the shared file record and the copied name remain usable.
// ok starts as false, so a file that was never reached does not count as done.
QList<TFileManager::Transferencia> TFileManager::Transferencias(const QList<IUploadItem *> &items)
{
    QList<Transferencia> lista;
    for (IUploadItem *item : items)
        lista.append({ item, QPointer<QObject>(item->Context()), item->File(), item->DisplayName(), false,
            QString() });
    return lista;
}

// ---------------------------------------------------------------- creation

FileManagerRef TFileManager::New(bool console)
{
    std::shared_ptr<TFileManager> gerente(new TFileManager(console));
    // Done once the shared pointer owns the object: if building the window throws, the destructor
    // still runs and gives back what was made.
    if (!console)
        gerente->CreateWindow();
    return gerente;
}

// Starts with the full permission sets. Adding a permission therefore changes nothing until
// ClearPermissions has emptied them; a caller wanting fewer clears first and then adds.
TFileManager::TFileManager(bool console)
    : m_console(console)
    , m_filePermissions(AllFilePermissions())
    , m_folderPermissions(AllFolderPermissions())
{
    if (console) {
        // No window: the path lives only here.
        auto texto = std::make_shared<QString>();
        // The three functions read the path text, write it, and show or hide the way back. The
        // first two share one string that the shared pointer keeps alive; the third has nothing to
        // show.
        m_path = std::make_unique<TPathControl>(
            [texto] { return *texto; }, [texto](const QString &t) { *texto = t; }, [](bool) {});
    }
}

void TFileManager::CreateWindow()
{
    Synchronize([this] {
        m_view = NewFileControlView();
        // The callbacks that start an operation go through Guard, because the window calls them
        // from its event handling and an exception must not escape into that. They hold a bare
        // this, so the view must not outlive the manager.
        FileControlCallbacks cb;
        cb.PreviousFolder = [this] { Guard([this] { PreviousFolder(); }); };
        cb.CreateFolder = [this] { Guard([this] { CreateFolder(); }); };
        cb.RefreshFolder = [this] { Guard([this] { RefreshFolder(); }); };
        cb.GetNewFrameName = [this] { return GetNewFrameName(); };
        cb.GetCurrentFolder = [this] { return GetCurrentFolder(); };
        cb.UploadFiles = [this](const QList<IUploadItem *> &items, bool waitAll) {
            IResponse r;
            Guard([&] { r = UploadFiles(items, waitAll); });
            // r is still null when the operation threw. Guard has already shown the reason, and
            // the page receives an empty collector in place of a null handle.
            return r ? r : TResponse::New();
        };
        cb.CompressFiles = [this](const QList<IUploadItem *> &items, bool waitAll) {
            IResponse r;
            Guard([&] { r = CompressFiles(items, waitAll); });
            return r ? r : TResponse::New();
        };
        m_view->SetCallbacks(cb);
    });
    // The path control reaches the window from whichever thread a flow runs on.
    m_path = std::make_unique<TPathControl>(
        [this] {
            QString t;
            Synchronize([&] { t = m_view->PathText(); });
            return t;
        },
        [this](const QString &t) { Synchronize([&] { m_view->SetPathText(t); }); },
        [this](bool v) { Synchronize([&] { m_view->SetBackVisible(v); }); });
    // A console manager gets no controller, so the entry points that use it call RequireWindow
    // first.
    m_controller = std::make_unique<TControllerFileManager>();
}

TFileManager::~TFileManager()
{
    // The view goes before the path control and the controller, because its callbacks lead back
    // into this object and use both.
    if (m_view) {
        // Widgets go on the interface thread.
        Synchronize([this] { m_view.reset(); });
    }
    m_path.reset();
    m_controller.reset();
    TServer::Release();
}

// The view is what tells the two modes apart: CreateWindow sets it and a console manager has none.
// It has to be called before the first use of m_view or m_controller, which would otherwise be a
// null pointer.
void TFileManager::RequireWindow(const char *operation) const
{
    if (!m_view)
        throw VardelError(
            QStringLiteral("O gerenciador de arquivos foi criado sem janela; a operação %1 precisa dela.")
                .arg(QString::fromLatin1(operation)));
}

namespace
{
// Rethrows the exception to find out its type. A VardelError gives its own message, another
// standard exception its what() text, and anything else a fixed text. The pointer must not be
// null, which holds when it comes from current_exception inside a handler.
QString mensagemDaExcecao(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const VardelError &v) {
        return v.message();
    } catch (const std::exception &x) {
        return QString::fromLocal8Bit(x.what());
    } catch (...) {
        return QStringLiteral("Erro inesperado no gerenciador de arquivos.");
    }
}
} // namespace

// Runs a step on behalf of the window and shows whatever it throws instead of passing it on. The
// step ends at the throw, but what it did before that stays done.
void TFileManager::Guard(const std::function<void()> &step)
{
    try {
        step();
    } catch (...) {
        IResponse r = TResponse::New();
        r->AdicionarErro(mensagemDaExcecao(std::current_exception()));
        Show(r);
    }
}

// Runs the work inside the wait window. True means only that no exception came out: errors that
// the work itself passed to Show do not make it false.
bool TFileManager::RunWaitShowing(const QString &title, const std::function<void()> &work)
{
    try {
        m_view->RunWait(title, work);
        return true;
    } catch (...) {
        IResponse r = TResponse::New();
        r->AdicionarErro(mensagemDaExcecao(std::current_exception()));
        Show(r);
        return false;
    }
}

// Hands the collector to the window and tells the flow whether to go on. It may be called from the
// wait window's task, which then waits until the window has dealt with the message. Without a
// window the collector's own success decides.
bool TFileManager::Show(const IResponse &response)
{
    if (!m_view)
        return response->Sucesso();
    bool ok = false;
    Synchronize([&] { ok = m_view->HandleResponse(response); });
    return ok;
}

// ---------------------------------------------------------------- settings

IFileManager &TFileManager::AddFilePermission(TFilePermission permission)
{
    m_filePermissions.insert(permission);
    return *this;
}

IFileManager &TFileManager::AddFolderPermission(TFolderPermission permission)
{
    m_folderPermissions.insert(permission);
    return *this;
}

IFileManager &TFileManager::SetMaxFileSize(qint32 megabytes)
{
    // The limit is kept by the server client and not by this object; LoadFolder and Start read it
    // back from there when they fill in a folder.
    TServer::Instance()->Arquivo().SetMaxFileSize(qint64(megabytes) * BytesPorMegabyte);
    return *this;
}

IFileManager &TFileManager::ClearPermissions()
{
    m_filePermissions.clear();
    m_folderPermissions.clear();
    return *this;
}

IFileManager &TFileManager::SetUploadWaitAll(bool waitAll)
{
    // Without a window the setting is ignored rather than refused, so the same chain of settings
    // can be used in either mode.
    if (m_view)
        Synchronize([&] { m_view->SetUploadWaitAll(waitAll); });
    return *this;
}

IFileManager &TFileManager::SetUploadFileViewMode(TViewMode mode)
{
    if (m_view)
        Synchronize([&] { m_view->SetUploadFileViewMode(mode); });
    return *this;
}

// ---------------------------------------------------------------- straight to the service

QString TFileManager::GetRegisterId() const
{
    // The id is copied while the lock is held, since a flow on the wait window's task can be
    // changing it.
    QMutexLocker trava(&m_mutex);
    return m_registerId;
}

void TFileManager::SetRegisterId(const QString &id)
{
    QMutexLocker trava(&m_mutex);
    m_registerId = id;
}

QList<TGrArquivo> TFileManager::GetFiles(const QString &registerId)
{
    return TServer::Instance()->Arquivo().GetFiles(registerId);
}

TGrCadastro &TFileManager::CreateRegister(TGrCadastro &record)
{
    return TServer::Instance()->Cadastro().CreateRegister(record);
}

bool TFileManager::RegisterExists(const QString &registerId)
{
    return TServer::Instance()->Cadastro().RegisterExists(registerId);
}

bool TFileManager::HasFiles(const QString &registerId)
{
    return TServer::Instance()->Cadastro().HasFiles(registerId);
}

bool TFileManager::Ping()
{
    // The handler covers building the request as well as sending it, which is how the promise
    // never to raise is kept.
    try {
        auto req = TFileManagerRequest::New();
        req->Resource(QStringLiteral("ping"));
        return req->Get();
    } catch (...) {
        return false;
    }
}

TConnectionSettings TFileManager::GetConnectionSettings()
{
    TConnectionSettings conexao;
    try {
        auto req = TFileManagerRequest::New();
        req->Resource(QStringLiteral("configuracoes/conexao"));
        if (req->Get()) {
            const QJsonObject o = req->JSONValue().toObject();
            // Going through QVariant gives text for a number and for a string alike: a port sent
            // as 8080 or as "8080" reads the same. An absent member becomes an empty text.
            conexao.Server = o.value(QStringLiteral("server")).toVariant().toString();
            conexao.Database = o.value(QStringLiteral("database")).toVariant().toString();
            conexao.Port = o.value(QStringLiteral("port")).toVariant().toString();
        }
    } catch (...) {
        // Returns a fresh structure, so a failure part of the way through does not hand out some
        // fields filled and others empty.
        return {};
    }
    return conexao;
}

bool TFileManager::DeleteFileById(qint64 fileId)
{
    return TServer::Instance()->Arquivo().DeleteFileById(QString::number(fileId));
}

IResponse TFileManager::UploadFiles(const QList<TGrArquivo *> &files)
{
    return TServer::Instance()->Arquivo().UploadFiles(files);
}

IResponse TFileManager::UploadFile(TGrArquivo &file)
{
    return TServer::Instance()->Arquivo().UploadFile(file, TResponse::New());
}

QString TFileManager::GetMainFolderId(const QString &registerId)
{
    return TServer::Instance()->Pasta().GetMainFolderId(registerId);
}

IResponse TFileManager::MakeRelation(const QList<TGrCadastro> &registers, qint64 childRegisterId)
{
    // The child's id comes first here, the reverse of this method's own parameter order.
    return TServer::Instance()->Cadastro().MakeRelation(childRegisterId, registers);
}

QList<TGrCadastro> TFileManager::InsertRegisterBatch(const QList<TGrCadastro> &registers)
{
    return TServer::Instance()->Cadastro().InsertRegisterBatch(registers);
}

// Describes the local file as it is at the time of the call, and does not upload it. For
// "docs/contrato.pdf" the name and the description become "contrato.pdf", while Path keeps the
// text as given. The folder id is taken over unchecked.
std::unique_ptr<TGrArquivo> TFileManager::NewFile(const QString &path, qint64 folderId)
{
    auto arquivo = std::make_unique<TGrArquivo>();
    const QString nome = QFileInfo(path).fileName();
    arquivo->IdPasta = folderId;
    arquivo->ContentType = TFunctions::GetFileMIMEType(path);
    arquivo->SetNome(nome);
    arquivo->Descricao = nome;
    arquivo->Tamanho = TFunctions::GetFileSize(path);
    arquivo->Path = path;
    return arquivo;
}

IResponse TFileManager::DeleteRegister(const QString &registerId)
{
    return TServer::Instance()->Cadastro().DeleteRegister(registerId);
}

QByteArray TFileManager::DownloadFile(qint64 fileId, bool signatureLink)
{
    return TServer::Instance()->Arquivo().DownloadFile(fileId, signatureLink);
}

TGrArquivo TFileManager::GetFile(qint64 fileId)
{
    return TServer::Instance()->Arquivo().GetFile(QString::number(fileId));
}

IResponse TFileManager::DownloadFiles(const QString &registerId, const QString &targetFolder)
{
    return TServer::Instance()->Arquivo().DownloadFiles(registerId, targetFolder);
}

QString TFileManager::GetNewFrameName()
{
    // Incremented before use, and a number is not given back when its frame goes: after three
    // frames a refresh continues with Frame_4. Folder and file frames draw from the same counter.
    return QStringLiteral("Frame_%1").arg(++m_frameCounter);
}

QString TFileManager::GetCurrentFolder() const
{
    QMutexLocker trava(&m_mutex);
    return m_currentFolder;
}

// ---------------------------------------------------------------- browsing

void TFileManager::OpenFolder(const QString &folderId, const QString &folderName)
{
    // The path control talks to the window: no lock held meanwhile.
    m_path->Next(folderId, folderName);
    {
        // The path control has already moved on, so the id is read back from it, which keeps the
        // path shown and the current folder in step.
        QMutexLocker trava(&m_mutex);
        m_currentFolder = m_path->GetCurrentFolderId();
    }
    // Called after the lock is released, because RefreshFolder takes the same lock through
    // GetCurrentFolder, and after the assignment, because it loads whatever folder is current.
    RefreshFolder();
}

void TFileManager::PreviousFolder()
{
    // With no folder to go back to, the current folder stays and the list is not loaded again.
    if (!m_path->Previous())
        return;
    {
        QMutexLocker trava(&m_mutex);
        m_currentFolder = m_path->GetCurrentFolderId();
    }
    RefreshFolder();
}

// Rebuilds the window for the current folder: empties the list, applies the folder's permissions,
// then draws sub-folders before files. The two loads are independent, so when the sub-folders fail
// and the error is shown, the files are still requested.
void TFileManager::RefreshFolder()
{
    RequireWindow("RefreshFolder");
    // Read once, so that the permissions and both requests concern the same folder even if the
    // current one changes in the meantime.
    const QString pasta = GetCurrentFolder();
    Synchronize([this] { m_view->ClearList(); });

    const TFolderPermissions permissoes = TServer::Instance()->Pasta().GetFolderPermisions(pasta);
    // Creating folders needs both sides: the permission on this folder and the setting that shows
    // the command.
    const bool novaPasta
        = permissoes.contains(TFolderPermission::CREATE) && TFileManagerConfig::instance().ShowNovaPasta();
    Synchronize([&] {
        m_view->SetUploadVisible(permissoes.contains(TFolderPermission::UPLOAD));
        m_view->SetNovaPastaVisible(novaPasta);
        m_view->SetFolderOpen(!pasta.trimmed().isEmpty());
    });

    if (Show(m_controller->GetSubFolders(pasta)))
        LoadFolders();
    if (Show(m_controller->GetFiles(pasta)))
        LoadFiles();
}

// Adds one frame for each row of mtPastas without clearing the list. RefreshFolder clears it
// beforehand; CreateFolder relies on it staying, so that the new folder joins those already shown.
void TFileManager::LoadFolders()
{
    RequireWindow("LoadFolders");
    MemTable &t = m_controller->mtPastas;
    if (!t.isOpen() || t.isEmpty())
        return;
    // The rows are copied on the calling thread, which owns the table's cursor during the flow;
    // the interface thread then works on the copies alone, in a single hand-over.
    QList<QJsonObject> pastas;
    for (t.first(); !t.eof(); t.next())
        pastas.append(JsonTabela::linhaParaJson(t));
    Synchronize([&] {
        for (const QJsonObject &pasta : pastas) {
            FolderFrameCallbacks cb;
            // The frame keeps these callbacks after this method has returned, so they capture only
            // this and receive the rest as arguments. The inner lambdas may capture by reference,
            // because Guard runs them before it returns.
            cb.OpenFolder
                = [this](const QString &id, const QString &nome) { Guard([&] { OpenFolder(id, nome); }); };
            cb.EditFolder = [this](const QJsonObject &o, std::function<void(bool)> done) {
                Guard([&] { EditFolder(o, done); });
            };
            cb.DeleteFolder
                = [this](const QString &id, FrameHandle frame) { Guard([&] { DeleteFolder(id, frame); }); };
            m_view->AddFolderFrame(GetNewFrameName(), pasta, cb);
        }
    });
}

// Builds the file records from mtArquivos on the calling thread, then hands each one to a frame on
// the interface thread. Like LoadFolders it adds to the list and does not clear it.
void TFileManager::LoadFiles()
{
    RequireWindow("LoadFiles");
    MemTable &t = m_controller->mtArquivos;
    if (!t.isOpen() || t.isEmpty())
        return;
    const QString pasta = GetCurrentFolder();
    std::vector<std::unique_ptr<TGrArquivo>> arquivos;
    for (t.first(); !t.eof(); t.next()) {
        // Rows of another folder are passed over: with folder 7 open, a row with COD_PAS_ARQ 8 is
        // not drawn. The comparison is between texts, so the current id has to be in plain digits
        // without spaces.
        if (t.value(QStringLiteral("COD_PAS_ARQ")).toString() != pasta)
            continue;
        auto a = std::make_unique<TGrArquivo>();
        a->Id = t.value(QStringLiteral("COD_ARQ")).toInt();
        a->IdPasta = t.value(QStringLiteral("COD_PAS_ARQ")).toInt();
        a->ContentType = t.value(QStringLiteral("CONTENT_TYPE_ARQ")).toString();
        // The name already carries its extension: the rule does not add it again.
        a->SetNome(t.value(QStringLiteral("NOME_ARQ")).toString());
        a->Descricao = t.value(QStringLiteral("DESCRICAO_ARQ")).toString();
        a->Tamanho = t.value(QStringLiteral("TAMANHO_ARQ")).toInt();
        a->Download = t.value(QStringLiteral("DOWNLOAD_ARQ")).toString();
        a->Alterar = t.value(QStringLiteral("ALTERAR_ARQ")).toString();
        a->Excluir = t.value(QStringLiteral("EXCLUIR_ARQ")).toString();
        const QDateTime inclusao = t.value(QStringLiteral("DTA_INC_ARQ")).toDateTime();
        // A missing date stays an invalid QDateTime; a valid one is kept in UTC.
        a->DataInclusao = inclusao.isValid() ? inclusao.toUTC() : QDateTime();
        // Notes which members really came with a value, under their lower-case names such as
        // "nome_arq". A null column is left out, which lets a default in the record be told from a
        // value the service sent.
        for (const char *coluna : { "COD_ARQ", "COD_PAS_ARQ", "CONTENT_TYPE_ARQ", "NOME_ARQ", "DESCRICAO_ARQ",
                 "TAMANHO_ARQ", "DOWNLOAD_ARQ", "ALTERAR_ARQ", "EXCLUIR_ARQ", "DTA_INC_ARQ" })
            if (!t.value(QLatin1String(coluna)).isNull())
                a->MembrosCarregados << QString::fromLatin1(coluna).toLower();
        arquivos.push_back(std::move(a));
    }
    Synchronize([&] {
        for (auto &a : arquivos) {
            FileFrameCallbacks cb;
            cb.DownloadFile = [this](const QString &id) { Guard([&] { DownloadFileView(id); }); };
            cb.EditFile = [this](std::shared_ptr<TGrArquivo> f, FrameHandle frame,
                              std::function<void(bool)> done) { Guard([&] { EditFile(f, frame, done); }); };
            cb.DeleteFile
                = [this](const QString &id, FrameHandle frame) { Guard([&] { DeleteFile(id, frame); }); };
            // Ownership of the record passes on here, leaving a null pointer in the vector, which
            // is not read again.
            m_view->AddFileFrame(GetNewFrameName(), std::move(a), cb);
        }
    });
}

// Ids of the current tables as text ("" when null).
static QString idDe(const MemTable &t, const char *campo)
{
    const Value &v = t.value(QString::fromLatin1(campo));
    return v.isNull() ? QString() : v.toString();
}

// Finds the root folder of the register in mtCadastro and opens it, so the register must have been
// loaded or created before. A false result means the reason has already been shown.
// adoptRegisterId is used after creating a register, when the manager may not have its id yet; a
// parent id that is not blank asks for a relation as well.
bool TFileManager::OpenMainFolder(bool adoptRegisterId, const QString &parentRegisterId)
{
    if (!Show(m_controller->GetMainFolder()))
        return false;
    const MemTable &pastas = m_controller->mtPastas;
    if (!pastas.isOpen() || pastas.isEmpty() || idDe(pastas, "COD_PAS").isEmpty()) {
        // An answer without a root folder would open a folder without id.
        IResponse r = TResponse::New();
        r->AdicionarErro(
            QStringLiteral("A pasta principal do cadastro não foi encontrada no servidor de arquivos."));
        Show(r);
        return false;
    }
    // Copied out as text now, because OpenFolder leads to a refresh that empties mtPastas and
    // loads the sub-folders into it.
    const QString principal = idDe(pastas, "COD_PAS");
    if (adoptRegisterId && GetRegisterId().trimmed().isEmpty())
        SetRegisterId(idDe(pastas, "COD_CAD_PAS"));
    // The relation comes before the opening, so when it fails the error is shown and the folder is
    // not opened.
    if (!parentRegisterId.trimmed().isEmpty()
        && !Show(TServer::Instance()->Pasta().MakeRelation(parentRegisterId, principal)))
        return false;
    OpenFolder(principal, PastaInicial);
    return true;
}

void TFileManager::Start(const QString &registerId, const QString &folderId)
{
    RequireWindow("Start");
    SetRegisterId(registerId);
    // The starting state until RefreshFolder sets it again. If the register cannot be loaded, the
    // window is still shown below, with no folder open.
    m_view->SetFolderOpen(false);
    // Opens the register first, since the main folder lookup reads its row, and stops there on an
    // error. The wait ends before ShowModal starts, so the folder is already drawn when the window
    // appears.
    RunWaitShowing(TituloAguarde, [this, registerId, folderId] {
        if (!Show(m_controller->GetRegister(registerId)))
            return;
        if (!folderId.trimmed().isEmpty())
            OpenFolder(folderId, PastaInicial);
        else
            OpenMainFolder(false, QString());
    });
    m_view->SetFilePermissions(m_filePermissions);
    m_view->ShowModal();
}

void TFileManager::Start(TGrCadastro record, const QString &parentRegisterId)
{
    RequireWindow("Start");
    // The reference points into the local copy of the record. The flags and the limit have to be
    // filled in before CreateRegister, which sends the record with its main folder.
    TGrPasta &principal = record.MainFolder;
    principal.Alterar = PermissionFlag(m_folderPermissions, TFolderPermission::UPDATE);
    principal.Excluir = PermissionFlag(m_folderPermissions, TFolderPermission::DELETE);
    principal.Abrir = PermissionFlag(m_folderPermissions, TFolderPermission::OPEN);
    principal.Criar = PermissionFlag(m_folderPermissions, TFolderPermission::CREATE);
    principal.Upload = PermissionFlag(m_folderPermissions, TFolderPermission::UPLOAD);
    principal.MaxFileSize = TServer::Instance()->Arquivo().GetMaxFileSize() / BytesPorMegabyte;
    m_view->SetFolderOpen(false);
    // Capturing the record by reference relies on the wait returning only after the work has
    // ended. The service's ids are written into this method's copy, so the caller's record does
    // not change.
    RunWaitShowing(TituloAguarde, [this, &record, parentRegisterId] {
        if (!Show(m_controller->CreateRegister(record)))
            return;
        OpenMainFolder(true, parentRegisterId);
    });
    m_view->SetFilePermissions(m_filePermissions);
    m_view->ShowModal();
}

// ---------------------------------------------------------------- folders

void TFileManager::CreateFolder()
{
    RequireWindow("CreateFolder");
    std::optional<QString> nome;
    Synchronize([&] { nome = m_view->InputDescription(QStringLiteral("Informações da Pasta"), QString()); });
    // Leaving the dialog without a name, or with nothing but spaces, ends the command without a
    // message.
    if (!nome || nome->trimmed().isEmpty())
        return;
    // The controller leaves just the new folder in mtPastas, so LoadFolders adds a single frame
    // and the list need not be loaded again.
    if (Show(m_controller->CreateFolder(GetCurrentFolder(), *nome, m_folderPermissions)))
        LoadFolders();
}

void TFileManager::DeleteFolder(const QString &folderId, FrameHandle frame)
{
    RequireWindow("DeleteFolder");
    // The frame can be destroyed while the question or the request is pending, for example by a
    // refresh. The guarded pointer is null then, and the removal below is skipped.
    QPointer<QObject> guarda(frame);
    bool sim = false;
    Synchronize([&] {
        sim = m_view->Confirm(
            QStringLiteral("Deseja realmente excluir essa pasta?\r\n\r\n"
                           "Ao excluir todos os arquivos contidos nela serão excluídos também!"));
    });
    if (!sim)
        return;
    if (Show(TServer::Instance()->Pasta().DeleteFolder(folderId)))
        Synchronize([&] {
            if (guarda)
                m_view->RemoveFrame(guarda.data());
        });
}

// Waits for the service, unlike EditFile, and calls done for success and failure alike, after the
// message has been handled. An empty done is allowed.
void TFileManager::EditFolder(const QJsonObject &folder, std::function<void(bool)> done)
{
    RequireWindow("EditFolder");
    const bool ok = Show(TServer::Instance()->Pasta().EditFolder(folder));
    if (done)
        Synchronize([&] { done(ok); });
}

// ---------------------------------------------------------------- files

void TFileManager::DeleteFile(const QString &fileId, FrameHandle frame)
{
    RequireWindow("DeleteFile");
    // Delivered on the interface thread, only while the frame exists.
    TServer::Instance()->Arquivo().DeleteFiles(fileId, frame, [this, frame](IResponse r) {
        // The row leaves the list only once the service has answered and the window accepts the
        // result; until then it stays, and after an error it remains.
        if (m_view->HandleResponse(r))
            m_view->RemoveFrame(frame);
    });
}

// Returns before the service has answered. done is optional; it runs after the message has been
// handled and receives the collector's own success, not the value HandleResponse returns.
void TFileManager::EditFile(
    std::shared_ptr<TGrArquivo> file, FrameHandle frame, std::function<void(bool)> done)
{
    RequireWindow("EditFile");
    TServer::Instance()->Arquivo().EditFile(
        std::move(file), frame, [this, done = std::move(done)](IResponse r) {
            m_view->HandleResponse(r);
            if (done)
                done(r->Sucesso());
        });
}

void TFileManager::DownloadFileView(const QString &fileId)
{
    RequireWindow("DownloadFileView");
    // The work runs on the wait window's task; Show brings the collector back to the interface
    // thread, and an exception is shown by RunWaitShowing.
    RunWaitShowing(TituloBaixando, [this, fileId] { Show(m_controller->DownloadFile(fileId)); });
}

// ---------------------------------------------------------------- uploads and compressions

QList<IUploadItem *> TFileManager::IdleItems(const QList<IUploadItem *> &items)
{
    // A busy row already has a transfer under way, and leaving it out prevents the same file from
    // being sent or compressed twice at once. With all rows busy the result is empty and the
    // callers do nothing.
    QList<IUploadItem *> livres;
    for (IUploadItem *item : items)
        if (!item->Busy())
            livres.append(item);
    return livres;
}

// Checks that there are rows and an open folder, then follows waitAll. With true the files go one
// after another and the returned collector holds every failure. With false the transfers are only
// started: the collector comes back empty, and failures appear later on the rows themselves.
IResponse TFileManager::UploadFiles(const QList<IUploadItem *> &items, bool waitAll)
{
    RequireWindow("UploadFiles");
    if (items.isEmpty()) {
        IResponse r = TResponse::New();
        r->AdicionarErro(QStringLiteral("Não existe nenhum anexo para enviar"));
        return r;
    }
    // Every row goes to the folder the page shows now, whichever was open when it was added.
    bool numero = false;
    // A blank or non-numeric id leaves numero false, and zero or a negative id is refused as well,
    // so a row is only ever given a positive folder id.
    const qint64 pasta = GetCurrentFolder().trimmed().toLongLong(&numero);
    if (!numero || pasta <= 0) {
        IResponse r = TResponse::New();
        r->AdicionarErro(QStringLiteral("Nenhuma pasta está aberta: os arquivos não foram enviados."));
        return r;
    }
    // Busy rows are taken out before the folder is written, because their running transfer uses
    // the same file record.
    const QList<IUploadItem *> livres = IdleItems(items);
    for (IUploadItem *item : livres)
        item->File()->IdPasta = pasta;
    return waitAll ? UploadFilesWithoutThread(livres) : UploadFilesWithThread(livres);
}

// An empty selection is an error, but a selection with nothing left to compress is not. Of an idle
// "a.pdf", a "b.png" and an already compressed "c.pdf" only the first goes on; without it the list
// is empty and the collector carries no message.
IResponse TFileManager::CompressFiles(const QList<IUploadItem *> &items, bool waitAll)
{
    RequireWindow("CompressFiles");
    if (items.isEmpty()) {
        IResponse r = TResponse::New();
        r->AdicionarErro(QStringLiteral("Não existe nenhum anexo para comprimir"));
        return r;
    }
    QList<IUploadItem *> pdfs;
    for (IUploadItem *item : IdleItems(items))
        if (ehPdfNaoComprimido(item))
            pdfs.append(item);
    return waitAll ? CompressFilesWithoutThread(pdfs) : CompressFilesWithThread(pdfs);
}

// Runs the operation on each file in turn and records the outcome twice: in the entry, for the
// row, and in resultado, for the caller. A file that fails does not stop the next ones. An
// exception does, and gives false. falha must contain %1 for the name and %2 for the reason.
bool TFileManager::TransfereUmAUm(QList<Transferencia> &lista, const IResponse &resultado,
    const QString &falha, const std::function<IResponse(TGrArquivo &)> &operacao)
{
    // Marked before the wait starts: the interface stays alive during it, and a second command
    // would otherwise find these rows idle and take them again.
    for (const Transferencia &t : std::as_const(lista))
        t.item->SetBusy(true);
    bool concluiu = true;
    // RunWait is called directly and not through RunWaitShowing, so that an exception goes into
    // resultado and is not shown here as well.
    try {
        // The wait window keeps the interface alive while the files go one after another.
        m_view->RunWait(TituloAguarde, [&] {
            for (Transferencia &t : lista) {
                IResponse r = operacao(*t.arquivo);
                t.ok = r->Sucesso();
                if (!t.ok) {
                    t.motivo = r->Mensagem();
                    // Both texts go into one arg call. With two calls, a file named "a%2.pdf"
                    // would have the %2 in its own name replaced by the reason.
                    resultado->AdicionarErro(falha.arg(t.nome, t.motivo));
                } else {
                    resultado->AdicionarNota(r->Mensagem()); // done otherwise than asked
                }
            }
        });
    } catch (...) {
        resultado->AdicionarErro(mensagemDaExcecao(std::current_exception()));
        concluiu = false;
    }
    // Reached after an exception too, so no row is left busy. The item pointer is used only while
    // contexto is set, because a row may have been destroyed during the wait.
    for (const Transferencia &t : std::as_const(lista))
        if (t.contexto)
            t.item->SetBusy(false);
    return concluiu;
}

// Sends the files one after another and returns when all have been tried or the wait has failed.
// The rows are updated only after the wait, back on the calling thread, from the outcome noted in
// each entry.
IResponse TFileManager::UploadFilesWithoutThread(const QList<IUploadItem *> &items)
{
    IResponse resultado = TResponse::New();
    QList<Transferencia> lista = Transferencias(items);
    if (lista.isEmpty())
        return resultado;
    const bool concluiu = TransfereUmAUm(lista, resultado,
        QStringLiteral("O arquivo %1 não foi enviado. Motivo: %2"), [](TGrArquivo &arquivo) {
            return TServer::Instance()->Arquivo().UploadFile(arquivo, TResponse::New());
        });
    // When the wait itself failed nothing is removed: the user sees the reason and the items still to send.
    if (!concluiu)
        return resultado;
    // One file sent is enough to allow a refresh, even when others failed, since the folder on the
    // service has changed.
    if (std::any_of(lista.cbegin(), lista.cend(), [](const Transferencia &t) { return t.ok; }))
        m_view->SetCanRefresh(true);
    // The rows sent leave; a row the service did not take stays with its reason, to be sent again.
    for (const Transferencia &t : std::as_const(lista)) {
        if (!t.contexto)
            continue;
        if (t.ok)
            t.item->DeleteFile();
        else
            t.item->ShowError(t.motivo);
    }
    return resultado;
}

// Starts a separate upload for every row and returns without waiting. Each row is marked busy
// before its upload begins, so a second command issued meanwhile leaves it out.
IResponse TFileManager::UploadFilesWithThread(const QList<IUploadItem *> &items)
{
    for (IUploadItem *item : items) {
        item->SetBusy(true);
        item->StartUpload();
        // Delivered on the interface thread, only while the item exists. A row sent stays busy
        // until it is removed.
        TServer::Instance()->Arquivo().UploadFile(item->File(), item->Context(), [this, item](IResponse r) {
            const bool ok = r->Sucesso();
            // Lifted only on failure and before the row is told of the end, so that it is idle
            // again and can be picked for another try.
            if (!ok)
                item->SetBusy(false);
            item->EndUpload(ok);
            if (!ok)
                item->ShowError(r->Mensagem());
            else
                m_view->SetCanRefresh(true);
        });
    }
    // Says nothing about the outcome: at this point the uploads have merely been started.
    return TResponse::New();
}

// Follows the same course as the upload, but no row is removed, because a compressed file still
// has to be sent. Rows that failed keep their state, and their reasons are in the returned
// collector.
IResponse TFileManager::CompressFilesWithoutThread(const QList<IUploadItem *> &items)
{
    IResponse resultado = TResponse::New();
    QList<Transferencia> lista = Transferencias(items);
    if (lista.isEmpty())
        return resultado;
    const bool concluiu = TransfereUmAUm(lista, resultado,
        QStringLiteral("O arquivo %1 não foi comprimido. Motivo: %2"), [](TGrArquivo &arquivo) {
            return TServer::Instance()->Arquivo().CompressFile(arquivo, TResponse::New());
        });
    if (!concluiu)
        return resultado;
    bool algumComprimido = false;
    for (const Transferencia &t : std::as_const(lista)) {
        // A compressed item is not compressed again.
        if (t.ok && t.contexto) {
            t.item->SetFileCompressed(true);
            // The size on the row dates from before the compression, so it is measured again from
            // the file on disk.
            t.item->SetSizeText(TFunctions::FormatFileSize(TFunctions::GetFileSize(t.arquivo->Path)));
        }
        // Counts the compression even when its row has gone in the meantime; only the changes to
        // the row depend on contexto.
        algumComprimido = algumComprimido || t.ok;
    }
    if (algumComprimido)
        m_view->SetCanRefresh(true);
    return resultado;
}

// Starts one compression for every row and returns at once. Each callback changes its own row
// only, so the rows finish in any order.
IResponse TFileManager::CompressFilesWithThread(const QList<IUploadItem *> &items)
{
    for (IUploadItem *item : items) {
        item->SetBusy(true);
        item->StartUpload();
        // The callback keeps its own share of the record, because it reads Path once the
        // compression has ended to show the new size.
        std::shared_ptr<TGrArquivo> arquivo = item->File();
        TServer::Instance()->Arquivo().CompressFile(
            arquivo, item->Context(), [this, item, arquivo](IResponse r) {
                // Unlike a sent row, this one becomes idle whatever the result, as it is still to
                // be uploaded. EndUpload gets false on success too: true is what the upload passes
                // for a file that has been sent.
                item->SetBusy(false);
                item->EndUpload(false);
                if (r->Sucesso()) {
                    item->SetFileCompressed(true);
                    item->SetSizeText(TFunctions::FormatFileSize(TFunctions::GetFileSize(arquivo->Path)));
                    m_view->SetCanRefresh(true);
                    if (!r->Mensagem().trimmed().isEmpty())
                        m_view->HandleResponse(r); // the original kept, said as a notice
                } else {
                    item->ShowError(r->Mensagem());
                }
            });
    }
    return TResponse::New();
}

} // namespace vardel
