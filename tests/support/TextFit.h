#pragma once

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QStringList>
#include <QWidget>

// Whether texts get the room they need, as a desktop with a larger font shows them.
namespace TextFit {

// The application font at `points` while it lives; the font from before comes back at the end.
class DesktopFont {
public:
    explicit DesktopFont(int points) : m_before(QApplication::font())
    {
        QFont font = m_before;
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    ~DesktopFont() { QApplication::setFont(m_before); }
    DesktopFont(const DesktopFont&) = delete;
    DesktopFont& operator=(const DesktopFont&) = delete;

private:
    QFont m_before;
};

// The texts shown inside `root` that do not get their room: a one-line label narrower than its text, a
// wrapping label lower than its lines. Empty when every text shows whole.
inline QStringList cutTexts(const QWidget* root)
{
    QStringList cut;
    const QList<QLabel*> labels = root->findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        if (!label->wordWrap() && label->width() < label->minimumSizeHint().width())
            cut << QStringLiteral("%1 (%2 < %3 wide)")
                       .arg(label->text())
                       .arg(label->width())
                       .arg(label->minimumSizeHint().width());
        else if (label->wordWrap() && label->height() < label->heightForWidth(label->width()))
            cut << QStringLiteral("%1 (%2 < %3 high)")
                       .arg(label->text())
                       .arg(label->height())
                       .arg(label->heightForWidth(label->width()));
    }
    return cut;
}

} // namespace TextFit
