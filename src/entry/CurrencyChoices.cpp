/*
 * Builds the currency code lists for the entry forms from ICU's ISO currency enumeration. The
 * common list is computed once, on first use, and reused afterwards.
 */
#include "entry/CurrencyChoices.h"

#include <algorithm>
#include <unicode/ucurr.h>

namespace CurrencyChoices {

const QStringList& commonCodes()
{
    static const QStringList codes = [] {
        QStringList out;
        UErrorCode status = U_ZERO_ERROR;
        UEnumeration* all = ucurr_openISOCurrencies(UCURR_COMMON | UCURR_NON_DEPRECATED, &status);
        // When ICU cannot open the enumeration, the static keeps an empty list for the rest of the
        // run.
        if (U_FAILURE(status))
            return out;
        int32_t length = 0;
        while (const char* code = uenum_next(all, &length, &status)) {
            if (U_FAILURE(status))
                break;
            out.append(QString::fromLatin1(code, length));
        }
        uenum_close(all);
        out.sort();
        out.removeDuplicates();
        return out;
    }();
    return codes;
}

QStringList choices(const QStringList& leading, const QString& current)
{
    QStringList rest = commonCodes();
    rest.append(current);
    rest.removeIf([&](const QString& code) { return code.isEmpty() || leading.contains(code); });
    std::sort(rest.begin(), rest.end());
    rest.erase(std::unique(rest.begin(), rest.end()), rest.end());
    // With leading {BRL, USD} and current XYZ, the result is BRL, USD, then the common codes plus
    // XYZ in order, with no second BRL or USD. An empty current adds nothing.
    return leading + rest;
}

} // namespace CurrencyChoices
