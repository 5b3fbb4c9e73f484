/*
 * Holds the wish being edited, plus a copy of the stored wish when one was given. `save`
 * normalises the name, hands both to the store and turns each failure kind into `m_errorText`.
 */
#include "market/WishEditorModel.h"

#include "core/LibraryIssue.h"
#include "core/LibraryStore.h"
#include "core/RegistrationLookup.h"

WishEditorModel::WishEditorModel(LibraryStore& store, const WishItem& item) : m_store(store), m_item(item)
{
    // An empty name means a new wish. With no original, `title` and `saveWish` treat the item as
    // new.
    if (!item.name.isEmpty())
        m_original = item;
}

QString WishEditorModel::title() const
{
    return m_original ? QStringLiteral("Editar nome salvo") : QStringLiteral("Salvar na lista de interesse");
}

bool WishEditorModel::canSave() const
{
    return !trimmedText(m_item.name).isEmpty();
}

bool WishEditorModel::save()
{
    try {
        // Assigned before the store call. If the store then refuses, the item keeps the normalised
        // name. If normalising throws, the name stays as typed.
        m_item.name = RegistrationLookup::normalize(m_item.name);
        m_store.saveWish(m_item, m_original);
    } catch (const StaleCopy& stale) {
        m_errorText = stale.reason() == StaleCopy::Reason::removed
                          ? QStringLiteral("Este item foi removido em outra janela. Feche a anotação; para "
                                           "mantê-lo, salve-o novamente na lista de interesse.")
                          : QStringLiteral("Este item mudou em outra janela. Reabra a anotação para editar.");
        return false;
    } catch (const LibraryIssue& issue) {
        m_errorText = issue.message();
        return false;
    } catch (const RegistrationError& error) {
        m_errorText = error.message();
        return false;
    }
    return true;
}
