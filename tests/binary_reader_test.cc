/*
 * Checks how TReader takes tagged values from a form stream, which bytes it consumes and how it
 * fails. Most tests build their input with FormBytes and pass it to ReadOn, which runs a read on a
 * fresh reader and reports the failure and the stream position left behind. That position is a
 * byte count because the reader gives unconsumed bytes back to its stream when it is destroyed.
 * Tests of the buffering itself construct the reader directly, some over a stream that delivers
 * few bytes at a time.
 */
#include "formconv/binary_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "form_bytes.h"
#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "test_streams.h"

namespace lintark {
namespace {

// Runs `read` on a fresh reader over `bytes` and returns the message of the failure it raised
// ("" when none) and how many bytes it consumed.
struct Outcome {
  std::string failure;
  // Filled in after a failure too, so tests can tell how far the reader got before it raised.
  std::int64_t consumed;
};

// Failures are compared by message, since different faults arrive here as EReadError. An exception
// of another type is not caught and fails the test.
Outcome ReadOn(const std::string& bytes, const std::function<void(TReader&)>& read) {
  TMemoryStream stream(bytes);
  std::string failure;
  {
    // The block ends the reader's life before Position() is read. Inside it the stream stands
    // after everything buffered: for a 3-byte input of which one byte was read it would give 3,
    // not 1.
    TReader reader(stream, kFilerBufferSize);
    try {
      read(reader);
    } catch (const EReadError& e) {
      failure = e.Message();
    }
  }
  return {failure, stream.Position()};
}

// kBad means that the bytes are there but do not fit the read; kReadError means that the data
// ended first.
const std::string kBad(kInvalidPropertyValue);
const std::string kReadError(kStreamReadError);

TEST(ReaderTest, ReadIntValueTakesEachWidthSigned) {
  // Both ends of the ranges show that the sign is kept. The smallest int32 is written as
  // -2147483647 - 1 because 2147483648 does not fit an int and the minus would be applied after
  // it.
  struct Case {
    FormBytes bytes;
    std::int32_t value;
  } cases[] = {
      {FormBytes().Int8(-1), -1},
      {FormBytes().Int8(127), 127},
      {FormBytes().Int16(-32768), -32768},
      {FormBytes().Int16(300), 300},
      {FormBytes().Int32(2147483647), 2147483647},
      {FormBytes().Int32(-2147483647 - 1), -2147483647 - 1},
  };
  for (const Case& c : cases) {
    std::int32_t value = 0;
    const Outcome outcome = ReadOn(c.bytes.Str(), [&](TReader& r) { value = r.ReadIntValue(); });
    EXPECT_EQ(outcome.failure, "");
    EXPECT_EQ(value, c.value);
    // The tag and its 1, 2 or 4 bytes, with nothing taken beyond them.
    EXPECT_EQ(outcome.consumed, static_cast<std::int64_t>(c.bytes.Str().size()));
  }
}

// Typed reads compare the whole tag, so an Int8 tag with bit 7 set is refused, although
// SkipTaggedValue ignores that bit. The value after a refused tag is not skipped, unlike in
// ReadEndOfList.
TEST(ReaderTest, TypedReadsRejectOtherTagsAfterConsumingOnlyTheTag) {
  struct Case {
    const char* name;
    std::string bytes;
    std::function<void(TReader&)> read;
  } cases[] = {
      {"int on short string", FormBytes().ShortString("ab").Str(), [](TReader& r) { r.ReadIntValue(); }},
      {"int with tag bit 7", FormBytes().Int8(1).WithTagBit7().Str(), [](TReader& r) { r.ReadIntValue(); }},
      {"float on string", FormBytes().ShortString("ab").Str(), [](TReader& r) { r.ReadFloatValue(); }},
      {"string on ident", FormBytes().Ident("ab").Str(), [](TReader& r) { r.ReadStringValue(); }},
      {"ident on string", FormBytes().ShortString("ab").Str(), [](TReader& r) { r.ReadIdentValue(); }},
      {"child position on string", FormBytes().Prefix(0xF2).ShortString("ab").Str(),
       [](TReader& r) {
         std::uint8_t flags;
         std::int32_t position = 0;
         r.ReadObjectPrefix(flags, position);
       }},
  };
  for (const Case& c : cases) {
    const Outcome outcome = ReadOn(c.bytes, c.read);
    EXPECT_EQ(outcome.failure, kBad) << c.name;
    // The reader is released after the failure: the stream stands after the consumed tag.
    EXPECT_EQ(outcome.consumed, c.bytes[0] == '\xF2' ? 2 : 1) << c.name;
  }
}

TEST(ReaderTest, ReadFloatValueTakesFloat80AndIntegers) {
  Extended value;
  // This is -1.5: the mantissa 0xC000000000000000 is 1.5 with its leading 1 stored, and 0xBFFF is
  // the sign bit over the exponent 0x3FFF, which stands for 2^0. A tag and ten bytes make the 11
  // consumed.
  const std::string float80 = FormBytes().Float80(0xC000000000000000, 0xBFFF).Str();
  EXPECT_EQ(ReadOn(float80, [&](TReader& r) { value = r.ReadFloatValue(); }).consumed, 11);
  EXPECT_EQ(value, (Extended{0xC000000000000000, 0xBFFF}));

  const Outcome outcome = ReadOn(FormBytes().Int16(5).Str(), [&](TReader& r) { value = r.ReadFloatValue(); });
  EXPECT_EQ(outcome.consumed, 3);
  // 5 is 1.25 times 2^2: 1.25 gives the mantissa 0xA000000000000000, and the exponent is 0x3FFF +
  // 2 = 0x4001.
  EXPECT_EQ(value, (Extended{0xA000000000000000, 0x4001}));
}

TEST(ReaderTest, StringsAndIdentsAreReadWhole) {
  std::string text;
  // One tag byte, a four-byte count and 300 characters make 305.
  EXPECT_EQ(ReadOn(FormBytes().LongString(std::string(300, 'x')).Str(),
                [&](TReader& r) { text = r.ReadStringValue(); }).consumed, 305);
  EXPECT_EQ(text, std::string(300, 'x'));
  EXPECT_EQ(ReadOn(FormBytes().LongString("").Str(), [&](TReader& r) { text = r.ReadStringValue(); }).consumed, 5);
  EXPECT_EQ(text, "");
  // The count decides the length, so a zero byte inside the text does not end it. Tag, one-byte
  // length and three characters make 5.
  EXPECT_EQ(ReadOn(FormBytes().ShortString(std::string("a\0b", 3)).Str(),
                [&](TReader& r) { text = r.ReadStringValue(); }).consumed, 5);
  EXPECT_EQ(text, std::string("a\0b", 3));

  struct IdentCase {
    FormBytes value;
    const char* text;
  } idents[] = {{FormBytes().False(), "False"}, {FormBytes().True(), "True"}, {FormBytes().Nil(), "nil"}};
  for (const IdentCase& c : idents) {
    // These values are a tag alone, and the reader supplies their text. The 0x55 behind the tag
    // would be taken if it looked for a length.
    const Outcome outcome = ReadOn(FormBytes(c.value).Tag(0x55).Str(), [&](TReader& r) { text = r.ReadIdentValue(); });
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(outcome.consumed, 1);
  }
  ReadOn(FormBytes().Ident("alClient").Str(), [&](TReader& r) { text = r.ReadIdentValue(); });
  EXPECT_EQ(text, "alClient");
}

TEST(ReaderTest, ALongStringLengthThatIsNegativeOrBeyondTheDataFails) {
  // A negative length is outside the format; nothing is copied for it.
  const Outcome negative = ReadOn(FormBytes().LongString("abc").WithCount(0xFFFFFFFF).Str(),
                               [](TReader& r) { r.ReadStringValue(); });
  EXPECT_EQ(negative.failure, kBad);
  // The count 0xFFFFFFFF is read as the signed number -1. The tag and the four count bytes are
  // gone by the time it is refused.
  EXPECT_EQ(negative.consumed, 5);
  // A length of 2 GB in a short stream fails when the data ends, without taking 2 GB first.
  const Outcome huge = ReadOn(FormBytes().LongString("abc").WithCount(0x7FFFFFFF).Str(),
                           [](TReader& r) { r.ReadStringValue(); });
  // 0x7FFFFFFF is the largest positive count, so it passes the check for negative lengths and
  // fails as missing data, not as a bad value.
  EXPECT_EQ(huge.failure, kReadError);
}

TEST(ReaderTest, ObjectPrefixGivesItsFlagsAndChildPosition) {
  // The low four bits of a prefix byte are the flags: 0xF3 gives 3 and 0xFE gives 14. A position
  // follows only where the bit of value 2 is set, as in these two; for 0xF1 and 0xF0 the Int8
  // behind stays unread.
  struct Case {
    std::string bytes;
    std::uint8_t flags;
    std::int32_t position;
    std::int64_t consumed;
  } cases[] = {
      {FormBytes().Prefix(0xF3).Int8(7).Str(), 3, 7, 3},
      {FormBytes().Prefix(0xF1).Int8(5).Str(), 1, -9, 1},
      {FormBytes().Prefix(0xF0).Int8(5).Str(), 0, -9, 1},
      {FormBytes().Prefix(0xFE).Int32(-70000).Str(), 14, -70000, 6},
      {FormBytes().Name(std::string(0xE0, 'a')).Str(), 0, -9, 0},  // no prefix: a length
  };
  for (const Case& c : cases) {
    // Neither start value is a result in the table: flags must be set even without a prefix, to 0,
    // while position must keep its -9 when none is stored.
    std::uint8_t flags = 99;
    std::int32_t position = -9;
    const Outcome outcome = ReadOn(c.bytes, [&](TReader& r) { r.ReadObjectPrefix(flags, position); });
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(position, c.position);
    EXPECT_EQ(outcome.consumed, c.consumed);
  }
  // Without a prefix, 0xE0 is the class name's length.
  std::size_t length = 0;
  // Both reads run on one reader. ReadObjectPrefix looks at 0xE0, finds that its high half is not
  // 0xF and leaves it in place, so ReadShortText can take the same byte as the length 224.
  ReadOn(FormBytes().Name(std::string(224, 'a')).Str(), [&](TReader& r) {
    std::uint8_t flags;
    std::int32_t position = 0;
    r.ReadObjectPrefix(flags, position);
    length = r.ReadShortText().size();
  });
  EXPECT_EQ(length, 224u);
}

TEST(ReaderTest, SignatureMustBeTPF0) {
  EXPECT_EQ(ReadOn("TPF0", [](TReader& r) { r.CheckSignature(); }).failure, "");
  const Outcome wrong = ReadOn("TPF1xyz", [](TReader& r) { r.CheckSignature(); });
  EXPECT_EQ(wrong.failure, std::string(kInvalidStreamFormat));
  // All four signature bytes are taken before they are compared; "xyz" stays in the stream.
  EXPECT_EQ(wrong.consumed, 4);
  EXPECT_EQ(ReadOn("", [](TReader& r) { r.CheckSignature(); }).failure, kReadError);
  // Data that ends within the signature counts as missing data, not as a wrong format.
  EXPECT_EQ(ReadOn("TP", [](TReader& r) { r.CheckSignature(); }).failure, kReadError);
}

TEST(ReaderTest, ExpectTagSkipsTheUnexpectedValueWhole) {
  const Outcome int32 = ReadOn(FormBytes().Int32(5).Tag(0x77).Str(), [](TReader& r) { r.ReadEndOfList(); });
  EXPECT_EQ(int32.failure, kBad);
  // The unexpected Int32 is consumed with its four data bytes before the failure is raised, so the
  // stream stands at the 0x77.
  EXPECT_EQ(int32.consumed, 5);
  // A list whose items run to the end of the data.
  const Outcome list = ReadOn(FormBytes().List().Int8(1).Int8(2).Str(), [](TReader& r) { r.ReadEndOfList(); });
  // Skipping the unexpected list runs out of data first, so that failure takes the place of kBad.
  EXPECT_EQ(list.failure, kReadError);
  EXPECT_EQ(ReadOn(FormBytes().List().Str(), [](TReader& r) { r.ExpectTag(tagList); }).failure, "");
}

TEST(ReaderTest, SkipTaggedValueConsumesEachKindWhole) {
  // The first item has a value before its list and the second has none. In the first, the inner
  // End closes the list that is the value of Items, and the next End closes the item's own
  // properties.
  const FormBytes collection = FormBytes()
                                   .Collection()
                                   .Int8(0).List().Name("Width").Int8(5).Name("Items").List().Int8(1).End().End()
                                   .List().End()
                                   .End();
  // The counts 0xFFFFFFF0 and 0x80000000 are negative as signed numbers. Skipping a binary value
  // or a long string takes them as no data, whereas ReadStringValue raises for such a count.
  const std::string values[] = {
      FormBytes().End().Str(),
      FormBytes().List().Int8(1).List().ShortString("x").End().End().Str(),
      FormBytes().Int8(1).Str(),
      FormBytes().Int16(1).Str(),
      FormBytes().Int32(1).Str(),
      FormBytes().Float80(0, 0).Str(),
      FormBytes().ShortString("abc").Str(),
      FormBytes().Ident("abc").Str(),
      FormBytes().False().Str(),
      FormBytes().Binary(std::string(600, 'b')).Str(),
      FormBytes().Binary("").WithCount(0xFFFFFFF0).Str(),
      FormBytes().Set({"Left", "Top"}).Str(),
      FormBytes().LongString(std::string(1000, 'c')).Str(),
      FormBytes().LongString("").WithCount(0x80000000).Str(),
      collection.Str(),
      FormBytes().List().WithTagBit7().Int8(1).End().Str(),  // bit 7 takes no part in the choice
      FormBytes().Tag(0x7F).Str(),                  // outside the format: the tag alone
  };
  for (const std::string& value : values) {
    // The extra byte makes a skip that goes too far show in the count instead of failing at the
    // end of the data.
    const Outcome outcome = ReadOn(value + "\x55", [](TReader& r) { r.SkipTaggedValue(); });
    EXPECT_EQ(outcome.failure, "");
    EXPECT_EQ(outcome.consumed, static_cast<std::int64_t>(value.size())) << value.size();
  }
}

TEST(ReaderTest, DeepNestingFailsInsteadOfExhaustingTheStack) {
  const std::size_t levels = 1000000;
  const std::string lists = FormBytes().NestedLists(levels).Str();
  const std::string deep(kNestingTooDeepInStream);
  EXPECT_EQ(ReadOn(lists, [](TReader& r) { r.SkipTaggedValue(); }).failure, deep);
  // The read meets a list where it wants the end of one and skips it, so the nesting limit has to
  // hold on this path too.
  EXPECT_EQ(ReadOn(FormBytes().NestedLists(levels, false).Str(), [](TReader& r) { r.ReadEndOfList(); }).failure, deep);
  // Collections nest through their items' property values.
  FormBytes collections;
  // Each round opens a collection, an item and a property whose value is the next round's
  // collection. Nothing is closed, so without the limit the failure would be kReadError.
  for (std::size_t i = 0; i < levels / 10; ++i) collections.Collection().List().Name("p");
  EXPECT_EQ(ReadOn(collections.Str(), [](TReader& r) { r.SkipTaggedValue(); }).failure, deep);
  // Nesting within the limit is skipped whole.
  const std::string fine = FormBytes().NestedLists(500).Str();
  // 500 opening tags and 500 end tags, one byte each.
  EXPECT_EQ(ReadOn(fine, [](TReader& r) { r.SkipTaggedValue(); }).consumed, 1000);
}

TEST(ReaderTest, ValuesStraddleRefillsAnywhere) {
  // A float whose tag is the last byte of the first buffer, a 10000-byte binary value, and a
  // stream that delivers 7 bytes at a time.
  const std::string bytes = FormBytes()
                                .Repeat(0x55, kFilerBufferSize - 1)
                                .Float80(0x8000000000000000, 0x3FFF)
                                .Binary(std::string(10000, 'z'))
                                .Str();
  // With 7-byte pieces the float's ten data bytes cannot come from a single read, wherever the
  // pieces fall.
  for (std::int32_t piece : {kFilerBufferSize, 7}) {
    ShortReadStream stream(bytes, piece);
    TReader reader(stream, kFilerBufferSize);
    std::string skipped(kFilerBufferSize - 1, '\0');
    // Takes the padding, so that the next byte is the float's tag.
    reader.ReadBytes(skipped.data(), kFilerBufferSize - 1);
    EXPECT_EQ(reader.ReadFloatValue(), (Extended{0x8000000000000000, 0x3FFF}));
    EXPECT_EQ(reader.ReadTag(), tagBinary);
    unsigned char count[4];
    // ReadTag leaves the count unread, so its four bytes must be taken here before the data.
    reader.ReadBytes(count, 4);
    std::string data(10000, '\0');
    reader.ReadBytes(data.data(), 10000);
    EXPECT_EQ(data, std::string(10000, 'z'));
  }
}

TEST(ReaderTest, PeekTagRefillsOnceAndReadTagReturnsTheSameByte) {
  // One byte per read empties the buffer after each tag, so PeekTag has to go to the stream for
  // 'b'.
  ShortReadStream stream("ab", 1);
  TReader reader(stream, kFilerBufferSize);
  EXPECT_EQ(reader.ReadTag(), 'a');
  EXPECT_EQ(reader.PeekTag(), 'b');
  const int reads = stream.Reads();
  EXPECT_EQ(reader.ReadTag(), 'b');
  // The peeked byte comes from the buffer; another read here would mean that it was lost or
  // fetched twice.
  EXPECT_EQ(stream.Reads(), reads);
  EXPECT_THROW(reader.ReadTag(), EReadError);
}

TEST(ReaderTest, ReleaseReturnsTheUnconsumedBytesToTheStream) {
  TMemoryStream stream(std::string(5000, 'x'));
  {
    TReader reader(stream, kFilerBufferSize);
    char bytes[10];
    reader.ReadBytes(bytes, 10);
    // Looking at a byte does not consume it: the stream goes back to 10, not 11.
    reader.PeekTag();
    // While the reader lives, the stream stands after the whole buffer, so nobody else may read on
    // from it until the reader is gone.
    EXPECT_EQ(stream.Position(), kFilerBufferSize);
  }
  EXPECT_EQ(stream.Position(), 10);
}

TEST(ReaderTest, TypedReadsTakeTheLaterKindsOfTheirType) {
  std::int64_t wide = 0;
  EXPECT_EQ(ReadOn(FormBytes().Int64(INT64_MIN).Str(),
                   [&](TReader& r) { wide = r.ReadInt64Value(); }).consumed, 9);
  EXPECT_EQ(wide, INT64_MIN);
  // A narrower integer is widened with its sign; the tag and two bytes are consumed.
  EXPECT_EQ(ReadOn(FormBytes().Int16(-2).Str(), [&](TReader& r) { wide = r.ReadInt64Value(); }).consumed, 3);
  EXPECT_EQ(wide, -2);
  // The stored 64-bit integer comes back as it is, without scaling.
  EXPECT_EQ(ReadOn(FormBytes().Currency(7).Str(), [&](TReader& r) { wide = r.ReadCurrencyValue(); }).consumed, 9);
  EXPECT_EQ(wide, 7);

  Extended value;
  // 0x3F800000 is 1.0 as a single, and the date's 0x3FF0000000000000 is 1.0 as a double. Their
  // exponent biases differ, yet both become the exponent 0x3FFF with the leading 1 written out in
  // the mantissa.
  EXPECT_EQ(ReadOn(FormBytes().Single(0x3F800000).Str(), [&](TReader& r) { value = r.ReadFloatValue(); }).consumed, 5);
  EXPECT_EQ(value, (Extended{0x8000000000000000, 0x3FFF}));
  EXPECT_EQ(ReadOn(FormBytes().Date(0x3FF0000000000000).Str(), [&](TReader& r) { value = r.ReadFloatValue(); }).consumed, 9);
  EXPECT_EQ(value, (Extended{0x8000000000000000, 0x3FFF}));

  std::u16string units;
  // The character lies above U+FFFF, so it takes two UTF-16 units or four UTF-8 bytes. Either way
  // a tag, a four-byte count and four bytes of data make 9.
  EXPECT_EQ(ReadOn(FormBytes().WideString(u"\U0001F4CC").Str(),
                   [&](TReader& r) { r.ReadWideStringValue(units); }).consumed, 9);
  EXPECT_EQ(units, u"\U0001F4CC");
  EXPECT_EQ(ReadOn(FormBytes().Utf8String("\xF0\x9F\x93\x8C").Str(),
                   [&](TReader& r) { r.ReadWideStringValue(units); }).consumed, 9);
  EXPECT_EQ(units, u"\U0001F4CC");

  // The older reads keep their tags: a wide string is no 8-bit text, a 64-bit value no int32.
  EXPECT_EQ(ReadOn(FormBytes().WideString(u"").Str(), [](TReader& r) { r.ReadStringValue(); }).failure, kBad);
  EXPECT_EQ(ReadOn(FormBytes().Int64(0).Str(), [](TReader& r) { r.ReadIntValue(); }).failure, kBad);
  // A currency read does not widen integers, as the int64 and float reads do.
  EXPECT_EQ(ReadOn(FormBytes().Int8(1).Str(), [](TReader& r) { r.ReadCurrencyValue(); }).failure, kBad);
}

// An invalid byte early in a UTF-8 payload whose count runs past the data: the missing data
// is the failure, whether the invalid byte lies in the first piece the decoder takes or later.
TEST(ReaderTest, Utf8PayloadIsReadWholeBeforeItsVerdict) {
  struct Case {
    std::size_t invalid_at;
    std::size_t present;
    std::uint32_t count;
    std::string failure;
  } cases[] = {
      {0, 10, 11, kReadError},       {0, 2000, 4096, kReadError},
      {1500, 2000, 4096, kReadError}, {5, 2000, 2000, kBad},
      {1999, 2000, 2000, kBad},
  };
  for (const Case& c : cases) {
    std::string payload(c.present, 'a');
    payload[c.invalid_at] = '\xFF';
    // WithCount sets the stored count apart from the payload: 10 bytes under a count of 11 lack
    // one, so the missing byte outranks the invalid one at 0. With 2000 of 2000 present, the
    // invalid byte decides.
    const std::string bytes = FormBytes().Utf8String(payload).WithCount(c.count).Str();
    std::u16string units;
    const Outcome outcome = ReadOn(bytes, [&](TReader& r) { r.ReadWideStringValue(units); });
    EXPECT_EQ(outcome.failure, c.failure) << c.invalid_at << " " << c.present << " " << c.count;
    // Text decoded before the invalid byte may remain in units, one unit for each 'a', but nothing
    // from that byte on.
    EXPECT_LE(units.size(), c.invalid_at);
  }
}

TEST(ReaderTest, SkipTaggedValueConsumesLaterKindsWhole) {
  const std::string values[] = {
      FormBytes().Single(1).Str(),
      FormBytes().Currency(1).Str(),
      FormBytes().Date(1).Str(),
      FormBytes().WideString(u"www").Str(),
      FormBytes().Int64(1).Str(),
      FormBytes().Utf8String("\xC3\xBC!").Str(),
      FormBytes().WideString(u"w").WithTagBit7().Str(),
  };
  for (const std::string& value : values) {
    const Outcome outcome = ReadOn(value + "\x55", [](TReader& r) { r.SkipTaggedValue(); });
    EXPECT_EQ(outcome.failure, "");
    EXPECT_EQ(outcome.consumed, static_cast<std::int64_t>(value.size()));
  }
  // A negative count of a wide string is refused even when skipping, unlike that of a binary value
  // or a long string.
  EXPECT_EQ(ReadOn(FormBytes().WideString(u"").WithCount(0xFFFFFFFF).Str(), [](TReader& r) { r.SkipTaggedValue(); }).failure, kBad);
}

}  // namespace
}  // namespace lintark
