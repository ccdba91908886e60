#include "filemanager/ui/TFramePasta.h"

#include "filemanager/TFunctions.h"
#include "filemanager/ui/TDMImagens.h"
#include "filemanager/ui/TDialogsInput.h"
#include "filemanager/ui/TFrameArquivo.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>

namespace vardel
{

QString FormatListDate(const QString &isoText)
{
    const QString text = isoText.trimmed();
    QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(text, Qt::ISODate);
    if (when.isValid())
        return when.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

TFramePasta::TFramePasta(QWidget *owner)
    : TFrameFileManagerBase(owner)
{
    setFixedHeight(TListColumns::RowHeight);
    imgFolder = new QLabel(this);
    imgFolder->setFixedWidth(TListColumns::Picture);
    imgFolder->setAlignment(Qt::AlignCenter);
    imgFolder->setPixmap(TDMImagens::Picture(TDMImagens::Figure::Folder, 28));
    lblName = new TClickLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->setTextFormat(Qt::PlainText);
    lblName->setStyleSheet(QStringLiteral("color: #323130; font-weight: 600;"));
    lblName->setCursor(Qt::ArrowCursor);
    lblName->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    lblSize = new QLabel(this);
    lblSize->setFixedWidth(TListColumns::Size);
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
    row->addWidget(imgFolder);
    row->addWidget(lblName);
    row->addStretch(1);
    row->addWidget(lblSize);
    row->addWidget(lblDate);
    row->addWidget(actionBox);

    connect(lblName, &TClickLabel::hoverChanged, this, [this](bool over) {
        SetUnderline(lblName, over && m_permissions.contains(TFolderPermission::OPEN));
    });
    connect(lblName, &TClickLabel::clicked, this, &TFramePasta::open);
    connect(lblName, &TClickLabel::doubleClicked, this, &TFramePasta::open);
    connect(imgDelete, &TClickLabel::clicked, this, [this] {
        if (m_callbacks.DeleteFolder)
            m_callbacks.DeleteFolder(GetIdFolder(), this);
    });
    connect(imgEdit, &TClickLabel::clicked, this, &TFramePasta::edit);
}

void TFramePasta::LoadFolderData(const QJsonObject &folder)
{
    m_folder = folder;
    lblName->setText(TFunctions::TextoVisivel(folder.value(QLatin1String("descr_pas")).toString()));
    lblDate->setText(FormatListDate(folder.value(QLatin1String("dta_inc_pas")).toString()));
    m_permissions.clear();
    if (folder.value(QLatin1String("alterar_pas")).toString() == QLatin1String("S"))
        m_permissions.insert(TFolderPermission::UPDATE);
    if (folder.value(QLatin1String("excluir_pas")).toString() == QLatin1String("S"))
        m_permissions.insert(TFolderPermission::DELETE);
    if (folder.value(QLatin1String("abrir_pas")).toString() == QLatin1String("S"))
        m_permissions.insert(TFolderPermission::OPEN);
    lblName->setCursor(
        m_permissions.contains(TFolderPermission::OPEN) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    HoverChanged(Hovered());
}

QString TFramePasta::GetIdFolder() const
{
    const QJsonValue id = m_folder.value(QLatin1String("cod_pas"));
    if (id.isDouble())
        return QString::number(id.toInteger());
    return id.toString();
}

void TFramePasta::HoverChanged(bool hovered)
{
    imgEdit->setVisible(hovered && m_permissions.contains(TFolderPermission::UPDATE));
    imgDelete->setVisible(hovered && m_permissions.contains(TFolderPermission::DELETE));
    if (!hovered)
        SetUnderline(lblName, false);
}

void TFramePasta::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    open();
}

void TFramePasta::open()
{
    if (m_permissions.contains(TFolderPermission::OPEN) && m_callbacks.OpenFolder)
        m_callbacks.OpenFolder(GetIdFolder(), lblName->text());
}

void TFramePasta::edit()
{
    QString text;
    const QString current = lblName->text();
    QPointer<TFramePasta> self(this);
    if (!TDialogsInput::Show(QStringLiteral("Informações da Pasta"), text, current) || !self)
        return;
    if (text == current || !m_callbacks.EditFolder)
        return;
    QJsonObject changed = m_folder;
    changed.insert(QLatin1String("descr_pas"), text);
    m_callbacks.EditFolder(changed, [self, text](bool ok) {
        if (!self)
            return;
        // the service was sent a copy: on failure the row keeps its folder as it was
        if (ok) {
            self->m_folder.insert(QLatin1String("descr_pas"), text);
            self->lblName->setText(TFunctions::TextoVisivel(text));
        }
    });
}

} // namespace vardel
