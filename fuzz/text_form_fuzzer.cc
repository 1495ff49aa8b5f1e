// Reads arbitrary bytes both ways: as a text form into a binary form stream, and as a binary
// form stream into its text form.
//
// Invariants: only the converter's own failures escape; a stream the text reader writes is one
// the binary reader converts; and a text the text writer wrote is read back into a stream whose
// text is the same again (the round trip), whichever way the input came in. A binary stream
// whose names the text form cannot hold (a class name with a blank, a property named "end")
// need not come back from its text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "form_pieces.h"
#include "formconv/text_reader.h"
#include "formconv/text_writer.h"

namespace lintark {
namespace {

[[noreturn]] void Violated(const char* invariant, const std::string& detail) {
  // The detail is written whole, 0 bytes included.
  std::fprintf(stderr, "invariant violated: %s\n", invariant);
  std::fwrite(detail.data(), 1, detail.size(), stderr);
  std::fputc('\n', stderr);
  std::abort();
}

// The output of `convert` on `input`, or nothing when the converter fails in its own way.
template <class Convert>
std::optional<std::string> Converted(std::string_view input, Convert convert) {
  TMemoryStream in(input);
  TMemoryStream out;
  try {
    convert(in, out);
  } catch (const Exception&) {
    return std::nullopt;
  }
  return out.Data();
}

std::optional<std::string> TextOf(std::string_view binary) {
  return Converted(binary, [](TStream& in, TStream& out) { ConvertBinaryForm(in, out); });
}

std::optional<std::string> BinaryOf(std::string_view text) {
  return Converted(text, [](TStream& in, TStream& out) { ConvertTextForm(in, out); });
}

bool IsIdentifier(std::string_view name) {
  const auto start = [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 128;
  };
  if (name.empty() || !start(static_cast<unsigned char>(name[0]))) return false;
  for (unsigned char c : name) {
    if (!start(c) && !IsAsciiDigit(c) && c != '.') return false;
  }
  return true;
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> words) {
  std::string lower(name);
  for (char& c : lower) c = AsciiLower(c);
  for (std::string_view word : words) {
    if (lower == word) return true;
  }
  return false;
}

// Whether every name of the stream is one the text form can hold: identifiers, and no word
// that would read as a heading or an end where a name or a value stands.
bool TextFormCanHold(const std::string& binary) {
  std::vector<Piece> pieces;
  try {
    pieces = FormPieces(binary);
  } catch (const Exception&) {
    return false;
  }
  for (const Piece& piece : pieces) {
    bool holds = true;
    switch (piece.kind) {
      case kClassNamePiece:
      case kSetMemberPiece:
        holds = IsIdentifier(piece.data);
        break;
      case kObjectNamePiece:
        holds = piece.data.empty() || IsIdentifier(piece.data);
        break;
      case kPropertyNamePiece:
        holds = IsIdentifier(piece.data) && !IsOneOf(piece.data, {"object", "inherited", "inline", "end"});
        break;
      case tagIdent:
        holds = IsIdentifier(piece.data) && !IsOneOf(piece.data, {"end"});
        break;
      default:
        break;
    }
    if (!holds) return false;
  }
  return true;
}

// Whether the stream holds an 80-bit float below the normal range, which the text writer
// writes as 0: a number just below the smallest normal one, written with 15 digits, reads so.
bool HoldsDenormal(const std::string& binary) {
  for (const Piece& piece : FormPieces(binary)) {
    if ((piece.kind & 0x7F) != tagFloat80 || piece.data.size() != 10) continue;
    const bool zero_exponent = piece.data[8] == 0 && (piece.data[9] & 0x7F) == 0;
    if (zero_exponent && piece.data.find_first_not_of('\0') < 8) return true;
  }
  return false;
}

// The text, read and written again, gives itself.
void CheckRoundTrip(const std::string& text) {
  const std::optional<std::string> binary = BinaryOf(text);
  if (!binary) Violated("the text reader refuses the text writer's text", text);
  const std::optional<std::string> again = TextOf(*binary);
  if (!again) Violated("the binary reader refuses the text reader's stream", text);
  if (*again != text && !HoldsDenormal(*binary)) {
    Violated("the round trip changes the text", text + "\n----\n" + *again);
  }
}

}  // namespace
}  // namespace lintark

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lintark;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const std::optional<std::string> binary = BinaryOf(bytes)) {
    const std::optional<std::string> text = TextOf(*binary);
    if (!text) Violated("the binary reader refuses the text reader's stream", std::string(bytes));
    CheckRoundTrip(*text);
  }
  if (const std::optional<std::string> text = TextOf(bytes)) {
    if (TextFormCanHold(std::string(bytes))) CheckRoundTrip(*text);
  }
  return 0;
}
