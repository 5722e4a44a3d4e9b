/*
 * Drives the document's paste and duplicate commands against a real document and checks the
 * objects, names, groups, selection and media files that result. Tests within one project build
 * their text from objects already on a page, while the tests for another project write the XML by
 * hand, with a different source path and a list of media files. That source path and page decide
 * how a paste places its objects. The tests about media also look on disk, since a pasted image
 * must end up naming a file that holds the right bytes.
 */
#include <filesystem>
#include <set>

#include "foundation/Paths.h"
#include "foundation/XmlValues.h"
#include "objects/KivraImageObject.h"
#include "objects/ObjectClipboard.h"
#include "objects/XmlHelpers.h"
#include "tests/document/ArrangeFixture.h"

namespace {

namespace fs = std::filesystem;
using kwtest::WriteFile;

// Adds two shortcuts to the arrange fixture: one makes clipboard text without touching a system
// clipboard, the other reaches the newest object. The pointers they hand out belong to the page
// and last only as long as the object stays on it.
class ClipboardTest : public kwtest::ArrangeFixture {
 protected:
  // The clipboard text that copying these objects of page "A" of the open project gives.
  std::string Copied(const std::vector<std::string>& names, int pageIndex = 0) {
    // Objects go in by the order of the names given, and the pastes below append in that order, so
    // tests can find copies by index. The page name is always "A", so pageIndex has to be the page
    // of that name for the source to be true.
    std::vector<CKivraBaseObject*> objects;
    for (const std::string& name : names) objects.push_back(Obj(name, pageIndex));
    return BuildObjectClipboardText("A", doc->GetPathName(), objects);
  }
  // Reads the current page, not page 0, so a test that pastes elsewhere must switch pages first.
  // The page must hold an object, because back() on an empty vector is undefined.
  CKivraBaseObject* Last() { return doc->GetCurrentPage()->Objects.back().get(); }
};

// A paste onto the source page shifts each object by 10 both ways so that it doesn't hide its
// original: Button1 goes from left 10, bottom 40 to left 20, bottom 50.
TEST_F(ClipboardTest, PasteOnItsOwnPageOffsetsRenamesAndSelects) {
  Add("Button1", 10, 20, 60, 40, 0, DOT_BUTTON);
  Add("Spot", 100, 100, 120, 120);
  // An original is selected beforehand so that the check on Selected also proves that the paste
  // replaces the old selection instead of adding to it.
  doc->SelectObjectByName("Spot", -1);
  const std::string text = Copied({"Button1", "Spot"});
  const size_t steps = UndoCount();
  doc->PasteObjectsText(0, text);
  const auto& objects = doc->GetPage(0)->Objects;
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_EQ(objects[2]->Name, "Button2");
  EXPECT_EQ(objects[2]->Left, 20);
  EXPECT_EQ(objects[2]->Bottom, 50);
  EXPECT_NE(objects[3]->Name, "Spot");
  EXPECT_EQ(objects[3]->Left, 110);
  EXPECT_EQ(doc->GetPage(0)->Selected,
            (std::vector<std::string>{objects[2]->Name, objects[3]->Name}));
  // The last object pasted becomes the primary one.
  EXPECT_EQ(doc->GetPrimarySelectedName(-1), objects[3]->Name);
  EXPECT_EQ(UndoCount(), steps);  // the command records the step, not the paste
}

TEST_F(ClipboardTest, PasteOnAnotherPageKeepsPositionsAndFreeNames) {
  Add("Button1", 10, 20, 60, 40, 0, DOT_BUTTON);
  Add("Spot", 100, 100, 120, 120);
  const std::string text = Copied({"Button1", "Spot"});
  // Only "Spot" is taken on the second page, so Button1 keeps its name there while the pasted Spot
  // has to get another. Names need to be unique per page, not across the project.
  Add("Spot", 0, 0, 5, 5, 0, DOT_HOTSPOT, 1);
  // Last() looks at the current page, so the checks below depend on this switch.
  doc->SetCurrentPage(1, true);
  doc->PasteObjectsText(1, text);
  ASSERT_EQ(doc->GetPage(1)->Objects.size(), 3u);
  EXPECT_EQ(Obj("Button1", 1)->Left, 10);
  EXPECT_NE(Last()->Name, "Spot");
  EXPECT_EQ(Last()->Left, 100);
}

TEST_F(ClipboardTest, EachPasteGivesCopiedGroupsFreshIds) {
  Add("A1", 0, 0, 10, 10, 5);
  Add("A2", 0, 0, 10, 10, 5);
  Add("B1", 0, 0, 10, 10, 6);
  // New group ids are counted up from this value, so it must be at least the highest id in use,
  // here 6, or a copy could join an existing group.
  doc->m_projectInfo.CurrentGroup = 6;
  const std::string text = Copied({"A1", "A2", "B1"});
  doc->PasteObjectsText(0, text);
  doc->PasteObjectsText(0, text);
  const auto& o = doc->GetPage(0)->Objects;
  ASSERT_EQ(o.size(), 9u);
  // Indexes 3 to 5 are the first paste and 6 to 8 the second. Members of one source group stay
  // together, and different source groups stay apart.
  EXPECT_EQ(o[3]->Group, o[4]->Group);
  EXPECT_NE(o[3]->Group, o[5]->Group);
  EXPECT_EQ(o[6]->Group, o[7]->Group);
  // The two original ids and the two new ids of each paste make six. A set drops duplicates, so a
  // size of 6 proves that none was reused.
  std::set<uint32_t> ids{5, 6, o[3]->Group, o[5]->Group, o[6]->Group, o[8]->Group};
  EXPECT_EQ(ids.size(), 6u);
}

TEST_F(ClipboardTest, PendingInsertPointTakesTheFirstObjectAndKeepsOffsets) {
  Add("A", 10, 20, 30, 40);
  Add("B", 30, 50, 35, 55);
  const std::string text = Copied({"A", "B"});
  // The waiting insert point overrides the usual offset of 10. The shift is taken from the first
  // object: A moves from (10, 20) to (300, 200), which is +290 and +180, so B goes from (30, 50)
  // to (320, 230).
  doc->m_bPendingInsert = 1;
  doc->m_pendingInsertX = 300;
  doc->m_pendingInsertY = 200;
  doc->PasteObjectsText(0, text);
  const auto& o = doc->GetPage(0)->Objects;
  ASSERT_EQ(o.size(), 4u);
  EXPECT_EQ(o[2]->Left, 300);
  EXPECT_EQ(o[2]->Bottom, 220);
  EXPECT_EQ(o[3]->Left, 320);
  EXPECT_EQ(o[3]->Top, 230);
  // The point serves one paste; left set, it would also catch the next one.
  EXPECT_EQ(doc->m_bPendingInsert, 0);
}

TEST_F(ClipboardTest, TextWithoutObjectsAddsNothing) {
  Add("A", 0, 0, 10, 10);
  const std::string empty = Copied({});
  struct Case {
    const char* what;
    std::string text;
    // Whether the paste drops the selection. Text that starts with the clipboard tag does so even
    // when it yields no object, while foreign text leaves the selection alone.
    bool clears;
  } cases[] = {
      {"no objects", empty, true},
      {"damaged", "<QX_CB_CARD_OBJECTS><Object>", true},
      {"other text", "hello", false},
  };
  for (const Case& c : cases) {
    // Selected anew for each case, since the case before may have cleared it.
    doc->SelectObjectByName("A", -1);
    doc->PasteObjectsText(0, c.text);
    EXPECT_EQ(doc->GetPage(0)->Objects.size(), 1u) << c.what;
    EXPECT_EQ(doc->GetPage(0)->Selected.empty(), c.clears) << c.what;
  }
}

TEST_F(ClipboardTest, DuplicateSelectsOnlyTheCopies) {
  Add("A", 0, 0, 10, 10, 4);
  Add("B", 20, 0, 30, 10, 4);
  Add("C", 40, 0, 50, 10);
  // The copies take the next id after this one, 5, and share it, so they form a group apart from
  // the originals in group 4.
  doc->m_projectInfo.CurrentGroup = 4;
  Select({"A", "B"});
  doc->DuplicateSelectedObjects();
  // C isn't selected, so only A and B are copied, to indexes 3 and 4.
  const auto& o = doc->GetPage(0)->Objects;
  ASSERT_EQ(o.size(), 5u);
  EXPECT_EQ(doc->GetPage(0)->Selected, (std::vector<std::string>{o[3]->Name, o[4]->Name}));
  EXPECT_EQ(o[3]->Left, 10);
  EXPECT_EQ(o[4]->Top, 10);
  EXPECT_EQ(o[3]->Group, 5u);
  EXPECT_EQ(o[4]->Group, 5u);
  EXPECT_NE(o[3]->Name, "A");
  EXPECT_EQ(doc->GetPrimarySelectedName(-1), o[4]->Name);
}

TEST_F(ClipboardTest, PasteFromAnotherProjectCopiesOnlyReferencedMedia) {
  const std::string dst = projects / "Dst/Dst.kw6";
  const std::string src = projects / "Src/Src.kw6";
  WriteFile(dst, "<DocumentData/>");
  WriteFile(src, "<DocumentData/>");
  const std::string srcRoot = projects / "Src/CD_Root/Kivra/Images/";
  WriteFile(srcRoot + "pic.png", "png");
  WriteFile(srcRoot + "unused.png", "png");
  WriteFile(srcRoot + "tool.exe", "exe");
  WriteFile(projects / "outside.png", "png");
  doc->SetPathName(dst, false);
  ASSERT_TRUE(doc->m_projectResources.Open(dst));

  // This object is only a source for the XML and never joins a page, so it can still be compared
  // with the pasted one afterwards.
  auto image = CreateObjectOfType(DOT_IMAGE);
  image->Name = "Image1";
  static_cast<CKivraImageObject*>(image.get())->Filename = "Kivra\\Images\\pic.png";
  CXmlDocument x;
  x.AddElement(kObjectClipboardTag);
  XmlWriteString(x, "SourcePageName", "A");
  XmlWriteString(x, "SourceProjectName", src);
  EXPECT_TRUE(image->WriteXml(x));
  kwobjects::AddAndEnter(x, "MediaFiles");
  // Being listed isn't enough to be copied: only pic.png is both used by the pasted image and
  // inside the source project. The others are an unused picture, a program and a file outside the
  // project.
  for (const std::string& file : {srcRoot + "pic.png", srcRoot + "unused.png",
                                  srcRoot + "tool.exe", projects / "outside.png"})
    XmlWriteString(x, "File", file);
  x.LeaveElement();

  doc->PasteObjectsText(0, x.GetDocText());
  ASSERT_EQ(doc->GetPage(0)->Objects.size(), 1u);
  EXPECT_EQ(Last()->Left, image->Left);  // another project: no offset
  const std::string images = projects / "Dst/CD_Root/Kivra/Images/";
  EXPECT_TRUE(fs::exists(images + "pic.png"));
  EXPECT_FALSE(fs::exists(images + "unused.png"));
  EXPECT_FALSE(fs::exists(images + "outside.png"));
  // The program is looked for in the whole destination, not just in Images, because a copy could
  // land in another resource folder.
  for (const auto& entry : fs::recursive_directory_iterator(projects / "Dst"))
    EXPECT_NE(entry.path().filename(), "tool.exe");
}

TEST_F(ClipboardTest, PasteFromAnotherProjectShowsTheCopiesAfterANameClash) {
  const std::string dst = projects / "Dst/Dst.kw6";
  const std::string src = projects / "Src/Src.kw6";
  WriteFile(dst, "<DocumentData/>");
  WriteFile(src, "<DocumentData/>");
  const std::string srcImages = projects / "Src/CD_Root/Kivra/Images/";
  const std::string dstImages = projects / "Dst/CD_Root/Kivra/Images/";
  WriteFile(srcImages + "pic.png", "source picture");
  WriteFile(srcImages + "logo.png", "source logo");
  // This project has a picture of its own under the same name.
  WriteFile(dstImages + "pic.png", "own picture");
  doc->SetPathName(dst, false);
  ASSERT_TRUE(doc->m_projectResources.Open(dst));
  doc->m_preferences.ResConflictAction = 0;  // a new name beside the existing file

  CXmlDocument x;
  x.AddElement(kObjectClipboardTag);
  XmlWriteString(x, "SourcePageName", "A");
  XmlWriteString(x, "SourceProjectName", src);
  // One picture clashes with a file of the destination and the other doesn't, so the test shows
  // that only the clashing one gets a new name.
  for (const char* file : {"pic.png", "logo.png"}) {
    auto image = CreateObjectOfType(DOT_IMAGE);
    image->Name = std::string("Show_") + file;
    static_cast<CKivraImageObject*>(image.get())->Filename =
        std::string("Kivra\\Images\\") + file;
    EXPECT_TRUE(image->WriteXml(x));
  }
  kwobjects::AddAndEnter(x, "MediaFiles");
  XmlWriteString(x, "File", srcImages + "pic.png");
  XmlWriteString(x, "File", srcImages + "logo.png");
  x.LeaveElement();

  doc->PasteObjectsText(0, x.GetDocText());
  ASSERT_EQ(doc->GetPage(0)->Objects.size(), 2u);
  // Follows the pasted object's own Filename to the bytes on disk, which catches a copy that was
  // renamed while the object still names the old file.
  const auto shown = [&](size_t i) {
    const auto& image = static_cast<const CKivraImageObject&>(*doc->GetPage(0)->Objects[i]);
    return kwtest::ReadFile(doc->m_projectResources.GetAbsolutePath(image.Filename));
  };
  EXPECT_NE(static_cast<const CKivraImageObject&>(*doc->GetPage(0)->Objects[0]).Filename,
            "Kivra\\Images\\pic.png");
  EXPECT_EQ(shown(0), "source picture");
  EXPECT_EQ(static_cast<const CKivraImageObject&>(*doc->GetPage(0)->Objects[1]).Filename,
            "Kivra\\Images\\logo.png");
  EXPECT_EQ(shown(1), "source logo");
  EXPECT_EQ(kwtest::ReadFile(dstImages + "pic.png"), "own picture");
}

// A pasted object's file reached through a link of the source project is copied only when the
// link leads inside the source's folders; one that leads out is said by its name and none of
// its bytes are copied.
TEST_F(ClipboardTest, PasteFromAnotherProjectNeverFollowsALinkOutOfIt) {
  const std::string dst = projects / "Dst/Dst.kw6";
  const std::string src = projects / "Src/Src.kw6";
  WriteFile(dst, "<DocumentData/>");
  WriteFile(src, "<DocumentData/>");
  const std::string srcImages = projects / "Src/CD_Root/Kivra/Images/";
  const std::string outside = projects / "outside";
  WriteFile(srcImages + "pic.png", "inside picture");
  WriteFile(outside + "/secret.png", "SECRET");
  WriteFile(outside + "/folder/inner.png", "SECRET");
  fs::create_symlink(outside + "/secret.png", srcImages + "secret.png");
  fs::create_symlink(outside + "/folder", srcImages + "ext");
  // Relative link targets resolve from the link's own folder, so this one dangles and "pic.png"
  // below leads to the picture beside it.
  fs::create_symlink("nothing.png", srcImages + "gone.png");
  fs::create_symlink("pic.png", srcImages + "alias.png");
  doc->SetPathName(dst, false);
  ASSERT_TRUE(doc->m_projectResources.Open(dst));
  struct Case {
    const char* name;
    // stored is the name the image object carries and listed the path in MediaFiles. They may
    // differ in case, as in the first row, where the message gives the name as it is on disk.
    std::string stored, listed;
    std::string said;  // the message, empty for none
    bool copied;
  } cases[] = {
      {"a file link out, named in another case", "Kivra\\Images\\SECRET.png",
       srcImages + "secret.png",
       LinkOutOfFolderSentence("Kivra/Images/secret.png", outside + "/secret.png"), false},
      {"a folder link out", "Kivra\\Images\\ext\\inner.png", srcImages + "ext/inner.png",
       LinkOutOfFolderSentence("Kivra/Images/ext", outside + "/folder"), false},
      {"a link that leads nowhere", "Kivra\\Images\\gone.png", srcImages + "gone.png", "", false},
      {"a link inside", "Kivra\\Images\\alias.png", srcImages + "alias.png", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with an empty page and no messages, so index 0 and the message count belong
    // to this paste alone.
    doc->GetPage(0)->Objects.clear();
    prompt.messages.clear();
    auto image = CreateObjectOfType(DOT_IMAGE);
    image->Name = "Image1";
    static_cast<CKivraImageObject*>(image.get())->Filename = c.stored;
    CXmlDocument x;
    x.AddElement(kObjectClipboardTag);
    XmlWriteString(x, "SourcePageName", "A");
    XmlWriteString(x, "SourceProjectName", src);
    EXPECT_TRUE(image->WriteXml(x));
    kwobjects::AddAndEnter(x, "MediaFiles");
    XmlWriteString(x, "File", c.listed);
    x.LeaveElement();

    doc->PasteObjectsText(0, x.GetDocText());
    // The object is pasted even when its file is refused or can't be found.
    ASSERT_EQ(doc->GetPage(0)->Objects.size(), 1u);
    if (c.said.empty()) {
      EXPECT_TRUE(prompt.messages.empty());
    } else {
      ASSERT_EQ(prompt.messages.size(), 1u);
      EXPECT_EQ(prompt.messages[0].text, c.said);
    }
    const auto& pasted = static_cast<const CKivraImageObject&>(*doc->GetPage(0)->Objects[0]);
    const std::string shown = doc->m_projectResources.GetAbsolutePath(pasted.Filename);
    // ReadFile gives an empty string for a file that doesn't exist, so a picture that wasn't
    // copied compares unequal without an error.
    EXPECT_EQ(kwtest::ReadFile(shown) == "inside picture", c.copied) << shown;
    for (const auto& entry : fs::recursive_directory_iterator(projects / "Dst")) {
      // is_regular_file looks through links, so a link copied as a link would still be read here
      // and show the outside bytes.
      if (!entry.is_regular_file()) continue;
      EXPECT_NE(kwtest::ReadFile(entry.path()), "SECRET") << entry.path();
    }
  }
}

}  // namespace
