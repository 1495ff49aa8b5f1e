// The resolve mode: finishing a conflict by hand. The person took the markers out of the
// merge's conflict text (or wrote any text of the form); the result is that text stored as the
// merge would have stored it, and every value the text holds as one of the three versions has
// it in that place keeps that version's stored bytes, so that nothing nobody changed changes
// by one bit (a text cannot hold every bit of a binary form's floats).
#ifndef LINTARK_DRIVER_RESOLVE_MODE_H_
#define LINTARK_DRIVER_RESOLVE_MODE_H_

#include <string_view>

#include "driver/options.h"
#include "platform/platform.h"

namespace lintark {

inline constexpr std::string_view kResolveOption = "--resolve";

/// Reads "[-o FILE] BASE OURS THEIRS RESOLVED" and writes the form over RESOLVED (or FILE;
/// "-" standard output). Returns 0 when written, 1 when RESOLVED still holds a conflict
/// marker or a file does not read as a form, 2 for a wrong use; raises the failures of
/// opening, creating and renaming files.
int RunResolveMode(Platform& platform, const OptionArguments& arguments);

}  // namespace lintark

#endif  // LINTARK_DRIVER_RESOLVE_MODE_H_
