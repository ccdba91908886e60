#include "filemanager/ui/TFrmFileControl.h"

#include "environment/base/UserInterface.h"
#include "filemanager/TFileManagerConfig.h"
#include "filemanager/TFunctions.h"
#include "filemanager/ui/TDMImagens.h"
#include "filemanager/ui/TDialogs.h"
#include "filemanager/ui/TDialogsInput.h"
#include "filemanager/ui/TFrameArquivo.h"
#include "filemanager/ui/TFrameFileUpload.h"
#include "filemanager/ui/TFramePasta.h"
#include "filemanager/ui/TFrmDragDropArea.h"
#include "filemanager/ui/TResponseHandler.h"
#include "filemanager/ui/TWait.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace vardel
{

namespace
{

const char *const kStyle = R"(
#FrmFileControl { background: #FFFFFF; }
QWidget#cabecalho { background: #FAF9F8; border-bottom: 1px solid #EDEBE9; }
QLabel#titulo { color: #323130; font-size: 13pt; font-weight: 600; }
QLabel#caminho { color: #605E5C; padding: 6px 14px; }
QWidget#colunas { background: #FAF9F8; border-top: 1px solid #EDEBE9; border-bottom: 1px solid #EDEBE9; }
QWidget#colunas QLabel { color: #605E5C; font-weight: 600; }
QWidget#rodape { background: #FFFFFF; border-top: 1px solid #EDEBE9; }
QPushButton { min-width: 96px; min-height: 28px; padding: 0 14px; border: 1px solid #8A8886;
              border-radius: 2px; background: #FFFFFF; color: #323130; }
QPushButton:hover { background: #F3F2F1; }
QPushButton[principal="true"] { background: #0078D4; border-color: #0078D4; color: #FFFFFF; }
QPushButton[principal="true"]:hover { background: #106EBE; }
QPushButton:disabled, QPushButton[principal="true"]:disabled { background: #F3F2F1; border-color: #C8C6C4;
                                                             color: #A19F9D; }
QLabel#nenhumArquivo { color: #A19F9D; font-style: italic; padding: 24px; }
QScrollArea { border: none; background: #FFFFFF; }
)";

TClickLabel *headerImage(QWidget *parent, TDMImagens::Figure figure, const QString &name, const QString &tip)
{
    auto *l = new TClickLabel(parent);
    l->setObjectName(name);
    l->setPixmap(TDMImagens::Picture(figure, 18));
    l->setFixedSize(30, 30);
    l->setAlignment(Qt::AlignCenter);
    l->setCursor(Qt::PointingHandCursor);
    l->setToolTip(tip);
    return l;
}

QWidget *header(QWidget *page, TClickLabel *back, const QString &title, TClickLabel *close)
{
    auto *bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("cabecalho"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(50);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(6);
    back->setParent(bar);
    close->setParent(bar);
    auto *text = new QLabel(title, bar);
    text->setObjectName(QStringLiteral("titulo"));
    row->addWidget(back);
    row->addWidget(text, 1);
    row->addWidget(close);
    QSizePolicy sp = back->sizePolicy();
    sp.setRetainSizeWhenHidden(true);
    back->setSizePolicy(sp);
    return bar;
}

QScrollArea *scrollingPanel(QWidget *parent, QWidget *&panel, QVBoxLayout *&layout)
{
    auto *area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panel = new QWidget;
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pal);
    layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    area->setWidget(panel);
    area->verticalScrollBar()->setSingleStep(TListColumns::RowHeight);
    return area;
}

QPushButton *button(QWidget *parent, const QString &caption, const QString &name, bool primary = false)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setProperty("principal", primary);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFrmFileControl::TFrmFileControl(QWidget *owner)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmFileControl"));
    setWindowTitle(QStringLiteral("File Control"));
    setModal(true);
    resize(900, 580);
    setStyleSheet(QString::fromLatin1(kStyle));
    m_chooserFolder = QDir::rootPath();
    // The window has no Qt parent (its owner frees it), but it dims the program's main window.
    m_dimmed = owner ? owner->window() : TDialogs::MainWindow();

    pclFileControl = new QStackedWidget(this);
    pclFileControl->setObjectName(QStringLiteral("pclFileControl"));
    tabFilesList = makeListPage();
    tabUploadFiles = makeUploadPage();
    pclFileControl->addWidget(tabFilesList);
    pclFileControl->addWidget(tabUploadFiles);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1); // the border is painted
    layout->addWidget(pclFileControl);

    DragDropArea = new TFrmDragDropArea(pnlDragToUpload, [this](const QString &path) { AddFileItem(path); });
    btnNovaPasta->setVisible(TFileManagerConfig::instance().ShowNovaPasta());
    SetFolderOpen(false); // until the manager opens a folder
    imgPreviousFolder->hide(); // nothing to go back to yet
    pclFileControl->setCurrentWidget(tabFilesList);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TFrmFileControl::~TFrmFileControl()
{
    delete m_overlay.data();
    // The upload items go with their panel; nothing may call back into the window meanwhile.
    for (TFrameFileUpload *item : std::as_const(m_uploads))
        item->SetDeleteFile({});
    m_uploads.clear();
}

QWidget *TFrmFileControl::makeListPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabFilesList"));
    imgPreviousFolder = headerImage(page, TDMImagens::Figure::Back, QStringLiteral("imgPreviousFolder"),
        QStringLiteral("Voltar à pasta anterior"));
    imgClose01 = headerImage(
        page, TDMImagens::Figure::Close, QStringLiteral("imgClose01"), QStringLiteral("Fechar"));
    auto *top = header(page, imgPreviousFolder, QStringLiteral("Lista de Documentos"), imgClose01);

    lblCurrentPath = new QLabel(QStringLiteral("Arquivos"), page);
    lblCurrentPath->setObjectName(QStringLiteral("caminho"));
    lblCurrentPath->setTextFormat(Qt::PlainText);

    auto *columns = new QWidget(page);
    columns->setObjectName(QStringLiteral("colunas"));
    columns->setAttribute(Qt::WA_StyledBackground);
    columns->setFixedHeight(30);
    auto *c = new QHBoxLayout(columns);
    c->setContentsMargins(4, 0, 8, 0);
    c->setSpacing(6);
    auto column = [columns, c](const QString &text, int width, Qt::Alignment align = Qt::AlignLeft) {
        auto *l = new QLabel(text, columns);
        if (width > 0)
            l->setFixedWidth(width);
        l->setAlignment(align | Qt::AlignVCenter);
        c->addWidget(l, width > 0 ? 0 : 1);
        return l;
    };
    column(QStringLiteral("*"), TListColumns::Picture, Qt::AlignHCenter);
    column(QStringLiteral("Descrição"), 0);
    column(QStringLiteral("Tamanho"), TListColumns::Size);
    column(QStringLiteral("Data Inclusão"), TListColumns::Date);
    c->addSpacing(TListColumns::Actions + 6);

    sbFileList = scrollingPanel(page, pnlFileList, m_listLayout);
    pnlFileList->setObjectName(QStringLiteral("pnlFileList"));
    sbFileList->viewport()->installEventFilter(this);

    auto *footer = new QWidget(page);
    footer->setObjectName(QStringLiteral("rodape"));
    footer->setAttribute(Qt::WA_StyledBackground);
    auto *f = new QHBoxLayout(footer);
    f->setContentsMargins(12, 10, 12, 10);
    btnUpload = button(footer, QStringLiteral("Novo Arquivo"), QStringLiteral("btnUpload"), true);
    btnNovaPasta = button(footer, QStringLiteral("Nova Pasta"), QStringLiteral("btnNovaPasta"));
    f->addStretch();
    f->addWidget(btnNovaPasta);
    f->addWidget(btnUpload);

    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(top);
    v->addWidget(lblCurrentPath);
    v->addWidget(columns);
    v->addWidget(sbFileList, 1);
    v->addWidget(footer);

    connect(btnUpload, &QPushButton::clicked, this, &TFrmFileControl::ShowUploadPage);
    connect(btnNovaPasta, &QPushButton::clicked, this, [this] {
        if (m_callbacks.CreateFolder)
            m_callbacks.CreateFolder();
    });
    connect(imgPreviousFolder, &TClickLabel::clicked, this, [this] {
        if (m_callbacks.PreviousFolder)
            m_callbacks.PreviousFolder();
    });
    connect(imgClose01, &TClickLabel::clicked, this, &QDialog::close);
    return page;
}

QWidget *TFrmFileControl::makeUploadPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabUploadFiles"));
    imgBack = headerImage(
        page, TDMImagens::Figure::Back, QStringLiteral("imgBack"), QStringLiteral("Voltar à lista"));
    imgClose02 = headerImage(
        page, TDMImagens::Figure::Close, QStringLiteral("imgClose02"), QStringLiteral("Fechar"));
    auto *top = header(page, imgBack, QStringLiteral("Manutenção de Documentos"), imgClose02);

    lblCurrentPath2 = new QLabel(page);
    lblCurrentPath2->setObjectName(QStringLiteral("caminho"));
    lblCurrentPath2->setTextFormat(Qt::PlainText);

    auto *body = new QWidget(page);
    auto *b = new QHBoxLayout(body);
    b->setContentsMargins(0, 0, 0, 0);
    b->setSpacing(0);
    pnlDragToUpload = new QWidget(body);
    pnlDragToUpload->setObjectName(QStringLiteral("pnlDragToUpload"));
    pnlDragToUpload->setMinimumWidth(300);
    sbContentFiles = scrollingPanel(body, pnlContentFiles, m_uploadLayout);
    pnlContentFiles->setObjectName(QStringLiteral("pnlContentFiles"));
    sbContentFiles->setFixedWidth(400);
    sbContentFiles->setStyleSheet(QStringLiteral("QScrollArea { border-left: 1px solid #EDEBE9; }"));
    sbContentFiles->verticalScrollBar()->setSingleStep(TFrameFileUpload::SmallHeight);
    sbContentFiles->viewport()->installEventFilter(this);
    lblNenhumArquivo = new QLabel(QStringLiteral("Nenhum Arquivo Anexado"), pnlContentFiles);
    lblNenhumArquivo->setObjectName(QStringLiteral("nenhumArquivo"));
    lblNenhumArquivo->setAlignment(Qt::AlignCenter);
    m_uploadLayout->insertWidget(0, lblNenhumArquivo);
    b->addWidget(pnlDragToUpload, 1);
    b->addWidget(sbContentFiles);

    auto *footer = new QWidget(page);
    footer->setObjectName(QStringLiteral("rodape"));
    footer->setAttribute(Qt::WA_StyledBackground);
    auto *f = new QHBoxLayout(footer);
    f->setContentsMargins(12, 10, 12, 10);
    btnAnexar = button(footer, QStringLiteral("Procurar"), QStringLiteral("btnAnexar"));
    btnComprimir = button(footer, QStringLiteral("Comprimir"), QStringLiteral("btnComprimir"));
    btnEnviar = button(footer, QStringLiteral("Enviar"), QStringLiteral("btnEnviar"), true);
    f->addWidget(btnAnexar);
    f->addStretch();
    f->addWidget(btnComprimir);
    f->addWidget(btnEnviar);

    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(top);
    v->addWidget(lblCurrentPath2);
    v->addWidget(body, 1);
    v->addWidget(footer);

    connect(btnAnexar, &QPushButton::clicked, this, &TFrmFileControl::browse);
    connect(btnEnviar, &QPushButton::clicked, this, [this] { send(false); });
    connect(btnComprimir, &QPushButton::clicked, this, [this] { send(true); });
    connect(imgBack, &TClickLabel::clicked, this, &TFrmFileControl::ShowListPage);
    connect(imgClose02, &TClickLabel::clicked, this, &QDialog::close);
    return page;
}

void TFrmFileControl::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The owner (the program's main window) is dimmed while the window is up.
    if (!m_overlay && m_dimmed && m_dimmed != this && m_dimmed->isVisible())
        m_overlay = new TOverlay(m_dimmed);
}

void TFrmFileControl::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(0xC8C6C4));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool TFrmFileControl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel
        && (watched == sbFileList->viewport() || watched == sbContentFiles->viewport())) {
        auto *area = watched == sbFileList->viewport() ? sbFileList : sbContentFiles;
        const int notches = static_cast<QWheelEvent *>(event)->angleDelta().y() / 120;
        if (notches != 0) {
            QScrollBar *bar = area->verticalScrollBar();
            bar->setValue(bar->value() - notches * bar->singleStep());
            area->viewport()->repaint();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Pages

void TFrmFileControl::ShowUploadPage()
{
    lblCurrentPath2->setText(lblCurrentPath->text());
    pclFileControl->setCurrentWidget(tabUploadFiles);
}

void TFrmFileControl::ShowListPage()
{
    pclFileControl->setCurrentWidget(tabFilesList);
    if (m_canRefresh) {
        m_canRefresh = false;
        if (m_callbacks.RefreshFolder)
            m_callbacks.RefreshFolder();
    }
}

// ---- Upload list

void TFrmFileControl::AddFileItem(const QString &path)
{
    lblNenhumArquivo->hide();
    auto *item = new TFrameFileUpload(pnlContentFiles);
    if (m_callbacks.GetNewFrameName)
        item->setObjectName(m_callbacks.GetNewFrameName());
    item->LoadFileData(path, m_callbacks.GetCurrentFolder ? m_callbacks.GetCurrentFolder() : QString(),
        m_viewMode, m_filePermissions);
    item->SetDeleteFile([this](TFrameFileUpload *f) { RemoveFileItem(f); });
    m_uploadLayout->insertWidget(m_uploadLayout->count() - 1, item);
    m_uploads.append(item);
    m_chooserFolder = QFileInfo(path).absolutePath();
}

void TFrmFileControl::RemoveFileItem(TFrameFileUpload *item)
{
    if (!m_uploads.removeOne(item))
        return;
    item->SetDeleteFile({});
    m_uploadLayout->removeWidget(item);
    item->hide();
    // Freed once the event that asked for it (a click on the item itself) has returned.
    item->deleteLater();
    lblNenhumArquivo->setVisible(m_uploads.isEmpty());
}

QList<IUploadItem *> TFrmFileControl::uploadList() const
{
    QList<IUploadItem *> list;
    for (TFrameFileUpload *item : m_uploads)
        list << item;
    return list;
}

void TFrmFileControl::browse()
{
    const std::optional<QStringList> files
        = userInterface().openFiles(QStringLiteral("Selecionar arquivos"), m_chooserFolder);
    if (!files)
        return;
    for (const QString &file : *files)
        if (QFileInfo(file).isFile())
            AddFileItem(file);
}

void TFrmFileControl::send(bool compress)
{
    const auto &callback = compress ? m_callbacks.CompressFiles : m_callbacks.UploadFiles;
    if (!callback)
        return;
    QPointer<TFrmFileControl> self(this);
    const IResponse response = callback(uploadList(), m_waitAll);
    if (self)
        HandleResponse(response);
}

// ---- List page

QList<QWidget *> TFrmFileControl::ListFrames() const
{
    QList<QWidget *> frames;
    for (const QPointer<QWidget> &f : m_listFrames)
        if (f)
            frames << f.data();
    return frames;
}

void TFrmFileControl::takeFrame(QWidget *frame)
{
    m_listLayout->removeWidget(frame);
    frame->hide();
    // A row may be asking for this itself (a click on its name opens the folder and the list
    // is refilled): it is freed once that event has returned.
    frame->deleteLater();
}

void TFrmFileControl::ClearList()
{
    for (qsizetype i = m_listFrames.size() - 1; i >= 0; --i)
        if (QWidget *f = m_listFrames.at(i))
            takeFrame(f);
    m_listFrames.clear();
    sbFileList->verticalScrollBar()->setValue(0);
}

void TFrmFileControl::RemoveFrame(FrameHandle frame)
{
    for (qsizetype i = 0; i < m_listFrames.size(); ++i) {
        if (m_listFrames.at(i) && m_listFrames.at(i).data() == frame) {
            QWidget *f = m_listFrames.at(i);
            m_listFrames.removeAt(i);
            takeFrame(f);
            return;
        }
    }
}

FrameHandle TFrmFileControl::AddFolderFrame(
    const QString &name, const QJsonObject &folder, const FolderFrameCallbacks &callbacks)
{
    auto *frame = new TFramePasta(pnlFileList);
    frame->setObjectName(name);
    frame->LoadFolderData(folder);
    frame->SetCallbacks(callbacks);
    m_listLayout->insertWidget(m_listLayout->count() - 1, frame);
    m_listFrames.append(frame);
    return frame;
}

FrameHandle TFrmFileControl::AddFileFrame(
    const QString &name, std::unique_ptr<TGrArquivo> file, const FileFrameCallbacks &callbacks)
{
    auto *frame = new TFrameArquivo(pnlFileList);
    frame->setObjectName(name);
    frame->SetFile(std::move(file));
    frame->SetCallbacks(callbacks);
    m_listLayout->insertWidget(m_listLayout->count() - 1, frame);
    m_listFrames.append(frame);
    return frame;
}

void TFrmFileControl::SetUploadVisible(bool visible)
{
    btnUpload->setVisible(visible);
}

void TFrmFileControl::SetNovaPastaVisible(bool visible)
{
    btnNovaPasta->setVisible(visible);
}

QString TFrmFileControl::PathText() const
{
    return lblCurrentPath->text();
}

void TFrmFileControl::SetPathText(const QString &text)
{
    lblCurrentPath->setText(TFunctions::TextoVisivel(text));
    if (pclFileControl->currentWidget() == tabUploadFiles)
        lblCurrentPath2->setText(lblCurrentPath->text());
}

void TFrmFileControl::SetFolderOpen(bool open)
{
    btnUpload->setEnabled(open);
    btnNovaPasta->setEnabled(open);
}

void TFrmFileControl::SetBackVisible(bool visible)
{
    imgPreviousFolder->setVisible(visible);
}

// ---- Talking to the user

bool TFrmFileControl::HandleResponse(const IResponse &response)
{
    return TResponseHandler::New(this)->HandleResponse(response);
}

bool TFrmFileControl::Confirm(const QString &question)
{
    return TDialogs::Confirm(question);
}

std::optional<QString> TFrmFileControl::InputDescription(const QString &title, const QString &initial)
{
    QString text;
    if (!TDialogsInput::Show(title, text, initial))
        return std::nullopt;
    return text;
}

void TFrmFileControl::RunWait(const QString &title, std::function<void()> work)
{
    TWait(title).Start(work);
}

void TFrmFileControl::ShowModal()
{
    exec();
}

void RegistraJanelaArquivos()
{
    RegisterFileControlViewFactory([] { return std::make_unique<TFrmFileControl>(); });
}

} // namespace vardel
