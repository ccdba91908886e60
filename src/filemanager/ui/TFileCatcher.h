#pragma once
// One drop of files from the desktop: the local files it carries, in the order the drop lists
// them, and where it landed. Freeing it finishes the drop (the drop event is accepted when it
// carried files).

#include <QList>
#include <QPoint>
#include <QString>
#include <QUrl>

class QDropEvent;
class QMimeData;

namespace vardel
{

class TFileCatcher
{
public:
    explicit TFileCatcher(QDropEvent *event);
    TFileCatcher(const QMimeData *data, QPoint dropPoint);
    ~TFileCatcher();
    TFileCatcher(const TFileCatcher &) = delete;
    TFileCatcher &operator=(const TFileCatcher &) = delete;

    int FileCount() const { return int(m_files.size()); }
    // Full path of the index-th file.
    QString GetFile(int index) const { return m_files.at(index); }
    QPoint DropPoint() const { return m_point; }

    // The local files (not folders) named by a drag's data.
    static QStringList LocalFiles(const QMimeData *data);

private:
    QDropEvent *m_event = nullptr;
    QStringList m_files;
    QPoint m_point;
};

} // namespace vardel
