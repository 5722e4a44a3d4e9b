/*
 * Turns a zip archive into the fields and pictures of a button, and writes the fields back as
 * manifest text. Load clears everything, lists the archive, parses the manifest and then decodes
 * the pictures, in that order because the member names come from the parsed states. Decoded
 * pictures are owned by a cache, the per-face pointers borrow from it, and scaled copies are made
 * when a size is asked for. A manifest that does not parse fails the load, while a picture that
 * does not decode only leaves its face empty and a message in ErrorText.
 */
#include "objects/ButtonFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "foundation/Paths.h"
#include "foundation/StringUtil.h"
#include "foundation/TextCodec.h"
#include "foundation/UnzipJob.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/XmlHelpers.h"

namespace {

constexpr const char* kStateNames[3] = {"Normal", "Highlight", "Disabled"};
constexpr const char* kFaceNames[CButtonFile::kFaceCount] = {
    "Up > Normal", "Up > Highlight", "Up > Disabled",
    "Down > Normal", "Down > Highlight", "Down > Disabled"};

// The sizes are compared first because std::equal reads as many characters from b as a has.
bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // Without the cast, bytes above 0x7F could reach tolower as negative values, for which
           // its behaviour is undefined.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Leaves value alone when the read fails, so the defaults set by Reset survive a manifest without
// that tag. Text that does not start with a number gives 0.
void ReadInt(CXmlDocument& doc, const char* name, int32_t& value) {
  std::string text;
  if (XmlReadString(doc, name, text)) value = std::atoi(text.c_str());
}

std::string FormatRgb(COLORREF c) {
  char buf[8];
  // A COLORREF keeps red in its low byte, so the bytes are written from the low end up: 0x0000FF,
  // pure red, becomes "FF0000". The masks hold the text to six digits, which fit the buffer with
  // the terminating null.
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return buf;
}

COLORREF ParseRgb(const std::string& text) {
  const uint32_t rgb = uint32_t(std::strtol(text.c_str(), nullptr, 16));
  // Swaps the outer bytes and leaves green in place: "FF8000" is read as 0xFF8000 and becomes
  // 0x0080FF.
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

}  // namespace

CButtonFile::CButtonFile() { Reset(); }

CButtonFile::~CButtonFile() { Reset(); }

void CButtonFile::Reset() {
  Type = 0;
  Name.clear(), Desc.clear(), Author.clear(), Copyright.clear(), URL.clear(), Email.clear(),
      Other.clear();
  HitThreshold = 200;
  Text.clear();
  Face = "Arial";
  CharSet = 0;
  Size = 12;
  Bold = Italic = Underline = Strikeout = 0;
  CenterX = CenterY = 50;
  for (SButtonState& s : States) s = SButtonState{};
  ArchivePath.clear();
  FreeImages();
  ErrorText.clear();
}

void CButtonFile::FreeImages() {
  // The face pointers refer into the cache, so they are nulled along with it. Pointers handed out
  // earlier by GetStateImage or GetArchiveImage must not be used after this.
  m_cache.clear();
  for (int i = 0; i < kFaceCount; ++i) {
    m_pStateImages[i] = nullptr;
    m_pScaledImages[i].reset();
  }
}

bool CButtonFile::Load(const std::string& path) {
  Reset();
  std::error_code ec;
  // The overload with an error code reports a failed query as false instead of throwing.
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    ErrorText = "The file \"" + path + "\" does not exist.";
    return false;
  }
  // Needed by GetArchiveImage, which goes back to the archive at this path for each member it
  // extracts.
  ArchivePath = path;
  CZipItemList directory;
  if (directory.Read(path, "*.*", 1) != 0) {
    ErrorText = directory.GetFailureText();
    return false;
  }
  std::string manifest;
  if (directory.FindItem("_manifest.xml")) {
    CZipBufferExtractor extractor;
    // A failed extraction is treated like a missing manifest: the text stays empty and
    // ParseManifest refuses it.
    if (extractor.ExtractMemberToString(path, directory.FindItem("_manifest.xml")->GetName(),
                                        manifest, nullptr, kMaxManifestSize) != 0)
      manifest.clear();
    // The text is cut at the first zero byte, so padding behind the document does not reach the
    // parser.
    const size_t zero = manifest.find('\0');
    if (zero != std::string::npos) manifest.resize(zero);
  }
  if (!ParseManifest(manifest)) return false;
  return LoadStateImages(directory);
}

bool CButtonFile::ParseManifest(const std::string& text) {
  CXmlDocument doc;
  if (text.empty() || !doc.SetDocText(textcodec::ToModelText(text))) {
    ErrorText = "Could not set XML data.";
    return false;
  }
  if (!doc.FindElement("QX_Button")) {
    ErrorText = "Failed to find \"QX_Button\" XML tag.";
    return false;
  }
  ReadInt(doc, "Type", Type);
  if (doc.FindChildElement("Info") && doc.EnterElement()) {
    XmlReadString(doc, "Name", Name);
    XmlReadString(doc, "Desc", Desc);
    XmlReadString(doc, "Author", Author);
    XmlReadString(doc, "Copyright", Copyright);
    XmlReadString(doc, "URL", URL);
    XmlReadString(doc, "Email", Email);
    XmlReadString(doc, "Other", Other);
    doc.LeaveElement();
  }
  ReadInt(doc, "HitThreshold", HitThreshold);
  if (kwobjects::EnterChildFromStart(doc, "Caption")) {
    XmlReadString(doc, "Text", Text);
    if (kwobjects::EnterChildFromStart(doc, "Font")) {
      XmlReadString(doc, "Face", Face);
      ReadInt(doc, "CharSet", CharSet);
      ReadInt(doc, "Size", Size);
      ReadInt(doc, "Bold", Bold);
      ReadInt(doc, "Italic", Italic);
      ReadInt(doc, "Underline", Underline);
      ReadInt(doc, "Strikeout", Strikeout);
      doc.LeaveElement();
    }
    ReadInt(doc, "CenterX", CenterX);
    ReadInt(doc, "CenterY", CenterY);
    doc.LeaveElement();
  }

  // A missing state or Image tag only clears ok and lets the current group finish, so ErrorText
  // names the last problem found in that group. A missing group ends the parse at once.
  bool ok = true;
  for (int group = 0; group < 2 && ok; ++group) {
    const std::string groupName = group == 0 ? "Up" : "Down";
    if (!kwobjects::EnterChildFromStart(doc, groupName)) {
      ErrorText = "Failed to find \"" + groupName + "\" XML tag.";
      return false;
    }
    for (int s = 0; s < 3; ++s) {
      const std::string where = groupName + "\\" + kStateNames[s];
      if (!kwobjects::EnterChildFromStart(doc, kStateNames[s])) {
        ErrorText = "Failed to find \"" + where + "\" XML tag.";
        ok = false;
        continue;
      }
      // Faces are numbered by group, then state: "Down" is group 1 and "Disabled" is state 2,
      // which gives 1 * 3 + 2 = 5, the last entry of kFaceNames.
      SButtonState& state = States[group * 3 + s];
      if (!XmlReadString(doc, "Image", state.Image)) {
        ErrorText = "Failed to find \"" + where + "\\Image\" XML tag.";
        ok = false;
      }
      std::string colour;
      // Without the tag the colour stays at the white that SButtonState starts with.
      if (XmlReadString(doc, "FontColor", colour)) state.FontColor = ParseRgb(colour);
      ReadInt(doc, "DeltaX", state.DeltaX);
      ReadInt(doc, "DeltaY", state.DeltaY);
      doc.LeaveElement();
    }
    doc.LeaveElement();
  }
  return ok;
}

bool CButtonFile::LoadStateImages(const CZipItemList& directory) {
  for (int i = 0; i < kFaceCount; ++i) {
    // Faces that name the same member share one cached picture. The loop goes on after a failure,
    // so with several failures ErrorText keeps the last one.
    m_pStateImages[i] = GetArchiveImage(States[i].Image, directory);
    if (!m_pStateImages[i])
      ErrorText = std::string("Could not load ") + kFaceNames[i] + " image: \"" +
                  States[i].Image + "\".";
  }
  return true;
}

CRasterImage* CButtonFile::GetArchiveImage(const std::string& member,
                                           const CZipItemList& directory) {
  for (const auto& record : m_cache)
    if (EqualNoCase(record->Name, member)) return &record->Image;
  const CZipItemInfo* item = directory.FindItem(member);
  // The size listed in the directory is checked before anything is unpacked, and the same limit is
  // passed on to the extraction.
  if (!item || item->GetUncompressedSize() > kMaxImageMemberSize) return nullptr;
  std::string bytes;
  CZipBufferExtractor extractor;
  if (extractor.ExtractMemberToString(ArchivePath, item->GetName(), bytes, nullptr,
                                      kMaxImageMemberSize) != 0)
    return nullptr;
  auto record = std::make_unique<SButtonImageRecord>();
  record->Name = member;
  // Counted before the attempt, so a failed decode counts too. Failures are not cached, and the
  // next face that names the member tries again.
  ++m_nDecodes;
  // Decoded as a file of the member's name: a picture without a signature (TGA) is known by
  // its extension, as it is when loaded from a file.
  if (record->Image.LoadFileBytesForSize(bytes.data(), bytes.size(), item->GetName(), RasterSize{},
                                         true) != KITERR_NONE)
    return nullptr;
  // The vector holds owners, not pictures, so when it grows the pictures stay where they are and
  // the pointers already stored for other faces remain valid.
  m_cache.push_back(std::move(record));
  return &m_cache.back()->Image;
}

CRasterImage* CButtonFile::GetStateImage(int face, int width, int height) {
  if (face < 0 || face >= kFaceCount) return nullptr;
  CRasterImage* image = m_pStateImages[face];
  if (!image || width == -1 || height == -1 ||
      (image->GetWidth() == width && image->GetHeight() == height))
    return image;
  // Each face has one scaled copy. Asking for another size rewrites it, so a pointer from an
  // earlier call then shows the new size.
  std::unique_ptr<CRasterImage>& scaled = m_pScaledImages[face];
  if (scaled && scaled->GetWidth() == width && scaled->GetHeight() == height) return scaled.get();
  if (!scaled) scaled = std::make_unique<CRasterImage>();
  // Scaling starts from the decoded picture, not from the previous copy, so repeated size changes
  // do not add up their losses.
  if (scaled->CopyFrom(*image) != KITERR_NONE ||
      scaled->Resize(RasterSize{width, height}, RESAMPLE_BILINEAR) != KITERR_NONE) {
    // The copy is dropped so that a half-made one cannot match a later request. The caller gets
    // the unscaled picture and must not assume it has the size asked for.
    scaled.reset();
    return image;
  }
  return scaled.get();
}

void CButtonFile::GetImageSize(int& width, int& height) const {
  if (const CRasterImage* up = m_pStateImages[0]) {
    width = up->GetWidth();
    height = up->GetHeight();
  } else {
    width = 150;
    height = 50;
  }
}

// The tag names and nesting mirror ParseManifest, so the two have to change together. Version is
// written here but not read there.
std::string CButtonFile::WriteManifest() const {
  CXmlDocument doc;
  doc.AddElement("QX_Button");
  XmlWriteString(doc, "Version", "1.0");
  XmlWriteInt(doc, "Type", Type);
  kwobjects::AddAndEnter(doc, "Info");
  XmlWriteString(doc, "Name", Name);
  XmlWriteString(doc, "Desc", Desc);
  XmlWriteString(doc, "Author", Author);
  XmlWriteString(doc, "Copyright", Copyright);
  XmlWriteString(doc, "URL", URL);
  XmlWriteString(doc, "Email", Email);
  XmlWriteString(doc, "Other", Other);
  doc.LeaveElement();
  XmlWriteInt(doc, "HitThreshold", HitThreshold);
  kwobjects::AddAndEnter(doc, "Caption");
  XmlWriteString(doc, "Text", Text);
  kwobjects::AddAndEnter(doc, "Font");
  XmlWriteString(doc, "Face", Face);
  XmlWriteInt(doc, "CharSet", CharSet);
  XmlWriteInt(doc, "Size", Size);
  XmlWriteInt(doc, "Bold", Bold);
  XmlWriteInt(doc, "Italic", Italic);
  XmlWriteInt(doc, "Underline", Underline);
  XmlWriteInt(doc, "Strikeout", Strikeout);
  doc.LeaveElement();
  XmlWriteInt(doc, "CenterX", CenterX);
  XmlWriteInt(doc, "CenterY", CenterY);
  doc.LeaveElement();
  for (int group = 0; group < 2; ++group) {
    kwobjects::AddAndEnter(doc, group == 0 ? "Up" : "Down");
    for (int s = 0; s < 3; ++s) {
      const SButtonState& state = States[group * 3 + s];
      kwobjects::AddAndEnter(doc, kStateNames[s]);
      XmlWriteString(doc, "Image", state.Image);
      XmlWriteString(doc, "FontColor", FormatRgb(state.FontColor));
      XmlWriteInt(doc, "DeltaX", state.DeltaX);
      XmlWriteInt(doc, "DeltaY", state.DeltaY);
      doc.LeaveElement();
    }
    doc.LeaveElement();
  }
  return doc.GetDocText();
}

wxRect FitButtonFace(int w, int h, int clientWidth, int clientHeight) {
  int dw = w, dh = h;
  if (w > 0 && h > 0 && (w > clientWidth || h > clientHeight)) {
    // The smaller of the two whole percentages is used so that both sides fit. A 300 by 100 face
    // in a 200 by 80 client gives min(80, 66) = 66, then 66 * 301 / 100 = 198 by 66 * 101 / 100 =
    // 66, placed at (1, 7).
    const int p = std::min(int(double(clientHeight) / h * 100), int(double(clientWidth) / w * 100));
    dw = p * (w + 1) / 100;
    dh = p * (h + 1) / 100;
  }
  return wxRect((clientWidth - dw) / 2, (clientHeight - dh) / 2, dw, dh);
}
