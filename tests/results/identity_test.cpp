// SPDX-License-Identifier: GPL-3.0-or-later
// Identities as a teacher means them: classes written one way, names compared
// without case and with Ё as Е, the class typed with a blank joined back, and the
// orders of classes and names.
#include "results/identity.h"

#include <gtest/gtest.h>

namespace {

TEST(Identity, NormalisesClassesAndNames) {
    const struct {
        const char *line, *klass, *surname, *name;
    } cases[] = {
        {"Ёлкин Иван 8А -- 4", "8А", "Ёлкин", "Иван"},
        {"Ёлкин Иван 8а -- 4", "8А", "Ёлкин", "Иван"},
        // Latin look-alikes, either case.
        {"Ёлкин Иван 8A -- 4", "8А", "Ёлкин", "Иван"},
        {"Ёлкин Иван 8a -- 4", "8А", "Ёлкин", "Иван"},
        {"Ёлкин Иван 11c -- 4", "11С", "Ёлкин", "Иван"},
        {"Петров Антон 8-б -- 5", "8Б", "Петров", "Антон"},
        // A class typed with a blank: one letter after a field of digits.
        {"Петров Антон 8 Б -- 5", "8Б", "Петров", "Антон"},
        {"Петров Антон  8   б -- 5", "8Б", "Петров", "Антон"},
        {"Ван Дер Берг 10 Б -- 5", "10Б", "Ван", "Дер Берг"},
        // Not a class typed apart: two letters, or no digits before the letter.
        {"Петров Антон 8 БВ -- 5", "БВ", "Петров", "Антон 8"},
        {"Петров Антон А Б -- 5", "Б", "Петров", "Антон А"},
        // Blanks trimmed and collapsed.
        {"Смирнов  Олег 8А -- 6", "8А", "Смирнов", "Олег"},
        {" Смирнов Олег  8А  -- 6", "8А", "Смирнов", "Олег"},
        // Too few words: the fields where the split put them.
        {"Смирнов  8А -- 6", "8А", "Смирнов", ""},
        {"   -- test fail", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const StudentIdentity identity = IdentityOf(SplitLogLine(c.line));
        EXPECT_EQ(identity.klass, c.klass);
        EXPECT_EQ(identity.surname, c.surname);
        EXPECT_EQ(identity.name, c.name);
    }
    EXPECT_TRUE(IdentityOf(SplitLogLine("   -- test fail")).Empty());
}

TEST(Identity, TheSameStudentHasOneKey) {
    const char* const same[] = {"Ёлкин Иван 8А -- 4", "елкин ИВАН 8a -- 2", "ЕЛКИН  иван 8 а -- 7",
                                "Елкин Иван 8-А -- test fail"};
    for (const char* line : same)
        EXPECT_EQ(IdentityOf(SplitLogLine(line)).key, IdentityOf(SplitLogLine(same[0])).key)
            << line;
    EXPECT_NE(IdentityOf(SplitLogLine("Ёлкин Иван 8Б -- 4")).key,
              IdentityOf(SplitLogLine(same[0])).key);
    EXPECT_NE(IdentityOf(SplitLogLine("Ёлкин Иванн 8А -- 4")).key,
              IdentityOf(SplitLogLine(same[0])).key);
}

TEST(Identity, OrdersClassesByNumberThenLetterAndNamesInRussian) {
    const char* const classes[] = {"5А", "5Б", "8А", "10А", "10Б", "11В", "Учителя"};
    for (std::size_t i = 0; i + 1 < std::size(classes); ++i) {
        EXPECT_LT(CompareClasses(classes[i], classes[i + 1]), 0) << classes[i];
        EXPECT_GT(CompareClasses(classes[i + 1], classes[i]), 0) << classes[i];
    }
    EXPECT_EQ(CompareClasses("8А", "8А"), 0);
    const char* const names[] = {"Адамов", "Ёлкин", "Елкина", "ёлкина", "Жуков", "Яшин"};
    for (std::size_t i = 0; i + 1 < std::size(names); ++i)
        EXPECT_LT(CompareNames(names[i], names[i + 1]), 0) << names[i];
}

} // namespace
