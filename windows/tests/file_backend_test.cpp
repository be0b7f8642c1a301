// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows back ends of the engine's file services, on files of a test
// directory: opens by name in a directory with the sharing modes and the kinds
// the flags ask for, the errno values and texts of their failures, positional
// reads and writes, a file's facts and length, the whole-file lock between two
// opens, paths with Windows' separator and roots, and the engine's locked log
// and writer on top of them.
#include "engine/log/locked_log.h"
#include "engine/log/log_writer.h"
#include "platform/sysutils/drive_c.h"
#include "platform/sysutils/e_f_open_error.h"
#include "platform/sysutils/e_os_error.h"
#include "platform/sysutils/errno_values.h"
#include "platform/sysutils/file_facts.h"
#include "platform/sysutils/file_open.h"
#include "platform/sysutils/file_system.h"
#include "platform/sysutils/positional_io.h"
#include "platform/sysutils/record_lock.h"
#include "platform/sysutils/sys_error_message.h"
#include "platform/sysutils/trusted_open.h"
#include "platform/sysutils/unique_fd.h"
#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <windows.h>

namespace {

using namespace std::chrono_literals;

class FileBackend : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        root_ = std::wstring(temp) + L"fiztest-files-" + std::to_wstring(::GetCurrentProcessId()) +
                L"-" + std::to_wstring(++count_);
        ASSERT_TRUE(::CreateDirectoryW(root_.c_str(), nullptr));
        dir_ = UniqueFd(OpenPath(WideToUtf8(root_), O_PATH | O_DIRECTORY));
        ASSERT_GE(dir_.Get(), 0) << errno;
    }
    void TearDown() override {
        dir_ = UniqueFd();
        for (const wchar_t* name : {L"\\result\\res.txt", L"\\a", L"\\b"})
            ::DeleteFileW((root_ + name).c_str());
        for (const wchar_t* name : {L"\\result", L"\\sub", L""})
            ::RemoveDirectoryW((root_ + name).c_str());
    }

    UniqueFd Make(const std::string& name, std::string_view bytes) {
        UniqueFd file(OpenAt(dir_.Get(), name, O_RDWR | O_CREAT | O_TRUNC, 0644));
        EXPECT_GE(file.Get(), 0) << errno;
        EXPECT_EQ(WriteAllAt(file.Get(), bytes, 0), 0);
        return file;
    }

    std::wstring root_;
    UniqueFd dir_;
    static inline int count_ = 0;
};

TEST_F(FileBackend, OpensRefuseWhatTheFlagsRuleOutWithTheEngineErrnoAndWindowsText) {
    Make("a", "x");
    ASSERT_TRUE(::CreateDirectoryW((root_ + L"\\sub").c_str(), nullptr));
    struct Case {
        const char* name;
        int flags;
        int error;
    };
    const Case cases[] = {
        {"missing", O_RDONLY, ENOENT},
        {"a", O_PATH | O_DIRECTORY, ENOTDIR},
        {"sub", O_RDWR, EISDIR},
        {"a", O_RDWR | O_CREAT | O_EXCL, EEXIST},
    };
    for (const Case& c : cases) {
        errno = 0;
        EXPECT_EQ(OpenAt(dir_.Get(), c.name, c.flags, 0600), -1) << c.name;
        EXPECT_EQ(errno, c.error) << c.name;
    }
    const UniqueFd sub(OpenAt(dir_.Get(), "sub", O_PATH | O_DIRECTORY));
    EXPECT_GE(sub.Get(), 0);
    EXPECT_GE(UniqueFd(OpenTrusted(dir_.Get(), "a", O_RDONLY)).Get(), 0);

    // The text is Windows' own for the error behind the value, a full stop off.
    EXPECT_EQ(OpenAt(dir_.Get(), "missing", O_RDONLY), -1);
    const std::string text = EFOpenError("C:\\x", errno).what();
    EXPECT_EQ(text.substr(0, 21), "Cannot open file \"C:\\");
    EXPECT_NE(text.find("file"), std::string::npos);
    EXPECT_NE(text.back(), '.');
    // A value Windows has no error of its own for keeps the C library's text.
    EXPECT_FALSE(SysErrorMessage(EMLINK).empty());
}

TEST(WindowsPaths, JoinTrimAndSplitAsWindowsWritesThem) {
    struct Case {
        const char* path;
        const char* trimmed;
        const char* directory;
    };
    const Case cases[] = {
        {"C:\\", "C:\\", "C:\\"},
        {"C:\\result\\", "C:\\result", "C:\\result\\"},
        {"C:\\result\\res.txt", "C:\\result\\res.txt", "C:\\result\\"},
        {"Z:/tmp/a/res.txt", "Z:/tmp/a/res.txt", "Z:/tmp/a/"},
        {"res.txt", "res.txt", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithoutTrailingSeparators(c.path), c.trimmed) << c.path;
        EXPECT_EQ(DirectoryPart(c.path), c.directory) << c.path;
    }
    EXPECT_EQ(JoinPath("C:\\", "result"), "C:\\result");
    EXPECT_EQ(JoinPath("C:\\result", "res.txt"), "C:\\result\\res.txt");
    const char* drive = std::getenv("FIZTEST_DRIVE_C");
    if (drive == nullptr || *drive == '\0') {
        EXPECT_EQ(DriveC(), "C:\\");
    }
}

TEST_F(FileBackend, ReadsWritesFactsAndLengthAtOffsets) {
    const UniqueFd file = Make("a", "0123456789");
    EXPECT_EQ(WriteAllAt(file.Get(), "ab", 4), 0);
    char buffer[32];
    EXPECT_EQ(ReadAt(file.Get(), buffer, sizeof buffer, 2), 8);
    EXPECT_EQ(std::string(buffer, 8), "23ab6789");
    EXPECT_EQ(ReadAt(file.Get(), buffer, sizeof buffer, 100), 0);

    EXPECT_EQ(SetFileLength(file.Get(), 3), 0);
    EXPECT_EQ(SyncFile(file.Get()), 0);
    FileFacts facts, again, other;
    ASSERT_TRUE(ReadFileFacts(file.Get(), facts));
    EXPECT_TRUE(facts.regular);
    EXPECT_FALSE(facts.directory);
    EXPECT_EQ(facts.links, 1u);
    EXPECT_EQ(facts.size, 3);

    // Another open of the same name is the same file; another name is not.
    const UniqueFd place(OpenAt(dir_.Get(), "a", O_PATH));
    ASSERT_TRUE(ReadFileFacts(place.Get(), again));
    EXPECT_TRUE(SameFile(facts, again));
    const UniqueFd b = Make("b", "");
    ASSERT_TRUE(ReadFileFacts(b.Get(), other));
    EXPECT_FALSE(SameFile(facts, other));
}

TEST_F(FileBackend, AWriterIsWaitedForByTheNextOpenUntilItCloses) {
    UniqueFd writer = Make("a", "x");
    std::thread close([&] {
        std::this_thread::sleep_for(300ms);
        writer = UniqueFd();
    });
    const auto start = std::chrono::steady_clock::now();
    const UniqueFd reader(OpenAt(dir_.Get(), "a", O_RDONLY));
    const auto waited = std::chrono::steady_clock::now() - start;
    close.join();
    EXPECT_GE(reader.Get(), 0) << errno;
    EXPECT_GE(waited, 250ms);
    // A place blocks nobody, and readers admit each other.
    const UniqueFd place(OpenAt(dir_.Get(), "a", O_PATH));
    const UniqueFd second(OpenAt(dir_.Get(), "a", O_RDONLY));
    EXPECT_GE(place.Get(), 0);
    EXPECT_GE(second.Get(), 0);
}

TEST_F(FileBackend, TheWholeFileLockExcludesAnotherOpenAndEndsWithItsHandle) {
    Make("a", "x");
    // Locks belong to a handle: the opens here stand for copies of the program.
    const auto open = [&] { return UniqueFd(OpenAt(dir_.Get(), "a", O_RDONLY)); };
    UniqueFd first = open();
    UniqueFd second = open();
    const UniqueFd third = open();
    EXPECT_EQ(LockWholeFile(first.Get(), LockKind::Shared, 0ms), LockOutcome::Taken);
    EXPECT_EQ(LockWholeFile(second.Get(), LockKind::Shared, 0ms), LockOutcome::Taken);
    try {
        LockWholeFile(third.Get(), LockKind::Exclusive, 200ms);
        FAIL() << "an exclusive lock was granted beside shared ones";
    } catch (const EOSError& e) {
        EXPECT_EQ(e.Code(), EWOULDBLOCK);
    }

    // A lock let go within the wait is taken.
    std::thread release([&] {
        std::this_thread::sleep_for(200ms);
        first = UniqueFd();
        second = UniqueFd();
    });
    EXPECT_EQ(LockWholeFile(third.Get(), LockKind::Exclusive, 10s), LockOutcome::Taken);
    release.join();
}

TEST_F(FileBackend, TheLockedLogTakesTheLineAtItsEnd) {
    ASSERT_TRUE(::CreateDirectoryW((root_ + L"\\result").c_str(), nullptr));
    {
        const UniqueFd log(OpenAt(dir_.Get(), "result\\res.txt", O_RDWR | O_CREAT, 0644));
        ASSERT_EQ(WriteAllAt(log.Get(), "a\r\n", 0), 0);
    }
    const std::string drive = WideToUtf8(root_);
    const LockedLog log(drive, drive + "\\result\\res.txt", std::chrono::steady_clock::now() + 1s);
    EXPECT_TRUE(log.Locked());
    LogWriter writer(log.File(), 3, 3, log);
    writer.PutLine("\xC8\xE2");
    writer.Finish();
    char bytes[16];
    EXPECT_EQ(ReadAt(log.File(), bytes, sizeof bytes, 0), 7);
    EXPECT_EQ(std::string(bytes, 7), "a\r\n\xC8\xE2\r\n");
}

} // namespace
