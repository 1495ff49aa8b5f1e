// make_form: writes a large form file of one of three shapes, the same bytes for the same
// shape, size and seed, for timing the converter on inputs far beyond the real forms.
//
//   make_form image|props|text SIZE_KIB SEED OUTFILE
//
// image: a few objects, each holding a picture of random binary data (SIZE_KIB in all).
// props: many objects of ten properties each: integers of every width, short strings with
//        control bytes, identifiers, booleans, sets, one float and a string list.
// text:  long strings with control bytes, apostrophes and bytes of 128 and above placed at the
//        64-unit line cuts; floats of every magnitude, currencies, dates and wide strings.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// splitmix64: small, fast and the same on every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  std::uint32_t Below(std::uint32_t bound) { return static_cast<std::uint32_t>(Next() % bound); }

 private:
  std::uint64_t state_;
};

// The bytes of a form stream, written to the file whenever a good deal has gathered.
class FormWriter {
 public:
  explicit FormWriter(std::FILE* file) : file_(file) {}
  ~FormWriter() { Flush(); }

  std::uint64_t Written() const { return written_ + bytes_.size(); }

  void Raw(std::string_view bytes) {
    bytes_.append(bytes);
    if (bytes_.size() >= (1u << 20)) Flush();
  }
  void Byte(int value) { Raw(std::string(1, static_cast<char>(value))); }
  void Fixed(std::uint64_t value, int size) {
    char bytes[8];
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
    Raw(std::string_view(bytes, static_cast<std::size_t>(size)));
  }
  void ShortText(std::string_view text) {
    Byte(static_cast<int>(text.size()));
    Raw(text);
  }

  void ResourceHeader(std::string_view name) {
    Byte(0xFF);
    Fixed(10, 2);  // the resource type of form data
    Raw(name);
    Byte(0);
    Fixed(0x1030, 2);
    Fixed(0, 4);  // the data size, which the converter does not read
  }
  void ObjectHeading(std::string_view class_name, std::string_view object_name) {
    ShortText(class_name);
    ShortText(object_name);
  }
  void Property(std::string_view name) { ShortText(name); }
  void End() { Byte(0); }

  void Integer(std::int32_t value) {
    if (value >= -128 && value <= 127) {
      Byte(2);
      Fixed(static_cast<std::uint32_t>(value), 1);
    } else if (value >= -32768 && value <= 32767) {
      Byte(3);
      Fixed(static_cast<std::uint32_t>(value), 2);
    } else {
      Byte(4);
      Fixed(static_cast<std::uint32_t>(value), 4);
    }
  }
  void String(std::string_view text) {
    if (text.size() < 256) {
      Byte(6);
      ShortText(text);
    } else {
      Byte(12);
      Fixed(text.size(), 4);
      Raw(text);
    }
  }
  void WideString(const std::u16string& units) {
    Byte(18);
    Fixed(units.size(), 4);
    for (const char16_t unit : units) Fixed(unit, 2);
  }
  void Ident(std::string_view text) {
    Byte(7);
    ShortText(text);
  }
  void Boolean(bool value) { Byte(value ? 9 : 8); }
  void Float80(std::uint64_t significand, std::uint16_t sign_exponent) {
    Byte(5);
    Fixed(significand, 8);
    Fixed(sign_exponent, 2);
  }
  void Double(int tag, std::uint64_t bits) {
    Byte(tag);
    Fixed(bits, 8);
  }
  void Currency(std::int64_t count) {
    Byte(16);
    Fixed(static_cast<std::uint64_t>(count), 8);
  }
  void Set(std::initializer_list<std::string_view> names) {
    Byte(11);
    for (const auto name : names) ShortText(name);
    Byte(0);
  }

 private:
  void Flush() {
    std::fwrite(bytes_.data(), 1, bytes_.size(), file_);
    written_ += bytes_.size();
    bytes_.clear();
  }

  std::FILE* file_;
  std::string bytes_;
  std::uint64_t written_ = 0;
};

void WriteImageShape(FormWriter& form, std::uint64_t size, Random& random) {
  constexpr int kPictures = 4;
  const std::uint64_t picture_size = size / kPictures;
  form.ObjectHeading("TPictureForm", "PictureForm");
  form.Property("Caption");
  form.String("Pictures");
  form.End();
  std::string block(1 << 16, '\0');
  for (int p = 0; p < kPictures; ++p) {
    form.ObjectHeading("TImage", "Image" + std::to_string(p + 1));
    form.Property("Left");
    form.Integer(8 + 200 * p);
    form.Property("Picture.Data");
    form.Byte(10);
    form.Fixed(picture_size, 4);
    for (std::uint64_t left = picture_size; left > 0;) {
      const std::size_t n = left < block.size() ? left : block.size();
      for (std::size_t i = 0; i < n; i += 8) {
        const std::uint64_t bits = random.Next();
        std::memcpy(block.data() + i, &bits, n - i < 8 ? n - i : 8);
      }
      form.Raw(std::string_view(block.data(), n));
      left -= n;
    }
    form.End();
    form.End();
  }
  form.End();
}

// A caption of words, now and then with a tab, a line break or an apostrophe.
std::string ShortCaption(Random& random) {
  static constexpr std::string_view kWords[] = {"Name", "Total", "Customer's", "Date", "Amount",
                                                "Order", "Status\t", "Line\r\nBreak", "Ok"};
  std::string text;
  const std::uint32_t words = 1 + random.Below(4);
  for (std::uint32_t i = 0; i < words; ++i) {
    if (i > 0) text += ' ';
    text += kWords[random.Below(std::size(kWords))];
  }
  return text;
}

void WritePropsShape(FormWriter& form, std::uint64_t size, Random& random) {
  form.ObjectHeading("TDataForm", "DataForm");
  form.Property("Caption");
  form.String("Properties");
  form.End();
  for (std::uint32_t n = 1; form.Written() < size; ++n) {
    const std::string number = std::to_string(n);
    form.ObjectHeading("TEdit", "Edit" + number);
    form.Property("Left");
    form.Integer(static_cast<std::int32_t>(random.Below(120)));
    form.Property("Top");
    form.Integer(static_cast<std::int32_t>(random.Below(30000)));
    form.Property("Tag");
    form.Integer(static_cast<std::int32_t>(random.Next()));
    form.Property("Hint");
    form.String(ShortCaption(random));
    form.Property("Color");
    form.Ident(random.Below(2) == 0 ? "clWindow" : "clBtnFace");
    form.Property("TabStop");
    form.Boolean(random.Below(2) == 0);
    form.Property("Anchors");
    form.Set({"akLeft", "akTop", "akRight"});
    form.Property("Font.Height");
    form.Integer(-11);
    form.Property("Ratio");
    form.Float80(random.Next() | (std::uint64_t{1} << 63),
                 static_cast<std::uint16_t>(0x3FF0 + random.Below(32)));
    form.Property("Items.Strings");
    form.Byte(1);
    for (int i = 0; i < 3; ++i) form.String("Item " + number + "." + std::to_string(i));
    form.End();
    form.End();
    form.End();
  }
  form.End();
}

// A long text whose control bytes, apostrophes and bytes of 128 and above fall right at and
// around the 64-unit cuts, where the line breaking has its edge cases.
std::string LongText(Random& random) {
  std::string text(64 * (2 + random.Below(6)) + random.Below(64), 'x');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + random.Below(26));
  for (std::size_t cut = 63; cut < text.size(); cut += 64) {
    static constexpr char kSpecial[] = {'\'', '\t', '\r', '\n', '\xE4', '\xFC', '\x81', '\x1F'};
    for (std::size_t i = cut - 1; i <= cut + 1 && i < text.size(); ++i) {
      if (random.Below(2) == 0) text[i] = kSpecial[random.Below(sizeof kSpecial)];
    }
  }
  return text;
}

std::u16string WideText(Random& random) {
  std::u16string units(10 + random.Below(100), u'w');
  for (auto& unit : units) {
    const std::uint32_t kind = random.Below(8);
    unit = kind == 0   ? static_cast<char16_t>(0x400 + random.Below(0x100))
           : kind == 1 ? u'\''
                       : static_cast<char16_t>(u'a' + random.Below(26));
  }
  return units;
}

void WriteTextShape(FormWriter& form, std::uint64_t size, Random& random) {
  form.ObjectHeading("TReportForm", "ReportForm");
  form.End();
  for (std::uint32_t n = 1; form.Written() < size; ++n) {
    form.ObjectHeading("TMemo", "Memo" + std::to_string(n));
    form.Property("Text");
    form.String(LongText(random));
    form.Property("Lines.Strings");
    form.Byte(1);
    for (int i = 0; i < 4; ++i) form.String(LongText(random));
    form.End();
    form.Property("Values");
    form.Byte(1);
    for (int i = 0; i < 8; ++i) {
      // Every magnitude of the format, the signs mixed.
      const auto exponent = static_cast<std::uint16_t>(1 + random.Below(0x7FFE));
      form.Float80(random.Next() | (std::uint64_t{1} << 63),
                   static_cast<std::uint16_t>(exponent | (random.Below(2) << 15)));
    }
    form.End();
    form.Property("Amount");
    form.Currency(static_cast<std::int64_t>(random.Next()) >> random.Below(60));
    form.Property("Created");
    form.Double(17, 0x40E0000000000000u + (random.Next() >> 20));
    form.Property("Title");
    form.WideString(WideText(random));
    form.End();
    form.End();
  }
  form.End();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: make_form image|props|text SIZE_KIB SEED OUTFILE\n");
    return 2;
  }
  const std::string_view shape = argv[1];
  const std::uint64_t size = std::strtoull(argv[2], nullptr, 10) << 10;
  Random random(std::strtoull(argv[3], nullptr, 10));
  std::FILE* file = std::fopen(argv[4], "wb");
  if (file == nullptr) {
    std::perror(argv[4]);
    return 1;
  }
  {
    FormWriter form(file);
    form.ResourceHeader("BENCHFORM");
    form.Raw("TPF0");
    if (shape == "image") {
      WriteImageShape(form, size, random);
    } else if (shape == "props") {
      WritePropsShape(form, size, random);
    } else if (shape == "text") {
      WriteTextShape(form, size, random);
    } else {
      std::fprintf(stderr, "make_form: unknown shape '%s'\n", argv[1]);
      return 2;
    }
  }
  if (std::fclose(file) != 0) {
    std::perror(argv[4]);
    return 1;
  }
  return 0;
}
