// The pictures of the toolbars and menus: every toolbar command and every object kind has one,
// none is blank, and no two commands share a picture. Each picture is drawn into one review
// strip in out/tests/artifacts/.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include <wx/aui/aui.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/artprov.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include "objects/DesignObjectType.h"
#include "shell/CommandArt.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/CommandTable.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/PaneTestWindow.h"
#include "tests/shell/ScreenGrab.h"

namespace {

// The picture's pixels, transparency included: two pictures that look alike compare equal.
std::string ImagePixels(const wxImage& image) {
  std::string data(reinterpret_cast<const char*>(image.GetData()),
                   size_t(image.GetWidth()) * image.GetHeight() * 3);
  if (image.HasAlpha())
    data.append(reinterpret_cast<const char*>(image.GetAlpha()),
                size_t(image.GetWidth()) * image.GetHeight());
  return data;
}
std::string Pixels(const wxBitmap& bitmap) { return ImagePixels(bitmap.ConvertToImage()); }

// Pixels that are not background: neither transparent nor the colour of the first corner.
int InkOf(const wxBitmap& bitmap) {
  const wxImage image = bitmap.ConvertToImage();
  int ink = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      if (image.HasAlpha() && image.GetAlpha(x, y) < 64) continue;
      if (!image.HasAlpha() && image.GetRed(x, y) == image.GetRed(0, 0) &&
          image.GetGreen(x, y) == image.GetGreen(0, 0) && image.GetBlue(x, y) == image.GetBlue(0, 0))
        continue;
      ++ink;
    }
  return ink;
}

std::vector<int> ToolbarAndMenuCommands() {
  std::vector<int> ids;
  for (const CToolbarDef& bar : ToolbarDefs())
    for (int id : bar.commands)
      if (id) ids.push_back(id);
  for (const CMenuDef& menu : MainMenuDef()) CollectMenuIds(menu.items, ids);
  std::vector<int> unique;
  std::set<int> seen;
  for (int id : ids)
    if (seen.insert(id).second) unique.push_back(id);
  return unique;
}

TEST(CommandArt, EveryToolbarCommandAndObjectKindHasItsOwnPicture) {
  KW_REQUIRE_DISPLAY();
  for (int size : {16, 24}) {
    SCOPED_TRACE(size);
    std::map<std::string, int> owners;
    std::vector<wxBitmap> strip;
    for (int id : ToolbarAndMenuCommands()) {
      const wxBitmap picture = CommandBitmap(id, size);
      const CCommandEntry* entry = FindCommand(id);
      const std::string name = entry ? entry->label : std::to_string(id);
      if (!picture.IsOk()) {
        bool onToolbar = false;
        for (const CToolbarDef& bar : ToolbarDefs())
          for (int tool : bar.commands) onToolbar |= tool == id;
        EXPECT_FALSE(onToolbar) << name << " is on a toolbar without a picture";
        continue;
      }
      strip.push_back(picture);
      EXPECT_EQ(picture.GetWidth(), size) << name;
      EXPECT_EQ(picture.GetHeight(), size) << name;
      EXPECT_GT(InkOf(picture), size) << name << " (" << CommandArtId(id) << ") is blank";
      auto [it, fresh] = owners.emplace(Pixels(picture), id);
      EXPECT_TRUE(fresh) << name << " looks like " << FindCommand(it->second)->label;
    }
    for (int kind = 0; kind <= int(DOT_TREE); ++kind) {
      const wxBitmap picture = ObjectKindBitmap(kind, size);
      ASSERT_TRUE(picture.IsOk()) << kind;
      EXPECT_GT(InkOf(picture), size) << kind;
    }
    const wxBitmap plugin = ObjectKindBitmap(DOT_PLUGIN, size);
    ASSERT_TRUE(plugin.IsOk());
    strip.push_back(plugin);
    EXPECT_TRUE(owners.emplace(Pixels(plugin), -1).second) << "the plug-in picture is taken";
    if (size != 24) continue;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    // All pictures side by side, on white, for a look.
    wxBitmap review(int(strip.size()) * (size + 4), size + 4);
    {
      wxMemoryDC dc(review);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      for (size_t i = 0; i < strip.size(); ++i) dc.DrawBitmap(strip[i], int(i) * (size + 4) + 2, 2, true);
    }
    review.ConvertToImage().SaveFile(
        wxString::FromUTF8(kwtest::ArtifactPath("command-pictures.png")), wxBITMAP_TYPE_PNG);
  }
}

// The start draws the designer's own pictures on a thread of its own: there they must come out
// as the main thread draws them, lettering included.
TEST(CommandArt, PicturesDrawnOnAnotherThreadAreTheMainThreadsOwn) {
  KW_REQUIRE_DISPLAY();
  std::vector<std::string> ids;
  for (int id : ToolbarAndMenuCommands())
    if (CommandArtId(id).rfind("kivra-", 0) == 0) ids.push_back(CommandArtId(id));
  ids.push_back("kivra-object-plugin");
  ASSERT_GT(ids.size(), 20u);
  // Glyph pictures: one and two letters, and none.
  for (const SGlyphArt& glyph : {glyphart::kPage, glyphart::kPageTab, glyphart::kObjectSize})
    ids.push_back(GlyphArtId(glyph.rgb, glyph.text));
  std::vector<std::string> offMain;
  std::thread([&] {
    for (int size : {16, 24})
      for (const std::string& id : ids) offMain.push_back(ImagePixels(DrawnArtImage(id, size)));
  }).join();
  size_t i = 0;
  for (int size : {16, 24})
    for (const std::string& id : ids) {
      const wxImage onMain = DrawnArtImage(id, size);
      ASSERT_TRUE(onMain.IsOk()) << id;
      EXPECT_EQ(offMain[i++], ImagePixels(onMain)) << id << " at " << size;
    }
  EXPECT_FALSE(DrawnArtImage("document-open", 16).IsOk());
}

// The start loads the toolbars' theme icons on its art thread, through an icon theme of that
// thread's own: they must be the very pictures the toolkit's art provider gives.
TEST(CommandArt, ThemeIconsLoadedOnAnotherThreadAreTheArtProvidersOwn) {
  KW_REQUIRE_DISPLAY();
  std::vector<std::string> names;
  for (int id : ToolbarAndMenuCommands())
    if (const std::string art = CommandArtId(id); !art.empty() && art.rfind("kivra-", 0) != 0)
      names.push_back(art);
  ASSERT_GT(names.size(), 10u);
  const std::string theme = ToolkitIconThemeName();
  ASSERT_FALSE(theme.empty());
  std::vector<wxImage> offMain;
  std::thread([&] {
    for (int size : {16, 24})
      for (const std::string& name : names) offMain.push_back(ThemeIconImage(theme, name, size));
    offMain.push_back(ThemeIconImage(theme, "no-such-icon-name-at-all", 16));
  }).join();
  // A picture the theme has only at another size is left to the art provider, which scales it.
  size_t i = 0, loaded24 = 0;
  for (int size : {16, 24})
    for (const std::string& name : names) {
      const wxImage& ours = offMain[i++];
      if (!ours.IsOk()) continue;
      loaded24 += size == 24;
      const wxBitmap theirs = wxArtProvider::GetBitmap(name, wxART_TOOLBAR, wxSize(size, size));
      ASSERT_TRUE(theirs.IsOk()) << name << " at " << size;
      EXPECT_EQ(Pixels(wxBitmap(ours)), Pixels(theirs)) << name << " at " << size;
    }
  // The toolbars' size, which the theme has for all of them.
  EXPECT_EQ(loaded24, names.size());
  EXPECT_FALSE(offMain.back().IsOk());
}

// The trees' expanders are the toolkit's own triangles: drawn, and turned when expanded.
TEST(CommandArt, BuiltInTreeExpandersAreDrawnAndTurnWhenExpanded) {
  KW_REQUIRE_DISPLAY();
  UseBuiltInTreeExpanders();
  wxFrame frame(nullptr, wxID_ANY, "expanders");
  std::string shown[2];
  for (int expanded = 0; expanded < 2; ++expanded) {
    wxBitmap bitmap(18, 18, 24);
    {
      wxMemoryDC dc(bitmap);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      wxRendererNative::Get().DrawTreeItemButton(&frame, dc, wxRect(1, 1, 16, 16),
                                                 expanded ? wxCONTROL_EXPANDED : 0);
    }
    EXPECT_GT(InkOf(bitmap), 10) << expanded;
    shown[expanded] = Pixels(bitmap);
  }
  EXPECT_NE(shown[0], shown[1]);
}

// A glyph picture is a rounded square of its colour, transparent outside its rounded corners,
// with its letters in white inside.
TEST(CommandArt, GlyphPicturesAreTheirColourWithWhiteLetters) {
  KW_REQUIRE_DISPLAY();
  struct Case {
    SGlyphArt glyph;
    int size;
  };
  for (const Case& c : {Case{glyphart::kPage, 16}, Case{glyphart::kObjectSize, 16},
                        Case{glyphart::kPageTab, 16}, Case{{0x336699, "Ab"}, 24}}) {
    SCOPED_TRACE(testing::Message() << c.glyph.text << " at " << c.size);
    const wxImage image = MakeGlyphIcon(c.size, c.glyph.rgb, c.glyph.text).ConvertToImage();
    ASSERT_EQ(image.GetSize(), wxSize(c.size, c.size));
    ASSERT_TRUE(image.HasAlpha());
    const int last = c.size - 1;
    for (const wxPoint corner : {wxPoint(0, 0), wxPoint(last, 0), wxPoint(0, last), wxPoint(last, last)})
      EXPECT_EQ(image.GetAlpha(corner.x, corner.y), 0);
    int fill = 0, white = 0;
    for (int y = 3; y < c.size - 3; ++y)
      for (int x = 3; x < c.size - 3; ++x) {
        EXPECT_EQ(image.GetAlpha(x, y), 255);
        const unsigned rgb = unsigned(image.GetRed(x, y)) << 16 |
                             unsigned(image.GetGreen(x, y)) << 8 | image.GetBlue(x, y);
        fill += rgb == c.glyph.rgb;
        white += rgb == 0xFFFFFF;
      }
    EXPECT_GT(fill, (c.size - 6) * (c.size - 6) / 3);
    if (*c.glyph.text)
      EXPECT_GT(white, 2);
    else
      EXPECT_EQ(white, 0);
  }
}

// A picture the frame holds is drawn once for each size it is asked at, then kept; one that
// cannot be drawn stands as a transparent picture of its size.
TEST(CommandArt, DrawnWhenShownDrawsOncePerSize) {
  KW_REQUIRE_DISPLAY();
  std::vector<int> asked;
  wxBitmapBundle picture = DrawnWhenShown(16, [&](int side) {
    asked.push_back(side);
    return CommandBitmap(cmd::kAlignLeft, side);
  });
  EXPECT_EQ(picture.GetDefaultSize(), wxSize(16, 16));
  EXPECT_TRUE(asked.empty());
  const wxBitmap first = picture.GetBitmap(wxSize(16, 16));
  EXPECT_EQ(Pixels(first), Pixels(CommandBitmap(cmd::kAlignLeft, 16)));
  EXPECT_EQ(Pixels(picture.GetBitmap(wxSize(16, 16))), Pixels(first));
  EXPECT_EQ(picture.GetBitmap(wxSize(32, 32)).GetSize(), wxSize(32, 32));
  EXPECT_EQ(asked, (std::vector<int>{16, 32}));

  wxBitmapBundle none = DrawnWhenShown(24, [](int) { return wxBitmap(); });
  const wxImage blank = none.GetBitmap(wxSize(24, 24)).ConvertToImage();
  ASSERT_EQ(blank.GetSize(), wxSize(24, 24));
  ASSERT_TRUE(blank.HasAlpha());
  EXPECT_EQ(InkOf(wxBitmap(blank)), 0);
}

// Only what the first paint shows is drawn for it: a shown toolbar's pictures, not a hidden
// toolbar's; the hidden toolbar draws its own once it is shown.
TEST(CommandArt, ToolbarPicturesAreDrawnWhenTheToolbarFirstPaints) {
  KW_REQUIRE_DISPLAY();
  std::map<std::string, int> drawn;
  auto* frame = new wxFrame(nullptr, wxID_ANY, "pictures", wxPoint(40, 40), wxSize(500, 300));
  wxAuiManager aui(frame);
  auto toolbar = [&](const std::string& name, bool shown) {
    auto* tools = new wxAuiToolBar(frame, wxID_ANY);
    tools->SetArtProvider(NewToolbarArt());
    tools->SetToolBitmapSize(wxSize(16, 16));
    tools->AddTool(wxID_ANY, name, DrawnWhenShown(16, [&drawn, name](int side) {
                     ++drawn[name];
                     return CommandBitmap(cmd::kAlignLeft, side);
                   }));
    tools->Realize();
    aui.AddPane(tools, wxAuiPaneInfo().Name(name).ToolbarPane().Top().Show(shown));
    return tools;
  };
  wxAuiToolBar* shown = toolbar("shown", true);
  wxAuiToolBar* hidden = toolbar("hidden", false);
  aui.AddPane(new wxWindow(frame, wxID_ANY), wxAuiPaneInfo().CenterPane());
  aui.Update();
  EXPECT_TRUE(drawn.empty()) << "drawn before anything showed";
  bool shownPainted = false, hiddenPainted = false;
  shown->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) { e.Skip(), shownPainted = true; });
  hidden->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) { e.Skip(), hiddenPainted = true; });
  frame->Show();
  ASSERT_TRUE(kwtest::WaitFor([&] { return shownPainted; }));
  while (wxTheApp->Pending()) wxTheApp->Dispatch();
  EXPECT_GE(drawn["shown"], 1);
  EXPECT_EQ(drawn["hidden"], 0);
  aui.GetPane("hidden").Show();
  aui.Update();
  ASSERT_TRUE(kwtest::WaitFor([&] { return hiddenPainted; }));
  EXPECT_GE(drawn["hidden"], 1);
  aui.UnInit();
  kwtest::DestroyNow(frame);
}

// Measured without drawing, a toolbar has the size and the tool places it has with its
// pictures drawn.
TEST(CommandArt, ToolbarMeasuredWithoutPicturesKeepsItsLayout) {
  KW_REQUIRE_DISPLAY();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "layout", wxPoint(40, 40), wxSize(700, 300));
  const int ids[] = {cmd::kAlignLeft, cmd::kAlignRight, 0, cmd::kSameSize, cmd::kPublish};
  for (int size : {16, 24}) {
    SCOPED_TRACE(size);
    auto build = [&](bool measuredBlind) {
      auto* tools = new wxAuiToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_HORZ_LAYOUT);
      if (measuredBlind) tools->SetArtProvider(NewToolbarArt());
      tools->SetToolBitmapSize(wxSize(size, size));
      for (int id : ids) {
        if (!id) {
          tools->AddSeparator();
          continue;
        }
        if (measuredBlind)
          tools->AddTool(id, "tool", CommandBitmapWhenShown(id, size), "tip");
        else
          tools->AddTool(id, "tool", CommandBitmap(id, size), "tip");
      }
      tools->Realize();
      return tools;
    };
    wxAuiToolBar* drawn = build(false);
    wxAuiToolBar* blind = build(true);
    EXPECT_EQ(blind->GetBestSize(), drawn->GetBestSize());
    for (int id : ids) {
      if (id) {
        EXPECT_EQ(blind->GetToolRect(id), drawn->GetToolRect(id)) << id;
      }
    }
  }
  kwtest::DestroyNow(frame);
}

// The menu bar shows with blank pictures where the items have one, so that opening a menu
// changes no layout; opening it gives it and its submenus their pictures.
TEST(CommandArt, MenuBarPicturesComeWhenTheMenuOpens) {
  KW_REQUIRE_DISPLAY();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "menus", wxPoint(40, 40), wxSize(500, 300));
  frame->SetMenuBar(BuildMenuBar(nullptr));
  frame->Show();
  wxMenuBar* bar = frame->GetMenuBar();
  auto find = [&](int command, wxMenu** in = nullptr) {
    wxMenuItem* item = bar->FindItem(ToWxId(command), in);
    EXPECT_NE(item, nullptr) << command;
    return item;
  };
  // A plain item of the File menu and one of the Edit menu's Order submenu.
  const int commands[] = {cmd::kFileNew, cmd::kBringToFront};
  for (int id : commands) {
    wxMenuItem* item = find(id);
    ASSERT_TRUE(item && item->GetBitmapBundle().IsOk()) << id;
    EXPECT_EQ(item->GetBitmap().GetSize(), wxSize(16, 16));
    EXPECT_EQ(InkOf(item->GetBitmap()), 0) << id << " has its picture before its menu opened";
  }
  wxMenu* fileMenu = nullptr;
  find(cmd::kFileNew, &fileMenu);
  ASSERT_NE(fileMenu, nullptr);
  GiveMenuPictures(*fileMenu, *frame);
  EXPECT_EQ(Pixels(find(cmd::kFileNew)->GetBitmap()), Pixels(CommandBitmap(cmd::kFileNew, 16)));
  EXPECT_EQ(InkOf(find(cmd::kBringToFront)->GetBitmap()), 0) << "another menu got its pictures";
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) GiveMenuPictures(*bar->GetMenu(i), *frame);
  EXPECT_EQ(Pixels(find(cmd::kBringToFront)->GetBitmap()),
            Pixels(CommandBitmap(cmd::kBringToFront, 16)));
  // Items without a picture of their own stay without one; check items show their mark.
  for (size_t i = 0; i < bar->GetMenuCount(); ++i)
    for (wxMenuItem* item : bar->GetMenu(i)->GetMenuItems())
      if (!item->IsSubMenu() && !item->IsSeparator() && item->GetBitmapBundle().IsOk()) {
        EXPECT_GT(InkOf(item->GetBitmap()), 16) << item->GetItemLabelText().ToStdString();
      }
  kwtest::DestroyNow(frame);
}

}  // namespace
