/*
 * Swaps entries of this program's import table for recorders while a log object lives, and puts
 * the old addresses back when it goes. The constructor finds each slot by function name, keeps the
 * address found there, then writes the recorder over it. From then on a call through the table
 * lands in a static recorder, which forwards it through the kept address and appends a Call to the
 * active log. Paths of set and close calls are worked out from the opens recorded earlier, so the
 * order of the list matters.
 */
#include "registry_call_log.h"

#include <shlobj.h>

#include <cstring>

namespace {

// The recorders must have the plain signatures Windows callers expect and so get no object; they
// reach the log through this pointer and only forward while it is null.
RegistryCallLog* active_log = nullptr;

// The functions Windows gave the import table, called by the recorders.
decltype(&RegCreateKeyExW) real_create_key = nullptr;
decltype(&RegOpenKeyExW) real_open_key = nullptr;
decltype(&RegSetValueExW) real_set_value = nullptr;
decltype(&RegCloseKey) real_close_key = nullptr;
decltype(&SHChangeNotify) real_change_notify = nullptr;

// The import table slot of `function` in this program's own image, or null when the program does not
// import it.
void** import_slot(const char* function) {
    // The module handle is the address the image is loaded at; the offsets in its headers are
    // relative to it, hence each base + below.
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return nullptr;
    // The list has no count: a descriptor with a zero Name ends it.
    for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); library->Name != 0;
         ++library) {
        // Once the image is loaded, FirstThunk holds addresses; without the separate name table
        // there is nothing to compare with.
        if (library->OriginalFirstThunk == 0)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        // Both tables run in parallel: the third name belongs to the third slot, so they must
        // advance together.
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // An import by ordinal carries no name to read.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), function) == 0)
                return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    return nullptr;
}

// The page with the import table may be read-only, so it is made writable for the one store and
// then given its former protection again.
bool write_slot(void** slot, void* value) {
    DWORD protection = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection))
        return false;
    *slot = value;
    DWORD ignored = 0;
    VirtualProtect(slot, sizeof *slot, protection, &ignored);
    return true;
}

template <typename Function> void* as_pointer(Function* function) {
    return reinterpret_cast<void*>(function);
}

template <typename Function> void keep_original(Function*& target, void* original) {
    target = reinterpret_cast<Function*>(original);
}

} // namespace

RegistryCallLog::RegistryCallLog() {
    // A function that fails here only clears installed_; the others are still hooked, and the
    // destructor restores just those in patches_.
    const auto hook = [this](const char* name, void* recorder, auto& original) {
        void** slot = import_slot(name);
        if (slot == nullptr) {
            installed_ = false;
            return;
        }
        // Must come before the slot is overwritten: the recorder calls through this pointer as
        // soon as it is reached.
        keep_original(original, *slot);
        if (!write_slot(slot, recorder)) {
            installed_ = false;
            return;
        }
        patches_.push_back({slot, reinterpret_cast<void*>(original)});
    };
    hook("RegCreateKeyExW", as_pointer(&RegistryCallLog::create_key), real_create_key);
    hook("RegOpenKeyExW", as_pointer(&RegistryCallLog::open_key), real_open_key);
    hook("RegSetValueExW", as_pointer(&RegistryCallLog::set_value), real_set_value);
    hook("RegCloseKey", as_pointer(&RegistryCallLog::close_key), real_close_key);
    hook("SHChangeNotify", as_pointer(&RegistryCallLog::change_notify), real_change_notify);
    active_log = this;
}

// The slots are restored first, so that later calls go straight to Windows.
RegistryCallLog::~RegistryCallLog() {
    for (const Patch& patch : patches_)
        write_slot(patch.slot, patch.original);
    active_log = nullptr;
}

// Searches from the newest call back, since Windows may reuse a handle value after a close: if one
// value was opened for A, closed and opened for B, the answer is B. A handle with no recorded
// successful open gives "?".
std::wstring RegistryCallLog::path_of(HKEY handle) const {
    for (auto call = calls_.rbegin(); call != calls_.rend(); ++call) {
        if (call->kind == Kind::open && call->result == ERROR_SUCCESS && call->handle == handle)
            return call->path;
    }
    return L"?";
}

LSTATUS WINAPI RegistryCallLog::create_key(HKEY root, LPCWSTR path, DWORD reserved, LPWSTR class_name, DWORD options,
                                           REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                                           LPDWORD disposition) {
    const LSTATUS status =
        real_create_key(root, path, reserved, class_name, options, access, security, result, disposition);
    if (active_log != nullptr) {
        Call call;
        call.kind = Kind::open;
        call.path = root == HKEY_CURRENT_USER && path != nullptr ? path : L"(not under HKEY_CURRENT_USER)";
        // The out parameter is read only after success, when Windows has filled it in.
        call.handle = status == ERROR_SUCCESS ? *result : nullptr;
        call.result = status;
        active_log->calls_.push_back(call);
    }
    return status;
}

// Recorded as the same kind as a create, so path_of finds handles from either function.
LSTATUS WINAPI RegistryCallLog::open_key(HKEY root, LPCWSTR path, DWORD options, REGSAM access, PHKEY result) {
    const LSTATUS status = real_open_key(root, path, options, access, result);
    if (active_log != nullptr) {
        Call call;
        call.kind = Kind::open;
        call.path = root == HKEY_CURRENT_USER && path != nullptr ? path : L"(not under HKEY_CURRENT_USER)";
        call.handle = status == ERROR_SUCCESS ? *result : nullptr;
        call.result = status;
        active_log->calls_.push_back(call);
    }
    return status;
}

LSTATUS WINAPI RegistryCallLog::set_value(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                                          DWORD size) {
    // Filled in before Windows is asked, because the hook below needs the path and name; only the
    // result is added afterwards.
    Call call;
    call.kind = Kind::set;
    if (active_log != nullptr) {
        call.path = active_log->path_of(key);
        call.handle = key;
        call.value_name = name != nullptr ? name : L"";
        call.type = type;
        // The size is in bytes and counts a terminator if the caller passed one: "ab" with its
        // null is 6 bytes, so 3 characters are kept, the null included.
        if (type == REG_SZ && data != nullptr)
            call.data.assign(reinterpret_cast<const wchar_t*>(data), size / sizeof(wchar_t));
        // Registry calls the hook makes through the patched imports are recorded ahead of this
        // set, which is appended only after Windows answers.
        if (active_log->before_set_)
            active_log->before_set_(call.path, call.value_name);
    }
    const LSTATUS status = real_set_value(key, name, reserved, type, data, size);
    if (active_log != nullptr) {
        call.result = status;
        active_log->calls_.push_back(call);
    }
    return status;
}

LSTATUS WINAPI RegistryCallLog::close_key(HKEY key) {
    const LSTATUS status = real_close_key(key);
    if (active_log != nullptr) {
        Call call;
        call.kind = Kind::close;
        // Still works after the close, as the path comes from the recorded calls and not from the
        // handle itself.
        call.path = active_log->path_of(key);
        call.handle = key;
        call.result = status;
        active_log->calls_.push_back(call);
    }
    return status;
}

void WINAPI RegistryCallLog::change_notify(LONG event, UINT flags, LPCVOID item1, LPCVOID item2) {
    real_change_notify(event, flags, item1, item2);
    if (active_log != nullptr) {
        Call call;
        call.kind = Kind::notify;
        call.event = event;
        call.flags = flags;
        // The item pointers are not kept, only whether both were null.
        call.no_items = item1 == nullptr && item2 == nullptr;
        active_log->calls_.push_back(call);
    }
}
