// "Envoyer vers › Fenu" under wine: the shortcut is written into the user's SendTo folder
// pointing at the program with "--send", left as it is when it already does, rewritten when it
// points elsewhere, and removed.
#include "win/win_send_to.h"
#include "win_check.h"

#include <windows.h>

#include <string>

namespace {
FILETIME writtenAt(const std::wstring &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}
} // namespace

int main()
{
    using namespace wincheck;
    const std::wstring path = win::sendToShortcutPath();
    expect(!path.empty(), "the SendTo folder is known", __FILE__, __LINE__);
    const std::wstring program = L"C:\\Program Files\\Fenu\\fenu_app.exe";
    expect(win::setSendTo(program, true), "the shortcut is written", __FILE__, __LINE__);
    std::wstring arguments;
    expect(win::sendToTarget(&arguments) == program, "it starts the program", __FILE__, __LINE__);
    expect(arguments == L"--send", "with --send before the files", __FILE__, __LINE__);

    // A start of the same copy writes nothing.
    const FILETIME before = writtenAt(path);
    Sleep(1100);
    expect(win::setSendTo(program, true), "the shortcut is kept", __FILE__, __LINE__);
    const FILETIME after = writtenAt(path);
    expect(CompareFileTime(&before, &after) == 0, "an unchanged shortcut is not written again", __FILE__, __LINE__);

    // A copy installed elsewhere takes it over.
    const std::wstring moved = L"D:\\Apps\\Fenu\\fenu_app.exe";
    expect(win::setSendTo(moved, true), "the shortcut is rewritten", __FILE__, __LINE__);
    expect(win::sendToTarget() == moved, "it starts the new copy", __FILE__, __LINE__);

    expect(win::setSendTo(moved, false), "the shortcut is removed", __FILE__, __LINE__);
    expect(GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES, "nothing is left", __FILE__, __LINE__);
    expect(win::setSendTo(moved, false), "removing it again is no failure", __FILE__, __LINE__);
    expect(win::sendToTarget().empty(), "nothing to read back", __FILE__, __LINE__);
    return finish("win_send_to");
}
