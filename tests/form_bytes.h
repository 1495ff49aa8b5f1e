// FormBytes: builds binary form streams for tests from readable pieces, e.g.
//   FormBytes().Signature().Name("TBox").Name("Box1").Name("Width").Int16(300).End().End()
#ifndef LINTARK_TESTS_FORM_BYTES_H_
#define LINTARK_TESTS_FORM_BYTES_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace lintark {

class FormBytes {
 public:
  FormBytes& Signature() { return Raw("TPF0"); }
  /// Raw bytes, unchanged.
  FormBytes& Raw(std::string_view bytes) {
    bytes_.append(bytes);
    return *this;
  }
  FormBytes& Bytes(std::initializer_list<int> bytes) {
    for (int byte : bytes) bytes_.push_back(static_cast<char>(byte));
    return *this;
  }
  FormBytes& Repeat(int byte, std::size_t count) {
    bytes_.append(count, static_cast<char>(byte));
    return *this;
  }
  /// A short text: its one-byte length, then its bytes (class, object, property names).
  FormBytes& Name(std::string_view text) {
    bytes_.push_back(static_cast<char>(text.size()));
    return Raw(text);
  }
  FormBytes& Fixed16(std::uint16_t value) { return LittleEndian(value, 2); }
  FormBytes& Fixed32(std::uint32_t value) { return LittleEndian(value, 4); }
  FormBytes& Fixed64(std::uint64_t value) { return LittleEndian(value, 8); }

  FormBytes& End() { return Bytes({0}); }
  FormBytes& Int8(std::int8_t value) { return Bytes({2, static_cast<std::uint8_t>(value)}); }
  FormBytes& Int16(std::int16_t value) {
    return Bytes({3}).Fixed16(static_cast<std::uint16_t>(value));
  }
  FormBytes& Int32(std::int32_t value) {
    return Bytes({4}).Fixed32(static_cast<std::uint32_t>(value));
  }
  FormBytes& ShortString(std::string_view text) { return Bytes({6}).Name(text); }
  FormBytes& Ident(std::string_view text) { return Bytes({7}).Name(text); }
  FormBytes& LongString(std::string_view text) {
    return Bytes({12}).Fixed32(static_cast<std::uint32_t>(text.size())).Raw(text);
  }
  FormBytes& Binary(std::string_view data) {
    return Bytes({10}).Fixed32(static_cast<std::uint32_t>(data.size())).Raw(data);
  }

  /// The root object TBox with an empty name, holding the given property bytes and no children.
  static std::string Box(const FormBytes& properties) {
    return FormBytes().Signature().Name("TBox").Name("").Raw(properties.Str()).End().End().Str();
  }

  const std::string& Str() const { return bytes_; }

 private:
  FormBytes& LittleEndian(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return *this;
  }

  std::string bytes_;
};

}  // namespace lintark

#endif  // LINTARK_TESTS_FORM_BYTES_H_
