#pragma once
// The file manager's pictures: the 24 file kinds (by extension), the folder, the drop area and
// the small images of the headers and rows. All are our own SVG drawings, rendered on demand.
//
//   label->setPixmap(TDMImagens::Picture(TDMImagens::IndexOf(".pdf"), 32));   // the PDF page

#include <QPixmap>
#include <QString>

namespace vardel
{

class TDMImagens
{
public:
    static constexpr int Count = 24;
    static constexpr int Other = 20; // any extension outside the table

    enum class Figure { Folder, Drop, Back, Close, Edit, Remove, Ok };

    // Index of the picture of a file kind: the extension with its dot (".PDF", ".pdf"),
    // compared without regard to case; Other for anything not in the table (also "").
    static int IndexOf(const QString &extension);
    // The same for a file name or path ("relatorio.PDF").
    static int IndexOfFile(const QString &fileName);

    // SVG text of a file-kind picture (0..23) or of a figure.
    static QByteArray Svg(int index);
    static QByteArray Svg(Figure figure);

    // The picture drawn at size × size (device-independent pixels).
    static QPixmap Picture(int index, int size = 32);
    static QPixmap Picture(Figure figure, int size = 16);
};

} // namespace vardel
