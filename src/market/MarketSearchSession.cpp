#include "market/MarketSearchSession.h"

void MarketSearchSession::setMode(DiscoveryMode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit modeChanged();
}

void MarketSearchSession::setPriceMode(PriceComparisonMode mode)
{
    if (m_priceMode == mode)
        return;
    m_priceMode = mode;
    emit priceModeChanged();
}
