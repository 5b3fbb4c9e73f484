/*
 * Implements the Decimal number type: reading text, normalising, formatting, rounding, arithmetic,
 * comparison and hashing. Each arithmetic result is first computed exactly, or with a sticky flag
 * for cut digits, in the 256-bit U256. reduce() then rounds it to 38 digits through roundAway(),
 * and normalize() strips trailing zeros and clamps the exponent to the range, underflowing to zero
 * or overflowing to not-a-number. After normalize(), zero has exponent 0 and a positive sign, and
 * a non-zero mantissa ends in a non-zero digit, so operator== and qHash can work on the stored
 * parts or the text.
 */
#include "core/Decimal.h"

#include <QHashFunctions>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using u128 = DecimalMantissa;

// A 256-bit unsigned integer, enough for the exact product of two 38-digit mantissas and for a
// scaled dividend of 77 digits.
struct U256 {
    // w[0] holds the least significant 64 bits, w[3] the most.
    std::array<uint64_t, 4> w{}; // little-endian limbs

    static U256 from(u128 v)
    {
        U256 r;
        r.w[0] = static_cast<uint64_t>(v);
        r.w[1] = static_cast<uint64_t>(v >> 64);
        return r;
    }
    bool isZero() const { return (w[0] | w[1] | w[2] | w[3]) == 0; }
    bool fits128() const { return w[2] == 0 && w[3] == 0; }
    u128 low128() const { return (static_cast<u128>(w[1]) << 64) | w[0]; }

    // Multiplies by a small factor; the caller keeps the result below 2^256.
    void mulSmall(uint64_t f)
    {
        // limb × f + carry fits in 128 bits: at most (2^64−1)² + (2^64−1) = 2^128 − 2^64. A carry
        // out of w[3] is lost.
        u128 carry = 0;
        for (auto& limb : w) {
            u128 p = static_cast<u128>(limb) * f + carry;
            limb = static_cast<uint64_t>(p);
            carry = p >> 64;
        }
    }
    // Schoolbook division from the top limb. rem stays below d, so (rem << 64) | w[i] fits in 128
    // bits. d must not be zero; the return value is the remainder.
    uint64_t divSmall(uint64_t d)
    {
        u128 rem = 0;
        for (int i = 3; i >= 0; --i) {
            u128 cur = (rem << 64) | w[i];
            w[i] = static_cast<uint64_t>(cur / d);
            rem = cur % d;
        }
        return static_cast<uint64_t>(rem);
    }
    void add(const U256& o)
    {
        u128 carry = 0;
        for (int i = 0; i < 4; ++i) {
            u128 s = static_cast<u128>(w[i]) + o.w[i] + carry;
            w[i] = static_cast<uint64_t>(s);
            carry = s >> 64;
        }
    }
    void sub(const U256& o) // requires *this >= o
    {
        uint64_t borrow = 0;
        for (int i = 0; i < 4; ++i) {
            uint64_t a = w[i];
            uint64_t r = a - o.w[i] - borrow;
            // Borrow when a is less than o.w[i] + borrow, tested without forming that sum, which
            // could wrap.
            borrow = (a < o.w[i] || (a == o.w[i] && borrow)) ? 1 : 0;
            w[i] = r;
        }
    }
    // Compares from the most significant limb down and returns −1, 0 or 1.
    int compare(const U256& o) const
    {
        for (int i = 3; i >= 0; --i) {
            if (w[i] != o.w[i])
                return w[i] < o.w[i] ? -1 : 1;
        }
        return 0;
    }
    void shiftLeft1()
    {
        for (int i = 3; i > 0; --i)
            w[i] = (w[i] << 1) | (w[i - 1] >> 63);
        w[0] <<= 1;
    }
    bool bit(int i) const { return (w[i / 64] >> (i % 64)) & 1; }

    // Multiplies the 64-bit halves crosswise: a = a1·2^64 + a0, so a·b = p11·2^128 + (p01 +
    // p10)·2^64 + p00.
    static U256 mul(u128 a, u128 b)
    {
        const uint64_t a0 = static_cast<uint64_t>(a), a1 = static_cast<uint64_t>(a >> 64);
        const uint64_t b0 = static_cast<uint64_t>(b), b1 = static_cast<uint64_t>(b >> 64);
        U256 r;
        const u128 p00 = static_cast<u128>(a0) * b0;
        const u128 p01 = static_cast<u128>(a0) * b1;
        const u128 p10 = static_cast<u128>(a1) * b0;
        const u128 p11 = static_cast<u128>(a1) * b1;
        r.w[0] = static_cast<uint64_t>(p00);
        // Three terms each below 2^64 fit in a u128, and the excess carries into high.
        u128 mid = (p00 >> 64) + static_cast<uint64_t>(p01) + static_cast<uint64_t>(p10);
        r.w[1] = static_cast<uint64_t>(mid);
        u128 high = (mid >> 64) + (p01 >> 64) + (p10 >> 64) + static_cast<uint64_t>(p11);
        r.w[2] = static_cast<uint64_t>(high);
        r.w[3] = static_cast<uint64_t>((high >> 64) + (p11 >> 64));
        return r;
    }

    // Quotient and remainder by a 128-bit divisor: limb by limb when it fits 64 bits (the usual small
    // counts and prices), else bit by bit.
    static U256 divmod(const U256& n, u128 d, u128& remainder)
    {
        if (d >> 64 == 0) {
            U256 q = n;
            remainder = q.divSmall(static_cast<uint64_t>(d));
            return q;
        }
        U256 q;
        U256 rem;
        const U256 dd = from(d);
        // Restoring binary long division, one dividend bit per step. rem stays below d before each
        // shift, so it never exceeds 129 bits.
        for (int i = 255; i >= 0; --i) {
            rem.shiftLeft1();
            rem.w[0] |= n.bit(i) ? 1 : 0;
            if (rem.compare(dd) >= 0) {
                rem.sub(dd);
                q.w[i / 64] |= (uint64_t{1} << (i % 64));
            }
        }
        remainder = rem.low128();
        return q;
    }
};

// Valid for n up to 38, since 10^38 < 2^128; every caller keeps n within that.
u128 pow10(int n)
{
    u128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// A mantissa must stay strictly below this, so it has at most 38 digits.
const u128 kMaxMantissa = pow10(Decimal::maxDigits); // exclusive bound

// Counts the powers 10^1..10^38 that v reaches. For example, v = 999 stops at n = 3 because 999 <
// 1000; zero counts as one digit.
int digitCount(u128 v)
{
    // Compared with the powers of ten: a division of 128-bit numbers per digit made this the cost of
    // every comparison and sum of prices.
    static const auto powers = [] {
        std::array<u128, 39> p{};
        p[0] = 1;
        for (size_t i = 1; i < p.size(); ++i)
            p[i] = p[i - 1] * 10;
        return p;
    }();
    int n = 1;
    while (n < int(powers.size()) && v >= powers[size_t(n)])
        ++n;
    return n;
}

// Divides out decimal digits until the value fits in 128 bits, then counts the rest. It works on a
// copy.
int digitCount(U256 v)
{
    int n = 0;
    while (!v.fits128()) {
        v.divSmall(10);
        ++n;
    }
    return n + digitCount(v.low128());
}

// Whether to move away from zero, given the dropped part as its first digit and whether anything
// non-zero follows it.
bool roundAway(Decimal::Rounding mode, bool negative, u128 kept, int firstDropped, bool restNonZero)
{
    // Only HalfEven uses kept, to break an exact tie toward an even digit. For example, kept 2
    // with dropped "5" stays 2, while kept 3 goes to 4.
    const bool anyDropped = firstDropped != 0 || restNonZero;
    switch (mode) {
    case Decimal::Rounding::HalfUp:
        // HalfUp looks only at the first dropped digit: "5" followed by anything rounds away.
        return firstDropped >= 5;
    case Decimal::Rounding::HalfEven:
        if (firstDropped > 5 || (firstDropped == 5 && restNonZero))
            return true;
        if (firstDropped == 5)
            return (kept % 2) == 1;
        return false;
    case Decimal::Rounding::Down:
        // Toward negative infinity moves a negative value away from zero and leaves a positive one
        // as it is.
        return negative && anyDropped;
    case Decimal::Rounding::Up:
        return !negative && anyDropped;
    case Decimal::Rounding::TowardZero:
        return false;
    }
    return false;
}

struct Reduced {
    u128 mantissa;
    int exponent;
};

// Brings a wide mantissa down to at most 38 digits; `sticky` says that non-zero digits were
// already dropped below it.
Reduced reduce(U256 m, int exponent, bool negative, bool sticky,
               Decimal::Rounding mode = Decimal::Rounding::HalfUp)
{
    const int digits = digitCount(m);
    int drop = std::max(0, digits - Decimal::maxDigits);
    if (drop == 0 && !sticky)
        return {m.low128(), exponent};
    // With no digit to drop, the sticky part lies below the last digit. As first digit 0 with
    // non-zero rest, it moves only the Up and Down modes.
    if (drop == 0) {
        // Only a sticky remainder below the last digit: it is less than half a unit.
        const bool away = roundAway(mode, negative, m.low128(), 0, true);
        u128 r = m.low128() + (away ? 1 : 0);
        // Rounding 38 nines up gives exactly 10^38, so dividing by 10 is exact.
        if (r >= kMaxMantissa) {
            r /= 10;
            ++exponent;
        }
        return {r, exponent};
    }
    bool rest = sticky;
    int first = 0;
    // Digits leave from the least significant end, so the last one divided out is the highest
    // dropped digit. Earlier ones only feed rest.
    for (int i = 0; i < drop; ++i) {
        const uint64_t d = m.divSmall(10);
        if (i == drop - 1)
            first = static_cast<int>(d);
        else if (d != 0)
            rest = true;
    }
    u128 kept = m.low128();
    exponent += drop;
    if (roundAway(mode, negative, kept, first, rest))
        ++kept;
    // 38 nines plus one becomes 10^38; the division by 10 is exact and moves the value up one
    // place.
    if (kept >= kMaxMantissa) {
        kept /= 10;
        ++exponent;
    }
    return {kept, exponent};
}

} // namespace

Decimal::Decimal(long long value)
{
    m_negative = value < 0;
    // Negating the smallest value overflows; go through unsigned arithmetic.
    m_mantissa = m_negative ? static_cast<u128>(-(value + 1)) + 1 : static_cast<u128>(value);
    normalize();
}

Decimal Decimal::nan()
{
    Decimal d;
    d.m_nan = true;
    return d;
}

Decimal Decimal::fromParts(DecimalMantissa mantissa, int exponent, bool negative)
{
    Decimal d;
    // A mantissa of 39 digits is rounded half up to 38 here rather than refused.
    Reduced r = reduce(U256::from(mantissa), exponent, negative, false);
    d.m_mantissa = r.mantissa;
    d.m_exponent = r.exponent;
    d.m_negative = negative;
    d.normalize();
    return d;
}

void Decimal::normalize()
{
    // Not-a-number keeps all-zero parts so that copies of it compare and print alike.
    if (m_nan) {
        m_mantissa = 0;
        m_exponent = 0;
        m_negative = false;
        return;
    }
    if (m_mantissa == 0) {
        m_exponent = 0;
        m_negative = false;
        return;
    }
    // Trailing zeros: in 64 bits, far cheaper, when the mantissa fits them.
    if (m_mantissa >> 64 == 0) {
        auto m = static_cast<uint64_t>(m_mantissa);
        while (m % 10 == 0) {
            m /= 10;
            ++m_exponent;
        }
        m_mantissa = m;
    }
    while (m_mantissa % 10 == 0) {
        m_mantissa /= 10;
        ++m_exponent;
    }
    // Rounds half up at the smallest exponent. For example, 55 × 10^−129 gives q 5 and rem 5, and
    // 10 ≥ 10 rounds it to 6 × 10^−128. rem × 2 < 2 × 10^38 fits in 128 bits.
    if (m_exponent < minExponent) {
        // Underflow: keep what fits at the smallest exponent.
        const int drop = minExponent - m_exponent;
        // With more than 38 places to drop, the whole mantissa lies below half a unit, and the
        // guard also keeps pow10 within range.
        if (drop > maxDigits) {
            m_mantissa = 0;
        } else {
            const u128 div = pow10(drop);
            const u128 q = m_mantissa / div;
            const u128 rem = m_mantissa % div;
            m_mantissa = q + (rem * 2 >= div ? 1 : 0);
        }
        m_exponent = minExponent;
        if (m_mantissa == 0) {
            m_exponent = 0;
            m_negative = false;
            return;
        }
        // Rounding up can produce new trailing zeros, as 95 → 10 does, and they are stripped
        // again.
        while (m_mantissa % 10 == 0) {
            m_mantissa /= 10;
            ++m_exponent;
        }
    }
    if (m_exponent > maxExponent) {
        // Plain notation can still hold it if the mantissa has room for the zeros.
        while (m_exponent > maxExponent && m_mantissa * 10 < kMaxMantissa) {
            m_mantissa *= 10;
            --m_exponent;
        }
        if (m_exponent > maxExponent)
            *this = nan();
    }
}

std::optional<Decimal> Decimal::parse(std::string_view s)
{
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    U256 m;
    bool sticky = false;
    int significant = 0;
    int exponent = 0;
    int intDigits = 0;
    int fracDigits = 0;
    // Leading zeros are not significant, but in the fraction they still move the exponent. Up to
    // 39 significant digits are kept so that reduce() has a rounding digit; later digits only set
    // sticky or, in the integer part, raise the exponent. For example, "0.050" gives 50 × 10^−3,
    // which normalize() turns into 5 × 10^−2.
    auto takeDigit = [&](int d, bool fraction) {
        if (significant == 0 && d == 0) {
            if (fraction)
                --exponent;
            return;
        }
        if (significant < maxDigits + 1) {
            m.mulSmall(10);
            m.add(U256::from(static_cast<u128>(d)));
            ++significant;
            if (fraction)
                --exponent;
        } else {
            if (d != 0)
                sticky = true;
            if (!fraction)
                ++exponent;
        }
    };
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        takeDigit(s[i] - '0', false);
        ++intDigits;
        ++i;
    }
    // At least one integer digit is required, so ".5" and a bare sign fail.
    if (intDigits == 0)
        return std::nullopt;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            takeDigit(s[i] - '0', true);
            ++fracDigits;
            ++i;
        }
        // A point must be followed by a digit, so "5." fails.
        if (fracDigits == 0)
            return std::nullopt;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
            expNegative = s[i] == '-';
            ++i;
        }
        long long e = 0;
        int expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            // Digits beyond the cap are consumed but no longer added, which keeps e bounded before
            // it joins the int exponent.
            if (e < 100000)
                e = e * 10 + (s[i] - '0');
            ++expDigits;
            ++i;
        }
        if (expDigits == 0)
            return std::nullopt;
        exponent += static_cast<int>(expNegative ? -e : e);
    }
    // Any character left over, such as a space or a second point, makes the whole text invalid.
    if (i != s.size())
        return std::nullopt;
    // Text whose digits are all zeros is zero whatever its sign or exponent, as in "-0.00e5".
    if (m.isZero())
        return Decimal();
    Reduced r = reduce(m, exponent, negative, sticky);
    Decimal d;
    d.m_mantissa = r.mantissa;
    d.m_exponent = r.exponent;
    d.m_negative = negative;
    // The place just above the leading digit; above 127 + 38, normalize() could not bring the
    // value back into range.
    const int magnitude = r.exponent + digitCount(r.mantissa);
    if (magnitude > maxExponent + maxDigits)
        return std::nullopt;
    d.normalize();
    if (d.m_nan)
        return std::nullopt;
    return d;
}

std::optional<Decimal> Decimal::parse(const QString& text)
{
    // Non-ASCII characters become bytes that fail the digit and sign checks.
    const QByteArray utf8 = text.toUtf8();
    return parse(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

char* Decimal::toChars(char* out) const
{
    if (m_nan) {
        std::memcpy(out, "NaN", 3);
        return out + 3;
    }
    // 40 bytes hold the at most 38 digits of a mantissa, filled from the right.
    char digits[40];
    char* const digitsEnd = digits + sizeof digits;
    char* first = digitsEnd;
    u128 v = m_mantissa;
    do {
        *--first = static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
    } while (v != 0);
    const int len = static_cast<int>(digitsEnd - first);
    // isNegative() is false for zero, so zero never prints "-".
    if (isNegative())
        *out++ = '-';
    if (m_exponent >= 0) {
        out = std::copy(first, digitsEnd, out);
        // Zero prints as "0" whatever its exponent.
        if (m_mantissa != 0)
            out = std::fill_n(out, m_exponent, '0');
    } else {
        const int fraction = -m_exponent;
        // For example, 12345 at exponent −2 gives "123.45", and 5 at exponent −3 takes the else
        // branch: "0." then "00" then "5", giving "0.005".
        if (len > fraction) {
            out = std::copy(first, digitsEnd - fraction, out);
            *out++ = '.';
            out = std::copy(digitsEnd - fraction, digitsEnd, out);
        } else {
            *out++ = '0';
            *out++ = '.';
            out = std::fill_n(out, fraction - len, '0');
            out = std::copy(first, digitsEnd, out);
        }
    }
    return out;
}

std::string Decimal::toStdString() const
{
    // maxTextLength covers the longest text toChars can write.
    char text[maxTextLength];
    return std::string(text, toChars(text));
}

double Decimal::toDouble() const
{
    if (m_nan)
        return std::numeric_limits<double>::quiet_NaN();
    // Locale-independent: strtod would follow the C locale's decimal separator.
    const std::string text = toStdString();
    double value = 0;
    // The plain notation is always well formed, and from_chars gives the nearest double to it.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::optional<long long> Decimal::toInteger() const
{
    if (m_nan)
        return std::nullopt;
    u128 v = m_mantissa;
    if (m_exponent < 0) {
        // A mantissa below 10^38 divided by more than 38 powers of ten has whole part zero.
        if (-m_exponent > maxDigits)
            v = 0;
        else
            v /= pow10(-m_exponent);
    } else {
        for (int i = 0; i < m_exponent; ++i) {
            // The check before each step keeps v × 10 below 2^67, far inside 128 bits.
            if (v > static_cast<u128>(std::numeric_limits<long long>::max()))
                return std::nullopt;
            v *= 10;
        }
    }
    // The magnitude must not exceed the largest long long.
    if (v > static_cast<u128>(std::numeric_limits<long long>::max()))
        return std::nullopt;
    const long long r = static_cast<long long>(v);
    return isNegative() ? -r : r;
}

Decimal Decimal::rounded(int scale, Rounding mode) const
{
    // scale is the number of fraction digits kept, and a negative scale rounds to tens, hundreds
    // and so on. A value with no digits below 10^−scale is returned unchanged.
    if (m_nan || m_exponent >= -scale)
        return *this;
    // For example, 1.2345 (12345, −4) at scale 2 has drop 2: kept 123, rem 45, first 4, rest true.
    // HalfUp leaves 1.23.
    const int drop = -scale - m_exponent;
    Decimal d;
    if (drop > maxDigits) {
        // Every digit lies below the rounding place.
        const bool away = roundAway(mode, m_negative, 0, 0, m_mantissa != 0);
        d.m_mantissa = away ? 1 : 0;
    } else {
        const u128 div = pow10(drop);
        u128 kept = m_mantissa / div;
        const u128 rem = m_mantissa % div;
        const u128 unit = div / 10;
        const int first = unit == 0 ? 0 : static_cast<int>(rem / unit);
        const bool rest = unit == 0 ? false : (rem % unit) != 0;
        if (roundAway(mode, m_negative, kept, first, rest))
            ++kept;
        d.m_mantissa = kept;
    }
    d.m_exponent = -scale;
    d.m_negative = m_negative;
    d.normalize();
    return d;
}

Decimal Decimal::operator-() const
{
    Decimal d = *this;
    // Zero and not-a-number keep a positive sign, which preserves the normalised form.
    if (!d.m_nan && d.m_mantissa != 0)
        d.m_negative = !d.m_negative;
    return d;
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    if (a.m_nan || b.m_nan)
        return Decimal::nan();
    if (a.m_mantissa == 0)
        return b;
    if (b.m_mantissa == 0)
        return a;
    // hi is the operand with the larger exponent; it is scaled up onto lo's exponent so that the
    // two mantissas line up.
    const Decimal& hi = a.m_exponent >= b.m_exponent ? a : b;
    const Decimal& lo = a.m_exponent >= b.m_exponent ? b : a;
    int diff = hi.m_exponent - lo.m_exponent;
    // Amounts of money: both under 18 digits and close in scale, the exact result has at most 37 digits,
    // so nothing is rounded and the wide arithmetic below is not needed.
    constexpr u128 below18Digits = 1'000'000'000'000'000'000ULL;
    if (diff <= 18 && hi.m_mantissa < below18Digits && lo.m_mantissa < below18Digits) {
        static constexpr uint64_t powers[] = {1ULL,
                                              10ULL,
                                              100ULL,
                                              1'000ULL,
                                              10'000ULL,
                                              100'000ULL,
                                              1'000'000ULL,
                                              10'000'000ULL,
                                              100'000'000ULL,
                                              1'000'000'000ULL,
                                              10'000'000'000ULL,
                                              100'000'000'000ULL,
                                              1'000'000'000'000ULL,
                                              10'000'000'000'000ULL,
                                              100'000'000'000'000ULL,
                                              1'000'000'000'000'000ULL,
                                              10'000'000'000'000'000ULL,
                                              100'000'000'000'000'000ULL,
                                              1'000'000'000'000'000'000ULL};
        // Below 10^18 × 10^18, plus the other operand, fits in 128 bits. For example, 59.9 + 0.01
        // gives 599 × 10 + 1 = 5991 at exponent −2.
        const u128 scaled = hi.m_mantissa * powers[diff];
        Decimal d;
        d.m_exponent = lo.m_exponent;
        if (hi.m_negative == lo.m_negative) {
            d.m_mantissa = scaled + lo.m_mantissa;
            d.m_negative = hi.m_negative;
        } else if (scaled >= lo.m_mantissa) {
            d.m_mantissa = scaled - lo.m_mantissa;
            d.m_negative = hi.m_negative;
        } else {
            d.m_mantissa = lo.m_mantissa - scaled;
            d.m_negative = lo.m_negative;
        }
        d.normalize();
        return d;
    }
    U256 hm = U256::from(hi.m_mantissa);
    U256 lm = U256::from(lo.m_mantissa);
    int exponent = lo.m_exponent;
    bool sticky = false;
    // Aligned exactly while the larger operand scaled up still fits; beyond that the smaller one is cut
    // and what was cut only decides rounding.
    constexpr int maxShift = Decimal::maxDigits + 1;
    if (diff > maxShift) {
        // For example, diff 45 cuts 6 digits from lm and scales hm by 39 places. hm then stays
        // below 10^77, which fits in 256 bits even after adding lm.
        const int cut = diff - maxShift;
        for (int i = 0; i < cut && !lm.isZero(); ++i) {
            if (lm.divSmall(10) != 0)
                sticky = true;
        }
        exponent = lo.m_exponent + cut;
        diff = maxShift;
    }
    for (int i = 0; i < diff; ++i)
        hm.mulSmall(10);
    bool negative;
    U256 sum;
    if (hi.m_negative == lo.m_negative) {
        sum = hm;
        sum.add(lm);
        negative = hi.m_negative;
    } else if (hm.compare(lm) >= 0) {
        // With a cut, the true smaller operand lies strictly between lm and lm + 1.
        if (sticky)
            lm.add(U256::from(1));
        sum = hm;
        sum.sub(lm);
        negative = hi.m_negative;
    } else {
        sum = lm;
        sum.sub(hm);
        negative = lo.m_negative;
    }
    Reduced r = reduce(sum, exponent, negative, sticky);
    Decimal d;
    d.m_mantissa = r.mantissa;
    d.m_exponent = r.exponent;
    d.m_negative = negative;
    d.normalize();
    return d;
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    // Subtraction is addition of the negation, so it shares the same rounding.
    return a + (-b);
}

Decimal operator*(const Decimal& a, const Decimal& b)
{
    if (a.m_nan || b.m_nan)
        return Decimal::nan();
    const bool negative = a.m_negative != b.m_negative;
    // Two mantissas below 10^38 give a product below 10^76 in U256, and the exponents add. For
    // example, 1.5 × 2.5 = 15 × 25 × 10^−2 = 3.75.
    Reduced r = reduce(U256::mul(a.m_mantissa, b.m_mantissa), a.m_exponent + b.m_exponent, negative, false);
    Decimal d;
    d.m_mantissa = r.mantissa;
    d.m_exponent = r.exponent;
    d.m_negative = negative;
    d.normalize();
    return d;
}

Decimal operator/(const Decimal& a, const Decimal& b)
{
    if (a.m_nan || b.m_nan || b.m_mantissa == 0)
        return Decimal::nan();
    if (a.m_mantissa == 0)
        return Decimal();
    const bool negative = a.m_negative != b.m_negative;
    // Scale the dividend so that the quotient has 39 or more digits; the remainder is sticky.
    const int shift = Decimal::maxDigits + 1 + digitCount(b.m_mantissa) - digitCount(a.m_mantissa);
    U256 n = U256::from(a.m_mantissa);
    for (int i = 0; i < shift; ++i)
        n.mulSmall(10);
    u128 remainder = 0;
    U256 q = U256::divmod(n, b.m_mantissa, remainder);
    Reduced r = reduce(q, a.m_exponent - b.m_exponent - shift, negative, remainder != 0);
    Decimal d;
    d.m_mantissa = r.mantissa;
    d.m_exponent = r.exponent;
    d.m_negative = negative;
    d.normalize();
    return d;
}

bool operator==(const Decimal& a, const Decimal& b)
{
    // Not-a-number equals only itself, unlike the ordering below.
    if (a.m_nan || b.m_nan)
        return a.m_nan && b.m_nan;
    // Both are normalised, so equal values have equal parts.
    return a.m_mantissa == b.m_mantissa && a.m_exponent == b.m_exponent && a.m_negative == b.m_negative;
}

std::partial_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    if (a.m_nan || b.m_nan)
        return std::partial_ordering::unordered;
    const bool an = a.isNegative(), bn = b.isNegative();
    // Zero is handled first because its stored sign says nothing.
    if (a.m_mantissa == 0 && b.m_mantissa == 0)
        return std::partial_ordering::equivalent;
    if (a.m_mantissa == 0)
        return bn ? std::partial_ordering::greater : std::partial_ordering::less;
    if (b.m_mantissa == 0)
        return an ? std::partial_ordering::less : std::partial_ordering::greater;
    if (an != bn)
        return an ? std::partial_ordering::less : std::partial_ordering::greater;
    // Same sign: compare magnitudes. Prices fit in 64 bits a few places apart: one is scaled onto the
    // other's exponent and the two compared as integers, exactly.
    constexpr u128 small = u128(1) << 64;
    // In this branch the scaled mantissa stays below 2^64 × 10^19, which fits in 128 bits. For
    // example, 1.23 against 1.2 has shift −1, so y becomes 120 and 123 > 120.
    const int shift = a.m_exponent - b.m_exponent;
    int order = 0;
    if (a.m_mantissa < small && b.m_mantissa < small && shift >= -19 && shift <= 19) {
        u128 x = a.m_mantissa, y = b.m_mantissa;
        for (int i = 0; i < shift; ++i)
            x *= 10;
        for (int i = shift; i < 0; ++i)
            y *= 10;
        order = x == y ? 0 : (x < y ? -1 : 1);
    } else if (const int da = digitCount(a.m_mantissa), db = digitCount(b.m_mantissa);
               a.m_exponent + da != b.m_exponent + db) {
        // Otherwise by the place of the leading digit, then digit by digit.
        order = a.m_exponent + da < b.m_exponent + db ? -1 : 1;
    } else {
        u128 x = a.m_mantissa, y = b.m_mantissa;
        // With equal leading places, the shorter mantissa is padded with zeros to the same digit
        // count; at 38 digits it still fits.
        for (int i = da; i < db; ++i)
            x *= 10;
        for (int i = db; i < da; ++i)
            y *= 10;
        order = x == y ? 0 : (x < y ? -1 : 1);
    }
    // Between two negative values, the larger magnitude is the smaller value.
    if (an)
        order = -order;
    if (order == 0)
        return std::partial_ordering::equivalent;
    return order < 0 ? std::partial_ordering::less : std::partial_ordering::greater;
}

std::optional<std::vector<qint64>> Decimal::orderKeys(const std::vector<Decimal>& values)
{
    // lowest stays at maxExponent when every value is zero, and all keys are then 0.
    int lowest = maxExponent;
    for (const Decimal& v : values) {
        if (v.m_nan)
            return std::nullopt;
        if (v.m_mantissa != 0)
            lowest = std::min(lowest, v.m_exponent);
    }
    constexpr u128 limit = u128(1) << 63;
    std::vector<qint64> keys;
    keys.reserve(values.size());
    for (const Decimal& v : values) {
        // For example, 1.5 and 2 have lowest exponent −1 and give keys 15 and 20; −1.5 gives −15.
        u128 m = v.m_mantissa;
        if (m >= limit)
            return std::nullopt;
        // Zero, whatever its exponent, is 0; the others are scaled place by place, stopping at the limit.
        for (int e = v.m_exponent; m != 0 && e > lowest; --e) {
            m *= 10;
            if (m >= limit)
                return std::nullopt;
        }
        keys.push_back(v.m_negative ? -qint64(m) : qint64(m));
    }
    return keys;
}

size_t qHash(const Decimal& d, size_t seed)
{
    // Equal values share one normalised text, so they hash alike; not-a-number hashes "NaN".
    return qHashMulti(seed, QByteArray::fromStdString(d.toStdString()));
}
