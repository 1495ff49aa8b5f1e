// The Windows API as the win32 platform uses it: the ANSI functions, without the parts of
// <windows.h> that clash with our own names. Include this instead of <windows.h>.
#ifndef LINTARK_PLATFORM_WIN32_WINDOWS_API_H_
#define LINTARK_PLATFORM_WIN32_WINDOWS_API_H_

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// <windows.h> maps DeleteFile to DeleteFileA, which would rename Platform::DeleteFile.
#undef DeleteFile

#endif  // LINTARK_PLATFORM_WIN32_WINDOWS_API_H_
