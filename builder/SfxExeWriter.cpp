#include "builder/SfxExeWriter.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <wx/gauge.h>

#include "builder/ExeStamp.h"
#include "document/DesignDoc.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"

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

// Closes the output and tells whether every byte reached the file (a full disk is a failure).
bool Finish(File& out, bool written) {
  std::FILE* f = out.release();
  return std::fclose(f) == 0 && written;
}

}  // namespace

bool CSfxExeWriter::Write() {
  return CheckInputs() && CopyStub() && ApplySfxIconAndVersion(*this) && WriteMarker() &&
         WriteSettingsBlock() && AppendZip();
}

File CSfxExeWriter::OpenOutput() {
  File out(std::fopen(m_strOutputPath.c_str(), "ab"));
  if (!out) m_strLastError = "Failed to open file \"" + m_strOutputPath + "\" for writing.";
  return out;
}

bool CSfxExeWriter::WriteFailed() {
  m_strLastError = "Failed to write file \"" + m_strOutputPath + "\".";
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
  return true;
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
  const bool written = std::fwrite(kSfxMarker.data(), 1, kSfxMarker.size(), out.get()) ==
                       kSfxMarker.size();
  if (!Finish(out, written)) return WriteFailed();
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
  const bool written = std::fwrite(prefix, 1, 4, out.get()) == 4 &&
                       std::fwrite(text.data(), 1, text.size(), out.get()) == text.size();
  if (!Finish(out, written)) return WriteFailed();
  return true;
}

bool CSfxExeWriter::AppendZip() {
  File out = OpenOutput();
  if (!out) return false;
  struct stat st {};
  if (m_pProgress && ::stat(m_strZipPath.c_str(), &st) == 0)
    m_pProgress->SetRange(int(std::min<off_t>(st.st_size, INT32_MAX)));
  File in(std::fopen(m_strZipPath.c_str(), "rb"));
  if (!in) {
    m_strLastError = "Failed to open zip file \"" + m_strZipPath + "\" for reading.";
    return false;
  }
  std::vector<uint8_t> block(kSfxCopyBlock);
  uint64_t copied = 0;
  std::size_t read = 0;
  bool written = true;
  while (written &&
         (read = std::fread(block.data(), 1, block.size(), in.get())) == block.size()) {
    copied += read;
    if (m_pProgress) m_pProgress->SetValue(int(std::min<uint64_t>(copied, INT32_MAX)));
    written = std::fwrite(block.data(), 1, read, out.get()) == read;
  }
  if (written) written = std::fwrite(block.data(), 1, read, out.get()) == read && !std::ferror(in.get());
  if (!Finish(out, written)) return WriteFailed();
  return true;
}

bool ApplySfxIconAndVersion(CSfxExeWriter& writer) {
  if (!g_pDesignDoc) return true;
  const CDesignDoc& doc = *g_pDesignDoc;
  const CEXEResourceInfo& info = doc.m_projectInfo.EXEResourceInfo;
  const std::string& output = writer.m_strOutputPath;
  char error[kReplaceErrorBufferSize];
  if (info.ReplaceIcon && IsResourceReplaceSupported(output))
    ReplaceExeIcon(output, doc.m_projectResources.GetAbsolutePath(info.IconFilename),
                   kExeIconResourceId, error, sizeof error);
  if (info.ReplaceVersionInfo && IsResourceReplaceSupported(output)) {
    ExeVersionRecord record;
    FillExeVersionRecord(record, info, kLauncherInternalName, fs::path(output).filename().string());
    ReplaceExeVersionInfo(output, &record, error, sizeof error);
  }
  return true;
}
