#pragma once

#include <QLabel>

// The brand picture in a square of `size`: the dark variant in a dark palette when it exists, else the
// light one, else the globe symbol.
class BrandMark : public QLabel {
    Q_OBJECT
public:
    enum class Picture { light, dark, globe };

    explicit BrandMark(int size, QWidget* parent = nullptr);

    static Picture choose(bool darkScheme, bool hasLight, bool hasDark);
    Picture picture() const { return m_picture; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    int m_size;
    Picture m_picture = Picture::globe;
};
