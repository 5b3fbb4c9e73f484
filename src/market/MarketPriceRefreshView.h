#pragma once

#include <QSet>
#include <QString>
#include <QWidget>
#include <optional>

class BusyIndicatorWidget;
class LibraryStore;
class MarketPriceRefresh;
class QLabel;
class QPushButton;

// The catalog refresh bar a price table embeds: the status of its extensions, "Atualizar preços" (Ctrl+R
// in its window) and the feedback of the last refresh. Being shown runs the entry rule; being hidden by
// its page or sheet cancels the refresh, while minimising the window does not.
class MarketPriceRefreshView : public QWidget {
    Q_OBJECT
public:
    MarketPriceRefreshView(LibraryStore& store, const QSet<QString>& tlds, bool refreshOnEntry,
                           const QSet<QString>& additionalTLDs = {},
                           const std::optional<QString>& scopeDescription = std::nullopt,
                           QWidget* parent = nullptr);

    MarketPriceRefresh* controller() const { return m_controller; }
    // Other extensions: while shown, the entry rule runs again.
    void setTlds(const QSet<QString>& tlds);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();

    MarketPriceRefresh* m_controller;
    QLabel* m_status;
    QLabel* m_scope;
    QPushButton* m_button;
    QWidget* m_busy;
    QLabel* m_feedback;
};
