#include "core/RegistrationLookup.h"

#include "core/LibraryData.h"

#include <QHash>
#include <QUrl>
#include <algorithm>

RegistrationError::RegistrationError(Kind kind) : m_kind(kind), m_utf8(errorDescription().toUtf8()) {}

QString RegistrationError::errorDescription() const
{
    switch (m_kind) {
    case Kind::invalidName:
        return QStringLiteral("Informe um domínio completo, como empresa.com.br.");
    case Kind::unsupportedExtension:
        return QStringLiteral("A extensão não oferece uma consulta RDAP por HTTPS no diretório da IANA.");
    case Kind::serviceUnavailable:
        return QStringLiteral("O serviço de registro está indisponível. Tente novamente mais tarde.");
    case Kind::networkUnavailable:
        return QStringLiteral(
            "Não foi possível conectar ao serviço de registro. Verifique a conexão e tente novamente.");
    case Kind::limited:
        return QStringLiteral(
            "O registro atingiu o limite de consultas. Aguarde alguns minutos antes de tentar novamente.");
    case Kind::unexpectedResponse:
        return QStringLiteral("O serviço de registro retornou uma resposta inconclusiva.");
    }
    return {};
}

size_t qHash(const RegistrationError& e, size_t seed)
{
    return qHash(static_cast<int>(e.kind()), seed);
}

namespace {

[[noreturn]] void refuse()
{
    throw RegistrationError(RegistrationError::Kind::invalidName);
}

bool hasForbiddenCharacter(const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\\' || isWhiteSpaceOrLineBreak(c))
            return true;
        const auto cat = QChar::category(c);
        if (cat == QChar::Other_Control || cat == QChar::Other_Format)
            return true;
    }
    return false;
}

bool isLabelCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
}

// A name already in canonical form: lower-case ASCII labels of letters, digits and inner hyphens,
// the last starting with a letter (so never an IPv4 address), no "--" (so no punycode or hyphen
// rule at stake) and within the length limits. Such a name is its own normal form; every other one
// goes through the address parser. Spares a URL per domain when a large library is read.
bool isCanonicalName(const QString& text)
{
    const qsizetype size = text.size();
    if (size == 0 || size > 253)
        return false;
    const QChar* const chars = text.constData();
    qsizetype labelStart = 0;
    int labels = 0;
    for (qsizetype i = 0; i <= size; ++i) {
        if (i == size || chars[i] == u'.') {
            const qsizetype length = i - labelStart;
            if (length == 0 || length > 63 || chars[labelStart] == u'-' || chars[i - 1] == u'-')
                return false;
            ++labels;
            if (i == size && !(chars[labelStart] >= u'a' && chars[labelStart] <= u'z'))
                return false;
            labelStart = i + 1;
            continue;
        }
        if (!isLabelCharacter(chars[i]) || (chars[i] == u'-' && i + 1 < size && chars[i + 1] == u'-'))
            return false;
    }
    return labels >= 2;
}

} // namespace

QString RegistrationLookup::normalize(const QString& input)
{
    if (isCanonicalName(input))
        return input;
    const QString text = trimmedText(input);
    if (text.isEmpty() || hasForbiddenCharacter(text))
        refuse();

    const QString lower = text.toLower();
    QString address;
    if (lower.startsWith(u"http://") || lower.startsWith(u"https://")) {
        address = text;
    } else {
        for (const QChar c : {u':', u'/', u'?', u'#', u'@', u'%'}) {
            if (text.contains(c))
                refuse();
        }
        address = QStringLiteral("https://") + text;
    }

    // Strict mode: a tolerant parser would decode escapes such as %41 into the host.
    const QUrl url(address, QUrl::StrictMode);
    // An empty user part ("https://@host") counts as one: the text still names someone.
    if (!url.isValid() || !url.userInfo().isNull() || url.host().isEmpty())
        refuse();

    QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.endsWith(u'.'))
        host.chop(1);
    if (host.toUtf8().size() > 253)
        refuse();

    const QStringList labels = host.split(u'.', Qt::KeepEmptyParts);
    if (labels.size() < 2)
        refuse();
    if (!std::any_of(labels.last().cbegin(), labels.last().cend(), [](QChar c) { return c.isLetter(); }))
        refuse();
    for (const QString& label : labels) {
        if (label.isEmpty() || label.toUtf8().size() > 63 || label.startsWith(u'-') || label.endsWith(u'-'))
            refuse();
        if (!std::all_of(label.cbegin(), label.cend(), isLabelCharacter))
            refuse();
    }
    return host;
}
