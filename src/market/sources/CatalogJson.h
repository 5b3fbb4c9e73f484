#pragma once

#include "market/sources/MarketCatalogError.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <simdjson.h>
#include <string_view>

// Reading the small records of catalog answers: only the keys used are looked at, every other key of any
// type is ignored, and a body of another shape throws CatalogReadError(decoding), as a strict decoder does.
namespace CatalogJson {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

// The body's root; a UTF-8 byte-order mark is skipped, nesting beyond a sane depth is refused.
element parse(simdjson::dom::parser& parser, const QByteArray& body);

object asObject(element value);
array asArray(element value);
// A required member of the given type.
object objectMember(object parent, std::string_view key);
array arrayMember(object parent, std::string_view key);
QString stringMember(object parent, std::string_view key);
qint64 integerMember(object parent, std::string_view key);
// An optional member: absent or null gives nothing; another type than asked throws.
std::optional<object> optionalObject(object parent, std::string_view key);
std::optional<QString> optionalString(object parent, std::string_view key);

QString text(std::string_view utf8);

} // namespace CatalogJson
