/*
 * Checks ReadFormTree against both storages of a form: binary streams assembled with FormBytes,
 * and the text that TextOf makes from them or that a test spells out. The binary cases mostly go
 * through WithHeader, which puts a resource header in front of the stream. A tree is then checked
 * for its structure, for the stored bytes or source pieces it keeps, and for the text each value
 * gives. Where both storages are read, the conversion to text serves as the reference, so the two
 * trees must agree in their texts though not in their bytes. The last test also sends a tree
 * through WriteFormTree and compares the output with the file it came from.
 */
#include "formtree/tree_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "binary_form_of.h"
#include "form_bytes.h"
#include "form_tree_matchers.h"
#include "formconv/form_file.h"
#include "formtree/tree_writer.h"
#include "sample_forms.h"
#include "tiny_form.h"

namespace lintark {
namespace {

// The form file of a binary form stream.
std::string WithHeader(const std::string& stream) {
  // The header carries the length of the stream behind it, so the stream must be complete before
  // it is wrapped.
  return FormBytes().ResourceHeader("TBOX", static_cast<std::uint32_t>(stream.size())).Raw(stream).Str();
}

// A form file TBox Box1 whose only property X has the value `value` (tagged bytes).
std::string FormWithValue(const std::string& value) {
  // The first End closes the property list of Box1, the second its empty list of children. Both
  // are needed even for an object with no children.
  return WithHeader(
      FormBytes().Signature().Object("TBox", "Box1").Name("X").Raw(value).End().End().Str());
}

std::string Repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// One stored value: `binary` is its type tag and data as they stand in the stream, `text` is what
// Value::Text() must give for it.
struct ValueCase {
  const char* what;
  std::string binary;
  std::string text;
};

TEST(TreeReaderTest, EveryValueKeepsItsStoredBytesAndTheWritersText) {
  // The numbers are chosen so the text can be checked by hand. Currency is an integer scaled by
  // 10000, so 12345 gives 1.2345. The float80, single and date patterns all encode 1.5, and the
  // suffixes s, c and d keep their types apart in the text. Binary data breaks after 32 bytes, so
  // 40 bytes give lines of 32 and 8; a string breaks after 64 characters, so 70 give 64 and 6.
  const ValueCase cases[] = {
      {"int8", FormBytes().Int8(-5).Str(), "-5"},
      {"small int16", FormBytes().Int16(7).Str(), "7"},
      {"int32", FormBytes().Int32(100000).Str(), "100000"},
      {"int64", FormBytes().Int64(1LL << 40).Str(), "1099511627776"},
      {"float80", FormBytes().Float80(0xC000000000000000u, 0x3FFF).Str(), "1.5"},
      {"single", FormBytes().Single(0x3FC00000u).Str(), "1.5s"},
      {"currency", FormBytes().Currency(12345).Str(), "1.2345c"},
      {"date", FormBytes().Date(0x3FF8000000000000u).Str(), "1.5d"},
      {"short string", FormBytes().ShortString("It's").Str(), "'It'#39's'"},
      {"long string kept long", FormBytes().LongString("ab").Str(), "'ab'"},
      {"wide string", FormBytes().WideString(u"a\u00e9").Str(), "'a'#233"},
      {"UTF-8 string", FormBytes().Utf8String("a\xC3\xA9").Str(), "'a'#233"},
      {"identifier", FormBytes().Ident("clRed").Str(), "clRed"},
      {"false", FormBytes().False().Str(), "False"},
      {"nil", FormBytes().Nil().Str(), "nil"},
      {"Null", FormBytes().Null().Str(), "Null"},
      {"set", FormBytes().Set({"akLeft", "akTop"}).Str(), "[akLeft, akTop]"},
      {"empty set", FormBytes().Set({}).Str(), "[]"},
      {"binary data over two lines", FormBytes().Binary(std::string(40, '\x5A')).Str(),
       "{\r\n    " + Repeated("5A", 32) + "\r\n    " + Repeated("5A", 8) + "}"},
      {"string over two lines", FormBytes().ShortString(std::string(70, 'a')).Str(),
       "\r\n    '" + std::string(64, 'a') + "' +\r\n    'aaaaaa'"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = FormWithValue(c.binary);
    const FormTree tree = ReadFormTree(file);
    // An ASSERT, because the next line indexes the first property.
    ASSERT_EQ(tree.root.properties.size(), 1u);
    const Value& value = tree.root.properties[0].value;
    // Sets and binary data count as atoms too, even when their text runs over several lines; only
    // lists and collections have a structure of their own.
    EXPECT_EQ(value.kind, Value::Kind::kAtom);
    // The stored width survives: 7 held as an int16 keeps the int16 bytes although a smaller type
    // would hold it.
    EXPECT_EQ(value.binary, c.binary);
    EXPECT_EQ(value.Text(), c.text);
    // The same form read from its text: the same text, the text reader's bytes.
    const FormTree text_tree = ReadFormTree(TextOf(file));
    // Only the text is compared here, since text does not record which of several binary encodings
    // a value had.
    EXPECT_EQ(text_tree.root.properties[0].value.Text(), c.text);
  }
}

TEST(TreeReaderTest, ListsAndCollectionsAreStructured) {
  // The first End closes the inner list, the second the outer one.
  const std::string list = FormBytes().List().ShortString("a").List().Int8(1).End().End().Str();
  // The Int8(3) in front of the first item is its order value; the second item starts straight
  // with its list and so has none. The last End closes the collection itself.
  const std::string collection = FormBytes()
                                     .Collection()
                                     .Int8(3).List().Name("Width").Int8(5).End()
                                     .List().Name("Caption").ShortString("x").End()
                                     .End()
                                     .Str();
  const std::string file = WithHeader(FormBytes()
                                          .Signature().Object("TBox", "Box1")
                                          .Name("Items").Raw(list)
                                          .Name("Columns").Raw(collection)
                                          .End().End().Str());
  // The same expectations hold for the binary file and for its text, except for the stored bytes
  // checked at the end of the loop.
  for (const std::string& form : {file, TextOf(file)}) {
    const FormTree tree = ReadFormTree(form);
    const Value& items = tree.root.properties[0].value;
    ASSERT_EQ(items.kind, Value::Kind::kList);
    EXPECT_EQ(items.Text(), "(\r\n    'a'\r\n    (\r\n      1))");
    ASSERT_EQ(items.elements().size(), 2u);
    EXPECT_EQ(items.elements()[0].Text(), "'a'");
    EXPECT_EQ(items.elements()[1].kind, Value::Kind::kList);
    // Asked for its own text, a nested list is laid out as if it were a property's value: its
    // element is indented by four blanks here, but by six inside the outer list's text above.
    EXPECT_EQ(items.elements()[1].Text(), "(\r\n    1)");
    EXPECT_EQ(items.elements()[1].elements()[0].Text(), "1");
    const Value& columns = tree.root.properties[1].value;
    ASSERT_EQ(columns.kind, Value::Kind::kCollection);
    ASSERT_EQ(columns.items().size(), 2u);
    EXPECT_EQ(columns.items()[0].order, "3");
    EXPECT_EQ(columns.items()[1].order, std::nullopt);
    EXPECT_EQ(columns.items()[1].properties[0].name, "Caption");
    EXPECT_EQ(columns.items()[1].properties[0].value.Text(), "'x'");
    if (tree.storage == StorageKind::kBinary) {
      EXPECT_EQ(items.binary, list);
      // A nested value's bytes run from its own tag through its own End, without the bytes of the
      // list around it.
      EXPECT_EQ(items.elements()[1].binary, FormBytes().List().Int8(1).End().Str());
      EXPECT_EQ(columns.binary, collection);
    }
  }
}

TEST(TreeReaderTest, ObjectsKeepTheirHeadings) {
  const FormTree tree = ReadFormTree(WithHeader(FormWithEveryClassicKind()));
  EXPECT_EQ(tree.root.name, "MainForm");
  EXPECT_EQ(tree.root.class_name, "TMainForm");
  EXPECT_EQ(tree.root.heading, HeadingKind::kObject);
  ASSERT_EQ(tree.root.children.size(), 1u);
  const Object& lever = tree.root.children[0];
  EXPECT_EQ(lever.heading, HeadingKind::kInherited);
  EXPECT_EQ(lever.name, "OkLever");
  // The position is stored with the child and read back as a number; it is not the index among
  // `children`, which is 0 here.
  EXPECT_EQ(lever.child_position, 2);
  const FormTree text_tree = ReadFormTree(TextOf(WithHeader(FormWithEveryClassicKind())));
  ExpectSameTexts(tree.root, text_tree.root);

  const FormTree unnamed = ReadFormTree(FormWithLongTexts(false));
  EXPECT_EQ(unnamed.root.name, "");
  EXPECT_EQ(unnamed.root.class_name, "TBox");
}

TEST(TreeReaderTest, AFormFileKeepsItsResourceHeader) {
  const FormTree tree = ReadFormTree(TinyFormFile());
  EXPECT_EQ(tree.storage, StorageKind::kBinary);
  // The header kept is everything in front of the stream signature TPF0, byte for byte.
  EXPECT_EQ(tree.resource_header, TinyFormFile().substr(0, TinyFormFile().find("TPF0")));
  EXPECT_EQ(tree.line_end, "\r\n");
  // A property read from binary has no source text, so its source stays empty and its line is 0.
  EXPECT_EQ(tree.root.properties[0].source, "");
  EXPECT_EQ(tree.root.properties[0].line, 0);
}

TEST(TreeReaderTest, ATextFormKeepsItsLinesAsPieces) {
  const std::string text =
      "\xEF\xBB\xBF"
      "\n"
      "OBJECT Form1: TForm1\n"
      "  Left = 1   \n"
      "  Top = $10 Width = 2\n"
      "  Lines.Strings = (\n"
      "    'a'\n"
      "    'b')\n"
      "  Cols = <\n"
      "    item\n"
      "      W = 1\n"
      "    end\n"
      "    item [2]\n"
      "    end>\n"
      "  object B: TButton\n"
      "    Caption = 'x' +\n"
      "      'y'\n"
      "  end\n"
      "end\n"
      "\n"
      " \t\n";
  const FormTree tree = ReadFormTree(text);
  EXPECT_EQ(tree.storage, StorageKind::kText);
  EXPECT_EQ(tree.line_end, "\n");
  const Object& root = tree.root;
  EXPECT_EQ(root.source_heading, "\xEF\xBB\xBF\nOBJECT Form1: TForm1\n");
  EXPECT_EQ(root.line, 2);
  ASSERT_EQ(root.properties.size(), 5u);
  EXPECT_EQ(root.properties[0].source, "  Left = 1   \n");
  // Two properties share this line. The first piece ends right after its value, and the blank
  // before Width goes to the second piece together with the line end, so nothing between them is
  // lost.
  EXPECT_EQ(root.properties[1].source, "  Top = $10");
  // The source keeps the hexadecimal spelling, while Text() gives the writer's decimal form: $10
  // is 16.
  EXPECT_EQ(root.properties[1].value.Text(), "16");
  EXPECT_EQ(root.properties[2].source, " Width = 2\n");
  EXPECT_EQ(root.properties[2].line, 4);
  const Property& lines = root.properties[3];
  EXPECT_EQ(lines.source, "  Lines.Strings = (\n    'a'\n    'b')\n");
  EXPECT_EQ(lines.line, 5);
  ASSERT_EQ(lines.value.elements().size(), 2u);
  EXPECT_EQ(lines.value.elements()[0].source, "    'a'\n");
  // The last element stops before the closing parenthesis, which belongs to the property's piece
  // along with the line end. The last collection item below stops before its > in the same way.
  EXPECT_EQ(lines.value.elements()[1].source, "    'b'");
  const Value& cols = root.properties[4].value;
  ASSERT_EQ(cols.items().size(), 2u);
  EXPECT_EQ(cols.items()[0].source, "    item\n      W = 1\n    end\n");
  EXPECT_EQ(cols.items()[0].properties[0].source, "      W = 1\n");
  EXPECT_EQ(cols.items()[1].source, "    item [2]\n    end");
  EXPECT_EQ(cols.items()[1].order, "2");
  ASSERT_EQ(root.children.size(), 1u);
  const Object& button = root.children[0];
  EXPECT_EQ(button.source_heading, "  object B: TButton\n");
  EXPECT_EQ(button.line, 14);
  // The parts joined by + across two lines form one string, and Text() writes it in one piece
  // because it is short.
  EXPECT_EQ(button.properties[0].value.Text(), "'xy'");
  EXPECT_EQ(button.source_end, "  end\n");
  EXPECT_EQ(root.source_end, "end\n");
  // Whatever follows the line of the root's end is kept apart as trailing text, blanks and tabs
  // included.
  EXPECT_EQ(tree.trailing, "\n \t\n");
}

TEST(TreeReaderTest, ADeepValueHasTheTextOfARootProperty) {
  const std::string text =
      "object A: TA\r\n"
      "  object B: TB\r\n"
      "    object C: TC\r\n"
      "      S = (\r\n"
      "        '" + std::string(70, 's') + "')\r\n"
      "    end\r\n"
      "  end\r\n"
      "end\r\n";
  const FormTree tree = ReadFormTree(text);
  // The list sits three objects deep, yet its text is indented as for a property of the root, so
  // equal values have equal texts at any depth.
  const Value& s = tree.root.children[0].children[0].properties[0].value;
  // The 70 characters split into 64 and 6. A string that needs several lines starts on a new one,
  // which leaves the element's own indent of four blanks alone on the line before it.
  EXPECT_EQ(s.Text(), "(\r\n    \r\n      '" + std::string(64, 's') + "' +\r\n      'ssssss')");
  EXPECT_EQ(s.elements()[0].Text(), "\r\n    '" + std::string(64, 's') + "' +\r\n    'ssssss'");
}

// A file that does not read fails as its conversion to text fails: the same class, the same
// message.
TEST(TreeReaderTest, AFileThatDoesNotReadFailsAsItsConversion) {
  const std::string files[] = {
      "",
      "MZ not a form",
      BrokenFormFile(),
      "object A: TA\r\n  X = )\r\nend\r\n",
      "object A: TA\r\nend\r\nend\r\n",
      "object A: TA\r\n  X = 'open\r\nend\r\n",
      FormWithValue(FormBytes().Tag(0x60).Str()),
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    // Filled from the exception the conversion throws, class name and message together, and then
    // used as the expectation for the reader.
    std::string expected;
    try {
      TextOf(file);
      ADD_FAILURE() << "converts";
    } catch (const Exception& e) {
      expected = std::string(e.ClassName()) + ": " + e.Message();
    }
    try {
      ReadFormTree(file);
      ADD_FAILURE() << "reads";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.ClassName()) + ": " + e.Message(), expected);
    }
  }
}

TEST(TreeReaderTest, ABareStreamReads) {
  const FormTree tree = ReadFormTree(TinyFormStream());
  // With no resource header in front of the signature, the stream still reads and the header kept
  // is empty.
  EXPECT_EQ(tree.resource_header, "");
  EXPECT_EQ(tree.root.properties[1].value.Text(), "'Hi'");
}

}  // namespace
}  // namespace lintark

namespace lintark {
namespace {

// A lone CR ends a line as LF and CR LF do; the form keeps it for the lines written anew.
TEST(TreeReaderTest, ALoneCarriageReturnEndsALine) {
  const FormTree tree = ReadFormTree(std::string("object A: TA\r  X = 1\r  Y = 2\rend\r"));
  EXPECT_EQ(tree.line_end, "\r");
  EXPECT_EQ(tree.root.source_heading, "object A: TA\r");
  EXPECT_EQ(tree.root.properties[0].source, "  X = 1\r");
  EXPECT_EQ(tree.root.properties[1].line, 3);
  EXPECT_EQ(tree.root.source_end, "end\r");
}

}  // namespace
}  // namespace lintark

namespace lintark {
namespace {

// A binary form whose names its text cannot hold (a blank in them) still reads: its
// values' texts are the writer's for each value, and it is written back byte for byte.
TEST(TreeReaderTest, NamesTheTextCannotHoldStillRead) {
  // Blanks in the class and object names, and an identifier value spelled like the keyword end,
  // are plain data in the binary stream because their lengths and tags delimit them. The values
  // also cover a list, a collection whose item has an order, and an unnamed child.
  const std::string file = WithHeader(FormBytes()
                                          .Signature().Object("T Box", "Box 1")
                                          .Name("Lines").List().ShortString("a").Int8(2).End()
                                          .Name("Cols").Collection().Int16(4).List().Name("W").Int8(1).End().End()
                                          .End()
                                          .Object("T2", "").Name("Kind").Ident("end").End().End()
                                          .End().Str());
  const FormTree tree = ReadFormTree(file);
  EXPECT_EQ(tree.root.class_name, "T Box");
  EXPECT_EQ(tree.root.name, "Box 1");
  const Value& lines = tree.root.properties[0].value;
  EXPECT_EQ(lines.kind, Value::Kind::kList);
  EXPECT_EQ(lines.Text(), "(\r\n    'a'\r\n    2)");
  EXPECT_EQ(lines.elements()[1].Text(), "2");
  const Value& cols = tree.root.properties[1].value;
  EXPECT_EQ(cols.kind, Value::Kind::kCollection);
  // The order is given as its number in text, whatever integer width it was stored in.
  EXPECT_EQ(cols.items()[0].order, "4");
  EXPECT_EQ(cols.items()[0].properties[0].value.Text(), "1");
  ASSERT_EQ(tree.root.children.size(), 1u);
  EXPECT_EQ(tree.root.children[0].properties[0].value.Text(), "end");
  TMemoryStream binary;
  WriteFormTree(tree, StorageKind::kBinary, binary);
  // The whole file must match, so the resource header has to come back as well as the stream.
  EXPECT_EQ(binary.Data(), file);
  TMemoryStream text;
  WriteFormTree(tree, StorageKind::kText, text);
  // The text written from the tree must equal the direct conversion of the file. It is not read
  // back, since these names do not survive in text.
  EXPECT_EQ(text.Data(), TextOf(file));
}

}  // namespace
}  // namespace lintark
