#pragma once

#include "core/LibraryData.h"

#include <QString>
#include <optional>

class LibraryStore;

// The rules of the sheet that saves one wish: a new one (empty name) or a stored one, which is refused
// when another window changed or removed it after the sheet opened.
class WishEditorModel {
public:
    WishEditorModel(LibraryStore& store, const WishItem& item);

    const WishItem& item() const { return m_item; }
    const std::optional<WishItem>& original() const { return m_original; }
    const QString& errorText() const { return m_errorText; }
    QString title() const;

    void setName(const QString& name) { m_item.name = name; }
    void setNotes(const QString& notes) { m_item.notes = notes; }
    // A name of blanks and line breaks only cannot be saved.
    bool canSave() const;
    // Writes the wish; true when the sheet may close. A failure replaces errorText and writes nothing;
    // a refused name that could be normalised stays in its normalised form.
    bool save();

private:
    LibraryStore& m_store;
    WishItem m_item;
    std::optional<WishItem> m_original;
    QString m_errorText;
};
