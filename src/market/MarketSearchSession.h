#pragma once

#include <QObject>

enum class DiscoveryMode { ideas, exact };
enum class PriceComparisonMode { domains, extensions };

// The market state shared by the discovery and price pages of one window; the window keeps it across
// page switches.
class MarketSearchSession : public QObject {
    Q_OBJECT
public:
    explicit MarketSearchSession(QObject* parent = nullptr) : QObject(parent) {}

    DiscoveryMode mode() const { return m_mode; }
    void setMode(DiscoveryMode mode);
    PriceComparisonMode priceMode() const { return m_priceMode; }
    void setPriceMode(PriceComparisonMode mode);

signals:
    void modeChanged();
    void priceModeChanged();

private:
    DiscoveryMode m_mode = DiscoveryMode::ideas;
    PriceComparisonMode m_priceMode = PriceComparisonMode::domains;
};
