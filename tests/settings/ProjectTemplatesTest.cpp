/*
 * Tests the way from template archives in a folder to an opened project. Small archives are
 * written into a temporary folder, ScanTemplates turns them into a list of templates and
 * thumbnails, and FilterTemplates orders and narrows that list by category. The later tests run on
 * a real document: the application's own templates are unpacked and opened, and a project is
 * exported through the information dialog, scanned again and reopened. Image handlers are shared
 * by the process and must be registered before a picture is written or a thumbnail is read, so the
 * tests see to that first.
 */
#include <gtest/gtest.h>
#include <wx/imagpng.h>
#include <wx/textctrl.h>

#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "platform/zip/Zip.h"
#include "settings/NewProjectServicesImpl.h"
#include "settings/ProjectTemplates.h"
#include "settings/TemplateInfoDlg.h"
#include "tests/common/GuiTest.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;
using kwtest::TempFolder;

namespace {

// The name and extra go into the XML as they are, so they must not hold characters that need
// escaping. extra is ready-made markup placed before the project file; root can be changed to try
// older or foreign descriptors.
std::string Descriptor(const std::string& name, const std::string& extra = {},
                       const char* root = "KWS60_ProjTemplate") {
  return std::string("<") + root + "><TemplateName>" + name + "</TemplateName>" + extra +
         "<ProjectFile>p.kw6</ProjectFile></" + root + ">";
}

// A small PNG made by the toolkit.
std::string PngBytes(const TempFolder& dir) {
  wxImage image(20, 15);
  image.SetRGB(wxRect(0, 0, 20, 15), 200, 30, 40);
  const std::string path = dir / "thumb.png";
  // Saving needs the PNG handler, so the caller registers it first. The picture makes a round trip
  // through a file because the archives take the encoded bytes.
  image.SaveFile(path, wxBITMAP_TYPE_PNG);
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns void because the ASSERT macros need that. A failure ends this function and marks the
// test as failed, but the calling test runs on.
void WriteArchive(const std::string& path,
                  const std::vector<std::pair<std::string, std::string>>& members) {
  platform::zip::Writer w;
  ASSERT_EQ(w.Open(path), platform::zip::kOk);
  for (const auto& [name, data] : members)
    ASSERT_EQ(w.AddBuffer(name, data.data(), data.size(), 6, {}), platform::zip::kOk);
  ASSERT_EQ(w.Commit(), platform::zip::kOk);
}

class TemplateScan : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handlers stay registered for the whole process, so they are added once. Registering all
    // of them also covers the JPEG used by one of the tests.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
    png = PngBytes(work);
  }
  // FilterTemplates returns pointers to the templates held by list, so the names are copied out
  // and later scans cannot upset them.
  std::vector<std::string> Names(const std::string& category = "All") {
    std::vector<std::string> names;
    for (const CProjectTemplateInfo* t : FilterTemplates(list, category)) names.push_back(t->Name);
    return names;
  }
  // folder is the one being scanned; work keeps the loose pictures out of it.
  TempFolder folder, work;
  std::string png;
  CProjectTemplateList list;
};

// Eight archives, one plain text file and a nested folder between them cover the reasons to leave
// a template out. A faulty thumbnail is not one of them: Gamma and Eta are listed with the default
// picture.
TEST_F(TemplateScan, UsableArchivesAreListedAndBrokenOnesLeftOut) {
  WriteArchive(folder / "a.kwt",
               {{"_template.xml", Descriptor("Alpha",
                                             "<Thumbnail>shot.png</Thumbnail>"
                                             "<Dims>640x480</Dims><Author>Ann</Author>")},
                {"shot.png", png}});
  WriteArchive(folder / "b.kwt", {{"p.kw6", "<DocumentData/>"}});  // no descriptor
  // Has a name but no project file, so there would be nothing to open.
  WriteArchive(folder / "c.kwt", {{"_template.xml",
                                   "<KWS60_ProjTemplate><TemplateName>NoFile</TemplateName>"
                                   "</KWS60_ProjTemplate>"}});
  WriteArchive(folder / "d.kwt", {{"_template.xml", "<KWS60_ProjTemplate><Temp"}});
  // Complete apart from the root element, so the root name alone rules it out.
  WriteArchive(folder / "e.kwt", {{"_template.xml",
                                   "<Other><TemplateName>x</TemplateName>"
                                   "<ProjectFile>p</ProjectFile></Other>"}});
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // scan.
  std::ofstream(folder / "f.kwt") << "not a zip archive";
  // Older root; a thumbnail that is no picture and one that is missing: the default picture.
  WriteArchive(folder / "g.zip",
               {{"_template.xml",
                 Descriptor("Gamma", "<Thumbnail>bad.png</Thumbnail>", "KWS50_ProjTemplate")},
                {"bad.png", "garbage"}});
  WriteArchive(folder / "h.kwt",
               {{"_template.xml", Descriptor("Eta", "<Thumbnail>gone.png</Thumbnail>")}});
  fs::create_directories(folder / "sub");
  // A valid template one level down; its absence from the result shows that the scan does not
  // enter subfolders.
  WriteArchive(folder / "sub/i.kwt", {{"_template.xml", Descriptor("Nested")}});

  ScanTemplates(folder.Path(), DefaultTemplatePicture(), list);
  ASSERT_EQ(list.templates.size(), 3u);
  const CProjectTemplateInfo& alpha = *list.templates[0];
  EXPECT_EQ(alpha.Name, "Alpha");
  EXPECT_EQ(alpha.Author, "Ann");
  EXPECT_EQ(alpha.Dims, "640x480");
  EXPECT_EQ(alpha.ProjectFile, "p.kw6");
  EXPECT_EQ(alpha.ArchivePath, folder / "a.kwt");
  EXPECT_EQ(alpha.InAllCategories, 1);  // absent: in all categories
  // Index 0 is the default picture, so the first thumbnail read from an archive gets 1. The total
  // of two shows that the faulty ones added nothing.
  ASSERT_EQ(alpha.ImageIndex, 1);
  ASSERT_EQ(list.thumbnails.size(), 2u);
  // The 20 x 15 picture is enlarged by 5.4 to 108 x 81, which keeps its proportions. It has a
  // single colour, so the pixel in the middle still has red 200 after scaling.
  EXPECT_EQ(list.thumbnails[1].GetWidth(), 108);
  EXPECT_EQ(list.thumbnails[1].GetHeight(), 81);
  EXPECT_EQ(list.thumbnails[1].GetRed(54, 40), 200);
  // ".kwt" archives come before ".zip" ones.
  EXPECT_EQ(list.templates[1]->Name, "Eta");
  EXPECT_EQ(list.templates[1]->ImageIndex, 0);
  EXPECT_EQ(list.templates[2]->Name, "Gamma");
  EXPECT_EQ(list.templates[2]->ImageIndex, 0);
}

// A valid 8-bit grey PNG of side x side pixels, every pixel 0; deflated, a few hundred bytes a
// thousand rows.
std::string HugeGreyPng(std::uint32_t side) {
  // PNG stores its numbers with the highest byte first: 11585 is written as 00 00 2D 41.
  const auto be32 = [](std::string& s, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) s.push_back(char(v >> (8 * i)));
  };
  // The length counts the data alone, while the checksum covers the four type letters and the
  // data. A reader would reject the chunk if the two were mixed up.
  const auto chunk = [&](std::string& png, const char* type, const std::string& data) {
    be32(png, std::uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    be32(png, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
  };
  std::string png("\x89PNG\r\n\x1a\n", 8), ihdr;
  be32(ihdr, side);
  be32(ihdr, side);
  // The explicit length is needed because the string holds zero bytes, where a plain C string
  // would end. With two sizes of four bytes each, these five complete the 13 bytes of the header.
  ihdr += std::string("\x08\x00\x00\x00\x00", 5);
  chunk(png, "IHDR", ihdr);
  z_stream z{};
  deflateInit(&z, 1);
  // One byte more than the pixels, since each PNG row starts with a filter byte; 0 means
  // unfiltered. All rows are alike, so this one buffer is fed again and again and the full image
  // is never held in memory.
  const std::vector<unsigned char> row(side + 1, 0);
  std::string idat;
  std::vector<unsigned char> out(1 << 16);
  // Runs side + 1 times: one pass for each row, then a last pass without input that finishes the
  // stream.
  for (std::uint32_t y = 0; y <= side; ++y) {
    const bool last = y == side;
    z.next_in = const_cast<unsigned char*>(row.data());
    z.avail_in = last ? 0 : uInt(row.size());
    // A completely filled output buffer may mean that more is waiting, so deflate is called again
    // until it leaves some room.
    do {
      z.next_out = out.data();
      z.avail_out = uInt(out.size());
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      idat.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  chunk(png, "IDAT", idat);
  chunk(png, "IEND", {});
  return png;
}

// A template whose thumbnail is a valid 11585 x 11585 PNG (half a gigabyte as pixels, four
// hundred kilobytes as a file) gets the default picture without being decoded, each time the
// templates are scanned; a large JPEG is decoded scaled and still shows.
TEST_F(TemplateScan, HugeThumbnailIsLeftOutAndALargeJpegDecodesScaled) {
  WriteArchive(folder / "huge.kwt", {{"_template.xml", Descriptor("Huge", "<Thumbnail>t.png</Thumbnail>")},
                                     {"t.png", HugeGreyPng(11585)}});
  // 4000 x 3000 has the same proportions as the thumbnail, so the result is 108 wide.
  wxImage photo(4000, 3000);
  photo.SetRGB(wxRect(0, 0, 4000, 3000), 20, 200, 40);
  const std::string jpegPath = work / "photo.jpg";
  ASSERT_TRUE(photo.SaveFile(jpegPath, wxBITMAP_TYPE_JPEG));
  std::ifstream in(jpegPath, std::ios::binary);
  const std::string jpeg(std::istreambuf_iterator<char>(in), {});
  WriteArchive(folder / "photo.kwt",
               {{"_template.xml", Descriptor("Photo", "<Thumbnail>p.jpg</Thumbnail>")},
                {"p.jpg", jpeg}});
  ScanTemplates(folder.Path(), DefaultTemplatePicture(), list);
  ASSERT_EQ(list.templates.size(), 2u);
  EXPECT_EQ(list.templates[0]->Name, "Huge");
  EXPECT_EQ(list.templates[0]->ImageIndex, 0);
  EXPECT_EQ(list.templates[1]->Name, "Photo");
  // Photo gets the first index after the default picture, so the huge image left no entry behind.
  ASSERT_EQ(list.templates[1]->ImageIndex, 1);
  EXPECT_EQ(list.thumbnails[1].GetWidth(), 108);
  // JPEG is lossy, so the green value may differ a little from the 200 that was painted.
  EXPECT_NEAR(list.thumbnails[1].GetGreen(54, 40), 200, 4);
}

// The archive names 1 to 6 follow another order than the template names, so the expected lists
// show sorting by name and not by file.
TEST_F(TemplateScan, BlankProjectComesFirstThenNamesByteWiseAndCategoriesFilter) {
  // Without the all-categories mark a template shows only where its own categories allow. Menus
  // has one category, and Hidden has none and appears in none of the three lists.
  const std::string none = "<InAllCategories>0</InAllCategories>";
  WriteArchive(folder / "1.kwt", {{"_template.xml", Descriptor("beta")}});
  WriteArchive(folder / "2.kwt", {{"_template.xml", Descriptor("Zulu")}});
  WriteArchive(folder / "3.kwt", {{"_template.xml", Descriptor("Blank Project")}});
  WriteArchive(folder / "4.kwt", {{"_template.xml", Descriptor("blank project")}});
  WriteArchive(
      folder / "5.kwt",
      {{"_template.xml", Descriptor("Menus", none + "<Categories><Category>Menus</Category>"
                                                    "</Categories>")}});
  WriteArchive(folder / "6.kwt", {{"_template.xml", Descriptor("Hidden", none)}});
  ScanTemplates(folder.Path(), DefaultTemplatePicture(), list);
  // Byte order puts capitals before small letters, so Zulu comes before beta. Only the exact
  // spelling "Blank Project" is moved to the front; "blank project" is sorted like the others.
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"Blank Project", "Menus", "Zulu", "beta", "blank project"}));
  // The category is stored as "Menus", so the match ignores case.
  EXPECT_EQ(Names("menus"),
            (std::vector<std::string>{"Blank Project", "Menus", "Zulu", "beta", "blank project"}));
  EXPECT_EQ(Names("Other"),
            (std::vector<std::string>{"Blank Project", "Zulu", "beta", "blank project"}));
}

TEST_F(TemplateScan, EmptyOrMissingFolderGivesNoTemplates) {
  ScanTemplates(folder.Path(), DefaultTemplatePicture(), list);
  EXPECT_TRUE(list.templates.empty());
  ScanTemplates(folder / "missing", DefaultTemplatePicture(), list);
  EXPECT_TRUE(list.templates.empty());
  // One thumbnail after two scans into the same list: each scan starts it afresh with the default
  // picture instead of adding to it.
  EXPECT_EQ(list.thumbnails.size(), 1u);
}

// The installation's own templates: each is listed with its picture and opens as a project.
class ShippedTemplates : public kwtest::DesignDocTest {};

TEST_F(ShippedTemplates, EachTemplateUnpacksAndOpensAsAProject) {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
  CProjectTemplateList shipped;
  ScanTemplates(std::string(KW_APP_DIR) + "/Templates", DefaultTemplatePicture(), shipped);
  std::vector<std::string> names;
  for (const CProjectTemplateInfo* t : FilterTemplates(shipped, "All")) names.push_back(t->Name);
  // An exact list, so adding, renaming or removing a template of the application means changing
  // this line too.
  ASSERT_EQ(names, (std::vector<std::string>{"Blank Project", "Menu with Buttons", "Slideshow"}));
  for (const auto& t : shipped.templates) {
    SCOPED_TRACE(t->Name);
    // Above 0 means a picture of its own, since 0 is the default one.
    EXPECT_GT(t->ImageIndex, 0);
    std::string projectFile;
    ASSERT_TRUE(UnpackProjectArchive(t->ArchivePath, "Mine", projects.Path(), projectFile));
    // The unpacked project takes the name given here, whatever the project file was called inside
    // the archive.
    EXPECT_EQ(projectFile, projects / "Mine/Mine.kw6");
    ASSERT_TRUE(doc->OnOpenDocument(projectFile));
    EXPECT_GT(doc->GetPageCount(), 0);
    // The descriptor serves the template list and must not end up in the new project.
    EXPECT_FALSE(fs::exists(projects / "Mine/_template.xml"));
    if (t->Name == "Slideshow") {
      EXPECT_EQ(doc->GetPageCount(), 3);
      EXPECT_TRUE(fs::exists(projects / "Mine/CD_Root/Kivra/Images/slide1.png"));
    }
    if (t->Name == "Menu with Buttons") {
      EXPECT_EQ(doc->GetPageCount(), 4);
    }
    // The project saves where it was made.
    doc->SetModifiedFlag(true);
    EXPECT_TRUE(doc->OnSaveDocument(projectFile));
    // Each round unpacks under the same name, so the folder is cleared for the next template.
    fs::remove_all(projects / "Mine");
  }
}

// Export as a template: the information dialog's values become the descriptor, and the New
// Project dialog's scan finds the template with its categories and screenshot.
TEST_F(ShippedTemplates, ExportedTemplateCarriesTheInformationEnteredInTheDialog) {
  KW_REQUIRE_DISPLAY();
  MakePages("AB");
  const std::string project = SaveAndOpenProject("Kiosk/Kiosk.kw6");
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxImage shot(320, 240);
  shot.SetRGB(wxRect(0, 0, 320, 240), 10, 120, 200);
  const std::string shotPath = projects / "shot.png";
  ASSERT_TRUE(shot.SaveFile(shotPath, wxBITMAP_TYPE_PNG));

  CSettingsNewProjectServices services(*doc, {});
  // Takes the place of the modal run: the fields are filled directly and Accept does what the OK
  // button would. When it refuses, wxID_CANCEL is returned and the ASSERT on RunTemplateInfoDlg
  // fails.
  services.runTemplateInfoDialog = [&](CTemplateInfoDlg& dlg) {
    dlg.Show();
    dlg.GetEdit(CTemplateInfoDlg::kName)->ChangeValue("Kiosk Menu");
    // The stray spaces and the trailing comma are deliberate: the scan must give back exactly
    // "Menus" and "Kiosk", with no empty third category.
    dlg.GetEdit(CTemplateInfoDlg::kCategories)->ChangeValue(" Menus , Kiosk,");
    dlg.GetEdit(CTemplateInfoDlg::kScreenshot)->ChangeValue(shotPath);
    dlg.GetEdit(CTemplateInfoDlg::kDescription)->ChangeValue("Two pages.\nFor kiosks.");
    return dlg.Accept() ? wxID_OK : wxID_CANCEL;
  };
  // A reference into the document's project, so what the dialog stores there is what the export
  // below reads.
  STemplateInfo& info = doc->m_projectInfo.TemplateInfo;
  info.Author = "Ann";
  ASSERT_TRUE(services.RunTemplateInfoDlg(info));
  EXPECT_EQ(info.Author, "Ann");  // what the author left alone stays
  const std::string archive = projects / "out/Kiosk Menu.kwt";
  fs::create_directories(projects / "out");
  ASSERT_TRUE(doc->ExportProject(archive, doc->GetTemplateInfoXml(TemplateDescriptorFrom(info)),
                                 info.Picture));

  CProjectTemplateList found;
  ScanTemplates(projects / "out", DefaultTemplatePicture(), found);
  ASSERT_EQ(found.templates.size(), 1u);
  const CProjectTemplateInfo& t = *found.templates[0];
  EXPECT_EQ(t.Name, "Kiosk Menu");
  EXPECT_EQ(t.Author, "Ann");
  EXPECT_EQ(t.Description, "Two pages.\nFor kiosks.");
  EXPECT_EQ(t.ProjectFile, "Kiosk.kw6");
  EXPECT_EQ(t.Categories, (std::vector<std::string>{"Menus", "Kiosk"}));
  // Naming categories turns the all-categories mark off, which is why the filter for "Games" finds
  // nothing.
  EXPECT_EQ(t.InAllCategories, 0);
  EXPECT_EQ(t.ImageIndex, 1);
  // The 320 x 240 shot is scaled down, but its single colour keeps blue at 200, so this is the
  // chosen screenshot and not the default picture.
  EXPECT_EQ(found.thumbnails[1].GetBlue(50, 40), 200);
  EXPECT_EQ(FilterTemplates(found, "kiosk").size(), 1u);
  EXPECT_TRUE(FilterTemplates(found, "Games").empty());
  std::string unpacked;
  // Closes the circle: the exported archive is unpacked beside the original project and must open
  // with the same two pages.
  ASSERT_TRUE(UnpackProjectArchive(archive, "Again", projects.Path(), unpacked));
  ASSERT_TRUE(doc->OnOpenDocument(unpacked));
  EXPECT_EQ(PageNames(), "AB");
  (void)project;
}

}  // namespace
