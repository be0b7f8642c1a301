// SPDX-License-Identifier: GPL-3.0-or-later
// What the window does while the program waits for another copy's lock on the
// result log: the busy cursor shows, the window keeps painting, and input waits
// until the lock is taken, as with any program that is busy for a moment. The
// wait itself, its tries and its deadline, are the lock's (record_lock.h).
#pragma once

// Installs the behaviour for every later lock wait of the process; the
// application object does so once at start-up.
void InstallBusyLockWait();
