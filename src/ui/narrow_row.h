#pragma once

class QBoxLayout;
class QWidget;

// Lays the items of `row` (the layout of `holder`, or one inside it) side by side while `holder` is wide
// enough for all of them, and one below the other when it is not, so that at the smallest window size
// nothing is squeezed under its neighbour or cut. The width they need is taken from the items themselves
// (their size hints), so it follows the language and the font, and texts that change while the program runs.
void stack_when_narrow(QWidget* holder, QBoxLayout* row);
