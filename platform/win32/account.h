// SPDX-License-Identifier: GPL-3.0-or-later
// The account the program runs as, by its security identifier (the user SID
// of the process's token), for the checks of who owns and may write a file.
// What is made of it is left to the caller.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

// The SID's bytes; empty when the token can't be read.
std::vector<unsigned char> AccountSid();

// The SID as text ("S-1-5-21-…"); empty when it can't be had.
std::wstring AccountSidText();

// Whether `sid` is the account's own.
bool IsAccount(PSID sid);
