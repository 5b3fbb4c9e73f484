#pragma once

#include <QByteArray>

// Library texts shared by the reading and writing tests.
namespace Samples {

const QByteArray quoteLine = R"({"currency":"USD","id":"0F1E2D3C-4B5A-4978-8796-A5B4C3D2E1F0","observedAt":817041600,)"
                             R"("origin":"manual","provider":"Porkbun","registration":11.81,"renewal":11.81,"tld":"com"})";

QByteArray libraryWithQuote(const QByteArray& quote)
{
    return R"({"domains":[],"payments":[],"quotes":[)" + quote + R"(],"version":1,"wishes":[]})";
}

const QByteArray minimalDomain = R"({"autoRenew":false,"currency":"BRL","id":"9B2F0C1E-3D4A-4B5C-8D6E-7F8091A2B3C4",)"
                                 R"("name":"a.com","nameservers":[],"notes":"","provider":""})";

QByteArray libraryWithDomain(const QByteArray& domain)
{
    return R"({"domains":[)" + domain + R"(],"payments":[],"quotes":[],"version":1,"wishes":[]})";
}

} // namespace Samples
