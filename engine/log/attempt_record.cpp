// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/attempt_record.h"

#include "engine/csv_field.h"
#include "engine/task_script.h"
#include "platform/sysutils/local_time.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Turns one attempt into a text row whose 25 fields follow this header's columns: eleven about the
// attempt, then two for each of seven tasks. Field order in the row builder must change together
// with this text. The file writer compares a record's first bytes with it, so an edited header
// makes existing records refused.
constexpr std::string_view Header =
    "\xEF\xBB\xBF"
    "Строка;Текст строки;Начало;Конец;Секунд;Компьютер;Учётная запись;Фамилия;Имя;Класс;"
    "Результат;Задание 1;Верно 1;Задание 2;Верно 2;Задание 3;Верно 3;Задание 4;Верно 4;"
    "Задание 5;Верно 5;Задание 6;Верно 6;Задание 7;Верно 7\r\n";

// Rounding down before subtracting keeps the duration equal to the difference of the displayed
// times: 10.9 s to 12.1 s gives 2.
std::time_t Seconds(std::chrono::system_clock::time_point moment) {
    return std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(moment));
}

} // namespace

std::string_view AttemptRecordHeader() {
    return Header;
}

std::string RecordTime(std::chrono::system_clock::time_point moment) {
    const std::time_t seconds = Seconds(moment);
    std::tm local{};
    long offset = 0;
    if (!LocalTime(seconds, local, offset))
        return {};
    char text[64];
    // The sign is printed separately, so an offset of -12600 s becomes 210 minutes and "-03:30".
    const long minutes = std::labs(offset) / 60;
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

std::string AttemptRecordRow(const AttemptRecord& record) {
    std::string row;
    const auto put = [&row](std::string_view field, bool first = false) {
        if (!first)
            row += ';';
        PutCsvField(row, field);
    };
    put(std::to_string(record.LineNumber), true);
    put(record.LineText);
    put(record.Started ? RecordTime(*record.Started) : std::string());
    put(RecordTime(record.Ended));
    // If the clock was set back, the difference is negative and PutCsvField puts an apostrophe
    // before its minus.
    put(record.Started ? std::to_string(Seconds(record.Ended) - Seconds(*record.Started))
                       : std::string());
    put(record.Computer);
    put(record.Account);
    put(record.SecondName);
    put(record.Name);
    put(record.Klass);
    put(record.Result);
    for (int task = 1; task <= 7; ++task) {
        const std::int32_t chosen = record.Chosen[static_cast<std::size_t>(task - 1)];
        // Two empty fields keep later tasks under their own columns.
        if (chosen < 1 || chosen > 4) {
            put({});
            put({});
            continue;
        }
        put(std::to_string(chosen));
        put(chosen == TaskEntryFor(task).CorrectOption ? "да" : "нет");
    }
    // Appended outside put, which would quote it; WhereTheRowGoes takes the last LF as the end of
    // the last whole row.
    row += "\r\n";
    return row;
}
