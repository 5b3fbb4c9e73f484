#include "core/JsonWriter.h"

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
    string(name);
    m_out.append(':');
    m_needComma = false;
}

void JsonWriter::key(const char* latin1Name)
{
    separate();
    m_out.append('"');
    m_out.append(latin1Name);
    m_out.append("\":");
    m_needComma = false;
}

void JsonWriter::string(QStringView text)
{
    separate();
    const QByteArray utf8 = text.toUtf8();
    m_out.append('"');
    appendEscaped(utf8.constData(), utf8.size());
    m_out.append('"');
    m_needComma = true;
}

void JsonWriter::appendEscaped(const char* data, qsizetype size)
{
    static const char hex[] = "0123456789abcdef";
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c != '/')
            continue;
        m_out.append(data + runStart, i - runStart);
        runStart = i + 1;
        switch (c) {
        case '"':
            m_out.append("\\\"");
            break;
        case '\\':
            m_out.append("\\\\");
            break;
        case '/':
            m_out.append("\\/");
            break;
        case '\b':
            m_out.append("\\b");
            break;
        case '\f':
            m_out.append("\\f");
            break;
        case '\n':
            m_out.append("\\n");
            break;
        case '\r':
            m_out.append("\\r");
            break;
        case '\t':
            m_out.append("\\t");
            break;
        default: {
            const char esc[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
            m_out.append(esc, sizeof esc);
        }
        }
    }
    m_out.append(data + runStart, size - runStart);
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
    m_out.append(QByteArray::number(value));
    m_needComma = true;
}

void JsonWriter::decimal(const Decimal& value)
{
    separate();
    // Not-a-number has no JSON form; validated documents never hold it.
    m_out.append(value.isNaN() ? std::string("0") : value.toStdString());
    m_needComma = true;
}

void JsonWriter::instant(Instant value)
{
    separate();
    m_out.append(value.toJsonText());
    m_needComma = true;
}

void JsonWriter::null()
{
    separate();
    m_out.append("null");
    m_needComma = true;
}
