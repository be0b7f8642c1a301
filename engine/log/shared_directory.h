// SPDX-License-Identifier: GPL-3.0-or-later
// The rights of a file the program makes in the result directory: where a group
// shares the directory, the file is that group's to read and write, whatever the
// umask of the student who happened to make it. Making the file is left to the
// caller (the log in result_log.cpp, the attempt record in attempt_file.cpp).
#pragma once

// Gives the file open at `file`, just made in the directory open at `dir`, the
// directory's group with read and write rights when the directory is group-
// writable. Failures change nothing and are not reported.
void ShareWithTheDirectorysGroup(int dir, int file);
