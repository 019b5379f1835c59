/*
 * Shows one text field with the stored user name and writes it back through the model when editing
 * ends. The constructor fills the field from the store and connects editingFinished to store_name,
 * which compares with the store before writing.
 */
#include "views/user_name_setting.h"

#include "model/hours_model.h"

#include "core/language.h"
#include "core/palette.h"
#include "store/database.h"
#include "store/settings_keys.h"
#include "ui/theme.h"
#include "ui/view_widgets.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

UserNameSetting::UserNameSetting(const ViewContext& ctx, QWidget* parent) : QFrame(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("user_name_panel"));
    setAttribute(Qt::WA_StyledBackground);
    // The selector names this frame by its object name, because QLabel is a QFrame too and the
    // labels inside would otherwise get the border as well. The name must match the one set above.
    setStyleSheet(QStringLiteral("QFrame#user_name_panel { background: %1; border: 1px solid %2; }")
                      .arg(::palette().PANEL, ::palette().LINE));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 16, 28, 16);
    column->setSpacing(6);
    column->addWidget(
        text_label(this, T(QStringLiteral("Jouw naam op de urenstaat"), QStringLiteral("Your name on the timesheet")),
                   ui_font(9, true), ::palette().INK));
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("settings_user_name"));
    field_->setFont(ui_font(10));
    field_->setMaxLength(200);
    // Room for about 36 average characters, measured after the font is set so that it fits the
    // font in use.
    field_->setMinimumWidth(QFontMetrics(field_->font()).averageCharWidth() * 36);
    field_->setPlaceholderText(T(QStringLiteral("Voornaam Naam"), QStringLiteral("First name Last name")));
    field_->setText(ctx_.db.get_setting(settings_keys::USER_NAME).value_or(QString()));
    // This signal comes on Enter and can come again when the focus leaves; the comparison in
    // store_name makes the second one harmless.
    connect(field_, &QLineEdit::editingFinished, this, [this] { store_name(); });
    column->addWidget(field_, 0, Qt::AlignLeft);
    column->addWidget(text_label(this,
                                 T(QStringLiteral("Wordt bewaard zodra je het veld verlaat."),
                                   QStringLiteral("Saved as soon as you leave the field.")),
                                 ui_font(8), ::palette().MUTED));
}

// Spaces around the name are not stored. A missing setting reads as empty, so leaving an empty
// field that was never filled writes nothing, while emptying a filled one passes nothing as the
// value.
void UserNameSetting::store_name() {
    const QString name = field_->text().trimmed();
    const QString stored = ctx_.db.get_setting(settings_keys::USER_NAME).value_or(QString());
    if (name == stored)
        return;
    ctx_.model.set_setting(settings_keys::USER_NAME, name.isEmpty() ? std::nullopt : std::optional<QString>(name));
}
