#include "driver/text_mode.h"

#include <memory>

#include "driver/files.h"
#include "formconv/form_file.h"
#include "formconv/text_writer.h"

namespace lintark {

int RunTextMode(Platform& platform, const OptionArguments& arguments) {
  const std::unique_ptr<TStream> input = OpenFormFileOrRaise(platform, arguments.operands[0]);
  if (arguments.Has(kStreamModifier)) {
    ConvertBinaryForm(*input, platform.StandardOutput());
  } else {
    ConvertFormFile(*input, platform.StandardOutput());
  }
  return 0;
}

}  // namespace lintark
