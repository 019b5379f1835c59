#pragma once

#include <QString>

// The program's colours. They are process-wide values fixed at start-up: TEAL and SIDEBAR take the user's
// theme colours, TEAL_DARK and MINT are derived from TEAL, the rest never change. Every widget reads them
// when it is created, and the store uses TEAL for categories that an import creates.
struct Palette {
    QString BG = QStringLiteral("#f3f6f5");
    QString PANEL = QStringLiteral("#ffffff");
    QString INK = QStringLiteral("#17302d");
    QString MUTED = QStringLiteral("#70817e");
    QString TEAL = QStringLiteral("#0f766e");
    QString TEAL_DARK = QStringLiteral("#0c5c56");
    QString MINT = QStringLiteral("#d9e9e8");
    QString LINE = QStringLiteral("#dce7e4");
    QString SIDEBAR = QStringLiteral("#123d38");
    QString RED = QStringLiteral("#c24136");
    // Texts on the user's colours: white, or near-black where white would not stand out (text_color_on).
    QString ON_TEAL = QStringLiteral("#ffffff");
    QString ON_TEAL_DARK = QStringLiteral("#ffffff");
    QString ON_SIDEBAR = QStringLiteral("#ffffff");
};

inline const QString DEFAULT_PRIMARY = QStringLiteral("#0f766e");
inline const QString DEFAULT_SIDEBAR = QStringLiteral("#123d38");

const Palette& palette();

// Sets the theme colours (each used only when valid_color accepts it, else the default) and derives
// TEAL_DARK and MINT from the primary colour. Called once at start-up.
void apply_theme(const QString& primary, const QString& sidebar);
