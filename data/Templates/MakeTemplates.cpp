// Writes the installation's project templates (data/Templates/<name>/: the project file, its
// media, "_template.xml" and the thumbnail; the build zips each folder into
// Templates/<name>.kwt) and the New Project dialog's skin archive data/Data/w2.dat. Run from
// the repository root after a build, with a display:
//   cmake --build out --target kw_make_templates &&
//   XDG_CONFIG_HOME=$(mktemp -d) xvfb-run -a out/data/kw_make_templates data
// The skin archive needs zip; it is not password-protected.
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/DesignDoc.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraTextObject.h"
#include "objects/QXEvent.h"
#include "platform/framework/Prompt.h"

namespace fs = std::filesystem;

namespace {

// Colours in the model's 0x00BBGGRR form.
constexpr uint32_t Bgr(int r, int g, int b) {
  // Red takes the lowest byte, so Bgr(255, 214, 110) is 0x006ED6FF. Each argument must lie in 0 to
  // 255, or its bits run into the next channel.
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}
wxColour Wx(uint32_t bgr) { return wxColour(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// A line of text on a page, placed by its top left corner; its other edges come from
// AutoSizeToText. height is positive here and negated for the font. The one highlight colour
// serves both HighlightColor and MouseDownColor. An empty click makes plain text without a script.
struct Label {
  std::string name, text;
  int left, top, height;
  uint32_t colour, highlight;
  std::string click;
  int align = 0;
};
// The four numbers are edges, not a size: 120, 40, 520, 290 is 400 by 250, exactly what WriteSlide
// draws. file is a bare name without a folder.
struct Picture {
  std::string name, file;
  int left, top, right, bottom;
};
// Both colours are in Bgr form and named as the page is seen, top edge and bottom edge.
// WriteTemplate adds the pictures before the labels, whatever the order of the page's text.
struct PageSpec {
  std::string name;
  uint32_t top, bottom;
  std::vector<Label> labels;
  std::vector<Picture> pictures;
};
// name becomes the folder, the project file and the window title, and it goes into the
// descriptor's XML unescaped, so it may hold only characters that suit all of these. pages needs
// at least one entry, since the thumbnail shows the first.
struct TemplateSpec {
  std::string name, description;
  std::vector<std::string> categories;
  int width, height;
  std::vector<PageSpec> pages;
};

void Gradient(wxDC& dc, const wxRect& r, const wxColour& a, const wxColour& b) {
  dc.GradientFillLinear(r, a, b, wxSOUTH);
}

// A slide picture: a landscape of gradient sky, hills and a sun, in one colour scheme each.
void WriteSlide(const std::string& path, int scheme) {
  // scheme indexes the tables here and must be 0, 1 or 2.
  const wxColour skies[3][2] = {{{40, 80, 160}, {170, 210, 240}},
                                {{200, 90, 50}, {250, 210, 140}},
                                {{20, 30, 70}, {90, 80, 150}}};
  wxBitmap bitmap(400, 250, 24);
  {
    // The inner scope ends the device context, which releases the bitmap before it is converted to
    // an image.
    wxMemoryDC dc(bitmap);
    Gradient(dc, wxRect(0, 0, 400, 250), skies[scheme][0], skies[scheme][1]);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(scheme == 2 ? wxColour(235, 235, 210) : wxColour(255, 230, 120)));
    // The sun moves left from scheme to scheme: its centre is at x 300, 220 and 140.
    dc.DrawCircle(300 - scheme * 80, 70, 30);
    const wxColour hills[3] = {{60, 130, 70}, {130, 90, 60}, {30, 50, 60}};
    dc.SetBrush(wxBrush(hills[scheme]));
    // Both ellipses reach below the 250 pixel picture (this one ends at 170 + 180 = 350), so only
    // their tops show as hills. The second is darker and overlaps the first.
    dc.DrawEllipse(-80, 170, 330, 180);
    dc.SetBrush(wxBrush(hills[scheme].ChangeLightness(80)));
    dc.DrawEllipse(150, 185, 350, 160);
  }
  bitmap.ConvertToImage().SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

// Turns a table entry into a text object that the caller owns. Text and font are set before
// AutoSizeToText, because the label's size depends on them.
std::unique_ptr<CKivraTextObject> MakeLabel(const Label& l) {
  auto label = std::make_unique<CKivraTextObject>();
  label->Name = l.name;
  label->Text = l.text;
  label->NormalColor = l.colour;
  label->HighlightColor = l.highlight;
  label->MouseDownColor = l.highlight;
  // A negative height follows the Windows font convention: it measures the characters themselves,
  // without the internal leading of the cell.
  label->Font.Height = -l.height;
  label->Font.Weight = 700;
  label->Alignment = l.align;
  label->Left = l.left;
  label->Top = l.top;
  label->AutoSizeToText();
  if (!l.click.empty())
    if (CQXEvent* click = label->FindEvent("On Click")) click->Script = l.click;
  if (!l.click.empty()) label->Cursor = 1;
  return label;
}

// The first page in small: background and labels as boxes of their colour.
void WriteThumbnail(const std::string& path, const TemplateSpec& t,
                    const std::string& mediaFolder) {
  // Reads the slide pictures back from mediaFolder, so they must be on disk already; one that
  // cannot be loaded is left out. The page is drawn at full size first, which lets the table's
  // coordinates be used unchanged.
  const PageSpec& p = t.pages.front();
  wxBitmap bitmap(t.width, t.height, 24);
  {
    wxMemoryDC dc(bitmap);
    Gradient(dc, wxRect(0, 0, t.width, t.height), Wx(p.top), Wx(p.bottom));
    for (const Picture& pic : p.pictures) {
      wxImage image(wxString::FromUTF8(mediaFolder + "/" + pic.file));
      if (image.IsOk())
        dc.DrawBitmap(wxBitmap(image.Scale(pic.right - pic.left, pic.bottom - pic.top)), pic.left,
                      pic.top);
    }
    for (const Label& l : p.labels) {
      dc.SetTextForeground(Wx(l.colour));
      // The font is asked for by pixel height, not in points, to match the page's units. Width 0
      // leaves the character width to the toolkit.
      dc.SetFont(wxFontInfo(wxSize(0, l.height)).Family(wxFONTFAMILY_SWISS).Bold());
      dc.DrawText(wxString::FromUTF8(l.text), l.left, l.top);
    }
  }
  // Scaling does not keep the page's proportions: 640 by 480 has the same 4:3 shape as 108 by 81,
  // while a 640 by 400 page is stretched a little in height.
  wxImage small = bitmap.ConvertToImage().Scale(108, 81, wxIMAGE_QUALITY_HIGH);
  // A frame, so that a white page stands out on the white list.
  for (int x = 0; x < 108; ++x)
    small.SetRGB(x, 0, 160, 160, 160), small.SetRGB(x, 80, 160, 160, 160);
  for (int y = 0; y < 81; ++y)
    small.SetRGB(0, y, 160, 160, 160), small.SetRGB(107, y, 160, 160, 160);
  small.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

// Builds one template folder from nothing: the slides and pages first, then the project file, the
// thumbnail and last the descriptor. A project that cannot be saved ends the whole program with
// status 1.
void WriteTemplate(const std::string& root, const TemplateSpec& t, const std::string& install) {
  const std::string folder = root + "/" + t.name;
  // Clearing the folder keeps files of an earlier run out of the template; anything placed there
  // by hand is lost too.
  fs::remove_all(folder);
  fs::create_directories(folder + "/CD_Root/Kivra/Images");
  const std::string projectFile = folder + "/" + t.name + ".kw6";
  const std::string media = folder + "/CD_Root/Kivra/Images";

  CDesignDoc doc(install);
  doc.m_projectInfo.Width = t.width;
  doc.m_projectInfo.Height = t.height;
  doc.m_projectInfo.WindowTitle = t.name;
  int slide = 0;
  for (const PageSpec& p : t.pages) {
    auto page = std::make_unique<CKivraMenuPage>();
    page->Name = p.name;
    page->BackgroundType = 1;
    // A page's gradient runs from BottomColor at its top edge to TopColor at its bottom edge.
    page->BottomColor = p.top;
    page->TopColor = p.bottom;
    for (const Picture& pic : p.pictures) {
      // The counter runs over all pages of the template, so the three slides get schemes 0, 1 and
      // 2, and a fourth picture would start again at 0.
      WriteSlide(media + "/" + pic.file, slide++ % 3);
      auto image = std::make_unique<CKivraImageObject>();
      image->Name = pic.name;
      // The project stores the path from CD_Root with backslashes; it is the same file that
      // WriteSlide has just put into the media folder.
      image->Filename = "Kivra\\Images\\" + pic.file;
      image->Left = pic.left;
      image->Top = pic.top;
      image->Right = pic.right;
      image->Bottom = pic.bottom;
      page->Objects.push_back(std::move(image));
    }
    for (const Label& l : p.labels) page->Objects.push_back(MakeLabel(l));
    const int count = doc.GetPageCount();
    // Inserting at the current page count appends, so pages keep the table's order. The
    // slideshow's PAGE_NEXT and PAGE_PREVIOUS scripts rely on that.
    doc.InsertPageAt(page, count, false);
  }
  if (!doc.SaveProjectXml(projectFile, true)) {
    std::fprintf(stderr, "cannot write %s: %s\n", projectFile.c_str(),
                 doc.GetLastFileError().c_str());
    std::exit(1);
  }

  CProjectTemplateInfo info;
  info.Name = t.name;
  info.Author = "Corvana";
  info.Copyright = "Free to use in your own projects.";
  info.Description = t.description;
  info.Categories = t.categories;
  info.InAllCategories = 1;
  WriteThumbnail(folder + "/thumbnail.png", t, media);
  info.Thumbnail = folder + "/thumbnail.png";
  // The descriptor names the project file of the document, which is not saved under a path.
  std::string xml = doc.GetTemplateInfoXml(info);
  // An empty element can be written in two ways, so both are looked for. For the slideshow the
  // element then holds Slideshow.kw6. If neither form is found, the text stays as it is.
  for (const std::string empty : {"<ProjectFile></ProjectFile>", "<ProjectFile/>"})
    if (const size_t at = xml.find(empty); at != std::string::npos)
      xml.replace(at, empty.size(), "<ProjectFile>" + t.name + ".kw6</ProjectFile>");
  std::ofstream(folder + "/_template.xml", std::ios::binary) << xml;
}

// state is 0 for normal, 1 for the mouse over the button and 2 for pressed, the order of the file
// name suffixes in WriteSkin.
wxBitmap SkinButton(int w, int h, const wxString& text, int state) {
  wxBitmap bitmap(w, h, 24);
  wxMemoryDC dc(bitmap);
  const wxColour top[3] = {{236, 120, 60}, {250, 150, 90}, {190, 84, 36}};
  const wxColour bottom[3] = {{200, 84, 34}, {226, 110, 54}, {160, 64, 24}};
  dc.GradientFillLinear(wxRect(0, 0, w, h), top[state], bottom[state], wxSOUTH);
  dc.SetPen(wxPen(wxColour(120, 44, 16)));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(0, 0, w, h);
  // The limit separates the two sizes in use: the 27 pixel button gets 11 points, the 25 pixel one
  // 9.
  dc.SetFont(wxFontInfo(h > 26 ? 11 : 9).Family(wxFONTFAMILY_SWISS).Bold());
  dc.SetTextForeground(*wxWHITE);
  const wxSize extent = dc.GetTextExtent(text);
  // A pressed button's text moves one pixel right and down.
  const int shift = state == 2 ? 1 : 0;
  dc.DrawText(text, (w - extent.x) / 2 + shift, (h - extent.y) / 2 + shift);
  return bitmap;
}

// Draws the dialog's background and two buttons in three states each into a temporary folder, then
// packs the seven pictures. The folder is emptied first because the zip command takes the buttons
// by pattern and would pick up leftovers.
void WriteSkin(const std::string& dataFolder) {
  const std::string tmp = (fs::temp_directory_path() / "kw-w2-skin").string();
  fs::remove_all(tmp);
  fs::create_directories(tmp);
  wxBitmap background(576, 448, 24);
  {
    wxMemoryDC dc(background);
    dc.GradientFillLinear(wxRect(0, 0, 576, 448), wxColour(22, 38, 66), wxColour(28, 122, 140),
                          wxSOUTH);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(246, 244, 239)));
    // The light panel leaves 18 pixels free on both sides: 18 + 540 + 18 = 576.
    dc.DrawRectangle(18, 124, 540, 308);
    dc.SetPen(wxPen(wxColour(255, 255, 255), 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, 576, 448);
    dc.SetTextForeground(*wxWHITE);
    dc.SetFont(wxFontInfo(20).Family(wxFONTFAMILY_SWISS).Bold());
    dc.DrawText("New Project", 24, 22);
    dc.SetFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS));
    dc.DrawText("Kivra Workshop 6.0", 26, 56);
    dc.SetFont(wxFontInfo(11).Family(wxFONTFAMILY_SWISS).Bold());
    dc.DrawText("Project name:", 88, 95);
  }
  background.ConvertToImage().SaveFile(wxString::FromUTF8(tmp + "/background.jpg"),
                                       wxBITMAP_TYPE_JPEG);
  const char* states[3] = {"norm", "over", "down"};
  for (int s = 0; s < 3; ++s) {
    SkinButton(170, 27, "Create Project", s)
        .ConvertToImage()
        .SaveFile(wxString::FromUTF8(tmp + "/create_" + states[s] + ".png"), wxBITMAP_TYPE_PNG);
    SkinButton(49, 25, "Exit", s)
        .ConvertToImage()
        .SaveFile(wxString::FromUTF8(tmp + "/exit_" + states[s] + ".png"), wxBITMAP_TYPE_PNG);
  }
  // The path is made absolute because the command changes into the temporary folder before zip
  // runs.
  const std::string out = fs::absolute(dataFolder + "/Data/w2.dat").string();
  // The old archive is deleted first, as zip would otherwise update it and keep entries that no
  // longer belong. Single quotes let the paths hold spaces.
  std::system(("rm -f '" + out + "' && cd '" + tmp + "' && zip -q -X '" + out +
               "' background.jpg create_*.png exit_*.png")
                  .c_str());
  fs::remove_all(tmp);
}

}  // namespace

// Takes the data folder as its one argument. Status 2 means it is missing, 1 that the toolkit did
// not start or a project could not be saved.
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  // The toolkit sees no arguments: the data folder is ours.
  int toolkitArgc = 1;
  // Bitmaps and fonts need a running toolkit but no event loop, so it is started by hand here and
  // ended by wxEntryCleanup, which also deletes this application object.
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(toolkitArgc, argv)) return 1;
  // Without the handlers neither the PNG nor the JPEG pictures could be saved.
  wxInitAllImageHandlers();
  const std::string data = argv[1];
  // The document reads its resource types from an installation folder.
  const std::string install = (fs::temp_directory_path() / "kw-template-install").string();
  fs::create_directories(install + "/Data");
  fs::create_directories(install + "/Plugins/Objects");
  // No question of the document may wait for an answer here.
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  // This must come before the first document is made in WriteTemplate. Overwriting allows for a
  // copy left by a run that ended early.
  fs::copy_file(data + "/Data/_res_types.xml", install + "/Data/_res_types.xml",
                fs::copy_options::overwrite_existing);

  const uint32_t white = Bgr(255, 255, 255), gold = Bgr(255, 214, 110);
  // Values stand in the order of the structs' fields. A name in Page.Jump must match a page name
  // of the same template. Labels leave align out and so get 0.
  const std::vector<TemplateSpec> templates = {
      {"Blank Project",
       "An empty project with one page.",
       {"General"},
       630,
       425,
       {{"Page1", Bgr(255, 255, 255), Bgr(255, 255, 255), {}, {}}}},
      {"Menu with Buttons",
       "A main menu whose three buttons lead to their own pages; each page has a way back.",
       {"General", "Menus"},
       640,
       480,
       {{"Menu",
         Bgr(22, 38, 66),
         Bgr(28, 122, 140),
         {{"Title", "Welcome", 40, 36, 40, white, white, {}},
          {"Button1", "Install", 60, 150, 28, white, gold, "Page.Jump(\"Install\");"},
          {"Button2", "Browse the Disc", 60, 210, 28, white, gold, "Page.Jump(\"Browse\");"},
          {"Button3", "About", 60, 270, 28, white, gold, "Page.Jump(\"About\");"},
          {"Exit", "Exit", 60, 390, 22, white, gold, "Application.Exit();"}},
         {}},
        {"Install",
         Bgr(22, 38, 66),
         Bgr(28, 122, 140),
         {{"Title", "Install", 40, 36, 40, white, white, {}},
          {"Back", "< Back", 40, 400, 22, white, gold, "Page.Jump(\"Menu\");"}},
         {}},
        {"Browse",
         Bgr(22, 38, 66),
         Bgr(28, 122, 140),
         {{"Title", "Browse the Disc", 40, 36, 40, white, white, {}},
          {"Back", "< Back", 40, 400, 22, white, gold, "Page.Jump(\"Menu\");"}},
         {}},
        {"About",
         Bgr(22, 38, 66),
         Bgr(28, 122, 140),
         {{"Title", "About", 40, 36, 40, white, white, {}},
          {"Back", "< Back", 40, 400, 22, white, gold, "Page.Jump(\"Menu\");"}},
         {}}}},
      {"Slideshow",
       "Three pictures shown one after the other, with Next and Previous.",
       {"General", "Presentations"},
       640,
       400,
       {{"Slide1",
         Bgr(16, 16, 16),
         Bgr(48, 48, 48),
         {{"Caption", "Morning", 120, 320, 24, white, white, {}},
          {"Next", "Next >", 530, 350, 20, white, gold, "Page.Navigate(PAGE_NEXT);"}},
         {{"Picture", "slide1.png", 120, 40, 520, 290}}},
        {"Slide2",
         Bgr(16, 16, 16),
         Bgr(48, 48, 48),
         {{"Caption", "Evening", 120, 320, 24, white, white, {}},
          {"Previous", "< Previous", 30, 350, 20, white, gold, "Page.Navigate(PAGE_PREVIOUS);"},
          {"Next", "Next >", 530, 350, 20, white, gold, "Page.Navigate(PAGE_NEXT);"}},
         {{"Picture", "slide2.png", 120, 40, 520, 290}}},
        {"Slide3",
         Bgr(16, 16, 16),
         Bgr(48, 48, 48),
         {{"Caption", "Night", 120, 320, 24, white, white, {}},
          {"Previous", "< Previous", 30, 350, 20, white, gold, "Page.Navigate(PAGE_PREVIOUS);"},
          {"Again", "Start Again", 500, 350, 20, white, gold, "Page.Navigate(PAGE_FIRST);"}},
         {{"Picture", "slide3.png", 120, 40, 520, 290}}}}},
  };
  for (const TemplateSpec& t : templates) WriteTemplate(data + "/Templates", t, install);
  WriteSkin(data);
  // The installation folder can go only now, after the last document that was built on it.
  fs::remove_all(install);
  for (const auto& m : prompt.messages) std::fprintf(stderr, "message: %s\n", m.text.c_str());
  wxEntryCleanup();
  return 0;
}
