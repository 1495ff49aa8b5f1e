#include "driver/text_mode.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/ascii.h"
#include "driver/failure.h"
#include "driver/files.h"
#include "formconv/form_file.h"
#include "formconv/text_writer.h"

namespace lintark {
namespace {

constexpr std::string_view kStandardInputShownAs = "standard input";

// Passes reads and seeks on to the input and keeps `position` at the input's position, so a
// failure can say how far the input was read. The reader moves back over what it buffered
// but did not use, so after a failure the position is where reading stopped.
class CountingStream : public TStream {
 public:
  CountingStream(TStream& input, std::int64_t& position) : input_(input), position_(position) {}

  std::int32_t Read(void* destination, std::int32_t count) override {
    const std::int32_t delivered = input_.Read(destination, count);
    position_ += delivered;
    return delivered;
  }
  std::int32_t Write(const void* source, std::int32_t count) override {
    return input_.Write(source, count);
  }
  void SeekRelative(std::int64_t offset) override {
    input_.SeekRelative(offset);
    position_ += offset;
  }

 private:
  TStream& input_;
  std::int64_t& position_;
};

constexpr std::uint32_t kLargestCodePage = 65535;

// The code page number of "--utf8=NUMBER"; the platform's ANSI code page for a bare "--utf8";
// nullopt for a value that is no number of a code page.
std::optional<std::uint32_t> CodePageNumber(const std::optional<std::string>& value,
                                            Platform& platform) {
  if (!value) return platform.AnsiCodePage();
  if (value->empty() || value->size() > 5) return std::nullopt;
  std::uint32_t number = 0;
  for (char digit : *value) {
    if (!IsAsciiDigit(digit)) return std::nullopt;
    number = number * 10 + static_cast<std::uint32_t>(digit - '0');
  }
  if (number == 0 || number > kLargestCodePage) return std::nullopt;
  return number;
}

std::string UnknownCodePageLine(const OptionArguments& arguments, Platform& platform) {
  const std::optional<std::string> value = arguments.Value(kUtf8Modifier);
  if (value && value->empty()) {
    return "lintark: --utf8= names no code page (for example --utf8=1252)\n";
  }
  const std::string code_page =
      value ? *value : std::to_string(platform.AnsiCodePage());
  return "lintark: code page " + code_page + " cannot be converted to UTF-8 here\n";
}

void Convert(Platform& platform, const std::string& path, const OptionArguments& arguments,
             const CodePageTable* utf8, std::optional<std::int64_t>& position) {
  const std::unique_ptr<TStream> input = OpenInputOrRaise(platform, path);
  position = 0;
  CountingStream counted(*input, *position);
  if (arguments.Has(kStreamModifier)) {
    ConvertBinaryForm(counted, platform.StandardOutput(), utf8);
  } else {
    ConvertFormFile(counted, platform.StandardOutput(), utf8);
  }
}

}  // namespace

int RunTextMode(Platform& platform, const OptionArguments& arguments) {
  const std::string& path = arguments.operands[0];
  InputPlace place{path == kStandardInputName ? std::string(kStandardInputShownAs) : path, {}};
  return RunReportingFailures(
      [&] {
        std::unique_ptr<CodePageTable> utf8;
        if (arguments.Has(kUtf8Modifier)) {
          const std::optional<std::uint32_t> code_page =
              CodePageNumber(arguments.Value(kUtf8Modifier), platform);
          if (code_page) utf8 = platform.CodePageCharacters(*code_page);
          if (!utf8) {
            platform.WriteStandardError(UnknownCodePageLine(arguments, platform));
            return kUsageExitCode;
          }
        }
        Convert(platform, path, arguments, utf8.get(), place.position);
        return 0;
      },
      [&](const Exception& failure) {
        platform.WriteStandardError(FailureLine(failure, platform, place));
        return 1;
      });
}

}  // namespace lintark
