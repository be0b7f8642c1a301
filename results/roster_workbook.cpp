// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/roster_workbook.h"

#include "platform/sysutils/exception.h"

#include <QFile>
#include <QXmlStreamReader>

#include <unzip.h>

#include <memory>
#include <optional>

namespace {

// An archive member's bytes, or nothing when it isn't there. Members of a class
// list are small; a member claiming more than 64 MiB is refused.
std::optional<QByteArray> Member(unzFile zip, const char* name) {
    // Makes the member the archive's current one, which the calls below work on.
    if (unzLocateFile(zip, name, 0) != UNZ_OK)
        return std::nullopt;
    unz_file_info info{};
    // The order matters: the claimed size is checked before anything is opened or allocated, so a
    // refusal leaves no member open.
    if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.uncompressed_size > 64u << 20 || unzOpenCurrentFile(zip) != UNZ_OK)
        return std::nullopt;
    // The buffer can start uninitialized because it is returned only when the read has filled it.
    QByteArray bytes(static_cast<qsizetype>(info.uncompressed_size), Qt::Uninitialized);
    const int read = unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
    unzCloseCurrentFile(zip);
    // A short read, or a negative error code, counts as no member at all.
    if (read != bytes.size())
        return std::nullopt;
    return bytes;
}

// The text of the element the reader is on, runs of rich text joined: <si> or <is>.
QString StringItem(QXmlStreamReader& xml) {
    QString text;
    const QStringView end = xml.name();
    while (xml.readNext() != QXmlStreamReader::Invalid &&
           !(xml.isEndElement() && xml.name() == end))
        if (xml.isStartElement() && xml.name() == u"t")
            text += xml.readElementText();
    return text;
}

// Cells refer to these strings by position, so each <si> adds an entry even when its text is
// empty; skipping one would shift all that follow. Broken XML ends the loop with the strings read
// so far.
QStringList SharedStrings(const QByteArray& bytes) {
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            strings << StringItem(xml);
    return strings;
}

// The value of `attribute` on the first element `element` whose attribute
// `key` is `value` (any, when `key` is empty).
QString FindAttribute(const QByteArray& xml, QStringView element, QStringView key,
                      const QString& value, QStringView attribute) {
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != element)
            continue;
        // name() leaves out the namespace prefix, so the sheet's r:id is found as "id".
        for (const QXmlStreamAttribute& a : reader.attributes())
            if (key.isEmpty() || (a.name() == key && a.value() == value))
                for (const QXmlStreamAttribute& wanted : reader.attributes())
                    if (wanted.name() == attribute)
                        return wanted.value().toString();
    }
    return {};
}

// The archive path of the workbook's first sheet, by the workbook's order and
// its relationships; xl/worksheets/sheet1.xml when they don't say.
QByteArray FirstSheet(unzFile zip) {
    // The first <sheet> gives a relationship id, and the relationship with that id gives the path.
    // A missing member is read as empty XML, finds nothing and so leads to the default path.
    const QString id =
        FindAttribute(Member(zip, "xl/workbook.xml").value_or(""), u"sheet", {}, {}, u"id");
    QString target = FindAttribute(Member(zip, "xl/_rels/workbook.xml.rels").value_or(""),
                                   u"Relationship", u"Id", id, u"Target");
    if (id.isEmpty() || target.isEmpty())
        return "xl/worksheets/sheet1.xml";
    // Targets are relative to xl/ unless they start with a slash: "worksheets/sheet2.xml" becomes
    // "xl/worksheets/sheet2.xml", while "/xl/worksheets/sheet2.xml" only loses its slash, as
    // archive names have none.
    target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
    return target.toUtf8();
}

// "C12" → 2 (from 0).
int ColumnOf(QStringView reference) {
    // Letters are digits from 1 to 26 in base 26: "AB7" gives 1, then 1 * 26 + 2 = 28, stops at
    // the 7 and returns 27. A reference without letters gives -1, which WorkbookRows takes as "no
    // column given".
    int column = 0;
    for (const QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
    }
    return column - 1;
}

} // namespace

std::vector<std::vector<std::string>> WorkbookRows(const QString& path) {
    // Always throws, so the code after each check can rely on what was checked.
    const auto fail = [&path](const QString& why) {
        throw Exception(QStringLiteral("Не удалось прочитать список класса «%1»: %2")
                            .arg(path, why)
                            .toStdString());
    };
    const QByteArray name = QFile::encodeName(path);
    // The deleter closes the archive on every way out, including the throws below.
    const std::unique_ptr<void, int (*)(unzFile)> zip(unzOpen64(name.constData()), unzClose);
    if (!zip)
        fail(QStringLiteral("это не книга XLSX"));
    const std::optional<QByteArray> sheet = Member(zip.get(), FirstSheet(zip.get()).constData());
    if (!sheet)
        fail(QStringLiteral("в книге нет первого листа"));
    // Not a failure when missing: a sheet of numbers and inline strings needs no shared ones.
    const QStringList shared =
        SharedStrings(Member(zip.get(), "xl/sharedStrings.xml").value_or(""));

    std::vector<std::vector<std::string>> rows;
    QXmlStreamReader xml(*sheet);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            // Each <row> element gives one row, even without cells; row numbers the sheet leaves
            // out aren't filled in.
            rows.emplace_back();
        } else if (xml.name() == u"c" && !rows.empty()) {
            const int column = ColumnOf(xml.attributes().value(QStringLiteral("r")));
            const QString type = xml.attributes().value(QStringLiteral("t")).toString();
            QString text;
            // Reads up to the cell's own end tag, so the outer loop goes on with the next cell. An
            // XML error ends both loops.
            while (xml.readNext() != QXmlStreamReader::Invalid &&
                   !(xml.isEndElement() && xml.name() == u"c")) {
                if (xml.isStartElement() && xml.name() == u"v") {
                    const QString value = xml.readElementText();
                    // For type "s" the value is an index from 0 into the shared strings, so 3 is
                    // the fourth; an index past the end gives an empty text. Other values are kept
                    // as written.
                    text = type == u"s" ? shared.value(value.toInt()) : value;
                } else if (xml.isStartElement() && xml.name() == u"is") {
                    text = StringItem(xml);
                }
            }
            std::vector<std::string>& row = rows.back();
            // A cell without a reference goes right after the last one of its row.
            const auto at = static_cast<std::size_t>(column < 0 ? row.size() : column);
            // Bounds how far one reference can stretch a row: the last column kept is BL, index
            // 63, and cells beyond it are dropped.
            if (at < 64) {
                // Sheets leave out empty cells, so the gaps are filled here: A1 and C1 alone make
                // three fields, the middle one empty. The max keeps a cell that comes out of order
                // from cutting the row.
                row.resize(std::max(row.size(), at + 1));
                row[at] = text.toStdString();
            }
        }
    }
    // atEnd() is true after an error too, so without this check a damaged sheet would pass as a
    // shorter list.
    if (xml.hasError())
        fail(xml.errorString());
    return rows;
}
