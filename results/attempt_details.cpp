// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/attempt_details.h"

#include <algorithm>

std::shared_ptr<const std::string> RecordNames::Of(const std::string& name) {
    const auto known = byText_.find(name);
    if (known != byText_.end())
        return known->second;
    auto shared = std::make_shared<const std::string>(name);
    // The key views the shared string's own text, not the caller's name, so it stays valid as long
    // as the entry.
    byText_.emplace(*shared, shared);
    return shared;
}

void RecordNames::Forget() {
    // A count of 1 is the map's own reference.
    std::erase_if(byText_, [](const auto& known) { return known.second.use_count() == 1; });
}

AttemptDetails::AttemptDetails(const RecordedAttempt& record, RecordNames& names)
    : host_(names.Of(record.host)), account_(names.Of(record.account)) {
    // The size check keeps the copy within end_; otherwise endSize_ stays 0 and End() is empty.
    if (record.endUtc && record.end.size() <= end_.size()) {
        timed_ = true;
        endUtc_ = *record.endUtc;
        std::copy(record.end.begin(), record.end.end(), end_.begin());
        endSize_ = static_cast<std::uint8_t>(record.end.size());
    }
    if (const std::optional<std::int64_t> start = ParseIsoTime(record.start)) {
        started_ = true;
        startUtc_ = *start;
    }
    if (record.seconds) {
        hasSeconds_ = true;
        seconds_ = *record.seconds;
    }
    // Option 3 answered right in task 1 gives 3 | 8 = 11, shifted by 4 to 0xB0; seven tasks fill
    // 28 bits.
    for (std::size_t task = 0; task < 7; ++task)
        answers_ |=
            (static_cast<std::uint32_t>(record.chosen[task]) | (record.right[task] ? 8U : 0U))
            << (4 * task);
}

std::string AttemptDetails::Date() const {
    // Position 0 is valid even in an empty view, so an unread time gives an empty date.
    return std::string(End().substr(0, 10));
}
