// Button files (".btn"): reading, the manifest's errors, the image cache, scaling and writing.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/XmlDocument.h"
#include "objects/ButtonFile.h"
#include "tests/objects/DrawFixtures.h"

using kwtest::ButtonManifest;

namespace {

// The order is the face index used by States and GetStateImage: 0 to 2 are Up normal, highlight
// and disabled, 3 to 5 the same for Down.
const std::vector<std::string> kSixFaces = {"un.png", "uh.png", "ud.png",
                                            "dn.png", "dh.png", "dd.png"};

// An archive holding the manifest and a 40 x 20 picture for each named member.
std::string MakeBtn(const kwtest::CTempFolder& dir, const std::string& manifest,
                    const std::vector<std::string>& members, const char* name = "b.btn") {
  std::map<std::string, std::string> files;
  // An empty manifest leaves the member out of the archive altogether, which is how the first
  // manifest error case is made.
  if (!manifest.empty()) files["_manifest.xml"] = manifest;
  for (const std::string& m : members) files[m] = kwtest::SolidPng(40, 20, 0xFF00FF00);
  const std::string path = dir.Path(name);
  kwtest::WriteZip(path, files);
  return path;
}

// A 40 x 20 RGB picture as an uncompressed BigTIFF (libtiff's 64-bit form), written by hand.
std::string BigTiff(const CRasterImage& pic) {
  std::string out;
  // Appends the low byte first, as the "II" byte order demands: put(258, 2) gives 02 then 01.
  const auto put = [&](uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char(v >> (8 * i));
  };
  const uint32_t w = uint32_t(pic.GetWidth()), h = uint32_t(pic.GetHeight());
  out = "II+";
  // Added on its own because a zero inside the literal above would end the string there. With "+"
  // (43) it forms the 16-bit version number of BigTIFF.
  out += '\0';
  put(8, 2), put(0, 2), put(16, 8);  // offset size, reserved, first directory
  // Each entry takes 20 bytes on disk: tag 2, type 2, count 8, value 8. Entries stay in ascending
  // tag order, as TIFF requires. Data of up to 8 bytes sits in the value itself, so the three
  // 16-bit sample depths of 8 are packed into one number. The strip offset (273) is header 16,
  // entry count 8, ten entries of 20 and the closing link 8, which makes 232.
  const struct {
    uint16_t tag, type;
    uint64_t count, value;
  } tags[] = {{256, 4, 1, w}, {257, 4, 1, h}, {258, 3, 3, 0x0008000800080000ull >> 16},
              {259, 3, 1, 1}, {262, 3, 1, 2}, {273, 16, 1, 16 + 8 + 10 * 20 + 8},
              {277, 3, 1, 3}, {278, 4, 1, h}, {279, 4, 1, uint64_t(w) * h * 3},
              {284, 3, 1, 1}};
  // The number of entries must match both the table and the 10 in the strip offset, so adding a
  // tag means changing all three.
  put(10, 8);
  for (const auto& t : tags) put(t.tag, 2), put(t.type, 2), put(t.count, 8), put(t.value, 8);
  // A zero link to the next directory ends the chain. Pixel data starts directly after it, at
  // offset 232.
  put(0, 8);
  for (uint32_t y = 0; y < h; ++y) {
    // Rows are addressed through GetRowBytes because they may be padded; only the three bytes of
    // each pixel are written, so the strip is packed. Memory holds blue first and the file red
    // first, hence the order 2, 1, 0.
    const uint8_t* row = pic.GetPixels() + size_t(y) * pic.GetRowBytes();
    for (uint32_t x = 0; x < w; ++x)
      out += char(row[3 * x + 2]), out += char(row[3 * x + 1]), out += char(row[3 * x]);
  }
  return out;
}

}  // namespace

// A face decodes as the same picture does from a file of the member's name: formats that the
// content alone does not tell (TGA as most tools write it, without its footer) included.
TEST(ButtonFile, FacesOfEveryPictureFormatLoad) {
  CRasterImage pic;
  ASSERT_EQ(pic.Allocate(40, 20, 24), KITERR_NONE);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      uint8_t* p = pic.GetPixels() + size_t(y) * pic.GetRowBytes() + 3 * x;
      // The largest values are 39 * 6 = 234 and 19 * 12 = 228, so nothing wraps in a byte and no
      // two pixels are alike. A shifted or mirrored picture therefore cannot compare equal to the
      // right one.
      p[0] = uint8_t(x * 6), p[1] = uint8_t(y * 12), p[2] = 0x80;
    }
  const auto encode = [&](uint32_t format, const std::string& name) {
    // The buffer is far larger than the 2400 bytes of raw pixels and is cut to the written size
    // afterwards. The lambda uses EXPECT because ASSERT needs a void function; if a failed encode
    // leaves the size at 0, the empty check in the loop stops the test.
    std::string out(200000, '\0');
    size_t written = 0;
    EXPECT_EQ(pic.SaveToMemory(out.data(), out.size(), format, name, &written), KITERR_NONE)
        << name;
    out.resize(written);
    return out;
  };
  std::string tgaWithoutFooter = encode(IMGFMT_TGA, "face.tga");
  // The length is given so that the closing zero byte counts: 17 characters and the zero make 18.
  const std::string footer("TRUEVISION-XFILE.\0", 18);
  // A TGA footer is 26 bytes, two 4-byte offsets and this 18-byte signature. Data without it stays
  // as it is, and the size test keeps the subtraction from wrapping below zero.
  if (tgaWithoutFooter.size() > 26 &&
      tgaWithoutFooter.compare(tgaWithoutFooter.size() - 18, 18, footer) == 0)
    tgaWithoutFooter.resize(tgaWithoutFooter.size() - 26);
  const struct {
    const char* member;
    std::string bytes;
  } cases[] = {
      {"face.png", encode(IMGFMT_PNG, "face.png")},  {"face.jpg", encode(IMGFMT_JPEG, "face.jpg")},
      {"face.bmp", encode(IMGFMT_BMP, "face.bmp")},  {"face.pcx", encode(IMGFMT_PCX, "face.pcx")},
      {"face.tif", encode(IMGFMT_TIFF, "face.tif")}, {"big.tif", BigTiff(pic)},
      {"face.tga", encode(IMGFMT_TGA, "face.tga")},  {"bare.TGA", tgaWithoutFooter},
      {"face.psd", encode(IMGFMT_PSD, "face.psd")},  {"face.wmf", encode(IMGFMT_WMF, "face.wmf")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    ASSERT_FALSE(c.bytes.empty());
    kwtest::CTempFolder dir;
    // All six faces name the same member, so one picture in the archive is enough for a complete
    // manifest.
    const std::vector<std::string> faces(6, c.member);
    const std::string path = dir.Path("b.btn");
    kwtest::WriteZip(path, {{"_manifest.xml", ButtonManifest(faces)}, {c.member, c.bytes}});
    CButtonFile file;
    ASSERT_TRUE(file.Load(path)) << file.ErrorText;
    // Load also returns true when a face is left out, so the empty error text is what shows that
    // the picture decoded.
    EXPECT_EQ(file.ErrorText, "");
    // A size of -1 by -1 asks for the picture in its natural size.
    const CRasterImage* face = file.GetStateImage(0, -1, -1);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetWidth(), 40);
    EXPECT_EQ(face->GetHeight(), 20);
    // The same bytes read from a file of that name give the same picture.
    kwtest::WriteFile(dir.Path(c.member), c.bytes);
    CRasterImage fromFile;
    ASSERT_EQ(fromFile.LoadFromFile(dir.Path(c.member)), KITERR_NONE);
    ASSERT_EQ(fromFile.GetWidth(), 40);
    ASSERT_EQ(fromFile.GetHeight(), 20);
    // Equal row sizes are needed before memcmp, which runs over 20 whole rows of both pictures
    // with one length.
    ASSERT_EQ(face->GetRowBytes(), fromFile.GetRowBytes());
    EXPECT_EQ(
        std::memcmp(face->GetPixels(), fromFile.GetPixels(), size_t(face->GetRowBytes()) * 20), 0);
  }
}

TEST(ButtonFile, LoadsManifestAndFaces) {
  kwtest::CTempFolder dir;
  const std::string path = MakeBtn(
      dir, ButtonManifest(kSixFaces, 40, 60, "<FontColor>FF8000</FontColor><DeltaX>3</DeltaX>"),
      kSixFaces);
  CButtonFile file;
  ASSERT_TRUE(file.Load(path)) << file.ErrorText;
  EXPECT_EQ(file.ErrorText, "");
  EXPECT_EQ(file.Type, 2);
  EXPECT_EQ(file.Name, "Test");
  EXPECT_EQ(file.HitThreshold, 150);
  EXPECT_EQ(file.Text, "Go");
  EXPECT_EQ(file.Face, "Verdana");
  EXPECT_EQ(file.Size, 9);
  EXPECT_EQ(file.Bold, 1);
  EXPECT_EQ(file.CenterX, 40);
  EXPECT_EQ(file.CenterY, 60);
  EXPECT_EQ(file.States[0].FontColor, 0x0080FFu) << "red 255, green 128, blue 0";
  EXPECT_EQ(file.States[0].DeltaX, 3);
  // The colour given for the first face must not spread to its neighbour.
  EXPECT_EQ(file.States[1].FontColor, 0xFFFFFFu);
  EXPECT_EQ(file.ArchivePath, path);
  int w = 0, h = 0;
  file.GetImageSize(w, h);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 20);
  for (int face = 0; face < 6; ++face) EXPECT_NE(file.GetStateImage(face, -1, -1), nullptr);
}

TEST(ButtonFile, ManifestErrorsNameTheMissingPart) {
  kwtest::CTempFolder dir;
  struct Case {
    std::string manifest;
    const char* error;
  };
  std::string noDown = ButtonManifest(kSixFaces);
  // The second argument is a count, not an end position: the distance between the two tags plus 7
  // for "</Down>" itself. With the tags at 100 and 300, it removes 207 characters.
  noDown.erase(noDown.find("<Down>"), noDown.find("</Down>") + 7 - noDown.find("<Down>"));
  std::vector<std::string> noHighlightImage = kSixFaces;
  noHighlightImage[1] = "-";
  const Case cases[] = {
      {"", "Could not set XML data."},
      {"<Other/>", "Failed to find \"QX_Button\" XML tag."},
      {"<QX_Button><Down/></QX_Button>", "Failed to find \"Up\" XML tag."},
      {noDown, "Failed to find \"Down\" XML tag."},
      {ButtonManifest(noHighlightImage), "Failed to find \"Up\\Highlight\\Image\" XML tag."},
  };
  // The counter gives each case an archive of its own, c0.btn, c1.btn and so on.
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = MakeBtn(dir, c.manifest, kSixFaces, ("c" + std::to_string(n++) + ".btn").c_str());
    CButtonFile file;
    EXPECT_FALSE(file.Load(path)) << c.error;
    EXPECT_EQ(file.ErrorText, c.error);
  }
  // "Up\Highlight" without "Image" stops before "Down" is read.
  CButtonFile file;
  std::vector<std::string> downNamed = noHighlightImage;
  // A distinct name in the first Down face makes it plain whether Down was read: States[3] must
  // stay empty instead of holding it.
  downNamed[3] = "special.png";
  EXPECT_FALSE(file.ParseManifest(ButtonManifest(downNamed)));
  EXPECT_EQ(file.States[3].Image, "");
  EXPECT_EQ(file.States[2].Image, "ud.png") << "the rest of Up is still read";

  CButtonFile missing;
  EXPECT_FALSE(missing.Load(dir.Path("none.btn")));
  EXPECT_EQ(missing.ErrorText, "The file \"" + dir.Path("none.btn") + "\" does not exist.");
  // Not a zip archive.
  kwtest::WriteFile(dir.Path("junk.btn"), "not a zip");
  EXPECT_FALSE(missing.Load(dir.Path("junk.btn")));
}

TEST(ButtonFile, MissingArchiveImageLeavesTheFaceOut) {
  kwtest::CTempFolder dir;
  std::vector<std::string> members = kSixFaces;
  members.erase(members.begin());  // no "un.png"
  CButtonFile file;
  // A missing picture does not fail the load. It returns true, reports the face in ErrorText, and
  // the face's image is null whatever size is asked for.
  ASSERT_TRUE(file.Load(MakeBtn(dir, ButtonManifest(kSixFaces), members)));
  EXPECT_EQ(file.ErrorText, "Could not load Up > Normal image: \"un.png\".");
  EXPECT_EQ(file.GetStateImage(0, 10, 10), nullptr);
  int w = 0, h = 0;
  file.GetImageSize(w, h);
  // With face 0 absent the size falls back to 150 x 50; it is not taken from the other faces,
  // which are 40 x 20 here.
  EXPECT_EQ(w, 150);
  EXPECT_EQ(h, 50);
  EXPECT_NE(file.GetStateImage(3, -1, -1), nullptr);

  // A member that is no picture is left out the same way.
  std::map<std::string, std::string> files{{"_manifest.xml", ButtonManifest(kSixFaces)}};
  for (const auto& m : kSixFaces) files[m] = m == "dd.png" ? "garbage" : kwtest::SolidPng(4, 4, 0xFF000000);
  kwtest::WriteZip(dir.Path("bad.btn"), files);
  // The same object is loaded a second time, so the text expected next also shows that the earlier
  // message about "un.png" is gone.
  ASSERT_TRUE(file.Load(dir.Path("bad.btn")));
  EXPECT_EQ(file.ErrorText, "Could not load Down > Disabled image: \"dd.png\".");
  EXPECT_EQ(file.GetStateImage(5, -1, -1), nullptr);
}

TEST(ButtonFile, SharedMembersDecodeOnceAndScaledCopiesAreKept) {
  kwtest::CTempFolder dir;
  // "A.PNG" has no member of that exact spelling: names match without regard to case, so the six
  // faces share two members and two decodes.
  const std::vector<std::string> shared = {"a.png", "A.PNG", "a.png", "b.png", "b.png", "b.png"};
  CButtonFile file;
  ASSERT_TRUE(file.Load(MakeBtn(dir, ButtonManifest(shared), {"a.png", "b.png"})));
  EXPECT_EQ(file.DecodeCount(), 2);
  // Pointers are compared, not pixels: faces that name one member must share a single image
  // object.
  EXPECT_EQ(file.GetStateImage(0, -1, -1), file.GetStateImage(1, -1, -1));

  CRasterImage* natural = file.GetStateImage(0, 40, 20);
  EXPECT_EQ(natural, file.GetStateImage(0, -1, -1)) << "the natural size is not copied";
  CRasterImage* scaled = file.GetStateImage(0, 80, 30);
  ASSERT_NE(scaled, nullptr);
  EXPECT_NE(scaled, natural);
  EXPECT_EQ(scaled->GetWidth(), 80);
  EXPECT_EQ(scaled->GetHeight(), 30);
  EXPECT_EQ(file.GetStateImage(0, 80, 30), scaled) << "asked twice, resized once";
  CRasterImage* other = file.GetStateImage(0, 20, 10);
  EXPECT_EQ(other->GetWidth(), 20);
}

TEST(ButtonFile, WrittenManifestReadsBack) {
  CButtonFile file;
  file.Type = 3;
  // The ampersand and angle brackets must be escaped in the manifest text and come back unchanged.
  file.Name = "Blue & <bold>";
  file.HitThreshold = 99;
  file.Text = "OK";
  file.Face = "Tahoma";
  file.Italic = 1;
  file.CenterX = 45;
  // ParseManifest fails on a face without an image, so all six need a name before the text can be
  // read back.
  for (int i = 0; i < 6; ++i) file.States[i].Image = "face" + std::to_string(i) + ".png";
  file.States[0].FontColor = 0x0080FF;  // FF8000 in the manifest
  file.States[4].DeltaY = -2;
  const std::string text = file.WriteManifest();
  EXPECT_NE(text.find("<FontColor>FF8000</FontColor>"), std::string::npos) << text;
  // Version has to come before Type. If Version were missing, find would give npos, the largest
  // value, and the comparison would fail.
  EXPECT_EQ(text.find("<Version>1.0</Version>") < text.find("<Type>3</Type>"), true);

  CButtonFile back;
  ASSERT_TRUE(back.ParseManifest(text)) << back.ErrorText;
  EXPECT_EQ(back.Type, 3);
  EXPECT_EQ(back.Name, "Blue & <bold>");
  EXPECT_EQ(back.HitThreshold, 99);
  EXPECT_EQ(back.Face, "Tahoma");
  EXPECT_EQ(back.Italic, 1);
  EXPECT_EQ(back.CenterX, 45);
  EXPECT_EQ(back.States[0].FontColor, 0x0080FFu);
  EXPECT_EQ(back.States[4].DeltaY, -2);
  EXPECT_EQ(back.States[5].Image, "face5.png");
}

TEST(ButtonFile, PreviewFitShrinksByWholePerCents) {
  // Width decides: 200 of 400 is 50 per cent, giving 200 x 50, centred at (200 - 50) / 2 = 75 from
  // the top.
  EXPECT_EQ(FitButtonFace(400, 100, 200, 200), wxRect(0, 75, 200, 50));
  EXPECT_EQ(FitButtonFace(100, 40, 200, 200), wxRect(50, 80, 100, 40)) << "fits: natural size";
  // Height decides: 100 of 300 is 33 whole per cent. That gives 150 * 33 / 100 = 49 and 300 * 33 /
  // 100 = 99, both rounded down, and the left edge is (100 - 49) / 2 = 25.
  EXPECT_EQ(FitButtonFace(150, 300, 100, 100), wxRect(25, 0, 49, 99));
}
