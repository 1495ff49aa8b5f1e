// FormBytes: builds form files and binary form streams for the tests, one call for each piece
// of the format, e.g. the root object Box1 of class TBox with Width = 300:
//
//   FormBytes().Signature().Object("TBox", "Box1").Name("Width").Int16(300).End().End()
//
// Each value call writes its tag as the literal byte the format gives it (not the reader's
// enum, so a wrong tag value there is still caught), then its data, little-endian. What lies
// outside the format is said the same way: WithTagBit7(), WithCount() and WithoutLast() change
// the value just written, e.g. a long string whose count says -1:
//
//   FormBytes().LongString("abc").WithCount(0xFFFFFFFF)
//
// Tag(), Raw() and the Fixed calls write bytes as given, for what no value call describes.
#ifndef LINTARK_TESTS_FORM_BYTES_H_
#define LINTARK_TESTS_FORM_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/byte_order.h"

namespace lintark {

class FormBytes {
 public:
  // ---- The frame ----------------------------------------------------------------------------

  /// The resource header of a form file: type 10 as a number, the resource's name, the
  /// flags 0x1030 and the size of the stream that follows.
  FormBytes& ResourceHeader(std::string_view name, std::uint32_t stream_size = 0) {
    Tag(0xFF).Fixed16(10).Raw(name).Tag(0).Fixed16(0x1030);
    return Fixed32(stream_size);
  }
  /// The four bytes that open a binary form stream.
  FormBytes& Signature() { return Raw("TPF0"); }
  /// An object prefix byte (0xF0 to 0xFF) as given; a child position follows as an integer.
  FormBytes& Prefix(std::uint8_t byte) { return Tag(byte); }
  /// An object's heading: its class name and its name.
  FormBytes& Object(std::string_view class_name, std::string_view name) {
    return Name(class_name).Name(name);
  }
  /// A short text without tag: its one-byte length, then its bytes (names).
  FormBytes& Name(std::string_view text) {
    Tag(static_cast<std::uint8_t>(text.size()));
    return Raw(text);
  }
  /// The 0 byte that ends a list, a set, a collection or an object's properties or children.
  FormBytes& End() { return Tag(0); }

  // ---- Values -------------------------------------------------------------------------------

  /// The 0 byte in place of a value: the value Null.
  FormBytes& Null() { return Value(0); }
  /// Opens a list; its values follow, End() closes it.
  FormBytes& List() { return Value(1); }
  /// `levels` lists, each the only value of the one around it; closed again when `closed`.
  FormBytes& NestedLists(std::size_t levels, bool closed = true) {
    for (std::size_t i = 0; i < levels; ++i) List();
    if (closed) Repeat('\0', levels);
    return *this;
  }
  FormBytes& Int8(std::int8_t value) { return Value(2).Tag(static_cast<std::uint8_t>(value)); }
  FormBytes& Int16(std::int16_t value) { return Value(3).Fixed16(static_cast<std::uint16_t>(value)); }
  FormBytes& Int32(std::int32_t value) { return Value(4).Fixed32(static_cast<std::uint32_t>(value)); }
  /// An 80-bit float: its 64-bit significand, then its sign and exponent.
  FormBytes& Float80(std::uint64_t significand, std::uint16_t sign_and_exponent) {
    return Value(5).Fixed64(significand).Fixed16(sign_and_exponent);
  }
  FormBytes& ShortString(std::string_view text) { return Value(6).Name(text); }
  FormBytes& Ident(std::string_view text) { return Value(7).Name(text); }
  FormBytes& False() { return Value(8); }
  FormBytes& True() { return Value(9); }
  FormBytes& Binary(std::string_view data) { return Value(10).Counted(data); }
  /// A complete set of the given element names.
  FormBytes& Set(std::initializer_list<std::string_view> names) {
    Value(11);
    for (std::string_view name : names) Name(name);
    return End();
  }
  FormBytes& LongString(std::string_view text) { return Value(12).Counted(text); }
  FormBytes& Nil() { return Value(13); }
  /// Opens a collection; its items follow, each an optional integer index and a List() of
  /// properties closed by End(); End() closes the collection.
  FormBytes& Collection() { return Value(14); }
  /// A 32-bit float given by its bits.
  FormBytes& Single(std::uint32_t bits) { return Value(15).Fixed32(bits); }
  /// A currency value: its count of 1/10000.
  FormBytes& Currency(std::int64_t ten_thousandths) {
    return Value(16).Fixed64(static_cast<std::uint64_t>(ten_thousandths));
  }
  /// A date: the bits of its 64-bit float.
  FormBytes& Date(std::uint64_t bits) { return Value(17).Fixed64(bits); }
  /// A wide string: its count of UTF-16 code units, then the units.
  FormBytes& WideString(std::u16string_view units) {
    Value(18);
    count_at_ = bytes_.size();
    Fixed32(static_cast<std::uint32_t>(units.size()));
    for (char16_t unit : units) Fixed16(unit);
    return *this;
  }
  FormBytes& Int64(std::int64_t value) { return Value(19).Fixed64(static_cast<std::uint64_t>(value)); }
  /// A UTF-8 string: its byte count, then the bytes as given.
  FormBytes& Utf8String(std::string_view bytes) { return Value(20).Counted(bytes); }

  // ---- Values outside the format ------------------------------------------------------------

  /// Sets bit 7 of the tag that the last value call wrote.
  FormBytes& WithTagBit7() {
    bytes_[value_at_] = static_cast<char>(bytes_[value_at_] | 0x80);
    return *this;
  }
  /// Replaces the 32-bit count of the binary value, string or wide string written last; its
  /// data stays as it was.
  FormBytes& WithCount(std::uint32_t count) {
    EncodeFixed32(bytes_.data() + count_at_, count);
    return *this;
  }

  /// Drops the last `count` bytes: a value cut short.
  FormBytes& WithoutLast(std::size_t count) {
    bytes_.resize(bytes_.size() - count);
    return *this;
  }

  // ---- Bytes as given -----------------------------------------------------------------------

  /// One byte as given: a tag no kind has, a prefix, a length, or any byte no call above
  /// describes.
  FormBytes& Tag(std::uint8_t byte) {
    bytes_.push_back(static_cast<char>(byte));
    return *this;
  }
  FormBytes& Raw(std::string_view bytes) {
    bytes_.append(bytes);
    return *this;
  }
  FormBytes& Repeat(char byte, std::size_t count) {
    bytes_.append(count, byte);
    return *this;
  }
  FormBytes& Fixed16(std::uint16_t value) {
    AppendFixed16(bytes_, value);
    return *this;
  }
  FormBytes& Fixed32(std::uint32_t value) {
    AppendFixed32(bytes_, value);
    return *this;
  }
  FormBytes& Fixed64(std::uint64_t value) {
    AppendFixed64(bytes_, value);
    return *this;
  }

  /// The stream of a root object TBox with an empty name, holding the given property bytes and
  /// no children.
  static std::string Box(const FormBytes& properties) {
    return FormBytes().Signature().Object("TBox", "").Raw(properties.Str()).End().End().Str();
  }

  const std::string& Str() const { return bytes_; }

 private:
  /// The tag of a value, its place noted for WithTagBit7.
  FormBytes& Value(std::uint8_t tag) {
    value_at_ = bytes_.size();
    return Tag(tag);
  }
  /// A 32-bit byte count, its place noted for WithCount, then the bytes.
  FormBytes& Counted(std::string_view data) {
    count_at_ = bytes_.size();
    return Fixed32(static_cast<std::uint32_t>(data.size())).Raw(data);
  }

  std::string bytes_;
  std::size_t value_at_ = 0;
  std::size_t count_at_ = 0;
};

}  // namespace lintark

#endif  // LINTARK_TESTS_FORM_BYTES_H_
