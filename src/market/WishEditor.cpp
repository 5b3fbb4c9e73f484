/*
 * Builds the wish sheet's widgets over a `WishEditorModel`. Each name edit goes into the model and
 * then `refresh`, which enables Save and shows the error. Note edits go into the model only.
 * `save` can be reached from the Save button or from the note's `submitted` signal. After the
 * model saves, its possibly normalised name is written back into the field without echoing into
 * the model. The sheet closes on success and shows the error otherwise.
 */
#include "market/WishEditor.h"

#include "entry/GrowingTextWidget.h"
#include "market/WishEditorModel.h"
#include "shell/AppArtwork.h"
#include "shell/FieldText.h"
#include "shell/RingedRow.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

WishEditor::WishEditor(LibraryStore& store, const WishItem& item, QWidget* parent)
    : SheetDialog(parent), m_model(std::make_unique<WishEditorModel>(store, item))
{
    setObjectName(QStringLiteral("wishEditor"));
    setWindowTitle(m_model->title());

    // The sheet is as wide as it is told and as tall as its content, which grows with the note and
    // the error line.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // With zero outer margins and a fixed-size constraint, the dialog takes the body's size hint:
    // 450 wide, and as tall as the form currently needs.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* body = new QWidget(this);
    body->setFixedWidth(sheetWidth);
    outer->addWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(16);

    m_title = new QLabel(m_model->title(), body);
    m_title->setObjectName(QStringLiteral("wishEditorTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = m_title->font();
    // The title is 17/13 of the base size. A 13-point font gives a 17-point bold title.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 17.0 / 13.0);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    column->addWidget(m_title);

    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_name = new QLineEdit(body);
    FieldText::fill(m_name, item.name);
    m_name->setObjectName(QStringLiteral("wishName"));
    m_name->setPlaceholderText(QStringLiteral("meuprojeto.com.br"));
    m_name->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhPreferLowercase);
    form->addRow(QStringLiteral("Domínio"), m_name);
    m_notes = new GrowingTextWidget(2, 4, body);
    m_notes->setObjectName(QStringLiteral("wishNotes"));
    m_notes->setPlaceholderText(QStringLiteral("Opcional"));
    m_notes->setPlainText(item.notes);
    form->addRow(QStringLiteral("Anotação"), m_notes);
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(m_notes))) {
        // Beside the first line of the note rather than its middle.
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // Pushes the label down by the note's frame plus 3 pixels, so its text lines up with the
        // note's first line.
        label->setContentsMargins(0, m_notes->frameWidth() + 3, 0, 0);
        label->setBuddy(m_notes);
    }
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(m_name)))
        label->setBuddy(m_name);
    column->addLayout(form);

    m_error = new QLabel(body);
    m_error->setObjectName(QStringLiteral("wishError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    AppArtwork::setTone(m_error, AppArtwork::Tone::error);
    m_error->hide();
    column->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), body);
    cancel->setObjectName(QStringLiteral("wishCancel"));
    // Only Save is the default button, so Enter in the name field saves instead of cancelling.
    cancel->setAutoDefault(false);
    m_save = new QPushButton(QStringLiteral("Salvar"), body);
    m_save->setObjectName(QStringLiteral("wishSave"));
    m_save->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &WishEditor::save);
    // Connected only after both fields are filled, so the initial text never reaches the model.
    // The `refresh` at the end of the constructor sets the first state instead.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model->setName(text);
        refresh();
    });
    // No `refresh` here: `canSave` looks only at the name, and the error text changes only when a
    // save runs.
    connect(m_notes, &QPlainTextEdit::textChanged, this,
            [this] { m_model->setNotes(m_notes->toPlainText()); });
    // Submitting from the note goes through `save`, whose `canSave` guard still applies even
    // though no disabled button stands in the way.
    connect(m_notes, &GrowingTextWidget::submitted, this, &WishEditor::save);
    refresh();
}

WishEditor::~WishEditor() = default;

void WishEditor::save()
{
    // Needed because `submitted` can call this while Save is disabled, for example when the name
    // is only blanks.
    if (!m_model->canSave())
        return;
    const RingedRow::OwnChange own(this);
    const bool saved = m_model->save();
    {
        // The model may have normalised the name, even on a failed save. Blocking signals stops
        // this write-back from calling `setName` and `refresh` again.
        const QSignalBlocker quiet(m_name);
        FieldText::fill(m_name, m_model->item().name);
    }
    if (saved) {
        accept();
        return;
    }
    // Failure: Save stays enabled and the model's new error text appears under the form.
    refresh();
}

void WishEditor::refresh()
{
    m_save->setEnabled(m_model->canSave());
    const QString& error = m_model->errorText();
    m_error->setText(error);
    // An empty error text hides the line, and the fixed-size layout then shrinks the sheet.
    m_error->setVisible(!error.isEmpty());
}
