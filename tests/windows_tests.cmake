# The tests of the Windows program, run under Wine in the cross build.

add_executable(platform_win32_tests
  win32_code_page_test.cc
  win32_file_stream_test.cc
  win32_platform_test.cc
  win32_process_test.cc
  win32_registry_key_test.cc
  win32_test_threads_test.cc
)
target_link_libraries(platform_win32_tests PRIVATE platform_win32 formconv GTest::gtest
                      GTest::gtest_main)
gtest_discover_tests(platform_win32_tests DISCOVERY_TIMEOUT 60)

# Once more under a Japanese locale, where Wine's ANSI code page is 932 with double-byte text.
add_test(NAME Win32PlatformTest.LeadBytesFollowTheCodePage.cp932
         COMMAND platform_win32_tests --gtest_filter=Win32PlatformTest.LeadBytesFollowTheCodePage)
set_tests_properties(Win32PlatformTest.LeadBytesFollowTheCodePage.cp932 PROPERTIES
  ENVIRONMENT "LC_ALL=ja_JP.UTF-8;LINTARK_EXPECT_CODE_PAGE=932")
add_test(NAME Win32PlatformTest.AFileBesideIsWrittenInTheFolderTheCodePageReads.cp932
         COMMAND platform_win32_tests
                 --gtest_filter=Win32PlatformTest.AFileBesideIsWrittenInTheFolderTheCodePageReads)
set_tests_properties(Win32PlatformTest.AFileBesideIsWrittenInTheFolderTheCodePageReads.cp932
  PROPERTIES ENVIRONMENT "LC_ALL=ja_JP.UTF-8;LINTARK_EXPECT_CODE_PAGE=932")

# The program files themselves: 32-bit, windowed (lintark.exe) or console (lintark.com),
# Windows' own DLLs only, manifest and version.
find_program(LINTARK_OBJDUMP NAMES ${CMAKE_OBJDUMP} i686-w64-mingw32-objdump REQUIRED)
add_test(NAME lintark_exe_file
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/main_win32_test.sh $<TARGET_FILE:lintark>
          ${LINTARK_OBJDUMP} ${PROJECT_VERSION})
add_test(NAME lintark_com_file
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/main_win32_test.sh $<TARGET_FILE:lintark_console>
          ${LINTARK_OBJDUMP} ${PROJECT_VERSION})

# Both program files installed side by side, as the Windows zip holds them.
add_test(NAME lintark_windows_install
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows_install_test.sh ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR}
          $<TARGET_FILE:lintark> $<TARGET_FILE:lintark_console>)

# The end-to-end tests' own programs: a comparison tool that records what it was given, the
# same tool ending with a non-zero status, and a launcher for exact command lines.
foreach(helper record_tool failing_tool launcher)
  set(source ${helper}.cc)
  if(helper STREQUAL failing_tool)
    set(source record_tool.cc)
  endif()
  add_executable(${helper} WIN32 win32_helpers/${source})
endforeach()
target_compile_definitions(failing_tool PRIVATE LINTARK_TOOL_EXIT_STATUS=3)

# End-to-end runs under Wine, one test per case of tests/e2e_windows_test.sh: e2e_windows.CASE
# for lintark.exe, e2e_windows_console.CASE for lintark.com, which does all the windowed
# program does. The texts are compared with those of the native program (scripts/build).
set(LINTARK_NATIVE_PROGRAM ${PROJECT_SOURCE_DIR}/build/lintark CACHE FILEPATH
    "The native lintark whose texts the Windows program must match")
foreach(program lintark lintark_console)
  if(program STREQUAL lintark)
    set(prefix e2e_windows)
  else()
    set(prefix e2e_windows_console)
  endif()
  lintark_add_e2e_tests(e2e_tests ${prefix} ${CMAKE_CURRENT_SOURCE_DIR}/e2e_windows_test.sh
    $<TARGET_FILE:${program}> $<TARGET_FILE_DIR:record_tool> ${PROJECT_BINARY_DIR}/wine-prefix
    ${LINTARK_NATIVE_PROGRAM} ${PROJECT_SOURCE_DIR}/examples ${LINTARK_CORPUS_DIR})
  # The modes beyond the comparison run (merge, batch, --kind, --check, --textconv, the change
  # list), one test per case of tests/e2e_windows_modes_test.sh: ${prefix}_modes.CASE.
  lintark_add_e2e_tests(e2e_mode_tests ${prefix}_modes
    ${CMAKE_CURRENT_SOURCE_DIR}/e2e_windows_modes_test.sh $<TARGET_FILE:${program}>
    ${PROJECT_BINARY_DIR}/wine-prefix ${LINTARK_NATIVE_PROGRAM} ${LINTARK_CORPUS_DIR})
  # They share the prefix's registry and temporary folder.
  set_tests_properties(${e2e_tests} ${e2e_mode_tests} PROPERTIES
    RESOURCE_LOCK lintark_wine_prefix_state TIMEOUT 300)
endforeach()

# End-to-end runs of lintark.com at Wine's command prompt, one test per case of
# tests/e2e_console_test.sh; both programs stand in one folder there.
lintark_add_e2e_tests(e2e_console_tests e2e_console ${CMAKE_CURRENT_SOURCE_DIR}/e2e_console_test.sh
  $<TARGET_FILE:lintark_console> $<TARGET_FILE:lintark> ${PROJECT_BINARY_DIR}/wine-prefix
  ${LINTARK_NATIVE_PROGRAM} ${LINTARK_CORPUS_DIR})
set_tests_properties(${e2e_console_tests} PROPERTIES
  RESOURCE_LOCK lintark_wine_prefix_state TIMEOUT 300)

# The zip of the Windows programs, unpacked and run (tests/package_test.sh).
add_test(NAME package.windows_zip COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_test.sh
         ${PROJECT_BINARY_DIR} ${PROJECT_VERSION} ${PROJECT_BINARY_DIR}/wine-prefix windows_zip)
set_tests_properties(package.windows_zip PROPERTIES RESOURCE_LOCK lintark_wine_prefix_state)
