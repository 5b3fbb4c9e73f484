#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Exact base-10 number for money: an unsigned mantissa of at most 38 significant digits, a sign and a
// power-of-ten exponent. Results of arithmetic keep 38 significant digits, rounding half away from zero.
// A not-a-number value exists (it never comes from a file) so that amount checks can refuse it.
__extension__ typedef unsigned __int128 DecimalMantissa;

class Decimal {
public:
    enum class Rounding {
        HalfUp,     // half away from zero
        HalfEven,   // bankers'
        Down,       // toward negative infinity
        Up,         // toward positive infinity
        TowardZero, // truncation
    };

    static constexpr int maxDigits = 38;
    static constexpr int minExponent = -128;
    static constexpr int maxExponent = 127;

    constexpr Decimal() = default;
    Decimal(int value) : Decimal(static_cast<long long>(value)) {}
    Decimal(long long value);

    static Decimal nan();
    // Reads a number written as in JSON or typed plainly: optional sign, digits, optional fraction,
    // optional exponent ("59.90", "-3", "1e5", ".5" is refused). Digits past 38 are rounded; a value
    // whose exponent leaves the range gives nothing.
    static std::optional<Decimal> parse(std::string_view text);
    static std::optional<Decimal> parse(const QString& text);
    // Builds mantissa × 10^exponent exactly (mantissa up to 38 digits).
    static Decimal fromParts(DecimalMantissa mantissa, int exponent, bool negative = false);

    bool isNaN() const { return m_nan; }
    bool isZero() const { return !m_nan && m_mantissa == 0; }
    bool isNegative() const { return !m_nan && m_negative && m_mantissa != 0; }

    DecimalMantissa mantissa() const { return m_mantissa; }
    int exponent() const { return m_exponent; }
    // Number of digits after the decimal point in plain notation (0 for whole numbers).
    int scale() const { return m_exponent < 0 ? -m_exponent : 0; }

    // Plain notation, no exponent, no trailing zeros after the point: "59.9", "12", "-0.5", "NaN".
    std::string toStdString() const;
    // The same text written at `out`, which has room for maxTextLength bytes; returns its end.
    char* toChars(char* out) const;
    // Sign, 39 digits and 127 zeros, or "-0." and 128 digits.
    static constexpr int maxTextLength = 1 + 39 + maxExponent + 1;
    QString toString() const { return QString::fromStdString(toStdString()); }
    double toDouble() const;
    // The whole part, truncated toward zero; nothing when it does not fit or for not-a-number.
    std::optional<long long> toInteger() const;

    Decimal rounded(int scale, Rounding mode = Rounding::HalfUp) const;

    Decimal operator-() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }
    Decimal& operator/=(const Decimal& o) { return *this = *this / o; }

    // Comparison by value (2.5 == 2.50); not-a-number is unordered and equal to nothing but itself,
    // so that two records holding it compare equal.
    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::partial_ordering operator<=>(const Decimal& a, const Decimal& b);

    // Integers that compare as the values do: each value's digits on the smallest exponent among them.
    // Nothing when a value is not a number or does not fit 63 bits that way.
    static std::optional<std::vector<qint64>> orderKeys(const std::vector<Decimal>& values);

private:
    DecimalMantissa m_mantissa = 0;
    int m_exponent = 0;
    bool m_negative = false;
    bool m_nan = false;

    void normalize();
};

size_t qHash(const Decimal& d, size_t seed = 0);
