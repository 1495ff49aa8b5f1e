/*
 * Writes a change either as a line for people or as a JSON object for scripts. ChangeLine builds
 * the line in the form's own bytes and converts it as a whole at the end, while ChangesJson
 * decodes each text by itself as it goes into a JsonObject. The line picks its fields by the kind
 * of change alone. The object goes partly by the kind and partly by which fields are filled in.
 */
#include "changes/change_text.h"

#include <cstdint>
#include <string_view>

#include "base/hex_digits.h"
#include "base/utf8.h"

namespace lintark {
namespace {

std::string Place(const std::string& parent, std::int32_t position) {
  return parent + " at position " + std::to_string(position);
}

std::string LineText(const Change& change) {
  std::string line = change.path + ": ";
  switch (change.kind) {
    case ChangeKind::kComponentAdded:
      line.append("added ").append(change.new_text);
      // Without a parent there is no place to name, and the line ends after the added text.
      if (!change.new_parent.empty()) {
        line.append(" in ").append(Place(change.new_parent, change.new_position));
      }
      break;
    case ChangeKind::kComponentDeleted:
      line.append("deleted ").append(change.old_text);
      break;
    case ChangeKind::kComponentRenamed:
      line.append("renamed from ").append(change.old_path);
      break;
    case ChangeKind::kClassChanged:
      line.append("class changed ").append(change.old_text).append(" -> ").append(change.new_text);
      break;
    case ChangeKind::kHeadingChanged:
      line.append("heading changed ").append(change.old_text).append(" -> ").append(change.new_text);
      break;
    case ChangeKind::kComponentMoved:
      line.append("moved from ").append(Place(change.old_parent, change.old_position));
      line.append(" to ").append(Place(change.new_parent, change.new_position));
      break;
    case ChangeKind::kPropertyAdded:
    case ChangeKind::kItemAdded:
      line.append(change.property).append(" added ").append(change.new_text);
      break;
    case ChangeKind::kPropertyDeleted:
      line.append(change.property).append(" deleted, was ").append(change.old_text);
      break;
    case ChangeKind::kPropertyChanged:
      line.append(change.property).append(" changed ");
      // With the property Text and an offset of 4 this gives "Text changed at offset 4: 'old' ->
      // 'new'"; without an offset the two texts follow "changed" directly.
      if (change.offset) line.append("at offset ").append(std::to_string(*change.offset)).append(": ");
      line.append(change.old_text).append(" -> ").append(change.new_text);
      break;
    case ChangeKind::kLineInserted:
      line.append(change.property).append(" inserted ").append(change.new_text);
      break;
    case ChangeKind::kLineDeleted:
    case ChangeKind::kItemDeleted:
      line.append(change.property).append(" deleted ").append(change.old_text);
      break;
  }
  return line;
}

// Collects the members of one JSON object in the order they are added. Names are written as they
// come, without escaping, so they must hold no quote, backslash or control character.
class JsonObject {
 public:
  explicit JsonObject(const CodePageTable* utf8) : utf8_(utf8) {}

  void Add(std::string_view name, std::string_view text) {
    Name(name);
    text_.push_back('"');
    // Decoding comes before escaping. In UTF-8 the bytes of a character beyond ASCII are all 128
    // or above, so none of them can be taken for a quote, a backslash or a control character here.
    for (char c : Utf8OfCodePageText(text, utf8_, kUtf8ReplacementCharacter)) {
      const auto byte = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        text_.push_back('\\');
        text_.push_back(c);
      } else if (byte < 0x20) {
        text_.append("\\u00").push_back(kHexDigits[byte >> 4]);
        text_.push_back(kHexDigits[byte & 0xF]);
      } else {
        text_.push_back(c);
      }
    }
    text_.push_back('"');
  }

  void Add(std::string_view name, std::int64_t number) {
    Name(name);
    text_.append(std::to_string(number));
  }

  // The closing brace goes on a copy; the object itself stays open.
  std::string Text() const { return text_ + "}"; }

 private:
  void Name(std::string_view name) {
    // A length of 1 means that only the opening brace is there, so the first member gets no comma
    // before it.
    text_.append(text_.size() == 1 ? "\"" : ", \"").append(name).append("\": ");
  }

  const CodePageTable* utf8_;
  std::string text_ = "{";
};

// A kind not listed here has the member "old", so a new kind without an old text must be added to
// the list. A move has neither "old" nor "new": its two places tell the change.
bool HasOldValue(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::kComponentAdded:
    case ChangeKind::kComponentMoved:
    case ChangeKind::kPropertyAdded:
    case ChangeKind::kLineInserted:
    case ChangeKind::kItemAdded:
      return false;
    default:
      return true;
  }
}

bool HasNewValue(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::kComponentDeleted:
    case ChangeKind::kComponentMoved:
    case ChangeKind::kPropertyDeleted:
    case ChangeKind::kLineDeleted:
    case ChangeKind::kItemDeleted:
      return false;
    default:
      return true;
  }
}

std::string ChangeObject(const Change& change, const CodePageTable* utf8) {
  JsonObject object(utf8);
  object.Add("kind", ChangeKindName(change.kind));
  object.Add("path", change.path);
  // The old path is left out when it would only repeat "path".
  if (!change.old_path.empty() && change.old_path != change.path) {
    object.Add("old_path", change.old_path);
  }
  if (!change.property.empty()) object.Add("property", change.property);
  if (HasOldValue(change.kind)) object.Add("old", change.old_text);
  if (HasNewValue(change.kind)) object.Add("new", change.new_text);
  if (change.offset) object.Add("offset", static_cast<std::int64_t>(*change.offset));
  // A negative position means there is no place on that side; 0 is a valid position and is
  // written.
  if (change.old_position >= 0) {
    object.Add("old_parent", change.old_parent);
    object.Add("old_position", change.old_position);
  }
  if (change.new_position >= 0) {
    object.Add("parent", change.new_parent);
    object.Add("position", change.new_position);
  }
  return object.Text();
}

}  // namespace

std::string ChangeLine(const Change& change, const CodePageTable* utf8) {
  std::string line = LineText(change);
  if (utf8 != nullptr) line = Utf8OfCodePageText(line, utf8);
  return line.append("\n");
}

std::string ChangesJson(const std::vector<Change>& changes, const CodePageTable* utf8) {
  if (changes.empty()) return "[]\n";
  std::string text = "[\n";
  for (std::size_t i = 0; i < changes.size(); ++i) {
    text.append("  ").append(ChangeObject(changes[i], utf8));
    // JSON allows no comma after the last element.
    text.append(i + 1 < changes.size() ? ",\n" : "\n");
  }
  return text.append("]\n");
}

}  // namespace lintark
