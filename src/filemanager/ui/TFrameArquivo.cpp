/*
 * Shows one stored file as a row and turns mouse actions into calls of the owner's callbacks.
 * SetFile fills the labels, the picture and the permission set from the record, and the hover and
 * download code reads that set afterwards. Download and delete hand over just the file's id,
 * whereas an edit sends a changed copy and leaves the row's record alone until the answer comes.
 * Two helpers for image buttons that keep their place while hidden are defined here as well.
 */
#include "filemanager/ui/TFrameArquivo.h"

#include "filemanager/TFunctions.h"
#include "filemanager/ui/TDMImagens.h"
#include "filemanager/ui/TDialogsInput.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>

namespace vardel
{

namespace frames
{

// The 16-pixel picture sits in a 24-pixel label, which leaves a 4-pixel margin that also takes
// clicks. The button starts hidden, and its row decides when to show it.
TClickLabel *ImageButton(QWidget *parent, int figure, const QString &tip)
{
    auto *l = new TClickLabel(parent);
    l->setPixmap(TDMImagens::Picture(static_cast<TDMImagens::Figure>(figure), 16));
    l->setFixedSize(24, 24);
    l->setAlignment(Qt::AlignCenter);
    l->setCursor(Qt::PointingHandCursor);
    l->setToolTip(tip);
    HideKeepingPlace(l);
    return l;
}

// The layout goes on reserving the space of the hidden widget, so its neighbours do not jump when
// it comes and goes.
void HideKeepingPlace(QWidget *w)
{
    QSizePolicy sp = w->sizePolicy();
    sp.setRetainSizeWhenHidden(true);
    w->setSizePolicy(sp);
    w->hide();
}

} // namespace frames

TFrameArquivo::TFrameArquivo(QWidget *owner)
    : TFrameFileManagerBase(owner)
    , m_file(std::make_unique<TGrArquivo>())
{
    setFixedHeight(TListColumns::RowHeight);
    imgFile = new QLabel(this);
    imgFile->setFixedWidth(TListColumns::Picture);
    imgFile->setAlignment(Qt::AlignCenter);
    lblName = new TClickLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->setTextFormat(Qt::PlainText);
    lblName->setStyleSheet(QStringLiteral("color: #323130;"));
    lblName->setCursor(Qt::ArrowCursor);
    // The label grows no wider than its text, so hovering and clicking end where the name ends;
    // the stretch after it takes the remaining width.
    lblName->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    lblSize = new QLabel(this);
    lblSize->setFixedWidth(TListColumns::Size);
    lblSize->setStyleSheet(QStringLiteral("color: #605E5C;"));
    lblDate = new QLabel(this);
    lblDate->setFixedWidth(TListColumns::Date);
    lblDate->setStyleSheet(QStringLiteral("color: #605E5C;"));
    auto *actionBox = new QWidget(this);
    actionBox->setFixedWidth(TListColumns::Actions);
    imgEdit = frames::ImageButton(actionBox, int(TDMImagens::Figure::Edit), QStringLiteral("Alterar"));
    imgDelete = frames::ImageButton(actionBox, int(TDMImagens::Figure::Remove), QStringLiteral("Excluir"));
    auto *actions = new QHBoxLayout(actionBox);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(4);
    actions->addWidget(imgEdit);
    actions->addWidget(imgDelete);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 8, 0);
    row->setSpacing(6);
    row->addWidget(imgFile);
    row->addWidget(lblName);
    row->addStretch(1);
    row->addWidget(lblSize);
    row->addWidget(lblDate);
    row->addWidget(actionBox);

    connect(lblName, &TClickLabel::hoverChanged, this, [this](bool over) {
        SetUnderline(lblName, over && m_permissions.contains(TFilePermission::DOWNLOAD));
    });
    connect(lblName, &TClickLabel::clicked, this, &TFrameArquivo::download);
    connect(lblName, &TClickLabel::doubleClicked, this, &TFrameArquivo::download);
    // No permission is tested here: HoverChanged shows this image just with DELETE, so without it
    // there is nothing to click.
    connect(imgDelete, &TClickLabel::clicked, this, [this] {
        if (m_callbacks.DeleteFile)
            m_callbacks.DeleteFile(FileId(), this);
    });
    connect(imgEdit, &TClickLabel::clicked, this, &TFrameArquivo::edit);
}

void TFrameArquivo::SetFile(std::unique_ptr<TGrArquivo> file)
{
    // A null record is replaced by an empty one, so File() and FileId() can rely on m_file.
    m_file = file ? std::move(file) : std::make_unique<TGrArquivo>();
    lblName->setText(TFunctions::TextoVisivel(m_file->Descricao));
    lblName->setToolTip(TFunctions::TextoVisivel(m_file->Nome()));
    lblSize->setText(TFunctions::FormatFileSize(m_file->Tamanho));
    lblDate->setText(m_file->DataInclusao.isValid()
            ? m_file->DataInclusao.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"))
            : QString());
    // The picture comes from the name, since a description may lack the extension.
    m_imageIndex = TDMImagens::IndexOfFile(m_file->Nome());
    imgFile->setPixmap(TDMImagens::Picture(m_imageIndex, 28));
    // Permissions of an earlier record must not carry over. Only an exact "S" grants one; "s" or
    // an empty text does not.
    m_permissions.clear();
    if (m_file->Alterar == QLatin1String("S"))
        m_permissions.insert(TFilePermission::UPDATE);
    if (m_file->Excluir == QLatin1String("S"))
        m_permissions.insert(TFilePermission::DELETE);
    if (m_file->Download == QLatin1String("S"))
        m_permissions.insert(TFilePermission::DOWNLOAD);
    lblName->setCursor(
        m_permissions.contains(TFilePermission::DOWNLOAD) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The mouse may already be over the row, in which case no new hover change would come to bring
    // the images in line with the new permissions.
    HoverChanged(Hovered());
}

void TFrameArquivo::HoverChanged(bool hovered)
{
    imgEdit->setVisible(hovered && m_permissions.contains(TFilePermission::UPDATE));
    imgDelete->setVisible(hovered && m_permissions.contains(TFilePermission::DELETE));
    if (!hovered)
        SetUnderline(lblName, false);
}

void TFrameArquivo::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The row, its picture and its labels (which pass the double click on to the row).
    event->accept();
    download();
}

// Shared by the clicks on the name and the double click on the row; it does nothing without the
// permission or the callback.
void TFrameArquivo::download()
{
    if (m_permissions.contains(TFilePermission::DOWNLOAD) && m_callbacks.DownloadFile)
        m_callbacks.DownloadFile(FileId());
}

void TFrameArquivo::edit()
{
    QString text;
    const QString current = lblName->text();
    QPointer<TFrameArquivo> self(this);
    // The dialog runs its own event loop, in which the row can be destroyed. The row is therefore
    // tested after Show returns and before any member is touched.
    if (!TDialogsInput::Show(QStringLiteral("Informações do Arquivo"), text, current) || !self)
        return;
    // Accepting the text unchanged sends nothing to the service.
    if (text == current || !m_callbacks.EditFile)
        return;
    // The service gets a copy carrying the new description; the row's record takes it only
    // once the service has taken it.
    auto changed = std::make_shared<TGrArquivo>(*m_file);
    changed->Descricao = text;
    // The answer may arrive after the row is gone, so the callback holds a QPointer and its own
    // copy of the text.
    m_callbacks.EditFile(changed, this, [self, text](bool ok) {
        if (!self)
            return;
        // the service was sent a copy: on failure the row keeps its record as it was
        if (ok) {
            self->m_file->Descricao = text;
            self->lblName->setText(TFunctions::TextoVisivel(text));
        }
    });
}

} // namespace vardel
