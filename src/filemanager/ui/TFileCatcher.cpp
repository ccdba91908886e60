/*
 * Reads the local files out of a drop once, at construction, and answers the drop event on
 * destruction.
 */
#include "filemanager/ui/TFileCatcher.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

namespace vardel
{

QStringList TFileCatcher::LocalFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        // False for folders and for paths that do not exist.
        if (info.isFile())
            files << info.absoluteFilePath();
    }
    return files;
}

TFileCatcher::TFileCatcher(QDropEvent *event)
    : m_event(event)
    , m_files(LocalFiles(event->mimeData()))
    , m_point(event->position().toPoint())
{
}

TFileCatcher::TFileCatcher(const QMimeData *data, QPoint dropPoint)
    : m_files(LocalFiles(data))
    , m_point(dropPoint)
{
}

// The event must outlive this object. Objects built from bare data have no event to answer.
TFileCatcher::~TFileCatcher()
{
    if (!m_event)
        return;
    if (m_files.isEmpty())
        m_event->ignore();
    else
        m_event->acceptProposedAction();
}

} // namespace vardel
