#pragma once

#include "market/sources/MarketCatalogRefresh.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

class LibraryStore;

// The catalog refresh bar of a price table, without its widgets: the status line of the bar's extensions,
// the button's help tag, the refresh it runs and the one-line feedback of the last refresh. The embedding
// shows it (appear) and hides it (disappear); the bar owns its refresh and cancels it on every restart.
class MarketPriceRefresh : public QObject {
    Q_OBJECT
public:
    MarketPriceRefresh(LibraryStore& store, const QSet<QString>& tlds, bool refreshOnEntry,
                       const QSet<QString>& additionalTLDs = {},
                       const std::optional<QString>& scopeDescription = std::nullopt,
                       QObject* parent = nullptr);
    ~MarketPriceRefresh() override;

    // How the catalogs are read; the network's reader unless a test gives another.
    void setLoader(MarketCatalogs::CatalogReader loader);

    const QSet<QString>& tlds() const { return m_tlds; }
    const QSet<QString>& additionalTLDs() const { return m_additionalTLDs; }
    bool refreshOnEntry() const { return m_refreshOnEntry; }
    const std::optional<QString>& scopeDescription() const { return m_scopeDescription; }

    // Another set of extensions: while the bar is shown, the entry rule runs again.
    void setTlds(const QSet<QString>& tlds);
    void setAdditionalTLDs(const QSet<QString>& tlds) { m_additionalTLDs = tlds; }
    void setScopeDescription(const std::optional<QString>& text);

    // "Último preço confirmado em …", "Consulta sem cotação em …" or "Ainda sem preço confirmado nas
    // fontes online.", from the published library.
    QString statusLine() const;
    // "Consultar as tarifas oficiais de " and the catalogs a refresh asks; empty without extensions.
    QString helpTag() const;
    bool isRefreshing() const { return m_task != nullptr; }
    bool canRefresh() const { return !isRefreshing() && !m_tlds.isEmpty(); }
    // The summary or failure of the last refresh.
    const std::optional<QString>& feedback() const { return m_feedback; }

    // The entry rule: cancel, clear the feedback and, when asked to and not every catalog was checked
    // today, refresh.
    void appear();
    // Leaving: cancel and clear the feedback.
    void disappear();
    // Reads the catalogs for the bar's and the additional extensions and saves what they give.
    void refresh();

signals:
    // The status line, the running state or the feedback may read differently.
    void changed();

private:
    void cancel();
    void finished(const QSet<QString>& tlds, const MarketCatalogs::RefreshResult& result);

    LibraryStore& m_store;
    QSet<QString> m_tlds;
    bool m_refreshOnEntry;
    QSet<QString> m_additionalTLDs;
    std::optional<QString> m_scopeDescription;
    MarketCatalogs::CatalogReader m_loader;
    std::unique_ptr<MarketCatalogs::Refresh> m_task;
    std::optional<QString> m_feedback;
    bool m_shown = false;
};
