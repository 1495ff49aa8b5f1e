/*
 * Converts many form files in one run and sums up what became of them. RunBatch first gathers the
 * paths from the operands, then hands them one by one to ConvertOne, with an exception caught for
 * each file by itself. ConvertOne holds the file in memory, writes the new one under a temporary
 * path, reads it back and only then lets it replace the old one. The outcomes are counted in a
 * Tally, which gives the summary and the exit code.
 */
#include "driver/batch_mode.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "driver/failure.h"
#include "driver/file_names.h"
#include "driver/files.h"
#include "driver/replacement_file.h"
#include "formconv/filer.h"
#include "formconv/form_file.h"
#include "formconv/form_kind.h"
#include "formconv/text_writer.h"

namespace lintark {
namespace {

enum class Target { kText, kBinary };

enum class Outcome { kConverted, kConvertedLosingBits, kAlready, kFailed };

// Each distinct path counts once in `converted`, `already` or `failed`, and a folder that cannot
// be listed adds one to `failed`.
struct Tally {
  int converted = 0;
  int losing_bits = 0;  // of the converted
  int already = 0;
  int failed = 0;
};

void WriteOut(Platform& platform, const std::string& text) {
  platform.StandardOutput().Write(text.data(), static_cast<std::int32_t>(text.size()));
}

void ReportFailure(Platform& platform, const std::string& path, std::string_view reason) {
  platform.WriteStandardError("lintark: " + path + ": " + std::string(reason) + "\n");
}

// The path of `name` in `folder`, with one delimiter between them.
std::string PathIn(Platform& platform, const std::string& folder, const std::string& name) {
  const bool delimited =
      !folder.empty() && platform.PathDelimiters().find(folder.back()) != std::string_view::npos;
  return delimited ? folder + name : folder + platform.FolderDelimiter() + name;
}

// Appends the form files below `folder`, each folder's entries in name order; a folder that
// cannot be listed is a failure of its own.
void CollectFormFiles(Platform& platform, const std::string& folder,
                      std::vector<std::string>& files, Tally& tally) {
  std::optional<std::vector<FolderEntry>> entries = platform.ListFolder(folder);
  if (!entries) {
    ReportFailure(platform, folder, "cannot be listed: " + platform.LastErrorText());
    ++tally.failed;
    return;
  }
  // Sorting makes the order of work and of messages independent of the order in which the platform
  // lists a folder.
  std::sort(entries->begin(), entries->end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  for (const FolderEntry& entry : *entries) {
    const std::string path = PathIn(platform, folder, entry.name);
    // An entry that is neither folder nor file is passed over. A folder's files join the list at
    // the folder's own place among its siblings.
    if (entry.kind == FolderEntry::Kind::kFolder) {
      CollectFormFiles(platform, path, files, tally);
    } else if (entry.kind == FolderEntry::Kind::kFile &&
               HasFormFileExtension(entry.name, platform.PathDelimiters())) {
      files.push_back(path);
    }
  }
}

FormKind KindOf(const std::string& file) {
  TMemoryStream input(file);
  return DetectFormKind(input);
}

// The text of a form file of a kind that DetectFormKind recognises.
std::string TextOf(const std::string& file) {
  TMemoryStream input(file);
  TMemoryStream text;
  // KindOf looks at the bytes through a stream of its own, so `input` has not been read from when
  // the conversion starts.
  if (KindOf(file) == FormKind::kBareStream) {
    ConvertBinaryForm(input, text);
  } else {
    ConvertFormFile(input, text);
  }
  return text.Data();
}

std::string BinaryOf(const std::string& file) {
  TMemoryStream input(file);
  TMemoryStream binary;
  ConvertFormFileToBinary(input, binary);
  return binary.Data();
}

// The whole file, unless its first bytes show it is no form: then nullopt, and a large file of
// another kind is not read into memory.
std::optional<std::string> ReadFormFile(Platform& platform, const std::string& path) {
  const std::unique_ptr<TStream> input = OpenFormFileOrRaise(platform, path);
  if (DetectFormKind(*input) == FormKind::kNotAForm) return std::nullopt;
  return ReadToEnd(*input);
}

void WriteAll(TStream& output, const std::string& bytes) {
  WritingTo(output, [&] {
    TWriter writer(output, kFilerBufferSize);
    writer.AppendBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    // The flush belongs inside the WritingTo call, so that a failure to write the last buffered
    // bytes is handled like any other failure of the output.
    writer.FlushOutput();
  });
}

constexpr std::string_view kNotReadBack =
    "its conversion does not read back to the same text; left as it was";

// Converts one file; a failure raises, or is reported here when it is no failure of the
// converter's or the file system's.
Outcome ConvertOne(Platform& platform, const std::string& path, Target target, bool dry_run) {
  const std::optional<std::string> read = ReadFormFile(platform, path);
  if (!read) {
    ReportFailure(platform, path, "not a form file; left as it was");
    return Outcome::kFailed;
  }
  const std::string& old_file = *read;
  const FormKind kind = KindOf(old_file);
  // Every kind other than text counts as binary here. A bare stream is therefore converted when
  // text is wanted, but is left as it is when binary is wanted.
  if ((kind == FormKind::kText) == (target == Target::kText)) return Outcome::kAlready;

  // This text is the measure in both directions: whatever the new file is, converting it to text
  // must give exactly this again.
  const std::string text = TextOf(old_file);
  const std::string new_file = target == Target::kText ? text : BinaryOf(old_file);
  // The text loses what a binary form's bytes hold beyond it: float bits, string kinds.
  const bool loses_bits = target == Target::kText && BinaryOf(text) != old_file;
  const std::string losing = loses_bits ? " with bits the text cannot hold" : "";
  if (dry_run) {
    // The dry run makes the same comparison of texts, but in memory, so a file whose conversion
    // does not read back is reported without anything being written. Failures in writing the file
    // show up only in a real run.
    if (TextOf(new_file) != text) {
      ReportFailure(platform, path, kNotReadBack);
      return Outcome::kFailed;
    }
    WriteOut(platform, "would convert " + path + losing + "\n");
  } else {
    // Until PutInPlace the new bytes stand only under the temporary path, so a return or an
    // exception before it leaves the old file as it was.
    ReplacementFile output(platform, path);
    WriteAll(output.Stream(), new_file);
    // The output is closed first, so that the reading back by path finds all the bytes written and
    // no file still open for writing.
    output.Close();
    const std::optional<std::string> written = ReadFormFile(platform, output.TemporaryPath());
    // The file on disk must still be a form, hold the very bytes meant for it and give the same
    // text. The test for a missing result has to come first, as the others look into it.
    if (!written || *written != new_file || TextOf(*written) != text) {
      ReportFailure(platform, path, kNotReadBack);
      return Outcome::kFailed;
    }
    output.PutInPlace();
    // A real run names only the conversions that lose bits; the others appear just in the summary.
    // The dry run names each one.
    if (loses_bits) WriteOut(platform, "converted " + path + losing + "\n");
  }
  return loses_bits ? Outcome::kConvertedLosingBits : Outcome::kConverted;
}

// A conversion that loses bits falls through and counts as converted too: three conversions, one
// of them losing bits, give `converted` 3 and `losing_bits` 1.
void Count(Outcome outcome, Tally& tally) {
  switch (outcome) {
    case Outcome::kConvertedLosingBits:
      ++tally.losing_bits;
      [[fallthrough]];
    case Outcome::kConverted:
      ++tally.converted;
      break;
    case Outcome::kAlready:
      ++tally.already;
      break;
    case Outcome::kFailed:
      ++tally.failed;
      break;
  }
}

// "converted 3, already text 2, failed 0", with the count of those that lost bits.
std::string SummaryLine(const Tally& tally, Target target, bool dry_run) {
  std::string line = dry_run ? "would convert " : "converted ";
  line += std::to_string(tally.converted);
  line += target == Target::kText ? ", already text " : ", already binary ";
  line += std::to_string(tally.already) + ", failed " + std::to_string(tally.failed);
  if (tally.losing_bits > 0) {
    line += " (" + std::to_string(tally.losing_bits) + " with bits the text cannot hold)";
  }
  return line + "\n";
}

int RunBatch(Platform& platform, const OptionArguments& arguments, Target target) {
  const bool dry_run = arguments.Has(kDryRunModifier);
  Tally tally;
  // The list is complete before the first conversion, so nothing the run writes into a folder can
  // join it.
  std::vector<std::string> files;
  for (const std::string& operand : arguments.operands) {
    if (platform.IsFolder(operand)) {
      CollectFormFiles(platform, operand, files, tally);
    } else {
      // A file named directly is taken whatever its extension; the extension matters only for
      // files found in folders.
      files.push_back(operand);
    }
  }
  std::set<std::string> done;
  for (const std::string& path : files) {
    // A file named both by itself and through its folder is converted once if both paths are
    // spelled alike. Two spellings of one file count as two files.
    if (!done.insert(path).second) continue;
    // An exception leaves this value standing, so the file counts as failed. The return values of
    // the two functions below are not used.
    Outcome outcome = Outcome::kFailed;
    RunReportingFailures(
        [&] {
          outcome = ConvertOne(platform, path, target, dry_run);
          return 0;
        },
        [&](const Exception& failure) {
          platform.WriteStandardError(ModeFailureLine(failure, platform, InputPlace{path, {}}));
          return 1;
        });
    Count(outcome, tally);
  }
  WriteOut(platform, SummaryLine(tally, target, dry_run));
  return tally.failed > 0 ? 1 : 0;
}

}  // namespace

int RunToTextMode(Platform& platform, const OptionArguments& arguments) {
  return RunBatch(platform, arguments, Target::kText);
}

int RunToBinaryMode(Platform& platform, const OptionArguments& arguments) {
  return RunBatch(platform, arguments, Target::kBinary);
}

}  // namespace lintark
