#pragma once

#include <QWidget>

class QFormLayout;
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
