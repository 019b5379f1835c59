/*
 * Builds the settings page and holds the language and colour choices until they are saved. Every
 * colour change, whether from the chooser or a quick theme, passes through set_theme_preview(),
 * which keeps the held strings and the two buttons in step; save_app_settings() then checks those
 * strings and writes them through the model. The language is read from the combo box at that
 * moment. The panels for the user name, timer and backups are separate widgets placed on the same
 * scrolling page, and a restored backup is passed on as changed().
 */
#include "views/settings_view.h"

#include "model/hours_model.h"

#include "core/colors.h"
#include "core/language.h"
#include "core/palette.h"
#include "store/database.h"
#include "store/settings_keys.h"
#include "ui/prompter.h"
#include "ui/theme.h"
#include "ui/view_context.h"
#include "ui/view_widgets.h"
#include "views/backup_panel.h"
#include "views/theme_choice.h"
#include "views/timer_settings_panel.h"
#include "views/user_name_setting.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Both colours start from the palette the app is running with, not from a read of the stored
// settings.
SettingsView::SettingsView(const ViewContext& ctx, QWidget* parent)
    : QFrame(parent), ctx_(ctx), primary_(::palette().TEAL), sidebar_(::palette().SIDEBAR) {
    // The panels scroll together when the window is too low for all of them, rather than being squeezed.
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("settings_scroll"));
    // The page takes the size of the viewport but not less than its own minimum, so spare height
    // reaches the panels and scrolling starts only when room runs out.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* page = new QWidget(area);
    page->setObjectName(QStringLiteral("settings_page"));
    page->setAttribute(Qt::WA_StyledBackground);
    // The rule selects the page by its object name; without that, the transparent background would
    // also reach the widgets inside it.
    page->setStyleSheet(QStringLiteral("QWidget#settings_page { background: transparent; }"));
    area->setWidget(page);
    area->viewport()->setAutoFillBackground(false);
    whole->addWidget(area);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    QFrame* panel = panel_frame(page, QStringLiteral("settings_panel"));
    outer->addWidget(panel);
    outer->addWidget(new UserNameSetting(ctx, page));
    auto* backups = new BackupPanel(ctx_, page);
    // Room for the heading and a few backups, also in a low window.
    backups->setMinimumHeight(QFontMetrics(font()).height() * 14);
    connect(backups, &BackupPanel::restored, this, &SettingsView::changed);
    outer->addSpacing(14);
    // With the only stretch on the page, the backups take the height left over.
    outer->addWidget(backups, 1);

    const QString ink = ::palette().INK;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(0);
    column->addWidget(text_label(panel,
                                 T(QStringLiteral("Persoonlijke instellingen"), QStringLiteral("Personal settings")),
                                 ui_font(16, true), ink));
    column->addSpacing(5);
    column->addWidget(
        text_label(panel,
                   T(QStringLiteral("Kies je taal en pas de kleuren van Tavimosto aan jouw voorkeur aan."),
                     QStringLiteral("Choose your language and adjust the colours of Tavimosto to your "
                                    "preference.")),
                   ui_font(9), ::palette().MUTED));
    column->addSpacing(20);

    auto* form = new QGridLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(18);
    form->setVerticalSpacing(0);
    // `row` is the next free grid row, and gaps take rows of their own: the language caption is in
    // row 0, its gap in 1, the combo box in 2, a gap in 3, so the colour captions are in 4. Of two
    // widgets side by side, only the last advances it.
    int row = 0;
    auto add_gap = [form, &row](int height) { form->setRowMinimumHeight(row++, height); };

    form->addWidget(text_label(panel, T(QStringLiteral("Taal"), QStringLiteral("Language")), ui_font(9, true), ink),
                    row++, 0);
    add_gap(6);
    language_ = new QComboBox(panel);
    language_->setObjectName(QStringLiteral("settings_language"));
    language_->addItems({QStringLiteral("Nederlands"), QStringLiteral("English")});
    // Position 0 is Dutch and 1 is English, as save_app_settings() also assumes; a language other
    // than "en" shows as Dutch.
    language_->setCurrentIndex(app_language() == QLatin1String("en") ? 1 : 0);
    language_->setMinimumWidth(QFontMetrics(language_->font()).averageCharWidth() * 24);
    form->addWidget(language_, row++, 0, Qt::AlignLeft);
    add_gap(18);

    form->addWidget(text_label(panel,
                               T(QStringLiteral("Hoofdkleur voor knoppen"), QStringLiteral("Primary button colour")),
                               ui_font(9, true), ink),
                    row, 0);
    form->addWidget(text_label(panel, T(QStringLiteral("Kleur van het zijmenu"), QStringLiteral("Sidebar colour")),
                               ui_font(9, true), ink),
                    row++, 1);
    add_gap(6);
    const QFont bold9 = ui_font(9, true);
    // A fixed width keeps the buttons the same size whatever colour code they show.
    const int color_width = QFontMetrics(bold9).averageCharWidth() * 22;
    // The text is still empty here; set_theme_preview() fills in text and colour at the end of the
    // constructor.
    primary_button_ = color_button(panel, QString(), bold9, QStringLiteral("10px 0px"));
    primary_button_->setObjectName(QStringLiteral("primary_color_button"));
    primary_button_->setFixedWidth(color_width);
    connect(primary_button_, &QPushButton::clicked, this, [this] { choose_theme_color(ThemeTarget::Primary); });
    sidebar_button_ = color_button(panel, QString(), bold9, QStringLiteral("10px 0px"));
    sidebar_button_->setObjectName(QStringLiteral("sidebar_color_button"));
    sidebar_button_->setFixedWidth(color_width);
    connect(sidebar_button_, &QPushButton::clicked, this, [this] { choose_theme_color(ThemeTarget::Sidebar); });
    form->addWidget(primary_button_, row, 0, Qt::AlignLeft);
    form->addWidget(sidebar_button_, row++, 1, Qt::AlignLeft);
    add_gap(18);

    form->addWidget(text_label(panel, T(QStringLiteral("Snelle kleurthema's"), QStringLiteral("Quick colour themes")),
                               ui_font(9, true), ink),
                    row++, 0, 1, 2);
    add_gap(7);
    auto* themes = new QHBoxLayout;
    themes->setSpacing(7);
    int index = 0;
    for (const QuickTheme& theme : QUICK_THEMES) {
        QPushButton* quick =
            color_button(panel, T(theme.label_nl, theme.label_en), ui_font(8, true), QStringLiteral("8px 13px"));
        quick->setObjectName(QStringLiteral("quick_theme_%1").arg(index++));
        paint_color_button(quick, theme.primary);
        // The theme is captured by value and both its colours are only previewed; the button
        // itself is painted in the primary one.
        connect(quick, &QPushButton::clicked, this, [this, theme] { set_theme_preview(theme.primary, theme.sidebar); });
        themes->addWidget(quick);
    }
    themes->addStretch(1);
    form->addLayout(themes, row++, 0, 1, 2);
    add_gap(18);
    // The empty third column takes the spare width, so the first two stay together on the left.
    form->setColumnStretch(2, 1);
    column->addLayout(form);

    QPushButton* save = button(panel, T(QStringLiteral("Instellingen opslaan"), QStringLiteral("Save settings")),
                               [this] { save_app_settings(); });
    save->setObjectName(QStringLiteral("save_settings"));
    column->addWidget(save, 0, Qt::AlignLeft);
    column->addSpacing(10);
    column->addWidget(
        text_label(panel,
                   T(QStringLiteral("De nieuwe taal en kleuren worden zichtbaar nadat je de app opnieuw opent."),
                     QStringLiteral("The new language and colours appear after reopening the app.")),
                   ui_font(8), ::palette().MUTED));
    column->addSpacing(22);
    column->addWidget(new TimerSettingsPanel(ctx_, panel));

    // Must follow the creation of both colour buttons, which it writes to.
    set_theme_preview(primary_, sidebar_);
}

// Callers may pass primary_ or sidebar_ itself for the colour that stays; that assignment changes
// nothing. Capitals are for the button text only: "#1a2b3c" is shown as "#1A2B3C" but kept as
// given.
void SettingsView::set_theme_preview(const QString& primary, const QString& sidebar) {
    primary_ = primary;
    sidebar_ = sidebar;
    primary_button_->setText(primary_.toUpper());
    paint_color_button(primary_button_, primary_);
    sidebar_button_->setText(sidebar_.toUpper());
    paint_color_button(sidebar_button_, sidebar_);
}

void SettingsView::choose_theme_color(ThemeTarget target) {
    const bool primary = target == ThemeTarget::Primary;
    const std::optional<QString> picked =
        ctx_.prompter.choose_color(window(), T(QStringLiteral("Kies een kleur"), QStringLiteral("Choose a colour")),
                                   primary ? primary_ : sidebar_);
    if (!picked)
        return;
    // The colour that was not picked is passed back unchanged, so one call updates both buttons.
    if (primary)
        set_theme_preview(*picked, sidebar_);
    else
        set_theme_preview(primary_, *picked);
}

bool SettingsView::save_app_settings() {
    // Anything but position 1, also an empty selection, is stored as Dutch.
    const QString language = language_->currentIndex() == 1 ? QStringLiteral("en") : QStringLiteral("nl");
    // Both colours are checked before the first write, so a bad one cannot leave the language
    // stored without its colours.
    if (!valid_color(primary_) || !valid_color(sidebar_)) {
        ctx_.prompter.error(window(),
                            T(QStringLiteral("Kies geldige kleuren."), QStringLiteral("Choose valid colours.")));
        return false;
    }
    ctx_.model.set_setting(settings_keys::APP_LANGUAGE, language);
    ctx_.model.set_setting(settings_keys::THEME_PRIMARY, primary_);
    ctx_.model.set_setting(settings_keys::THEME_SIDEBAR, sidebar_);
    ctx_.prompter.information(window(),
                              T(QStringLiteral("Instellingen opgeslagen. Sluit Tavimosto en open de app opnieuw."),
                                QStringLiteral("Settings saved. Close Tavimosto and reopen the app.")));
    return true;
}
