#include "builder/SfxExeWriter.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include <wx/gauge.h>

#include "builder/ExeStamp.h"
#include "document/DesignDoc.h"
#include "foundation/Paths.h"
#include "foundation/SafeReplace.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "platform/zip/Zip.h"

namespace fs = std::filesystem;

using File = CSfxExeWriter::File;

namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return Exists(a) && Exists(b) && fs::equivalent(a, b, ec);
}

// Writes every byte or keeps the reason in error, taken where the write fails: any call after
// it (the progress bar's drawing, the close) may change errno. The first failure's reason stays.
[[nodiscard]] bool Put(std::FILE* f, const void* data, std::size_t size, int& error) {
  errno = 0;
  if (std::fwrite(data, 1, size, f) == size) return true;
  if (!error) error = errno ? errno : EIO;
  return false;
}

// Closes the output: 0 when every byte reached the file (a full disk is a failure), else the
// reason of the first failure, the write's or the close's.
[[nodiscard]] int Finish(File& out, int error) {
  std::FILE* f = out.release();
  errno = 0;
  if (std::fclose(f) != 0 && !error) error = errno ? errno : EIO;
  return error;
}

uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return uint32_t(Get16(p)) | uint32_t(Get16(p + 2)) << 16; }
uint64_t Get64(const uint8_t* p) { return uint64_t(Get32(p)) | uint64_t(Get32(p + 4)) << 32; }
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void Put64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}

constexpr uint32_t kEndSignature = 0x06054b50, kEnd64Signature = 0x06064b50,
                   kEnd64LocatorSignature = 0x07064b50, kCentralSignature = 0x02014b50;
constexpr uint32_t kNoOffset32 = 0xFFFFFFFF;

// Adds shift to every offset of a zip archive's central directory and end records, given as
// the bytes from the directory's start to the archive's end. False for a directory that does not
// parse, or for offsets that the archive's record sizes cannot hold after the shift.
bool ShiftZipOffsets(std::vector<uint8_t>& tail, uint64_t directorySize, uint64_t shift) {
  auto shift32 = [&](uint8_t* p) {
    const uint64_t moved = uint64_t(Get32(p)) + shift;
    if (moved >= kNoOffset32) return false;
    Put32(p, uint32_t(moved));
    return true;
  };
  for (uint64_t at = 0; at < directorySize;) {
    if (at + 46 > directorySize || Get32(&tail[at]) != kCentralSignature) return false;
    uint8_t* header = &tail[at];
    const uint16_t nameLength = Get16(header + 28), extraLength = Get16(header + 30),
                   commentLength = Get16(header + 32);
    if (at + 46 + nameLength + extraLength + commentLength > directorySize) return false;
    if (Get32(header + 42) != kNoOffset32) {
      if (!shift32(header + 42)) return false;
    } else {
      // The 64-bit offset in the Zip64 extra field, after the sizes that overflowed.
      uint8_t* extra = header + 46 + nameLength;
      bool shifted = false;
      for (uint16_t e = 0; e + 4 <= extraLength && !shifted;) {
        const uint16_t id = Get16(extra + e), size = Get16(extra + e + 2);
        if (e + 4 + size > extraLength) return false;
        if (id == 0x0001) {
          uint16_t field = 0;
          if (Get32(header + 24) == kNoOffset32) field += 8;
          if (Get32(header + 20) == kNoOffset32) field += 8;
          if (field + 8 > size) return false;
          uint8_t* offset = extra + e + 4 + field;
          Put64(offset, Get64(offset) + shift);
          shifted = true;
        }
        e = uint16_t(e + 4 + size);
      }
      if (!shifted) return false;
    }
    at += 46 + nameLength + extraLength + commentLength;
  }
  // Between the directory and the end record: the Zip64 end record and its locator.
  const std::size_t end = tail.size() - 22;  // the caller found the end record there
  uint8_t* record = &tail[end];
  if (end >= directorySize + 56 + 20 && Get32(&tail[end - 20]) == kEnd64LocatorSignature) {
    uint8_t* locator = &tail[end - 20];
    const std::size_t record64 = std::size_t(directorySize);
    if (Get32(&tail[record64]) != kEnd64Signature) return false;
    Put64(&tail[record64] + 48, Get64(&tail[record64] + 48) + shift);
    Put64(locator + 8, Get64(locator + 8) + shift);
  }
  if (Get32(record + 16) != kNoOffset32 && !shift32(record + 16)) return false;
  return true;
}

// The central directory of a zip file: where it starts and how long it is, and the length of
// the archive up to the end of its end record (an archive comment is not supported).
bool FindCentralDirectory(std::FILE* zip, uint64_t& start, uint64_t& size, uint64_t& length) {
  if (std::fseek(zip, 0, SEEK_END) != 0) return false;
  const off_t total = ftello(zip);
  if (total < 22) return false;
  uint8_t record[22];
  if (fseeko(zip, total - 22, SEEK_SET) != 0 || std::fread(record, 1, 22, zip) != 22 ||
      Get32(record) != kEndSignature || Get16(record + 20) != 0)
    return false;
  length = uint64_t(total);
  start = Get32(record + 16);
  size = Get32(record + 12);
  if (start == kNoOffset32 || size == kNoOffset32) {
    uint8_t locator[20], record64[56];
    if (total < 22 + 20 || fseeko(zip, total - 22 - 20, SEEK_SET) != 0 ||
        std::fread(locator, 1, 20, zip) != 20 || Get32(locator) != kEnd64LocatorSignature)
      return false;
    const uint64_t at = Get64(locator + 8);
    if (at + 56 > uint64_t(total) || fseeko(zip, off_t(at), SEEK_SET) != 0 ||
        std::fread(record64, 1, 56, zip) != 56 || Get32(record64) != kEnd64Signature)
      return false;
    start = Get64(record64 + 48);
    size = Get64(record64 + 40);
  }
  return start + size <= uint64_t(total) - 22;
}

// What a Windows computer cannot hold in one name: the reserved characters, control
// characters, a name ending in a blank or a dot, and the device names.
std::string WindowsNameFault(const std::string& name) {
  for (unsigned char c : name) {
    if (c < 0x20) return "a control character";
    if (std::strchr("<>:\"|?*\\", c)) return std::string("\"") + char(c) + "\"";
  }
  if (!name.empty() && (name.back() == ' ' || name.back() == '.'))
    return "a blank or a dot at its end";
  std::string stem = name.substr(0, name.find('.'));
  for (char& c : stem) c = char(std::toupper(static_cast<unsigned char>(c)));
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL"};
  for (const char* device : kDevices)
    if (stem == device) return "the device name " + stem;
  if (stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
      stem[3] >= '1' && stem[3] <= '9')
    return "the device name " + stem;
  return {};
}

// The byte count of the UTF-8 character that starts with lead; 0 when none starts there.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::string FoldAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

}  // namespace

std::size_t WindowsNameLength(std::string_view name) {
  std::size_t units = 0;
  for (std::size_t at = 0; at < name.size();) {
    std::size_t bytes = Utf8Length(static_cast<unsigned char>(name[at]));
    for (std::size_t i = 1; i < bytes; ++i)
      if (at + i >= name.size() || (static_cast<unsigned char>(name[at + i]) & 0xC0) != 0x80)
        bytes = 0;
    if (bytes == 0) bytes = 1;  // read as the code page reads it: one character
    units += bytes == 4 ? 2 : 1;
    at += bytes;
  }
  return units;
}

std::string FindNameSfxCannotHold(const std::string& zipPath) {
  platform::zip::Reader reader;
  if (reader.Open(zipPath) != platform::zip::kOk) {
    const std::string why = platform::zip::ErrorSentence(reader.GetErrorText());
    return "The zip file \"" + zipPath + "\" cannot be read." + (why.empty() ? "" : " " + why);
  }
  const std::string scratch = FolderOfPath(zipPath).empty() ? "." : FolderOfPath(zipPath);
  std::map<std::string, std::string> seen;  // folded name -> the name
  for (const platform::zip::Entry& entry : reader.Entries()) {
    std::string name = entry.name;
    if (!name.empty() && name.back() == '/') name.pop_back();
    // The same test as the stub's own extraction, so that what is written can be extracted.
    std::string target;
    if (entry.isLink || !ResolveConfinedPath(scratch, name, target))
      return "The file \"" + name + "\" cannot be extracted by the self-extractor.";
    std::size_t start = 0;
    while (start <= name.size()) {
      const std::size_t slash = std::min(name.find('/', start), name.size());
      const std::string part = name.substr(start, slash - start);
      const std::string fault = WindowsNameFault(part);
      if (!fault.empty())
        return "The file \"" + name + "\" cannot be held by a Windows computer: its name holds " +
               fault + ".";
      if (WindowsNameLength(part) > kWindowsNameLimit)
        return "The file \"" + name + "\" cannot be held by a Windows computer: the name \"" +
               part + "\" is longer than " + std::to_string(kWindowsNameLimit) + " characters.";
      start = slash + 1;
    }
    const auto [it, added] = seen.emplace(FoldAscii(name), name);
    if (!added && it->second != name)
      return "The files \"" + it->second + "\" and \"" + name +
             "\" differ only in case: a Windows computer holds only one of them.";
  }
  return {};
}

bool CSfxExeWriter::Write() {
  return CheckInputs() && CopyStub() && ApplySfxIconAndVersion(*this) && WriteMarker() &&
         WriteSettingsBlock() && AppendZip();
}

File CSfxExeWriter::OpenOutput() {
  File out(std::fopen(m_strOutputPath.c_str(), "ab"));
  if (!out) m_strLastError = "Failed to open file \"" + m_strOutputPath + "\" for writing.";
  return out;
}

bool CSfxExeWriter::WriteFailed(int error) {
  m_strLastError = "Failed to write file \"" + m_strOutputPath + "\". " +
                   safereplace::ReasonForError(error);
  return false;
}

bool CSfxExeWriter::CheckInputs() {
  if (!Exists(m_strStubPath)) {
    m_strLastError = "Can't find stub program: \"" + m_strStubPath + "\"";
    return false;
  }
  if (m_strZipPath.empty()) {
    m_strLastError = "Zip file name is empty.";
    return false;
  }
  if (!Exists(m_strZipPath)) {
    m_strLastError = "Can't find Zip file: \"" + m_strZipPath + "\"";
    return false;
  }
  if (m_strOutputPath.empty()) {
    m_strLastError = "Output file name is empty.";
    return false;
  }
  // Copying onto an input would destroy it, and appending a file to itself never ends.
  if (SameFile(m_strOutputPath, m_strStubPath) || SameFile(m_strOutputPath, m_strZipPath)) {
    m_strLastError = "The output file \"" + m_strOutputPath + "\" must not be an input file.";
    return false;
  }
  // A name the target cannot hold would give a program that says it was made and then cannot
  // extract itself.
  m_strLastError = FindNameSfxCannotHold(m_strZipPath);
  return m_strLastError.empty();
}

bool CSfxExeWriter::CopyStub() {
  std::error_code ec;
  fs::copy_file(m_strStubPath, m_strOutputPath, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    char text[512];
    std::snprintf(text, sizeof text, "Failed to copy \"%s\" to \"%s\".  Error = %d - %s",
                  m_strStubPath.c_str(), m_strOutputPath.c_str(), ec.value(),
                  ec.message().c_str());
    m_strLastError = text;
    return false;
  }
  return true;
}

bool CSfxExeWriter::WriteMarker() {
  File out = OpenOutput();
  if (!out) return false;
  int error = 0;
  (void)Put(out.get(), kSfxMarker.data(), kSfxMarker.size(), error);
  if (const int failed = Finish(out, error)) return WriteFailed(failed);
  return true;
}

std::string CSfxExeWriter::BuildSettingsText() const {
  CXmlDocument doc;
  doc.AddElement("QX_ZCD");
  XmlWriteString(doc, "Message", Message);
  XmlWriteString(doc, "Title", Title);
  XmlWriteString(doc, "Run", Run);
  XmlWriteInt(doc, "Prog", Prog);
  XmlWriteInt(doc, "UsePW", UsePW);
  return doc.GetDocText();
}

bool CSfxExeWriter::WriteSettingsBlock() {
  const std::string text = BuildSettingsText();
  File out = OpenOutput();
  if (!out) return false;
  const uint32_t length = uint32_t(text.size());
  const uint8_t prefix[4] = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16),
                             uint8_t(length >> 24)};
  int error = 0;
  (void)(Put(out.get(), prefix, 4, error) && Put(out.get(), text.data(), text.size(), error));
  if (const int failed = Finish(out, error)) return WriteFailed(failed);
  return true;
}

bool CSfxExeWriter::AppendZip() {
  File out = OpenOutput();
  if (!out) return false;
  File in(std::fopen(m_strZipPath.c_str(), "rb"));
  if (!in) {
    m_strLastError = "Failed to open zip file \"" + m_strZipPath + "\" for reading.";
    return false;
  }
  // The archive's offsets count from the start of the whole file, as zip -A leaves them, so that
  // zip readers open the program itself as an archive.
  uint64_t directory = 0, directorySize = 0, length = 0;
  if (!FindCentralDirectory(in.get(), directory, directorySize, length) ||
      std::fseek(out.get(), 0, SEEK_END) != 0 || std::fseek(in.get(), 0, SEEK_SET) != 0) {
    m_strLastError = "The zip file \"" + m_strZipPath + "\" appears to have been corrupted.";
    return false;
  }
  const uint64_t shift = uint64_t(ftello(out.get()));
  if (m_pProgress) m_pProgress->SetRange(kSfxProgressRange);
  auto progress = [&](uint64_t copied) {
    if (m_pProgress && length) m_pProgress->SetValue(int(copied * kSfxProgressRange / length));
  };
  std::vector<uint8_t> block(kSfxCopyBlock);
  uint64_t copied = 0;
  int error = 0;
  // A short read of the archive is the reading's fault, kept as the write's is.
  const auto take = [&](void* data, std::size_t size) {
    errno = 0;
    if (std::fread(data, 1, size, in.get()) == size) return true;
    error = errno ? errno : EIO;
    return false;
  };
  bool written = true;
  while (written && copied < directory) {
    const std::size_t want = std::size_t(std::min<uint64_t>(block.size(), directory - copied));
    if (!(written = take(block.data(), want))) break;
    copied += want;
    written = Put(out.get(), block.data(), want, error);
    progress(copied);
  }
  std::vector<uint8_t> tail(std::size_t(length - directory));
  if (written) written = take(tail.data(), tail.size());
  if (written && !ShiftZipOffsets(tail, directorySize, shift)) {
    m_strLastError = "The zip file \"" + m_strZipPath + "\" cannot be appended: " +
                     "its directory cannot be read or is too large for its format.";
    return false;
  }
  if (written) (void)Put(out.get(), tail.data(), tail.size(), error);
  progress(length);
  if (const int failed = Finish(out, error)) return WriteFailed(failed);
  return true;
}

bool ApplySfxIconAndVersion(CSfxExeWriter& writer) {
  if (!g_pDesignDoc) return true;
  const CDesignDoc& doc = *g_pDesignDoc;
  const CEXEResourceInfo& info = doc.m_projectInfo.EXEResourceInfo;
  const std::string& output = writer.m_strOutputPath;
  char error[kReplaceErrorBufferSize];
  // A self-extractor without the author's icon or version text is not what was asked for.
  if (info.ReplaceIcon && IsResourceReplaceSupported(output) &&
      ReplaceExeIcon(output, doc.m_projectResources.GetAbsolutePath(info.IconFilename),
                     kExeIconResourceId, error, sizeof error) != 0) {
    writer.m_strLastError = "The icon of \"" + output + "\" could not be replaced: " + error;
    return false;
  }
  if (info.ReplaceVersionInfo && IsResourceReplaceSupported(output)) {
    ExeVersionRecord record;
    FillExeVersionRecord(record, info, kLauncherInternalName, fs::path(output).filename().string());
    if (ReplaceExeVersionInfo(output, &record, error, sizeof error) != 0) {
      writer.m_strLastError =
          "The version information of \"" + output + "\" could not be replaced: " + error;
      return false;
    }
  }
  return true;
}
