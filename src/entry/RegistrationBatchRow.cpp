/*
 * Turns pasted text into review rows and classifies each row by its status. prepare() splits the
 * text at line breaks, trims each line, normalises the name and gives it one of four statuses:
 * Invalid, Repeated, AlreadyOwned or Unchecked. apply() later replaces a status with a lookup
 * outcome. group() derives the section from the status alone, and selectability and adding follow
 * from the group.
 */
#include "entry/RegistrationBatchRow.h"

#include "core/RegistrationLookup.h"

#include <QSet>

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    // LF through CR, next line, and the Unicode line and paragraph separators. A CR LF pair yields
    // an empty line between them, which prepare() skips.
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

// Tabs, Unicode space separators and the line breaks above.
bool isTrimmed(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space || isLineBreak(c);
}

QStringView trimmed(QStringView line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isTrimmed(line[start]))
        ++start;
    // Example: a line of a tab, spaces and "a.com" trims to "a.com"; an all-blank line trims to
    // empty.
    while (end > start && isTrimmed(line[end - 1]))
        --end;
    return line.sliced(start, end - start);
}

template <class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

QString RegistrationBatchRow::caption() const
{
    return std::visit(Overloaded{
                          [](const Found& f) {
                              // A found row shows its registrar when the registry gave one.
                              return f.result.registrar.value_or(QStringLiteral("Encontrado no registro"));
                          },
                          [](const Failed& f) { return f.message; },
                          [](const Invalid&) { return QStringLiteral("Nome inválido"); },
                          [](const Repeated&) { return QStringLiteral("Repetido na lista"); },
                          [](const AlreadyOwned&) { return QStringLiteral("Já está no portfólio"); },
                          [](const Unchecked&) { return QStringLiteral("Sem consulta"); },
                          [](const NoRecord&) { return QStringLiteral("Sem registro público"); },
                      },
                      status);
}

RegistrationBatchRow::Group RegistrationBatchRow::group() const
{
    if (std::holds_alternative<Found>(status))
        return Group::found;
    // Rows still to look up (Unchecked, Failed) and NoRecord rows go to manual. Invalid, Repeated
    // and AlreadyOwned rows are ignored.
    return isLookedUp() || std::holds_alternative<NoRecord>(status) ? Group::manual : Group::ignored;
}

bool RegistrationBatchRow::isSelectable() const
{
    return group() != Group::ignored;
}

bool RegistrationBatchRow::isLookedUp() const
{
    return std::holds_alternative<Unchecked>(status) || std::holds_alternative<Failed>(status);
}

bool RegistrationBatchRow::isMarkedManually() const
{
    return group() == Group::manual;
}

bool RegistrationBatchRow::isAdded() const
{
    return group() != Group::ignored;
}

void RegistrationBatchRow::apply(const RegistrationLookup::Outcome& outcome)
{
    if (const auto* error = std::get_if<RegistrationError>(&outcome)) {
        status = Failed{error->message()};
        // A failed row is unselected and stays in manual, where a later pass retries it.
        selected = false;
        return;
    }
    const auto& result = std::get<RegistrationResult>(outcome);
    if (result.registered) {
        status = Found{result};
        selected = true;
    } else {
        status = NoRecord{};
        selected = false;
    }
}

QList<RegistrationBatchRow> RegistrationBatchRow::prepare(const QString& text,
                                                          const QList<OwnedDomain>& existing)
{
    // Stored names are normalised the same way as pasted ones, so both are compared in normalised
    // form.
    QSet<QString> owned;
    owned.reserve(existing.size());
    for (const OwnedDomain& domain : existing) {
        try {
            owned.insert(RegistrationLookup::normalize(domain.name));
        } catch (const RegistrationError&) {
            // A stored name that no longer normalises cannot match a pasted one.
        }
    }

    QList<RegistrationBatchRow> rows;
    QSet<QString> seen;
    const QStringView all(text);
    qsizetype start = 0;
    // i runs up to the size itself, so a last line with no trailing break is still read.
    for (qsizetype i = 0; i <= all.size(); ++i) {
        if (i < all.size() && !isLineBreak(all[i]))
            continue;
        const QStringView line = trimmed(all.sliced(start, i - start));
        start = i + 1;
        if (line.isEmpty())
            continue;
        RegistrationBatchRow row;
        try {
            row.name = RegistrationLookup::normalize(line.toString());
        } catch (const RegistrationError&) {
            // An invalid line keeps its trimmed text as its name and never enters `seen`, so each
            // repeat of it also shows as Invalid.
            row.name = line.toString();
            row.status = Invalid{};
            rows.append(std::move(row));
            continue;
        }
        // The first occurrence of a name takes the real status. Example: "a.com" pasted twice
        // gives Unchecked, then Repeated.
        if (seen.contains(row.name)) {
            row.status = Repeated{};
        } else {
            seen.insert(row.name);
            row.status = owned.contains(row.name) ? Status(AlreadyOwned{}) : Status(Unchecked{});
        }
        rows.append(std::move(row));
    }
    return rows;
}

QString groupTitle(RegistrationBatchRow::Group group)
{
    switch (group) {
    case RegistrationBatchRow::Group::found:
        return QStringLiteral("Encontrados no registro");
    case RegistrationBatchRow::Group::manual:
        return QStringLiteral("Revisar para adicionar manualmente");
    case RegistrationBatchRow::Group::ignored:
        break;
    }
    // Placed after the switch, so a group value outside its cases is also titled as ignored.
    return QStringLiteral("Ignorados");
}
