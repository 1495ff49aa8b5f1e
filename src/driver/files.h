// The run's files: a form file opened for reading and a text file created for writing, each
// through the platform, with the failure the run reports when the platform cannot do it.
#ifndef LINTARK_DRIVER_FILES_H_
#define LINTARK_DRIVER_FILES_H_

#include <memory>
#include <string>
#include <string_view>

#include "base/stream.h"
#include "platform/platform.h"

namespace lintark {

inline constexpr std::string_view kCannotOpenFile = "Datei %s kann nicht geöffnet werden";
inline constexpr std::string_view kCannotCreateFile = "Datei %s kann nicht erstellt werden";

/// Opens the form file at `path` for reading; raises EFOpenError with the path when the
/// platform cannot open it.
std::unique_ptr<TStream> OpenFormFileOrRaise(Platform& platform, const std::string& path);

/// The name that stands for standard input where a file name is expected.
inline constexpr std::string_view kStandardInputName = "-";

/// Opens the text mode's input: standard input for "-", else the file, pipe or device at
/// `path`; raises EFOpenError with the path when the platform cannot open it. An input that
/// cannot seek is read whole into memory first, so it can be read like a file.
std::unique_ptr<TStream> OpenInputOrRaise(Platform& platform, const std::string& path);

/// Creates or empties the text file at `path`; raises EFCreateError with the path when the
/// platform cannot create it.
std::unique_ptr<TStream> CreateTextFileOrRaise(Platform& platform, const std::string& path);

}  // namespace lintark

#endif  // LINTARK_DRIVER_FILES_H_
