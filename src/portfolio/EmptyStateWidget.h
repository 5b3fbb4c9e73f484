#pragma once

#include <QWidget>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;

// What a page shows where its content would be when there is none: a symbol, a title, an optional
// description and a row of buttons, centred in all the space it is given.
class EmptyStateWidget : public QWidget {
    Q_OBJECT
public:
    explicit EmptyStateWidget(const QString& symbol, const QString& title,
                              std::optional<QString> description = std::nullopt, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    void setTitle(const QString& title);
    void setDescription(std::optional<QString> description);
    // Buttons follow one another in a centred row, in the order added.
    QPushButton* addButton(const QString& text);

    QLabel* titleLabel() const { return m_title; }
    QLabel* descriptionLabel() const { return m_description; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintSymbol();

    QString m_symbolName;
    QLabel* m_symbol;
    QLabel* m_title;
    QLabel* m_description;
    QHBoxLayout* m_buttons;
};
