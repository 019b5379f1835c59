// The program's icon compiled into the executable from src/app/tavimosto.rc: the first icon group, which
// Windows shows for the program file, named IDI_ICON1, which Qt gives every window of the program, with the
// small and the large frames of the icon file.
#include "check_report.h"
#include "windows_tests.h"

#include <windows.h>

#include <set>
#include <string>

namespace {

#pragma pack(push, 2)
// The layout of an RT_GROUP_ICON resource.
struct GroupIconEntry {
    BYTE width; // 0 stands for 256
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bits_per_pixel;
    DWORD bytes;
    WORD id;
};
struct GroupIconHeader {
    WORD reserved;
    WORD type; // 1 for icons
    WORD count;
};
#pragma pack(pop)

} // namespace

void test_program_icon(CheckReport& report) {
    const HMODULE self = GetModuleHandleW(nullptr);
    const HRSRC group = FindResourceW(self, L"IDI_ICON1", MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    if (!report.check(group != nullptr, "icon: the executable carries the icon group IDI_ICON1"))
        return;
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(self, group)));
    const DWORD size = SizeofResource(self, group);
    const auto* header = reinterpret_cast<const GroupIconHeader*>(data);
    const bool whole = data != nullptr && size >= sizeof(GroupIconHeader) && header->type == 1 &&
                       size >= sizeof(GroupIconHeader) + header->count * sizeof(GroupIconEntry);
    if (!report.check(whole, "icon: the icon group is well-formed"))
        return;
    const auto* entries = reinterpret_cast<const GroupIconEntry*>(data + sizeof(GroupIconHeader));
    std::set<int> widths;
    bool frames_present = true;
    for (WORD i = 0; i < header->count; ++i) {
        widths.insert(entries[i].width == 0 ? 256 : entries[i].width);
        const HRSRC frame = FindResourceW(self, MAKEINTRESOURCEW(entries[i].id), MAKEINTRESOURCEW(3)); // RT_ICON
        if (frame == nullptr || SizeofResource(self, frame) != entries[i].bytes)
            frames_present = false;
    }
    std::string listed;
    for (const int width : widths)
        listed += std::to_string(width) + " ";
    report.check(widths.count(16) == 1 && widths.count(32) == 1 && widths.count(256) == 1,
                 "icon: frames of 16, 32 and 256 pixels", "found " + listed);
    report.check(frames_present, "icon: every frame of the group is in the executable");
}
