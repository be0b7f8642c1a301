// SPDX-License-Identifier: GPL-3.0-or-later
// Where the result log lives below drive C:, written once: the names of its
// directory and file and of the attempt record beside it, and the one way of opening that
// directory, with links on the way followed only by the rules of trusted_open.h. Finding drive C:
// is drive_c.h's; what is done in the directory is left to the callers (result_log.h, locked_log.h,
// attempt_file.h).
#pragma once

#include "platform/sysutils/unique_fd.h"

#include <string>
#include <string_view>

constexpr std::string_view LogDirectoryName = "result";
constexpr std::string_view LogFileName = "res.txt";
// The attempt record beside the log (attempt_record.h).
constexpr std::string_view AttemptRecordName = "attempts.csv";
// What an account's appends remember of the log (verified_state.h), followed by
// the account's number.
constexpr std::string_view VerifiedStatePrefix = ".res.txt.verified.";

// Opens `<drive>/result` as a place (O_PATH), which needs no right to list it.
// The result holds -1, with errno the reason, when drive or directory can't be
// reached; ELOOP for a link refused on the way.
UniqueFd OpenLogDirectory(const std::string& drive);
