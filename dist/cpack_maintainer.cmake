# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack before it installs anything: the Debian package needs a
# maintainer, so cpack stops here with a message when none is given.
include("${CMAKE_CURRENT_LIST_DIR}/Maintainer.cmake")
fiztest_maintainer(CPACK_DEBIAN_PACKAGE_MAINTAINER)
if(CPACK_DEBIAN_PACKAGE_MAINTAINER STREQUAL "")
    message(FATAL_ERROR "The package needs a maintainer, the one who distributes it: "
        "DEBFULLNAME=\"<your name>\" DEBEMAIL=<your address> cpack")
endif()
