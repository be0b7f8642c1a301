// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/lock_not_held.h"

#include "platform/sysutils/e_f_open_error.h"
#include "platform/sysutils/e_write_error.h"

#include <cerrno>

ELockNotHeld::ELockNotHeld(const std::string& path, bool writing)
    : Exception("The lock on \"" + path + "\" is not held"), path_(path), writing_(writing) {}

void ELockNotHeld::Report() const {
    // LockedLog sets this in ThrowWriteError and clears it in ThrowReadError.
    if (writing_)
        throw EWriteError();
    // LockedLog raises this exception for EACCES alone, so the code needs no field.
    throw EFOpenError(path_, EACCES);
}
