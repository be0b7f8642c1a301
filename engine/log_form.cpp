// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log_form.h"

// For the log "res.txt" with file number 42 this gives ".res.txt.42.copy", the number in decimal.
std::string RewriteCopyName(std::string_view logName, unsigned long long fileNumber) {
    std::string name = ".";
    name += logName;
    name += '.';
    name += std::to_string(fileNumber);
    name += ".copy";
    return name;
}
