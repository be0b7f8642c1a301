// SPDX-License-Identifier: GPL-3.0-or-later
// The system services the log relies on: Windows-1251 encoding and where drive C:
// is on this system.
#include "engine/log/result_log.h"
#include "platform/sysutils/codepage.h"
#include "platform/sysutils/drive_c.h"
#include "platform/sysutils/e_convert_error.h"
#include "platform/sysutils/file_system.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <pwd.h>
#include <unistd.h>

namespace {

// Compares whole strings both ways of the pair, so a wrong byte, a lost one and an extra one fail
// alike; the empty text must come back empty rather than raise an error.
TEST(Codepage, EncodesWhatWindows1251Holds) {
    std::string alphabet, expected;
    // The 64 letters from U+0410 to U+044F run without a gap in both encodings. The first gives D0
    // 90 and expects C0; U+0440 has 0x40 >> 6 = 1, so its lead byte moves on to D1, giving D1 80
    // and expecting F0.
    for (char32_t letter = U'А'; letter <= U'я'; ++letter) {
        alphabet += static_cast<char>(0xD0 + ((letter - 0x400) >> 6)); // two-byte UTF-8
        alphabet += static_cast<char>(0x80 + ((letter - 0x400) & 0x3F));
        expected += static_cast<char>(0xC0 + (letter - U'А'));
    }
    const struct {
        std::string utf8, cp1251;
    } cases[] = {
        {"", ""},
        {"Pupkin 10b -- 7", "Pupkin 10b -- 7"},
        {alphabet, expected},
        {"Ёё№€«»—", "\xA8\xB8\xB9\x88\xAB\xBB\x97"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
}

TEST(Codepage, DecodesEveryByteAndMarksTheUndefinedOne) {
    std::string everyByte;
    // The counter is an int because a byte-wide one would wrap to 0 before reaching 256 and the
    // loop would not end. NUL is left out.
    for (int byte = 1; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    const std::string decoded = Cp1251ToUtf8(everyByte);
    // Every defined byte goes back to itself through the encoder.
    std::string defined = everyByte;
    // Byte 0x98 decodes to U+FFFD, which the code page cannot hold, so it has to go before the
    // round trip or the encoder would throw.
    defined.erase(defined.find('\x98'), 1);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(defined)), defined);

    // The literal with 0x98 is split before the b because a hex escape takes in every hex digit
    // that follows, and b is one.
    const struct {
        std::string cp1251, utf8;
    } cases[] = {
        {"", ""},
        {"\xCF\xF3\xEF\xEA\xE8\xED 10\xC1 -- 7", "Пупкин 10Б -- 7"},
        {"\xA8\xB8\xB9\x88\xAB\xBB\x97", "Ёё№€«»—"},
        {"a\x98"
         "b",
         "a\uFFFD"
         "b"},
        {"\x98\x98", "\uFFFD\uFFFD"},
        {"\t\x01", "\t\x01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cp1251ToUtf8(c.cp1251), c.utf8) << c.utf8;
    EXPECT_NE(decoded.find("\uFFFD"), std::string::npos);
}

TEST(Codepage, RefusesWhatItCannotEncodeAndNamesIt) {
    // Byte positions in the messages count from 1 and name the start of the bad sequence: in
    // "ab\x80" the stray byte has index 2 and is reported as byte 3.
    const struct {
        std::string utf8, message;
    } cases[] = {
        {"Ли 中", "The character U+4E2D \"中\" cannot be written in the Windows-1251 code page"},
        {"😀", "The character U+1F600 \"😀\" cannot be written in the Windows-1251 code page"},
        // glibc's table would drop a tag character without a word.
        {"a\xF3\xA0\x80\x81", "The character U+E0001"},
        {"\xC2\x98", "The character U+0098 cannot"},
        {"ab\x80", "The text is not valid UTF-8 at byte 3"},
        {"\xD0", "The text is not valid UTF-8 at byte 1"},         // cut short
        {"a\xC0\x80", "The text is not valid UTF-8 at byte 2"},    // overlong NUL
        {"\xED\xA0\x80", "The text is not valid UTF-8 at byte 1"}, // surrogate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        try {
            Utf8ToCp1251(c.utf8);
            // Reached only when the encoder returns normally; without it, a text wrongly accepted
            // would pass the case unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            // Only the start of the message is compared, as long as the table's text, so a case
            // may leave out the end, as the one for U+E0001 does.
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
        }
    }
}

TEST(Codepage, CanHoldMatchesTheEncoderAndRefusesControls) {
    // Stricter than the encoder for control characters: the round trip above encodes tab and the
    // other bytes below 0x20, yet here they are refused, while 0x7F is accepted. 0xD800 is a
    // surrogate and 0x110000 lies one past Unicode's last code point.
    const struct {
        char32_t codePoint;
        bool holds;
    } cases[] = {
        {U'A', true},   {U' ', true},     {U'Ж', true},    {U'ё', true},
        {U'№', true},   {U'€', true},     {0x7F, true},    {0x00, false},
        {U'\t', false}, {U'\n', false},   {0x1F, false},   {0x98, false},
        {U'中', false}, {0xE0001, false}, {0xD800, false}, {0x110000, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cp1251CanHold(c.codePoint), c.holds) << std::hex << unsigned(c.codePoint);
}

// The close handling of a process that ends by exit() writes the log's last
// line from an exit handler, registered at start-up, after static and
// thread-local objects are gone: the code page must still convert there.
TEST(Codepage, ConvertsInAnExitHandlerRegisteredBeforeItsFirstUse) {
    // The statement runs in a child process, whose exit code and standard error are checked. Exit
    // handlers and static destructors run in reverse order of registration, so the handler must be
    // registered before the three calls that first use the code page.
    EXPECT_EXIT(
        {
            std::atexit([] {
                const bool converts = Utf8ToCp1251("Ж") == "\xC6" && Cp1251ToUtf8("\xC6") == "Ж" &&
                                      Cp1251CanHold(U'Ж');
                std::fputs(converts ? "converted" : "wrong bytes", stderr);
            });
            (void)Cp1251CanHold(U'A');
            (void)Cp1251ToUtf8("A");
            (void)Utf8ToCp1251("A");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^converted$");
}

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string, since the pointer from getenv may not survive the
        // setenv below.
        if (const char* old = std::getenv(name))
            old_ = old;
        // Null removes the variable, while "" sets it to an empty value; the drive cases need
        // both.
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    // Empty when the variable did not exist, so that the destructor removes it instead of leaving
    // it set to "".
    std::optional<std::string> old_;
};

TEST(DriveC, ComesFromTheEnvironmentThenTheHomeDirectory) {
    // The entry lives in storage that a later getpwuid may overwrite; the table copies pw_dir into
    // a std::string before DriveC runs.
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    const struct {
        const char *drive, *home;
        std::string expected;
    } cases[] = {
        {"/srv/c", "/home/x", "/srv/c"},
        {"", "/home/x", "/home/x"},
        {nullptr, "/home/x", "/home/x"},
        {nullptr, nullptr, user->pw_dir},
    };
    for (const auto& c : cases) {
        // Both guards end with each pass, so every case starts from the environment the test was
        // given.
        const ScopedEnv drive("FIZTEST_DRIVE_C", c.drive);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DriveC(), c.expected);
    }
}

TEST(DriveC, LogPathIsAbsoluteAndTidy) {
    // A relative drive is resolved against the current directory: from /w, "rel/./c" gives
    // /w/rel/c/result/res.txt.
    const std::string cwd = std::filesystem::current_path().string();
    const struct {
        const char* drive;
        std::string path;
    } cases[] = {
        {"/srv/c", "/srv/c/result/res.txt"},
        {"/srv/c/", "/srv/c/result/res.txt"},
        {"/", "/result/res.txt"},
        {"rel/./c", cwd + "/rel/c/result/res.txt"},
    };
    for (const auto& c : cases) {
        const ScopedEnv drive("FIZTEST_DRIVE_C", c.drive);
        EXPECT_EQ(ResultLogPath(), c.path) << c.drive;
    }
}

// The program tidies paths by hand; std::filesystem is the reference.
TEST(FileSystem, ExpandFileNameTidiesAsTheStandardLibraryDoes) {
    const char* const paths[] = {
        "/srv/c", "/srv//c/",   "//srv/c", "/srv/./c/.", "/srv/c/..",      "/srv/c/../..",
        "/..",    "/a/../../b", "/",       "rel",        "rel/./c/",       "./",
        "..",     "../../x",    ".",       "a/b/../.",   "/a/b/c/../../d",
    };
    for (const char* path : paths)
        EXPECT_EQ(ExpandFileName(path), std::filesystem::absolute(path).lexically_normal().string())
            << path;
    // An empty name stays empty instead of turning into the current directory, so it is checked
    // apart from the reference.
    EXPECT_EQ(ExpandFileName(""), "");
    // libstdc++ keeps a root of two separators as written, alone; it is the root.
    EXPECT_EQ(ExpandFileName("//"), "/");
}

} // namespace
