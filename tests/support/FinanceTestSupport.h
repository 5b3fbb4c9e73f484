/*
 * Builds readable test values: instants from wall-clock times in a named zone (or São Paulo) and
 * decimals parsed from text.
 */
#pragma once

#include "core/Calendar.h"
#include "core/Decimal.h"

#include <QTest>

// Wall-clock instants in a named zone, for readable date tables.
inline Instant at(const char* zone, int y, int m, int d, int h = 12, int mi = 0, int s = 0)
{
    const auto instant = Calendar(QByteArray(zone)).instant({y, m, d, h, mi, s});
    // A wall time the calendar cannot map gives no instant, and qFatal stops the whole test run
    // here.
    if (!instant)
        qFatal("no such wall time");
    return *instant;
}

inline Instant saoPaulo(int y, int m, int d, int h = 12, int mi = 0, int s = 0)
{
    return at("America/Sao_Paulo", y, m, d, h, mi, s);
}

inline Decimal dec(const char* text)
{
    // The parse result is dereferenced unchecked, so the text must be a valid decimal.
    return *Decimal::parse(std::string_view(text));
}
