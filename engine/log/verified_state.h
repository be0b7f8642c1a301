// SPDX-License-Identifier: GPL-3.0-or-later
// What an append remembers of the result log it last left, so that the next one
// can skip reading the whole file: the log's identity and times as fstat gives
// them after the append (inode, size, mtime, ctime; the device by the state
// file's own, which lives beside the log), where its text ends (a NUL may end it
// before the file does) and how many lines the text holds. It is kept in a
// small file of each account's own beside the log, read and written only under
// the log's lock. The state is only a hint: one that is missing, torn, another
// account's, or that doesn't fit the log as it is now means a full check
// (log_rewrite.h), never a line lost. What the append then does is
// log_rewrite.h's.
#pragma once

#include "platform/sysutils/unique_fd.h"

#include <optional>

#include <sys/types.h>

class LockedLog;
struct FileFacts;

// A log whose text (everything before its first NUL, if any) is in the form the
// program writes (written_form_check.h).
struct CheckedLog {
    off_t size = 0;    // the file's size
    off_t textEnd = 0; // where the text ends: the first NUL, or `size`
    long long lines = 0;
};

// This account's state of the log open and locked as `log`, read and written
// under its lock, its file opened once for both. Never throws.
class VerifiedLogState {
public:
    explicit VerifiedLogState(const LockedLog& log) : log_(log) {}

    // The state this account left, if it still describes the log (its status
    // asked of the file's server, not of a cache), and the bytes where the text
    // ends agree with it (a line break, then a NUL or the file's end: a stale
    // view of a share's attributes, or a state that lies, doesn't fit). Nothing
    // on a log without a lock.
    std::optional<CheckedLog> Recall();

    // Records that the log, as fstat shows it now, is `checked`, unless its size
    // says that something else has changed it since. A state that can't be kept
    // costs the next append a full check and nothing else.
    void Remember(const CheckedLog& checked);

private:
    bool OpenForWriting(const FileFacts& log);

    const LockedLog& log_;
    UniqueFd file_;  // this account's state, once opened and found trusted
    off_t size_ = 0; // its size when opened
};
