// SPDX-License-Identifier: GPL-3.0-or-later
// Another copy in the middle of its append, for the tests: holds the whole-file
// lock on FILE for MILLISECONDS, saying "locked" once it has it.
//
//     hold_lock.exe FILE MILLISECONDS
#include <cstdio>
#include <string>

#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hold_lock FILE MILLISECONDS\n");
        return 2;
    }
    const HANDLE file = ::CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    OVERLAPPED whole{};
    if (file == INVALID_HANDLE_VALUE ||
        !::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        std::fprintf(stderr, "hold_lock: error %lu\n", ::GetLastError());
        return 1;
    }
    std::printf("locked\n");
    std::fflush(stdout);
    ::Sleep(static_cast<DWORD>(std::stoul(argv[2])));
    return 0;
}
