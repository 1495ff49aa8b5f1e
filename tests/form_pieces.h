// FormPieces: splits a binary form stream into its pieces (each name, each value with its tag
// and data) in the order of the stream, so that two streams can be compared value by value and
// the names of a stream looked at one by one.
#ifndef LINTARK_TESTS_FORM_PIECES_H_
#define LINTARK_TESTS_FORM_PIECES_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "formconv/binary_reader.h"

namespace lintark {

// The kinds of pieces that are no value, beside the value tags.
enum PieceKind : std::uint8_t {
  kObjectPrefixPiece = 0x80,  // data: the flags and the child position, as decimal text
  kClassNamePiece,
  kObjectNamePiece,
  kPropertyNamePiece,
  kSetMemberPiece,
  kEndPiece,  // of an object's properties or children, a list or a collection (item)
};

struct Piece {
  std::uint8_t kind;  // a value tag or a PieceKind
  std::string data;
  bool operator==(const Piece&) const = default;
};

/// The pieces of the form stream that begins with the signature. Raises what TReader raises
/// for a stream it cannot read.
inline std::vector<Piece> FormPieces(const std::string& form_stream);

namespace form_pieces_detail {

class PieceReader {
 public:
  explicit PieceReader(const std::string& form_stream)
      : size_(static_cast<std::int64_t>(form_stream.size())),
        stream_(form_stream),
        reader_(stream_, kFilerBufferSize) {}

  std::vector<Piece> Read() {
    reader_.CheckSignature();
    Object(0);
    return std::move(pieces_);
  }

 private:
  void Enter(int& depth) {
    if (++depth > kMaxNestingDepth) reader_.ExpectTag(0xFF);  // fails as the reader does
  }
  void Object(int depth) {
    Enter(depth);
    std::uint8_t flags = 0;
    std::int32_t position = 0;
    reader_.ReadObjectPrefix(flags, position);
    pieces_.push_back({kObjectPrefixPiece, std::to_string(flags) + " " + std::to_string(position)});
    pieces_.push_back({kClassNamePiece, reader_.ReadShortText()});
    pieces_.push_back({kObjectNamePiece, reader_.ReadShortText()});
    Properties(depth);
    while (!reader_.AtEndOfList()) Object(depth);
    End();
  }
  void Properties(int depth) {
    while (!reader_.AtEndOfList()) {
      pieces_.push_back({kPropertyNamePiece, reader_.ReadShortText()});
      Value(depth);
    }
    End();
  }
  void End() {
    reader_.ReadEndOfList();
    pieces_.push_back({kEndPiece, {}});
  }
  void Bytes(std::uint8_t tag, std::int64_t count) {
    // A count beyond the data fails before anything is allocated for it.
    if (count < 0 || count > size_) Raise<EReadError>(kStreamReadError);
    std::string data(static_cast<std::size_t>(count), '\0');
    reader_.ReadBytes(data.data(), static_cast<std::int32_t>(count));
    pieces_.push_back({tag, data});
  }
  void Value(int depth) {
    const std::uint8_t tag = reader_.ReadTag();
    // The converter, too, tells a value's kind by the tag's low seven bits.
    switch (tag == tagEndOfList ? tag : tag & 0x7F) {
      case tagInt8: return Bytes(tag, 1);
      case tagInt16: return Bytes(tag, 2);
      case tagInt32: case tagSingle: return Bytes(tag, 4);
      case tagInt64: case tagCurrency: case tagDate: return Bytes(tag, 8);
      case tagFloat80: return Bytes(tag, 10);
      case tagShortString: case tagIdent: return pieces_.push_back({tag, reader_.ReadShortText()});
      case tagLongString: case tagBinary: case tagUTF8String: return Bytes(tag, reader_.ReadCount());
      case tagWString: return Bytes(tag, 2 * std::int64_t{reader_.ReadCount()});
      case tagSet:
        pieces_.push_back({tag, {}});
        for (std::string member; !(member = reader_.ReadShortText()).empty();) {
          pieces_.push_back({kSetMemberPiece, member});
        }
        return;
      case tagList:
        Enter(depth);
        pieces_.push_back({tag, {}});
        while (!reader_.AtEndOfList()) Value(depth);
        return End();
      case tagCollection:
        Enter(depth);
        pieces_.push_back({tag, {}});
        while (!reader_.AtEndOfList()) {
          if (reader_.PeekTag() != tagList) Value(depth);
          reader_.ExpectTag(tagList);
          Properties(depth);
        }
        return End();
      default:
        return pieces_.push_back({tag, {}});
    }
  }

  std::int64_t size_;
  TMemoryStream stream_;
  TReader reader_;
  std::vector<Piece> pieces_;
};

}  // namespace form_pieces_detail

inline std::vector<Piece> FormPieces(const std::string& form_stream) {
  return form_pieces_detail::PieceReader(form_stream).Read();
}

}  // namespace lintark

#endif  // LINTARK_TESTS_FORM_PIECES_H_
