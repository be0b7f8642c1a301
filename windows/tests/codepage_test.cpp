// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows tables give the log the bytes the Linux program writes, and refuse
// what Windows-1251 lacks instead of a best fit.
#include "platform/sysutils/codepage.h"
#include "platform/sysutils/e_convert_error.h"

#include <gtest/gtest.h>

TEST(WindowsCodePage, EncodesAsTheLinuxProgramDoes) {
    EXPECT_EQ(Utf8ToCp1251("Иванов"), "\xC8\xE2\xE0\xED\xEE\xE2");
    EXPECT_EQ(Utf8ToCp1251("Пётр 7А -- №"), "\xCF\xB8\xF2\xF0 7\xC0 -- \xB9");
    EXPECT_EQ(Utf8ToCp1251(""), "");
}

TEST(WindowsCodePage, RefusesWhatItCantHold) {
    for (const char* text : {"Müller", "x😀", "ā"}) {
        EXPECT_THROW(Utf8ToCp1251(text), EConvertError) << text;
    }
    EXPECT_FALSE(Cp1251CanHold(U'ü'));
    EXPECT_FALSE(Cp1251CanHold(U'\t'));
    EXPECT_FALSE(Cp1251CanHold(U'😀'));
    EXPECT_TRUE(Cp1251CanHold(U'ё'));
    EXPECT_TRUE(Cp1251CanHold(U'№'));
}

TEST(WindowsCodePage, DecodesEveryByte) {
    EXPECT_EQ(Cp1251ToUtf8("\xC8\xE2\xE0\xED\xEE\xE2"), "Иванов");
    EXPECT_EQ(Cp1251ToUtf8("\x98"), "\xEF\xBF\xBD");
}
