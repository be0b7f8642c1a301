// SPDX-License-Identifier: GPL-3.0-or-later
// Small file helpers shared by the benchmarks: whole-file reads and writes with
// plain system calls, and a scratch directory that stands for drive C:.
#pragma once

#include <string>

// The whole file, or an exception naming it: the floors' read. Other reads in the
// benchmarks use the program's ReadFileBytes.
std::string ReadAll(const std::string& path);

// Writes the file from scratch and flushes it to the disk, so that what a
// benchmark times next finds nothing of it waiting to be written.
void WriteAll(const std::string& path, const std::string& bytes);

// A fresh directory below $BENCH_DIR (or $TMPDIR, or /var/tmp) with an empty
// "result" directory in it; FIZTEST_DRIVE_C is pointed at it.
std::string MakeScratchDrive();

// A log of about `size` bytes made of plausible result lines.
std::string MakeLogText(std::size_t size);
