#pragma once

#include <QWidget>

class MessageLineWidget;
class QFormLayout;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QLabel;

// One section of an entry form: an optional heading over a rounded group of labelled rows.
class FormSectionWidget : public QWidget {
    Q_OBJECT
public:
    explicit FormSectionWidget(const QString& title = {}, QWidget* parent = nullptr);

    QFormLayout* form() const { return m_form; }
    QLabel* heading() const { return m_heading; }
    // Shows or hides a row with its label.
    void setRowShown(QWidget* field, bool shown);
    // A small text under the group.
    void setFooter(const QString& text);

    // Gives the label columns of these sections one width, so their fields line up.
    static void alignLabels(const QList<FormSectionWidget*>& sections);

    // The parts an entry sheet stacks under its head, in its column: the scrolling column the sections
    // go into; the red line under the form in its padded box (hidden until used); the divider and the
    // button row with flexible space, "Cancelar" and the default primary button.
    static QVBoxLayout* addSectionColumn(QVBoxLayout* sheetColumn, QWidget* sheet, const QMargins& margins);
    static MessageLineWidget* addErrorLine(QVBoxLayout* sheetColumn, QWidget* sheet, const QMargins& margins);
    struct ButtonRow {
        QHBoxLayout* row;
        QPushButton* cancel;
        QPushButton* primary;
    };
    static ButtonRow addButtonRow(QVBoxLayout* sheetColumn, QWidget* sheet, const QMargins& margins,
                                  const QString& primaryText);
    // Ctrl+Return and keypad Ctrl+Enter press `primary` from every field of its window, while it is enabled.
    static void pressOnCtrlReturn(QPushButton* primary);

    // A form's secondary and error colours for this palette.
    static QColor secondaryColour(const QWidget* widget);
    static QColor errorColour(const QWidget* widget);
    static bool darkScheme(const QWidget* widget);

private:
    QLabel* m_heading = nullptr;
    QWidget* m_group;
    QFormLayout* m_form;
    QLabel* m_footer = nullptr;
};
