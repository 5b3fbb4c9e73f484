/*
 * Extracts each page's text from a PDF body; false if unreadable or locked.
 */
#pragma once

#include <QByteArray>
#include <QString>

namespace Readers {

bool pdfText(const QByteArray& body, QString& text);

} // namespace Readers
