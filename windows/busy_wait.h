// SPDX-License-Identifier: GPL-3.0-or-later
// While an append waits for another copy's lock, the window keeps painting
// under the wait cursor and takes no input: clicks, keys and closes stay queued
// until the append is done, so no handler runs inside it, and Windows doesn't
// mark the window as not responding. The wait itself is the log's (lock_wait.h).
#pragma once

// Installs the busy wait for every later lock wait of the process.
void InstallBusyLockWait();
