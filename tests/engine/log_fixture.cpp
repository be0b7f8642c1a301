// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/engine/log_fixture.h"

#include "engine/log/log_place.h"
#include "engine/log/log_reading.h"
#include "engine/log/rewrite_copy.h"
#include "platform/sysutils/codepage.h"
#include "platform/sysutils/record_lock.h"
#include "tests/support/attempt_rows.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Each variable's earlier value is saved before it is overwritten. One that was unset leaves
// nothing saved, and that is how TearDown tells whether to put a value back or leave it unset.
void LogFixture::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "fiztest-drive-XXXXXX").string();
    // mkdtemp replaces the X's inside the buffer itself, so the pattern must be a writable string,
    // and it holds the real directory name only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    drive_ = pattern;
    if (const char* old = std::getenv("FIZTEST_DRIVE_C"))
        savedDrive_ = old;
    ::setenv("FIZTEST_DRIVE_C", drive_.c_str(), 1);
    // Results held while the share is away go below the drive too, never into
    // the machine's spool or the account's home.
    for (const auto& [name, below] :
         {std::pair{"FIZTEST_SPOOL", "/spool"}, std::pair{"XDG_STATE_HOME", "/state"}}) {
        if (const char* old = std::getenv(name))
            savedHeld_.emplace_back(name, old);
        ::setenv(name, (drive_ + below).c_str(), 1);
    }
    // TestState is global and outlives the fixture object, so without this the answers and
    // identity of one test would carry over into the next.
    TestState = TTestState{};
}

void LogFixture::TearDown() {
    if (savedDrive_)
        ::setenv("FIZTEST_DRIVE_C", savedDrive_->c_str(), 1);
    else
        ::unsetenv("FIZTEST_DRIVE_C");
    ::unsetenv("FIZTEST_SPOOL");
    ::unsetenv("XDG_STATE_HOME");
    for (const auto& [name, value] : savedHeld_)
        ::setenv(name.c_str(), value.c_str(), 1);
    // A test may have taken permissions away; give them back so that all goes.
    std::error_code error;
    // The iterator opens a directory only when it is incremented past it, so a directory without
    // rights gets them back before it is entered. Links are skipped because fs::permissions
    // follows them and would change the target, which may lie outside the drive.
    for (auto it = fs::recursive_directory_iterator(drive_, error);
         it != fs::recursive_directory_iterator(); it.increment(error))
        if (!it->is_symlink())
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(drive_, error);
}

void LogFixture::WriteLog(std::string_view bytes) const {
    fs::create_directories(Dir());
    std::ofstream out(Log(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good());
}

// A missing log reads as an empty string, the same as an empty file.
std::string LogFixture::ReadLog() const {
    std::ifstream in(Log(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> LogFixture::LogLines() const {
    std::vector<std::string> lines;
    // Unlike ReadLog, this throws EFOpenError when the log is missing or can't be opened.
    ReadLogLines(Log(), [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::vector<std::vector<std::string>> LogFixture::RecordRows() const {
    std::ifstream in(AttemptsFile(), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (bytes.empty())
        return {};
    const AttemptRows parsed = ParseAttemptRows(bytes);
    // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a value;
    // the rows parsed so far are still returned.
    EXPECT_TRUE(parsed.header) << bytes;
    EXPECT_FALSE(parsed.tornTail) << "a row without its CR LF at the end";
    return parsed.rows;
}

std::vector<std::string> LogFixture::DirEntries() const {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code passed, a directory that doesn't exist gives an empty list instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(Dir(), error)) {
        // The state an account's appends keep is theirs alone (verified_state.h).
        std::string name = entry.path().filename().string();
        if (!name.starts_with(VerifiedStatePrefix))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool LogFixture::RunningAsRoot() {
    return ::geteuid() == 0;
}

pid_t HoldLockInChild(const std::string& log, std::chrono::milliseconds hold,
                      std::string_view append) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(log.c_str(), O_RDWR);
        // The zero wait makes the child give up at once if somebody else already holds the lock.
        if (fd < 0 || LockWholeFile(fd, LockKind::Exclusive, std::chrono::milliseconds(0)) !=
                          LockOutcome::Taken)
            std::_Exit(1);
        (void)!::write(ready[1], "!", 1);
        ::usleep(static_cast<useconds_t>(hold.count() * 1000));
        (void)!::pwrite(fd, append.data(), append.size(), ::lseek(fd, 0, SEEK_END));
        // _Exit skips the exit handlers and stream buffers inherited from the test process. Ending
        // the process also releases the lock, after the append has been written.
        std::_Exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    // Blocks until the child has the lock. If the child quits without it, no write end of the pipe
    // remains open, so read returns 0 and the expectation fails instead of hanging.
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    return child;
}

void WriteCopy(const std::string& path, unsigned long long logNumber, std::string_view old,
               std::string_view line, unsigned long long newSize) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The new line goes before the old bytes. Old "a\r\n" with line "b\r\n" gives the header sizes
    // 3 and 3; newSize is written as given, without a check against them.
    out << EncodeCopyHeader({logNumber, old.size(), line.size(), newSize}) << line << old;
    ASSERT_TRUE(out.good());
}

bool InWrittenForm(std::string_view bytes) {
    if (!bytes.empty() && !bytes.ends_with("\r\n"))
        return false;
    // The ending alone proves little: "a\n\r\n" passes the check above, but its LF at index 1 has
    // no CR before it, so the result is false. A NUL anywhere also fails.
    for (std::size_t i = 0; i != bytes.size(); ++i) {
        const bool pairedCr = bytes[i] == '\r' && i + 1 != bytes.size() && bytes[i + 1] == '\n';
        const bool pairedLf = bytes[i] == '\n' && i != 0 && bytes[i - 1] == '\r';
        if ((bytes[i] == '\r' && !pairedCr) || (bytes[i] == '\n' && !pairedLf) || bytes[i] == '\0')
            return false;
    }
    return true;
}

std::string Cp1251(std::string_view utf8) {
    return Utf8ToCp1251(utf8);
}
