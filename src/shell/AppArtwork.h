#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <optional>

// The artwork drawn for this program, kept in the Qt resources.
namespace AppArtwork {
// Registers the resources of the widgets library; safe to call more than once.
void initialize();
// A named picture ("Brand", "BrandDark"); a null pixmap when it is missing or unreadable.
QPixmap image(const QString& name, int side);
// A symbol by its name ("globe", "gearshape"), tinted when a colour is given (and in the selected mode
// with `selectedTint`, for rows drawn on the selection colour); null icon when missing.
QIcon symbol(const QString& name, std::optional<QColor> tint = std::nullopt,
             std::optional<QColor> selectedTint = std::nullopt);
} // namespace AppArtwork
