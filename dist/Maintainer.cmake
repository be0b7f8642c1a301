# SPDX-License-Identifier: GPL-3.0-or-later
# Who the package's Maintainer field and its changelog's release trailer name:
# whoever builds and distributes the package, given as Debian's packaging tools
# take it, by the environment variables DEBFULLNAME and DEBEMAIL at the time the
# package is made. The project has no address of its own to put there.

# Sets OUT to "Name <address>", or to "" when either variable is unset or empty.
function(fiztest_maintainer out)
    set(${out} "" PARENT_SCOPE)
    if(NOT "$ENV{DEBFULLNAME}" STREQUAL "" AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
        set(${out} "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>" PARENT_SCOPE)
    endif()
endfunction()
