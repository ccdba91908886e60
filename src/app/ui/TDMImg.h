#pragma once
// The program's image lists. The windows take their pictures from here by list and index,
// so that one picture is drawn once and looks the same everywhere.

#include <QIcon>
#include <QList>
#include <QObject>

namespace vardel
{

class TDMImg : public QObject
{
    Q_OBJECT
public:
    explicit TDMImg(QObject *parent = nullptr);
    ~TDMImg() override;

    // Index of the folder picture in Img16x16 (enabled) and of its greyed form (disabled).
    static constexpr int kPasta = 20;
    static constexpr int kPastaDesabilitada = 21;

    QList<QIcon> Img16x16;
    QList<QIcon> ImgImpressao;
    QList<QIcon> ImgCadastro32x32;
    QList<QIcon> Img24x24;
    QList<QIcon> ImgCadastro26x26;
    QList<QIcon> ImgGeral32x32;
    QList<QIcon> ImgGeral26x26;
    QList<QIcon> ImgGeral48x48;

    // One icon made of an enabled and a disabled picture of Img16x16 (empty icon for a bad index).
    QIcon icone16(int habilitada, int desabilitada) const;
};

// The program's image module while it exists (created at start-up after the main window).
TDMImg *DMImg();

// Pictures drawn by the program itself (SVG), by name: "pasta", "gerar", "anexo",
// "parametros", "sisocp", "sisadi", "siops", "sair", "calendario", "menu", "lupa",
// "aguarde", "ok". A null icon for an unknown name. claro: drawn for a dark background.
QIcon iconeVardel(const QString &nome, bool claro = false);

} // namespace vardel
