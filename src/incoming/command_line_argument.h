#pragma once

#include <optional>
#include <string>

// The first argument after the program's name, exactly as the file manager or the user gave it, or nothing
// when there is none. It is read before the application object exists, so that the toolkit never gets the
// chance to take it for one of its own options ("-reverse", "-style fusion"): the first argument is always the
// document path. On Windows it comes from the wide command line, so a path outside the ANSI code page keeps
// its characters, and `argc`/`argv` are not used; elsewhere it is argv[1] decoded as a file name.
std::optional<std::u16string> first_command_line_argument(int argc, char** argv);
