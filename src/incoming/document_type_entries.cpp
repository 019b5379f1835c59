/*
 * Builds, as plain text and data, what ties the hours document type to the program; nothing is
 * written to disk or registry here. The registry list links both extensions to one document class,
 * which carries the icon and open command. On the freedesktop side, mime_package and desktop_entry
 * are linked by the same HOURS_MIME_TYPE, so both must keep using it.
 */
#include "incoming/document_type_entries.h"

namespace {

// Escapes of a desktop entry's string values; applied after the quoting rules of Exec.
std::string escape_desktop_value(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

std::wstring open_command(const std::wstring& executable) {
    // The quotes keep a path with spaces together as one argument, both for the program and for
    // the document that replaces %1.
    return L"\"" + executable + L"\" \"%1\"";
}

std::vector<RegistryKey> document_type_registry(const std::wstring& executable) {
    const std::wstring classes = L"Software\\Classes\\";
    const std::wstring prog_id = HOURS_DOCUMENT_PROG_ID;
    const std::wstring content_type = HOURS_CONTENT_TYPE;
    // The extensions hold only the class name and content type; the icon and command hang under
    // the class, so both extensions share them.
    return {
        {classes + L".tavimosto", {{L"", prog_id}, {L"Content Type", content_type}}},
        {classes + L".vedorask", {{L"", prog_id}, {L"Content Type", content_type}}},
        {classes + prog_id, {{L"", L"Tavimosto-document"}}},
        {classes + prog_id + L"\\DefaultIcon", {{L"", executable}}},
        {classes + prog_id + L"\\shell\\open\\command", {{L"", open_command(executable)}}},
    };
}

std::string mime_package() {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"") +
           HOURS_MIME_TYPE +
           "\">\n"
           "    <comment>Tavimosto-document</comment>\n"
           "    <sub-class-of type=\"application/json\"/>\n"
           "    <glob pattern=\"*.tavimosto\"/>\n"
           "    <glob pattern=\"*.vedorask\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

std::string desktop_exec_argument(const std::string& path) {
    // Inside a quoted argument '"', '`', '$' and '\' take a backslash; '%' is doubled in all of Exec.
    std::string quoted = "\"";
    // Bytes of multi-byte UTF-8 characters never equal these ASCII signs, so they pass through
    // unchanged.
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    // The second layer doubles the backslashes of the first: "$" becomes "\$" and then "\\$", and
    // one backslash in the path ends up as four. Swapping the two layers would give a different
    // text.
    return escape_desktop_value(quoted);
}

std::string desktop_entry(const std::string& executable, const std::string& icon) {
    // %f stays outside the quoted argument, where its percent sign is not doubled, so the desktop
    // can replace it with the document's path.
    std::string entry = "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=Tavimosto\n"
                        "Exec=" +
                        desktop_exec_argument(executable) + " %f\n";
    // The icon path is not part of a command, so it gets the value escapes but no quotes or
    // doubled percent signs.
    if (!icon.empty())
        entry += "Icon=" + escape_desktop_value(icon) + "\n";
    entry += "Terminal=false\n"
             "Categories=Office;\n"
             "MimeType=" +
             std::string(HOURS_MIME_TYPE) + ";\n";
    return entry;
}
