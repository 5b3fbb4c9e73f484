/*
 * Builds compact JSON in one QByteArray. Every value method calls separate() first, which adds a
 * comma only when m_needComma is set. open() and key() clear that flag so the next value follows
 * with no comma, and values and close() set it. Methods that write text of varying length reserve
 * a worst-case span with reserveMore(), write through a raw pointer, then call end() to cut the
 * buffer back to where writing stopped. No other write to m_out may come between those two calls,
 * or the pointer would be stale.
 */
#include "core/JsonWriter.h"

#include <charconv>
#include <cstring>

// When room is short, capacity grows to at least one and a half times its old size, so many small
// writes don't each reallocate: capacity 100, used 90, most 20 reserves 150.
char* JsonWriter::reserveMore(qsizetype most)
{
    const qsizetype used = m_out.size();
    if (m_out.capacity() - used < most)
        m_out.reserve(std::max(used + most, m_out.capacity() + m_out.capacity() / 2));
    // Within the capacity this only moves the end; nothing is copied or filled.
    m_out.resize(used + most);
    return m_out.data() + used;
}

void JsonWriter::end(char* at)
{
    m_out.resize(at - m_out.constData());
}

void JsonWriter::separate()
{
    if (m_needComma)
        m_out.append(',');
}

void JsonWriter::open(char c)
{
    separate();
    m_out.append(c);
    m_needComma = false;
}

void JsonWriter::close(char c)
{
    m_out.append(c);
    m_needComma = true;
}

void JsonWriter::key(QStringView name)
{
    // string() already writes the separating comma and sets m_needComma, so the flag is cleared
    // after the colon to keep a comma from coming before the value.
    string(name);
    m_out.append(':');
    m_needComma = false;
}

void JsonWriter::key(const char* latin1Name)
{
    separate();
    const size_t length = std::strlen(latin1Name);
    // Three more bytes for the two quotation marks and the colon; the name is copied as it is,
    // without escaping.
    char* p = reserveMore(qsizetype(length) + 3);
    *p++ = '"';
    std::memcpy(p, latin1Name, length);
    p += length;
    *p++ = '"';
    *p++ = ':';
    end(p);
    m_needComma = false;
}

void JsonWriter::string(QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    separate();
    // A UTF-16 unit takes at most three bytes of UTF-8, or six as a \u escape.
    char* p = reserveMore(text.size() * 6 + 2);
    *p++ = '"';
    const char16_t* u = text.utf16();
    const char16_t* const stop = u + text.size();
    while (u < stop) {
        const char16_t c = *u++;
        if (c < 0x80) {
            if (c >= 0x20 && c != '"' && c != '\\' && c != '/') {
                *p++ = char(c);
                continue;
            }
            *p++ = '\\';
            switch (c) {
            case '"':
            case '\\':
            case '/':
                *p++ = char(c);
                break;
            case '\b':
                *p++ = 'b';
                break;
            case '\f':
                *p++ = 'f';
                break;
            case '\n':
                *p++ = 'n';
                break;
            case '\r':
                *p++ = 'r';
                break;
            case '\t':
                *p++ = 't';
                break;
            default:
                *p++ = 'u';
                *p++ = '0';
                *p++ = '0';
                *p++ = hex[c >> 4];
                *p++ = hex[c & 0xF];
            }
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c < 0xDC00 && u < stop && *u >= 0xDC00 && *u < 0xE000) {
            // A high surrogate followed by a low one is one code point in four UTF-8 bytes: D83D
            // DE00 gives 0x1F600.
            const char32_t scalar = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(*u++) - 0xDC00);
            *p++ = char(0xF0 | (scalar >> 18));
            *p++ = char(0x80 | ((scalar >> 12) & 0x3F));
            *p++ = char(0x80 | ((scalar >> 6) & 0x3F));
            *p++ = char(0x80 | (scalar & 0x3F));
        } else if (c >= 0xD800 && c < 0xE000) {
            // A lone surrogate has no UTF-8 form: a question mark, as Qt's own encoder writes.
            *p++ = '?';
        } else {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    *p++ = '"';
    end(p);
    m_needComma = true;
}

void JsonWriter::boolean(bool value)
{
    separate();
    m_out.append(value ? "true" : "false");
    m_needComma = true;
}

void JsonWriter::integer(qint64 value)
{
    separate();
    // Twenty bytes fit the longest qint64 text, "-9223372036854775808".
    char* p = reserveMore(20);
    end(std::to_chars(p, p + 20, value).ptr);
    m_needComma = true;
}

void JsonWriter::decimal(const Decimal& value)
{
    separate();
    char* p = reserveMore(Decimal::maxTextLength);
    // Not-a-number has no JSON form; validated documents never hold it.
    if (value.isNaN())
        *p++ = '0';
    else
        p = value.toChars(p);
    end(p);
    m_needComma = true;
}

void JsonWriter::instant(Instant value)
{
    separate();
    char* p = reserveMore(Instant::maxJsonTextLength);
    end(value.toJsonChars(p));
    m_needComma = true;
}

void JsonWriter::null()
{
    separate();
    m_out.append("null");
    m_needComma = true;
}
