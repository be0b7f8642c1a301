// The result log: one text file that gains a line for every test that ends, kept
// across runs and shared by every student at the machine. This unit builds the
// lines from TestState, encodes them to Windows-1251 and appends them; making the
// file's rewrite safe and locking out other copies of the program are done with
// the services of platform/sysutils. Failures are exceptions for the window's
// default error report; a log that is missing when a line is due ends the process.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// "<drive C:>/result", made absolute so that messages show the full path.
std::string ResultLogDirectory();

// "<drive C:>/result/res.txt".
std::string ResultLogPath();

// Makes sure the log exists, creating its directory (one level, failures ignored)
// and an empty file when needed. Throws EFCreateError when the file can't be made,
// a directory of that name included. An existing file is not looked at.
void EnsureResultLog();

// Reads the log, adds the line and writes the log back, every earlier line byte
// for byte. The line is UTF-8 text; only it is encoded to Windows-1251. A line
// holding CR, LF or NUL, or a character Windows-1251 lacks, throws EConvertError
// before the file is touched. A missing log halts the process with nothing
// written. A log that can't be read (or stays locked by another copy for a few
// seconds) throws EFOpenError; a failed rewrite throws EFCreateError or
// EWriteError and leaves the old file as it was.
void AppendLogLine(std::string_view utf8Line);

// Appends "<SecondName> <Name> <Klass> -- <countText>".
void RecordResult(std::string_view countText);

// Appends "<SecondName> <Name> <Klass> -- test fail" unless Step is 8 or more, that
// is unless the result has been recorded or its recording was tried.
void RecordTestFail();

// The log's lines from its bytes: the text ends at the first NUL; CR, LF and CR LF
// each end a line, so LF CR and CR CR end a line and then an empty one; a last line
// needs no break, and a break at the very end adds no empty line. The lines are
// views into `bytes`, valid as long as the bytes are.
std::vector<std::string_view> SplitLogText(std::string_view bytes);

// The bytes from the first NUL on, which the lines leave out; empty without a NUL.
std::string_view LogBytesFromNul(std::string_view bytes);

// The log's bytes: every line followed by CR LF, then the bytes from a NUL on, so
// that whatever followed a NUL survives a rewrite unchanged.
std::string JoinLogLines(std::span<const std::string_view> lines,
                         std::string_view bytesFromNul = {});
