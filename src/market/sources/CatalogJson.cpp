/*
 * Reads catalog answers with the simdjson DOM: parse yields the root element, and the typed
 * accessors turn each looked-up value into an object, array, string or integer. Every mismatch,
 * missing required key or parse failure ends in the same CatalogReadError(decoding) thrown by
 * refuse, so callers can chain accessors without checking each step.
 */
#include "market/sources/CatalogJson.h"

namespace CatalogJson {

namespace {

// Real catalogs nest four levels; anything far deeper is no catalog.
constexpr size_t maxDepth = 64;

// The single exit for every refusal, so all shape errors surface as one decoding failure.
[[noreturn]] void refuse()
{
    throw CatalogReadError(CatalogReadError::Kind::decoding);
}

std::optional<element> member(object parent, std::string_view key)
{
    // A missing key sets an error code here, and a present JSON null is folded into absence too,
    // so optional accessors treat both alike.
    element value;
    if (parent.at_key(key).get(value) || value.is_null())
        return std::nullopt;
    return value;
}

element required(object parent, std::string_view key)
{
    // A null value is refused as if absent, so a required key must hold a real value.
    const auto value = member(parent, key);
    if (!value)
        refuse();
    return *value;
}

} // namespace

element parse(simdjson::dom::parser& parser, const QByteArray& body)
{
    // The three-byte mark is only skipped at the very start; a body shorter than it is unaffected.
    const qsizetype skip = body.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const size_t size = size_t(body.size() - skip);
    element root;
    // The allocation is sized to the body plus one with the depth cap; either a failed allocation
    // or a parse error refuses.
    if (parser.allocate(size + 1, maxDepth) || parser.parse(body.constData() + skip, size).get(root))
        refuse();
    return root;
}

object asObject(element value)
{
    object out;
    if (value.get(out))
        refuse();
    return out;
}

array asArray(element value)
{
    array out;
    if (value.get(out))
        refuse();
    return out;
}

object objectMember(object parent, std::string_view key)
{
    return asObject(required(parent, key));
}

array arrayMember(object parent, std::string_view key)
{
    return asArray(required(parent, key));
}

QString stringMember(object parent, std::string_view key)
{
    // A present value of any non-string type fails the get and is refused.
    std::string_view out;
    if (required(parent, key).get(out))
        refuse();
    return text(out);
}

qint64 integerMember(object parent, std::string_view key)
{
    // Only values simdjson reads as signed 64-bit integers pass; a float or an out-of-range number
    // is refused.
    int64_t out;
    if (required(parent, key).get(out))
        refuse();
    return out;
}

std::optional<object> optionalObject(object parent, std::string_view key)
{
    const auto value = member(parent, key);
    if (!value)
        return std::nullopt;
    return asObject(*value);
}

std::optional<QString> optionalString(object parent, std::string_view key)
{
    const auto value = member(parent, key);
    if (!value)
        return std::nullopt;
    std::string_view out;
    // Unlike a required member, absence is fine here but a wrong type still throws.
    if (value->get(out))
        refuse();
    return text(out);
}

QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace CatalogJson
