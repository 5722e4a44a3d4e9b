// The project file: the "DocumentData" tree, its writer and reader, and the opening of a file.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "document/DesignDoc.h"
#include "document/ImportServices.h"
#include "document/ModelXml.h"
#include "document/NewProjectServices.h"
#include "foundation/Paths.h"
#include "foundation/TextCodec.h"
#include "foundation/TextFile.h"
#include "foundation/XmlDocument.h"
#include "platform/framework/Prompt.h"

namespace {

// Pages beyond which the page tabs are switched off when a project opens.
constexpr int kPageTabsLimit = 250;

bool WriteTopLevel(CXmlDocument& doc, const std::string& version) {
  if (!doc.AddElement("DocumentData")) return false;
  XmlWriteString(doc, "ProductVersion", version);
  XmlWriteString(doc, "ProductID", kProjectFormatId);
  XmlWriteString(doc, "QXProductName", kProductName);
  XmlWriteString(doc, "ProductType", "Commercial");
  return true;
}

}  // namespace

bool WritePages(const CPageTable& pages, CXmlDocument& doc, int count) {
  count = std::min(count, kMaxPages);
  for (int i = 0; i < count; ++i) {
    const CKivraMenuPage* page = pages[size_t(i)].get();
    if (page && !page->WriteXml(doc, false)) return false;
  }
  return true;
}

bool ReadPages(CPageTable& pages, CXmlDocument& doc) {
  doc.ResetChildPosition();
  bool ok = true;
  int index = 0;
  while (doc.FindChildElement("Page")) {
    if (index >= kMaxPages) return false;
    auto page = std::make_unique<CKivraMenuPage>();
    if (ok) {
      int parent, element, child;
      doc.GetPosition(parent, element, child);
      ok = page->ReadXml(doc, false);
      // A failed read may leave the cursor anywhere; the next page follows this one.
      doc.SetPosition(parent, element, child);
    }
    pages[size_t(index++)] = std::move(page);
  }
  return ok;
}

bool ReadProjectInfo(CKivraProjectInfo& info, CXmlDocument& doc) {
  doc.ResetChildPosition();
  if (!doc.FindChildElement("ProjectInfo")) return false;
  return info.ReadXml(doc);
}

bool CDesignDoc::WriteProjectXml(CXmlDocument& doc) {
  doc.SetDocText("");
  if (!WriteTopLevel(doc, m_strProgramVersion)) return false;
  bool ok = m_docInfo.WriteXml(doc);
  ok = m_projectInfo.WriteXml(doc) && ok;
  ok = WritePages(m_pages, doc, GetPageCount()) && ok;
  m_missingTech.WriteXml(doc, &m_requiredTechs);
  m_publishSettings.WriteXml(doc);
  return ok;
}

// The text WriteProjectXml builds, made faster: each page is written into a small document of
// its own and the texts are joined, instead of growing one large tree element by element.
std::string CDesignDoc::BuildProjectText(bool& ok) {
  CXmlDocument doc;
  ok = WriteTopLevel(doc, m_strProgramVersion);
  ok = m_docInfo.WriteXml(doc) && ok;
  ok = m_projectInfo.WriteXml(doc) && ok;
  const size_t head = doc.DocText().rfind("</DocumentData>");
  m_missingTech.WriteXml(doc, &m_requiredTechs);
  m_publishSettings.WriteXml(doc);
  const std::string& text = doc.DocText();
  if (head == std::string::npos) return text;
  // The pages go between the project information and the dependency settings.
  size_t pagesAt = text.find("<MissingTechs", head);
  if (pagesAt == std::string::npos) pagesAt = text.find("<ProgramPrefs", head);
  if (pagesAt == std::string::npos) pagesAt = text.rfind("</DocumentData>");

  std::string out;
  out.reserve(text.size() + size_t(GetPageCount()) * 8192);
  out.append(text, 0, pagesAt);
  const int count = GetPageCount();
  constexpr std::string_view kOpen = "<R>\r\n", kClose = "</R>\r\n";
  for (int i = 0; i < count && ok; ++i) {
    CXmlDocument page;
    page.AddElement("R");
    ok = m_pages[size_t(i)]->WriteXml(page, false);
    const std::string& pageText = page.DocText();
    if (pageText.size() < kOpen.size() + kClose.size() || pageText.compare(0, kOpen.size(), kOpen) != 0) {
      ok = false;
      break;
    }
    out.append(pageText, kOpen.size(), pageText.size() - kOpen.size() - kClose.size());
  }
  out.append(text, pagesAt, std::string::npos);
  return out;
}

bool CDesignDoc::SaveProjectXml(const std::string& path, bool clearModified) {
  const bool frame = Frame().HasMainFrame();
  if (frame) Frame().SetStatusText("Saving document...");
  bool written = false;
  std::string text = BuildProjectText(written);
  // The file keeps the code page it was read in until the project holds a character that code
  // page cannot hold; then it becomes UTF-8 rather than lose that character.
  const int codePage =
      textcodec::EncodeFileText(text, m_nFileCodePage) ? m_nFileCodePage : textcodec::kUtf8CodePage;
  // The file is replaced only once the new text is complete on disk, and only then is the
  // project no longer modified.
  const bool saved = WriteTextFile(path, text) == 0;
  if (saved && clearModified) SetModifiedFlag(false);
  if (frame) Frame().ShowIdlePrompt();
  if (saved && clearModified && codePage != m_nFileCodePage) {
    platform::ShowMessageBox(
        "This project now holds characters that code page " + std::to_string(m_nFileCodePage) +
            ", in which it was saved until now, cannot hold. It has been saved as UTF-8 so that "
            "nothing is lost; older versions of Kivra Workshop may show some of its characters "
            "differently.",
        platform::MessageButtons::Ok, platform::MessageIcon::Information, "Notice");
    m_nFileCodePage = codePage;
  }
  return written && saved;
}

bool CDesignDoc::ReadProjectXml(CXmlDocument& doc) {
  std::string id;
  if (!doc.FindElement("/DocumentData") || !XmlReadString(doc, "ProductID", id)) return false;
  m_docInfo.ReadXml(doc);
  if (!ReadProjectInfo(m_projectInfo, doc)) return false;
  if (!ReadPages(m_pages, doc)) return false;
  doc.ResetChildPosition();
  m_missingTech.ReadXml(doc, &m_requiredTechs);
  doc.ResetChildPosition();
  m_publishSettings.ReadXml(doc);
  return true;
}

bool CDesignDoc::LoadProjectXml(const std::string& path, std::string& openedPath) {
  openedPath.clear();
  CXmlDocument doc;
  if (Frame().HasMainFrame()) Frame().SetStatusText("Loading document...");
  const auto idle = [this] {
    if (!Frame().IsDeferredOpen()) Frame().ShowIdlePrompt();
  };
  const std::string file = FindExistingPathNoCase(path);
  int codePage = textcodec::kUtf8CodePage;
  if (file.empty() || !textcodec::LoadXmlFile(file, doc, &codePage) || !doc.HasRootElement()) {
    // The reader's reason, when it has one (an encoding it does not read, a broken tag).
    const std::string& why = doc.GetErrorText();
    platform::ShowMessageBox("Error: couldn't load " + path + (why.empty() ? "" : "\r\n" + why));
    idle();
    return false;
  }
  std::string id;
  if (!doc.FindElement("DocumentData") || !XmlReadString(doc, "ProductID", id)) return false;
  if (id != kProjectFormatId) {
    std::string text = "Not a valid Kivra Workshop 6.0 file: Unrecognized file format.";
    std::string writer;
    if (XmlReadString(doc, "QXProductName", writer))
      text += "\r\nThis file was created in: " + writer;
    platform::ShowMessageBox(text);
    idle();
    return false;
  }
  if (!ReadProjectXml(doc)) return false;
  m_nFileCodePage = codePage;
  Frame().ShowIdlePrompt();
  return true;
}

bool CDesignDoc::OnOpenDocument(const std::string& path) {
  if (Frame().IsDeferredOpen()) return true;
  DeleteContents();

  const std::string native = FindExistingPathNoCase(path);
  struct stat st {};
  if (!native.empty() && ::stat(native.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0)
    platform::ShowMessageBox("The file that you are opening:\n\n" + path +
                                 "\n\nis read-only.  You will not be able to save changes that "
                                 "you make to this file without saving it with a different "
                                 "filename.",
                             platform::MessageButtons::Ok, platform::MessageIcon::Information,
                             "Notice: Read-Only File");

  std::string openedPath;
  bool handled = false;
  bool result = false;
  if (OpenOlderOrArchive(path, openedPath, handled, result)) return result;
  if (!handled) result = LoadProjectXml(path, openedPath);
  const std::string opened = openedPath.empty() ? path : openedPath;

  if (result) {
    m_projectResources.Open(opened);
    Frame().AddToRecentFileList(opened);
    ReloadPluginActions();
    Frame().ResetProjectBrowser();
    LoadWindowMask();
    SetCurrentPage(0, true);
    SetPathName(opened, false);
    SetModifiedFlag(false);
    Frame().StartProjectThreads(m_projectResources.GetBaseFolder());
    Frame().ResetDesignView();
    if (m_preferences.AutoSaveEnabled) Frame().SetAutoSaveTimer(m_preferences.AutoSaveInterval);
  } else {
    m_bStartupActionPending = 1;
    SetPathName("Untitled", false);
    SetModifiedFlag(false);
    Frame().InvalidateMainWindow(true);
  }

  if (GetPageCount() > kPageTabsLimit && m_preferences.ShowPageTabs) {
    platform::ShowMessageBox(
        "The project that you are opening has more than 250 pages.\r\nThe page tabs will be "
        "automatically turned off since they\r\nwill cause the design environment will run to "
        "slowly with\r\nthis many pages. You can turn the page tabs back on at any\r\ntime by "
        "selecting View | Page Tabs from the menu.",
        platform::MessageButtons::Ok, platform::MessageIcon::Warning, "Notice");
    Frame().HidePageTabs();
  }
  RefreshPageTabs();
  if (Frame().HasMainFrame()) {
    Frame().UpdateProjectExplorer(0);
    Frame().UpdateProjectExplorer(4);
    Frame().RefreshPageSelector();
  }
  return result;
}
