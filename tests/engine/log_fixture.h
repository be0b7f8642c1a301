// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh, empty drive C: for each test, in a temporary directory that
// FIZTEST_DRIVE_C points to (held results below it too), with helpers to set up and inspect the
// result log as plain bytes. TestState starts empty. The environment is restored afterwards.
#pragma once

#include "engine/log/result_log.h"
#include "engine/state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

class LogFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::string& Drive() const { return drive_; }
    std::string Dir() const { return drive_ + "/result"; }
    std::string Log() const { return Dir() + "/res.txt"; }
    std::string AttemptsFile() const { return Dir() + "/attempts.csv"; }
    // Where this account holds results while the share is away ($XDG_STATE_HOME
    // below the drive), and the machine's spool ($FIZTEST_SPOOL, not made).
    std::string OwnHeld() const { return drive_ + "/state/fiztest"; }
    std::string Spool() const { return drive_ + "/spool"; }

    // Writes the log with exactly these bytes, making its directory if needed.
    void WriteLog(std::string_view bytes) const;
    std::string ReadLog() const;
    // The log's lines as a reader of it gets them.
    std::vector<std::string> LogLines() const;
    // The attempt record's rows below its header, each split into its fields as
    // RFC 4180 reads them (a formula's guard left in); none when there is no
    // record. Fails the test when the file doesn't start with the header.
    std::vector<std::vector<std::string>> RecordRows() const;
    // The names in the log's directory, sorted: what a failed append must leave.
    std::vector<std::string> DirEntries() const;

    static bool RunningAsRoot();

private:
    std::string drive_;
    std::optional<std::string> savedDrive_;
    std::vector<std::pair<std::string, std::string>> savedHeld_;
};

// Another copy in a child process: takes the lock an append takes on the log,
// holds it for `hold`, writes `append` at the log's end and lets go. Returns once
// the child holds the lock; the caller waits for the child.
pid_t HoldLockInChild(const std::string& log, std::chrono::milliseconds hold,
                      std::string_view append = {});

// Writes at `path` a copy as a rewrite of the log numbered `logNumber` leaves
// it: header, line and old bytes; `newSize` is the size of the new contents.
void WriteCopy(const std::string& path, unsigned long long logNumber, std::string_view old,
               std::string_view line, unsigned long long newSize);

// Whether the bytes are as the program writes a log: every line ending in CR LF.
bool InWrittenForm(std::string_view bytes);

// Text as the log holds it: the UTF-8 of this source turned into Windows-1251.
std::string Cp1251(std::string_view utf8);
