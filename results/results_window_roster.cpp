// SPDX-License-Identifier: GPL-3.0-or-later
// The window's class list: opening one (CSV or XLSX), which the journal then
// completes with who has no attempt, and the links by which a log name (a
// misspelling) is taken as a listed student. The list's path and the links are
// kept in the teacher's settings; the logs are never touched.
#include "results/results_window.h"

#include "results/roster_workbook.h"
#include "ui_ResultsWindow.h"

#include "platform/sysutils/exception.h"

#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QSettings>

namespace {

// Both keys name values already stored on teachers' machines; under another name the kept list and
// links would not be found.
const QString PathKey = QStringLiteral("roster/path");
const QString LinksKey = QStringLiteral("roster/links");

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QString Describe(const RosterStudent& student) {
    return QStringLiteral("%1 %2, %3")
        .arg(Text(student.surname), Text(student.name), Text(student.klass));
}

} // namespace

// The old list and path are dropped first, so after a failure no list is loaded, rather than the
// previous one. The links are left alone, as they do not depend on which list is open.
QString ResultsWindow::LoadRoster(const QString& path) {
    roster_.students.clear();
    rosterPath_.clear();
    if (path.isEmpty())
        return {};
    try {
        std::vector<std::vector<std::string>> rows;
        // The suffix alone decides the format, in either case of letters: "7A.XLSX" is read as a
        // workbook, and a file with any other suffix as CSV.
        if (path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
            rows = WorkbookRows(path);
        } else {
            QFile file(path);
            // Thrown to the handler below, which turns it into the returned text, just as it does
            // for an Exception from the parsing.
            if (!file.open(QIODevice::ReadOnly))
                throw Exception(QStringLiteral("Не удалось прочитать список класса «%1»: %2")
                                    .arg(path, file.errorString())
                                    .toStdString());
            rows = RosterCsvRows(file.readAll().toStdString());
        }
        roster_.students = RosterFromRows(rows);
        // Set last, so a path is remembered only for a list that was read in full.
        rosterPath_ = path;
    } catch (const Exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

QString ResultsWindow::RestoreRoster() {
    const QSettings settings;
    // Each link is stored as the log key, a tab and the list key, the form KeepLinks writes. The
    // text is split at the first tab; an entry with no tab (-1) or with nothing before it (0) is
    // skipped.
    for (const QString& link : settings.value(LinksKey).toStringList())
        if (const qsizetype tab = link.indexOf(u'\t'); tab > 0)
            roster_.links[link.left(tab).toStdString()] = link.mid(tab + 1).toStdString();
    // With no path stored the value is an empty string, which LoadRoster takes as no list and no
    // error.
    return LoadRoster(settings.value(PathKey).toString());
}

// The whole set is written over the stored one, so a link erased from roster_ also disappears from
// the settings.
void ResultsWindow::KeepLinks() {
    QStringList links;
    for (const auto& [logKey, listKey] : roster_.links)
        links << Text(logKey) + u'\t' + Text(listKey);
    QSettings().setValue(LinksKey, links);
}

Roster ResultsWindow::ShownRoster() const {
    Roster shown;
    shown.links = roster_.links;
    const EntryFilter filter = CurrentFilter();
    for (const RosterStudent& student : roster_.students) {
        if (filter.klass && student.klass != *filter.klass)
            continue;
        // One string joined by spaces, so a search may run across surname, name and class. Only
        // this side is folded here, so filter.text has to arrive folded already. An empty text
        // keeps every student of the class.
        const std::string text = student.surname + ' ' + student.name + ' ' + student.klass;
        if (!filter.text.empty() && FoldName(text).find(filter.text) == std::string::npos)
            continue;
        shown.students.push_back(student);
    }
    return shown;
}

void ResultsWindow::OpenRoster() {
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Открыть список класса"), QFileInfo(rosterPath_).absolutePath(),
        QStringLiteral("Список класса: класс, фамилия, имя (*.csv *.xlsx);;Все файлы (*)"));
    if (path.isEmpty())
        return;
    if (const QString error = LoadRoster(path); !error.isEmpty()) {
        ReportFailure(error);
        return;
    }
    // Reached only after a successful load, so a file that could not be read is never stored for
    // the next start.
    QSettings().setValue(PathKey, rosterPath_);
    ShowClasses();
    ApplyFilter();
}

void ResultsWindow::CloseRoster() {
    // An empty path cannot fail, so the result is ignored. The links stay in memory and in the
    // settings, and apply again when a list is opened.
    LoadRoster({});
    QSettings().remove(PathKey);
    ShowClasses();
    ApplyFilter();
}

// The journal's student a log name is linked from: the student it counts as,
// chosen from the list, those of the same class first.
void ResultsWindow::LinkStudent() {
    const JournalRow* row = CurrentStudent();
    if (row == nullptr || !row->unlisted) {
        ReportFailure(QStringLiteral("Выберите в журнале ученика, которого нет в списке класса "
                                     "(список класса должен быть открыт)."));
        return;
    }
    std::vector<const RosterStudent*> choices;
    // Two passes instead of a sort: the first takes students of the row's class, the second the
    // others, and each keeps the order of the list.
    for (const bool sameClass : {true, false})
        for (const RosterStudent& student : roster_.students)
            if ((student.klass == row->klass) == sameClass)
                choices.push_back(&student);
    QStringList items;
    for (const RosterStudent* student : choices)
        items << Describe(*student);
    bool chosen = false;
    const QString item =
        QInputDialog::getItem(this, QStringLiteral("Привязать к ученику из списка"),
                              QStringLiteral("«%1 %2, %3» в журнале — это:")
                                  .arg(Text(row->surname), Text(row->name), Text(row->klass)),
                              items, 0, false, &chosen);
    if (!chosen)
        return;
    // The texts in items follow the order of choices, so a position in one is valid in the other.
    // The dialog's false argument forbids typing, which keeps the answer among the texts offered.
    const std::string listKey = choices[static_cast<std::size_t>(items.indexOf(item))]->key;
    // The row's attempts may carry different log keys, so each key gets its own link. An attempt
    // already under the listed key needs none, and assigning replaces an earlier link of the same
    // key.
    for (const LogEntry* attempt : row->attempts)
        if (attempt->Identity().key != listKey)
            roster_.links[attempt->Identity().key] = listKey;
    KeepLinks();
    ApplyFilter();
}

void ResultsWindow::UnlinkStudent() {
    const JournalRow* row = CurrentStudent();
    if (row == nullptr)
        return;
    // Matched by the target, not by the log name, so all names linked to this student are released
    // together. Given links a→x, b→x and c→y, unlinking x leaves only c→y.
    std::erase_if(roster_.links, [row](const auto& link) { return link.second == row->key; });
    KeepLinks();
    ApplyFilter();
}
