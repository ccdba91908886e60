#pragma once
// Helpers of the file window's tests: temporary files of a given size, hover and click on a
// widget, and answering the input dialog that a click opens.

#include "filemanager/ui/TDialogsInput.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace vardel::teste
{

inline QString criaArquivo(const QTemporaryDir &dir, const QString &nome, qint64 tamanho)
{
    const QString caminho = dir.filePath(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(int(tamanho), 'x'));
    return caminho;
}

inline void entra(QWidget *w)
{
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(w, &e);
}

inline void sai(QWidget *w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

inline void clica(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(2, 2));
}

inline bool sublinhado(QWidget *w)
{
    return w->font().underline();
}

// Answers the next input dialog: its caption and prefilled text are recorded; it gets text and
// is closed with "Salvar" (or "Cancelar").
struct RespostaEntrada {
    QString titulo;
    QString inicial;
    bool apareceu = false;
};

inline std::shared_ptr<RespostaEntrada> respondeEntrada(const QString &texto, bool salvar = true)
{
    auto resposta = std::make_shared<RespostaEntrada>();
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, resposta, texto, salvar] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialogo = qobject_cast<TFrmInput *>(w);
            if (!dialogo || !dialogo->isVisible())
                continue;
            resposta->apareceu = true;
            resposta->titulo = dialogo->windowTitle();
            resposta->inicial = dialogo->edtDescricao->text();
            dialogo->edtDescricao->setText(texto);
            (salvar ? dialogo->btnSalvar : dialogo->btnCancelar)->click();
            timer->deleteLater();
            return;
        }
    });
    timer->start();
    QTimer::singleShot(5000, timer, &QObject::deleteLater); // never left running
    return resposta;
}

} // namespace vardel::teste
