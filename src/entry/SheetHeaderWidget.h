#pragma once

#include "shell/ElidedLabel.h"

#include <QWidget>

// The head of an entry sheet: a symbol in the accent colour beside the title, and an optional selectable
// line under the title: a name, cut in its middle with "…" where the sheet is narrower, or a sentence of the
// sheet's own, which the sheet grows to show whole.
class SheetHeaderWidget : public QWidget {
    Q_OBJECT
public:
    SheetHeaderWidget(const QString& symbol, int symbolSide, const QString& title, QWidget* parent = nullptr);

    void setSubtitle(const QString& text);
    void setSentence(const QString& text);
    // The title font of a sheet, from the widget's own font.
    static QFont titleFont(QFont base);
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void addSubtitle(QLabel* label);
    void applyPalette();

    QString m_symbolName;
    int m_side;
    QLabel* m_symbol;
    QLabel* m_title;
    QLabel* m_subtitle = nullptr;
};
