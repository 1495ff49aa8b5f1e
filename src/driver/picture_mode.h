// The picture mode: an SVG picture of a form file, or of the change between two, for reviews
// and CI runs. Exit code 0 when the picture is written, 2 on trouble, as for --changes.
#ifndef LINTARK_DRIVER_PICTURE_MODE_H_
#define LINTARK_DRIVER_PICTURE_MODE_H_

#include <string_view>

#include "driver/options.h"
#include "platform/platform.h"

namespace lintark {

inline constexpr std::string_view kPictureOption = "--picture";

/// With two operands, FORMFILE and OUTFILE, writes the picture of the form; with three, OLD,
/// NEW and OUTFILE, the picture of the change from OLD to NEW, either of which may be the
/// null device for a form that does not exist. A form operand may be "-" for standard input;
/// OUTFILE "-" is standard output, any other is replaced only by a complete picture. 8-bit
/// text is read in the ANSI code page, or the one "--utf8=CODEPAGE" names (exit code 2 when
/// it does not convert). A form file that cannot be read is named with the reason on
/// standard error.
int RunPictureMode(Platform& platform, const OptionArguments& arguments);

}  // namespace lintark

#endif  // LINTARK_DRIVER_PICTURE_MODE_H_
