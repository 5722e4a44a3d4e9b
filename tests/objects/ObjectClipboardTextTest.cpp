/*
 * Checks the XML text that carries design objects over the clipboard: how it is recognised, how
 * its group numbers are mapped, and what pasting does to a page and to the media files of a
 * project. The text is either built from real objects or put together by hand with Card and
 * ObjectElement. A fake editor supplies the project path, which together with the page name
 * decides whether a paste counts as one onto the source page. The media fixture adds a real folder
 * tree and a document service that resolves stored paths in it, so that existing and missing files
 * can be told apart.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "EditFakes.h"
#include "ObjectTestSupport.h"
#include "foundation/Paths.h"
#include "foundation/TextFile.h"
#include "foundation/XmlDocument.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraVideoObject.h"
#include "objects/ObjectClipboard.h"

namespace fs = std::filesystem;
using kwtest::CFakePage;

namespace {

// Stored paths resolve below one base folder.
class CBaseFolderDoc : public CDesignDocServices {
 public:
  // An empty path stays empty, so an object without a file does not resolve to the base folder
  // itself. Parent steps are not folded: "..\..\secret.txt" becomes Base followed by
  // "/../../secret.txt".
  std::string GetAbsolutePath(const std::string& relative) override {
    return relative.empty() ? std::string() : Base + "/" + StoredToNativePath(relative);
  }
  std::string Base;
};

// Adds the root element the paste looks for; the children have to bring their own line ends.
std::string Card(const std::string& children) {
  return "<QX_CB_CARD_OBJECTS>\r\n" + children + "</QX_CB_CARD_OBJECTS>\r\n";
}

std::string ObjectElement(const std::string& children) {
  return "<Object>\r\n" + children + "</Object>\r\n";
}

// The tag has to open the text at its first character and be closed by ">" at once, with case
// ignored. A declaration, a leading blank, a self-closing tag or a text cut short therefore all
// fail.
TEST(ObjectClipboardText, RecognisedByItsStartTagOnly) {
  const struct {
    const char* text;
    bool expected;
  } cases[] = {
      {"<QX_CB_CARD_OBJECTS>\r\n<SourcePageName/>", true},
      {"<qx_cb_card_objects><x/></qx_cb_card_objects>", true},
      {"<?xml version=\"1.0\"?><QX_CB_CARD_OBJECTS/>", false},
      {" <QX_CB_CARD_OBJECTS>", false},
      {"<QX_CB_CARD_OBJECTS/>", false},
      {"<QX_CB_CARD", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, IsXmlTextOfType(c.text, kObjectClipboardTag)) << c.text;
  // The tag name may have up to 48 characters. One more is refused even though the text matches it
  // exactly.
  const std::string tag48(48, 'A'), tag49(49, 'A');
  EXPECT_TRUE(IsXmlTextOfType("<" + tag48 + ">", tag48));
  EXPECT_FALSE(IsXmlTextOfType("<" + tag49 + ">", tag49));
}

class ObjectPaste : public ::testing::Test {
 protected:
  kwtest::CFakeEdit& edit() { return installed.edit; }
  // Declared before the page, so the fake editor is in place while the page is constructed and is
  // destroyed after it.
  kwtest::CInstalledEdit installed;
  CFakePage page{"Page 1"};
};

// The element of type 13 and the one without a type are skipped without ending the paste, so the
// elements around them still arrive and the result counts only those.
TEST_F(ObjectPaste, ThreeObjectsWithABadMiddleKindPasteTheOuterTwo) {
  page.Add(DOT_BUTTON, "Button1");
  // The old selection is there to be replaced: at the end only the pasted objects are selected.
  page.Selected = {"Button1"};
  const std::string text = Card(
      "<SourcePageName>page 1</SourcePageName>\r\n"
      "<SourceProjectName></SourceProjectName>\r\n" +
      ObjectElement("<Type>0</Type>\r\n<Name>Button1</Name>\r\n<Coordinates>\r\n<Left>5</Left>\r\n"
                    "<Top>6</Top>\r\n<Right>105</Right>\r\n<Bottom>56</Bottom>\r\n"
                    "</Coordinates>\r\n<Group>3</Group>\r\n") +
      ObjectElement("<Type>13</Type>\r\n<Name>Odd1</Name>\r\n") +
      ObjectElement("<Name>NoType</Name>\r\n") +
      ObjectElement("<Type>1</Type>\r\n<Name>Label7</Name>\r\n<Group>9</Group>\r\n") +
      "<MediaFiles/>\r\n");
  std::vector<ClipboardGroupMapEntry> groups;
  edit().CurrentPage = 0;
  // The map has to be made before the paste, which takes it as an argument to turn old group
  // numbers into new ones. New numbers follow the order of the text: 3 gets 101, then 9 gets 102.
  MapClipboardGroupsOfText(text, groups);
  ASSERT_EQ(2u, groups.size());
  EXPECT_EQ(9u, groups[0].OldGroup);  // the last group found stands at the head
  EXPECT_EQ(102u, groups[0].NewGroup);
  EXPECT_EQ(3u, groups[1].OldGroup);
  EXPECT_EQ(101u, groups[1].NewGroup);

  EXPECT_EQ(2, PasteObjectClipboardText(page, text, nullptr, groups));
  ASSERT_EQ(3u, page.Objects.size());
  const CKivraBaseObject& button = *page.Objects[1];
  const CKivraBaseObject& label = *page.Objects[2];
  // "Button1" is taken on this page, so the next free number is used. "Label7" is free and stays.
  EXPECT_EQ("Button2", button.Name);
  EXPECT_EQ(DOT_BUTTON, button.Type);
  // Pasted on the page they came from (its name compared without regard to case): moved.
  EXPECT_EQ(15, button.Left);
  // All four edges move by 10, so (5, 6, 105, 56) becomes (15, 16, 115, 66) and the size is kept.
  EXPECT_EQ(16, button.Top);
  EXPECT_EQ(115, button.Right);
  EXPECT_EQ(66, button.Bottom);
  EXPECT_EQ(101u, button.Group);
  EXPECT_EQ("Label7", label.Name);
  EXPECT_EQ(102u, label.Group);
  EXPECT_EQ((std::vector<std::string>{"Button2", "Label7"}), page.Selected);
  // The object pasted last becomes the primary one.
  EXPECT_EQ("Label7", page.Primary);
}

TEST_F(ObjectPaste, OffsetOnlyOnTheSourcePageAndPointPlacesTheTopLeftCorner) {
  auto button = CreateObjectOfType(DOT_BUTTON);
  button->Name = "Button1";
  button->Left = 20, button->Top = 30, button->Right = 70, button->Bottom = 50;
  // The text below names the project as "/p/A.KW6". It still counts as this project, so paths are
  // compared without regard to case.
  edit().PathName = "/p/a.kw6";
  const std::string fromThisPage =
      BuildObjectClipboardText("Page 1", "/p/A.KW6", {button.get()});
  ASSERT_TRUE(IsXmlTextOfType(fromThisPage, kObjectClipboardTag));

  // On another page nothing is in the way: the object keeps its place and its name.
  CFakePage other("Page 2");
  EXPECT_EQ(1, PasteObjectClipboardText(other, fromThisPage, nullptr, {}));
  EXPECT_EQ(20, other.Objects[0]->Left);
  EXPECT_EQ("Button1", other.Objects[0]->Name);

  EXPECT_EQ(1, PasteObjectClipboardText(page, fromThisPage, nullptr, {}));
  // Back on the source page the object moves by 10 in each direction, from (20, 30) to (30, 40).
  EXPECT_EQ(30, page.Objects[0]->Left);
  EXPECT_EQ(40, page.Objects[0]->Top);

  // From another project, the same page name is another page.
  edit().PathName = "/q/b.kw6";
  EXPECT_EQ(1, PasteObjectClipboardText(page, fromThisPage, nullptr, {}));
  EXPECT_EQ(20, page.Objects[1]->Left);
  // The position is kept, but the name is not, because the paste before this one already put a
  // "Button1" on the page.
  EXPECT_EQ("Button2", page.Objects[1]->Name);

  // A given point replaces the offset. The size of 50 by 20 is kept, which puts the far corner at
  // (350, 420).
  const wxPoint at(300, 400);
  EXPECT_EQ(1, PasteObjectClipboardText(page, fromThisPage, &at, {}));
  const CKivraBaseObject& placed = *page.Objects[2];
  EXPECT_EQ(300, placed.Left);
  EXPECT_EQ(400, placed.Top);
  EXPECT_EQ(350, placed.Right);
  EXPECT_EQ(420, placed.Bottom);
}

TEST_F(ObjectPaste, TextWithoutObjectsOrOfAnotherKindPastesNothing) {
  page.Add(DOT_BUTTON, "Button1");
  page.Selected = {"Button1"};
  page.Primary = "Button1";
  // A text with another root is turned away before anything changes, so the selection survives.
  EXPECT_EQ(0, PasteObjectClipboardText(page, "<Other><Object/></Other>", nullptr, {}));
  EXPECT_EQ("Button1", page.Primary);
  // With the right root the paste goes ahead and clears the selection, even though there is no
  // object to select afterwards. Both cases return 0, so the return value alone does not tell them
  // apart.
  EXPECT_EQ(0, PasteObjectClipboardText(
                   page, Card("<SourcePageName>Page 1</SourcePageName>\r\n<MediaFiles/>\r\n"),
                   nullptr, {}));
  EXPECT_TRUE(page.Selected.empty());
  EXPECT_EQ("", page.Primary);
  EXPECT_EQ(1u, page.Objects.size());
}

class ObjectClipboardMedia : public ObjectPaste {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it has to be writable and cannot be a
    // pointer to a literal.
    char tmpl[] = "/tmp/kw-clip-XXXXXX";
    root = mkdtemp(tmpl);
    images = root + "/A/CD_Root/Kivra/Images";
    fs::create_directories(images);
    for (const char* name : {"pic.png", "other.png", "click.wav"})
      ASSERT_EQ(0, WriteTextFile(images + "/" + name, name));
    // Lies two levels above the document's base folder, exactly where the video's relative path
    // below leads.
    ASSERT_EQ(0, WriteTextFile(root + "/secret.txt", "secret"));
    doc.services.Base = root + "/A/CD_Root";
  }
  // GoogleTest calls this even when an ASSERT in SetUp failed, so the folder is removed in that
  // case too.
  void TearDown() override { fs::remove_all(root); }

  std::string root, images;
  kwtest::CInstalled<CBaseFolderDoc> doc;
};

TEST_F(ObjectClipboardMedia, CopyListsExistingMediaOnceAndPasteCopiesOnlyReferencedOnes) {
  auto image = CreateObjectOfType(DOT_IMAGE);
  auto& img = dynamic_cast<CKivraImageObject&>(*image);
  img.Name = "Image1";
  img.Filename = "Kivra\\Images\\pic.png";
  img.MouseClickSndMode = 2;
  img.MouseClickSound = "Kivra\\Images\\click.wav";
  img.MouseOverSndMode = 1;  // the standard sound: no file of its own
  img.MouseOverSound = "Kivra\\Images\\other.png";
  auto button = CreateObjectOfType(DOT_BUTTON);
  auto& btn = dynamic_cast<CKivraButtonObject&>(*button);
  btn.Name = "Button1";
  // There is no such file on disk, so it must not appear in the media list.
  btn.Filename = "Kivra\\Buttons\\missing.btn";
  btn.MouseOverSndMode = 2;
  // A second use of the image's file, which the list must hold only once.
  btn.MouseOverSound = "Kivra\\Images\\pic.png";
  auto video = CreateObjectOfType(DOT_VIDEO);
  auto& vid = dynamic_cast<CKivraVideoObject&>(*video);
  vid.Name = "Video1";
  vid.MovieFile = "..\\..\\secret.txt";  // names a file outside the project

  const std::string project = root + "/A/a.kw6";
  const std::string text =
      BuildObjectClipboardText("Page 1", project, {image.get(), button.get(), video.get()});
  CXmlDocument parsed;
  ASSERT_TRUE(parsed.SetDocText(text));
  ASSERT_TRUE(parsed.FindElement("QX_CB_CARD_OBJECTS/MediaFiles"));
  std::vector<std::string> files;
  // FindChildElement moves on from the current child, so the position is reset to start at the
  // first entry.
  parsed.ResetChildPosition();
  while (parsed.FindChildElement("File"))
    files.push_back(parsed.GetElementDataAt(parsed.GetCurrentChildIndex()));
  // The order follows the objects and their fields. Copying lists the video's file although it
  // lies outside the project; it is the paste that leaves it out.
  EXPECT_EQ((std::vector<std::string>{images + "/pic.png", images + "/click.wav",
                                      root + "/A/CD_Root/../../secret.txt"}),
            files);

  // The same project: nothing is copied.
  edit().PathName = project;
  EXPECT_EQ(3, PasteObjectClipboardText(page, text, nullptr, {}));
  EXPECT_TRUE(edit().Added.empty());

  // Another project: the referenced files inside the source project, nothing else, also not
  // what a tampered text adds to its list.
  std::string tampered = text;
  // Adds one file inside the source project that no object refers to in sound mode 2, and one
  // outside the project. Both exist on disk, so a missing file cannot be the reason they are not
  // copied.
  const std::string extra = "<File>" + images + "/other.png</File>\r\n<File>" + root +
                            "/secret.txt</File>\r\n";
  tampered.insert(tampered.find("</MediaFiles>"), extra);
  // The path decides whether files are copied at all, so it has to change before the paste.
  edit().PathName = root + "/B/b.kw6";
  CFakePage other("Page 9");
  EXPECT_EQ(3, PasteObjectClipboardText(other, tampered, nullptr, {}));
  EXPECT_EQ((std::vector<std::string>{images + "/pic.png", images + "/click.wav"}),
            edit().Added);
  // Each pasted object shows the copy made here, under the path the project gave it; what was
  // not copied keeps its path.
  ASSERT_EQ(other.Objects.size(), 3u);
  const auto& pastedImage = dynamic_cast<CKivraImageObject&>(*other.Objects[0]);
  // The name ending in "copied" is the path the fake project hands back for a file it takes in,
  // which is why the picture and the sounds end up with the same one.
  EXPECT_EQ(pastedImage.Filename, "Kivra\\Images\\copied");
  EXPECT_EQ(pastedImage.MouseClickSound, "Kivra\\Images\\copied");
  EXPECT_EQ(pastedImage.MouseOverSound, "Kivra\\Images\\other.png");
  const auto& pastedButton = dynamic_cast<CKivraButtonObject&>(*other.Objects[1]);
  EXPECT_EQ(pastedButton.Filename, "Kivra\\Buttons\\missing.btn");
  EXPECT_EQ(pastedButton.MouseOverSound, "Kivra\\Images\\copied");
  EXPECT_EQ(dynamic_cast<CKivraVideoObject&>(*other.Objects[2]).MovieFile,
            "..\\..\\secret.txt");
}

}  // namespace
