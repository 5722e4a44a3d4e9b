#include "document/ProjectPrefetch.h"

#include "foundation/Paths.h"
#include "foundation/TextCodec.h"
#include "foundation/XmlDocument.h"

CProjectPrefetch::CProjectPrefetch(const std::string& path)
    : m_thread([this, path] { Read(path); }) {}

CProjectPrefetch::~CProjectPrefetch() { Wait(); }

void CProjectPrefetch::Wait() {
  if (m_thread.joinable()) m_thread.join();
}

void CProjectPrefetch::Read(const std::string& path) {
  const std::string file = FindExistingPathNoCase(path);
  std::string bytes;
  if (file.empty() || !textcodec::ReadXmlFileBytes(file, bytes)) return;
  auto doc = std::make_unique<CXmlDocument>();
  int codePage = textcodec::kUtf8CodePage;
  if (!textcodec::LoadXmlBytes(bytes, *doc, &codePage) || !doc->HasRootElement()) return;
  m_strFile = file;
  m_bytes = std::move(bytes);
  m_pDoc = std::move(doc);
  m_nCodePage = codePage;
}

std::unique_ptr<CXmlDocument> CProjectPrefetch::Take(const std::string& file, int& codePage) {
  Wait();
  std::unique_ptr<CXmlDocument> doc = std::move(m_pDoc);
  std::string bytes;
  // A file written since, even within the same tick of its modification time, is read anew.
  if (!doc || file != m_strFile || !textcodec::ReadXmlFileBytes(file, bytes) || bytes != m_bytes)
    doc.reset();
  else
    codePage = m_nCodePage;
  m_bytes.clear();
  m_bytes.shrink_to_fit();
  return doc;
}
