#include "market/WishEditorModel.h"

#include "core/LibraryIssue.h"
#include "core/LibraryStore.h"
#include "core/RegistrationLookup.h"

#include <algorithm>

WishEditorModel::WishEditorModel(LibraryStore& store, const WishItem& item) : m_store(store), m_item(item)
{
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
        if (m_original) {
            const QList<WishItem>& wishes = m_store.data().wishes;
            const auto stored = std::find_if(wishes.cbegin(), wishes.cend(),
                                             [&](const WishItem& w) { return w.id == m_original->id; });
            if (stored == wishes.cend() || !(*stored == *m_original))
                throw LibraryIssue(
                    QStringLiteral("Este item mudou em outra janela. Reabra a anotação para editar."));
        }
        m_item.name = RegistrationLookup::normalize(m_item.name);
        m_store.saveWish(m_item);
    } catch (const LibraryIssue& issue) {
        m_errorText = issue.message();
        return false;
    } catch (const RegistrationError& error) {
        m_errorText = error.message();
        return false;
    }
    return true;
}
