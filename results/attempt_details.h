// SPDX-License-Identifier: GPL-3.0-or-later
// What the teacher's view keeps of a line's attempt record (attempt_records.h),
// in few bytes, as a school's log has a record for each of its million lines:
// the times as numbers (Конец also as written, for its date and time of day),
// the machine's name and the account shared by every record that names them,
// and the seven answers packed in one word. The line's text is the entry's own.
// Reading the record file is left to attempt_records.h.
#pragma once

#include "results/attempt_records.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// The names of a load's records by their text, so that the records naming one
// machine or account share one string.
class RecordNames {
public:
    std::shared_ptr<const std::string> Of(const std::string& name);
    // Lets go of the names no record holds any longer.
    void Forget();

private:
    std::unordered_map<std::string_view, std::shared_ptr<const std::string>> byText_;
};

class AttemptDetails {
public:
    AttemptDetails(const RecordedAttempt& record, RecordNames& names);

    // Конец in seconds since 1970 UTC, when it reads as a time.
    std::optional<std::int64_t> EndUtc() const {
        return timed_ ? std::optional(endUtc_) : std::nullopt;
    }
    // Начало the same way.
    std::optional<std::int64_t> StartUtc() const {
        return started_ ? std::optional(startUtc_) : std::nullopt;
    }
    // Конец as written when it reads as a time, else empty.
    std::string_view End() const { return {end_.data(), endSize_}; }
    // The date of Конец, "YYYY-MM-DD", or empty.
    std::string Date() const;
    std::optional<long> Seconds() const {
        return hasSeconds_ ? std::optional(seconds_) : std::nullopt;
    }
    const std::string& Host() const { return *host_; }
    const std::string& Account() const { return *account_; }
    // The option chosen for a task (0 to 6), 1 to 4, or 0 for none; and whether it was right.
    int Chosen(std::size_t task) const { return static_cast<int>((answers_ >> (4 * task)) & 7); }
    bool Right(std::size_t task) const { return (answers_ >> (4 * task + 3)) & 1; }

private:
    std::shared_ptr<const std::string> host_, account_;
    std::int64_t endUtc_ = 0, startUtc_ = 0;
    long seconds_ = 0;
    std::uint32_t answers_ = 0;  // per task four bits: the option chosen, then whether right
    std::array<char, 25> end_{}; // a time that reads is 20 or 25 characters
    std::uint8_t endSize_ = 0;   // 0: Конец doesn't read
    bool timed_ = false, started_ = false, hasSeconds_ = false;
};
