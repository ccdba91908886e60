#pragma once
// Side bar of collapsible groups. Each group has a header that opens and closes it and a
// body with its controls; in exclusive mode opening a group closes the others.

#include <QFrame>
#include <QList>

class QToolButton;
class QVBoxLayout;

namespace vardel
{

class TGrupoBarra : public QFrame
{
    Q_OBJECT
public:
    TGrupoBarra(const QString &titulo, QWidget *parent = nullptr);

    QString titulo() const;
    QToolButton *cabecalho() const { return m_cabecalho; }
    QWidget *corpo() const { return m_corpo; }
    QVBoxLayout *layoutCorpo() const { return m_layoutCorpo; }

    bool aberto() const;
    void setAberto(bool aberto);

signals:
    void alternado(TGrupoBarra *grupo, bool aberto);

private:
    QToolButton *m_cabecalho;
    QWidget *m_corpo;
    QVBoxLayout *m_layoutCorpo;
};

class TBarraLateral : public QFrame
{
    Q_OBJECT
public:
    explicit TBarraLateral(QWidget *parent = nullptr);

    TGrupoBarra *adicionaGrupo(const QString &titulo, const QString &nomeObjeto);
    QList<TGrupoBarra *> grupos() const { return m_grupos; }

    bool exclusivo() const { return m_exclusivo; }
    void setExclusivo(bool exclusivo) { m_exclusivo = exclusivo; }

    // A flat button for a group's body (text beside its picture, as wide as the bar).
    static QToolButton *criaItem(
        const QString &texto, const QIcon &icone, const QString &nomeObjeto, QWidget *parent);

private:
    void grupoAlternado(TGrupoBarra *grupo, bool aberto);

    QVBoxLayout *m_layout;
    QList<TGrupoBarra *> m_grupos;
    bool m_exclusivo = true;
};

} // namespace vardel
