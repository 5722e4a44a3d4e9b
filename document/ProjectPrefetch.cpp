#include "document/ProjectPrefetch.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/Paths.h"
#include "foundation/TextDraw.h"
#include "foundation/TextCodec.h"
#include "foundation/XmlDocument.h"
#include "objects/DesignObjectFactory.h"
#include "objects/ObjectDrawing.h"
#include "platform/file/ReadFile.h"

CProjectPrefetch::CProjectPrefetch(const std::string& path)
    : m_thread([this, path] { Read(path); }) {}

CProjectPrefetch::~CProjectPrefetch() {
  Wait();
  if (m_measuring.joinable()) m_measuring.join();
  if (m_discarding.joinable()) m_discarding.join();
}

std::vector<STextFont> FirstPageFonts(const CPageTable& pages) {
  // The open shows the first page, with the objects of the page it takes them from.
  std::vector<STextFont> fonts;
  const CKivraMenuPage* first = pages[0].get();
  if (!first) return fonts;
  auto add = [&fonts](const CKivraMenuPage& page) {
    for (const auto& o : page.Objects)
      if (const CQXFont* font = o ? DrawnFontOf(*o) : nullptr)
        fonts.push_back(kwobjects::ToTextFont(*font));
  };
  add(*first);
  if (!first->InheritObs.empty())
    for (const auto& page : pages)
      if (page && page->Name == first->InheritObs) {
        add(*page);
        break;
      }
  return fonts;
}

void CProjectPrefetch::MeasureFirstPageFonts(const CPageTable& pages) {
  std::vector<STextFont> fonts = FirstPageFonts(pages);
  if (fonts.empty()) return;
  // A thread of its own, so that the open never waits for it: a size not found yet is measured
  // where it is needed, as without it.
  m_measuring = std::thread([fonts = std::move(fonts)] { FindPixelFontSizesAhead(fonts); });
}

void CProjectPrefetch::ReadPagesToo() {
  {
    std::lock_guard<std::mutex> lock(m_turnLock);
    if (m_pagesTurn != Pages::Undecided) return;
  }
  KeepToolkitDefaultsForOtherThreads();
  KeepScreenFontMeasure();
  {
    std::lock_guard<std::mutex> lock(m_turnLock);
    if (m_pagesTurn == Pages::Undecided) m_pagesTurn = Pages::Read;
  }
  m_turnChanged.notify_all();
}

void CProjectPrefetch::Wait() {
  {
    std::lock_guard<std::mutex> lock(m_turnLock);
    if (m_pagesTurn == Pages::Undecided) m_pagesTurn = Pages::Left;
  }
  m_turnChanged.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void CProjectPrefetch::Read(const std::string& path) {
  const std::string file = FindExistingPathNoCase(path);
  std::string bytes;
  if (file.empty() || !textcodec::ReadXmlFileBytes(file, bytes)) return;
  auto doc = std::make_unique<CXmlDocument>();
  int codePage = textcodec::kUtf8CodePage;
  if (!textcodec::LoadXmlBytes(bytes, *doc, &codePage) || !doc->HasRootElement()) return;
  // The pages are most of the open's work; the rest is read on the main thread, from where
  // the parse left the document.
  bool readPages = false;
  {
    std::unique_lock<std::mutex> lock(m_turnLock);
    m_turnChanged.wait(lock, [this] { return m_pagesTurn != Pages::Undecided; });
    readPages = m_pagesTurn == Pages::Read;
  }
  int parent, element, child;
  doc->GetPosition(parent, element, child);
  if (readPages && doc->FindElement("/DocumentData")) {
    m_pPages = std::make_unique<CPageTable>();
    m_bPagesRead = ReadPages(*m_pPages, *doc);
    MeasureFirstPageFonts(*m_pPages);
  }
  doc->SetPosition(parent, element, child);
  m_strFile = file;
  m_bytes = std::move(bytes);
  m_pDoc = std::move(doc);
  m_nCodePage = codePage;
}

namespace {

// Whether the file holds these bytes and no more; read in pieces, so that nothing as large as
// the file is made (the file's pages are in memory: it was just read).
bool FileHolds(const std::string& file, const std::string& bytes) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(platform::OpenRegularFileStream(file), &std::fclose);
  if (!f) return false;
  std::vector<char> piece(std::size_t(1) << 16);
  std::size_t at = 0;
  for (;;) {
    const std::size_t n = std::fread(piece.data(), 1, piece.size(), f.get());
    if (n == 0) break;
    if (n > bytes.size() - at || std::memcmp(piece.data(), bytes.data() + at, n) != 0) return false;
    at += n;
  }
  return !std::ferror(f.get()) && at == bytes.size();
}

}  // namespace

std::unique_ptr<CXmlDocument> CProjectPrefetch::Take(const std::string& file, int& codePage) {
  Wait();
  std::unique_ptr<CXmlDocument> doc = std::move(m_pDoc);
  // A file written since, even within the same tick of its modification time, is read anew.
  if (!doc || file != m_strFile || !FileHolds(file, m_bytes))
    doc.reset();
  else
    codePage = m_nCodePage;
  if (!doc) m_pPages.reset();
  return doc;
}

void CProjectPrefetch::Discard(std::unique_ptr<CXmlDocument> doc) {
  Wait();
  if (m_discarding.joinable()) m_discarding.join();
  m_discarding = std::thread(
      [doc = std::move(doc), bytes = std::move(m_bytes)]() mutable {
        doc.reset();
        bytes = std::string();
      });
  m_bytes = std::string();
}

std::unique_ptr<CPageTable> CProjectPrefetch::TakePages(bool& read) {
  Wait();
  if (m_pDoc) m_pPages.reset();  // the document was not taken
  std::unique_ptr<CPageTable> pages = std::move(m_pPages);
  if (!pages) return nullptr;
  for (const auto& page : *pages)
    if (page)
      for (const auto& object : page->Objects) FinishObjectReadOffMainThread(*object);
  read = m_bPagesRead;
  return pages;
}
