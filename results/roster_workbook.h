// SPDX-License-Identifier: GPL-3.0-or-later
// A class list kept as an XLSX workbook: the rows of its first sheet as text,
// read with minizip (the workbook is a zip archive) and QXmlStreamReader (its
// sheets are XML), shared and inline strings alike, numbers as written. What the
// rows mean is roster.h's; throws Exception with a message for the user when the
// file is no workbook.
#pragma once

#include <QString>

#include <string>
#include <vector>

std::vector<std::vector<std::string>> WorkbookRows(const QString& path);
