// Decoding an offer page of up to 4,000,000 bytes made of many small price tables and list items (goal:
// time growing linearly with the size, a few seconds at most for the largest page), against the floor of
// parsing the same bytes with the HTML parser alone.
#include "BenchTiming.h"
#include "market/sources/PriceOfferPage.h"

#include <QCoreApplication>
#include <cstdio>
#include <libxml/HTMLparser.h>

namespace {

// Tables and lists of other extensions, so every table and item is looked at and nothing stops the read
// early; one item for .com at the end gives the single fragment.
QByteArray page(qsizetype size)
{
    QByteArray html = "<!DOCTYPE html><html><head><title>Preços</title></head><body><h1>Domínios</h1>";
    const QByteArray tail = "<ul><li>.com R$ 59,90 por ano</li></ul></body></html>";
    for (int i = 0; html.size() + tail.size() < size; ++i) {
        const QByteArray n = QByteArray::number(i % 1000);
        QByteArray block = "<p>Preços anuais em BRL para o ano.</p><table><tr><th>TLD</th><th>Registro</th>"
                           "<th>Renovação</th></tr><tr><td>.org</td><td>R$ " +
                           n + ",00</td><td>R$ 45,00</td></tr></table><div><h3>Outros</h3><ul><li>.net R$ " + n +
                           "</li><li>.info R$ 20</li></ul></div>";
        if (html.size() + block.size() + tail.size() > size)
            block = QByteArray(size - html.size() - tail.size(), ' ');
        html += block;
    }
    return html + tail;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QUrl url(QStringLiteral("https://loja.exemplo-de-registro.com/precos"));
    double previous = 0;
    for (const qsizetype size : {500'000, 1'000'000, 2'000'000, 4'000'000}) {
        const QByteArray html = page(size);
        const double floor = medianMilliseconds(3, [&] {
            xmlFreeDoc(htmlReadMemory(html.constData(), int(html.size()), nullptr, "UTF-8",
                                      HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR |
                                          HTML_PARSE_NOWARNING));
        });
        qsizetype fragments = 0;
        const double decode = medianMilliseconds(3, [&] {
            fragments = PriceOfferPage::decode(html, url, QStringLiteral("com"), {}).fragments.size();
        });
        std::printf("offer page decode, %lld bytes: %.0f ms (parse floor %.0f ms, %.1fx)%s, %lld fragment(s)\n",
                    static_cast<long long>(html.size()), decode, floor, decode / floor,
                    previous > 0 ? qPrintable(QStringLiteral(", %1x the half size").arg(decode / previous, 0, 'f', 1))
                                 : "",
                    static_cast<long long>(fragments));
        previous = decode;
    }
    std::printf("goal: about 2x per doubling, a few seconds at most for 4000000 bytes\n");
    return 0;
}
