// Registering the hours document type in the current user's registry: exactly the keys and values of the
// document type, read back with the registry API; the order of the registry calls (each key closed before
// the next is opened, the shell told last); the program's path with links resolved, also when a copy is
// started from another folder through a symbolic link; values of an earlier start overwritten; and failures
// that Windows reports (a key that may not be written, a key deleted under the program) ending the
// registration silently, with what came before kept and nothing after it written.
#include "check_report.h"
#include "child_process.h"
#include "incoming/document_type.h"
#include "registry_call_log.h"
#include "wide_text.h"
#include "windows_tests.h"

#include <windows.h>

#include <sddl.h>
#include <shlobj.h>

#include <map>
#include <string>
#include <vector>

namespace {

const std::wstring CLASSES = L"Software\\Classes\\";
const std::wstring TAVIMOSTO_EXTENSION = CLASSES + L".tavimosto";
const std::wstring VEDORASK_EXTENSION = CLASSES + L".vedorask";
const std::wstring DOCUMENT_CLASS = CLASSES + L"Tavimosto.Document";
const std::wstring DEFAULT_ICON = DOCUMENT_CLASS + L"\\DefaultIcon";
const std::wstring SHELL = DOCUMENT_CLASS + L"\\shell";
const std::wstring SHELL_OPEN = SHELL + L"\\open";
const std::wstring OPEN_COMMAND = SHELL_OPEN + L"\\command";

struct Value {
    DWORD type = 0;
    std::wstring data;
    bool terminated = false; // REG_SZ data stored with its terminating null, as Windows expects
    bool operator==(const Value& other) const = default;
};

struct KeyContents {
    bool exists = false;
    std::map<std::wstring, Value> values; // "" is the default value
    std::vector<std::wstring> subkeys;
};

KeyContents read_key(const std::wstring& path) {
    KeyContents contents;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return contents;
    contents.exists = true;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD name_length = 256;
        if (RegEnumKeyExW(key, index, name, &name_length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        contents.subkeys.emplace_back(name, name_length);
    }
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD name_length = 256;
        DWORD type = 0;
        BYTE data[4096];
        DWORD size = sizeof data;
        if (RegEnumValueW(key, index, name, &name_length, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        Value value;
        value.type = type;
        if (type == REG_SZ || type == REG_EXPAND_SZ) {
            std::wstring text(reinterpret_cast<const wchar_t*>(data), size / sizeof(wchar_t));
            value.terminated = !text.empty() && text.back() == L'\0';
            if (value.terminated)
                text.pop_back();
            value.data = text;
        } else {
            value.data = L"(" + std::to_wstring(size) + L" bytes)";
        }
        contents.values[std::wstring(name, name_length)] = value;
    }
    RegCloseKey(key);
    return contents;
}

Value sz(const std::wstring& data) {
    return Value{REG_SZ, data, true};
}

std::map<std::wstring, KeyContents> expected_registration(const std::wstring& executable) {
    const std::wstring command = L"\"" + executable + L"\" \"%1\"";
    std::map<std::wstring, KeyContents> keys;
    const auto extension = KeyContents{
        true, {{L"", sz(L"Tavimosto.Document")}, {L"Content Type", sz(L"application/vnd.tavimosto+json")}}, {}};
    keys[TAVIMOSTO_EXTENSION] = extension;
    keys[VEDORASK_EXTENSION] = extension;
    keys[DOCUMENT_CLASS] = KeyContents{true, {{L"", sz(L"Tavimosto-document")}}, {L"DefaultIcon", L"shell"}};
    keys[DEFAULT_ICON] = KeyContents{true, {{L"", sz(executable)}}, {}};
    keys[SHELL] = KeyContents{true, {}, {L"open"}};
    keys[SHELL_OPEN] = KeyContents{true, {}, {L"command"}};
    keys[OPEN_COMMAND] = KeyContents{true, {{L"", sz(command)}}, {}};
    return keys;
}

std::wstring describe(const KeyContents& key) {
    if (!key.exists)
        return L"(missing)";
    std::wstring text = L"values {";
    for (const auto& [name, value] : key.values)
        text += L" [" + (name.empty() ? L"(default)" : name) + L"] type " + std::to_wstring(value.type) + L" \"" +
                value.data + L"\"" + (value.terminated ? L"" : L" unterminated");
    text += L" } subkeys {";
    for (const std::wstring& subkey : key.subkeys)
        text += L" " + subkey;
    return text + L" }";
}

std::wstring value_of(const std::wstring& path, const std::wstring& name = L"") {
    const KeyContents key = read_key(path);
    const auto found = key.values.find(name);
    return found == key.values.end() ? L"(missing)" : found->second.data;
}

// Every key of the document type holds exactly the values and subkeys it should.
void check_registration(CheckReport& report, const std::string& label, const std::wstring& executable) {
    for (const auto& [path, expected] : expected_registration(executable)) {
        const KeyContents actual = read_key(path);
        const bool same = actual.exists && actual.values == expected.values && actual.subkeys == expected.subkeys;
        report.check(same, label + ": HKCU\\" + utf8(path), "found " + utf8(describe(actual)));
    }
}

void remove_registration() {
    for (const std::wstring& path : {TAVIMOSTO_EXTENSION, VEDORASK_EXTENSION, DOCUMENT_CLASS})
        RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
}

bool set_string(const std::wstring& path, const std::wstring& name, const std::wstring& data, DWORD type = REG_SZ) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const LSTATUS status =
        RegSetValueExW(key, name.empty() ? nullptr : name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.c_str()),
                       static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

bool set_dword(const std::wstring& path, const std::wstring& name, DWORD number) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const LSTATUS status =
        RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

// One registration run in this process with its registry calls recorded; the recording ends with the run, so
// reading the registry back afterwards is not part of it.
struct Recorded {
    bool no_exception = false;
    bool installed = false;
    std::vector<RegistryCallLog::Call> calls;
};

Recorded register_recorded(RegistryCallLog::BeforeSet before_set = {}) {
    Recorded recorded;
    RegistryCallLog log;
    log.before_set(std::move(before_set));
    try {
        register_document_type();
        recorded.no_exception = true;
    } catch (...) {
        recorded.no_exception = false;
    }
    recorded.installed = log.installed();
    recorded.calls = log.calls();
    return recorded;
}

struct SetCall {
    std::wstring path;
    std::wstring name;
    std::wstring data;
};

std::vector<SetCall> expected_sets(const std::wstring& executable) {
    const std::wstring prog_id = L"Tavimosto.Document";
    const std::wstring content_type = L"application/vnd.tavimosto+json";
    return {
        {TAVIMOSTO_EXTENSION, L"", prog_id},
        {TAVIMOSTO_EXTENSION, L"Content Type", content_type},
        {VEDORASK_EXTENSION, L"", prog_id},
        {VEDORASK_EXTENSION, L"Content Type", content_type},
        {DOCUMENT_CLASS, L"", L"Tavimosto-document"},
        {DEFAULT_ICON, L"", executable},
        {OPEN_COMMAND, L"", L"\"" + executable + L"\" \"%1\""},
    };
}

std::wstring describe(const RegistryCallLog::Call& call) {
    using Kind = RegistryCallLog::Kind;
    switch (call.kind) {
    case Kind::open:
        return L"open " + call.path + L" -> " + std::to_wstring(call.result);
    case Kind::set:
        return L"set " + call.path + L" [" + call.value_name + L"] -> " + std::to_wstring(call.result);
    case Kind::close:
        return L"close " + call.path;
    case Kind::notify:
        return L"notify";
    }
    return L"?";
}

std::string describe(const std::vector<RegistryCallLog::Call>& calls) {
    std::wstring text;
    for (const auto& call : calls)
        text += (text.empty() ? L"" : L"; ") + describe(call);
    return utf8(text);
}

// The recorded calls against what the registration should have done: the keys opened in this order (the last
// one refused when `refused_open` is set), every key closed before the next one is opened and closed also
// after a refused write, the values written in order (the last refused when `refused_set` is set), and the
// shell told once, at the end, only after a complete registration.
void check_calls(CheckReport& report, const std::string& label, const Recorded& run,
                 const std::vector<std::wstring>& opened, const std::vector<SetCall>& sets, bool refused_open,
                 bool refused_set) {
    using Kind = RegistryCallLog::Kind;
    const std::string calls = describe(run.calls);
    std::vector<std::wstring> opened_paths;
    std::vector<SetCall> written;
    HKEY open_handle = nullptr;
    bool nested = false;
    bool stray = false;
    int notifications = 0;
    bool notify_last = false;
    bool notify_arguments = false;
    bool refused_open_seen = false;
    bool refused_set_seen = false;
    bool anything_after_refusal = false;
    for (const auto& call : run.calls) {
        if (refused_open_seen || refused_set_seen) {
            // After a refusal only the close of the key in hand may follow.
            if (!(refused_set_seen && call.kind == Kind::close && call.handle == open_handle))
                anything_after_refusal = true;
        }
        switch (call.kind) {
        case Kind::open:
            opened_paths.push_back(call.path);
            if (open_handle != nullptr)
                nested = true;
            if (call.result == ERROR_SUCCESS)
                open_handle = call.handle;
            else
                refused_open_seen = true;
            break;
        case Kind::set:
            if (call.handle != open_handle)
                stray = true;
            {
                std::wstring data = call.data;
                if (call.type == REG_SZ && !data.empty() && data.back() == L'\0')
                    data.pop_back();
                else
                    data = L"(not a terminated REG_SZ) " + data;
                written.push_back({call.path, call.value_name, data});
            }
            if (call.result != ERROR_SUCCESS)
                refused_set_seen = true;
            break;
        case Kind::close:
            if (call.handle != open_handle || open_handle == nullptr)
                stray = true;
            open_handle = nullptr;
            break;
        case Kind::notify:
            ++notifications;
            notify_last = &call == &run.calls.back();
            notify_arguments = call.event == SHCNE_ASSOCCHANGED && call.flags == SHCNF_IDLIST && call.no_items;
            break;
        }
    }
    report.check(run.no_exception, label + ": registration ends without letting an exception out");
    report.check(run.installed, label + ": registry calls recorded through the import table");
    report.check(opened_paths == opened, label + ": keys opened in order", calls);
    report.check(!nested && open_handle == nullptr && !stray, label + ": each key closed before the next is opened",
                 calls);
    bool same_sets = written.size() == sets.size();
    for (std::size_t i = 0; same_sets && i < sets.size(); ++i)
        same_sets =
            written[i].path == sets[i].path && written[i].name == sets[i].name && written[i].data == sets[i].data;
    report.check(same_sets, label + ": REG_SZ values written in order, with their terminating null", calls);
    if (refused_open || refused_set) {
        report.check(refused_open == refused_open_seen && refused_set == refused_set_seen && !anything_after_refusal,
                     label + ": nothing more done after Windows refused", calls);
        report.check(notifications == 0, label + ": shell not told of a half-written association", calls);
    } else {
        report.check(notifications == 1 && notify_last && notify_arguments,
                     label + ": shell told once at the end (SHCNE_ASSOCCHANGED, SHCNF_IDLIST, no items)", calls);
    }
}

std::wstring module_path() {
    wchar_t buffer[32768];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, 32768);
    return std::wstring(buffer, length);
}

std::wstring full_path(const std::wstring& path) {
    wchar_t buffer[32768];
    const DWORD length = GetFullPathNameW(path.c_str(), 32768, buffer, nullptr);
    return std::wstring(buffer, length);
}

void first_registration(CheckReport& report, const std::wstring& resolved) {
    remove_registration();
    const Recorded run = register_recorded();
    check_calls(report, "clean registry", run,
                {TAVIMOSTO_EXTENSION, VEDORASK_EXTENSION, DOCUMENT_CLASS, DEFAULT_ICON, OPEN_COMMAND},
                expected_sets(resolved), false, false);
    check_registration(report, "clean registry", resolved);
}

// A copy of this program in a folder with a blank and an accent in its name, started as a program of its
// own: the keys must name the copy.
void second_run_elsewhere(CheckReport& report) {
    wchar_t temp[MAX_PATH + 1];
    const DWORD temp_length = GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring folder = std::wstring(temp, temp_length) + L"tavimosto tweede plek é";
    const std::wstring copy = folder + L"\\Tavimosto kopie.exe";
    CreateDirectoryW(folder.c_str(), nullptr);
    if (report.check(CopyFileW(module_path().c_str(), copy.c_str(), FALSE) != FALSE,
                     "second run: copy of the program made in another folder",
                     "error " + std::to_string(GetLastError()))) {
        const long code = run_program(copy, L"--register");
        report.check(code == 0, "second run: the copy registered and ended", "exit code " + std::to_string(code));
        check_registration(report, "second run: keys name the copy", full_path(copy));
    }
    DeleteFileW(copy.c_str());
    RemoveDirectoryW(folder.c_str());
}

// A later start overwrites what an earlier one (or anything else) left, whatever the type of the value.
void overwrite_earlier_values(CheckReport& report, const std::wstring& self) {
    const bool prepared = set_string(TAVIMOSTO_EXTENSION, L"", L"Oud.Document") &&
                          set_dword(VEDORASK_EXTENSION, L"Content Type", 7) &&
                          set_string(DEFAULT_ICON, L"", L"C:\\oud\\pad.exe,0") &&
                          set_string(OPEN_COMMAND, L"", L"\"C:\\oud\\pad.exe\" \"%1\"", REG_EXPAND_SZ);
    report.check(prepared, "overwrite: values of an earlier start put in place");
    const Recorded run = register_recorded();
    report.check(run.no_exception, "overwrite: registration ends without letting an exception out");
    check_registration(report, "overwrite: a later start", self);
}

// The icon key may only be read: Windows refuses to open it for writing. The extension keys and the class
// before it are written, the icon and the command keep their old values, and nothing is reported.
void key_refused(CheckReport& report, const std::wstring& self) {
    const std::vector<SetCall> sets = expected_sets(self);
    const bool prepared = set_string(TAVIMOSTO_EXTENSION, L"", L"Oud.Document") &&
                          set_string(DOCUMENT_CLASS, L"", L"Oud document") &&
                          set_string(DEFAULT_ICON, L"", L"C:\\oud\\pad.exe") &&
                          set_string(OPEN_COMMAND, L"", L"\"C:\\oud\\pad.exe\" \"%1\"");
    HKEY icon = nullptr;
    PSECURITY_DESCRIPTOR read_only = nullptr;
    PSECURITY_DESCRIPTOR full = nullptr;
    const bool locked =
        prepared &&
        RegOpenKeyExW(HKEY_CURRENT_USER, DEFAULT_ICON.c_str(), 0, READ_CONTROL | WRITE_DAC, &icon) == ERROR_SUCCESS &&
        ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KR;;;WD)", SDDL_REVISION_1, &read_only,
                                                             nullptr) &&
        ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KA;;;WD)", SDDL_REVISION_1, &full, nullptr) &&
        RegSetKeySecurity(icon, DACL_SECURITY_INFORMATION, read_only) == ERROR_SUCCESS;
    HKEY probe = nullptr;
    const LSTATUS refused = RegOpenKeyExW(HKEY_CURRENT_USER, DEFAULT_ICON.c_str(), 0, KEY_SET_VALUE, &probe);
    if (refused == ERROR_SUCCESS)
        RegCloseKey(probe);
    if (report.check(locked && refused == ERROR_ACCESS_DENIED,
                     "refused key: icon key made read-only for everyone by its security descriptor",
                     "opening it for writing gave " + std::to_string(refused))) {
        {
            const Recorded run = register_recorded();
            check_calls(report, "refused key", run,
                        {TAVIMOSTO_EXTENSION, VEDORASK_EXTENSION, DOCUMENT_CLASS, DEFAULT_ICON},
                        std::vector<SetCall>(sets.begin(), sets.begin() + 5), true, false);
        }
        report.check(value_of(TAVIMOSTO_EXTENSION) == L"Tavimosto.Document" &&
                         value_of(DOCUMENT_CLASS) == L"Tavimosto-document",
                     "refused key: the keys before the refused one are written");
        report.check(value_of(DEFAULT_ICON) == L"C:\\oud\\pad.exe" &&
                         value_of(OPEN_COMMAND) == L"\"C:\\oud\\pad.exe\" \"%1\"",
                     "refused key: the refused key and the one after it keep their values",
                     utf8(value_of(DEFAULT_ICON) + L" / " + value_of(OPEN_COMMAND)));
    }
    if (icon != nullptr) {
        RegSetKeySecurity(icon, DACL_SECURITY_INFORMATION, full);
        RegCloseKey(icon);
    }
    LocalFree(read_only);
    LocalFree(full);
}

// Windows refuses a write because the key was deleted while the program held it open: the key in hand is
// still closed, and nothing after it is written.
void write_refused(CheckReport& report, const std::wstring& self) {
    const std::vector<SetCall> sets = expected_sets(self);
    const bool prepared = set_string(DOCUMENT_CLASS, L"", L"Oud document");
    report.check(prepared, "refused write: earlier class name put in place");
    const Recorded run = register_recorded([](const std::wstring& path, const std::wstring& name) {
        if (path == VEDORASK_EXTENSION && name == L"Content Type")
            RegDeleteTreeW(HKEY_CURRENT_USER, VEDORASK_EXTENSION.c_str());
    });
    check_calls(report, "refused write", run, {TAVIMOSTO_EXTENSION, VEDORASK_EXTENSION},
                std::vector<SetCall>(sets.begin(), sets.begin() + 4), false, true);
    report.check(value_of(TAVIMOSTO_EXTENSION) == L"Tavimosto.Document" && !read_key(VEDORASK_EXTENSION).exists &&
                     value_of(DOCUMENT_CLASS) == L"Oud document",
                 "refused write: the first extension written, the class left as it was",
                 utf8(value_of(DOCUMENT_CLASS)));
}

} // namespace

void test_document_type(CheckReport& report, const std::wstring& resolved_path) {
    const std::wstring self = resolved_path.empty() ? module_path() : resolved_path;
    try {
        first_registration(report, self);
        second_run_elsewhere(report);
        overwrite_earlier_values(report, self);
        key_refused(report, self);
        write_refused(report, self);
        // Nothing of the failures stands in the way of the next start.
        const Recorded run = register_recorded();
        report.check(run.no_exception, "after the failures: registration ends without letting an exception out");
        check_registration(report, "after the failures: a new start", self);
    } catch (const std::exception& error) {
        report.check(false, "registration: unexpected exception", error.what());
    }
    remove_registration();
}
