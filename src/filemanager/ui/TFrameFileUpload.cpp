/*
 * Shows one file chosen for sending and keeps the record that describes it. LoadFileData fills the
 * record and the labels from a path, and an edit changes both together. Two flags, m_busy and
 * m_sent, govern whether the edit and remove images appear: SetBusy sets the first, and EndUpload
 * the second. After a successful send the row shows its tick for half a second, then asks its
 * owner through the m_delete callback to take it away.
 */
#include "filemanager/ui/TFrameFileUpload.h"

#include "filemanager/TFunctions.h"
#include "filemanager/ui/TDMImagens.h"
#include "filemanager/ui/TDialogsInput.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTimer>

namespace vardel
{

namespace
{

TClickLabel *imageButton(QWidget *parent, TDMImagens::Figure figure, const QString &tip)
{
    auto *l = new TClickLabel(parent);
    l->setPixmap(TDMImagens::Picture(figure, 16));
    l->setFixedSize(22, 22);
    l->setAlignment(Qt::AlignCenter);
    l->setCursor(Qt::PointingHandCursor);
    l->setToolTip(tip);
    return l;
}

// A one-line text that takes the width the row leaves it, cut with "…" where it does not fit
// (the whole text stays readable as the tooltip): a long reason never pushes the row's images
// out of view.
class RotuloElidido : public QLabel
{
public:
    using QLabel::QLabel;
    // A width of 0 lets the layout shrink the label freely; the height is still the one QLabel
    // works out for its font.
    QSize minimumSizeHint() const override { return { 0, QLabel::minimumSizeHint().height() }; }
    QSize sizeHint() const override { return { 0, QLabel::sizeHint().height() }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect r = contentsRect();
        // Only the drawn text is cut, to the width of the moment; text() still returns the whole
        // message.
        const QString visivel = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
        style()->drawItemText(&p, r, int(alignment()), palette(), isEnabled(), visivel, foregroundRole());
    }
};

// " 12 " gives 12; an empty text, letters or a number too large for 64 bits give 0.
qint64 folderIdNumber(const QString &folderId)
{
    bool ok = false;
    const qint64 id = folderId.trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

} // namespace

TFrameFileUpload::TFrameFileUpload(QWidget *owner)
    : TFrameFileManagerBase(owner)
    , m_file(std::make_shared<TGrArquivo>())
{
    imgFile = new QLabel(this);
    imgFile->setAlignment(Qt::AlignCenter);
    lblFileName = new TClickLabel(this);
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    lblFileName->setCursor(Qt::PointingHandCursor);
    lblFileName->setStyleSheet(QStringLiteral("color: #323130; font-weight: 600;"));
    lblFileName->setTextFormat(Qt::PlainText);
    lblSize = new QLabel(this);
    lblSize->setStyleSheet(QStringLiteral("color: #605E5C;"));
    lblError = new RotuloElidido(this);
    lblError->setObjectName(QStringLiteral("lblError"));
    // Ignored makes the layout disregard the text's own width and give the label whatever is left
    // over.
    lblError->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblError->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblError->setStyleSheet(QStringLiteral("color: #D13438;"));
    lblError->setTextFormat(Qt::PlainText);
    imgEdit = imageButton(this, TDMImagens::Figure::Edit, QStringLiteral("Alterar a descrição"));
    imgRemove = imageButton(this, TDMImagens::Figure::Remove, QStringLiteral("Remover da lista"));
    imgOk = new QLabel(this);
    imgOk->setPixmap(TDMImagens::Picture(TDMImagens::Figure::Ok, 18));
    imgOk->setFixedSize(22, 22);
    imgOk->setAlignment(Qt::AlignCenter);
    imgOk->hide();
    aiUpload = new TActivityIndicator(this, 18);
    // The ring and the tick keep their space while hidden, so the images beside them do not shift
    // when a send starts or ends.
    for (QWidget *w : { static_cast<QWidget *>(imgOk), static_cast<QWidget *>(aiUpload) }) {
        QSizePolicy sp = w->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        w->setSizePolicy(sp);
    }

    connect(lblFileName, &TClickLabel::hoverChanged, this,
        [this](bool over) { SetUnderline(lblFileName, over); });
    connect(lblFileName, &TClickLabel::clicked, this, [this] {
        // A row that has not been loaded has no document to open.
        if (!m_file->Path.isEmpty())
            TFunctions::AbreDocumento(m_file->Path);
    });
    connect(imgEdit, &TClickLabel::clicked, this, &TFrameFileUpload::editDescription);
    connect(imgRemove, &TClickLabel::clicked, this, [this] {
        // a row whose record a send or a compression is using is not taken away under it
        if (!m_busy)
            DeleteFile();
    });
    applyLayout();
}

// Builds the row for the current view mode. It runs once from the constructor and again on each
// load, so it has to replace what the earlier run set up.
void TFrameFileUpload::applyLayout()
{
    // A widget takes a new layout only once the old one is gone. Deleting a layout frees its
    // nested layouts but not the widgets, which remain children of the row and are placed again
    // below.
    delete layout();
    const bool small = m_viewMode == TViewMode::SMALL;
    setFixedHeight(small ? SmallHeight : LargeHeight);
    imgFile->setFixedSize(small ? 22 : 36, small ? 22 : 36);
    // The constructor gets here before a file has chosen a picture.
    if (m_imageIndex >= 0)
        imgFile->setPixmap(TDMImagens::Picture(m_imageIndex, small ? 20 : 32));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(8);
    row->addWidget(imgFile);
    auto *details = new QHBoxLayout;
    details->setSpacing(10);
    details->addWidget(lblSize);
    details->addWidget(lblError, 1);
    // The small row puts name, size and error on one line; the large one puts the name above the
    // other two, centred between two stretches.
    if (small) {
        row->addWidget(lblFileName);
        row->addLayout(details, 1);
    } else {
        auto *text = new QVBoxLayout;
        text->setSpacing(2);
        text->addStretch();
        text->addWidget(lblFileName);
        text->addLayout(details);
        text->addStretch();
        row->addLayout(text, 1);
    }
    row->addWidget(aiUpload);
    row->addWidget(imgOk);
    row->addWidget(imgEdit);
    row->addWidget(imgRemove);
}

void TFrameFileUpload::LoadFileData(
    const QString &path, const QString &folderId, TViewMode viewMode, const TFilePermissions &permissions)
{
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    const QString suffix = info.suffix();
    // The last suffix with its dot: "relatorio.PDF" gives ".PDF", "a.tar.gz" gives ".gz", and a
    // name without a dot gives an empty text.
    const QString extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    QString shown = fileName;
    if (!extension.isEmpty())
        shown.remove(extension, Qt::CaseInsensitive);
    const qint64 size = TFunctions::GetFileSize(path);

    // The mode and the picture index must be set before applyLayout, which reads both.
    m_viewMode = viewMode;
    m_imageIndex = TDMImagens::IndexOf(extension);
    applyLayout();
    lblFileName->setText(TFunctions::TextoVisivel(shown));
    lblFileName->setToolTip(TFunctions::TextoVisivel(path));
    // A negative size is shown, and stored below, as 0.
    lblSize->setText(TFunctions::FormatFileSize(qMax<qint64>(size, 0)));

    TGrArquivo &f = *m_file;
    f.IdPasta = folderIdNumber(folderId);
    f.Extension = extension;
    f.ContentType = TFunctions::GetFileMIMEType(path);
    f.SetNome(fileName);
    // The record keeps the text as it is; the label shows what TextoVisivel makes of it.
    f.Descricao = shown;
    f.Tamanho = qMax<qint64>(size, 0);
    f.Download = PermissionFlag(permissions, TFilePermission::DOWNLOAD);
    f.Alterar = PermissionFlag(permissions, TFilePermission::UPDATE);
    f.Excluir = PermissionFlag(permissions, TFilePermission::DELETE);
    f.Path = path;
}

void TFrameFileUpload::SetFolderId(const QString &folderId)
{
    m_file->IdPasta = folderIdNumber(folderId);
}

QString TFrameFileUpload::DisplayName() const
{
    return lblFileName->text();
}

void TFrameFileUpload::SetBusy(bool busy)
{
    m_busy = busy;
    // Once the file is sent the images stay hidden, even when the row is no longer busy.
    imgRemove->setVisible(!busy && !m_sent);
    imgEdit->setVisible(!busy && !m_sent);
}

// This changes just the display and clears an earlier error. It does not set m_busy, which the
// handlers test, so that has to come from SetBusy.
void TFrameFileUpload::StartUpload()
{
    // The record is in use: neither removed nor edited until the send or compression ends.
    imgRemove->hide();
    imgEdit->hide();
    lblError->clear();
    aiUpload->Start();
    aiUpload->show();
}

void TFrameFileUpload::EndUpload(bool sent)
{
    aiUpload->Stop();
    aiUpload->hide();
    // A later call with false does not undo an earlier success.
    m_sent = m_sent || sent;
    imgOk->setVisible(sent);
    // After a failure the images return at once if the row is no longer busy, otherwise when
    // SetBusy(false) is called.
    imgRemove->setVisible(!m_sent && !m_busy);
    imgEdit->setVisible(!m_sent && !m_busy);
    // The delay leaves the tick visible for a moment. With the row as the timer's context, the
    // call is dropped if the row is destroyed first.
    if (sent)
        QTimer::singleShot(500, this, [this] { DeleteFile(); });
}

// To be called after StartUpload, which clears the text. The ring and the flags are left as they
// are.
void TFrameFileUpload::ShowError(const QString &message)
{
    lblError->setText(TFunctions::TextoVisivel(message));
    lblError->setToolTip(TFunctions::TextoVisivel(message));
}

// Changes the label alone; the size in the record stays.
void TFrameFileUpload::SetSizeText(const QString &text)
{
    lblSize->setText(text);
}

// The row does not free itself. The owner may do so inside the callback, so nothing here touches
// the row after it.
void TFrameFileUpload::DeleteFile()
{
    if (m_delete)
        m_delete(this);
}

void TFrameFileUpload::editDescription()
{
    // A send or a compression reads the record on a pool thread meanwhile.
    if (m_busy || m_sent)
        return;
    QString text;
    QPointer<TFrameFileUpload> self(this);
    const bool ok = TDialogsInput::Show(QStringLiteral("Informações do Arquivo"), text, m_file->Descricao);
    // While the dialog was open the row may have been destroyed or a send may have begun, so the
    // conditions are tested again. The pointer comes first because the flags are members of the
    // row.
    if (!self || !ok || m_busy || m_sent)
        return;
    m_file->SetNome(text);
    m_file->Descricao = text;
    lblFileName->setText(TFunctions::TextoVisivel(text));
}

} // namespace vardel
