/*
 * Turns the zip archives of a folder into a list of project templates and picks those a category
 * shows. A scan collects the archive paths, reads each descriptor member into a
 * CProjectTemplateInfo and, where that names a picture, decodes it into the list's thumbnails.
 * ImageIndex links the two vectors, so entries of thumbnails must keep their places once a
 * template refers to them. Filtering returns plain pointers into the scanned list, which end with
 * the next scan or with the list itself.
 */
#include "settings/ProjectTemplates.h"

#include <wx/mstream.h>

#include <algorithm>
#include <filesystem>

#include "foundation/RasterImage.h"
#include "foundation/StringUtil.h"
#include "foundation/XmlDocument.h"
#include "platform/zip/Zip.h"

namespace fs = std::filesystem;

namespace {

// Descriptors and thumbnails are small; a member beyond this is not read.
constexpr uint64_t kMaxMemberBytes = 16u * 1024u * 1024u;

// The whole member name must match byte for byte, so a descriptor inside a subfolder or in other
// letter case is not found. The result points into the reader's entries and must not outlive the
// reader.
const platform::zip::Entry* FindMember(const platform::zip::Reader& reader,
                                       const std::string& name) {
  for (const auto& e : reader.Entries())
    if (!e.isFolder && e.name == name) return &e;
  return nullptr;
}

bool ReadMember(platform::zip::Reader& reader, const platform::zip::Entry& entry,
                std::vector<unsigned char>& data) {
  // The declared size is checked before the buffer is allocated, so a huge claim costs no memory.
  if (entry.size > kMaxMemberBytes) return false;
  data.assign(size_t(entry.size), 0);
  size_t got = 0;
  if (reader.ReadToBuffer(entry.index, data.data(), data.size(), got, {}) != platform::zip::kOk)
    return false;
  // The read may yield fewer bytes than declared; the zeros behind them are cut off.
  data.resize(got);
  return true;
}

// A thumbnail larger than this (after a JPEG's DCT scaling) is not decoded: the dialog scans
// every template each time it opens, and a crafted one would cost its whole picture each time.
constexpr std::uint64_t kMaxThumbnailPixels = 4096u * 4096u;

// Works in two stages: the stored size is read first and checked against the limit, and only then
// are the pixels decoded. False leaves the caller on the default picture.
bool LoadThumbnail(const std::vector<unsigned char>& data, wxImage& image) {
  RasterSize stored{0, 0};
  if (data.empty() || !CRasterImage::ReadStoredSize(data.data(), data.size(), {}, stored))
    return false;
  const std::uint32_t format = CRasterImage::DetectFormat(data.data(), data.size(), {});
  const bool jpeg = format == IMGFMT_JPEG || format == IMGFMT_JPEG_GREY;
  // A JPEG decodes at an eighth of its sides at the least.
  const std::uint64_t decoded =
      std::uint64_t(stored.cx) * std::uint64_t(stored.cy) / (jpeg ? 64 : 1);
  // A picture of 8000 by 8000 counts 64,000,000 pixels and is refused, as the limit is 16,777,216;
  // as a JPEG it counts 1,000,000 and passes.
  if (decoded > kMaxThumbnailPixels) return false;
  CRasterImage picture;
  // Asking for twice the thumbnail's sides, 216 by 162, leaves the final Rescale some detail to
  // average.
  if (picture.LoadFromMemoryForSize(data.data(), data.size(),
                                    {2 * kTemplateThumbWidth, 2 * kTemplateThumbHeight}) != 0 ||
      picture.IsEmpty())
    return false;
  if (picture.ConvertTo24Bit() != 0 || picture.IsEmpty()) return false;
  const int w = picture.GetWidth(), h = picture.GetHeight();
  // The new image is not cleared, since the loop below writes every row in full.
  image.Create(w, h, false);
  // Rows are copied one at a time because GetRowBytes may exceed width times 3, while wxImage
  // packs its rows without padding.
  const std::uint8_t* pixels = picture.GetPixels();
  for (int y = 0; y < h; ++y)
    std::copy_n(pixels + size_t(y) * picture.GetRowBytes(), size_t(w) * 3,
                image.GetData() + size_t(y) * size_t(w) * 3);
  // Both sides are forced to the fixed size, so a picture of another shape is stretched, not
  // cropped.
  image.Rescale(kTemplateThumbWidth, kTemplateThumbHeight, wxIMAGE_QUALITY_HIGH);
  if (image.HasAlpha()) image.ClearAlpha();
  return true;
}

// The extension must be passed in lower case with its dot, as only the file's side is lowered.
std::vector<std::string> ArchivesIn(const std::string& folder, const char* extension) {
  std::vector<std::string> found;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty range instead of an
  // exception.
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (!e.is_regular_file(ec)) continue;
    if (AsciiLower(e.path().extension().string()) == extension) found.push_back(e.path().string());
  }
  // Directory order is unspecified; sorting gives each scan the same order.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

wxImage DefaultTemplatePicture() {
  wxImage image(kTemplateThumbWidth, kTemplateThumbHeight);
  for (int y = 0; y < kTemplateThumbHeight; ++y)
    for (int x = 0; x < kTemplateThumbWidth; ++x) {
      const bool frame =
          x < 2 || y < 2 || x >= kTemplateThumbWidth - 2 || y >= kTemplateThumbHeight - 2;
      const bool bar = y >= 2 && y < 14;
      const unsigned char v = frame ? 90 : bar ? 150 : 236;
      image.SetRGB(x, y, v, frame ? 100 : bar ? 170 : 238, frame ? 120 : bar ? 200 : 240);
    }
  return image;
}

void ScanTemplates(const std::string& folder, const wxImage& defaultPicture,
                   CProjectTemplateList& list) {
  list.templates.clear();
  // Index 0 has to exist before the first template is added, since it is what ImageIndex falls
  // back to.
  list.thumbnails.assign(1, defaultPicture);
  std::vector<std::string> archives = ArchivesIn(folder, ".kwt");
  for (auto& zip : ArchivesIn(folder, ".zip")) archives.push_back(std::move(zip));

  for (const std::string& path : archives) {
    platform::zip::Reader reader;
    if (reader.Open(path) != platform::zip::kOk) continue;
    const platform::zip::Entry* descriptor = FindMember(reader, "_template.xml");
    std::vector<unsigned char> data;
    if (!descriptor || !ReadMember(reader, *descriptor, data)) continue;
    // The text ends at the first zero byte.
    std::string text(data.begin(), std::find(data.begin(), data.end(), 0));
    CXmlDocument doc;
    if (!doc.SetDocText(std::move(text))) continue;
    auto info = std::make_unique<CProjectTemplateInfo>();
    if (!info->ReadXml(doc)) continue;
    info->ArchivePath = path;
    info->ImageIndex = 0;
    if (!info->Thumbnail.empty())
      if (const platform::zip::Entry* thumb = FindMember(reader, info->Thumbnail)) {
        wxImage image;
        if (ReadMember(reader, *thumb, data) && LoadThumbnail(data, image)) {
          // The index is taken before the push, so the first picture that decodes gets 1.
          info->ImageIndex = int32_t(list.thumbnails.size());
          list.thumbnails.push_back(std::move(image));
        }
      }
    list.templates.push_back(std::move(info));
  }
}

// The category names are compared without regard to case, but "All" must be spelled exactly so. A
// template without categories appears only through InAllCategories, even under "All".
std::vector<const CProjectTemplateInfo*> FilterTemplates(const CProjectTemplateList& list,
                                                         const std::string& category) {
  std::vector<const CProjectTemplateInfo*> shown;
  const std::string wanted = AsciiLower(category);
  for (const auto& t : list.templates) {
    bool listed = t->InAllCategories != 0;
    for (const std::string& c : t->Categories)
      if (AsciiLower(c) == wanted || category == "All") listed = true;
    if (listed) shown.push_back(t.get());
  }
  // Templates with equal names stay in scanning order, .kwt archives before .zip ones.
  std::stable_sort(shown.begin(), shown.end(),
                   [](const CProjectTemplateInfo* a, const CProjectTemplateInfo* b) {
                     return CompareTemplateNames(a->Name, b->Name) < 0;
                   });
  return shown;
}
