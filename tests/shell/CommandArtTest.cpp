// The pictures of the toolbars and menus: every toolbar command and every object kind has one,
// none is blank, and no two commands share a picture. Each picture is drawn into one review
// strip in out/tests/artifacts/.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include "objects/DesignObjectType.h"
#include "shell/CommandArt.h"
#include "shell/CommandTable.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/ScreenGrab.h"

namespace {

// The picture's pixels, transparency included: two pictures that look alike compare equal.
std::string Pixels(const wxBitmap& bitmap) {
  const wxImage image = bitmap.ConvertToImage();
  std::string data(reinterpret_cast<const char*>(image.GetData()),
                   size_t(image.GetWidth()) * image.GetHeight() * 3);
  if (image.HasAlpha())
    data.append(reinterpret_cast<const char*>(image.GetAlpha()),
                size_t(image.GetWidth()) * image.GetHeight());
  return data;
}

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

}  // namespace
