/*
 * Turns one version 4 object element into an object of the current model. Convert picks a
 * converter by the element's type number; the converter creates the object, loads the shared
 * fields, overwrites the type with the current model's number and then copies its own tags. File
 * names go through ImageRule or MediaRule to get a path, and AddFile or AddMedia brings that file
 * into the project. Pictures that act as buttons are packed by BuildButtonFile, which shares
 * finished files between objects through the cache. The source folder and page name must be set
 * before Convert runs, while the log, cache and resource pointers may stay null.
 */
#include "import/V4ObjectConverter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "document/ProjectResourceManager.h"
#include "foundation/BuildLog.h"
#include "foundation/FileEntry.h"
#include "foundation/Paths.h"
#include "foundation/RasterImage.h"
#include "foundation/ZipCompressJob.h"
#include "import/ImportText.h"
#include "import/ImportV4Conversion.h"
#include "import/V4Xml.h"
#include "objects/ButtonFile.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraEditFieldObject.h"
#include "objects/KivraFlashObject.h"
#include "objects/KivraHotspotObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraListBoxObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraVideoObject.h"
#include "objects/KivraWebObject.h"
#include "platform/file/ReadFile.h"

namespace fs = std::filesystem;

namespace {

// In bytes. ConvertTextBox applies it twice, to the size on disk and to the text gathered so far;
// a file of exactly 350000 bytes still passes, because both tests use greater-than.
constexpr uintmax_t kMaxTextFileSize = 350000;
constexpr const char* kNoVideoOption =
    "This option does not exist for video objects in Kivra Workshop 5.0.";

// The second argument is a set of characters, not a prefix: stripping goes on until the first
// character outside the set. A value made up wholly of such characters gives an empty string.
std::string StripLeadingOf(const std::string& value, const char* set) {
  const size_t first = value.find_first_not_of(set);
  return first == std::string::npos ? std::string() : value.substr(first);
}

// Tests the value, not the presence of the tag: any non-zero number counts as on, negative ones
// included. Use Has where presence alone matters.
bool On(const CV4Node& holder, const char* tag) { return holder.Int(tag) != 0; }

// A private folder for the button files being made, removed with the object.
class CTempFolder {
 public:
  // mkdtemp overwrites the six X characters in place, so pattern holds the real folder name
  // afterwards. On failure m_path stays empty, and users must check for that before building paths
  // on it.
  CTempFolder() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "kw_v4btn_XXXXXX").string();
    if (mkdtemp(pattern.data())) m_path = pattern;
  }
  // The error_code overload reports a failed removal through ec, so a file that cannot be deleted
  // does not throw a filesystem error out of the destructor.
  ~CTempFolder() {
    std::error_code ec;
    if (!m_path.empty()) fs::remove_all(m_path, ec);
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// The image as a PNG member of the archive named after the picture's file title.
bool AddImageAsPng(const std::string& archive, const std::string& imagePath, int32_t trans,
                   uint32_t color) {
  // Only the last extension is cut, so "photo.final.jpg" becomes "photo.final.png". PngName
  // derives the manifest's entry the same way, and the two must stay in step or the manifest would
  // name a member the archive does not have.
  std::string title = NameOfPath(StoredToNativePath(imagePath));
  if (const size_t dot = title.rfind('.'); dot != std::string::npos) title.resize(dot);
  const std::string member = title + ".png";
  CRasterImage image;
  // The stored path may differ in letter case from the file on disk, hence the lookup before
  // loading. Zero means success here and in the save and compress calls below.
  if (image.LoadFromFile(FindExistingPathNoCase(imagePath), true) != 0) return false;
  image.ConvertTo32Bit();
  // Checked after the conversion rather than assumed: at any other depth the masking loop, which
  // steps four bytes per pixel, must not run, and the picture is saved without asking for alpha.
  const bool alpha = image.m_nBitsPerPixel == 32;
  if (alpha && trans) {
    uint8_t* p = image.GetPixels();
    const size_t count = size_t(image.GetWidth()) * size_t(image.GetHeight());
    // The low byte of color is compared with the first byte of the pixel, so color 0x0000FF
    // matches pixels starting 255, 0, 0. The match is exact: a shade one step off stays opaque.
    // The loop treats the pixels as one unbroken run, which holds because 32-bit rows need no
    // padding.
    for (size_t i = 0; i < count; ++i, p += 4) {
      if (p[0] == (color & 0xFF) && p[1] == ((color >> 8) & 0xFF) && p[2] == ((color >> 16) & 0xFF))
        p[3] = 0;
    }
  }
  // A zero size means there is nothing to encode, and the picture is refused before a buffer is
  // allocated.
  const size_t pixels = CRasterImage::CalcBufferSize(
      uint32_t(image.GetWidth()), uint32_t(image.GetHeight()), image.m_nBitsPerPixel);
  if (pixels == 0) return false;
  // Twice the pixels, plus room for the PNG's own chunks, which outweigh a tiny picture.
  const size_t size = pixels * 2 + 4096;
  std::vector<uint8_t> buffer(size);
  // The buffer is deliberately larger than the PNG, so this count, not the buffer size, decides
  // how many bytes go into the archive.
  size_t written = 0;
  if (image.SaveToMemory(buffer.data(), buffer.size(), alpha ? IMGFMT_PNG_ALPHA : IMGFMT_UNKNOWN,
                         member, &written) != 0)
    return false;
  CZipBufferCompressor zip;
  return zip.CompressBufferToArchive(archive, member, buffer.data(), written, nullptr) == 0;
}

// Gives the member name that AddImageAsPng will use for the same path, so the manifest can be
// written before any picture is packed.
std::string PngName(const std::string& path) {
  std::string name = NameOfPath(StoredToNativePath(path));
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  return name + ".png";
}

}  // namespace

// One of the three is enough: a caption, a hover picture or a pressed picture. The calls are
// chained without checks, so a missing child element has to read as an empty string.
bool IsV4ButtonImage(const CV4Node& object) {
  return !object.Child("Caption").String("Body").empty() ||
         !object.Child("MouseOverImage").String("Filename").empty() ||
         !object.Child("MouseDownImage").String("Filename").empty();
}

// The Has tests leave the target's own defaults in place for missing tags. The coordinates are the
// exception: they are overwritten whether or not the tags exist. Type receives the version 4
// number here, which each converter replaces afterwards.
void ReadV4CommonFields(const CV4Node& object, CKivraBaseObject& target) {
  if (object.Has("Type")) target.Type = object.Int("Type");
  if (object.Has("Name")) target.Name = object.String("Name");
  if (object.Has("VisibleAtDesignTime"))
    target.VisibleAtDesignTime = object.Int("VisibleAtDesignTime");
  if (object.Has("VisibleAtRunTime")) target.VisibleAtRunTime = object.Int("VisibleAtRunTime");
  if (object.Has("Locked")) target.Locked = object.Int("Locked");
  if (object.Has("ToolTip")) target.ToolTip = object.String("ToolTip");
  if (object.Has("Cursor")) target.Cursor = object.Int("Cursor");
  target.Top = target.Bottom = target.Left = target.Right = 0;
  const CV4Node box = object.Child("Coordinates");
  // Each edge is searched after the one found before, as the old reader did.
  CV4Node last;
  for (auto [tag, field] : {std::pair<const char*, int32_t*>{"Top", &target.Top},
                            {"Bottom", &target.Bottom},
                            {"Left", &target.Left},
                            {"Right", &target.Right}}) {
    // A missing edge leaves last where it was, so the search for the next edge is not disturbed.
    // With Top, Left and Right but no Bottom, Left is still looked for after Top. An edge placed
    // out of this order in the element is not found.
    const CV4Node at = box.Child(tag, last);
    *field = at.AsInt();
    if (at) last = at;
  }
}

// Orientation is reset in every case; the other fields change only when their tag exists, so a
// partial font description is laid over the object's default font.
void ReadV4Font(const CV4Node& holder, CQXFont& font) {
  font.Orientation = 0;
  if (holder.Has("FontName")) font.FontName = holder.String("FontName");
  if (holder.Has("CharacterSet")) font.CharacterSet = uint8_t(holder.Int("CharacterSet"));
  if (holder.Has("Height")) font.Height = holder.Int("Height");
  if (holder.Has("Weight")) font.Weight = holder.Int("Weight");
  if (holder.Has("Italic")) font.Italic = uint8_t(holder.Int("Italic"));
  if (holder.Has("Underline")) font.Underline = uint8_t(holder.Int("Underline"));
  if (holder.Has("StrikeOut")) font.StrikeOut = uint8_t(holder.Int("StrikeOut"));
  // Two spellings of this tag are accepted. When both are present, AntiAlias wins.
  if (holder.Has("AntiAlias"))
    font.AntiAlias = holder.Int("AntiAlias");
  else if (holder.Has("Antialias"))
    font.AntiAlias = holder.Int("Antialias");
}

// Items are separated by ";;" and an item's two halves by "::". "One::1;;Two" adds ("One", "1")
// and then ("Two", ""). A piece with three or more halves, such as "a::b::c", is dropped. The
// function appends, so the caller clears the list if it must start empty.
void ParseV4ListData(const std::string& text, CListBoxItemList& items) {
  // Empty parts are kept: n separators give n + 1 parts, and there is always at least one. A
  // trailing ";;" therefore produces one more item with empty halves.
  auto split = [](const std::string& s, const std::string& sep) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = s.find(sep, from)) != std::string::npos; from = at + sep.size())
      parts.push_back(s.substr(from, at - from));
    parts.push_back(s.substr(from));
    return parts;
  };
  // Without this return, empty text would split into a single empty piece and add a blank item.
  if (text.empty()) return;
  for (const std::string& piece : split(text, ";;")) {
    const std::vector<std::string> parts = split(piece, "::");
    if (parts.size() == 1)
      items.push_back(std::make_unique<CListBoxItem>(parts[0], std::string()));
    else if (parts.size() == 2)
      items.push_back(std::make_unique<CListBoxItem>(parts[0], parts[1]));
  }
}

// HasBorder is judged by its value, SunkenBorder by its presence alone, and SunkenBorder is not
// looked at unless HasBorder is on.
int32_t V4BorderStyle(const CV4Node& holder) {
  if (!On(holder, "HasBorder")) return 0;
  return holder.Has("SunkenBorder") ? 2 : 1;
}

// Without a log the warning is dropped and the conversion carries on, so callers need not test
// m_pLog themselves.
void CV4ObjectConverter::LogWarning(const std::string& where, const std::string& part,
                                    const std::string& item, const std::string& text,
                                    const std::string& extra) {
  if (!m_pLog) return;
  m_pLog->AppendLine(FormatImportWarning(where, part, item, text, extra));
}

// The result is a candidate path, not a promise that the file exists; callers find that out when
// they check or add it. No separator is inserted after m_strSourceFolder, so that folder must end
// with one.
std::string CV4ObjectConverter::ImageRule(const std::string& value) const {
  if (ImportFileExists(value)) return value;
  return m_strSourceFolder + "Resources\\" + value;
}

// Embedded media follow ImageRule. External media are looked for under the Distribution folder
// once the path as stored has failed.
std::string CV4ObjectConverter::MediaRule(const std::string& value, bool external) const {
  if (!external) return ImageRule(value);
  if (ImportFileExists(value)) return value;
  // Both calls strip sets of characters. For "%SrcDir%\clip.avi" the first leaves "\clip.avi". For
  // "%SrcDrv%\clip.avi" the first stops at the v and leaves "v%\clip.avi", and the second removes
  // "v%". The remaining backslash is what separates the name from "Distribution", as none is added
  // below.
  const std::string rest = StripLeadingOf(StripLeadingOf(value, "%SrcDir%"), "%SrcDrv%");
  return m_strSourceFolder + "Distribution" + rest;
}

// Relative is cleared first so that a caller reusing the string cannot mistake an earlier path for
// this one. A null resource manager counts as failure, like a file that does not exist.
bool CV4ObjectConverter::AddFile(const std::string& path, std::string& relative) {
  relative.clear();
  return m_pResources && ImportFileExists(path) && m_pResources->AddFileToResources(path, relative);
}

// An empty value is not filtered out here and ends in a warning like any other missing file.
// Callers for whom an empty name is normal, such as ReadSounds, test it first.
void CV4ObjectConverter::AddMedia(const std::string& value, const std::string& resolved,
                                  std::string& field, const CKivraBaseObject& object,
                                  const std::string& item, const std::string& text) {
  std::string relative;
  if (AddFile(resolved, relative)) {
    field = relative;
  } else {
    LogWarning(m_strPageName, object.Name, item, text, resolved);
    field = value;
  }
}

void CV4ObjectConverter::ReadSounds(const CV4Node& holder, CKivraBaseObject& object,
                                    std::string& overSound, int32_t& overMode,
                                    std::string& clickSound, int32_t& clickMode) {
  const int32_t overExternal = holder.Int("MouseOverIsExternal", 0);
  // Without its own flag the click sound inherits the hover sound's: MouseOverIsExternal 1 alone
  // makes both sounds external.
  const int32_t clickExternal = holder.Int("MouseClickIsExternal", overExternal);
  const std::string over = holder.String("MouseOverSound");
  if (!over.empty()) {
    AddMedia(over, MediaRule(over, overExternal != 0), overSound, object, "Mouse Over Sound",
             "The audio file could not be imported:");
    // Set even when the file could not be added, since the field then still holds the name as
    // read. With no sound named, the mode keeps its default.
    overMode = 2;
  }
  const std::string click = holder.String("MouseClickSound");
  if (!click.empty()) {
    AddMedia(click, MediaRule(click, clickExternal != 0), clickSound, object, "Mouse Click Sound",
             "The audio file could not be imported:");
    clickMode = 2;
  }
}

std::unique_ptr<CKivraBaseObject> CV4ObjectConverter::Convert(const CV4Node& object) {
  const CV4Node type = object.Child("Type");
  if (!type) return nullptr;
  // These are version 4 numbers and must not be mixed up with those the converters store in Type.
  // Text is 1 here and becomes 2; 3 and 7 both become video objects of type 5; 4 and 8 both become
  // edit fields of type 7.
  switch (type.AsInt()) {
    case 0:
      // Must be asked before choosing the converter, because version 4 uses the same type number
      // for plain pictures and for pictures that act as buttons.
      if (IsV4ButtonImage(object)) {
        if (m_pLog)
          m_pLog->AppendFormat(
              "\r\nINFO: 4.0 Image Object imported as Kivra Workshop 5.0 Button Object.");
        return ConvertImageToButton(object);
      }
      if (m_pLog)
        m_pLog->AppendFormat(
            "\r\nINFO: 4.0 Image Object imported as Kivra Workshop 5.0 Image Object.");
      return ConvertImage(object);
    case 1:
      return ConvertText(object);
    case 2:
      return ConvertHotspot(object);
    case 3:
      return ConvertAvi(object);
    case 4:
      return ConvertTextBox(object);
    case 5:
      return ConvertFlash(object);
    case 6:
      return ConvertWeb(object);
    case 7:
      return ConvertMediaPlayer(object);
    case 8:
      return ConvertEditField(object);
    case 9:
      return ConvertListBox(object);
    default:
      return nullptr;
  }
}

std::unique_ptr<CKivraBaseObject> CV4ObjectConverter::ConvertImage(const CV4Node& object) {
  auto image = std::make_unique<CKivraImageObject>();
  ReadV4CommonFields(object, *image);
  // Must come after ReadV4CommonFields, which has just stored the version 4 number in this field.
  // The same order matters in the other converters.
  image->Type = 3;
  const CV4Node normal = object.Child("NormalImage");
  const CV4Node file = normal.Child("Filename");
  const std::string value = file.Text();
  AddMedia(value, ImageRule(value), image->Filename, *image, "Normal Image",
           "The image file could not be imported:");
  // Each tag is searched for after the one before it, so a missing Filename also rules out
  // DrawTransparent, and a missing DrawTransparent rules out TransparentColor. In that last case
  // TransClr keeps its default.
  const CV4Node trans = file ? normal.Child("DrawTransparent", file) : CV4Node();
  image->UseTransColor = trans.AsInt();
  image->TransTolerance = 0;
  const CV4Node colour = trans ? normal.Child("TransparentColor", trans) : CV4Node();
  if (colour) image->TransClr = uint32_t(colour.AsInt());
  ReadSounds(object, *image, image->MouseOverSound, image->MouseOverSndMode, image->MouseClickSound,
             image->MouseClickSndMode);
  return image;
}

std::unique_ptr<CKivraBaseObject> CV4ObjectConverter::ConvertImageToButton(const CV4Node& object) {
  auto button = std::make_unique<CKivraButtonObject>();
  ReadV4CommonFields(object, *button);
  button->Type = 0;
  CV4ButtonImageSet set;
  struct SPart {
    const char* tag;
    const char* item;
    std::string* path;
    int32_t* trans;
    uint32_t* color;
  };
  // Each row points into set, so one loop body fills the path, flag and colour of all three
  // pictures, which BuildButtonFile then reads.
  for (const SPart& part :
       {SPart{"NormalImage", "Normal Image", &set.NormalPath, &set.NormalTrans, &set.NormalColor},
        SPart{"MouseOverImage", "Mouse Over Image", &set.OverPath, &set.OverTrans, &set.OverColor},
        SPart{"MouseDownImage", "Mouse Down Image", &set.DownPath, &set.DownTrans,
              &set.DownColor}}) {
    const CV4Node holder = object.Child(part.tag);
    const CV4Node file = holder.Child("Filename");
    const std::string value = file.Text();
    const bool normal = part.path == &set.NormalPath;
    // The normal picture is checked even when its name is empty, so its absence is logged. The
    // hover and pressed pictures are optional and skipped silently when unnamed.
    if (normal || !value.empty()) {
      const std::string resolved = ImageRule(value);
      std::string relative;
      // A picture that is not found leaves its path in set empty, and BuildButtonFile then puts
      // another picture in its place.
      if (!ImportFileExists(resolved)) {
        LogWarning(m_strPageName, button->Name, part.item,
                   "The image file could not be found:", value);
      } else {
        *part.path = resolved;
        // The source picture joins the project's resources in addition to being packed into the
        // button file. Its relative path is not used, since the button refers to the button file
        // alone.
        AddFile(resolved, relative);
      }
    }
    const CV4Node trans = file ? holder.Child("DrawTransparent", file) : CV4Node();
    *part.trans = trans.AsInt();
    const CV4Node colour = trans ? holder.Child("TransparentColor", trans) : CV4Node();
    *part.color = uint32_t(colour.AsInt());
  }
  // A failure here does not lose the object: the button is still returned with its caption, fonts
  // and sounds, but with an empty Filename.
  if (BuildButtonFile(set)) {
    button->Filename = set.Result;
  } else {
    LogWarning(m_strPageName, button->Name, "Button File",
               "The image object could not be converted into a button.", "");
    button->Filename.clear();
  }
  const CV4Node caption = object.Child("Caption");
  if (caption.Has("Body")) button->Caption = caption.String("Body");
  ReadV4Font(caption, button->Font);
  // The caption has no disabled colour tag that is read here, so the normal colour serves both
  // states.
  if (caption.Has("NormalColor"))
    button->UpColor = button->DisabledColor = caption.Color("NormalColor");
  if (caption.Has("HighlightColor")) button->HighlightColor = caption.Color("HighlightColor");
  if (caption.Has("MouseDownColor")) button->DownColor = caption.Color("MouseDownColor");
  if (caption.Has("Alignment")) button->Align = caption.Int("Alignment");
  if (caption.Has("XOffset")) button->CapXOff = caption.Int("XOffset");
  if (caption.Has("YOffset")) button->CapYOff = caption.Int("YOffset");
  ReadSounds(object, *button, button->MouseOverSound, button->MouseOverSndMode,
             button->MouseClickSound, button->MouseClickSndMode);
  return button;
}

std::unique_ptr<CKivraBaseObject> CV4ObjectConverter::ConvertText(const CV4Node& object) {
  auto text = std::make_unique<CKivraParagraphObject>();
  ReadV4CommonFields(object, *text);
  text->Type = 2;
  // Enlarges the box after the shared fields have set its edges: a text 100 wide and 20 high
  // becomes 105 by 27.
  text->Right += 5;
  text->Bottom += 7;
  const CV4Node values = object.Child("Text");
  if (values.Has("Body")) text->Text = values.String("Body");
  ReadV4Font(values, text->Font);
  if (values.Has("NormalColor")) text->NormalColor = values.Color("NormalColor");
  if (values.Has("HighlightColor")) text->HighlightColor = values.Color("HighlightColor");
  if (values.Has("MouseDownColor")) text->MouseDownColor = values.Color("MouseDownColor");
  if (values.Has("Alignment")) text->Alignment = values.Int("Alignment");
  if (On(values, "VerticalCenter"))
    LogWarning(m_strPageName, text->Name, "Center Text Vertically",
               "This option does not exist for paragraph objects in Kivra Workshop 5.0.", "");
  // For text objects the sound tags are read from the Text child, not from the object element as
  // for images and hotspots.
  ReadSounds(values, *text, text->MouseOverSound, text->MouseOverSndMode, text->MouseClickSound,
             text->MouseClickSndMode);
  // No tag is read for these four, so every converted text gets the same values.
  text->Border = 0;
  text->VSMode = 2;
  text->HSMode = 2;
  text->TransBG = 1;
  return text;
}

std::unique_ptr<CKivraBaseObject> CV4ObjectConverter::ConvertHotspot(const CV4Node& object) {
  auto hotspot = std::make_unique<CKivraHotspotObject>();
  ReadV4CommonFields(object, *hotspot);
  hotspot->Type = 8;
  for (auto [tag, item] :
       {std::pair<const char*, const char*>{"ShowMouseOverPane", "Show Mouse Over Pane"},
        {"ShowMouseDownPane", "Show Mouse Down Pane"}}) {
    if (On(object, tag))
      LogWarning(m_strPageName, hotspot->Name, item,
                 "This option does not exist for hotspot objects in Kivra Workshop 5.0.", "");
  }
  ReadSounds(object, *hotspot, hotspot->MouseOverSound, hotspot->MouseOverSoundMode,
             hotspot->MouseClickSound, hotspot->MouseClickSoundMode);
  return hotspot;
}

std::unique_ptr<CKivraBaseObject> CV4ObjectConverter::ConvertAvi(const CV4Node& object) {
  auto video = std::make_unique<CKivraVideoObject>();
  ReadV4CommonFields(object, *video);
  video->Type = 5;
  // Without an AVI child the video object is still returned, carrying just its shared fields and
  // defaults.
  if (const CV4Node avi = object.Child("AVI")) {
    const std::string value = avi.String("Filename");
    AddMedia(value, MediaRule(value, On(avi, "ExternalFile")), video->MovieFile, *video,
             "Media File", "The video file could not be imported:");
    if (avi.Has("AutoStart")) video->AutoStart = avi.Int("AutoStart");
    if (avi.Has("ShowBorder")) video->ShowBorder = avi.Int("ShowBorder");
    // One version 4 switch drives two fields; without the tag both keep their defaults.
    if (avi.Has("ShowPlayBar"))
      video->ShowControls = video->ButtonMode = On(avi, "ShowPlayBar") ? 1 : 0;
    if (On(avi, "ShowMenu"))
      LogWarning(m_strPageName, video->Name, "Show Menu", kNoVideoOption, "");
    if (avi.Int("DTFrame") > 0)
      LogWarning(m_strPageName, video->Name, "Show Design Time Frame", kNoVideoOption, "");
  }
  video->SizeMode = 0;
  return video;
}

std::unique_ptr<CKivraBaseObject> CV4ObjectConverter::ConvertTextBox(const CV4Node& object) {
  auto box = std::make_unique<CKivraEditFieldObject>();
  ReadV4CommonFields(object, *box);
  box->Type = 7;
  const CV4Node text = object.Child("Text");
  // Source 0 loads the text from a file, any other value takes Body, and a missing Source leaves
  // the default text alone.
  if (text.Has("Source") && text.Int("Source") == 0) {
    const std::string value = text.String("Filename");
    if (!value.empty()) {
      // The file is always treated as external, so the fallback is the Distribution folder, not
      // Resources.
      const std::string resolved = MediaRule(value, true);
      std::string relative;
      if (AddFile(resolved, relative)) {
        std::error_code ec;
        const std::string native = FindExistingPathNoCase(resolved);
        const uintmax_t size = fs::file_size(native, ec);
        // A FIFO or a device never opens, as a folder does not.
        const platform::CFileDescriptor checked(platform::OpenRegularFile(native));
        std::ifstream in;
        // Opened through the checked descriptor instead of the path, so the bytes come from the
        // very file that was checked, even if the path is replaced in between. That needs checked
        // to be still open at this point.
        if (checked.IsOpen()) in.open(platform::DescriptorPath(checked.Get()), std::ios::binary);
        if (!ec && in && size > kMaxTextFileSize) {
          LogWarning(m_strPageName, box->Name, "Reading file contents",
                     "The specified file is too large to be imported:", value);
        } else if (!ec && in) {
          std::string body;
          char block[1024];
          // The last block is usually short: read then reports failure although gcount is
          // positive, and the second test keeps those bytes. A file of 2500 bytes arrives as 1024,
          // 1024 and 452, and the next read yields nothing and ends the loop.
          while (in.read(block, sizeof block) || in.gcount() > 0) {
            const std::string_view chunk(block, size_t(in.gcount()));
            // Each block is kept up to its first zero byte; without one, find returns npos and
            // substr takes the whole block.
            body.append(chunk.substr(0, chunk.find('\0')));
            // The size was measured before reading, so this bounds a file that grows meanwhile. At
            // most one block beyond the limit is held.
            if (body.size() > kMaxTextFileSize) break;
          }
          // Decoded once, after all blocks are joined, so block boundaries play no part in the
          // decoding.
          box->Text += kwimport::DecodeOldText(std::move(body));
        }
      } else {
        LogWarning(m_strPageName, box->Name, "Load from file at runtime",
                   "The file could not be found:", value);
        // The message also becomes the field's text, so the missing file shows in the converted
        // page and not just in the log.
        box->Text = "The file could not be found: " + value;
      }
    }
  } else if (text.Has("Source")) {
    box->Text = text.String("Body");
  }
  // Without the custom font switch any font tags are ignored, and just the height differs from the
  // default font. ConvertEditField and ConvertListBox follow the same rule.
  if (On(text, "UseCustomFont"))
    ReadV4Font(text, box->Font);
  else
    box->Font.Height = -14;
  if (text.Has("TextColor")) box->TextColor = text.Color("TextColor");
  if (text.Has("BackgroundColor")) box->BackgroundColor = text.Color("BackgroundColor");
  if (text.Has("Alignment")) box->Alignment = text.Int("Alignment");
  if (text.Has("RightToLeftReadingOrder"))
    box->RightToLeftReadingOrder = text.Int("RightToLeftReadingOrder");
  const CV4Node frame = object.Child("Box");
  box->BorderStyle = V4BorderStyle(frame);
  if (frame.Has("VerticalScrollbar")) box->VerticalScrollbar = frame.Int("VerticalScrollbar");
  if (frame.Has("HorizontalScrollbar")) box->HorizontalScrollbar = frame.Int("HorizontalScrollbar");
  // Fixed values, not read from tags: a version 4 text box only displays text, so it becomes an
  // enabled but read-only edit field. This is what sets it apart from the result of
  // ConvertEditField.
  box->Style = 1;
  box->Mode = 0;
  box->ReadOnly = 1;
  box->Enabled = 1;
  return box;
}

void CV4ObjectConverter::WarnAltMode(const CV4Node& holder, const CKivraBaseObject& object,
                                     const char* text) {
  // Value 1 and a missing tag pass silently; any other value is reported, with wording supplied by
  // the caller for its object type.
  if (holder.Has("AltMode") && holder.Int("AltMode") != 1)
    LogWarning(m_strPageName, object.Name, "If Object's ActiveX Control is Not Installed", text,
               "");
}

// Nothing in the converted object refers to the alternate image. It is merely added to the
// project's resources, and the log line tells the user so.
void CV4ObjectConverter::AddAlternateImage(const CV4Node& holder, const CKivraBaseObject& object,
                                           const char* infoFormat) {
  const std::string value = holder.String("AltImage");
  if (value.empty()) return;
  if (m_pLog) {
    std::string line = infoFormat;
    // infoFormat must contain "%s": without it find returns npos and replace throws out_of_range.
    // The name is inserted as plain text, so percent signs in it have no effect on this step.
    line.replace(line.find("%s"), 2, object.Name);
    m_pLog->AppendLine(line);
  }
  const std::string resolved = ImageRule(value);
  std::string relative;
  if (!AddFile(resolved, relative))
    LogWarning(m_strPageName, object.Name, "Alternate Image", "The image file could not be found.",
               resolved);
}

std::unique_ptr<CKivraBaseObject> CV4ObjectConverter::ConvertFlash(const CV4Node& object) {
  auto flash = std::make_unique<CKivraFlashObject>();
  ReadV4CommonFields(object, *flash);
  flash->Type = 4;
  const CV4Node values = object.Child("FLASH");
  // An object without its FLASH child keeps its place and size and is returned with default
  // settings and no warning.
  if (!values) return flash;
  const std::string value = values.String("Filename");
  AddMedia(value, MediaRule(value, On(values, "ExternalFile")), flash->Filename, *flash,
           "Flash File", "The flash file could not be imported:");
  if (values.Has("Quality")) flash->Quality = values.Int("Quality");
  if (values.Has("ScaleMode")) flash->ScalingMode = values.Int("ScaleMode");
  // Plain integer tags whose names match the target fields; a missing tag leaves the field's
  // default.
  for (auto [tag, field] : {std::pair<const char*, int32_t*>{"Alignment", &flash->Alignment},
                            {"OverrideBGColor", &flash->OverrideBGColor},
                            {"AutoStart", &flash->AutoStart},
                            {"Loop", &flash->Loop},
                            {"ShowFullMenu", &flash->ShowFullMenu},
                            {"UseDeviceFont", &flash->UseDeviceFont}}) {
    if (values.Has(tag)) *field = values.Int(tag);
  }
  if (values.Has("BGColor")) flash->BGColor = values.Color("BGColor");
  if (values.Int("DTFrameToShow") > 0)
    LogWarning(m_strPageName, flash->Name, "Show Design Time Frame",
               "This option does not exist for flash objects in Kivra Workshop 5.0.", "");
  WarnAltMode(values, *flash,
              "Only the default missing control representation is available in Kivra Workshop 5.0 "
              "for flash objects.");
  AddAlternateImage(values, *flash,
                    "\r\nINFO: The alternate image for flash objects is not supported in Kivra "
                    "5.0\r\nThe alternate image for %s will be added to your images directory.");
  return flash;
}

std::unique_ptr<CKivraBaseObject> CV4ObjectConverter::ConvertWeb(const CV4Node& object) {
  auto web = std::make_unique<CKivraWebObject>();
  ReadV4CommonFields(object, *web);
  web->Type = 6;
  const CV4Node values = object.Child("WEB_BROWSER");
  if (!values) return web;
  const std::string value = values.String("InitialPage");
  if (!value.empty()) {
    const std::string inResources = m_strSourceFolder + "Resources\\" + value;
    // Three outcomes: a value that exists as a path is kept as it is and not copied, a file found
    // under Resources is added to the project, and anything else, such as a web address, is kept
    // without a warning.
    if (ImportFileExists(value)) {
      web->InitialPage = value;
    } else if (ImportFileExists(inResources)) {
      AddMedia(value, inResources, web->InitialPage, *web, "Initial URL",
               "The file could not be imported");
    } else {
      web->InitialPage = value;
    }
  }
  WarnAltMode(values, *web,
              "Only the default missing control representation is available in Kivra Workshop 5.0 "
              "for Web objects.");
  AddAlternateImage(values, *web,
                    "\r\nINFO: The alternate image for web objects is not supported in Kivra "
                    "Workshop 5.0\r\nThe alternate image for %s will be added to your images "
                    "directory.");
  return web;
}

std::unique_ptr<CKivraBaseObject> CV4ObjectConverter::ConvertMediaPlayer(const CV4Node& object) {
  auto video = std::make_unique<CKivraVideoObject>();
  ReadV4CommonFields(object, *video);
  video->Type = 5;
  const CV4Node values = object.Child("MEDIA_PLAYER");
  if (!values) return video;
  const std::string value = values.String("MovieFile");
  AddMedia(value, MediaRule(value, On(values, "ExternalFile")), video->MovieFile, *video,
           "Media File", "The video file could not be imported:");
  // How an option earns a warning: Present by the tag existing, whatever its value, On by a
  // non-zero value, Positive by a value above zero. So AutoRewind 0 is reported, but ShowDisplay 0
  // is not.
  enum class When { Present, On, Positive };
  struct SOption {
    const char* tag;
    When when;
    const char* item;
  };
  // Read once because it steers three later steps: the position controls warning, the button mode
  // and the slider.
  const bool controls = On(values, "ShowControls");
  for (const SOption& option :
       {SOption{"AllowChangeSize", When::Present, "Allow Change Display"},
        SOption{"AllowClickToPlay", When::Present, "Allow click on movie to play/pause"},
        SOption{"ShowContextMenu", When::On, "Show Context Menu"},
        SOption{"AllowScanning", When::Present, "Allow Scanning"},
        SOption{"AutoRewind", When::Present, "Automatically Rewind"},
        SOption{"ShowAudio", When::On, "Show Audio Controls"},
        SOption{"ShowPositionControls", When::On, "Show Position Controls"},
        SOption{"ShowClosedCaptioning", When::On, "Show Closed Captioning"},
        SOption{"ShowDisplay", When::On, "Show Display Panel"},
        SOption{"ShowGotoBar", When::On, "Show Goto Bar"},
        SOption{"DTDisplayPosition", When::Positive, "Show Design Time Frame"}}) {
    // Position controls count only while the controls as a whole are shown. Comparing as a
    // string_view compares the text, not the addresses of the two literals.
    if (option.item == std::string_view("Show Position Controls") && !controls) continue;
    const bool warn = option.when == When::Present ? values.Has(option.tag)
                      : option.when == When::On    ? On(values, option.tag)
                                                   : values.Int(option.tag) > 0;
    if (warn) LogWarning(m_strPageName, video->Name, option.item, kNoVideoOption, "");
  }
  if (values.Has("AutoStart")) video->AutoStart = values.Int("AutoStart");
  // Stored colours are ignored unless this switch is on, so the player's default colours stay.
  if (On(values, "UseCustomColors")) {
    if (values.Has("ForeColor")) video->CtrlForeColor = values.Color("ForeColor");
    if (values.Has("BackColor")) video->CtrlBackColor = values.Color("BackColor");
  }
  if (values.Has("ShowControls")) {
    video->ButtonMode = controls ? 1 : 0;
    // The track bar setting is used only with visible controls; otherwise ShowSlider keeps its
    // default.
    if (controls && values.Has("ShowTrackBar")) video->ShowSlider = values.Int("ShowTrackBar");
  }
  // The on/off switch becomes 3 or 0; a missing tag leaves the default display mode.
  if (values.Has("ShowStatusBar")) video->TimeDisplayMode = On(values, "ShowStatusBar") ? 3 : 0;
  WarnAltMode(values, *video,
              "Only the default missing control representation is available in Kivra Workshop 5.0 "
              "for video objects.");
  AddAlternateImage(values, *video,
                    "\r\nINFO: The alternate image for video objects is not supported in Kivra "
                    "Workshop 5.0\r\nThe alternate image for %s will be added to your images "
                    "directory.");
  return video;
}

std::unique_ptr<CKivraBaseObject> CV4ObjectConverter::ConvertEditField(const CV4Node& object) {
  auto field = std::make_unique<CKivraEditFieldObject>();
  ReadV4CommonFields(object, *field);
  field->Type = 7;
  const CV4Node text = object.Child("Text");
  if (text.Has("Body")) field->Text = text.String("Body");
  if (On(text, "UseCustomFont"))
    ReadV4Font(text, field->Font);
  else
    field->Font.Height = -14;
  if (text.Has("TextColor")) field->TextColor = text.Color("TextColor");
  if (text.Has("BackgroundColor")) field->BackgroundColor = text.Color("BackgroundColor");
  if (text.Has("Alignment")) field->Alignment = text.Int("Alignment");
  if (text.Has("RightToLeftReadingOrder"))
    field->RightToLeftReadingOrder = text.Int("RightToLeftReadingOrder");
  const CV4Node box = object.Child("Box");
  field->BorderStyle = V4BorderStyle(box);
  if (box.Has("VerticalScrollbar")) field->VerticalScrollbar = box.Int("VerticalScrollbar");
  if (box.Has("HorizontalScrollbar")) field->HorizontalScrollbar = box.Int("HorizontalScrollbar");
  if (box.Has("MultiLine")) field->Style = box.Int("MultiLine");
  // Masked is judged by value and takes precedence; Password is judged by presence. With neither,
  // Mode keeps its default.
  if (On(box, "Masked"))
    field->Mode = 2;
  else if (box.Has("Password"))
    field->Mode = 1;
  if (box.Has("Mask")) field->Mask = box.String("Mask");
  if (box.Has("MaskSymbol")) {
    // The symbol is stored as a character code, of which the low byte is used: 42 gives "*".
    const char symbol = char(box.Int("MaskSymbol") & 0xFF);
    // A byte beyond ASCII is a Windows-1252 character.
    field->MaskSymbol = kwimport::DecodeOldText(std::string(1, symbol));
  }
  if (box.Has("GetMaskOnly")) field->MaskRetMode = box.Int("GetMaskOnly");
  // Has to stay after the font is read, because the Box setting overrides whatever ReadV4Font took
  // from the Text element.
  if (box.Has("Antialias")) field->Font.AntiAlias = box.Int("Antialias");
  return field;
}

std::unique_ptr<CKivraBaseObject> CV4ObjectConverter::ConvertListBox(const CV4Node& object) {
  auto list = std::make_unique<CKivraListBoxObject>();
  ReadV4CommonFields(object, *list);
  list->Type = 9;
  const CV4Node text = object.Child("Text");
  // ParseV4ListData appends, so any items the new object starts with would otherwise come before
  // the imported ones.
  list->Items.clear();
  ParseV4ListData(text.String("ListData"), list->Items);
  if (On(text, "UseCustomFont"))
    ReadV4Font(text, list->Font);
  else
    list->Font.Height = -14;
  if (text.Has("TextColor")) list->TextColor = text.Color("TextColor");
  if (text.Has("BackgroundColor")) list->BackgroundColor = text.Color("BackgroundColor");
  const CV4Node window = object.Child("Window");
  list->BorderStyle = V4BorderStyle(window);
  if (window.Has("VerticalScrollbar")) list->VerticalScrollbar = window.Int("VerticalScrollbar");
  if (window.Has("HorizontalScrollbar"))
    list->HorizontalScrollbar = window.Int("HorizontalScrollbar");
  if (window.Has("MultipleSelect")) list->MultipleSelect = window.Int("MultipleSelect");
  if (window.Has("Sort")) list->Sort = window.Int("Sort");
  // Runs after parsing because it orders the items already in the list; storing the flag above
  // does not move them.
  if (On(window, "Sort")) SortListBoxItems(list->Items);
  return list;
}

// Fills six faces from up to three pictures, reuses an earlier button file with identical faces or
// builds a new archive, and puts the project-relative path in Result. On false the caller must not
// rely on Result: except when there is no picture at all, it is left unchanged.
bool CV4ObjectConverter::BuildButtonFile(CV4ButtonImageSet& set) {
  const SV4FaceSource normal{set.NormalPath, set.NormalTrans, set.NormalColor};
  const SV4FaceSource over{set.OverPath, set.OverTrans, set.OverColor};
  const SV4FaceSource down{set.DownPath, set.DownTrans, set.DownColor};
  // The first picture available, in the order normal, hover, pressed, stands in for those that are
  // missing. If none was found there is nothing to build.
  const SV4FaceSource* base = !normal.Path.empty() ? &normal
                              : !over.Path.empty() ? &over
                              : !down.Path.empty() ? &down
                                                   : nullptr;
  if (!base) {
    set.Result.clear();
    return false;
  }
  const SV4FaceSource& high = over.Path.empty() ? *base : over;
  const SV4FaceSource& pressed = down.Path.empty() ? *base : down;
  // Faces in the button file's order: Up Normal, Highlight, Disabled, then Down.
  std::array<SV4FaceSource, 6> faces{*base, high, *base, pressed, pressed, pressed};
  // Turns transparency off for the Down Normal face alone. The array holds copies, so the other
  // two pressed faces keep their flag. It is done before the cache lookup, so cached and new faces
  // are compared in the same form.
  faces[3].Trans = 0;

  CButtonFile file;
  for (int i = 0; i < CButtonFile::kFaceCount; ++i)
    file.States[i].Image = PngName(faces[size_t(i)].Path);
  const std::string manifest = file.WriteManifest();

  if (m_pButtonFiles) {
    for (const auto& entry : *m_pButtonFiles) {
      // Compares path, flag and colour of all six faces, since each can change the packed pixels.
      // Two sets that differ only in colour get separate files even when transparency is off. A
      // match returns before anything is written to disk.
      if (entry->Faces == faces) {
        set.Result = entry->Path;
        return true;
      }
    }
  }
  // Deleted with everything in it on every way out of this function, so the archive has to be in
  // the resources before the return.
  CTempFolder folder;
  if (folder.Path().empty()) return false;
  // The cache grows by one with each file built, so names run button1.btn, button2.btn and so on
  // within an import. A failed build adds no entry, and its number is used again.
  const std::string name = m_pButtonFiles
                               ? "button" + std::to_string(m_pButtonFiles->size() + 1) + ".btn"
                               : "button.btn";
  const std::string archive = folder.Path() + "/" + name;
  CZipBufferCompressor zip;
  if (zip.CompressBufferToArchive(archive, "_manifest.xml", manifest.data(), manifest.size(),
                                  nullptr) != 0)
    return false;
  // Up Normal, Up Highlight, Up Disabled, Down Disabled, Down Normal, Down Highlight.
  for (int face : {0, 1, 2, 5, 3, 4}) {
    const SV4FaceSource& source = faces[size_t(face)];
    // One picture that cannot be packed abandons the whole button; the partial archive goes away
    // with the temporary folder.
    if (!AddImageAsPng(archive, source.Path, source.Trans, source.Color)) return false;
  }
  std::string relative;
  if (!m_pResources || !m_pResources->AddFileToResources(archive, relative)) return false;
  set.Result = relative;
  if (m_pButtonFiles) {
    auto entry = std::make_unique<CV4ButtonFileCacheEntry>();
    entry->Faces = faces;
    entry->Path = relative;
    // Inserted only after the file has been added successfully, so a failed build is never reused.
    // Putting it in front keeps the newest-first order and lets the lookup meet recent buttons
    // first.
    m_pButtonFiles->insert(m_pButtonFiles->begin(), std::move(entry));
  }
  return true;
}
