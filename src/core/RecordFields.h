#pragma once

#include <cstddef>

// The number of fields of a plain record (an aggregate), worked out by the compiler: the most values that
// brace-initialise it. Code that lists a record's fields by hand asserts the count beside its list, so a
// field added later stops the build there instead of being silently left out.
namespace RecordFields {

namespace detail {

// Stands for a value of any field's type; only ever used unevaluated.
struct AnyField {
    template <typename T> operator T() const;
};

template <typename Record, typename... Fields> consteval std::size_t count(Fields... fields)
{
    if constexpr (requires { Record{fields..., AnyField{}}; })
        return count<Record>(fields..., AnyField{});
    else
        return sizeof...(fields);
}

} // namespace detail

template <typename Record> inline constexpr std::size_t count = detail::count<Record>();

} // namespace RecordFields
