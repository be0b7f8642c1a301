// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/command_line.h"

#include "platform/sysutils/exception.h"
#include "results/csv_export.h"
#include "results/journal_csv.h"
#include "results/journal_tally.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <span>

namespace {

CommandLine Only(CommandLine::Mode mode) {
    CommandLine line;
    line.mode = mode;
    return line;
}

// toolkitMayTake matters only in RunWithoutWindow, which can then leave the argument to the
// toolkit instead of printing the error.
CommandLine Failure(std::string error, bool toolkitMayTake = false) {
    CommandLine line = Only(CommandLine::Error);
    line.error = std::move(error);
    line.toolkitMayTake = toolkitMayTake;
    return line;
}

} // namespace

// The arguments come without the program's name, which would be taken for a file. Help, version
// and a bad --attempt end the parsing at once; the other faults are judged after the loop, when
// the mode is settled, so the order of options doesn't matter.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    std::string unknown;
    bool options = true;
    bool attemptGiven = false;
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        const std::string& argument = *it;
        // Only the first "--" ends the options; after it everything is a file, a second "--" too.
        // "-- --csv" names a file called "--csv".
        if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "--help" || argument == "-h")) {
            return Only(CommandLine::Help);
        } else if (options && argument == "--version") {
            return Only(CommandLine::Version);
        } else if (options && argument == "--csv") {
            line.mode = CommandLine::Csv;
        } else if (options && argument == "--journal") {
            line.mode = CommandLine::Journal;
        } else if (options && argument == "--attempt") {
            // The word after --attempt is consumed whatever it looks like. The end is tested
            // first, since stepping onto it here would let the loop step past it.
            const auto counted =
                std::next(it) == arguments.end() ? std::nullopt : CountedAttemptFromText(*++it);
            if (!counted)
                return Failure("--attempt takes best, first or last");
            line.counted = *counted;
            // Kept apart because line.counted alone can't tell a default from the same choice
            // given explicitly.
            attemptGiven = true;
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            // The first unknown option is the one reported, and only after the loop, so a later
            // --help still wins. A lone "-" doesn't come here: it counts as a file.
            if (unknown.empty())
                unknown = argument;
        } else {
            line.files.push_back(argument);
        }
    }
    if (!unknown.empty()) {
        // Only a single-dash option in window mode may be the toolkit's: "-style" qualifies,
        // "--style" doesn't, nor does "-style" together with --csv.
        const bool toolkit = line.mode == CommandLine::Window && !unknown.starts_with("--");
        return Failure("unknown option " + unknown, toolkit);
    }
    if (line.mode == CommandLine::Csv && line.files.empty())
        return Failure("--csv needs at least one log file");
    if (line.mode == CommandLine::Journal && line.files.empty())
        return Failure("--journal needs at least one log file");
    if (attemptGiven && line.mode != CommandLine::Journal)
        return Failure("--attempt goes with --journal");
    return line;
}

std::string UsageText() {
    return "Usage: fiztest-results [FILE...]\n"
           "       fiztest-results --csv FILE...\n"
           "       fiztest-results --journal [--attempt best|first|last] FILE...\n"
           "Shows the result logs of fiztest: the FILEs, or the log of this account\n"
           "when none is given.\n"
           "\n"
           "  --csv      write the logs as one CSV table (UTF-8, ';') to standard output\n"
           "  --journal  write the journal, one row per student with the mark, as CSV\n"
           "  --attempt  which finished attempt counts: the best (the default), the\n"
           "             first or the last\n"
           "  --help     show this text\n"
           "  --version  show the version\n";
}

namespace {

// Writes to `out` in pieces of about a megabyte; once a write fails, nothing more.
class PieceWriter {
public:
    // The stream is borrowed, not closed. There is no flush on destruction, so Finish must be
    // called or the last pieces are lost.
    explicit PieceWriter(std::FILE* out) : out_(out) {}
    void Put(std::string_view bytes) {
        if (bytes.size() >= Piece) {
            // A row of a very long line goes out as it is, without a copy.
            Flush();
            // What was pending came earlier, so it has to be flushed before this for the bytes to
            // keep their order.
            Write(bytes);
            return;
        }
        // Both parts are shorter than a piece here, so the buffer stays under two pieces, 2 MiB.
        pending_ += bytes;
        if (pending_.size() >= Piece)
            Flush();
    }
    // Tells only of pieces already written: a failure on less than a megabyte of output shows
    // first in Finish.
    bool Failed() const { return failed_; }
    // Writes what is left; whether everything was written.
    bool Finish() {
        Flush();
        // fwrite may have only filled the stream's own buffer; a full disk can show up no sooner
        // than this fflush.
        return !failed_ && std::fflush(out_) == 0;
    }

private:
    static constexpr std::size_t Piece = 1 << 20;

    void Flush() {
        Write(pending_);
        // Cleared after a failed write too, so that the buffer doesn't grow while the caller goes
        // on putting rows.
        pending_.clear();
    }
    void Write(std::string_view bytes) {
        if (!failed_ && std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size())
            failed_ = true;
    }

    std::FILE* out_;
    std::string pending_;
    bool failed_ = false;
};

// Thrown out of the reading once the output can take nothing more.
struct OutputFailed {};

// Reads the files one line at a time, in their order, naming on `err` each one
// that can't be read (what it gave before the failure stays given). Whether
// every file was read.
bool ReadNamedLogs(const std::vector<std::string>& files, std::FILE* err,
                   const std::function<void(const std::string& file, std::size_t line,
                                            const LogRecord& record)>& onLine) {
    bool read = true;
    for (const std::string& file : files) {
        // The try stands inside the loop so that one unreadable file doesn't keep the next from
        // being read. OutputFailed isn't an Exception, so it passes through and ends the whole
        // reading.
        try {
            ReadLogRecords(file,
                           [&](std::size_t line, LogRecord record) { onLine(file, line, record); });
        } catch (const Exception& e) {
            std::fprintf(err, "fiztest-results: %s\n", e.what());
            read = false;
        }
    }
    return read;
}

// Gives the exit status: 1 when the output failed or when some log couldn't be read, even though
// the rows that were read are written out.
int Finish(PieceWriter& writer, bool read, std::FILE* err) {
    if (!writer.Finish()) {
        std::fprintf(err, "fiztest-results: cannot write the CSV to standard output\n");
        return 1;
    }
    return read ? 0 : 1;
}

// The records of a log's lines, looked up as the lines come, in their order. A
// record file in the order of its lines, as the test appends it, is read
// alongside the log, holding the records of one line at a time; any other (a
// log edited since) is held whole.
class RecordsByLine {
public:
    explicit RecordsByLine(const std::string& logPath) : path_(AttemptRecordPath(logPath)) {
        // A first pass tells whether the lines only go up.
        AttemptRecordStream check(path_);
        std::size_t last = 0;
        while (const std::optional<RecordedAttempt> record = check.Next()) {
            // Equal numbers are still in order: 3, 3, 5 passes, 3, 5, 4 doesn't.
            if (record->line < last) {
                ordered_ = false;
                break;
            }
            last = record->line;
        }
        if (ordered_) {
            // A new stream, since the checking one has already run to the end.
            stream_.emplace(path_);
            next_ = stream_->Next();
        } else {
            held_ = ReadAttemptRecords(path_);
            // Stable, so records of one line keep the file's order, on which Find relies to pick
            // the last.
            std::stable_sort(held_.begin(), held_.end(),
                             [](const auto& a, const auto& b) { return a.line < b.line; });
        }
    }

    // The last record in the file that fits the line, as ReadLogEntries takes it.
    // The lines are asked for in their order.
    const RecordedAttempt* Find(std::size_t line, const LogRecord& record) {
        // The pointer returned may point into ofSameLine_, so it holds only until another line is
        // asked for.
        std::span<const RecordedAttempt> ofLine;
        if (ordered_) {
            if (line != sameLine_) {
                sameLine_ = line;
                ofSameLine_.clear();
                for (; next_ && next_->line <= line; next_ = stream_->Next())
                    if (next_->line == line)
                        ofSameLine_.push_back(std::move(*next_));
            }
            ofLine = ofSameLine_;
        } else {
            const auto [first, last] = std::equal_range(held_.begin(), held_.end(), line, ByLine());
            ofLine = std::span(first, last);
        }
        for (auto it = ofLine.rbegin(); it != ofLine.rend(); ++it)
            if (RecordFits(*it, line, record))
                return &*it;
        return nullptr;
    }

private:
    // equal_range compares record with number and number with record, so both orders are needed.
    struct ByLine {
        bool operator()(const RecordedAttempt& a, std::size_t line) const { return a.line < line; }
        bool operator()(std::size_t line, const RecordedAttempt& a) const { return line < a.line; }
    };
    std::string path_;
    bool ordered_ = true;
    std::optional<AttemptRecordStream> stream_;
    // Read one ahead: the first record beyond the line last asked for, or nothing at the end of
    // the file.
    std::optional<RecordedAttempt> next_;
    std::size_t sameLine_ = 0;
    std::vector<RecordedAttempt> ofSameLine_;
    std::vector<RecordedAttempt> held_;
};

} // namespace

int WriteCsvOfLogs(const std::vector<std::string>& files, std::FILE* out, std::FILE* err) {
    PieceWriter writer(out);
    writer.Put(CsvStart());
    // Stays true if OutputFailed cuts the reading short; Finish then returns 1 because of the
    // writer anyway.
    bool read = true;
    try {
        read = ReadNamedLogs(
            files, err, [&](const std::string& file, std::size_t line, const LogRecord& record) {
                writer.Put(CsvRow(record, file, line));
                if (writer.Failed())
                    throw OutputFailed();
            });
    } catch (const OutputFailed&) {
    }
    return Finish(writer, read, err);
}

int WriteJournalOfLogs(const std::vector<std::string>& files, CountedAttempt counted,
                       std::FILE* out, std::FILE* err) {
    JournalTally tally(counted);
    std::optional<RecordsByLine> records;
    const std::string* recordsOf = nullptr;
    const bool read = ReadNamedLogs(
        files, err, [&](const std::string& file, std::size_t line, const LogRecord& record) {
            // Compares addresses, not paths: a file named twice starts its lines over and needs
            // its records from the beginning again.
            if (recordsOf != &file) {
                records.emplace(file);
                recordsOf = &file;
            }
            tally.Add(record, records->Find(line, record));
        });
    // Output starts only after all logs are read, as a student's row may depend on any of them.
    // Failed needn't be asked between rows: the writer drops the rest and Finish reports it.
    PieceWriter writer(out);
    writer.Put(JournalCsvStart());
    for (const JournalTally::Row& row : tally.TakeRows(MarkScale()))
        writer.Put(JournalCsvLine(row.row, row.attempts));
    return Finish(writer, read, err);
}

// Returns the exit status when the work is done without a window, or nothing when the caller
// should go on to the toolkit.
std::optional<int> RunWithoutWindow(const CommandLine& line, std::string_view version,
                                    bool toolkitFollows, std::FILE* out, std::FILE* err) {
    switch (line.mode) {
    case CommandLine::Csv:
        return WriteCsvOfLogs(line.files, out, err);
    case CommandLine::Journal:
        return WriteJournalOfLogs(line.files, line.counted, out, err);
    case CommandLine::Help:
        std::fputs(UsageText().c_str(), out);
        return 0;
    case CommandLine::Version:
        // A string_view needn't end in a zero byte, so its length is passed along, as the int that
        // printf expects.
        std::fprintf(out, "fiztest-results %.*s\n", static_cast<int>(version.size()),
                     version.data());
        return 0;
    case CommandLine::Error:
        if (toolkitFollows && line.toolkitMayTake)
            return std::nullopt;
        std::fprintf(err, "fiztest-results: %s\n", line.error.c_str());
        return 1;
    case CommandLine::Window:
        break;
    }
    return std::nullopt;
}
