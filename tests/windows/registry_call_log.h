#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Records the registry and shell calls that this program's own code makes while a RegistryCallLog is alive,
// by pointing the program's import table entries for RegCreateKeyExW, RegOpenKeyExW, RegSetValueExW,
// RegCloseKey and SHChangeNotify at recorders that pass every call on to Windows. The order of the calls
// shows whether each key was closed before the next one was opened. One log at a time.
class RegistryCallLog {
public:
    enum class Kind { open, set, close, notify };

    struct Call {
        Kind kind = Kind::open;
        std::wstring path;       // open: the key's path under HKEY_CURRENT_USER; set: that of the handle
        HKEY handle = nullptr;   // open: the handle Windows gave (when it succeeded); set, close: the one passed
        std::wstring value_name; // set: the value's name, empty for the default value
        DWORD type = 0;          // set: the value's type
        std::wstring data;       // set: the data as text (REG_SZ)
        LONG result = 0;         // what Windows answered (notify: 0)
        LONG event = 0;          // notify: the event, flags and whether both items were null
        UINT flags = 0;
        bool no_items = false;
    };

    // Runs before Windows is asked to set a value: a test can change the registry under the program's feet
    // (delete the key, say) so that Windows itself refuses the write.
    using BeforeSet = std::function<void(const std::wstring& path, const std::wstring& value_name)>;

    RegistryCallLog();
    ~RegistryCallLog();
    RegistryCallLog(const RegistryCallLog&) = delete;
    RegistryCallLog& operator=(const RegistryCallLog&) = delete;

    // False when one of the imports was not found, so nothing would be recorded for it.
    bool installed() const { return installed_; }
    const std::vector<Call>& calls() const { return calls_; }
    void before_set(BeforeSet hook) { before_set_ = std::move(hook); }

private:
    static LSTATUS WINAPI create_key(HKEY root, LPCWSTR path, DWORD reserved, LPWSTR class_name, DWORD options,
                                     REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
    static LSTATUS WINAPI open_key(HKEY root, LPCWSTR path, DWORD options, REGSAM access, PHKEY result);
    static LSTATUS WINAPI set_value(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
    static LSTATUS WINAPI close_key(HKEY key);
    static void WINAPI change_notify(LONG event, UINT flags, LPCVOID item1, LPCVOID item2);

    std::wstring path_of(HKEY handle) const;

    struct Patch {
        void** slot;
        void* original;
    };
    std::vector<Patch> patches_;
    std::vector<Call> calls_;
    BeforeSet before_set_;
    bool installed_ = true;
};
