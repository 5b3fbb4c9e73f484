#pragma once

#include <QString>
#include <QStringList>

// The currency codes the entry forms offer.
namespace CurrencyChoices {

// ICU's common, non-deprecated ISO 4217 codes, in ascending order.
const QStringList& commonCodes();

// `leading` in its order, then the common codes and `current`, each once and without the leading ones,
// in ascending order: a stored code ICU does not list stays selectable.
QStringList choices(const QStringList& leading, const QString& current);

} // namespace CurrencyChoices
