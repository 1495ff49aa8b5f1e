#include "formtree/tree_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "form_bytes.h"
#include "form_lines.h"
#include "formconv/form_file.h"
#include "formtree/tree_reader.h"
#include "formtree/tree_values.h"
#include "sample_forms.h"
#include "tiny_form.h"
#include "tree_builder.h"

namespace lintark {
namespace {

// Calls the converter directly, which gives the expected bytes without building a FormTree here.
std::string Converted(const std::string& file, bool to_binary) {
  TMemoryStream input(file);
  TMemoryStream output;
  if (to_binary) {
    ConvertFormFileToBinary(input, output);
  } else {
    ConvertFormFile(input, output);
  }
  return output.Data();
}

// The lower-case left, the unjoined 'a' + 'b' and the blanks inside ( 'x' ) differ from the
// writer's notation, so a line written anew without need would show.
constexpr char kLfForm[] =
    "object Form1: TForm1\n"
    "  left = 1\n"
    "  Caption = 'a' + 'b'\n"
    "  object Panel1: TPanel\n"
    "    Lines = ( 'x' )\n"
    "  end\n"
    "end\n";

// A changed node of a text form is written in the writer's notation, with the form's own line
// end and at its depth; every other line stays as it was.
TEST(TreeWriterTest, AChangedNodeOfATextFormIsTheOnlyLineWrittenAnew) {
  FormTree tree = ReadFormTree(std::string(kLfForm));
  Property& lines = tree.root.children[0].properties[0];
  lines.value = ListValue({ReadListElement("'x'"), ReadListElement("'" + std::string(70, 'y') + "'")});
  lines.source.clear();
  Object button;
  button.name = "OK";
  button.class_name = "TButton";
  button.properties.push_back(Prop("Caption", ReadValue("'OK'")));
  tree.root.children[0].children.push_back(button);
  EXPECT_EQ(Written(tree, StorageKind::kText),
            "object Form1: TForm1\n"
            "  left = 1\n"
            "  Caption = 'a' + 'b'\n"
            "  object Panel1: TPanel\n"
            "    Lines = (\n"
            "      'x'\n"
            "      \n"
            "        '" + std::string(64, 'y') + "' +\n"
            "        'yyyyyy')\n"
            "    object OK: TButton\n"
            "      Caption = 'OK'\n"
            "    end\n"
            "  end\n"
            "end\n");
  // The new nodes as the converter writes them too.
  const std::string binary = Written(tree, StorageKind::kBinary);
  const std::string text = Converted(binary, false);
  EXPECT_NE(text.find("    object OK: TButton\r\n      Caption = 'OK'\r\n    end\r\n"), std::string::npos);
  EXPECT_EQ(ReadFormTree(binary).root.children[0].properties[0].value.Text(),
            lines.value.Text());
}

TEST(TreeWriterTest, ABinaryFormIsWrittenAsItsTextAndAsItsBytes) {
  // The size 0 is deliberately wrong, to show that writing the tree puts the real one in.
  const std::string file = FormBytes()
                               .ResourceHeader("TMAINFORM", 0)
                               .Raw(FormWithEveryClassicKind())
                               .Str();
  const FormTree tree = ReadFormTree(file);
  EXPECT_EQ(Written(tree, StorageKind::kText), Converted(file, false));
  // The header's size is set to the stream's.
  const std::string written = Written(tree, StorageKind::kBinary);
  // --binary keeps a binary form file's bytes, wrong size and all; its text gets the header.
  EXPECT_EQ(written, Converted(Converted(file, false), true));
  EXPECT_EQ(written.substr(written.find("TPF0")), FormWithEveryClassicKind());
}

// A tree without a resource header (a bare stream, a text form) gets the one --binary writes.
TEST(TreeWriterTest, ATreeWithoutHeaderGetsANewOne) {
  const std::string converted = Converted(kTinyFormText, true);
  // The length 8 must be given, because the literal contains zero bytes and would otherwise end
  // after two.
  EXPECT_EQ(converted.substr(0, 8), std::string("\xFF\x0A\x00TBOX\x00", 8));
  EXPECT_EQ(Written(ReadFormTree(TinyFormStream()), StorageKind::kBinary), converted);
  EXPECT_EQ(Written(ReadFormTree(std::string(kTinyFormText)), StorageKind::kBinary), converted);
}

// Bytes behind the form stay with the storage kind they came in.
TEST(TreeWriterTest, TrailingBytesStayInTheirOwnKind) {
  const std::string file = TinyFormFile() + "\x1A\x1A";
  const FormTree tree = ReadFormTree(file);
  EXPECT_EQ(tree.trailing, "\x1A\x1A");
  EXPECT_EQ(Written(tree, StorageKind::kBinary), file);
  EXPECT_EQ(Written(tree, StorageKind::kText), kTinyFormText);
  const FormTree text = ReadFormTree(std::string(kTinyFormText) + "\r\n");
  EXPECT_EQ(Written(text, StorageKind::kText), std::string(kTinyFormText) + "\r\n");
  // The extra line end belongs to the text only, so the binary form is the same as without it.
  EXPECT_EQ(Written(text, StorageKind::kBinary), Converted(kTinyFormText, true));
}

TEST(TreeWriterTest, MadeValuesAgreeWithReadOnes) {
  const Value read = ReadValue("(\r\n'a'\r\n#1234)");
  const Value made = ListValue({ReadListElement("'a'"), ReadListElement("#1234")});
  EXPECT_EQ(made.binary, read.binary);
  EXPECT_EQ(made.Text(), read.Text());

  const Value items = ReadValue("<item [2] W = 1 S = 'q' end item end>");
  std::vector<CollectionItem> parts(2);
  parts[0].order = "2";
  parts[0].properties = {Prop("W", ReadValue("1")), Prop("S", ReadValue("'q'"))};
  const Value collection = CollectionValue(parts);
  EXPECT_EQ(collection.binary, items.binary);
  EXPECT_EQ(collection.Text(), items.Text());
  EXPECT_EQ(ReadValue("'a' + 'b'").Text(), "'ab'");
  EXPECT_THROW(ReadValue("1\r\n  Y = 2"), EParserError);
  EXPECT_THROW(ReadValue(")"), EParserError);
  EXPECT_EQ(ReadValue("").binary, std::string("\x07\x00", 2));  // the empty identifier
}

}  // namespace
}  // namespace lintark

namespace lintark {
namespace {

// Headings stored otherwise than the writer would encode them keep their bytes until changed.
TEST(TreeWriterTest, StoredHeadingsKeepTheirBytesUntilChanged) {
  // Each child has an unusual heading: position 3 as an int16 where an int8 would do, a prefix
  // without any flag, and a prefix with both the inherited and the inline bit, which reads as
  // inherited.
  const std::string file = FormBytes()
                               .ResourceHeader("TA", 0)
                               .Signature().Object("TA", "A").End()
                               .Prefix(0xF2).Int16(3).Object("TB", "B").End().End()
                               .Prefix(0xF0).Object("TC", "C").End().End()
                               .Prefix(0xF5).Object("TD", "D").End().End()
                               .End().Str();
  FormTree tree = ReadFormTree(file);
  EXPECT_EQ(tree.root.children[0].child_position, 3);
  EXPECT_EQ(tree.root.children[2].heading, HeadingKind::kInherited);
  const std::string written = Written(tree, StorageKind::kBinary);
  // Compared from the signature on, since the header's size 0 is replaced when writing.
  EXPECT_EQ(written.substr(written.find("TPF0")), file.substr(file.find("TPF0")));
  // No stored bytes are cleared by hand; changing the name or the heading is enough to have it
  // encoded anew.
  tree.root.children[0].name = "B2";
  tree.root.children[1].heading = HeadingKind::kInline;
  const std::string changed = Written(tree, StorageKind::kBinary);
  // The new name renews the whole heading, so the untouched position 3 shrinks to an int8 as well.
  EXPECT_NE(changed.find(FormBytes().Prefix(0xF2).Int8(3).Object("TB", "B2").Str()), std::string::npos);
  EXPECT_NE(changed.find(FormBytes().Prefix(0xF4).Object("TC", "C").Str()), std::string::npos);
}

}  // namespace
}  // namespace lintark
