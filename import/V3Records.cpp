/*
 * Reads and writes version 3 project files through one set of Serialize methods, so that each
 * record's field order is written down once for both directions. LoadV3Project checks the file,
 * reads the header up to the signature and, for version 3, lets SerializeBody read the settings,
 * pages and trailing list; StoreV3Project runs the same steps on a storing archive. Read errors
 * collect in the archive, and the loops and the loader test it instead of each single read. The
 * stream has no field names, so a field that is added, dropped, moved or retyped shifts everything
 * after it.
 */
#include "import/V3Records.h"

#include <filesystem>
#include <fstream>

#include "foundation/Paths.h"
#include "foundation/TextCodec.h"
#include "import/ImportText.h"
#include "platform/file/ReadFile.h"

KW_IMPLEMENT_SERIAL(CCRCData, 1)
KW_IMPLEMENT_SERIAL(CConditionData, 1)
KW_IMPLEMENT_SERIAL(CPasswordData, 1)
KW_IMPLEMENT_SERIAL(CLangStartup, 1)
KW_IMPLEMENT_SERIAL(CActionData, 1)
KW_IMPLEMENT_SERIAL(CMenuButton, 1)
KW_IMPLEMENT_SERIAL(CPageInfo, 1)
KW_IMPLEMENT_SERIAL(CProjectInfo, 1)

namespace fs = std::filesystem;

namespace {

// Old project files are small; anything far larger is not one.
constexpr uintmax_t kMaxV3FileSize = 256u << 20;

void Field(platform::Archive& ar, int32_t& v) {
  if (ar.IsStoring())
    ar.WriteInt32(v);
  else
    v = ar.ReadInt32();
}

void Field(platform::Archive& ar, uint8_t& v) {
  if (ar.IsStoring())
    ar.WriteUInt8(v);
  else
    v = ar.ReadUInt8();
}

// Reading goes through ReadV3String rather than the archive's own reader, so old 8-bit text
// reaches the records as UTF-8.
void Field(platform::Archive& ar, std::string& v) {
  if (ar.IsStoring())
    ar.WriteString(v);
  else
    v = ReadV3String(ar);
}

template <class T>
void Field(platform::Archive& ar, std::vector<std::unique_ptr<T>>& list) {
  if (ar.IsStoring()) {
    ar.WriteObjectList(list);
  } else {
    // Emptying the list first makes a load replace what the record held instead of adding to it.
    list.clear();
    ar.ReadObjectList(list);
  }
}

// The comma fold runs from left to right, so the order of the arguments is the order in the
// stream.
template <class... T>
void Fields(platform::Archive& ar, T&... fields) {
  (Field(ar, fields), ...);
}

// Every record starts with a version, written as 1 and not checked.
void RecordVersion(platform::Archive& ar) {
  int32_t version = 1;
  Field(ar, version);
}

}  // namespace

// The length comes in growing sizes: a byte below 0xFF is the length itself, 0xFF leads to 16
// bits, and 0xFFFF there leads to 32 bits. A length of 300 is thus 0xFF and then 300. The 16-bit
// value 0xFFFE marks wide text instead, and the length then starts over from a single byte.
std::string ReadV3String(platform::Archive& ar) {
  uint32_t length = ar.ReadUInt8();
  bool wide = false;
  if (length == 0xFF) {
    length = ar.ReadUInt16();
    if (length == 0xFFFE) {
      wide = true;
      length = ar.ReadUInt8();
      if (length == 0xFF) {
        length = ar.ReadUInt16();
        if (length == 0xFFFF) length = ar.ReadUInt32();
      }
    } else if (length == 0xFFFF) {
      length = ar.ReadUInt32();
    }
  }
  if (!ar.IsOk()) return {};
  // Computed in 64 bits because doubling can overflow 32: a wide length of 0x80000000 would wrap
  // to 0 and pass the check below.
  const uint64_t bytes = uint64_t(length) * (wide ? 2u : 1u);
  // Tested before the buffer is allocated, so a damaged length cannot ask for more memory than the
  // file has bytes left.
  if (bytes > ar.GetRemaining()) {
    ar.SetError(platform::ArchiveError::BadLength, "string of " + std::to_string(bytes) + " bytes");
    return {};
  }
  std::string raw(size_t(bytes), '\0');
  ar.ReadBytes(raw.data(), raw.size());
  if (!wide) return kwimport::DecodeOldText(std::move(raw));
  // Windows lets a string hold a lone surrogate; it becomes U+FFFD instead of failing the read.
  return textcodec::Utf16LeToUtf8(reinterpret_cast<const unsigned char*>(raw.data()), length);
}

void CCRCData::Serialize(platform::Archive& ar) {
  RecordVersion(ar);
  Field(ar, Value);
}

void CConditionData::Serialize(platform::Archive& ar) {
  RecordVersion(ar);
  Fields(ar, Variable, Value, Comparison, Unused);
}

void CPasswordData::Serialize(platform::Archive& ar) {
  RecordVersion(ar);
  Field(ar, Text);
  if (ar.IsStoring()) {
    ar.WriteStringList(List);
  } else {
    List.clear();
    const uint32_t count = ar.ReadCount(1);
    // Stops at the first archive error, so a damaged count does not fill the list with empty
    // strings.
    for (uint32_t i = 0; i < count && ar.IsOk(); ++i) List.push_back(ReadV3String(ar));
  }
}

void CLangStartup::Serialize(platform::Archive& ar) {
  RecordVersion(ar);
  Fields(ar, First, Value, Second);
}

// All 38 fields are in the stream whatever the action's Type, in the order numbered in the header.
// The unused ones must still be read to keep the later ones in place.
void CActionData::Serialize(platform::Archive& ar) {
  RecordVersion(ar);
  Fields(ar, Type, Target, Arguments, WorkingFolder, ProgramFlag, WindowState, PageName, Verb, Wait,
         StringValue, RegistryOp, RootKey, Key, ValueName, ValueData, WriteMode, WriteData, Section,
         Variable, DefaultValue, ReadFlag, MessageText, SearchFile, SearchDrives, SearchResult,
         SearchFlag, DialogTitle, Checksums, PasswordDialog, Attempts, BrowseKind, ObjectName,
         DialogText, Unused34, OperatingSystems, Language, Conditions, Unused38);
}

// Every kind of object shares this one layout. Italic, Underline, StrikeOut and CharSet take one
// byte each, not four; their uint8_t type picks the right Field overload.
void CMenuButton::Serialize(platform::Archive& ar) {
  RecordVersion(ar);
  Fields(ar, Kind, Name, Unused3, Unused4, Left, Top, Right, Bottom, NormalImage, HighlightImage,
         TransparentOrCustomFont, Unused9, TransparentColor, Unused11, Text, TextColor,
         HighlightColor, FontHeight, FontWeight, Italic, Underline, StrikeOut, CharSet, FontFace,
         ToolTip, Cursor, Unused24, Unused25, VideoFile, TextBoxFile, VisibleAtDesignTime, Locked,
         Alignment, Unused31, Unused32, PaneOrTyped, AutoStart, ShowBorder, BorderKind, Unused37,
         VerticalScrollbar, HorizontalScrollbar, HasBorder, RightToLeft, Unused42, OnEnter, OnLeave,
         OnClick);
}

void CPageInfo::Serialize(platform::Archive& ar) {
  RecordVersion(ar);
  Fields(ar, Name, Title, BackgroundMode, NormalImage, HighlightImage, SecondColor, Color, Objects,
         OnShow, OnClose);
}

void CProjectInfo::Serialize(platform::Archive& ar) {
  RecordVersion(ar);
  Fields(ar, TitleBar, FullScreen, Border, Width, Height, SourceFolder, Unused7, Splash,
         SplashImage, Unused10, Credits, CreditsImage, Unused13, Objects14, IntroVideo,
         IntroBackground, Unused17, Unused18, IntroMode, Unused20, IntroWidth, IntroHeight,
         IntroClickSkips, IntroWindowMode, Text25, Flag26, Unused27, OnStart, OnEnd);
}

void RegisterV3RecordClasses() {
  CCRCData::ClassInfo();
  CConditionData::ClassInfo();
  CPasswordData::ClassInfo();
  CLangStartup::ClassInfo();
  CActionData::ClassInfo();
  CMenuButton::ClassInfo();
  CPageInfo::ClassInfo();
  CProjectInfo::ClassInfo();
}

namespace {

// The header after the signature, the settings, the pages and the trailing list.
void SerializeBody(platform::Archive& ar, CV3Project& p) {
  Fields(ar, p.ExecutableName, p.Unused5, p.StoreInSubfolder, p.Subfolder, p.AutorunFeature,
         p.UseCustomIcon, p.IconFile, p.Unused11);
  // The settings and the pages are serialized directly, without the class names that the object
  // lists carry for their elements.
  p.Project.Serialize(ar);
  int32_t count = int32_t(p.Pages.size());
  Field(ar, count);
  if (ar.IsLoading()) {
    p.Pages.clear();
    // The smallest page the writer makes: version, two empty names, mode, two empty image
    // names, two colours and three empty lists (4 + 1 + 1 + 4 + 1 + 1 + 4 + 4 + 2 + 2 + 2).
    constexpr uint64_t kMinPageBytes = 26;
    // The sign is tested before the cast to unsigned. Ten pages, for example, need at least 260
    // bytes still unread, so an impossible count fails before any page is created.
    if (count < 0 || count > kMaxV3Pages || uint64_t(count) * kMinPageBytes > ar.GetRemaining()) {
      ar.SetError(platform::ArchiveError::BadLength, "page count " + std::to_string(count) +
                                                         " (at most " +
                                                         std::to_string(kMaxV3Pages) + " pages)");
      return;
    }
    // A page cut short by an error is still added; the caller learns of the damage from the
    // archive's state.
    for (int32_t i = 0; i < count && ar.IsOk(); ++i) {
      auto page = std::make_unique<CPageInfo>();
      page->Serialize(ar);
      p.Pages.push_back(std::move(page));
    }
  } else {
    for (const auto& page : p.Pages) page->Serialize(ar);
  }
  Field(ar, p.Trailer);
}

}  // namespace

int LoadV3Project(const std::string& path, CV3Project& project) {
  // Must come before any reading, since the lists create their elements by class name.
  RegisterV3RecordClasses();
  const std::string native = FindExistingPathNoCase(path);
  std::error_code ec;
  if (native.empty() || !fs::is_regular_file(native, ec)) return V3_LOAD_CANNOT_OPEN;
  const uintmax_t size = fs::file_size(native, ec);
  // A FIFO or a device never opens, as a folder does not.
  const platform::CFileDescriptor checked(platform::OpenRegularFile(native));
  std::ifstream in;
  // Opens through the descriptor that was just checked instead of looking the name up again, so
  // checked has to stay alive here.
  if (checked.IsOpen()) in.open(platform::DescriptorPath(checked.Get()), std::ios::binary);
  if (ec || !in) return V3_LOAD_CANNOT_OPEN;
  if (size > kMaxV3FileSize) {
    project.ErrorText = "the file is too large";
    return V3_LOAD_DAMAGED;
  }
  std::vector<uint8_t> data(static_cast<size_t>(size));
  // Fewer bytes than the size taken above count as a failure to open. An empty file passes this
  // test and is left to the archive.
  if (!in.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size())))
    return V3_LOAD_CANNOT_OPEN;
  platform::Archive ar(std::move(data));
  Fields(ar, project.Version, project.Unused2, project.Signature);
  if (!ar.IsOk()) {
    project.ErrorText = ar.GetErrorText();
    return V3_LOAD_DAMAGED;
  }
  // Tested before the body, whose layout is only known for version 3.
  if (project.Version != 3) return V3_LOAD_NOT_V3;
  SerializeBody(ar, project);
  if (!ar.IsOk()) {
    project.ErrorText = ar.GetErrorText();
    return V3_LOAD_DAMAGED;
  }
  // The signature is compared last, so a damaged body is reported as damaged whatever the
  // signature says. The project is filled even when the result is V3_LOAD_NOT_V3.
  return project.Signature == "Kivra Menuworks" ? V3_LOAD_OK : V3_LOAD_NOT_V3;
}

// Takes a non-const project because Serialize works through the same references for loading and
// storing.
std::vector<uint8_t> StoreV3Project(CV3Project& project) {
  platform::Archive ar;
  Fields(ar, project.Version, project.Unused2, project.Signature);
  SerializeBody(ar, project);
  return ar.TakeBuffer();
}
