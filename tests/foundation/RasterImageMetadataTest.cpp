// Exif and IPTC texts of JPEG files, with metadata blocks built by the test and spliced into a
// JPEG written by CRasterImage.
#include <functional>

#include "platform/image/ImageMetadata.h"
#include "tests/foundation/RasterImageFixtures.h"

using namespace rasterfix;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low 16 bits of v in the byte order asked for, so 0x1234 becomes 12 34 when big and 34
// 12 otherwise. Higher bits are dropped silently, which is why Put32 can pass v >> 16 as it
// stands.
void Put16(Bytes& b, std::uint32_t v, bool big) {
  if (big) {
    b.push_back(std::uint8_t(v >> 8));
    b.push_back(std::uint8_t(v));
  } else {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
  }
}
void Put32(Bytes& b, std::uint32_t v, bool big) {
  if (big) {
    Put16(b, v >> 16, true);
    Put16(b, v & 0xFFFF, true);
  } else {
    Put16(b, v & 0xFFFF, false);
    Put16(b, v >> 16, false);
  }
}
// Overwrites four bytes in place, so the offsets and lengths stored elsewhere in the block stay
// valid. The four bytes from at must already exist, because nothing here grows b.
void Set32(Bytes& b, std::size_t at, std::uint32_t v, bool big) {
  Bytes tmp;
  Put32(tmp, v, big);
  std::copy(tmp.begin(), tmp.end(), b.begin() + at);
}

struct Tag {
  std::uint16_t tag;
  std::string text;  // written with its terminating zero
  // Type 2 is TIFF's ASCII type. Another value makes an entry whose bytes are still text but whose
  // declared type is not, and the count below still counts bytes.
  std::uint16_t type = 2;
};

// A TIFF structure with one directory of ASCII entries; values of more than 4 bytes follow
// the directory.
Bytes Tiff(const std::vector<Tag>& tags, bool big) {
  Bytes b;
  b.push_back(big ? 'M' : 'I');
  b.push_back(big ? 'M' : 'I');
  Put16(b, 42, big);
  Put32(b, 8, big);
  Put16(b, std::uint16_t(tags.size()), big);
  // Where the first out-of-line value will land: 8 header bytes, a 2-byte entry count, 12 bytes
  // per entry and the 4-byte link to the next directory. Five tags give 8 + 2 + 60 + 4 = 74. Any
  // change to the layout written below must be matched here, or the stored offsets point at the
  // wrong bytes.
  std::size_t data = 8 + 2 + tags.size() * 12 + 4;
  Bytes values;
  for (const Tag& t : tags) {
    const std::uint32_t count = std::uint32_t(t.text.size() + 1);
    Put16(b, t.tag, big);
    Put16(b, t.type, big);
    Put32(b, count, big);
    // The count includes the terminating zero, so "HP" counts 3 and is stored in the entry itself
    // as H, P, 0, 0. The zero padding also supplies the terminator.
    if (count <= 4) {
      Bytes inlineValue(t.text.begin(), t.text.end());
      inlineValue.resize(4, 0);
      b.insert(b.end(), inlineValue.begin(), inlineValue.end());
    } else {
      // Offsets run from the start of the TIFF block, not of the JPEG file. The size of values is
      // taken before the text is appended: with five tags, a first text of 15 characters goes to
      // 74 and fills 16 bytes, so the next long one goes to 90.
      Put32(b, std::uint32_t(data + values.size()), big);
      values.insert(values.end(), t.text.begin(), t.text.end());
      values.push_back(0);
    }
  }
  Put32(b, 0, big);  // no next directory
  b.insert(b.end(), values.begin(), values.end());
  return b;
}

// The length field counts its own two bytes but not the marker, and is big-endian even when the
// TIFF block inside is little-endian. A payload of more than 65533 bytes would not fit the field.
Bytes Segment(std::uint8_t marker, const Bytes& payload) {
  Bytes b{0xFF, marker};
  Put16(b, std::uint32_t(payload.size() + 2), true);
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

Bytes Exif(const Bytes& tiff) {
  Bytes p{'E', 'x', 'i', 'f', 0, 0};
  p.insert(p.end(), tiff.begin(), tiff.end());
  return Segment(0xE1, p);
}

// The value must stay below 32768 bytes, because a set top bit in the length field announces an
// extended length instead, the form one of the damaged cases uses.
Bytes Dataset(std::uint8_t record, std::uint8_t dataset, const std::string& value) {
  Bytes b{0x1C, record, dataset};
  Put16(b, std::uint32_t(value.size()), true);
  b.insert(b.end(), value.begin(), value.end());
  return b;
}

Bytes Resource(std::uint16_t id, const std::string& name, const Bytes& data) {
  Bytes b{'8', 'B', 'I', 'M'};
  Put16(b, id, true);
  b.push_back(std::uint8_t(name.size()));
  b.insert(b.end(), name.begin(), name.end());
  // The length byte and the name together must fill an even number of bytes. An empty name takes 1
  // + 1 bytes, while "res" takes 1 + 3 and needs no padding.
  if ((name.size() + 1) & 1) b.push_back(0);
  Put32(b, std::uint32_t(data.size()), true);
  b.insert(b.end(), data.begin(), data.end());
  // The padding byte is not counted in the size written above, so a reader has to skip it by
  // itself: 15 data bytes are stored as 16 under a size of 15.
  if (data.size() & 1) b.push_back(0);
  return b;
}

Bytes Photoshop(const Bytes& resources) {
  const std::string sig = "Photoshop 3.0";
  Bytes p(sig.begin(), sig.end());
  p.push_back(0);
  p.insert(p.end(), resources.begin(), resources.end());
  return Segment(0xED, p);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A real 8 x 8 JPEG with the segments inserted after its start marker.
Bytes JpegWith(const Bytes& segments) {
  CRasterImage img;
  Quadrants(img, 8, 8);
  Bytes buf(1 << 16);
  std::size_t written = 0;
  // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns a
  // value.
  EXPECT_EQ(img.SaveToMemory(buf.data(), buf.size(), IMGFMT_JPEG, "", &written), 0);
  buf.resize(written);
  buf.insert(buf.begin() + 2, segments.begin(), segments.end());
  return buf;
}

// DamagedMetadataReadsAsAbsent patches the first entry by position, so that entry has to stay
// first and keep a text too long to be stored inline. "HP" covers the inline form.
const std::vector<Tag> kCameraTags = {
    {270, "Harbour at dusk"}, {271, "HP"}, {272, "PhotoSmart 850"},
    {306, "2024:01:02 03:04:05"}, {33432, "(c) Kivra"}};

// The reader's result is dropped here, so a failed read shows up as an empty list.
std::vector<std::string> ExifTextsOf(const Bytes& file) {
  TempDir dir;
  WriteAll(dir.File("photo.jpg"), file);
  std::vector<std::string> texts;
  CRasterImage::ReadExifTexts(dir.File("photo.jpg"), texts);
  return texts;
}

TEST(RasterImageMetadata, ExifTextsComeInKeyOrderInEitherByteOrder) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "Motorola" : "Intel");
    // Stored out of key order: the reader looks each one up.
    std::vector<Tag> tags = kCameraTags;
    std::swap(tags[0], tags[4]);
    const Bytes file = JpegWith(Exif(Tiff(tags, big)));
    EXPECT_EQ(ExifTextsOf(file),
              (std::vector<std::string>{"Harbour at dusk", "HP", "PhotoSmart 850",
                                        "2024:01:02 03:04:05", "(c) Kivra"}));
  }
}

TEST(RasterImageMetadata, MissingExifTextsAreSkippedAndNoneIsFalse) {
  TempDir dir;
  const std::vector<std::pair<Bytes, std::vector<std::string>>> cases = {
      {JpegWith(Exif(Tiff({{272, "Model only"}, {305, "Software is not asked for"}}, false))),
       {"Model only"}},
      // A non-text entry under an asked tag, and an empty text.
      {JpegWith(Exif(Tiff({{271, "Make", 3}, {270, ""}}, false))), {}},
      {JpegWith({}), {}},
      // Text in the writer's code page.
      {JpegWith(Exif(Tiff({{270, "Caf\xE9 \x80"}}, true))), {"Caf\xC3\xA9 \xE2\x82\xAC"}},
  };
  for (const auto& [file, expected] : cases) {
    WriteAll(dir.File("p.jpg"), file);
    // The text already in the list must survive, which shows that the reader appends instead of
    // replacing. Its result is true only if it added something.
    std::vector<std::string> texts{"kept"};
    EXPECT_EQ(CRasterImage::ReadExifTexts(dir.File("p.jpg"), texts), !expected.empty());
    std::vector<std::string> all{"kept"};
    all.insert(all.end(), expected.begin(), expected.end());
    EXPECT_EQ(texts, all);
  }
  std::vector<std::string> texts;
  EXPECT_FALSE(CRasterImage::ReadExifTexts(dir.File("missing.jpg"), texts));
  EXPECT_FALSE(CRasterImage::ReadExifTexts("", texts));
  EXPECT_TRUE(texts.empty());
}

Bytes IptcFile() {
  // The explicit length 2 is needed because the value starts with a zero byte; as a plain C string
  // it would be empty. Datasets 1:90, 2:0 and 2:200 must leave no line in the resulting text.
  const Bytes iptc = Concat({Dataset(1, 90, "\x1B%G"), Dataset(2, 0, std::string("\x00\x04", 2)),
                             Dataset(2, 5, "Harbour"), Dataset(2, 25, "sea"),
                             Dataset(2, 25, "boats"), Dataset(2, 200, "unknown dataset"),
                             Dataset(2, 120, "Boats in the harbour \xC3\xA0 dusk")});
  // A resource before the IPTC one, with an odd name and an odd size, tests the padding.
  return JpegWith(Photoshop(
      Concat({Resource(0x03ED, "res", Bytes(15, 7)), Resource(0x0404, "", iptc)})));
}

TEST(RasterImageMetadata, IptcRecordIsOneTextOfNamedLines) {
  TempDir dir;
  WriteAll(dir.File("p.jpg"), IptcFile());
  std::vector<std::string> texts;
  ASSERT_TRUE(CRasterImage::ReadIptcText(dir.File("p.jpg"), texts));
  // The whole record becomes one list element. Lines are joined by CR LF with none after the last,
  // and a repeated dataset gets a line for each occurrence.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Object Name: Harbour\r\nKeywords: sea\r\nKeywords: boats\r\n"
                       "Caption/Abstract: Boats in the harbour \xC3\xA0 dusk"}));

  WriteAll(dir.File("exif.jpg"), JpegWith(Exif(Tiff(kCameraTags, false))));
  texts.clear();
  EXPECT_FALSE(CRasterImage::ReadIptcText(dir.File("exif.jpg"), texts));
  EXPECT_TRUE(texts.empty());
}

TEST(RasterImageMetadata, IptcResourcesContinueOverSeveralSegments) {
  // Dataset 105 is stored before 80 and is expected first, so the lines follow the stored order
  // and not the dataset numbers.
  const Bytes iptc = Concat({Dataset(2, 105, "Headline"), Dataset(2, 80, "Photographer")});
  const Bytes resources = Resource(0x0404, "", iptc);
  // Nine bytes cover the signature (4), the id (2), the empty name with its padding (2) and the
  // first byte of the size. The cut thus falls inside the size field, and neither segment can be
  // parsed alone: the payloads must be joined first, without the signature that Photoshop repeats
  // in each.
  const Bytes first(resources.begin(), resources.begin() + 9);
  const Bytes rest(resources.begin() + 9, resources.end());
  const Bytes file = JpegWith(Concat({Photoshop(first), Photoshop(rest)}));
  std::string text;
  ASSERT_TRUE(platform::ReadIptcRecord(file.data(), file.size(), text));
  EXPECT_EQ(text, "Headline: Headline\r\nBy-line: Photographer");
}

// Reads through an exactly sized copy, so that a read past the end leaves the allocation.
bool ExifOf(const Bytes& file, int key = platform::kExifImageDescription) {
  // The copy matters because JpegWith shrinks a 64 KB buffer with resize, which keeps the
  // capacity; a short read past the end would stay inside that allocation unnoticed.
  const Bytes copy(file);
  std::string text;
  return platform::ReadExifText(copy.data(), copy.size(), key, text);
}
bool IptcOf(const Bytes& file) {
  const Bytes copy(file);
  std::string text;
  return platform::ReadIptcRecord(copy.data(), copy.size(), text);
}

TEST(RasterImageMetadata, DamagedMetadataReadsAsAbsent) {
  const Bytes tiff = Tiff(kCameraTags, false);
  // Within an entry the tag is at +0, the type at +2, the count at +4 and the value or its offset
  // at +8, so this entry's count is at 14 and its text offset at 18.
  const std::size_t makeEntry = 8 + 2;  // the first entry: tag 270, its text after the directory
  // Damages a little-endian copy before it is wrapped, so the segment around it stays well formed
  // and only the TIFF block is wrong.
  auto patched = [&](const std::function<void(Bytes&)>& change) {
    Bytes t = tiff;
    change(t);
    return JpegWith(Exif(t));
  };
  const Bytes jpeg = JpegWith({});
  struct Case {
    const char* name;
    Bytes file;
    bool iptc;
  };
  const Case cases[] = {
      {"not a JPEG", Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10}, false},
      {"wrong byte-order mark", patched([](Bytes& t) { t[0] = 'X'; }), false},
      {"wrong TIFF magic", patched([](Bytes& t) { t[2] = 43; }), false},
      {"directory beyond the block", patched([](Bytes& t) { Set32(t, 4, 0x7FFFFFF0, false); }),
       false},
      {"directory inside the header", patched([](Bytes& t) { Set32(t, 4, 2, false); }), false},
      {"entry count beyond the block", patched([](Bytes& t) { t[8] = 0xFF; t[9] = 0x7F; }),
       false},
      {"text beyond the block",
       patched([&](Bytes& t) { Set32(t, makeEntry + 8, std::uint32_t(t.size() - 1), false); }),
       false},
      {"text length that wraps the offset",
       patched([&](Bytes& t) {
         // In 32 bits, 16 + 0xFFFFFFFF wraps to 15, which would pass a simple check of offset plus
         // length against the block size.
         Set32(t, makeEntry + 4, 0xFFFFFFFF, false);
         Set32(t, makeEntry + 8, 16, false);
       }),
       false},
      {"segment longer than the file",
       Concat({Bytes{0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF}, Bytes{'E', 'x', 'i', 'f', 0, 0}}), false},
      {"segment length below 2", Concat({Bytes{0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x01},
                                         Exif(tiff)}),
       false},
      {"file ends after a marker", Bytes{0xFF, 0xD8, 0xFF, 0xE1}, false},
      {"Exif after the image data",
       Concat({Bytes{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02}, Exif(tiff)}), false},
      {"IPTC dataset longer than its resource",
       JpegWith(Photoshop(Resource(0x0404, "", Concat({Bytes{0x1C, 2, 5, 0x7F, 0xFF}, Bytes(10)})))),
       true},
      {"IPTC extended length of five bytes",
       JpegWith(Photoshop(
           Resource(0x0404, "", Concat({Bytes{0x1C, 2, 5, 0x80, 0x05, 0, 0, 0, 0, 4}, Bytes(4)})))),
       true},
      {"8BIM size beyond the segment",
       [] {
         Bytes r = Resource(0x0404, "", Dataset(2, 5, "Title"));
         // The size field starts at 8, after the signature, the id and the padded empty name. The
         // ten data bytes are then declared as 0x7F00000A.
         r[8] = 0x7F;  // the size's high byte
         return JpegWith(Photoshop(r));
       }(),
       true},
      {"8BIM name longer than the segment",
       JpegWith(Photoshop(Bytes{'8', 'B', 'I', 'M', 0x04, 0x04, 0xF0, 'a'})), true},
      {"no 8BIM signature", JpegWith(Photoshop(Bytes{'8', 'B', 'I', 'X', 4, 4, 0, 0, 0, 0, 0, 0})),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.iptc ? IptcOf(c.file) : ExifOf(c.file));
  }
  // The control for the table above: the same block undamaged is readable, so the failures come
  // from the damage and not from the way the files are built.
  EXPECT_TRUE(ExifOf(JpegWith(Exif(tiff))));
  EXPECT_FALSE(ExifOf(jpeg));
}

TEST(RasterImageMetadata, EveryTruncationAndByteDamageFailsCleanly) {
  // Holds both metadata kinds but no picture data, which keeps the file short enough to try every
  // length and every byte position.
  const Bytes file = Concat({Bytes{0xFF, 0xD8}, Exif(Tiff(kCameraTags, true)),
                             Photoshop(Resource(0x0404, "", Dataset(2, 120, "Caption"))),
                             Bytes{0xFF, 0xD9}});
  ASSERT_TRUE(ExifOf(file, platform::kExifCopyright));
  ASSERT_TRUE(IptcOf(file));
  // Results are ignored on purpose, since a cut behind the wanted text may still leave it
  // readable. What counts is that no call crashes or reads outside its copy. Length 0 covers the
  // empty file.
  for (std::size_t n = 0; n < file.size(); ++n) {
    const Bytes prefix(file.begin(), file.begin() + n);
    for (int key : {platform::kExifImageDescription, platform::kExifCopyright}) ExifOf(prefix, key);
    IptcOf(prefix);
  }
  // Starts after the two bytes of the start marker, so the damage falls on the segments instead of
  // making the file something other than a JPEG. One byte is changed at a time, from a fresh copy.
  for (std::size_t i = 2; i < file.size(); ++i)
    for (std::uint8_t value : {std::uint8_t(0x00), std::uint8_t(0xFF), std::uint8_t(0x7F)}) {
      Bytes damaged = file;
      damaged[i] = value;
      ExifOf(damaged, platform::kExifModel);
      IptcOf(damaged);
    }
}

}  // namespace
