#include "driver/textconv_mode.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "base/exceptions.h"
#include "base/hex_digits.h"
#include "base/memory_stream.h"
#include "driver/failure.h"
#include "driver/files.h"
#include "driver/utf8_option.h"
#include "formconv/form_file.h"
#include "formconv/form_kind.h"
#include "formconv/text_reader.h"

namespace lintark {
namespace {

constexpr std::size_t kDescribedBytes = 8;

// Takes whatever is written and keeps nothing: a text form is read once only to learn that
// it reads to its end.
class DiscardingStream : public TStream {
 public:
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void*, std::int32_t count) override { return count; }
  void SeekRelative(std::int64_t) override {}
};

// Passes writes on to the output and remembers whether any came and how the last one ended,
// so a text that breaks off can be ended on a line of its own.
class WatchedStream : public TStream {
 public:
  explicit WatchedStream(TStream& output) : output_(output) {}

  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void* source, std::int32_t count) override {
    if (count > 0) {
      written_ = true;
      ends_line_ = static_cast<const char*>(source)[count - 1] == '\n';
    }
    return output_.Write(source, count);
  }
  void SeekRelative(std::int64_t) override {}

  bool Written() const { return written_; }
  bool EndsLine() const { return ends_line_; }

 private:
  TStream& output_;
  bool written_ = false;
  bool ends_line_ = false;
};

void WriteOut(TStream& output, std::string_view text) {
  // Standard output takes a block of any size; a reader that went away takes nothing, and
  // there is nobody left to tell.
  while (!text.empty()) {
    const auto count = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), 1 << 30));
    const std::int32_t taken = output.Write(text.data(), count);
    if (taken <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(taken));
  }
}

bool ReadsAsTextForm(std::string_view file) {
  TMemoryStream input(file);
  DiscardingStream binary;
  try {
    ConvertTextForm(input, binary);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// A form has a 0 byte in its header or stream; text has none.
// "message (EReadError at byte 1234)", the message's fixed text in UTF-8 as the rest of the
// output is.
std::string Reason(const Exception& failure, std::int64_t position) {
  return failure.Message() + " (" + failure.ClassName() + " at byte " +
         std::to_string(position) + ")";
}

// "lintark: not a form file (12 bytes, beginning 4D 5A 90 00 03 00 00 00): <reason>"
std::string DescribingLine(std::string_view file, const std::string& reason) {
  std::string line = "lintark: not a form file (" + std::to_string(file.size()) + " bytes";
  if (!file.empty()) {
    line.append(", beginning");
    for (std::size_t i = 0; i < std::min(file.size(), kDescribedBytes); ++i) {
      const auto byte = static_cast<std::uint8_t>(file[i]);
      line.append(" ").append(1, kHexDigits[byte >> 4]).append(1, kHexDigits[byte & 0xF]);
    }
  }
  return line + "): " + reason + "\r\n";
}

// The lines of a text form that does not read (a merge left its conflict markers in it) as a
// form's text has them: CR LF line ends and, with a code page, its 8-bit bytes in UTF-8, so a
// diff against the text of a version that reads shows only the lines that differ. A file that
// begins with a UTF-8 byte order mark is in UTF-8 already.
std::string LinesAsFormText(std::string_view file, const CodePageTable* utf8) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (file.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    file.remove_prefix(kByteOrderMark.size());
    utf8 = nullptr;
  }
  const std::string decoded = utf8 != nullptr ? Utf8OfCodePageText(file, utf8) : std::string();
  if (utf8 != nullptr) file = decoded;
  std::string text;
  text.reserve(file.size() + file.size() / 16);
  for (std::size_t i = 0; i < file.size();) {
    const char byte = file[i];
    if (byte == '\r' || byte == '\n') {
      text.append("\r\n");
      i += byte == '\r' && i + 1 < file.size() && file[i + 1] == '\n' ? 2 : 1;
      continue;
    }
    text.push_back(byte);
    ++i;
  }
  return text;
}

void WriteTextForVersionControl(std::string_view file, const CodePageTable* utf8,
                                TStream& output) {
  TMemoryStream input(file);
  if (IsTextForm(input) && !ReadsAsTextForm(file)) {
    WriteOut(output, LinesAsFormText(file, utf8));
    return;
  }
  WatchedStream watched(output);
  try {
    ConvertFormFile(input, watched, utf8);
  } catch (const Exception& failure) {
    const std::string reason = Reason(failure, input.Position());
    if (watched.Written()) {
      if (!watched.EndsLine()) WriteOut(output, "\r\n");
      WriteOut(output, "lintark: the form breaks off here: " + reason + "\r\n");
    } else if (IsPlainText(file)) {
      WriteOut(output, file);
    } else {
      WriteOut(output, DescribingLine(file, reason));
    }
  }
}

}  // namespace

int RunTextconvMode(Platform& platform, const OptionArguments& arguments) {
  const Utf8Choice utf8 = ChooseUtf8Table(platform, arguments, /*always=*/true);
  if (!utf8.refusal.empty() && arguments.Has(kUtf8Modifier)) {
    platform.WriteStandardError(utf8.refusal);
    return kUsageExitCode;
  }
  const std::string& path = arguments.operands[0];
  RunReportingFailures(
      [&] {
        // Version control reads the converter's output whole anyway, so the file is held
        // whole too: it may be read once as a form and then again as lines.
        const std::string file = ReadInputOrRaise(platform, path);
        WriteTextForVersionControl(file, utf8.table.get(), platform.StandardOutput());
        return 0;
      },
      [&](const Exception& failure) {
        // The file could not be read at all (or memory ran out): one line in its place, and
        // the report on standard error for whoever looks.
        const std::string line = FailureLine(failure, platform, InputPlace{path, {}});
        WriteOut(platform.StandardOutput(), line.substr(0, line.size() - 1) + "\r\n");
        platform.WriteStandardError(line);
        return 0;
      });
  return 0;
}

}  // namespace lintark
