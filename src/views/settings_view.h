#pragma once

#include "ui/view_context.h"

#include <QFrame>
#include <QString>

class QComboBox;
class QPushButton;

// The settings view: the interface language and the two theme colours (buttons, quick themes and the colour
// chooser). The choices live in the view until they are saved; saved ones take effect at the next start,
// so the running window keeps the language and colours it started with.
class SettingsView : public QFrame {
    Q_OBJECT

public:
    enum class ThemeTarget { Primary, Sidebar };

    explicit SettingsView(const ViewContext& ctx, QWidget* parent = nullptr);

    // Sets both chosen colours and shows them on the colour buttons. Stores nothing.
    void set_theme_preview(const QString& primary, const QString& sidebar);
    // Opens the colour chooser at the colour last chosen for the target; a cancelled chooser changes nothing.
    void choose_theme_color(ThemeTarget target);
    // Checks the chosen colours, then stores language, primary colour and sidebar colour, in that order.
    // False when a colour is not valid (nothing is stored then).
    bool save_app_settings();

    QString chosen_primary() const { return primary_; }
    QString chosen_sidebar() const { return sidebar_; }

Q_SIGNALS:
    // The store was replaced by a restored backup; the owner runs the refresh cycle.
    void changed();

private:
    ViewContext ctx_;
    QString primary_;
    QString sidebar_;
    QComboBox* language_ = nullptr;
    QPushButton* primary_button_ = nullptr;
    QPushButton* sidebar_button_ = nullptr;
};
