// SPDX-License-Identifier: GPL-3.0-or-later
// The journal and the attempts as CSV text by the rules of csv_export.h: the
// journal one row per student with the mark (also what --journal writes), the
// attempts one row per line with the view's marks and the record's date, time
// and machine. Where the text is written is left to the caller.
#pragma once

#include "results/journal.h"

#include <array>
#include <string>
#include <string_view>

inline constexpr std::array<std::string_view, 7> JournalColumns{
    "Класс", "Фамилия", "Имя", "Отметка", "Правильных ответов", "Попыток", "Дата"};

inline constexpr std::array<std::string_view, 13> AttemptColumns{
    "Класс",     "Фамилия", "Имя",    "Правильных ответов", "Отметка", "Дата", "Время", "Секунд",
    "Компьютер", "Файл",    "Строка", "Примечание",         "Запись"};

// The fields of a journal row in the order of JournalColumns. Правильных ответов
// is the counted attempt's count, "не завершён", or "нет попыток" for a listed
// student without one; Отметка and Дата may be empty.
std::array<std::string, 7> JournalFields(const JournalRow& row);
// The same for a row that counts its attempts without holding them (journal_tally.h).
std::array<std::string, 7> JournalFields(const JournalRow& row, std::size_t attempts);

// The fields of an attempt in the order of AttemptColumns; the mark by `scale`.
std::array<std::string, 13> AttemptFields(const LogEntry& entry, const MarkScale& scale);

// The journal's byte-order mark and header, and one row's line, for a writer
// that writes as it goes.
std::string JournalCsvStart();
std::string JournalCsvLine(const JournalRow& row, std::size_t attempts);

// The whole CSV text, byte-order mark and header included.
std::string JournalCsv(std::span<const JournalRow* const> rows);
std::string AttemptsCsv(std::span<const LogEntry* const> entries, const MarkScale& scale);
