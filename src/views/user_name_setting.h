#pragma once

#include "ui/view_context.h"

#include <QFrame>

class QLineEdit;

// The settings panel for the user's name that the timesheet PDF shows. Stored as soon as the field is left
// or Enter is pressed; an emptied field removes it.
class UserNameSetting : public QFrame {
    Q_OBJECT

public:
    explicit UserNameSetting(const ViewContext& ctx, QWidget* parent = nullptr);

    // Stores the field's text when it differs from what is stored.
    void store_name();
    QLineEdit* field() const { return field_; }

private:
    ViewContext ctx_;
    QLineEdit* field_ = nullptr;
};
