#include "readers/PdfText.h"

#include <QRectF>
#include <QStringList>
#include <memory>
#include <mutex>
#include <poppler-qt6.h>

namespace Readers {

bool pdfText(const QByteArray& body, QString& text)
{
    // A damaged list is the caller's format error, not a line in the log.
    static std::once_flag quiet;
    std::call_once(
        quiet, [] { Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant()); });
    // Physical layout keeps each table row on one line; the default reading order sets columns apart.
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(body);
    if (!document || document->isLocked())
        return false;
    QStringList pages;
    for (int i = 0; i < document->numPages(); ++i) {
        if (const std::unique_ptr<Poppler::Page> page = document->page(i))
            pages.append(page->text(QRectF(), Poppler::Page::PhysicalLayout));
    }
    text = pages.join(u'\n');
    return true;
}

} // namespace Readers
