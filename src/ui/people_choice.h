#pragma once

#include "store/people.h"

#include <QString>
#include <vector>

class QComboBox;

// "Wie": everyone, the user's own hours, then each sender. Fills `box` with those choices and keeps the chosen one
// (by who it is, so a sender stays chosen when others come or go; else everyone). A box whose choices stay the
// same is left as it is: refilling a combo box has it repaint, a frame later than the rest of the view.
// `before`: the choices the box holds now, in its order. Gives the new ones.
std::vector<People> fill_people_choices(QComboBox* box, const std::vector<People>& before,
                                        const std::vector<QString>& senders);
// The chosen one of `choices` (the box's), everyone when none is.
People chosen_people(const QComboBox* box, const std::vector<People>& choices);
