// SPDX-License-Identifier: GPL-3.0-or-later
// The journal from logs on disk: one row per student, the attempt that counts,
// the order of attempts across machines by the records' times (and where it
// can't be known), the mark from the scale, the summary per class, the record
// file's reading and matching, and the CSV's quoting and formula guard.
#include "results/attempt_details.h"
#include "results/command_line.h"
#include "results/csv_export.h"
#include "results/csv_reading.h"
#include "results/journal.h"
#include "results/journal_csv.h"
#include "results/task_figures.h"

#include "platform/sysutils/codepage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <tuple>

namespace {

constexpr std::string_view RecordHeader =
    "\xEF\xBB\xBFСтрока;Текст строки;Начало;Конец;Секунд;Компьютер;Учётная запись;Фамилия;Имя;"
    "Класс;Результат;Задание 1;Верно 1;Задание 2;Верно 2;Задание 3;Верно 3;Задание 4;Верно 4;"
    "Задание 5;Верно 5;Задание 6;Верно 6;Задание 7;Верно 7\r\n";

// A folder per machine, each with its res.txt and, when given, attempts.csv.
class Logs : public testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("journal_test." + std::to_string(::getpid()) + "." +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::string Write(const std::string& machine, std::initializer_list<const char*> lines,
                      const std::string& records = {}) {
        std::filesystem::create_directories(root_ / machine);
        const std::string path = (root_ / machine / "res.txt").string();
        std::ofstream log(path, std::ios::binary);
        for (const char* line : lines)
            log << Utf8ToCp1251(line) << "\r\n";
        if (!records.empty())
            std::ofstream(root_ / machine / "attempts.csv", std::ios::binary)
                << RecordHeader << records;
        return path;
    }

    // The logs read, and their entries as the journal takes them.
    const std::vector<const LogEntry*>& Read(std::initializer_list<std::string> paths) {
        std::vector<LogSource> sources;
        for (const std::string& path : paths)
            sources.push_back({path, path});
        logs_ = ReadLogs(sources);
        entries_.clear();
        for (const LogEntry& entry : logs_.entries)
            entries_.push_back(&entry);
        return entries_;
    }

    std::filesystem::path root_;
    LoadedLogs logs_;
    std::vector<const LogEntry*> entries_;
};

// A record row for a line, ending at `end` (the day's time, +03:00).
std::string Record(int line, const std::string& text, const std::string& end,
                   const std::string& answers = ";;;;;;;;;;;;;") {
    return std::to_string(line) + ";" + text + ";2027-01-02T09:00:00+03:00;2027-01-02T" + end +
           "+03:00;60;pc;user;ф;и;к;р;" + answers + "\r\n";
}

std::vector<std::string> Rows(const Journal& journal) {
    std::vector<std::string> rows;
    for (const JournalRow& row : journal.rows) {
        std::string text;
        for (const std::string& field : JournalFields(row))
            text += field + "|";
        rows.push_back(text + (row.orderKnown ? "" : "?"));
    }
    return rows;
}

TEST_F(Logs, OneRowPerStudentWithTheCountedAttemptAndItsMark) {
    const std::string pc1 =
        Write("pc1",
              {"Ёлкин Иван 8А -- 4", "Смирнов  Олег 8а -- 6", "Петров Антон 8 Б -- test fail",
               "   -- test fail", "Петров Антон 8-б -- 5", "Жуков Иван 8Б -- test fail", "мусор",
               "Жуков Иван 8Б -- 9"},
              Record(1, "Ёлкин Иван 8А -- 4", "09:10:00") +
                  Record(2, "Смирнов  Олег 8а -- 6", "09:12:00"));
    // pc2's attempt of Ёлкин is later, though its log comes first.
    const std::string pc2 = Write("pc2", {"Елкин Иван 8A -- 2", "Кузнецова Ольга 5В -- 3"},
                                  Record(1, "Елкин Иван 8A -- 2", "09:41:07"));
    const std::vector<const LogEntry*>& entries = Read({pc2, pc1});
    const struct {
        CountedAttempt counted;
        std::vector<std::string> rows;
    } cases[] = {
        {CountedAttempt::Best,
         {"5В|Кузнецова|Ольга|2|3|1||", "8А|Ёлкин|Иван|3|4|2|2027-01-02|",
          "8А|Смирнов|Олег|5|6|1|2027-01-02|", "8Б|Жуков|Иван||не завершён|1||",
          "8Б|Петров|Антон|4|5|2||"}},
        {CountedAttempt::First,
         {"5В|Кузнецова|Ольга|2|3|1||", "8А|Ёлкин|Иван|3|4|2|2027-01-02|",
          "8А|Смирнов|Олег|5|6|1|2027-01-02|", "8Б|Жуков|Иван||не завершён|1||",
          "8Б|Петров|Антон|4|5|2||"}},
        {CountedAttempt::Last,
         {"5В|Кузнецова|Ольга|2|3|1||", "8А|Елкин|Иван|2|2|2|2027-01-02|",
          "8А|Смирнов|Олег|5|6|1|2027-01-02|", "8Б|Жуков|Иван||не завершён|1||",
          "8Б|Петров|Антон|4|5|2||"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CountedAttemptText(c.counted));
        const Journal journal = BuildJournal(entries, c.counted, MarkScale());
        EXPECT_EQ(Rows(journal), c.rows);
        EXPECT_EQ(journal.closedBeforeRegistration, 1);
    }
}

TEST_F(Logs, AttemptsInTwoFilesWithoutTimesAreInAnUnknownOrder) {
    const std::string pc1 = Write("pc1", {"Ёлкин Иван 8А -- 4"});
    const std::string pc2 =
        Write("pc2", {"Ёлкин Иван 8А -- 2"}, Record(1, "Ёлкин Иван 8А -- 2", "09:41:07"));
    const std::vector<const LogEntry*>& entries = Read({pc2, pc1});
    // Without a time for each, first and last go by the order the files were given.
    EXPECT_EQ(Rows(BuildJournal(entries, CountedAttempt::First, MarkScale())),
              std::vector<std::string>{"8А|Ёлкин|Иван|2|2|2|2027-01-02|?"});
    EXPECT_EQ(Rows(BuildJournal(entries, CountedAttempt::Last, MarkScale())),
              std::vector<std::string>{"8А|Ёлкин|Иван|3|4|2||?"});
    EXPECT_EQ(EntryNote(*entries[0]), "одна из 2 попыток, порядок неизвестен");
}

TEST_F(Logs, RecordsMatchTheirLineByNumberAndText) {
    const std::string pc1 =
        Write("pc1", {"Ёлкин Иван 8А -- 4", "", "Смирнов Олег 8А -- 6", "=1+1 Хакер 9В -- 7"},
              // The empty line is no entry, and the lines after it keep their numbers.
              // The second record's line was edited since; the third's text is guarded and
              // quoted, its answers partly empty; the last names a line that isn't there.
              Record(1, "Ёлкин Иван 8А -- 4", "09:10:00", "1;да;2;нет;;;;;;;;;4;нет") +
                  Record(3, "Смирнов Олег 8А -- 5", "09:12:00") +
                  Record(4, "\"'=1+1 Хакер 9В -- 7\"", "09:13:00") +
                  Record(9, "Ёлкин Иван 8А -- 4", "09:20:00"));
    const std::vector<const LogEntry*>& entries = Read({pc1});
    ASSERT_EQ(entries.size(), 3u);
    ASSERT_TRUE(entries[0]->details);
    EXPECT_EQ(entries[0]->details->End(), "2027-01-02T09:10:00+03:00");
    for (std::size_t task = 0; task < 7; ++task) {
        EXPECT_EQ(entries[0]->details->Chosen(task), (std::array{1, 2, 0, 0, 0, 0, 4}[task]));
        EXPECT_EQ(entries[0]->details->Right(task), task == 0);
    }
    EXPECT_FALSE(entries[1]->details);
    ASSERT_TRUE(entries[2]->details);
    EXPECT_EQ(entries[2]->details->Date(), "2027-01-02");
}

TEST(AttemptRecords, ReadsTheAgreedFormatOnly) {
    const std::string row =
        "1;a b 1А -- 1;;2027-01-02T09:10:00+03:00;;pc;u;a;b;1А;1;;;;;;;;;;;;;;\r\n";
    EXPECT_EQ(ParseAttemptRecords(std::string(RecordHeader) + row).size(), 1u);
    // Without the byte-order mark still, without the header not at all.
    EXPECT_EQ(ParseAttemptRecords(std::string(RecordHeader.substr(3)) + row).size(), 1u);
    EXPECT_TRUE(ParseAttemptRecords(row).empty());
    // A field holding the separator and a line break, quoted; a row without a line number.
    const auto records =
        ParseAttemptRecords(std::string(RecordHeader) + "2;\"a;\"\"b\"\"\r\nc\";;;;pc\r\nx;y\r\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].lineText, "a;\"b\"\r\nc");
    EXPECT_EQ(records[0].host, "pc");
}

// Read in pieces, a record taking the place of one before it keeps nothing of
// that one: rows with every field and rows with few take turns over many pieces.
TEST_F(Logs, RecordsReadInPiecesAsFromTheWholeFile) {
    std::string rows;
    for (int line = 1; line <= 3000; ++line)
        rows += line % 2 != 0 ? Record(line, "Ёлкин Иван 8А -- " + std::to_string(line % 7),
                                       "09:10:00", "1;да;2;нет;3;да;4;нет;1;да;2;да;3;нет")
                              : std::to_string(line) + ";x;;bad;;;\r\n";
    Write("pc1", {}, rows);
    const std::vector<RecordedAttempt> whole =
        ParseAttemptRecords(std::string(RecordHeader) + rows);
    const std::vector<RecordedAttempt> read =
        ReadAttemptRecords((root_ / "pc1/attempts.csv").string());
    const auto fields = [](const RecordedAttempt& r) {
        return std::tuple(r.line, r.lineText, r.start, r.end, r.endUtc, r.seconds, r.host,
                          r.account, r.chosen, r.right);
    };
    ASSERT_EQ(whole.size(), 3000u);
    ASSERT_EQ(read.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i)
        ASSERT_EQ(fields(read[i]), fields(whole[i])) << i;
    EXPECT_FALSE(read[1].endUtc);
    EXPECT_TRUE(read[1].host.empty());
    EXPECT_EQ(read[1].chosen, (std::array<int, 7>{}));
}

TEST(AttemptRecords, ReadsTimesWithTheirOffset) {
    EXPECT_EQ(ParseIsoTime("1970-01-01T00:00:00Z"), 0);
    EXPECT_EQ(ParseIsoTime("1970-01-01T03:00:00+03:00"), 0);
    EXPECT_EQ(ParseIsoTime("2027-01-02T09:41:07+03:00"), 1798872067);
    EXPECT_EQ(ParseIsoTime("2027-01-01T23:41:07-07:00"), 1798872067);
    for (const char* bad :
         {"", "2027-01-02", "2027-01-02T09:41:07", "2027-13-02T09:41:07Z",
          "2027-01-02 09:41:07+03:00", "2027-01-02T09:41:07+0300", "2027-01-02T-1:41:07Z",
          "2027-01-02T09:+1:07Z", "2027-01-02T09:41:07+-1:00"})
        EXPECT_FALSE(ParseIsoTime(bad)) << bad;
}

TEST(Csv, RowsReadTheSameInAnyPieces) {
    // Quoting with "" and breaks inside, CR LF, CR and LF, a row of fewer
    // fields after a longer one, empty fields and an unended last row.
    const std::string_view text = "a;\"b;\"\"c\"\"\r\nd\";e\r\nf\r\n;;\rg;\"\"\nh";
    const std::vector<std::vector<std::string>> expected = {
        {"a", "b;\"c\"\r\nd", "e"}, {"f"}, {"", "", ""}, {"g", ""}, {"h"}};
    EXPECT_EQ(ReadCsvRows(text, ';'), expected);
    for (std::size_t split = 0; split <= text.size(); ++split) {
        std::vector<std::vector<std::string>> rows;
        CsvRowReader reader(';');
        const auto take = [&rows](CsvRowReader::Row& row) { rows.push_back(row); };
        reader.Feed(text.substr(0, split), take);
        reader.Feed(text.substr(split), take);
        reader.Finish(take);
        EXPECT_EQ(rows, expected) << split;
    }
}

TEST(AttemptRecords, DetailsKeepEveryFieldTheWindowShows) {
    RecordedAttempt record;
    record.start = "2027-01-02T09:40:00Z";
    record.end = "2027-01-02T09:41:07+03:00";
    record.endUtc = ParseIsoTime(record.end);
    record.seconds = 67;
    record.host = "pc7";
    record.account = "ученик";
    record.chosen = {1, 2, 3, 4, 0, 4, 1};
    record.right = {true, false, true, true, false, false, true};
    RecordNames names;
    const AttemptDetails details(record, names);
    EXPECT_EQ(details.End(), record.end);
    EXPECT_EQ(details.Date(), "2027-01-02");
    EXPECT_EQ(details.EndUtc(), 1798872067);
    EXPECT_EQ(details.StartUtc(), ParseIsoTime(record.start));
    EXPECT_EQ(details.Seconds(), 67);
    EXPECT_EQ(details.Host(), "pc7");
    EXPECT_EQ(details.Account(), "ученик");
    for (std::size_t task = 0; task < 7; ++task) {
        EXPECT_EQ(details.Chosen(task), record.chosen[task]) << task;
        EXPECT_EQ(details.Right(task), record.right[task]) << task;
    }
    // Records of one machine share its name; a record whose times don't read has none.
    RecordedAttempt bare;
    bare.end = "вчера";
    bare.host = "pc7";
    const AttemptDetails other(bare, names);
    EXPECT_EQ(&other.Host(), &details.Host());
    EXPECT_FALSE(other.EndUtc());
    EXPECT_FALSE(other.StartUtc());
    EXPECT_FALSE(other.Seconds());
    EXPECT_EQ(other.End(), "");
    EXPECT_EQ(other.Date(), "");
    EXPECT_EQ(other.Chosen(6), 0);
}

TEST(MarkScale, GivesTheMarkForEachCount) {
    const MarkScale standard;
    const int marks[] = {2, 2, 2, 2, 3, 4, 5, 5};
    for (int correct = 0; correct <= 7; ++correct)
        EXPECT_EQ(standard.MarkFor(correct), marks[correct]) << correct;
    const auto strict = MarkScale::FromText("7,6,5");
    ASSERT_TRUE(strict);
    EXPECT_EQ(strict->MarkFor(6), 4);
    EXPECT_EQ(strict->ToText(), "7,6,5");
    for (const char* bad : {"", "7,6", "5,6,4", "8,6,5", "7,6,5,", "7,6,-1"})
        EXPECT_FALSE(MarkScale::FromText(bad)) << bad;
}

TEST_F(Logs, SummaryCountsStudentsNotAttempts) {
    const std::string pc1 =
        Write("pc1", {"Ёлкин Иван 8А -- 4", "Ёлкин Иван 8А -- test fail", "Елкин Иван 8а -- 7",
                      "Смирнов Олег 8А -- test fail", "Смирнов Олег 8А -- test fail",
                      "Жуков Иван 8А -- 5", "   -- test fail"});
    const std::vector<const LogEntry*>& entries = Read({pc1});
    const Journal journal = BuildJournal(entries, CountedAttempt::Best, MarkScale());
    const std::vector<const JournalRow*> rows = AllRows(journal);
    const JournalSummary s = SummarizeJournal("8А", rows);
    EXPECT_EQ(s.students, 3);
    EXPECT_EQ(s.finished, 2);
    EXPECT_EQ(s.onlyUnfinished, 1);
    EXPECT_EQ(s.attempts, 6);
    EXPECT_EQ(s.byMark, (std::array<int, 4>{0, 0, 1, 1}));
    EXPECT_DOUBLE_EQ(s.meanMark, 4.5);
    EXPECT_EQ(s.byCount, (std::array<int, 8>{0, 0, 0, 0, 0, 1, 0, 1}));
}

TEST_F(Logs, TasksShareOfRightAnswersAndTheMostChosenWrongOption) {
    // Task 1 right twice; task 2 wrong with 3, 3 and 4; task 7 not reached by one;
    // Ёлкин's first attempt doesn't count (his best is the second); Жуков has no record.
    const std::string pc1 = Write(
        "pc1",
        {"Ёлкин Иван 8А -- 1", "Ёлкин Иван 8А -- 5", "Смирнов Олег 8А -- 4",
         "Петров Антон 8А -- test fail", "Жуков Иван 8А -- 7"},
        Record(1, "Ёлкин Иван 8А -- 1", "09:00:00", "4;нет;4;нет;4;нет;4;нет;4;нет;4;нет;4;нет") +
            Record(2, "Ёлкин Иван 8А -- 5", "09:10:00", "1;да;3;нет;1;да;1;да;1;да;1;да;1;да") +
            Record(3, "Смирнов Олег 8А -- 4", "09:11:00", "1;да;3;нет;2;нет;1;да;1;да;1;да;;") +
            Record(4, "Петров Антон 8А -- test fail", "09:12:00", "2;нет;4;нет;;;;;;;;;;"));
    const Journal journal = BuildJournal(Read({pc1}), CountedAttempt::Best, MarkScale());
    const std::vector<const JournalRow*> rows = AllRows(journal);
    const TaskFigures figures = FiguresOfTasks(rows);
    EXPECT_EQ(figures.students, 4);
    EXPECT_EQ(figures.withRecord, 3);
    const struct {
        int answered, right, commonWrong, commonWrongCount;
    } expected[7] = {{3, 2, 2, 1}, {3, 0, 3, 2}, {2, 1, 2, 1}, {2, 2, 0, 0},
                     {2, 2, 0, 0}, {2, 2, 0, 0}, {1, 1, 0, 0}};
    for (std::size_t task = 0; task < 7; ++task) {
        SCOPED_TRACE(task + 1);
        EXPECT_EQ(figures.tasks[task].answered, expected[task].answered);
        EXPECT_EQ(figures.tasks[task].right, expected[task].right);
        EXPECT_EQ(figures.tasks[task].commonWrong, expected[task].commonWrong);
        EXPECT_EQ(figures.tasks[task].commonWrongCount, expected[task].commonWrongCount);
    }
    EXPECT_DOUBLE_EQ(figures.tasks[0].Share(), 2.0 / 3);
}

TEST(Roster, ReadsClassListsAsTeachersWriteThem) {
    using Rows = std::vector<std::vector<std::string>>;
    EXPECT_EQ(
        RosterCsvRows(
            "\xEF\xBB\xBFКласс;Фамилия;Имя\r\n8а;Ёлкин;Иван\r\n\r\n8 Б;\"Ли;Ким\";Ан\r\n"),
        (Rows{{"Класс", "Фамилия", "Имя"}, {"8а", "Ёлкин", "Иван"}, {"8 Б", "Ли;Ким", "Ан"}}));
    // Windows-1251 with commas, or Tab, and no header.
    EXPECT_EQ(RosterCsvRows(Utf8ToCp1251("8А,Ёлкин,Иван\n8А,Жуков,Пётр")),
              (Rows{{"8А", "Ёлкин", "Иван"}, {"8А", "Жуков", "Пётр"}}));
    EXPECT_EQ(RosterCsvRows("8А\tЁлкин\tИван\n"), (Rows{{"8А", "Ёлкин", "Иван"}}));

    const std::vector<RosterStudent> students = RosterFromRows({{"КЛАСС", "Фамилия", "Имя"},
                                                                {"8a", " Ёлкин ", "Иван"},
                                                                {"8А", "елкин", "ИВАН"},
                                                                {"8А", "", "Никто"},
                                                                {"8 б", "Жуков", "Пётр"}});
    ASSERT_EQ(students.size(), 2u);
    EXPECT_EQ(students[0].klass, "8А");
    EXPECT_EQ(students[0].surname, "Ёлкин");
    EXPECT_EQ(students[0].key, IdentityOf(SplitLogLine("Елкин Иван 8А -- 1")).key);
    EXPECT_EQ(students[1].klass, "8Б");
}

TEST_F(Logs, WithAClassListShowsWhoHasNoAttemptAndTakesLinkedNames) {
    const std::string pc1 =
        Write("pc1", {"Ёлкин Иван 8А -- 4", "Смирнофф Олег 8А -- 6", "Гость Гость 8А -- 2"});
    Roster roster;
    roster.students = RosterFromRows(
        {{"8А", "Ёлкин", "Иван"}, {"8А", "Смирнов", "Олег"}, {"8А", "Жуков", "Пётр"}});
    roster.links[IdentityOf(SplitLogLine("Смирнофф Олег 8А -- 6")).key] = roster.students[1].key;
    const Journal journal = BuildJournal(Read({pc1}), CountedAttempt::Best, MarkScale(), roster);
    EXPECT_EQ(Rows(journal), (std::vector<std::string>{
                                 "8А|Гость|Гость|2|2|1||", "8А|Ёлкин|Иван|3|4|1||",
                                 "8А|Жуков|Пётр||нет попыток|0||", "8А|Смирнов|Олег|5|6|1||"}));
    EXPECT_TRUE(journal.rows[0].unlisted);
    EXPECT_FALSE(journal.rows[3].unlisted);
    const std::vector<const JournalRow*> rows = AllRows(journal);
    const JournalSummary s = SummarizeJournal("8А", rows);
    EXPECT_EQ(s.students, 4);
    EXPECT_EQ(s.finished, 3);
    EXPECT_EQ(s.noAttempt, 1);
    EXPECT_EQ(FiguresOfTasks(rows).students, 3);
}

TEST(Csv, QuotesAndGuardsEveryField) {
    const struct {
        const char *field, *written;
    } cases[] = {
        {"Иванов", "Иванов"},
        {"", ""},
        {"a;b", "\"a;b\""},
        {"a,b", "\"a,b\""},
        {"a\"b", "\"a\"\"b\""},
        {"a\rb", "\"a\rb\""},
        {"a\nb", "\"a\nb\""},
        {"=1+1", "'=1+1"},
        {"+7", "'+7"},
        {"-1", "'-1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"\rx", "\"'\rx\""},
        {"=a;b", "\"'=a;b\""},
        {"a=1", "a=1"},
        {"'=1", "'=1"},
    };
    for (const auto& c : cases) {
        const std::string_view fields[] = {c.field, "x"};
        EXPECT_EQ(CsvLine(fields), std::string(c.written) + ";x\r\n") << c.field;
    }
}

} // namespace

// What a FILE* received, read back.
std::string Written(std::FILE* file) {
    std::rewind(file);
    std::string bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

// The command line writes as it reads, keeping per student only what the row
// needs; its journal and CSV are those of the logs held whole, byte for byte:
// ties, attempts given up, records fitting some lines, timed and untimed
// students across two files, and a file that can't be read.
TEST_F(Logs, StreamedExportsEqualTheHeldOnes) {
    const std::string pc1 = Write(
        "pc1",
        {"Ёлкин Иван 8А -- 4", "Смирнов Олег 8 а -- test fail", "Смирнов Олег 8А -- 6",
         "  -- test fail", "Орлова Анна 9Б -- 5", "Орлова  Анна 9Б -- 7", "строка без итога",
         "Жуков Пётр 7В -- test fail", "Жуков Пётр 7В -- test fail", "ёлкин иван 8а -- 4"},
        // In the order of their lines, as the test writes them; of those for one
        // line the last that fits counts.
        Record(1, "Ёлкин Иван 8А -- 4", "09:30:00") + Record(5, "Орлова Анна 9Б -- 5", "09:50:00") +
            Record(5, "Орлова Анна 9Б -- 5", "09:42:00") + Record(5, "другая строка", "09:01:00") +
            Record(6, "Орлова  Анна 9Б -- 7", "09:40:00") +
            Record(10, "ёлкин иван 8а -- 4", "09:05:00"));
    // Out of the order of their lines: a log edited since.
    const std::string pc2 = Write(
        "pc2", {"Ёлкин Иван 8А -- 2", "Смирнов Олег 8А -- 6", "Орлова Анна 9Б -- 7"},
        Record(3, "Орлова Анна 9Б -- 7", "09:45:00") + Record(1, "Ёлкин Иван 8А -- 2", "09:20:00"));
    const std::string missing = (root_ / "none" / "res.txt").string();
    const std::vector<const LogEntry*>& entries = Read({pc1, missing, pc2});
    const std::vector<std::string> files{pc1, missing, pc2};
    for (const CountedAttempt counted :
         {CountedAttempt::Best, CountedAttempt::First, CountedAttempt::Last}) {
        SCOPED_TRACE(CountedAttemptText(counted));
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        EXPECT_EQ(WriteJournalOfLogs(files, counted, out, err), 1);
        EXPECT_EQ(Written(out), JournalCsv(AllRows(BuildJournal(entries, counted, MarkScale()))));
        EXPECT_NE(Written(err).find(missing), std::string::npos);
    }
    std::string held = CsvStart();
    for (const LogEntry* entry : entries)
        held += CsvRow(*entry);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(WriteCsvOfLogs(files, out, err), 1);
    EXPECT_EQ(Written(out), held);
    std::fclose(err);
}
