#pragma once

#include <QString>

// A checked summary. `isExtract`: no model sentence passed the checks, and the text is up to two of the
// facts the model cited, one per line.
struct IntelligenceReading {
    QString text;
    bool isExtract = false;

    friend bool operator==(const IntelligenceReading& a, const IntelligenceReading& b) = default;
};
