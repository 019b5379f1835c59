#pragma once

#include <QStringList>

class IncomingView;

// How long after the window is built the document named on the command line is imported, so that the window
// is on the screen before the import's boxes appear.
inline constexpr int COMMAND_LINE_IMPORT_DELAY_MS = 350;

// When `arguments` (the command line after the program's name) names anything, arms a one-shot import of the
// first argument as an hours document; further arguments are ignored. The import reports its own outcome, and
// a file that is no hours document leaves the window open with an error box.
void arm_command_line_import(IncomingView& view, const QStringList& arguments);
