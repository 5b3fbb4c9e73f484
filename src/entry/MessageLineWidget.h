#pragma once

#include <QWidget>

class QLabel;

// A symbol and a wrapped sentence under or inside a form: feedback in the secondary colour, an error in
// red, a plain statement in the text colour, or good news in the accent green.
class MessageLineWidget : public QWidget {
    Q_OBJECT
public:
    enum class Tone { secondary, error, plain, available };

    explicit MessageLineWidget(Tone tone, QWidget* parent = nullptr);

    void setMessage(const QString& text, const QString& symbol);
    QString text() const;
    QString symbol() const { return m_symbol; }
    QLabel* label() const { return m_text; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    Tone m_tone;
    QLabel* m_icon;
    QLabel* m_text;
    QString m_symbol;
};
