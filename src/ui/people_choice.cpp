/*
 * Ties each row of a combo box to a People value by position alone, so the vector one fill returns
 * must go into the next fill and into lookups.
 */
#include "ui/people_choice.h"

#include "core/language.h"

#include <QComboBox>
#include <QStringList>

std::vector<People> fill_people_choices(QComboBox* box, const std::vector<People>& before,
                                        const std::vector<QString>& senders) {
    // Taken before clear() below can drop the current index.
    const People chosen = before.empty() ? People::everyone() : chosen_people(box, before);
    std::vector<People> choices = {People::everyone(), People::own()};
    QStringList texts = {T(QStringLiteral("Iedereen"), QStringLiteral("Everyone")),
                         T(QStringLiteral("Eigen uren"), QStringLiteral("Own hours"))};
    for (const QString& name : senders) {
        choices.push_back(People::of(name));
        texts << name;
    }
    // Equal counts keep texts[i] in range in the loop.
    bool same = box->count() == texts.size();
    for (int i = 0; same && i < box->count(); ++i)
        same = box->itemText(i) == texts[i];
    if (!same) {
        box->clear();
        box->addItems(texts);
    }
    // Row 0, everyone, stands when the chosen sender is gone; a sender moving from row 3 to 2 is
    // found there.
    int index = 0;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i] == chosen)
            index = static_cast<int>(i);
    }
    if (box->currentIndex() != index)
        box->setCurrentIndex(index);
    return choices;
}

People chosen_people(const QComboBox* box, const std::vector<People>& choices) {
    const int index = box->currentIndex();
    // No selection gives index -1.
    if (index < 0 || static_cast<std::size_t>(index) >= choices.size())
        return People::everyone();
    return choices[static_cast<std::size_t>(index)];
}
