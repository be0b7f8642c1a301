# SPDX-License-Identifier: GPL-3.0-or-later
# Run by `cmake --install` and by cpack: writes the launcher and the manual pages
# with the data directory of the prefix they are being installed under, which
# only the install step knows (cpack installs below /usr whatever prefix the
# build was configured with), and installs them; and the changelog, whose
# release trailer names the maintainer of this installation, left out when none
# is given (dist/Maintainer.cmake). The variables FIZTEST_* are set by the
# install code just before this script.
include("${FIZTEST_DIST_SOURCE_DIR}/Maintainer.cmake")

function(fiztest_full_dir out dir)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
endfunction()

fiztest_full_dir(datarootdir "${FIZTEST_INSTALL_DATADIR}")
fiztest_full_dir(mandir "${FIZTEST_INSTALL_MANDIR}")
fiztest_full_dir(docdir "${FIZTEST_INSTALL_DOCDIR}")
set(FIZTEST_DATA_DIR "${datarootdir}/fiztest")

# One work directory per destination, so that installs to different places (a
# test's and cpack's staging) can run at once.
string(MD5 key "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(work "${FIZTEST_DIST_BINARY_DIR}/install-time/${key}")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")

# fiztest_install_man_page(SOURCE DIRECTORY): the page, filled in and compressed
# as Debian wants it, into DIRECTORY below the manual's directory (man1, or
# LANGUAGE/man1 for a translation), named SOURCE without its language and .in.
function(fiztest_install_man_page source directory)
    string(REGEX REPLACE "(\\.[a-z][a-z])?\\.1\\.in$" ".1" name "${source}")
    configure_file("${FIZTEST_DIST_SOURCE_DIR}/${source}" "${work}/${directory}/${name}" @ONLY)
    execute_process(COMMAND gzip -9nf "${work}/${directory}/${name}" COMMAND_ERROR_IS_FATAL ANY)
    file(INSTALL DESTINATION "${mandir}/${directory}" TYPE FILE
        FILES "${work}/${directory}/${name}.gz")
endfunction()

configure_file("${FIZTEST_DIST_SOURCE_DIR}/fiztest.desktop.in"
    "${work}/${FIZTEST_APP_ID}.desktop" @ONLY)

file(INSTALL DESTINATION "${datarootdir}/applications" TYPE FILE
    FILES "${work}/${FIZTEST_APP_ID}.desktop")
fiztest_install_man_page(fiztest.1.in man1)
fiztest_install_man_page(fiztest.ru.1.in ru/man1)

fiztest_maintainer(FIZTEST_MAINTAINER)
if(FIZTEST_MAINTAINER STREQUAL "")
    message(STATUS "No changelog installed: DEBFULLNAME and DEBEMAIL name no maintainer")
else()
    configure_file("${FIZTEST_DIST_SOURCE_DIR}/changelog" "${work}/changelog" @ONLY)
    execute_process(COMMAND gzip -9nf "${work}/changelog" COMMAND_ERROR_IS_FATAL ANY)
    file(INSTALL DESTINATION "${docdir}" TYPE FILE FILES "${work}/changelog.gz")
endif()
