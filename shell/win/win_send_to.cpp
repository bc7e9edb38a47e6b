#include "win_send_to.h"

#ifdef _WIN32
#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace win {
namespace {
const wchar_t kArguments[] = L"--send";
const wchar_t kDescription[] = L"Envoyer avec Fenu";

// COM for this thread while the shortcut is read or written; left alone when the thread had it.
class ComScope
{
public:
    ComScope() : _owned(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope()
    {
        if (_owned)
            CoUninitialize();
    }
    ComScope(const ComScope &) = delete;
    ComScope &operator=(const ComScope &) = delete;

private:
    bool _owned;
};

template<typename T>
void release(T *&p)
{
    if (p)
        p->Release();
    p = nullptr;
}

bool sameFile(const std::wstring &a, const std::wstring &b)
{
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}
} // namespace

std::wstring sendToShortcutPath()
{
    PWSTR folder = nullptr;
    std::wstring path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_SendTo, 0, nullptr, &folder)) && folder)
        path = std::wstring(folder) + L"\\Fenu.lnk";
    CoTaskMemFree(folder);
    return path;
}

std::wstring sendToTarget(std::wstring *arguments)
{
    const std::wstring path = sendToShortcutPath();
    if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return {};
    ComScope com;
    IShellLinkW *link = nullptr;
    IPersistFile *file = nullptr;
    std::wstring target;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void **>(&link)))
        && SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))
        && SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
        wchar_t buffer[MAX_PATH * 4] = {};
        if (SUCCEEDED(link->GetPath(buffer, int(std::size(buffer)), nullptr, SLGP_RAWPATH)))
            target = buffer;
        wchar_t given[MAX_PATH * 4] = {};
        if (arguments && SUCCEEDED(link->GetArguments(given, int(std::size(given)))))
            *arguments = given;
    }
    release(file);
    release(link);
    return target;
}

bool setSendTo(const std::wstring &program, bool on)
{
    const std::wstring path = sendToShortcutPath();
    if (path.empty())
        return false;
    if (!on)
        return DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
    std::wstring arguments;
    if (sameFile(sendToTarget(&arguments), program) && arguments == kArguments)
        return true;
    ComScope com;
    IShellLinkW *link = nullptr;
    IPersistFile *file = nullptr;
    bool saved = false;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void **>(&link)))) {
        link->SetPath(program.c_str());
        link->SetArguments(kArguments);
        link->SetDescription(kDescription);
        link->SetIconLocation(program.c_str(), 0);
        const std::wstring::size_type slash = program.find_last_of(L"\\/");
        if (slash != std::wstring::npos)
            link->SetWorkingDirectory(program.substr(0, slash).c_str());
        saved = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))
            && SUCCEEDED(file->Save(path.c_str(), TRUE));
    }
    release(file);
    release(link);
    return saved;
}

} // namespace win
#endif
