/*
 * Builds page hits with one template whose event name is fixed at construction. The setters fill
 * the fields and return the builder for chaining, Send gives the builder itself as the command,
 * and Execute sends the hit through the client if it still exists.
 */
#pragma once
// Page-view builder: "en" = "page_view", then "dl" = page and "dt" = title.

#include "analytics/IGoogleAnalytics.h"

namespace vardel
{

// Page and first-visit builders differ only in their event name.
template <class Interface>
class TGooglePagina : public Interface, public std::enable_shared_from_this<TGooglePagina<Interface>>
{
public:
    TGooglePagina(std::weak_ptr<IGoogleAnalytics> parent, QString evento)
        : m_parent(std::move(parent))
        , m_evento(std::move(evento))
    {
    }
    QString DocumentHostName() const override { return m_documentHostName; }
    // The setters return IGooglePageView even for the first-visit builder, so Interface must be
    // that type or derive from it.
    IGooglePageView &DocumentHostName(const QString &Value) override
    {
        m_documentHostName = Value;
        return *this;
    }
    QString Page() const override { return m_page; }
    IGooglePageView &Page(const QString &Value) override
    {
        m_page = Value;
        return *this;
    }
    QString Title() const override { return m_title; }
    IGooglePageView &Title(const QString &Value) override
    {
        m_title = Value;
        return *this;
    }
    // The command is this object and not a copy: a Page or Title set between Send and Execute
    // still reaches the hit.
    std::shared_ptr<ICommand> Send() override { return this->shared_from_this(); }
    void Execute() override
    {
        const auto cliente = m_parent.lock();
        if (!cliente)
            return;
        ListaParametros params;
        cliente->PrepareParams(params);
        // The page's own values go in after the common ones, so they win over a parameter of the
        // same name.
        params.set(QStringLiteral("en"), m_evento);
        params.set(QStringLiteral("dl"), m_page);
        params.set(QStringLiteral("dt"), m_title);
        cliente->SendRequest(params, {});
    }

private:
    std::weak_ptr<IGoogleAnalytics> m_parent;
    QString m_evento;
    QString m_documentHostName, m_page, m_title;
};

class TGoogleAnalyticsPageView : public TGooglePagina<IGooglePageView>
{
public:
    explicit TGoogleAnalyticsPageView(std::weak_ptr<IGoogleAnalytics> parent)
        : TGooglePagina(std::move(parent), QStringLiteral("page_view"))
    {
    }
};

} // namespace vardel
