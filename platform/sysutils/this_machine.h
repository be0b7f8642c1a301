// SPDX-License-Identifier: GPL-3.0-or-later
// Who is at which machine: the host's name and the login name of the account
// the program runs as, for records that say where a test was taken. What is
// made of them is left to the caller.
#pragma once

#include <string>

// The machine's host name, as gethostname(2) gives it; empty when it can't.
std::string HostName();

// The login name of the account of the process's real user ID, from the
// password database; its number in decimal where the database has no entry.
std::string LoginName();

// The account's number, for the names of files that are the account's own: the
// effective user ID in decimal on Linux, the user SID's text on Windows.
std::string AccountNumber();

// The process's number, for names no other process takes at the same moment.
long ProcessNumber();

// True when no process of that number runs on this machine (kill(2) with no
// signal says ESRCH; on Windows, no such process or one that has ended).
bool ProcessGone(long pid);
