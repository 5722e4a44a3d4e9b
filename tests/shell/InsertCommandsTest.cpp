/*
 * Drives CInsertCommands on a design document and checks what an insertion leaves behind: objects,
 * selection, undo list, modified flag and the recorded redraws. Scripted hooks stand in for the
 * dialogs, so a test sets the file or address a user would give and leaves it unset for a cancel.
 * A failed or cancelled insertion must leave the page and the undo list as they were, yet still
 * use up the pending context point. The plug-in tests extend the same fixture with plug-in files
 * on disk and a scripted property sheet.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "document/DesignDoc.h"
#include "objects/KivraPluginObject.h"
#include "properties/sheet/ObjPropSheetBuilder.h"
#include "objects/KivraFlashObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraVideoObject.h"
#include "objects/KivraWebObject.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/CommandTable.h"
#include "objects/KivraTextObject.h"
#include "tests/shell/EditCommandsSupport.h"

namespace {

using kwtest::EditCommandsTest;

// An uncompressed SWF header whose frame is width x height pixels.
std::string SwfHeader(int width, int height) {
  // The rectangle opens with a 5-bit count of the bits per field, so acc starts as 14 and used as
  // 5; xmin, xmax, ymin and ymax follow. Fourteen signed bits reach 8191 twips, so neither side
  // may exceed 409 pixels.
  const int bits = 14;  // 300 pixels are 6000 twips, signed
  std::vector<uint32_t> fields = {0, uint32_t(width * 20), 0, uint32_t(height * 20)};
  std::vector<uint8_t> rect;
  uint64_t acc = bits;
  int used = 5;
  for (uint32_t f : fields) {
    acc = (acc << bits) | f;
    used += bits;
  }
  // 5 + 4 x 14 = 61 bits round up to 8 bytes, and the shift by 3 puts the padding at the low end.
  // This just fits the 64-bit acc: fields of 15 bits would overflow it.
  const int bytes = (used + 7) / 8;
  acc <<= (bytes * 8 - used);
  for (int i = bytes - 1; i >= 0; --i) rect.push_back(uint8_t(acc >> (i * 8)));
  std::string out = "FWS";
  out += char(6);
  // Frame rate and count, then an end tag and padding past the 21 bytes the reader takes.
  const std::string tail("\x00\x18\x01\x00\x00\x00\x00\x00", 8);
  // The length covers the whole file, 8 bytes of signature, version and length, 8 of rectangle and
  // 8 of tail, so 24. It is written lowest byte first.
  const uint32_t length = uint32_t(8 + rect.size() + tail.size());
  for (int i = 0; i < 4; ++i) out += char((length >> (8 * i)) & 0xFF);
  out.append(rect.begin(), rect.end());
  return out + tail;
}

class InsertCommands : public EditCommandsTest {
 protected:
  void SetUp() override {
    EditCommandsTest::SetUp();
    MakePages("A");
  }
};

TEST_F(InsertCommands, KindsWithoutAFileLandFrontMostSelectedAndUndoable) {
  CInsertCommands insert(*doc);
  Add(DOT_HOTSPOT, "Existing");
  // Selecting an object first shows that an insertion replaces the selection instead of adding to
  // it.
  doc->SelectObjectByName("Existing", -1);
  ASSERT_TRUE(insert.InsertObject(cmd::kInsertHotspot));
  ASSERT_TRUE(insert.InsertObject(cmd::kInsertHotspot));
  EXPECT_EQ(ObjectNames(), "Existing,Hotspot1,Hotspot2");
  EXPECT_EQ(Selection(), "Hotspot2*");
  EXPECT_EQ(NewestUndo(), "Add Hotspot object");
  EXPECT_EQ(rec.explorerModes.back(), 1);
  EXPECT_GT(rec.browserRefreshes, 0);
  // The redraw covers the object and 10 pixels around it.
  EXPECT_EQ(rec.pageRects.back()[0], Page().Objects.back()->Left - 10);
  EXPECT_EQ(rec.pageRects.back()[3], Page().Objects.back()->Bottom + 10);

  doc->Undo();
  // One Undo takes back one insertion, so the two hotspots were separate steps.
  EXPECT_EQ(ObjectNames(), "Existing,Hotspot1");

  struct Case {
    int command;
    int32_t kind;
    const char* undo;
  } cases[] = {{cmd::kInsertParagraph, DOT_PARAGRAPH, "Add Paragraph object"},
               {cmd::kInsertInput, DOT_INPUT, "Add Input object"},
               {cmd::kInsertListBox, DOT_LISTBOX, "Add ListBox object"},
               {cmd::kInsertComboBox, DOT_COMBOBOX, "Add ComboBox object"},
               {cmd::kInsertProgress, DOT_PROGRESS, "Add Progress object"},
               {cmd::kInsertTree, DOT_TREE, "Add Tree object"},
               {cmd::kInsertLabel, DOT_LABEL, "Add Label object"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(insert.InsertObject(c.command)) << c.undo;
    EXPECT_EQ(Page().Objects.back()->Type, c.kind);
    EXPECT_EQ(NewestUndo(), c.undo);
  }
  // Relies on the label being the last row of the table, so that back() is the text object the
  // cast expects. A row added after it would break this.
  EXPECT_EQ(static_cast<CKivraTextObject&>(*Page().Objects.back()).Text, "New Label");
}

TEST_F(InsertCommands, ContextPointPlacesOnlyTheNextInsertion) {
  CInsertCommands insert(*doc);
  doc->m_bPendingInsert = 1;
  doc->m_pendingInsertX = 120;
  doc->m_pendingInsertY = 80;
  ASSERT_TRUE(insert.InsertObject(cmd::kInsertHotspot));
  const CKivraBaseObject& first = *Page().Objects.back();
  EXPECT_EQ(first.Left, 120);
  EXPECT_EQ(first.Top, 80);
  EXPECT_EQ(doc->m_bPendingInsert, 0);
  ASSERT_TRUE(insert.InsertObject(cmd::kInsertHotspot));
  // The first insertion cleared the flag, so the stored point of 120, 80 no longer counts and the
  // object lands at left 0.
  EXPECT_EQ(Page().Objects.back()->Left, 0);

  // Cancel clears the flag too.
  doc->m_bPendingInsert = 1;
  EXPECT_FALSE(insert.InsertObject(cmd::kInsertWeb));
  EXPECT_EQ(doc->m_bPendingInsert, 0);
}

TEST_F(InsertCommands, WebObjectTakesTheAddressOrNothingOnCancel) {
  CInsertCommands insert(*doc);
  // No address has been scripted yet, which the command sees as a cancelled dialog.
  EXPECT_FALSE(insert.InsertObject(cmd::kInsertWeb));
  EXPECT_TRUE(Page().Objects.empty());
  EXPECT_TRUE(doc->GetUndoList().size() == 1u);  // the page's insertion only
  // The dialog was offered the address that a newly made web object carries, even though it was
  // then cancelled.
  EXPECT_EQ(hooks.presetAddress, CKivraWebObject().InitialPage);

  hooks.webAddress = "https://example.org/";
  ASSERT_TRUE(insert.InsertObject(cmd::kInsertWeb));
  EXPECT_EQ(static_cast<CKivraWebObject&>(*Page().Objects.back()).InitialPage,
            "https://example.org/");
  // The cancelled attempt did not use up a number.
  EXPECT_EQ(Page().Objects.back()->Name, "Web1");
}

TEST_F(InsertCommands, MediaObjectsTakeTheirFileIntoTheResourcesAndTheirSize) {
  // Media files are taken into the project's resources, so a project has to be open before the
  // first insertion. The source files lie outside it.
  SaveAndOpenProject();
  CInsertCommands insert(*doc);
  const std::string png = projects / "outside/pic.png";
  kwtest::WritePng(png, 64, 48);
  const std::string swf = projects / "outside/movie.swf";
  kwtest::WriteFile(swf, SwfHeader(10, 300));

  hooks.mediaFile = png;
  ASSERT_TRUE(insert.InsertObject(cmd::kInsertImage));
  auto& image = static_cast<CKivraImageObject&>(*Page().Objects.back());
  EXPECT_EQ(hooks.askedTypes.back(), "Images");
  EXPECT_EQ(image.Right - image.Left, 64);
  EXPECT_EQ(image.Bottom - image.Top, 48);
  EXPECT_TRUE(std::filesystem::exists(doc->m_projectResources.GetAbsolutePath(image.Filename)));
  // The stored name need only contain the original one; the check above proves that it resolves to
  // a file in the resources.
  EXPECT_NE(image.Filename.find("pic.png"), std::string::npos);
  EXPECT_EQ(NewestUndo(), "Add Image object");

  hooks.mediaFile = swf;
  ASSERT_TRUE(insert.InsertObject(cmd::kInsertFlash));
  const CKivraBaseObject& flash = *Page().Objects.back();
  // The movie is 10 pixels wide but the object gets 20, and both ratios follow from the widened
  // size: 300 / 20 = 15 and 20 / 300.
  EXPECT_EQ(flash.Right - flash.Left, 20);
  EXPECT_EQ(flash.Bottom - flash.Top, 300);
  EXPECT_FLOAT_EQ(flash.HeightRatio, 15.0f);
  EXPECT_FLOAT_EQ(flash.WidthRatio, 20.0f / 300.0f);

  // A file that is no picture still gives an image object, 100 x 100.
  const std::string text = projects / "outside/notes.png";
  kwtest::WriteFile(text, "not a picture");
  hooks.mediaFile = text;
  ASSERT_TRUE(insert.InsertObject(cmd::kInsertImage));
  EXPECT_EQ(Page().Objects.back()->Right - Page().Objects.back()->Left, 100);
}

TEST_F(InsertCommands, FailuresInsertNothing) {
  SaveAndOpenProject();
  CInsertCommands insert(*doc);
  // Taken after the project is opened, so that steps left by the set-up do not count as
  // insertions.
  const size_t steps = doc->GetUndoList().size();

  // Cancel in the picker.
  EXPECT_FALSE(insert.InsertObject(cmd::kInsertVideo));
  EXPECT_EQ(hooks.askedTypes.back(), "Videos");

  // A file the resources refuse.
  hooks.mediaFile = projects / "outside/none.png";
  EXPECT_FALSE(insert.InsertObject(cmd::kInsertImage));
  ASSERT_EQ(prompt.messages.size(), 1u);
  // rfind with position 0 tests for a prefix: the reason that follows the blank line is left open.
  EXPECT_EQ(prompt.messages[0].text.rfind("Failed to add file \"" + hooks.mediaFile +
                                              "\"\nto resources.\n\n",
                                          0),
            0u);
  EXPECT_EQ(prompt.messages[0].caption, "Error");

  // A button file that cannot be loaded, without a message.
  hooks.mediaFile = projects / "outside/broken.btn";
  kwtest::WriteFile(hooks.mediaFile, "not a zip");
  EXPECT_FALSE(insert.InsertObject(cmd::kInsertButton));
  EXPECT_EQ(prompt.messages.size(), 1u);

  // An id that no plug-in file has.
  EXPECT_FALSE(insert.InsertPluginObject(20399));
  EXPECT_TRUE(Page().Objects.empty());
  EXPECT_EQ(doc->GetUndoList().size(), steps);
  // A command that inserts nothing is turned down rather than treated as some default kind.
  EXPECT_FALSE(insert.InsertObject(cmd::kUndo));
}

// The plug-in's sheet as the program runs it: the insert's own step is the sheet's, which a
// Cancel drops.
class CPluginSheetHooks : public kwtest::CScriptedEditHooks, public CPropSheetRunner {
 public:
  // Runs the real sheet builder with this object as its runner, so the sheet's logic is exercised
  // while Run supplies the answer. A result of 1 accepts the sheet; the tests use 2 for Cancel.
  bool ShowObjectProperties(wxWindow*, CKivraBaseObject& object) override {
    ++sheets;
    CObjPropSheetBuilder builder(g_pDesignDoc);
    builder.m_bCheckpointTaken = true;
    builder.m_pRunner = this;
    return builder.ShowObjectProperties(&object, nullptr) == 1;
  }
  int Run(SPropSheetRun&) override { return result; }
  int sheets = 0;
  int result = 1;
};

class InsertPlugins : public InsertCommands {
 protected:
  // The plug-in files must be in place before Scan, which lists them. The modified flag is cleared
  // last, so that IsModified in the tests speaks of the insertion alone.
  void SetUp() override {
    InsertCommands::SetUp();
    SetEditCommandHooks(&sheetHooks);
    const std::filesystem::path folder = install / "Plugins/Objects";
    std::filesystem::copy(std::string(KW_APP_DIR) + "/Plugins/Objects/Slider", folder / "Slider",
                          std::filesystem::copy_options::recursive);
    // Listed by the scan, but no library that loads.
    kwtest::WriteFile((folder / "Broken.kwo").string(), "not a library");
    doc->m_objectPluginFiles.Scan();
    doc->SetModifiedFlag(false);
  }
  // Command ids come from the scan, so they are looked up by name; 0 means that the name is not
  // listed.
  int CommandOf(const std::string& name) const {
    for (size_t i = 0; i < doc->m_objectPluginFiles.GetCount(); ++i)
      if (doc->m_objectPluginFiles.GetAt(i).Name == name)
        return doc->m_objectPluginFiles.GetAt(i).CommandId;
    return 0;
  }
  CPluginSheetHooks sheetHooks;
};

TEST_F(InsertPlugins, OnlyAnInstanceThatExistsRecordsTheStep) {
  const int broken = CommandOf("Broken"), slider = CommandOf("Slider");
  ASSERT_NE(broken, 0);
  ASSERT_NE(slider, 0) << "the Slider plug-in is not installed in " << KW_APP_DIR;
  CInsertCommands insert(*doc);
  const size_t steps = doc->GetUndoList().size();
  doc->m_bPendingInsert = 1;

  // The library fails to load before there is an instance to show, so no sheet opens. The pending
  // point is used up all the same.
  EXPECT_FALSE(insert.InsertPluginObject(broken));
  EXPECT_EQ(sheetHooks.sheets, 0);
  EXPECT_TRUE(Page().Objects.empty());
  EXPECT_EQ(doc->GetUndoList().size(), steps);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->m_bPendingInsert, 0);

  // Here the instance exists and the sheet opens, but Cancel must take back both the object and
  // its step and leave the document unmodified.
  sheetHooks.result = 2;
  EXPECT_FALSE(insert.InsertPluginObject(slider));
  EXPECT_EQ(sheetHooks.sheets, 1);
  EXPECT_TRUE(Page().Objects.empty());
  EXPECT_EQ(doc->GetUndoList().size(), steps);
  EXPECT_FALSE(doc->IsModified());

  sheetHooks.result = 1;
  ASSERT_TRUE(insert.InsertPluginObject(slider));
  EXPECT_EQ(ObjectNames(), "Plugin1");
  EXPECT_EQ(Selection(), "Plugin1*");
  EXPECT_NE(static_cast<CKivraPluginObject&>(*Page().Objects.back()).Instance, nullptr);
  // Exactly one step for insertion and sheet together, so a single Undo removes the plug-in
  // object.
  ASSERT_EQ(doc->GetUndoList().size(), steps + 1);
  EXPECT_EQ(NewestUndo(), "Add Plugin object");
  EXPECT_TRUE(doc->IsModified());
  doc->Undo();
  EXPECT_TRUE(Page().Objects.empty());
  EXPECT_EQ(doc->GetUndoList().size(), steps);
}

TEST_F(InsertCommands, RouterReachesEveryKind) {
  CInsertCommands insert(*doc);
  CEditCommands edit(*doc);
  CCommandRouter router;
  edit.Install(router);
  insert.Install(router);
  // Both command sets are installed before the pending handlers, and the loop then expects no
  // editing command to be pending except the view toggles.
  router.InstallPendingHandlers();
  // The view toggles of the grid, guidelines and rulers are the design view's.
  for (const auto& e : CommandTable()) {
    const bool viewToggle = e.rule == CmdRule::kGridCheck || e.rule == CmdRule::kSnapGridCheck ||
                            e.rule == CmdRule::kGuidelinesCheck || e.rule == CmdRule::kRulersCheck;
    if (e.owner == CmdOwner::kEditing && !viewToggle) {
      EXPECT_FALSE(router.IsPending(e.id)) << e.id << " " << e.label;
    }
  }
  ASSERT_TRUE(router.Dispatch(cmd::kInsertTree));
  EXPECT_EQ(Page().Objects.back()->Name, "Tree1");
}

}  // namespace
