// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's append under Wine, on the Windows back ends: the log made where
// none is (and a directory of its name refused), another copy's lock waited
// for and then refused, the line added by the reading and writing rules
// through each of its paths (at the end, before
// a NUL's tail, the rewrite through a copy), the account's verified state kept
// private, what a crash leaves (a temporary file, a copy that stands for the
// log) taken up by the next append and by a reader.
#include "engine/log/held_results.h"
#include "engine/log/locked_log.h"
#include "engine/log/log_place.h"
#include "engine/log/log_reading.h"
#include "engine/log/log_rewrite.h"
#include "engine/log/result_log.h"
#include "engine/log/rewrite_copy.h"
#include "platform/sysutils/codepage.h"
#include "platform/sysutils/e_f_create_error.h"
#include "platform/sysutils/e_f_open_error.h"
#include "platform/sysutils/file_facts.h"
#include "platform/sysutils/file_open.h"
#include "platform/sysutils/file_rights.h"
#include "platform/sysutils/file_system.h"
#include "platform/sysutils/positional_io.h"
#include "platform/sysutils/this_machine.h"
#include "platform/sysutils/unique_fd.h"
#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

namespace {

using namespace std::chrono_literals;

class EngineLog : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        root_ = std::wstring(temp) + L"fiztest-engine-" + std::to_wstring(::GetCurrentProcessId()) +
                L"-" + std::to_wstring(++count_);
        ASSERT_TRUE(::CreateDirectoryW(root_.c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW((root_ + L"\\result").c_str(), nullptr));
        drive_ = WideToUtf8(root_);
        path_ = drive_ + "\\result\\res.txt";
        dir_ = UniqueFd(OpenPath(drive_ + "\\result", O_PATH | O_DIRECTORY));
        ASSERT_GE(dir_.Get(), 0);
    }
    void TearDown() override {
        for (const std::string& name : Names())
            ::DeleteFileW((root_ + L"\\result\\" + Utf8ToWide(name)).c_str());
        dir_ = UniqueFd();
        ::RemoveDirectoryW((root_ + L"\\result").c_str());
        ::RemoveDirectoryW(root_.c_str());
    }

    void Write(const std::string& name, std::string_view bytes) {
        const UniqueFd file(OpenAt(dir_.Get(), name, O_RDWR | O_CREAT | O_TRUNC, 0644));
        ASSERT_GE(file.Get(), 0);
        ASSERT_EQ(WriteAllAt(file.Get(), bytes, 0), 0);
    }
    std::string Read() {
        std::string text;
        ReadLogLines(path_, [&](std::string_view line) {
            text += line;
            text += "\r\n";
        });
        return text;
    }
    std::string Bytes() {
        const UniqueFd file(OpenAt(dir_.Get(), "res.txt", O_RDONLY));
        std::string bytes(1 << 16, '\0');
        const ssize_t got = ReadAt(file.Get(), bytes.data(), bytes.size(), 0);
        bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
        return bytes;
    }
    void Append(std::string_view line) {
        const LockedLog log(drive_, path_, std::chrono::steady_clock::now() + 5s);
        AddLine(log, line);
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        WIN32_FIND_DATAW entry;
        const HANDLE find = ::FindFirstFileW((root_ + L"\\result\\*").c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE)
            return names;
        do {
            const std::wstring name = entry.cFileName;
            if (name != L"." && name != L"..")
                names.push_back(WideToUtf8(name));
        } while (::FindNextFileW(find, &entry));
        ::FindClose(find);
        return names;
    }

    std::wstring root_;
    std::string drive_, path_;
    UniqueFd dir_;
    static inline int count_ = 0;
};

TEST_F(EngineLog, TheLineGoesInByTheRulesOnEveryPath) {
    struct Case {
        std::string before;
        std::string after;
    };
    const std::string tail("\0tail", 5);
    const Case cases[] = {
        {"", "X\r\n"},                         // at the end
        {"a\r\nb\r\n", "a\r\nb\r\nX\r\n"},     // at the end
        {"a\r\n" + tail, "a\r\nX\r\n" + tail}, // before a NUL's tail
        {"a\nb", "a\r\nb\r\nX\r\n"},           // rewritten through a copy
        {"a\n\rb\r\n", "a\r\n\r\nb\r\nX\r\n"}, // rewritten through a copy
        {"\xC8\xE2\r", "\xC8\xE2\r\nX\r\n"},   // rewritten through a copy
    };
    for (const Case& c : cases) {
        Write("res.txt", c.before);
        Append("X");
        EXPECT_EQ(Bytes(), c.after) << "before: " << c.before;
        // Nothing is left beside the log but the account's verified state.
        EXPECT_EQ(Names().size(), 2u);
    }
    Append("Y");
    EXPECT_EQ(Read(), "\xC8\xE2\r\nX\r\nY\r\n");
}

TEST_F(EngineLog, TheVerifiedStateIsTheAccountsAlone) {
    Write("res.txt", "a\r\n");
    Append("X");
    const std::string state = std::string(VerifiedStatePrefix) + AccountNumber();
    {
        const UniqueFd file(OpenAt(dir_.Get(), state, O_RDONLY));
        ASSERT_GE(file.Get(), 0) << state;
        EXPECT_TRUE(OwnedByAccountAlone(file.Get()));
    }
    // A log changed behind the state's back is checked again in full.
    Write("res.txt", "a\nb\n");
    Append("Y");
    EXPECT_EQ(Bytes(), "a\r\nb\r\nY\r\n");
}

TEST_F(EngineLog, WhatACrashLeftIsTakenUpByTheNextAppendAndByAReader) {
    // A rewrite of "a\nb" with the line "X" cut short before it touched the log:
    // the copy stands for it.
    const std::string old = "a\nb";
    Write("res.txt", old);
    FileFacts log;
    {
        const UniqueFd file(OpenAt(dir_.Get(), "res.txt", O_RDONLY));
        ASSERT_TRUE(ReadFileFacts(file.Get(), log));
    }
    const std::string newContents = "a\r\nb\r\nX\r\n";
    const CopyHeader header{log.index, old.size(), 1, newContents.size()};
    Write(RewriteCopyName(log.index, "Abc123"), EncodeCopyHeader(header) + "X" + old);
    Write(".res.txt.tmp.Zz9Zz9", "junk");

    EXPECT_EQ(Read(), newContents);
    Append("Y");
    EXPECT_EQ(Bytes(), newContents + "Y\r\n");
    for (const std::string& name : Names())
        EXPECT_TRUE(name == "res.txt" || name.starts_with(VerifiedStatePrefix)) << name;
}

TEST_F(EngineLog, AHeldLineWaitsInTheAccountsFolderAndGoesInOnce) {
    Write("res.txt", "a\r\n");
    HoldResult(path_, "Иванов Пётр 7А -- 7", std::nullopt);
    const std::string folder = AccountStateDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(IsWritableDirectory(folder)) << folder;
    EXPECT_TRUE(AnyHeldFor(path_));
    const std::vector<HeldResult> held = ReadHeldResults();
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(held.back().LineText, "Иванов Пётр 7А -- 7");

    const auto encode = [](std::string_view utf8) { return Utf8ToCp1251(utf8); };
    for (int delivery = 0; delivery != 2; ++delivery) {
        const LockedLog log(drive_, path_, std::chrono::steady_clock::now() + 5s);
        DeliverHeldResults(log, encode);
    }
    EXPECT_EQ(Bytes(), "a\r\n\xC8\xE2\xE0\xED\xEE\xE2 \xCF\xB8\xF2\xF0 7\xC0 -- 7\r\n");
    EXPECT_FALSE(AnyHeldFor(path_));
}

// Drive C: is the test's folder while the object lives.
class TestDrive {
public:
    explicit TestDrive(const std::wstring& root) { ::_wputenv_s(L"FIZTEST_DRIVE_C", root.c_str()); }
    TestDrive(const TestDrive&) = delete;
    TestDrive& operator=(const TestDrive&) = delete;
    ~TestDrive() { ::_wputenv_s(L"FIZTEST_DRIVE_C", L""); }
};

TEST_F(EngineLog, EnsureMakesTheDirectoryAndAnEmptyLogAndLeavesAnExistingOne) {
    const TestDrive drive(root_);
    dir_ = UniqueFd();
    ASSERT_TRUE(::RemoveDirectoryW((root_ + L"\\result").c_str()));
    EnsureResultLog();
    dir_ = UniqueFd(OpenPath(drive_ + "\\result", O_PATH | O_DIRECTORY));
    EXPECT_EQ(ResultLogPath(), path_);
    EXPECT_EQ(Bytes(), "");
    Write("res.txt", "a\r\n");
    EnsureResultLog();
    EXPECT_EQ(Bytes(), "a\r\n");
}

TEST_F(EngineLog, ADirectoryOfTheLogsNameIsNotTheLog) {
    const TestDrive drive(root_);
    ASSERT_TRUE(::CreateDirectoryW((root_ + L"\\result\\res.txt").c_str(), nullptr));
    try {
        EnsureResultLog();
        ADD_FAILURE() << "a directory was taken for the log";
    } catch (const EFCreateError& error) {
        const std::string start = "Cannot create file \"" + path_ + "\". ";
        const std::string text = error.what();
        EXPECT_EQ(text.substr(0, start.size()), start);
        EXPECT_GT(text.size(), start.size()) << "the system's text is missing";
        EXPECT_NE(text.back(), '.');
    }
    ::RemoveDirectoryW((root_ + L"\\result\\res.txt").c_str());
}

TEST_F(EngineLog, AnotherCopysLockIsWaitedForThenRefused) {
    Write("res.txt", "a\r\n");
    const HANDLE other = ::CreateFileW((root_ + L"\\result\\res.txt").c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    OVERLAPPED whole{};
    ASSERT_TRUE(::LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));
    EXPECT_THROW(LockedLog(drive_, path_, std::chrono::steady_clock::now() + 300ms), EFOpenError);

    // A lock let go within the wait: the line goes in.
    std::thread release([&] {
        std::this_thread::sleep_for(300ms);
        OVERLAPPED from{};
        ::UnlockFileEx(other, 0, MAXDWORD, MAXDWORD, &from);
    });
    Append("X");
    release.join();
    ::CloseHandle(other);
    EXPECT_EQ(Bytes(), "a\r\nX\r\n");
}

} // namespace
