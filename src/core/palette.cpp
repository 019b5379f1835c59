/*
 * Holds the one process-wide palette, which starts with the built-in colours and is changed in
 * place by apply_theme.
 */
#include "core/palette.h"

#include "core/colors.h"

namespace {
Palette& palette_value() {
    static Palette value;
    return value;
}
} // namespace

const Palette& palette() {
    return palette_value();
}

void apply_theme(const QString& primary, const QString& sidebar) {
    Palette& p = palette_value();
    // The base colours are checked and set first, because the lines below read them back and
    // mix_color needs valid ones.
    p.TEAL = valid_color(primary) ? primary : DEFAULT_PRIMARY;
    p.SIDEBAR = valid_color(sidebar) ? sidebar : DEFAULT_SIDEBAR;
    p.TEAL_DARK = mix_color(p.TEAL, QStringLiteral("#000000"), 0.22);
    p.MINT = mix_color(p.TEAL, QStringLiteral("#ffffff"), 0.84);
    p.ON_TEAL = text_color_on(p.TEAL);
    p.ON_TEAL_DARK = text_color_on(p.TEAL_DARK);
    p.ON_SIDEBAR = text_color_on(p.SIDEBAR);
}
