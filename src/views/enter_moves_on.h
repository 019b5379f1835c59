#pragma once

#include <functional>

class QDialog;
class QWidget;

// Lets a dialog be filled from the keyboard: Enter in a field moves to the next field, and Enter in `last`
// runs `save`. Enter in a field before the last therefore never saves a half-filled dialog; Ctrl+Enter saves
// from any field (the dialog's own checks then say what is missing). Covers the
// dialog's text fields, drop-downs, number fields and check boxes as they are when this is called.
void enter_moves_on(QDialog* dialog, QWidget* last, std::function<void()> save);
