#pragma once

class QLineEdit;
class QString;

// Texts the program puts into one-line fields.
namespace FieldText {

// Puts `text` in `field` so that it shows its start, which tells one long name from another: a line edit
// given a text moves its cursor to the end and scrolls there. A field the person is typing in keeps its
// cursor where it is; one entered with the keyboard selects its text from the end back to the start.
void fill(QLineEdit* field, const QString& text);

} // namespace FieldText
