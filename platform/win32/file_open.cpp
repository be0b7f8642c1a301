// SPDX-License-Identifier: GPL-3.0-or-later
// Opens on Windows: CreateFileW with the sharing modes of the log's reading and
// writing rules, a name in a directory found from the directory's handle
// (file_handle.h), the handle made a descriptor.
//
// Sharing: a place (O_PATH) blocks nobody; an open for reading admits other
// readers and refuses writers; an open for writing admits readers and refuses
// other writers. Every open lets the file be renamed or removed, as on Linux,
// so that a copy can take the log's place while others have it open; the
// engine's "same file" checks see it. An open that another's refuses
// (ERROR_SHARING_VIOLATION) is tried again for as long as a lock is waited for,
// since on Linux the same moment is a wait for the lock.
#include "platform/sysutils/file_open.h"

#include "platform/sysutils/errno_values.h"
#include "platform/sysutils/lock_wait.h"
#include "platform/win32/account.h"
#include "platform/win32/file_handle.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

#include <chrono>
#include <optional>

#include <sddl.h>

namespace {

// As long as the engine waits for another copy's lock.
constexpr std::chrono::seconds ShareWait{60};

// A file the open makes may be given rights of its own (file_rights.h).
DWORD Access(int flags) {
    const DWORD made = (flags & O_CREAT) != 0 ? WRITE_DAC : 0;
    if ((flags & O_PATH) != 0)
        return FILE_READ_ATTRIBUTES;
    if ((flags & O_RDWR) != 0)
        return GENERIC_READ | GENERIC_WRITE | made;
    if ((flags & O_WRONLY) != 0)
        return GENERIC_WRITE | made;
    return GENERIC_READ | made;
}

DWORD Sharing(int flags) {
    const DWORD always = FILE_SHARE_READ | FILE_SHARE_DELETE;
    if ((flags & O_PATH) != 0)
        return always | FILE_SHARE_WRITE;
    return always;
}

DWORD Disposition(int flags) {
    if ((flags & O_CREAT) != 0 && (flags & O_EXCL) != 0)
        return CREATE_NEW;
    if ((flags & O_CREAT) != 0)
        return (flags & O_TRUNC) != 0 ? CREATE_ALWAYS : OPEN_ALWAYS;
    return (flags & O_TRUNC) != 0 ? TRUNCATE_EXISTING : OPEN_EXISTING;
}

DWORD Attributes(int flags) {
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    // Directories open only with backup semantics; files get it for a place alone.
    if ((flags & (O_PATH | O_DIRECTORY)) != 0)
        attributes |= FILE_FLAG_BACKUP_SEMANTICS;
    if ((flags & O_NOFOLLOW) != 0)
        attributes |= FILE_FLAG_OPEN_REPARSE_POINT;
    return attributes;
}

// The kind the flags ask for, checked on the open handle.
int Refusal(HANDLE file, int flags) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(file, &info))
        return ErrnoFromLastError();
    const bool directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if ((flags & O_NOFOLLOW) != 0 && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return ELOOP;
    if ((flags & O_DIRECTORY) != 0 && !directory)
        return ENOTDIR;
    if ((flags & (O_DIRECTORY | O_PATH)) == 0 && directory)
        return EISDIR;
    return 0;
}

// A file made with no rights for the group or others (a mode like 0600) is the
// account's alone: a protected DACL for it, SYSTEM and the administrators, in
// place of the folder's. Any other is the folder's to share.
class Rights {
public:
    explicit Rights(int flags, int mode) {
        if ((flags & O_CREAT) == 0 || (mode & 077) != 0)
            return;
        const std::wstring sid = AccountSidText();
        const std::wstring text = L"D:P(A;;FA;;;" + sid + L")(A;;FA;;;SY)(A;;FA;;;BA)";
        if (!sid.empty() &&
            ::ConvertStringSecurityDescriptorToSecurityDescriptorW(
                text.c_str(), SDDL_REVISION_1, &attributes_.lpSecurityDescriptor, nullptr))
            made_ = &attributes_;
    }
    Rights(const Rights&) = delete;
    Rights& operator=(const Rights&) = delete;
    ~Rights() { ::LocalFree(attributes_.lpSecurityDescriptor); }
    SECURITY_ATTRIBUTES* Get() { return made_; }

private:
    SECURITY_ATTRIBUTES attributes_{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    SECURITY_ATTRIBUTES* made_ = nullptr;
};

int Open(const std::wstring& path, int flags, int mode) {
    std::optional<LockWait> wait;
    const auto deadline = std::chrono::steady_clock::now() + ShareWait;
    Rights rights(flags, mode);
    for (;;) {
        const HANDLE file = ::CreateFileW(path.c_str(), Access(flags), Sharing(flags), rights.Get(),
                                          Disposition(flags), Attributes(flags), nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            if (const int refusal = Refusal(file, flags); refusal != 0) {
                ::CloseHandle(file);
                errno = refusal;
                return -1;
            }
            return DescriptorOf(file, flags);
        }
        const DWORD error = ::GetLastError();
        if (error == ERROR_SHARING_VIOLATION && std::chrono::steady_clock::now() < deadline) {
            if (!wait)
                wait.emplace();
            wait->Pause();
            continue;
        }
        // A directory opened for its data, as Linux words it.
        if (error == ERROR_ACCESS_DENIED && (flags & O_DIRECTORY) == 0) {
            const DWORD attributes = ::GetFileAttributesW(path.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES &&
                (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                errno = EISDIR;
                return -1;
            }
        }
        ErrnoFromWindowsError(error);
        return -1;
    }
}

} // namespace

int OpenAt(int dirFd, const std::string& name, int flags, int mode) {
    std::optional<std::wstring> path = DirectoryPath(dirFd);
    if (!path)
        return -1;
    if (name != ".") {
        *path += L'\\';
        *path += Utf8ToWide(name);
    }
    return Open(*path, flags, mode);
}

int OpenPath(const std::string& path, int flags) {
    return Open(Utf8ToWide(path), flags, 0);
}

std::string DirectoryPart(const std::string& path) {
    const std::string::size_type slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
