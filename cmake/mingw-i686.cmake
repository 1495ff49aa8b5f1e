# Cross build of the 32-bit Windows program with MinGW-w64 on Linux. The test programs run
# under Wine, which CTest and gtest_discover_tests reach through the emulator setting.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(LINTARK_MINGW_PREFIX i686-w64-mingw32)
# The posix thread variant, whose runtime has the whole C++ thread library (the win32
# variant's lacks std::mutex); the programs and their tests are built and proven with it.
# Linked statically, the program still needs no DLL of its own.
set(CMAKE_C_COMPILER ${LINTARK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LINTARK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${LINTARK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LINTARK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program links its runtime in, so it needs no DLLs beyond Windows' own.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# scripts/wine-run makes the test prefix in the build tree and runs the program in it.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run --prefix ${CMAKE_BINARY_DIR}/wine-prefix)
