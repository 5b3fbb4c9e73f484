#include "shell/PlaceholderPage.h"

#include "shell/AppArtwork.h"
#include "shell/PageTitle.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(Destination page, QWidget* parent) : QWidget(parent), m_page(page)
{
    setObjectName(QStringLiteral("page-") + Destinations::rawValue(page));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 24);
    layout->setSpacing(16);
    layout->addWidget(new PageTitle(Destinations::title(page)));
    auto* note = new QLabel(QStringLiteral("Esta página ainda não está disponível nesta versão."), this);
    note->setObjectName(QStringLiteral("placeholderNote"));
    note->setTextFormat(Qt::PlainText);
    AppArtwork::setTone(note, AppArtwork::Tone::secondary);
    layout->addWidget(note);
    layout->addStretch(1);
}
