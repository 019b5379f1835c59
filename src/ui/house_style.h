#pragma once

class QStyle;

// The program's widget style: Fusion, on every platform, with its standard icons (those of the message boxes,
// their buttons, the file dialog) made once. Fusion looks each one up in the icon themes on every call, a walk
// over the theme folders that took about a third of showing a question box; asked without a style option, the
// same icon comes back every time, so the first one is kept.
QStyle* house_style();
// Makes the icons of the message boxes and their buttons now (after the first paint), so that the first box
// costs no more than the next.
void prepare_message_icons(QStyle* style);
