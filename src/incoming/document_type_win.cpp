// Registers the hours document type in the current user's part of the registry. Only the Win32 API and the
// standard library are used here, so this file builds without the toolkit.
#include "incoming/document_type.h"
#include "incoming/document_type_entries.h"

#include <windows.h>

#include <shlobj.h>

#include <string>
#include <vector>

namespace {

// The running program's file as GetModuleFileNameW gives it; empty on failure.
std::wstring module_path() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0)
            return std::wstring();
        if (length < size)
            return std::wstring(buffer.data(), length);
        if (buffer.size() >= 32768) // the longest path Windows knows
            return std::wstring();
        buffer.resize(buffer.size() * 2);
    }
}

// The final path of `path` with links and junctions resolved, in its ordinary drive-letter or UNC form;
// empty on failure.
std::wstring resolved_path(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::wstring();
    std::wstring result;
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD length =
            GetFinalPathNameByHandleW(file, buffer.data(), size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            break;
        if (length < size) {
            result.assign(buffer.data(), length);
            break;
        }
        buffer.resize(length + 1); // the size needed, terminating null included
    }
    CloseHandle(file);

    const std::wstring unc_prefix = L"\\\\?\\UNC\\";
    const std::wstring long_prefix = L"\\\\?\\";
    if (result.compare(0, unc_prefix.size(), unc_prefix) == 0)
        return L"\\\\" + result.substr(unc_prefix.size());
    if (result.compare(0, long_prefix.size(), long_prefix) == 0)
        return result.substr(long_prefix.size());
    return result;
}

// Creates or opens the key, sets its values and closes it again before the next key is touched.
bool write_key(const RegistryKey& key) {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                        nullptr, &handle, nullptr) != ERROR_SUCCESS)
        return false;
    bool written = true;
    for (const RegistryValue& value : key.values) {
        const auto bytes = static_cast<DWORD>((value.data.size() + 1) * sizeof(wchar_t));
        const wchar_t* name = value.name.empty() ? nullptr : value.name.c_str();
        if (RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.data.c_str()), bytes) !=
            ERROR_SUCCESS) {
            written = false;
            break;
        }
    }
    RegCloseKey(handle);
    return written;
}

} // namespace

void register_document_type() {
    const std::wstring module = module_path();
    if (module.empty())
        return;
    // Where the links cannot be followed, the path the program was started from still opens it.
    std::wstring executable = resolved_path(module);
    if (executable.empty())
        executable = module;

    // Any failure ends the registration silently; the values written before it stay.
    for (const RegistryKey& key : document_type_registry(executable)) {
        if (!write_key(key))
            return;
    }
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}
