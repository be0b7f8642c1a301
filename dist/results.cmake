# SPDX-License-Identifier: GPL-3.0-or-later
# Installation of the teacher's program, fiztest-results: the program, its
# launcher «Результаты теста» (with the test's own icon), its AppStream metainfo
# and its manual pages.
# Included by dist/CMakeLists.txt, in the package with the test.
set(FIZTEST_RESULTS_APP_ID io.github.fiztest.results)

install(TARGETS fiztest-results RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

configure_file(fiztest-results.desktop.in ${FIZTEST_RESULTS_APP_ID}.desktop @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${FIZTEST_RESULTS_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(fiztest-results.metainfo.xml.in ${FIZTEST_RESULTS_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${FIZTEST_RESULTS_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page in English and in Russian, compressed as Debian wants them.
set(results_pages "")
foreach(page IN ITEMS "fiztest-results.1.in man1" "fiztest-results.ru.1.in ru/man1")
    separate_arguments(page)
    list(GET page 0 source)
    list(GET page 1 directory)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${directory}/fiztest-results.1)
    configure_file(${source} ${out} @ONLY)
    add_custom_command(OUTPUT ${out}.gz
        COMMAND gzip -9nc ${out} > ${out}.gz
        DEPENDS ${out}
        COMMENT "Compressing ${directory}/fiztest-results.1")
    list(APPEND results_pages ${out}.gz)
    install(FILES ${out}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/${directory})
endforeach()
add_custom_target(fiztest_results_manual ALL DEPENDS ${results_pages})
