// The whole of "_proj.dat" for a small project, byte for byte. The expected image is put
// together here from the record layouts of the formats (the runtime engine's reader is the
// only other party that knows them), field by field in record order with the values the model
// holds; it shares no code with the records' own Serialize functions.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "builder/DataArchive.h"
#include "document/KivraMenuPage.h"
#include "document/KivraProjectInfo.h"
#include "foundation/BuildLog.h"
#include "objects/DesignObjectFactory.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraComboBoxObject.h"
#include "objects/KivraEditFieldObject.h"
#include "objects/KivraFlashObject.h"
#include "objects/KivraHotspotObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraListBoxObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraPluginObject.h"
#include "objects/KivraProgressObject.h"
#include "objects/KivraTextObject.h"
#include "objects/KivraTreeObject.h"
#include "objects/KivraVideoObject.h"
#include "objects/KivraWebObject.h"
#include "objects/ListBoxItem.h"
#include "tests/common/TempConfigHome.h"

namespace {

// The class names are part of the format: the engine creates its objects by them.
const std::map<int32_t, std::string> kClassOfKind = {
    {0, "CKivraButtonObject"},  {1, "CKivraTextObject"},      {2, "CKivraParagraphObject"},
    {3, "CKivraImageObject"},   {4, "CKivraFlashObject"},     {5, "CKivraVideoObject"},
    {6, "CKivraWebObject"},     {7, "CKivraEditFieldObject"}, {8, "CKivraHotspotObject"},
    {9, "CKivraListBoxObject"}, {10, "CKivraComboBoxObject"}, {11, "CKivraProgressObject"},
    {12, "CKivraTreeObject"},   {40, "CKivraPluginObject"},
};

// The expected stream, written the way the framework archive lays values out.
class ExpectedStream {
 public:
  std::vector<uint8_t> bytes;

  void U8(uint8_t v) { bytes.push_back(v); }
  // Low byte first: 0x8001 is written as 01 80.
  void U16(uint16_t v) { U8(uint8_t(v)), U8(uint8_t(v >> 8)); }
  // The wide parameter takes signed fields, flags, colours and sizes alike, and the cast keeps the
  // low 32 bits. A value of -3 comes out as FD FF FF FF.
  void I32(int64_t v) {
    for (int i = 0; i < 4; ++i) U8(uint8_t(uint32_t(v) >> (8 * i)));
  }
  // Counted string; the bytes are given as the engine's code page holds them.
  void Str(std::string_view s) {
    // The length prefix grows with the string: one byte up to 254, then 0xFF and 16 bits. The
    // constants script of the test has 11 + 300 = 311 characters (0x137), so its prefix is FF 37
    // 01.
    if (s.size() < 255) {
      U8(uint8_t(s.size()));
    } else if (s.size() < 0xFFFE) {
      U8(0xFF), U16(uint16_t(s.size()));
    } else {
      // Lengths from 0xFFFE up take this form, so 0xFFFF in the 16-bit place is never a length
      // itself; it says that a 32-bit length follows.
      U8(0xFF), U16(0xFFFF), I32(int64_t(s.size()));
    }
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  void Count(size_t n) { U16(uint16_t(n)); }  // every list here is short
  void StrList(const std::vector<std::string>& list) {
    Count(list.size());
    for (const auto& s : list) Str(s);
  }
  // A reference to an object not written before: its class as new (0xFFFF, schema 1, name) or
  // known (0x8000 | the class's index); classes and objects count from 1 together.
  void NewObject(const std::string& className) {
    // Example: the first object of the stream gives its class number 1 and itself number 2. A
    // second object of that class writes 0x8001 and takes number 3, and a class that is new after
    // that gets number 4.
    auto it = m_classes.find(className);
    if (it == m_classes.end()) {
      U16(0xFFFF), U16(1), U16(uint16_t(className.size()));
      bytes.insert(bytes.end(), className.begin(), className.end());
      m_classes[className] = m_next++;
    } else {
      U16(uint16_t(0x8000 | it->second));
    }
    // The object takes a number of its own although no later record here refers back to it.
    // Without this step each class first met afterwards would get too low an index, and its
    // back-references would differ from the real stream.
    ++m_next;
  }

  void Events(const CEventList& events) {
    Count(events.size());
    for (const auto& e : events) {
      // Tagged for each event, since the list holds objects and not plain records. The class name
      // is spelled out only at the first event of the whole stream; later lists, on other objects
      // and pages too, write the short form.
      NewObject("CQXEvent");
      I32(1), Str(e->Args), Str(e->Name), Str(e->Script);
    }
  }
  // A font is a plain record inside its owner: it has no class tag and takes no number. The three
  // style flags and the character set are single bytes here, while flags elsewhere in the stream
  // fill four, so using I32 for them would shift all that follows.
  void Font(const CQXFont& f) {
    I32(1), I32(f.Height), I32(f.Weight);
    U8(f.Italic), U8(f.Underline), U8(f.StrikeOut), U8(f.CharacterSet);
    Str(f.FontName), I32(f.AntiAlias);
  }
  void Items(const CListBoxItemList& items) {
    Count(items.size());
    for (const auto& item : items) {
      // Items are tagged objects like events, so the list box and the combo box share one class
      // entry: the combo box, written later, refers back to the class the list box introduced.
      NewObject("CListBoxItem");
      I32(1), Str(item->Text), Str(item->Data);
    }
  }
  // Writes the tree depth first: a node's data, then its whole child branch, then its next
  // sibling. A 1 or 0 before each part says whether it follows, so the recursion ends at the
  // zeros. A node with no data, child or sibling is four numbers, 16 bytes in all.
  void TreeNode(const CTreeNode& node) {
    I32(1);
    I32(node.Data ? 1 : 0);
    if (const CTreeNodeData* d = node.Data.get()) {
      I32(1), Str(d->Text), Str(d->Data), I32(d->Selected), I32(d->Expanded);
      Str(d->NodeIndex.Index), I32(d->ImageIndex), I32(d->SelectedImageIndex);
    }
    I32(node.Child ? 1 : 0);
    if (node.Child) TreeNode(*node.Child);
    I32(node.Sibling ? 1 : 0);
    if (node.Sibling) TreeNode(*node.Sibling);
  }

  void Object(const CKivraBaseObject& o) {
    // The tag must come before the fields, and the object's own number is taken before those of
    // its events. For a Type missing from the table, at() throws and the test fails here.
    NewObject(kClassOfKind.at(o.Type));
    I32(1), I32(o.Type), Str(o.Name), I32(o.Left), I32(o.Top), I32(o.Right), I32(o.Bottom);
    Str(o.ToolTip), I32(o.Cursor), I32(o.VisibleAtDesignTime), I32(o.VisibleAtRunTime);
    I32(o.Locked), I32(o.Enabled), I32(o.Group), I32(o.MaintainAspectRatio), I32(o.Pin);
    I32(o.TabIndex);
    // The events stand between the common fields and the part of the kind, so an event class first
    // met here is numbered before anything the kind itself adds, such as list items.
    Events(o.Events);
    I32(1);  // the kind's own version
    // Each case casts by the Type number alone, so Type must agree with the real class of the
    // object. The order of the calls in a case is the record order; a field added to a kind's
    // record needs its place here as well.
    switch (o.Type) {
      case 0: {
        auto& b = static_cast<const CKivraButtonObject&>(o);
        Str(b.Filename), I32(b.Style), I32(b.State), Str(b.Caption), I32(b.Align);
        I32(b.UpColor), I32(b.DownColor), I32(b.HighlightColor), I32(b.DisabledColor);
        Font(b.Font);
        I32(b.CapXOff), I32(b.CapYOff), I32(b.MouseOverSndMode), Str(b.MouseOverSound);
        I32(b.MouseClickSndMode), Str(b.MouseClickSound);
        break;
      }
      case 1: {
        auto& l = static_cast<const CKivraTextObject&>(o);
        Str(l.Text), I32(l.NormalColor), I32(l.HighlightColor), I32(l.MouseDownColor);
        I32(l.DisabledColor), Font(l.Font), I32(l.Alignment), I32(l.Orientation);
        // Text, paragraph and hotspot write each sound file before its mode; button, image, video
        // and plug-in write the mode first. The two orders must not be made alike.
        I32(l.AutoSize), Str(l.MouseOverSound), I32(l.MouseOverSndMode);
        Str(l.MouseClickSound), I32(l.MouseClickSndMode);
        break;
      }
      case 2: {
        auto& p = static_cast<const CKivraParagraphObject&>(o);
        Str(p.Text), I32(p.NormalColor), I32(p.HighlightColor), I32(p.MouseDownColor);
        I32(p.DisabledColor), I32(p.BorderColor), I32(p.BackColor), Font(p.Font);
        I32(p.Alignment), I32(p.TransBG), I32(p.VSMode), I32(p.HSMode), I32(p.SBStyle);
        Str(p.SBSkin), I32(p.Border), Str(p.MouseOverSound), I32(p.MouseOverSndMode);
        Str(p.MouseClickSound), I32(p.MouseClickSndMode);
        break;
      }
      case 3: {
        auto& i = static_cast<const CKivraImageObject&>(o);
        Str(i.Filename), I32(i.UseTransColor), I32(i.TransClr), I32(i.TransTolerance);
        I32(i.Opacity), I32(i.HTMode), I32(i.MouseOverSndMode), Str(i.MouseOverSound);
        I32(i.MouseClickSndMode), Str(i.MouseClickSound);
        break;
      }
      case 4: {
        auto& f = static_cast<const CKivraFlashObject&>(o);
        Str(f.Filename), I32(f.AutoStart), I32(f.Loop), I32(f.ShowFullMenu);
        I32(f.UseDeviceFont), I32(f.OverrideBGColor), I32(f.BGColor), I32(f.Alignment);
        I32(f.Quality), I32(f.ScalingMode), I32(f.DTFrameToShow), I32(f.AltMode);
        Str(f.AltImage);
        break;
      }
      case 5: {
        auto& v = static_cast<const CKivraVideoObject&>(o);
        Str(v.MovieFile), I32(v.AutoStart), I32(v.MouseOverSndMode), Str(v.MouseOverSound);
        I32(v.MouseClickSndMode), Str(v.MouseClickSound), I32(v.Loop), I32(v.ButtonMode);
        Str(v.SkinFile), I32(v.SizeMode), I32(v.ShowControls), I32(v.ShowSlider);
        I32(v.TimeDisplayMode), I32(v.BackColor), I32(v.CtrlBackColor), I32(v.CtrlForeColor);
        I32(v.ShowBorder), Str(v.TransparentImage), I32(v.FitTrans), I32(v.ApplyWindowMask);
        break;
      }
      case 6: {
        auto& w = static_cast<const CKivraWebObject&>(o);
        Str(w.InitialPage), I32(w.AltMode), Str(w.AltImage);
        break;
      }
      case 7: {
        auto& e = static_cast<const CKivraEditFieldObject&>(o);
        Str(e.Text), I32(e.TextColor), I32(e.BackgroundColor), Font(e.Font), I32(e.Alignment);
        I32(e.BorderStyle), I32(e.VerticalScrollbar), I32(e.HorizontalScrollbar);
        I32(e.RightToLeftReadingOrder), I32(e.Style), I32(e.Mode), Str(e.Mask);
        Str(e.MaskSymbol), I32(e.MaskRetMode), I32(e.ReadOnly);
        break;
      }
      case 8: {
        auto& h = static_cast<const CKivraHotspotObject&>(o);
        I32(h.ShowMouseOverPane), I32(h.ShowMouseDownPane), Str(h.MouseOverSound);
        I32(h.MouseOverSoundMode), Str(h.MouseClickSound), I32(h.MouseClickSoundMode);
        break;
      }
      case 9: {
        auto& l = static_cast<const CKivraListBoxObject&>(o);
        I32(l.TextColor), I32(l.BackgroundColor), Font(l.Font), I32(l.BorderStyle);
        I32(l.VerticalScrollbar), I32(l.HorizontalScrollbar), I32(l.Sort);
        // The list box puts a 1 in front of its items. The combo box, which uses the same item
        // list, has no such number.
        I32(l.MultipleSelect), I32(1), Items(l.Items);
        break;
      }
      case 10: {
        auto& c = static_cast<const CKivraComboBoxObject&>(o);
        I32(c.Sort), I32(c.LinesToDisplay), I32(c.ComboType), I32(c.TextColor);
        I32(c.BackgroundColor), Str(""), Font(c.Font), Items(c.Items);
        break;
      }
      case 11: {
        auto& p = static_cast<const CKivraProgressObject&>(o);
        I32(p.Orientation), I32(p.Style), I32(p.Maximum), I32(p.Minimum), I32(p.Step);
        I32(p.BarColor), I32(p.BackgroundColor), I32(p.TextColor), Str(p.ProgressText);
        I32(p.XPStyleBars), Font(p.Font);
        break;
      }
      case 12: {
        auto& t = static_cast<const CKivraTreeObject&>(o);
        Str(t.ImageList), I32(t.BackgroundColor), I32(t.TextColor);
        I32(t.TransparentImageListColor), I32(t.ShowCheckBoxes), I32(t.HasLines);
        I32(t.LinesAtRoot), I32(t.HasButtons), I32(t.EditLabels), I32(t.AlwaysShowSelection);
        I32(t.UseImageList), I32(t.Indent), I32(t.BorderMode), Font(t.Font);
        // The flag stands even for a tree without a root, which then ends with 0; the nodes follow
        // only after a 1.
        I32(t.Root ? 1 : 0);
        if (t.Root) TreeNode(*t.Root);
        break;
      }
      case 40: {
        auto& p = static_cast<const CKivraPluginObject&>(o);
        // Without its library the object has no instance to ask: what it last read is kept.
        Str(p.DLLFile), Str(p.CustomData), I32(p.MouseOverSndMode), Str(p.MouseOverSound);
        I32(p.MouseClickSndMode), Str(p.MouseClickSound);
        break;
      }
      default:
        // Reached only when kClassOfKind gains a kind that has no case here, since at() above
        // throws for kinds outside the table. The failure is recorded and writing goes on.
        ADD_FAILURE() << "kind " << o.Type;
    }
  }

  // The page record, given its name as the engine's code page holds it.
  void Page(const CKivraMenuPage& p, std::string_view name) {
    // A page has no class tag and takes no number, so the count of classes and objects runs on
    // through it. The name is passed apart because the model holds it as UTF-8: the two bytes C3
    // A9 there are the single byte E9 in the stream.
    I32(1), Str(name), I32(p.BackgroundType), I32(p.ImageStyle), Str(p.ImageFile);
    I32(p.TopColor), I32(p.BottomColor), Str(p.TransitionEffect), Str(p.TransProps);
    Events(p.Events);
    Count(p.Objects.size());
    for (const auto& o : p.Objects) Object(*o);
  }

  void MenuItem(const CQXMenuItem& item) {
    // Menu items are the first tagged objects of the stream. In the test the class gets number 1
    // and "File" number 2; "Exit", written inside it, refers to the class as 0x8001 and takes
    // number 3. The event class that follows is therefore number 4.
    NewObject("CQXMenuItem");
    I32(1), I32(item.ID), I32(item.Enabled), I32(item.Checked), Str(item.Text);
    Count(item.SubMenu.size());
    for (const auto& sub : item.SubMenu) MenuItem(*sub);
  }

  void Settings(const CKivraProjectInfo& s) {
    I32(1), I32(s.Width), I32(s.Height), Str(s.WindowTitle), I32(s.WindowStyle);
    I32(s.FillColor), I32(s.Movable), I32(s.AlwaysOnTop), I32(s.Resizable);
    I32(s.UseCustomIcon), I32(s.TaskbarVisibility), Str(s.IconFile), Str(s.TransparentImage);
    I32(s.FitTrans);
    // The intro video fields follow directly, while the music, the global script and the menu bar
    // each start with a 1 of their own.
    const CIntroVideoSettings& v = s.IntroVideo;
    I32(v.AllowClickToSkip), I32(v.MediaWidth), I32(v.MediaHeight), I32(v.WindowWidth);
    I32(v.WindowHeight), I32(v.BackgroundColor), I32(v.MediaMode), I32(v.WindowMode);
    Str(v.VideoFileName), I32(v.UseIntroVideo), I32(v.VideoType), I32(v.UseBorder);
    I32(v.TitleBar), Str(v.TitleBarText);
    const CBackgroundMusicSettings& m = s.BackgroundMusic;
    I32(1), I32(m.ShuffleMode), I32(m.Repeat), I32(m.BackVolume), I32(m.EffectsVolume);
    StrList(m.Tracks);
    I32(1), Str(s.Globals.Script);
    Str(s.StartupPage), Str(s.MouseOverSoundDefault), Str(s.MouseClickSoundDefault);
    I32(s.MemMngMethod), I32(s.DisableNTAudio), I32(s.TargetMediaSize), Str(s.CustomSize);
    I32(s.CurrentGroup);
    StrList(s.ActionPlugins);
    I32(1), I32(s.MenuBar.Enabled), Count(s.MenuBar.Items.size());
    for (const auto& item : s.MenuBar.Items) MenuItem(*item);
    // The project events come after the menu bar, and the numbers of their class and objects
    // depend on that order.
    Events(s.Events);
  }

 private:
  // The numbering covers the whole stream, so one ExpectedStream must write the settings and all
  // pages in stream order. A fresh one for each page would spell out class names that the real
  // stream only refers to.
  std::map<std::string, uint32_t> m_classes;
  uint32_t m_next = 1;
};

// Offset and a few bytes around the first difference, for a readable failure.
std::string FirstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
  // If one stream is only the beginning of the other, i stops at the shorter length and the hex
  // text of that side stays empty.
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  auto hex = [i](const std::vector<uint8_t>& v) {
    std::string s;
    // Room for two hex digits, the space and the terminating zero.
    char buf[4];
    for (size_t k = i; k < v.size() && k < i + 16; ++k) {
      std::snprintf(buf, sizeof buf, "%02X ", v[k]);
      s += buf;
    }
    return s;
  };
  return "first difference at offset " + std::to_string(i) + " of " + std::to_string(want.size()) +
         ": got " + hex(got) + "/ expected " + hex(want);
}

class DataStreamGolden : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    // The registration comes before the test body, which creates its objects by kind number.
    RegisterDesignObjectClasses();
  }
};

// Two pages; the first holds one object of each kind (a plug-in whose library is not
// installed among them), the second none. Lists, back-references to classes, a long string,
// an empty slot past the page count and a character of the code page's upper half all appear.
TEST_F(DataStreamGolden, WholeStreamOfASmallProject) {
  kwbuild::SDataStreamHeader header;
  header.GlobalConstantsScript = "TRUE = 1;\r\n" + std::string(300, '-');  // 3-byte prefix
  header.IsPreview = 0;
  header.SinglePage = 0;
  header.DesignerVersion = "6.0.1.7";
  // A fixed time, so that the stream has the same bytes on every run.
  header.BuildTime = 1700000000;
  header.DataFolderName = "Data01";
  header.DebugFlag = 1;

  CKivraProjectInfo settings;
  settings.WindowTitle = "Menu";
  settings.Width = 800, settings.Height = 600;
  settings.BackgroundMusic.Tracks = {"Audio\\a.ogg", "Audio\\b.ogg"};
  settings.Globals.Script = "function g() end";
  settings.ActionPlugins = {"Zip.lmd"};
  settings.MenuBar.Enabled = 1;
  auto file = std::make_unique<CQXMenuItem>("File", 10);
  file->SubMenu.push_back(std::make_unique<CQXMenuItem>("Exit", 11));
  settings.MenuBar.Items.push_back(std::move(file));
  // With an empty list only its count would be compared, and the event records of the settings
  // would go untested.
  ASSERT_FALSE(settings.Events.empty());

  CKivraMenuPage main, second;
  main.Name = "Caf\xC3\xA9";  // é: 0xE9 in Windows-1252
  main.BackgroundType = 2;
  main.ImageFile = "Images\\bg.jpg";
  main.TransitionEffect = "Fade";
  second.Name = "Second";
  ASSERT_FALSE(main.Events.empty());
  int32_t left = 0;
  // The map runs in ascending order of its keys, so kinds 0 to 12 land at the same index in
  // main.Objects and kind 40 at index 13. The casts below rely on these positions.
  for (const auto& [kind, className] : kClassOfKind) {
    auto object = CreateObjectOfType(kind);
    ASSERT_TRUE(object) << className;
    object->Name = "Obj" + std::to_string(kind);
    object->Left = left, object->Top = kind, object->Right = left + 20, object->Bottom = 40;
    left += 25;
    object->TabIndex = kind;
    // The result is tested because a kind may have no such event; its events then keep what they
    // were created with.
    if (CQXEvent* click = object->FindEvent("On Click")) click->Script = "x = " + object->Name;
    main.Objects.push_back(std::move(object));
  }
  // Values apart from the defaults, so that two neighbouring fields cannot trade places unseen.
  auto sounds = [](auto& o) {
    // A template lambda, as it needs only these two field names and no common base. The modes are
    // set apart from it, since the hotspot names them differently.
    o.MouseOverSound = "Audio\\over.wav", o.MouseClickSound = "Audio\\click.ogg";
  };
  auto& button = static_cast<CKivraButtonObject&>(*main.Objects[0]);
  sounds(button);
  button.Filename = "Buttons\\b.btn", button.Caption = "Start", button.Style = 1;
  // The negative offset covers the sign: -3 must appear as FD FF FF FF.
  button.MouseOverSndMode = 2, button.MouseClickSndMode = 0, button.CapXOff = -3;
  button.Font.Weight = 700, button.Font.Italic = 1, button.Font.CharacterSet = 204;
  auto& label = static_cast<CKivraTextObject&>(*main.Objects[1]);
  sounds(label);
  label.Text = "Hello", label.MouseOverSndMode = 2, label.Orientation = 90;
  auto& paragraph = static_cast<CKivraParagraphObject&>(*main.Objects[2]);
  sounds(paragraph);
  paragraph.Text = "Body", paragraph.SBSkin = "Skin1", paragraph.MouseClickSndMode = 2;
  // Three different bytes show the byte order: 56 34 12 00 in the stream.
  paragraph.BorderColor = 0x123456;
  auto& image = static_cast<CKivraImageObject&>(*main.Objects[3]);
  sounds(image);
  image.Filename = "Images\\i.png", image.MouseOverSndMode = 1, image.MouseClickSndMode = 2;
  auto& flash = static_cast<CKivraFlashObject&>(*main.Objects[4]);
  flash.Filename = "Flash\\f.swf", flash.AltImage = "Images\\alt.png", flash.BGColor = 0xABCDEF;
  auto& video = static_cast<CKivraVideoObject&>(*main.Objects[5]);
  sounds(video);
  video.MovieFile = "Videos\\v.avi", video.SkinFile = "Transport", video.MouseOverSndMode = 2;
  video.TransparentImage = "Images\\mask.bmp", video.CtrlForeColor = 0x0000FF;
  auto& web = static_cast<CKivraWebObject&>(*main.Objects[6]);
  web.InitialPage = "http://example.org/", web.AltImage = "Images\\web.png", web.AltMode = 2;
  auto& input = static_cast<CKivraEditFieldObject&>(*main.Objects[7]);
  input.Text = "type", input.Mask = "###", input.MaskRetMode = 2, input.ReadOnly = 1;
  auto& hotspot = static_cast<CKivraHotspotObject&>(*main.Objects[8]);
  sounds(hotspot);
  hotspot.MouseOverSoundMode = 2, hotspot.MouseClickSoundMode = 1, hotspot.ShowMouseDownPane = 0;
  auto& progress = static_cast<CKivraProgressObject&>(*main.Objects[11]);
  // The text goes into the stream unformatted, as its four characters.
  progress.ProgressText = "%d%%", progress.XPStyleBars = 1, progress.Step = 5;
  auto& tree = static_cast<CKivraTreeObject&>(*main.Objects[12]);
  tree.ImageList = "Images\\icons.bmp", tree.Indent = 19, tree.BorderMode = 1;
  auto* list = static_cast<CKivraListBoxObject*>(main.Objects[9].get());
  AddListBoxItem(list->Items, "one", "1", false);
  AddListBoxItem(list->Items, "two", "2", false);
  AddListBoxItem(static_cast<CKivraComboBoxObject*>(main.Objects[10].get())->Items, "c", "", false);
  auto* plugin = static_cast<CKivraPluginObject*>(main.Objects[13].get());
  // Confirms the position before the fields of the plug-in are touched: thirteen kinds, 0 to 12,
  // come before it.
  ASSERT_EQ(plugin->Type, 40);
  plugin->DLLFile = "NotInstalled.kwo";
  plugin->CustomData = "speed=3";
  sounds(*plugin);
  plugin->MouseOverSndMode = 2;
  // The expected record takes DLLFile and CustomData from the object's own fields, which holds
  // only while no library instance is there to supply the data.
  ASSERT_FALSE(plugin->Instance);

  ExpectedStream want;
  // The header values are written out as literals where they are short, so a mistake in the header
  // structure cannot appear on both sides. The two zeros after the script are IsPreview and
  // SinglePage.
  want.I32(1), want.Str(header.GlobalConstantsScript), want.I32(0), want.I32(0);
  want.Str("6.0.1.7"), want.I32(1700000000), want.I32(0);
  want.Str("{5136EB8C-D071-4839-B0A0-B3923FC2C19F}"), want.Str("Data01"), want.I32(1);
  want.Settings(settings);
  // The page count is 2 although the list passed below has three entries: the empty slot past the
  // count must leave no trace in the stream.
  want.I32(2);
  want.Page(main, "Caf\xE9");
  // This page has no objects. Any events it holds refer back to the class first written with the
  // settings, as 0x8004.
  want.Page(second, "Second");
  want.I32(0);

  std::vector<uint8_t> got;
  CStringBuildLog log;
  int warnings = 0;
  ASSERT_TRUE(kwbuild::WriteDataStream(header, settings, {&main, &second, nullptr}, 2, got, &log,
                                       &warnings));
  // An empty log and no warnings show that the missing plug-in library and the accented page name
  // are both accepted without remark.
  EXPECT_EQ(log.GetText(), "");
  EXPECT_EQ(warnings, 0);
  // Compared with == inside EXPECT_TRUE so that a failure prints the first differing offset and
  // not both byte lists. The message is built only when the check fails.
  EXPECT_TRUE(got == want.bytes) << FirstDifference(got, want.bytes);
}

}  // namespace
