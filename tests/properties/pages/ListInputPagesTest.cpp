// The settings pages of the combo box, input field, list box, paragraph and progress bar on
// fixture objects: each opens showing the object, stores what was changed through its controls
// on OK and leaves the object alone on Cancel; a screenshot of each is kept for review.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/grid.h>
#include <wx/radiobox.h>
#include <wx/spinbutt.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>

#include "objects/KivraComboBoxObject.h"
#include "objects/KivraEditFieldObject.h"
#include "objects/KivraListBoxObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraProgressObject.h"
#include "properties/pages/InputSettingsPages.h"
#include "properties/pages/ListItemsGrid.h"
#include "properties/pages/ListSettingsPages.h"
#include "tests/common/GuiTest.h"
#include "tests/common/TempConfigHome.h"
#include "tests/properties/pages/PageTestSupport.h"
#include "tests/shell/ScreenGrab.h"

namespace {

// Opens one page at a time on a fixture object inside a CSettingsPageDlg and drives it by control
// id. Open sets dlg and page, the other helpers look controls up in page, and a test ends a visit
// with Confirm or Discard. The dialog object stays until the next Open or TearDown, so a
// screenshot can still follow Confirm.
class ObjectSettingsPages : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    // The skip returns from SetUp at this point, with the base set-up not run and scope still
    // null. GoogleTest calls TearDown all the same, which is why the display check is repeated
    // there.
    if (!kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display";
    TempConfigHome::SetUp();
    scope = std::make_unique<kwtest::SPageServicesScope>();
  }
  void TearDown() override {
    if (dlg) dlg->Destroy();
    scope.reset();
    if (kwtest::HaveDisplay()) TempConfigHome::TearDown();
  }
  // Takes down the previous dialog first, so a test can reopen a page on the same object and see
  // what it reads back. The typed pointer is returned for the page's own methods, while page
  // serves the lookups by id.
  template <class Page>
  Page* Open(CKivraBaseObject& object) {
    if (dlg) dlg->Destroy();
    auto* p = new Page;
    page = p;
    dlg = new CSettingsPageDlg(nullptr, "Settings", p, object);
    dlg->Show();
    return p;
  }
  // A missing id or a control of another type is reported with its number. EXPECT is used because
  // ASSERT cannot stand in a function that returns a value, so the null pointer still goes back to
  // the caller.
  template <class T>
  T* Get(int id) {
    T* w = dynamic_cast<T*>(page->FindWindow(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
  }
  // SetValue on a text control sends a text event by itself, so unlike Check and Radio this needs
  // no event made by hand.
  void Type(int id, const std::string& text) { Get<wxTextCtrl>(id)->SetValue(wxString::FromUTF8(text)); }
  std::string Text(int id) { return Get<wxTextCtrl>(id)->GetValue().ToStdString(wxConvUTF8); }
  // Setting a wxCheckBox from code sends no event. The one a click would send is made here, so
  // that the page's handler runs and updates the controls that depend on the box.
  void Check(int id, bool on) {
    auto* c = Get<wxCheckBox>(id);
    c->SetValue(on);
    wxCommandEvent e(wxEVT_CHECKBOX, id);
    e.SetInt(on);
    e.SetEventObject(c);
    c->ProcessWindowEvent(e);
  }
  // As with Check, SetSelection is silent, so the event carrying the new index has to be sent
  // separately.
  void Radio(int id, int index) {
    auto* r = Get<wxRadioBox>(id);
    r->SetSelection(index);
    wxCommandEvent e(wxEVT_RADIOBOX, id);
    e.SetInt(index);
    e.SetEventObject(r);
    r->ProcessWindowEvent(e);
  }
  // IsEnabled also answers false when a parent window is disabled, so this tells whether the
  // control can really be used.
  bool Enabled(int id) { return page->FindWindow(id)->IsEnabled(); }
  std::string File(const std::string& name, const std::string& bytes) {
    kwtest::WriteFile(scope->dir.Path(name), bytes);
    return scope->dir.Path(name);
  }
  void Screenshot(const char* name) {
    dlg->Move(40, 40);
    dlg->Raise();
    // A failed ASSERT in this helper leaves only the helper; the calling test goes on with its
    // next line.
    ASSERT_TRUE(kwtest::WaitFor([&] { return dlg->IsShownOnScreen(); }));
    // The condition never holds, so this lasts the full 200 ms and gives the dialog time to be
    // painted before the screen is read.
    kwtest::WaitFor([] { return false; }, std::chrono::milliseconds(200));
    // SaveFile needs a registered handler for the format. It is added once per process, and
    // wxImage takes ownership of it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const std::filesystem::path dir =
        std::filesystem::path(wxStandardPaths::Get().GetExecutablePath().ToStdString()).parent_path() /
        "artifacts";
    std::filesystem::create_directories(dir);
    const wxImage shot = kwtest::GrabScreen(dlg->GetScreenRect());
    ASSERT_TRUE(shot.IsOk());
    shot.SaveFile(wxString::FromUTF8((dir / name).string()), wxBITMAP_TYPE_PNG);
  }
  // Data is the text with a "d" in front, so "B" carries "dB". A test can then tell whether an
  // item's data moved along with its text.
  static void AddItems(CListBoxItemList& items, std::initializer_list<const char*> texts) {
    for (const char* t : texts) items.push_back(std::make_unique<CListBoxItem>(t, std::string("d") + t));
  }
  static std::vector<std::string> Texts(const CListBoxItemList& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i->Text);
    return out;
  }

  std::unique_ptr<kwtest::SPageServicesScope> scope;
  CSettingsPageDlg* dlg = nullptr;
  // Belongs to the dialog, so it is valid only as long as dlg is; Open replaces both together.
  wxWindow* page = nullptr;
};

// The first visit changes the line count and a grid row and then discards, so the object must
// still hold its old values. The second repeats this with sorting and the type changed, and
// confirms.
TEST_F(ObjectSettingsPages, ComboBoxStoresItsRowsSortedAndCancelKeepsTheItems) {
  CKivraComboBoxObject combo;
  AddItems(combo.Items, {"B", "a", "C"});
  combo.LinesToDisplay = 4;
  auto* p = Open<CObPropComboBoxSettings>(combo);
  wxGrid* grid = p->Grid()->Grid();
  EXPECT_EQ(grid->GetCellValue(1, 0), "a");
  EXPECT_EQ(Text(CObPropComboBoxSettings::IDC_LINES), "4");
  EXPECT_EQ(Get<wxSpinButton>(CObPropComboBoxSettings::IDC_LINES_SPIN)->GetMax(), 100);
  Type(CObPropComboBoxSettings::IDC_LINES, "12");
  grid->SetCellValue(4, 0, "d");
  dlg->Discard();
  EXPECT_EQ(combo.LinesToDisplay, 4);
  EXPECT_EQ(Texts(combo.Items), (std::vector<std::string>{"B", "a", "C"}));

  p = Open<CObPropComboBoxSettings>(combo);
  grid = p->Grid()->Grid();
  // Three items fill rows 0 to 2, so rows 3 and 4 stay blank before this one. Blank rows must not
  // turn into items: four are expected after OK, not six.
  grid->SetCellValue(5, 0, "d");
  Check(CObPropComboBoxSettings::IDC_SORT, true);
  Radio(CObPropComboBoxSettings::IDC_TYPE, 1);
  Type(CObPropComboBoxSettings::IDC_LINES, "12");
  ASSERT_TRUE(dlg->Confirm());
  // The order ignores case. Sorting by character code would give B, C, a, d instead.
  EXPECT_EQ(Texts(combo.Items), (std::vector<std::string>{"a", "B", "C", "d"}));
  EXPECT_EQ(combo.Items[0]->Data, "da");
  EXPECT_EQ(combo.Sort, 1);
  EXPECT_EQ(combo.ComboType, 1);
  EXPECT_EQ(combo.LinesToDisplay, 12);
  Screenshot("page_combobox.png");
}

TEST_F(ObjectSettingsPages, InputPageRulesAndTheMaskDialog) {
  CKivraEditFieldObject input;
  input.Text = "Your name";
  input.Mask = "#####";
  // The hook is static and outlives the test, while the replacement refers to the local offered,
  // so the saved one has to be put back at the end.
  auto saved = CObPropInputSettings::s_maskDialog;
  std::string offered;
  // Stands in for the modal mask dialog: it notes the mask it was offered, hands back new values
  // and returns true as if accepted.
  CObPropInputSettings::s_maskDialog = [&](wxWindow*, std::string& mask, std::string& symbol, int32_t& mode) {
    offered = mask;
    mask = "##/##/####";
    symbol = "_";
    mode = 1;
    return true;
  };
  auto* p = Open<CObPropInputSettings>(input);
  EXPECT_EQ(Text(CObPropInputSettings::IDC_TEXT), "Your name");
  // The scroll boxes depend on the multiline box and the mask button on mode 2. Both start
  // disabled here and are enabled by the events that Check and Radio send.
  EXPECT_FALSE(Enabled(CObPropInputSettings::IDC_VSCROLL));
  EXPECT_FALSE(Enabled(CObPropInputSettings::IDC_MASKOPTIONS));
  Check(CObPropInputSettings::IDC_MULTILINE, true);
  EXPECT_TRUE(Enabled(CObPropInputSettings::IDC_VSCROLL));
  EXPECT_TRUE(Enabled(CObPropInputSettings::IDC_HSCROLL));
  Radio(CObPropInputSettings::IDC_MODE, 2);
  EXPECT_TRUE(Enabled(CObPropInputSettings::IDC_MASKOPTIONS));
  // The page offers the object's stored mask and keeps the answer to itself, so input.Mask changes
  // only after Confirm on the second visit.
  p->EditMask();
  EXPECT_EQ(offered, "#####");
  EXPECT_EQ(input.Mask, "#####") << "the mask waits for OK";
  dlg->Discard();
  EXPECT_EQ(input.Mask, "#####");
  EXPECT_EQ(input.Style, 0);

  p = Open<CObPropInputSettings>(input);
  // The reopened page starts again from the object, so the mode and mask discarded before have to
  // be entered anew.
  Radio(CObPropInputSettings::IDC_MODE, 2);
  p->EditMask();
  // No event is sent for this choice; its selection is picked up when the dialog is confirmed.
  Get<wxChoice>(CObPropInputSettings::IDC_BORDER)->SetSelection(0);
  Type(CObPropInputSettings::IDC_TEXT, "Type here");
  ASSERT_TRUE(dlg->Confirm());
  EXPECT_EQ(input.Mask, "##/##/####");
  EXPECT_EQ(input.MaskSymbol, "_");
  EXPECT_EQ(input.MaskRetMode, 1);
  EXPECT_EQ(input.Mode, 2);
  EXPECT_EQ(input.BorderStyle, 0);
  EXPECT_EQ(input.Text, "Type here");
  Screenshot("page_input.png");
  CObPropInputSettings::s_maskDialog = saved;
}

TEST_F(ObjectSettingsPages, ListBoxKeepsItsItemsAndStoresTheOptions) {
  CKivraListBoxObject list;
  AddItems(list.Items, {"one", "two", "three", "four", "five"});
  auto* p = Open<CObPropListBoxSettings>(list);
  wxGrid* grid = p->Grid()->Grid();
  // The grid has 300 rows for five items, and the rows past the last item show empty cells.
  EXPECT_EQ(grid->GetNumberRows(), 300);
  EXPECT_EQ(grid->GetCellValue(4, 0), "five");
  EXPECT_EQ(grid->GetCellValue(5, 0), "");
  Get<wxChoice>(CObPropListBoxSettings::IDC_BORDER)->SetSelection(2);
  Check(CObPropListBoxSettings::IDC_MULTISELECT, true);
  // Clearing both cells of row 1 is how an item is removed, while row 7 gets data without text.
  // After Discard neither edit may have reached the list.
  grid->SetCellValue(1, 0, "");
  grid->SetCellValue(1, 1, "");
  grid->SetCellValue(7, 1, "only data");
  dlg->Discard();
  EXPECT_EQ(Texts(list.Items).size(), 5u);
  EXPECT_EQ(list.MultipleSelect, 0);

  // Set to 0 first, so that the 2 found after OK must come from the page.
  list.BorderStyle = 0;
  p = Open<CObPropListBoxSettings>(list);
  grid = p->Grid()->Grid();
  Get<wxChoice>(CObPropListBoxSettings::IDC_BORDER)->SetSelection(2);
  grid->SetCellValue(1, 0, "");
  grid->SetCellValue(1, 1, "");
  grid->SetCellValue(7, 1, "only data");
  ASSERT_TRUE(dlg->Confirm());
  EXPECT_EQ(list.BorderStyle, 2);
  // Row 1 was emptied, so "two" is gone and the later items move up. Rows 5 and 6 are blank and
  // skipped, but row 7 has data and becomes a fifth item with an empty text.
  EXPECT_EQ(Texts(list.Items), (std::vector<std::string>{"one", "three", "four", "five", ""}));
  EXPECT_EQ(list.Items.back()->Data, "only data");
  Screenshot("page_listbox.png");
}

TEST_F(ObjectSettingsPages, ParagraphColoursSkinsAndItsTextFile) {
  CKivraParagraphObject para;
  para.Text = "typed";
  para.SBStyle = 1;
  // The skin names offered below include "Gone Again" but no "Gone". Only a whole-name match
  // counts, so the choice falls back to "Standard", and OK then stores style 0 with an empty skin.
  para.SBSkin = "Gone";
  para.TransBG = 0;
  para.Border = 1;
  para.NormalColor = 0x112233;
  para.DisabledColor = 0x808080;
  auto savedSkins = CObPropParagraphSettings::s_skinNames;
  CObPropParagraphSettings::s_skinNames = [] { return std::vector<std::string>{"Gone Again", "Blue"}; };
  auto* p = Open<CObPropParagraphSettings>(para);
  EXPECT_EQ(Get<wxChoice>(CObPropParagraphSettings::IDC_SCROLLBARS)->GetStringSelection(), "Standard");
  EXPECT_TRUE(Enabled(CObPropParagraphSettings::IDC_BACKCOLOR));
  EXPECT_TRUE(Enabled(CObPropParagraphSettings::IDC_BORDERCOLOR));
  Radio(CObPropParagraphSettings::IDC_BACKGROUND, 1);
  EXPECT_FALSE(Enabled(CObPropParagraphSettings::IDC_BACKCOLOR));
  // The radio index runs opposite to the stored flag: index 1 switches the border off and is
  // stored as Border 0.
  Radio(CObPropParagraphSettings::IDC_BORDER, 1);
  EXPECT_FALSE(Enabled(CObPropParagraphSettings::IDC_BORDERCOLOR));
  // Copies the normal colour to the highlight and mouse-down colours but leaves the disabled
  // colour at 0x808080.
  p->MatchColors();
  EXPECT_EQ(ColorRefOf(Get<wxColourPickerCtrl>(CObPropParagraphSettings::IDC_HIGHLIGHTCOLOR)->GetColour()), 0x112233u);
  EXPECT_EQ(ColorRefOf(Get<wxColourPickerCtrl>(CObPropParagraphSettings::IDC_DISABLEDCOLOR)->GetColour()), 0x808080u);

  // Files that cannot be taken are refused before anything reaches the project; the text stays.
  scope->services.chosen = {File("big.txt", std::string(kMaxParagraphFileSize + 1, 'a')),
                            File("data.bin", std::string("\x01\x02\x03", 3)),
                            scope->dir.Path("missing.txt"), File("good.txt", "caf\xE9 text")};
  const char* refusals[] = {"File is too large to be loaded into a Paragraph object.",
                            "That does not appear to be a valid ASCII text file.", nullptr};
  // The null entry stands for the missing file, where only the caption is checked.
  for (const char* refusal : refusals) {
    p->LoadTextFile();
    ASSERT_FALSE(scope->prompt.messages.empty());
    if (refusal) {
      EXPECT_EQ(scope->prompt.messages.back().text, refusal);
    }
    EXPECT_EQ(scope->prompt.messages.back().caption, "Load Error");
    EXPECT_EQ(Text(CObPropParagraphSettings::IDC_TEXT), "typed");
  }
  // The three refusals happened before any copy was made; the good file then adds exactly one.
  EXPECT_TRUE(scope->services.added.empty());
  p->LoadTextFile();
  EXPECT_EQ(Text(CObPropParagraphSettings::IDC_TEXT), "caf\xC3\xA9 text");
  EXPECT_EQ(scope->services.added.size(), 1u);
  EXPECT_EQ(scope->services.askedTypes.back(), "Docs");
  EXPECT_EQ(para.Text, "typed") << "the text waits for OK";
  Screenshot("page_paragraph.png");

  ASSERT_TRUE(dlg->Confirm());
  EXPECT_EQ(para.Text, "caf\xC3\xA9 text");
  EXPECT_EQ(para.SBStyle, 0);
  EXPECT_EQ(para.SBSkin, "");
  EXPECT_EQ(para.TransBG, 1);
  EXPECT_EQ(para.Border, 0);
  EXPECT_EQ(para.MouseDownColor, 0x112233u);
  EXPECT_EQ(para.DisabledColor, 0x808080u);

  // A failed copy into the project leaves the text as it was.
  p = Open<CObPropParagraphSettings>(para);
  Get<wxChoice>(CObPropParagraphSettings::IDC_SCROLLBARS)->SetStringSelection("Blue");
  // The file itself is readable this time but adding it fails, so the caption differs from the
  // "Load Error" of the refused files.
  scope->services.failAdd = true;
  scope->services.chosen = {File("other.txt", "other")};
  p->LoadTextFile();
  EXPECT_EQ(scope->prompt.messages.back().caption, "Add File Error");
  EXPECT_EQ(Text(CObPropParagraphSettings::IDC_TEXT), "caf\xC3\xA9 text");
  dlg->Discard();
  // The "Blue" picked on this visit was discarded, so the style is still 0. The next visit picks
  // it again and confirms, storing style 1 and the name.
  EXPECT_EQ(para.SBStyle, 0);
  p = Open<CObPropParagraphSettings>(para);
  Get<wxChoice>(CObPropParagraphSettings::IDC_SCROLLBARS)->SetStringSelection("Blue");
  ASSERT_TRUE(dlg->Confirm());
  EXPECT_EQ(para.SBStyle, 1);
  EXPECT_EQ(para.SBSkin, "Blue");
  CObPropParagraphSettings::s_skinNames = savedSkins;
}

// The spin buttons cover 0 to 32000, but that range does not bind typed text: 50000 is stored as
// entered.
TEST_F(ObjectSettingsPages, ProgressTakesAnyTypedIntegerAndCancelKeepsIt) {
  CKivraProgressObject bar;
  bar.Maximum = 100;
  Open<CObPropProgressSettings>(bar);
  EXPECT_EQ(Text(CObPropProgressSettings::IDC_MAX), "100");
  for (int id : {CObPropProgressSettings::IDC_MIN_SPIN, CObPropProgressSettings::IDC_MAX_SPIN,
                 CObPropProgressSettings::IDC_STEP_SPIN}) {
    EXPECT_EQ(Get<wxSpinButton>(id)->GetMin(), 0);
    EXPECT_EQ(Get<wxSpinButton>(id)->GetMax(), 32000);
  }
  Type(CObPropProgressSettings::IDC_MAX, "50000");
  dlg->Discard();
  EXPECT_EQ(bar.Maximum, 100);

  Open<CObPropProgressSettings>(bar);
  Type(CObPropProgressSettings::IDC_MAX, "50000");
  Radio(CObPropProgressSettings::IDC_ORIENTATION, 1);
  Check(CObPropProgressSettings::IDC_XPSTYLE, true);
  // Text that is no integer makes Confirm return false with a message and leaves the dialog
  // usable. After Step is corrected, the second Confirm also stores the other values entered
  // before the refusal.
  Type(CObPropProgressSettings::IDC_STEP, "x");
  EXPECT_FALSE(dlg->Confirm());
  EXPECT_EQ(scope->prompt.messages.back().text, "Please enter an integer.");
  Type(CObPropProgressSettings::IDC_STEP, "5");
  ASSERT_TRUE(dlg->Confirm());
  EXPECT_EQ(bar.Maximum, 50000);
  EXPECT_EQ(bar.Step, 5);
  EXPECT_EQ(bar.Orientation, 1);
  EXPECT_EQ(bar.XPStyleBars, 1);
  Screenshot("page_progress.png");
}

}  // namespace
