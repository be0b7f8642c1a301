// SPDX-License-Identifier: GPL-3.0-or-later
// The temporary file in which a rewrite of the result log writes the log's new
// contents before it gives the file the copy's name (rewrite_copy.h): created beside
// the log under a hidden name of its own, and removed again unless it was kept.
// What goes into it, and its renaming, is left to the rewrite (log_rewrite.h).
#pragma once

#include "platform/sysutils/unique_fd.h"

#include <string>
#include <string_view>

class TemporaryFile {
public:
    // Creates the file in the directory open at `dir`. Fd() is -1 and Error() the
    // reason when the directory refuses it.
    explicit TemporaryFile(int dir);
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    int Fd() const { return fd_.Get(); }
    int Error() const { return error_; }
    const std::string& Name() const { return name_; }
    // The random part of the name, which the copy's name takes over.
    std::string_view Unique() const;
    // Leaves the file in place when the object goes: it has been renamed.
    void Keep() { kept_ = true; }

    // Whether a name in the log's directory is one that a temporary file takes,
    // so that a sweep can tell what a process that died left behind.
    static bool IsTemporaryName(std::string_view name);

private:
    int dir_;
    std::string name_;
    UniqueFd fd_;
    int error_ = 0;
    bool kept_ = false;
};
