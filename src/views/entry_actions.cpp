/*
 * Deletes one entry after up to two questions and tells the user when the delete did not happen as
 * expected. A no to either question returns false before the model is touched. The model gets the
 * whole row as the caller read it, not just an id, and its answer decides whether the user sees
 * nothing, a warning or a notice.
 */
#include "views/entry_actions.h"

#include "core/language.h"
#include "model/hours_model.h"
#include "store/billed.h"
#include "ui/prompter.h"

bool delete_entry_asking(const ViewContext& ctx, QWidget* parent, const EntryRow& entry) {
    if (!ctx.prompter.question(parent,
                               T(QStringLiteral("Wil je deze registratie verwijderen?"),
                                 QStringLiteral("Do you want to delete this entry?")),
                               T(QStringLiteral("Registratie verwijderen"), QStringLiteral("Delete entry"))))
        return false;
    // The draft at Billit keeps the hours; the user must know that it no longer matches.
    if (is_billed(entry.billit_order_id()) &&
        !ctx.prompter.careful_question(
            parent,
            QStringLiteral("Deze registratie staat al op concept #%1 bij Billit. Toch verwijderen?")
                .arg(*entry.billit_order_id()),
            T(QStringLiteral("Registratie verwijderen"), QStringLiteral("Delete entry"))))
        return false;
    // Only the entry as the question showed it: one changed or removed elsewhere meanwhile stays as it is now.
    switch (ctx.model.delete_entry(entry)) {
    // The only path that returns true, so a caller may take true to mean that this very call
    // removed the entry.
    case Database::SeenWrite::written:
        return true;
    case Database::SeenWrite::changed:
        ctx.prompter.warning(parent,
                             T(QStringLiteral("Deze registratie is intussen elders gewijzigd en is niet verwijderd. "
                                              "Bekijk ze opnieuw voor je ze verwijdert."),
                               QStringLiteral("This entry was changed elsewhere in the meantime and was not deleted. "
                                              "Look at it again before you delete it.")));
        return false;
    case Database::SeenWrite::gone:
        ctx.prompter.information(parent, T(QStringLiteral("Deze registratie was intussen elders al verwijderd."),
                                           QStringLiteral("This entry was already removed elsewhere.")));
        return false;
    }
    // Every case above returns, so this is reached only by a value outside the three; it counts as
    // not deleted.
    return false;
}
