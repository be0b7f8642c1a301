// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/attempt_records.h"

#include "results/csv_reading.h"

#include "platform/sysutils/file_facts.h"
#include "platform/sysutils/file_open.h"
#include "platform/sysutils/positional_io.h"
#include "platform/sysutils/unique_fd.h"

#include <charconv>

namespace {

constexpr std::string_view Header =
    "Строка;Текст строки;Начало;Конец;Секунд;Компьютер;Учётная запись;Фамилия;Имя;Класс;"
    "Результат;Задание 1;Верно 1;Задание 2;Верно 2;Задание 3;Верно 3;Задание 4;Верно 4;"
    "Задание 5;Верно 5;Задание 6;Верно 6;Задание 7;Верно 7";

enum Field { Line, LineText, Start, End, Seconds, Host, Account, FirstTask = 11, FieldCount = 25 };

// The writer's formula guard taken off: one leading "'" before = + - @ Tab or CR.
void Unguard(std::string& field) {
    if (field.size() >= 2 && field[0] == '\'' &&
        std::string_view("=+-@\t\r").find(field[1]) != std::string_view::npos)
        field.erase(0, 1);
}

template <typename Number> std::optional<Number> ParseNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

} // namespace

std::optional<std::int64_t> ParseIsoTime(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS then Z or ±HH:MM, each number of its digits alone.
    if (text.size() != 20 && text.size() != 25)
        return std::nullopt;
    bool digits = true;
    auto part = [&text, &digits](std::size_t at, std::size_t size) {
        int value = 0;
        for (const char c : text.substr(at, size)) {
            digits = digits && c >= '0' && c <= '9';
            value = value * 10 + (c - '0');
        }
        return value;
    };
    const int year = part(0, 4), month = part(5, 2), day = part(8, 2);
    const int hour = part(11, 2), minute = part(14, 2), second = part(17, 2);
    if (!digits || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
        minute > 59 || second > 60)
        return std::nullopt;
    int offset = 0;
    if (text.size() == 20) {
        if (text[19] != 'Z')
            return std::nullopt;
    } else {
        const int offsetHours = part(20, 2), offsetMinutes = part(23, 2);
        if ((text[19] != '+' && text[19] != '-') || text[22] != ':' || !digits)
            return std::nullopt;
        offset = (offsetHours * 60 + offsetMinutes) * 60 * (text[19] == '-' ? -1 : 1);
    }
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
           hour * 3600 + minute * 60 + second - offset;
}

namespace {

// Fills `record` from a row of fields, or says no for a row without a line
// number. The fields are copied into the record's strings, so that the row and
// a record used again keep their storage: a million rows take no allocation each.
bool RecordOf(std::vector<std::string>& fields, RecordedAttempt& record) {
    fields.resize(FieldCount);
    for (std::string& field : fields)
        Unguard(field);
    const auto line = ParseNumber<std::size_t>(fields[Line]);
    if (!line || *line == 0)
        return false;
    record.line = *line;
    record.lineText = fields[LineText];
    record.start = fields[Start];
    record.end = fields[End];
    record.endUtc = ParseIsoTime(record.end);
    record.seconds = ParseNumber<long>(fields[Seconds]);
    record.host = fields[Host];
    record.account = fields[Account];
    for (std::size_t task = 0; task < 7; ++task) {
        const std::string& chosen = fields[FirstTask + 2 * task];
        record.chosen[task] = 0;
        if (chosen.size() == 1 && chosen[0] >= '1' && chosen[0] <= '4')
            record.chosen[task] = chosen[0] - '0';
        record.right[task] = record.chosen[task] != 0 && fields[FirstTask + 2 * task + 1] == "да";
    }
    return true;
}

// Whether the file's bytes begin as a record file does, byte-order mark or not.
bool BeginsAsRecords(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return bytes.starts_with(Header);
}

} // namespace

std::vector<RecordedAttempt> ParseAttemptRecords(std::string_view bytes) {
    if (!BeginsAsRecords(bytes))
        return {};
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    std::vector<std::vector<std::string>> rows = ReadCsvRows(bytes, ';');
    std::vector<RecordedAttempt> records;
    for (std::size_t r = 1; r < rows.size(); ++r)
        if (RecordedAttempt record; RecordOf(rows[r], record))
            records.push_back(std::move(record));
    return records;
}

AttemptRecordStream::AttemptRecordStream(const std::string& path) {
    // Opened without waiting and read only when a regular file: a pipe or a
    // device under the name must not hang the reader.
    UniqueFd fd(OpenPath(path, O_RDONLY | O_NONBLOCK));
    FileFacts status;
    if (fd.Get() < 0 || !ReadFileFacts(fd.Get(), status) || !status.regular)
        return;
    fd_ = std::move(fd);
    // The header whole, or the file if it is shorter.
    std::string start;
    while (start.size() < 3 + Header.size() && ReadPiece(start)) {
    }
    if (!BeginsAsRecords(start)) {
        fd_ = UniqueFd();
        return;
    }
    Feed(std::string_view(start).substr(start.starts_with("\xEF\xBB\xBF") ? 3 : 0));
}

bool AttemptRecordStream::ReadPiece(std::string& into) {
    char buffer[65536];
    const ssize_t n = ReadAt(fd_.Get(), buffer, sizeof buffer, read_);
    if (n <= 0)
        return false;
    read_ += n;
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
}

void AttemptRecordStream::Feed(std::string_view bytes) {
    const auto take = [this](CsvRowReader::Row& row) {
        if (header_) {
            header_ = false;
            return;
        }
        // The slots of the records handed out are filled again.
        if (ready_ == slots_.size())
            slots_.emplace_back();
        if (RecordOf(row, slots_[ready_]))
            ++ready_;
    };
    if (bytes.empty())
        rows_.Finish(take);
    else
        rows_.Feed(bytes, take);
}

bool AttemptRecordStream::Next(RecordedAttempt& record) {
    while (next_ == ready_ && fd_.Get() >= 0) {
        next_ = ready_ = 0;
        piece_.clear();
        if (!ReadPiece(piece_)) {
            fd_ = UniqueFd();
            Feed({});
        } else {
            Feed(piece_);
        }
    }
    if (next_ == ready_)
        return false;
    // Swapped, not moved: the slot takes the caller's storage for its next record.
    std::swap(record, slots_[next_++]);
    return true;
}

std::optional<RecordedAttempt> AttemptRecordStream::Next() {
    RecordedAttempt record;
    if (!Next(record))
        return std::nullopt;
    return record;
}

std::vector<RecordedAttempt> ReadAttemptRecords(const std::string& path) {
    std::vector<RecordedAttempt> records;
    AttemptRecordStream stream(path);
    for (RecordedAttempt record; stream.Next(record);)
        records.push_back(std::move(record));
    return records;
}

std::string AttemptRecordPath(const std::string& logPath) {
    return DirectoryPart(logPath) + "attempts.csv";
}
