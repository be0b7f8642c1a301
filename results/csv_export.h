// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV form of log entries, for spreadsheet programs: UTF-8 with a byte-order
// mark (so that they pick the right character set by themselves), CR LF line ends,
// ";" between fields, a field that holds ";", ",", '"', CR or LF quoted with '"'
// doubled (spreadsheets also split on ","), and a field that begins with "=",
// "+", "-", "@", Tab or CR led by "'" so that no spreadsheet runs it as a
// formula. Plain text building; where it is written is left to the caller.
#pragma once

#include "results/log_entries.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

// The columns of every export, CSV and XLSX alike, in their order.
inline constexpr std::array<std::string_view, 8> ExportColumns{
    "Класс", "Фамилия", "Имя", "Правильных ответов", "Завершён", "Файл", "Строка", "Запись"};

// The "Завершён" column: "да" for a score, "нет" for a test that was given up,
// nothing for another outcome.
std::string_view FinishedText(const LogRecord& record);

inline constexpr std::string_view CsvByteOrderMark = "\xEF\xBB\xBF";

// The fields by the rules above, joined by ";", ended by CR LF.
std::string CsvLine(std::span<const std::string_view> fields);

// The byte-order mark and the header line.
std::string CsvStart();

// One entry: class, surname, first name, correct answers, finished ("да"/"нет"),
// file, line number and the whole line.
std::string CsvRow(const LogEntry& entry);
// The same of a line as it is read, named by its file and number.
std::string CsvRow(const LogRecord& record, std::string_view file, std::size_t line);
