# The tests of the Windows program, run under Wine in the cross build.

add_executable(platform_win32_tests
  win32_file_stream_test.cc
  win32_platform_test.cc
)
target_link_libraries(platform_win32_tests PRIVATE platform_win32 GTest::gtest GTest::gtest_main)
gtest_discover_tests(platform_win32_tests DISCOVERY_TIMEOUT 60)

# Once more under a Japanese locale, where Wine's ANSI code page is 932 with double-byte text.
add_test(NAME Win32PlatformTest.LeadBytesFollowTheCodePage.cp932
         COMMAND platform_win32_tests --gtest_filter=Win32PlatformTest.LeadBytesFollowTheCodePage)
set_tests_properties(Win32PlatformTest.LeadBytesFollowTheCodePage.cp932 PROPERTIES
  ENVIRONMENT "LC_ALL=ja_JP.UTF-8;LINTARK_EXPECT_CODE_PAGE=932")
