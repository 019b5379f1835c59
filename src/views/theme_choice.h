#pragma once

#include <QString>
#include <array>

// A preset pair of theme colours offered in the settings view.
struct QuickTheme {
    QString label_nl;
    QString label_en;
    QString primary;
    QString sidebar;
};

// The five quick themes, in the order of their buttons. The first is the program's own default pair.
inline const std::array<QuickTheme, 5> QUICK_THEMES = {{
    {QStringLiteral("Groen"), QStringLiteral("Green"), QStringLiteral("#0f766e"), QStringLiteral("#123d38")},
    {QStringLiteral("Blauw"), QStringLiteral("Blue"), QStringLiteral("#2563eb"), QStringLiteral("#183b57")},
    {QStringLiteral("Oranje"), QStringLiteral("Orange"), QStringLiteral("#d97706"), QStringLiteral("#643712")},
    {QStringLiteral("Paars"), QStringLiteral("Purple"), QStringLiteral("#7c3aed"), QStringLiteral("#4c2a63")},
    {QStringLiteral("Donker"), QStringLiteral("Dark"), QStringLiteral("#2d7f86"), QStringLiteral("#20242a")},
}};
