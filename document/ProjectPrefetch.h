#pragma once
// A project file read and parsed on a thread of its own, started as soon as the command line
// names it, so that the open finds its text and its pages ready once the main window is up.
// The open takes it only for the same file with the very bytes that were parsed; otherwise it
// reads the file itself (and says why when it cannot).
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "document/DesignDoc.h"
#include "foundation/TextDraw.h"

class CXmlDocument;

class CProjectPrefetch {
 public:
  // Starts reading the project at path (a stored or native path, as the open is given it).
  explicit CProjectPrefetch(const std::string& path);
  ~CProjectPrefetch();
  CProjectPrefetch(const CProjectPrefetch&) = delete;
  CProjectPrefetch& operator=(const CProjectPrefetch&) = delete;

  // On the main thread: lets the thread read the pages once it has parsed the file. Their
  // objects' defaults come from the toolkit, which this asks first; at the start that waits
  // until the main window has loaded the toolkit's theme, which the toolkit's answers need.
  // Without it the open reads the pages itself.
  void ReadPagesToo();
  // Waits until the read is over; pages not yet let in are not read (Take waits too).
  void Wait();
  // The parsed document of the native file `file` with the code page its text was read in,
  // when this prefetch read that file and the file still holds the bytes it parsed; else null.
  // A second call gives null.
  std::unique_ptr<CXmlDocument> Take(const std::string& file, int& codePage);
  // The pages of the document Take gave, read as ReadPages reads them, with what that read
  // returned; null when Take gave none. Each object is finished on the main thread
  // (FinishObjectReadOffMainThread) before it is given. A second call gives null.
  std::unique_ptr<CPageTable> TakePages(bool& read);
  // Frees the document Take gave, once the open is done with it, and the text it was parsed
  // from, on a thread of its own: a large project's are megabytes. The destructor waits for it.
  void Discard(std::unique_ptr<CXmlDocument> doc);

 private:
  void Read(const std::string& path);
  // Starts finding, on a thread of its own, the sizes of the fonts the first page shows.
  void MeasureFirstPageFonts(const CPageTable& pages);

  std::string m_strFile;
  std::string m_bytes;
  std::unique_ptr<CXmlDocument> m_pDoc;
  int m_nCodePage = 0;
  std::unique_ptr<CPageTable> m_pPages;
  bool m_bPagesRead = false;
  enum class Pages { Undecided, Read, Left } m_pagesTurn = Pages::Undecided;
  std::mutex m_turnLock;
  std::condition_variable m_turnChanged;
  std::thread m_thread;
  std::thread m_measuring;
  std::thread m_discarding;
};

// The fonts of the objects the first page of pages draws, its own and those it takes from
// another page.
std::vector<STextFont> FirstPageFonts(const CPageTable& pages);
