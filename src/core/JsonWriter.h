#pragma once

#include "core/Decimal.h"
#include "core/Instant.h"

#include <QByteArray>
#include <QStringView>

// Compact JSON in the library's canonical form: the caller writes keys in ascending order; strings keep
// non-ASCII characters raw and escape quotation marks, backslashes, control characters and every "/".
// Everything is written straight into one output buffer, without a text per value.
class JsonWriter {
public:
    explicit JsonWriter(qsizetype reserve = 0) { m_out.reserve(reserve); }

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    void key(QStringView name);
    void key(const char* latin1Name);
    void string(QStringView text);
    void boolean(bool value);
    void integer(qint64 value);
    void decimal(const Decimal& value);
    void instant(Instant value);
    void null();

    const QByteArray& bytes() const { return m_out; }
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
    bool m_needComma = false;

    void open(char c);
    void close(char c);
    void separate();
    // Room for `most` more bytes: returns where they go; end() gives back what was not used.
    char* reserveMore(qsizetype most);
    void end(char* at);
};
