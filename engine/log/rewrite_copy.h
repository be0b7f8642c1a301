// SPDX-License-Identifier: GPL-3.0-or-later
// The copy that a rewrite of the log in place keeps beside it while it writes
// the log over (log_rewrite.h): a header, the line being added and the log's old
// bytes, from which the new contents (new_contents.h) can be made again. Here
// are its format and name, and the checks that let a copy stand for the log: it
// must provably be this program's own interrupted rewrite of this very log,
// that is, the log must be the copy's old bytes with the start of each block
// written over by the new contents, as a crash anywhere in the writing leaves
// it. Anything else of a copy's name (junk, a link, a pipe, another log's copy,
// an older copy after the log has changed) stands for nothing. Writing a copy,
// applying it and removing leftovers are the append's (log_rewrite.h);
// showing the log is the readers' (log_reading.h).
#pragma once

#include "engine/log/new_contents.h"
#include "platform/sysutils/file_facts.h"
#include "platform/sysutils/unique_fd.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The copy begins with this header, in 64-bit little-endian fields after a
// fixed mark; the line's bytes, then the old bytes, follow it.
struct CopyHeader {
    unsigned long long logNumber = 0; // the log's file number (FileFacts::index)
    unsigned long long oldSize = 0;
    unsigned long long lineSize = 0;
    unsigned long long newSize = 0;
};
constexpr std::size_t CopyHeaderSize = 40;
std::string EncodeCopyHeader(const CopyHeader& header);

// The longest line a copy holds: a line in the log is a student's name and
// class; a longer one is rewritten without a copy.
constexpr std::size_t MostCopyLine = 1 << 16;

// ".res.txt.<log number>.<unique>.copy", where `unique` is the random part of
// the temporary file that becomes the copy (temporary_file.h): a name nobody can
// take in advance, and whose number ties it to one log file.
std::string RewriteCopyName(unsigned long long logNumber, std::string_view unique);

// A copy found beside the log that passed every check.
class RewriteCopy {
public:
    RewriteCopy(UniqueFd fd, std::string name, const CopyHeader& header, std::string line);
    int Fd() const { return fd_.Get(); }
    const std::string& Name() const { return name_; }
    const CopyHeader& Header() const { return header_; }
    // Puts the new contents that the rewrite was writing into `out`. Throws
    // EOSError for a failed read of the copy.
    void PutNewContents(ByteSink& out) const;

private:
    UniqueFd fd_;
    std::string name_;
    CopyHeader header_;
    std::string line_;
};

struct CopySearch {
    std::optional<RewriteCopy> found;
    // What no rewrite in progress needs: copies refused, copies of another log
    // file, temporary files and copies of the older format. Copies that can't be
    // opened for want of rights are in neither list: they may be someone's.
    std::vector<std::string> leftovers;
};

// Looks through the directory open at `directory` (as a place will do) for a
// copy of the log open at `log`, whose facts are `logInfo`. A candidate is
// opened without following links or waiting on a pipe, and refused before a
// byte of it is read unless it is a regular file with one link, owned by an
// account that could write the log itself, and no larger than a rewrite of
// this log could make it. Throws EOSError for a failed read of the log.
CopySearch FindInterruptedRewrite(int directory, int log, const FileFacts& logInfo);
