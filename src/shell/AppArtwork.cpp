#include "shell/AppArtwork.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

static void initArtworkResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace AppArtwork {

namespace {

QPixmap render(const QString& path, QSize size, qreal ratio)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

} // namespace

void initialize()
{
    static const bool done = (initArtworkResources(), true);
    Q_UNUSED(done);
}

QPixmap image(const QString& name, int side)
{
    initialize();
    const QString path = QStringLiteral(":/artwork/%1.svg").arg(name);
    if (!QFile::exists(path))
        return {};
    return render(path, QSize(side, side), 2.0);
}

QIcon symbol(const QString& name, std::optional<QColor> tint, std::optional<QColor> selectedTint)
{
    initialize();
    const QString path = QStringLiteral(":/symbols/%1.svg").arg(name);
    if (!QFile::exists(path))
        return {};
    if (!tint)
        return QIcon(path);
    QIcon icon;
    const auto addTinted = [&](const QColor& colour, QIcon::Mode mode) {
        for (int side : {16, 24, 32}) {
            QPixmap pixmap = render(path, QSize(side, side), 2.0);
            QPainter painter(&pixmap);
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(QRect(QPoint(0, 0), pixmap.size()), colour);
            painter.end();
            icon.addPixmap(pixmap, mode);
        }
    };
    addTinted(*tint, QIcon::Normal);
    if (selectedTint)
        addTinted(*selectedTint, QIcon::Selected);
    return icon;
}

} // namespace AppArtwork
