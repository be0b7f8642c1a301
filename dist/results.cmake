# Installation of the teacher's program, fiztest-results: the program, its
# launcher «Результаты теста» (with the test's own icon) and its manual page.
# Included by dist/CMakeLists.txt, in the package with the test.
set(FIZTEST_RESULTS_APP_ID io.github.fiztest.results)

install(TARGETS fiztest-results RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

configure_file(fiztest-results.desktop.in ${FIZTEST_RESULTS_APP_ID}.desktop @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${FIZTEST_RESULTS_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(fiztest-results.1.in fiztest-results.1 @ONLY)
add_custom_command(OUTPUT fiztest-results.1.gz
    COMMAND gzip -9nc fiztest-results.1 > fiztest-results.1.gz
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/fiztest-results.1
    COMMENT "Compressing the manual page of fiztest-results")
add_custom_target(fiztest_results_manual ALL DEPENDS fiztest-results.1.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/fiztest-results.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
