// Button files (".btn"): reading, the manifest's errors, the image cache, scaling and writing.
#include <gtest/gtest.h>

#include "foundation/XmlDocument.h"
#include "objects/ButtonFile.h"
#include "tests/objects/DrawFixtures.h"

using kwtest::ButtonManifest;

namespace {

const std::vector<std::string> kSixFaces = {"un.png", "uh.png", "ud.png",
                                            "dn.png", "dh.png", "dd.png"};

// An archive holding the manifest and a 40 x 20 picture for each named member.
std::string MakeBtn(const kwtest::CTempFolder& dir, const std::string& manifest,
                    const std::vector<std::string>& members, const char* name = "b.btn") {
  std::map<std::string, std::string> files;
  if (!manifest.empty()) files["_manifest.xml"] = manifest;
  for (const std::string& m : members) files[m] = kwtest::SolidPng(40, 20, 0xFF00FF00);
  const std::string path = dir.Path(name);
  kwtest::WriteZip(path, files);
  return path;
}

}  // namespace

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
  ASSERT_TRUE(file.Load(MakeBtn(dir, ButtonManifest(kSixFaces), members)));
  EXPECT_EQ(file.ErrorText, "Could not load Up > Normal image: \"un.png\".");
  EXPECT_EQ(file.GetStateImage(0, 10, 10), nullptr);
  int w = 0, h = 0;
  file.GetImageSize(w, h);
  EXPECT_EQ(w, 150);
  EXPECT_EQ(h, 50);
  EXPECT_NE(file.GetStateImage(3, -1, -1), nullptr);

  // A member that is no picture is left out the same way.
  std::map<std::string, std::string> files{{"_manifest.xml", ButtonManifest(kSixFaces)}};
  for (const auto& m : kSixFaces) files[m] = m == "dd.png" ? "garbage" : kwtest::SolidPng(4, 4, 0xFF000000);
  kwtest::WriteZip(dir.Path("bad.btn"), files);
  ASSERT_TRUE(file.Load(dir.Path("bad.btn")));
  EXPECT_EQ(file.ErrorText, "Could not load Down > Disabled image: \"dd.png\".");
  EXPECT_EQ(file.GetStateImage(5, -1, -1), nullptr);
}

TEST(ButtonFile, SharedMembersDecodeOnceAndScaledCopiesAreKept) {
  kwtest::CTempFolder dir;
  const std::vector<std::string> shared = {"a.png", "A.PNG", "a.png", "b.png", "b.png", "b.png"};
  CButtonFile file;
  ASSERT_TRUE(file.Load(MakeBtn(dir, ButtonManifest(shared), {"a.png", "b.png"})));
  EXPECT_EQ(file.DecodeCount(), 2);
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
  file.Name = "Blue & <bold>";
  file.HitThreshold = 99;
  file.Text = "OK";
  file.Face = "Tahoma";
  file.Italic = 1;
  file.CenterX = 45;
  for (int i = 0; i < 6; ++i) file.States[i].Image = "face" + std::to_string(i) + ".png";
  file.States[0].FontColor = 0x0080FF;  // FF8000 in the manifest
  file.States[4].DeltaY = -2;
  const std::string text = file.WriteManifest();
  EXPECT_NE(text.find("<FontColor>FF8000</FontColor>"), std::string::npos) << text;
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
  EXPECT_EQ(FitButtonFace(400, 100, 200, 200), wxRect(0, 75, 200, 50));
  EXPECT_EQ(FitButtonFace(100, 40, 200, 200), wxRect(50, 80, 100, 40)) << "fits: natural size";
  EXPECT_EQ(FitButtonFace(150, 300, 100, 100), wxRect(25, 0, 49, 99));
}
