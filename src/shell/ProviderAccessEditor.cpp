/*
 * Builds a sheet for editing how the user reaches one provider: a heading, fields for the account
 * label and the dashboard address, a hidden error label, and Cancelar and Salvar buttons. The
 * fields are pre-filled from the stored profile when there is one, otherwise from ProviderPortal's
 * suggested address. Salvar parses the address and builds a ProviderAccess. It hands that profile
 * to the store together with the profile the sheet opened with. A StaleCopy or other LibraryIssue
 * is shown under the form and the sheet stays open; otherwise the dialog is accepted.
 */
#include "shell/ProviderAccessEditor.h"

#include "core/LibraryIssue.h"
#include "core/LibraryStore.h"
#include "core/ProviderPortal.h"
#include "shell/AppArtwork.h"
#include "shell/FieldText.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ProviderAccessEditor::ProviderAccessEditor(LibraryStore& store, const QString& provider,
                                           const std::optional<ProviderAccess>& profile, QWidget* parent)
    : SheetDialog(parent), m_store(store), m_provider(provider), m_opened(profile),
      m_account(new QLineEdit(this)), m_address(new QLineEdit(this)), m_feedback(new QLabel(this))
{
    // The window title and the visible heading carry the same text, built from the provider name
    // as given.
    setWindowTitle(QStringLiteral("Acesso a ") + provider);
    setUsualSize(sheetSize);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* title = new QLabel(QStringLiteral("Acesso a ") + provider, this);
    // Plain text keeps a provider name from being read as rich-text markup.
    title->setTextFormat(Qt::PlainText);
    // A long provider name runs onto further lines within the sheet's width.
    title->setWordWrap(true);
    QFont font = title->font();
    font.setBold(true);
    // The heading is 1.4 times the label's default size: a 10 pt default becomes 14 pt.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    title->setFont(font);
    // Insets live in layouts: a label's own margins are lost when the sheet's fixed height is shared out.
    auto* titleBox = new QVBoxLayout;
    titleBox->setContentsMargins(20, 20, 20, 20);
    titleBox->addWidget(title);
    column->addLayout(titleBox);

    auto* form = new QFormLayout;
    form->setContentsMargins(20, 0, 20, 10);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_account->setObjectName(QStringLiteral("account"));
    m_account->setPlaceholderText(QStringLiteral("Ex.: conta do estúdio"));
    m_address->setObjectName(QStringLiteral("address"));
    m_address->setPlaceholderText(QStringLiteral("https://…"));
    // These hints ask input methods and on-screen keyboards for URL characters, with no automatic
    // capitals or predictions.
    m_address->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase |
                                   Qt::ImhNoPredictiveText);
    form->addRow(QStringLiteral("Identificação da conta"), m_account);
    form->addRow(QStringLiteral("Painel do provedor"), m_address);
    column->addLayout(form);

    m_feedback->setObjectName(QStringLiteral("feedback"));
    m_feedback->setTextFormat(Qt::PlainText);
    m_feedback->setWordWrap(true);
    // The feedback label uses the error tone and stays hidden until a save is refused.
    AppArtwork::setTone(m_feedback, AppArtwork::Tone::error);
    m_feedback->hide();
    auto* feedbackBox = new QVBoxLayout;
    feedbackBox->setContentsMargins(20, 0, 20, 10);
    feedbackBox->addWidget(m_feedback);
    column->addLayout(feedbackBox);
    // The stretch takes up any extra height, so the divider and buttons stay at the bottom of the
    // sheet.
    column->addStretch(1);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 16, 16, 16);
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    auto* saveButton = new QPushButton(QStringLiteral("Salvar"), this);
    saveButton->setObjectName(QStringLiteral("save"));
    // As the default button, Salvar is triggered by Enter in either field.
    saveButton->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(saveButton);
    column->addLayout(row);
    // Cancelar closes the sheet without touching the store.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveButton, &QPushButton::clicked, this, &ProviderAccessEditor::save);

    // A stored profile wins even without an address: the suggestion only fills a new profile.
    if (profile) {
        FieldText::fill(m_account, profile->accountLabel);
        // A stored profile without a portal URL leaves the address empty instead of taking the
        // suggestion.
        FieldText::fill(m_address, profile->portalURL ? profile->portalURL->text : QString());
    } else if (const auto suggestion = ProviderPortal::suggested(provider)) {
        FieldText::fill(m_address, suggestion->text);
    }
}

void ProviderAccessEditor::save()
{
    try {
        ProviderAccess profile;
        // The address is parsed before the other fields are set. Any LibraryIssue thrown inside
        // this block, from parsing or from saving, is reported below.
        profile.portalURL = ProviderAccess::parseURL(m_address->text());
        profile.provider = m_provider;
        // The account label is stored trimmed.
        profile.accountLabel = trimmedText(m_account->text());
        // The profile as the sheet opened goes along, because the store saves only onto that
        // version. A StaleCopy means it changed elsewhere in the meantime.
        m_store.saveProvider(profile, m_opened);
    } catch (const StaleCopy&) {
        m_feedback->setText(QStringLiteral(
            "O acesso a este provedor mudou em outra janela. Feche e abra a configuração novamente."));
        m_feedback->show();
        // Returning without accept keeps the sheet open, with the typed text untouched.
        return;
    } catch (const LibraryIssue& issue) {
        m_feedback->setText(issue.message());
        m_feedback->show();
        return;
    }
    // The sheet is accepted only when nothing was thrown.
    accept();
}
