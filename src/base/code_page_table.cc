#include "base/code_page_table.h"

#include <cstring>
#include <string>

namespace lintark {
namespace {

bool IsC1Control(std::string_view utf8) {
  return utf8.size() == 2 && static_cast<std::uint8_t>(utf8[0]) == 0xC2 &&
         static_cast<std::uint8_t>(utf8[1]) >= 0x80 && static_cast<std::uint8_t>(utf8[1]) <= 0x9F;
}

// A refused byte fails the test too, because an empty optional never equals a string.
bool KeepsAscii(const CodePageTable::Conversion& conversion) {
  bool incomplete = false;
  for (int byte = 0x20; byte < 0x7F; ++byte) {
    const std::string ascii(1, static_cast<char>(byte));
    if (conversion(ascii, incomplete) != ascii) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<CodePageTable> CodePageTable::Build(const Conversion& conversion) {
  if (!KeepsAscii(conversion)) return nullptr;
  auto table = std::make_unique<CodePageTable>();
  for (int first = 0; first < 256; ++first) {
    const auto lead = static_cast<std::uint8_t>(first);
    // Starts false for each first byte, since the pair conversions below share the flag and may
    // leave it set.
    bool incomplete = false;
    if (const std::optional<std::string> utf8 = conversion(std::string(1, lead), incomplete)) {
      table->MapByte(lead, *utf8);
      continue;
    }
    if (!incomplete) continue;
    table->AddLeadByte(lead);
    for (int second = 0; second < 256; ++second) {
      const auto trail = static_cast<std::uint8_t>(second);
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      if (const std::optional<std::string> utf8 = conversion(pair, incomplete)) {
        table->MapPair(lead, trail, *utf8);
      }
    }
  }
  return table;
}

void CodePageTable::Set(Entry& entry, std::string_view utf8) {
  if (utf8.empty() || utf8.size() > sizeof entry.utf8 || IsC1Control(utf8)) return;
  std::memcpy(entry.utf8, utf8.data(), utf8.size());
  entry.size = static_cast<std::uint8_t>(utf8.size());
}

void CodePageTable::MapByte(std::uint8_t byte, std::string_view utf8) { Set(bytes_[byte], utf8); }

void CodePageTable::MapPair(std::uint8_t lead, std::uint8_t trail, std::string_view utf8) {
  if (!pairs_[lead]) pairs_[lead] = std::make_unique<Row>();
  AddLeadByte(lead);
  Set((*pairs_[lead])[trail], utf8);
}

CodePageTable::Character CodePageTable::Decode(std::string_view text) const {
  const auto first = static_cast<std::uint8_t>(text[0]);
  // Once a lead byte has a row, an unmapped pair gives length 0 and does not fall back to the
  // single byte. Only a lead byte ending the text is looked up alone.
  if (pairs_[first] && text.size() >= 2) {
    return Of((*pairs_[first])[static_cast<std::uint8_t>(text[1])], 2);
  }
  return Of(bytes_[first], 1);
}

std::string Utf8OfCodePageText(std::string_view text, const CodePageTable* table,
                               std::string_view unmapped) {
  std::string decoded;
  decoded.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      decoded.push_back(text[at++]);
      continue;
    }
    const CodePageTable::Character character =
        table != nullptr ? table->Decode(text.substr(at)) : CodePageTable::Character{};
    if (character.length > 0) {
      decoded.append(character.utf8);
      at += character.length;
    } else {
      decoded.append(unmapped.empty() ? text.substr(at, 1) : unmapped);
      ++at;
    }
  }
  return decoded;
}

}  // namespace lintark
