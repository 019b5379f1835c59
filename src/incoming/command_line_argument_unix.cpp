#include "incoming/command_line_argument.h"

#include <QFile>
#include <QString>

std::optional<std::u16string> first_command_line_argument(int argc, char** argv) {
    if (argc < 2 || argv == nullptr || argv[1] == nullptr)
        return std::nullopt;
    // File names are bytes here; they are decoded the way Qt decodes every other file name.
    return QFile::decodeName(argv[1]).toStdU16String();
}
