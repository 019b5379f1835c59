#pragma once

class QStyle;

// The program's widget style: Fusion, on every platform, with the icons of the message boxes made once. Fusion
// looks each of them up in the icon themes on every call (a walk over the theme folders that took about a
// third of showing a question box); the same icon comes back every time, so the first one is kept.
QStyle* house_style();
// Makes the message boxes' icons now (after the first paint), so that the first box costs no more than the next.
void prepare_message_icons(QStyle* style);
