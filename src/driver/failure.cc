/*
 * Turns whatever a run throws into a report and an exit code. RunReportingFailures catches it and
 * passes it to a callback as an Exception; the callback can build the box text with FailureText or
 * a single line with FailureLine or ModeFailureLine. WritingTo works earlier, inside the body: it
 * stores the stream's reason in a write failure on its way up, and the line reports later read it
 * from there.
 */
#include "driver/failure.h"

#include <cstdint>
#include <new>

#include "driver/file_names.h"
#include "driver/files.h"
#include "formconv/failure_words.h"
#include "base/hex_digits.h"

namespace lintark {
namespace {

struct FailurePlace {
  std::string module_path;
  std::uint32_t offset = 0;
};

// With a module based at 0x400000, the address 0x401234 gives the offset 0x1234. Outside any
// module, 0x5000 gives 0x4000 in the program file, and a null location gives offset 0 there.
FailurePlace PlaceOf(const void* location, Platform& platform) {
  const auto address = reinterpret_cast<std::uintptr_t>(location);
  if (location != nullptr) {
    if (const std::optional<ModuleInfo> module = platform.ModuleAt(location)) {
      return {module->file_name, static_cast<std::uint32_t>(address - module->base)};
    }
  }
  // The box shows at most eight hex digits, so an offset keeps its low 32 bits.
  const std::uintptr_t offset = address == 0 ? 0 : address - kProgramCodeStart;
  return {platform.ProgramFile(), static_cast<std::uint32_t>(offset)};
}

std::string ModuleName(std::string_view module_path, Platform& platform) {
  const std::string delimiter(1, platform.FolderDelimiter());
  std::string name = FileNamePart(module_path, delimiter);
  if (name.size() > kModuleNameLimit) name.resize(kModuleNameLimit);
  return name;
}

std::string HexOffset(std::uint32_t offset) {
  std::string text(8, '0');
  // Fills from the right, one hex digit per four bits, so 0x1A2F becomes "00001A2F" with its
  // leading zeros kept.
  for (int digit = 7; digit >= 0; --digit, offset >>= 4) text[digit] = kHexDigits[offset & 0xF];
  return text;
}

bool IsOpenOrCreateFailure(const Exception& failure) {
  return dynamic_cast<const EFOpenError*>(&failure) != nullptr ||
         dynamic_cast<const EFCreateError*>(&failure) != nullptr;
}

// What the failure carries, else for a file that could not be opened or created what the
// platform said last.
std::string SystemReason(const Exception& failure, Platform& platform) {
  // A reason carried by the failure wins. For other classes the platform's last error is not
  // consulted, as it may stem from an unrelated call.
  if (!failure.Reason().empty() || !IsOpenOrCreateFailure(failure)) return failure.Reason();
  return platform.LastErrorText();
}

// The English words for the program's own fixed German texts and the converter's.
std::string_view EnglishWords(std::string_view format) {
  if (format == kCannotOpenFile) return "cannot be opened";
  if (format == kCannotCreateFile) return "cannot be written";
  if (format == kOutOfMemory) return "out of memory";
  return FailureWords(format);
}

}  // namespace

std::string FailureText(const Exception& failure, Platform& platform) {
  const FailurePlace place = PlaceOf(failure.RaiseLocation(), platform);
  const std::string message = failure.Message(platform.FixedText(failure.Format()));
  std::string text = "Exception ";
  text.append(failure.ClassName());
  text.append(" im Modul ");
  text.append(ModuleName(place.module_path, platform));
  text.append(" bei ");
  text.append(HexOffset(place.offset));
  text.append(".\n");
  text.append(message);
  // An empty message gets no period, so the text then ends with the line break.
  if (!message.empty() && message.back() != '.') text.push_back('.');
  // The cut comes last, so a long message can lose its closing period.
  if (text.size() > kFailureTextLimit) text.resize(kFailureTextLimit);
  return text;
}

std::string FailureLine(const Exception& failure, Platform& platform, const InputPlace& place) {
  std::string line = "lintark: ";
  if (!place.name.empty()) line.append(place.name).append(": ");
  line.append(failure.Message(platform.FixedText(failure.Format())));
  const std::string reason = SystemReason(failure, platform);
  if (!reason.empty()) line.append(": ").append(reason);
  line.append(" (").append(failure.ClassName());
  // Tests for presence, not for zero: a failure before the first byte still prints "at byte 0".
  if (place.position) line.append(" at byte ").append(std::to_string(*place.position));
  line.append(")\n");
  return line;
}

std::string ModeFailureLine(const Exception& failure, Platform& platform, const InputPlace& place) {
  const std::string_view words = EnglishWords(failure.Format());
  // Without English words there would be nothing to put before the bracket, so the plain report is
  // used.
  if (words.empty()) return FailureLine(failure, platform, place);
  const bool of_a_file = IsOpenOrCreateFailure(failure);
  // Open and create failures are raised with the path as their argument, which stands in when the
  // caller named no input.
  const std::string& name = place.name.empty() && of_a_file ? failure.Argument() : place.name;
  std::string line = "lintark: ";
  if (!name.empty()) line.append(name).append(": ");
  line.append(words);
  // A parser error carries its line number as the argument, which the English words leave out.
  if (dynamic_cast<const EParserError*>(&failure) != nullptr) {
    line.append(" in line ").append(failure.Argument());
  }
  const std::string reason = SystemReason(failure, platform);
  if (!reason.empty()) line.append(": ").append(reason);
  line.append(" (").append(failure.Message(platform.FixedText(failure.Format())));
  line.append(", ").append(failure.ClassName());
  if (place.position) line.append(" at byte ").append(std::to_string(*place.position));
  line.append(")\n");
  return line;
}

// The exception is caught by non-const reference and rethrown with a bare throw, so the same
// object, class and raise location included, travels on with the reason added. A reason already
// set is kept.
void WritingTo(TStream& output, const std::function<void()>& write) {
  try {
    write();
  } catch (EWriteError& failure) {
    if (failure.Reason().empty()) failure.SetReason(output.FailureReason());
    throw;
  }
}

int ReportFailure(const Exception& failure, Platform& platform) {
  platform.ShowErrorBox(FailureText(failure, platform), platform.FixedText(kFailureBoxTitle));
  return 1;
}

// Something thrown by `report` itself is not caught here, since handlers of one try block do not
// guard each other.
int RunReportingFailures(const std::function<int()>& body,
                         const std::function<int(const Exception&)>& report) {
  try {
    return body();
  } catch (const Exception& failure) {
    return report(failure);
  } catch (const std::bad_alloc&) {
    // Built directly rather than raised, so it has no raise location and FailureText places it at
    // offset 0 of the program file.
    return report(EOutOfMemory(kOutOfMemory));
  } catch (...) {
    return report(Exception(std::string_view()));
  }
}

}  // namespace lintark
