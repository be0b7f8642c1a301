// SPDX-License-Identifier: GPL-3.0-or-later
// The system's text for an errno value, trimmed so that it ends a sentence of the
// caller's own. Which error to report, and the sentence around it, are left to
// the caller (the E-classes word theirs with it).
#pragma once

#include <string>

// The text without trailing blanks, line breaks or full stops.
std::string SysErrorMessage(int errorCode);
