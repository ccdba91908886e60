#include "errors/ui/TFrmErro.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vardel
{

TFrmErro::TFrmErro(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmErro"));
    setWindowTitle(QStringLiteral("Listagem de Erros"));
    resize(640, 354);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

    RzPanel1 = new QFrame(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setFixedHeight(48);
    RzPanel1->setFrameShape(QFrame::StyledPanel);

    Button1 = new QPushButton(QStringLiteral("Fechar"), RzPanel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &TFrmErro::Button1Click);

    auto *painel = new QHBoxLayout(RzPanel1);
    painel->addStretch();
    painel->addWidget(Button1);

    auto *janela = new QVBoxLayout(this);
    janela->setContentsMargins(0, 0, 0, 0);
    janela->setSpacing(0);
    janela->addWidget(Memo1, 1);
    janela->addWidget(RzPanel1);
}

void TFrmErro::adicionaLinha(const QString &linha)
{
    Memo1->appendPlainText(linha);
}

void TFrmErro::adicionaLinhas(const QStringList &linhas)
{
    for (const QString &linha : linhas)
        adicionaLinha(linha);
}

QStringList TFrmErro::linhas() const
{
    const QString texto = Memo1->toPlainText();
    return texto.isEmpty() ? QStringList() : texto.split(QLatin1Char('\n'));
}

void TFrmErro::Button1Click()
{
    close();
}

void TFrmErro::showEvent(QShowEvent *event)
{
    if (!m_centralizado) {
        m_centralizado = true;
        if (QScreen *tela = screen())
            move(tela->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

} // namespace vardel
