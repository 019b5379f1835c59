#pragma once

#include <string>
#include <vector>

// What registering the hours document type writes, worked out without any toolkit so that the Windows part
// can use it with nothing but the Win32 API: the registry keys and values under HKEY_CURRENT_USER, and the
// freedesktop files (shared-mime-info package and desktop entry) for Linux desktops.

inline constexpr char HOURS_MIME_TYPE[] = "application/vnd.tavimosto+json";
// The same MIME type as the registry's "Content Type".
inline constexpr wchar_t HOURS_CONTENT_TYPE[] = L"application/vnd.tavimosto+json";
inline constexpr wchar_t HOURS_DOCUMENT_PROG_ID[] = L"Tavimosto.Document";

// One REG_SZ value; an empty name stands for the key's unnamed (default) value.
struct RegistryValue {
    std::wstring name;
    std::wstring data;
};

// A key under HKEY_CURRENT_USER with the values written in it.
struct RegistryKey {
    std::wstring path;
    std::vector<RegistryValue> values;
};

// "\"<executable>\" \"%1\"": the command that opens a document with the program.
std::wstring open_command(const std::wstring& executable);

// The keys in the order they are written: the two extensions, the document class, its icon and its open
// command.
std::vector<RegistryKey> document_type_registry(const std::wstring& executable);

// The shared-mime-info package that names the MIME type and its two extensions.
std::string mime_package();

// The desktop entry that opens hours documents with `executable`. `icon` is the icon file's path, or empty
// for none. Both paths are UTF-8.
std::string desktop_entry(const std::string& executable, const std::string& icon);

// The path as one quoted argument of a desktop entry's Exec key, escaped as that key's value must be.
std::string desktop_exec_argument(const std::string& path);
