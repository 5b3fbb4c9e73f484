#pragma once

#include <QWidget>
#include <optional>

class QLabel;

// The header at the top of a page: a large title and, when given, a secondary line 5 points below.
class PageTitle : public QWidget {
    Q_OBJECT
public:
    explicit PageTitle(const QString& title, std::optional<QString> subtitle = std::nullopt,
                       QWidget* parent = nullptr);

    // Shows, changes or (with nothing) hides the secondary line.
    void setSubtitle(const std::optional<QString>& subtitle);

    // Makes assistive technologies read a label as a heading (its text as the heading's name). Call it before
    // the label gets its text: once described, a label keeps its description.
    static void markHeading(QLabel* label);

    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }

private:
    QLabel* m_title;
    QLabel* m_subtitle = nullptr;
};
