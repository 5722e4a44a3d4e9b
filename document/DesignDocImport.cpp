// Older project files (version 5.0 converted here, versions 4 and 3 handed to the importers)
// and project archives and templates unpacked into a new project folder.
#include <filesystem>
#include <set>

#include "document/DesignDoc.h"
#include "document/ImportServices.h"
#include "document/ModelXml.h"
#include "document/NewProjectServices.h"
#include "foundation/FileJobs.h"
#include "foundation/Paths.h"
#include "foundation/ProgressDialog.h"
#include "foundation/SafeReplace.h"
#include "foundation/ShellServices.h"
#include "foundation/StringUtil.h"
#include "foundation/TextFile.h"
#include "foundation/UnzipJob.h"
#include "foundation/XmlDocument.h"
#include "objects/KivraComboBoxObject.h"
#include "objects/KivraProgressObject.h"
#include "platform/framework/Prompt.h"
#include "platform/zip/Zip.h"

namespace fs = std::filesystem;

namespace {

// Result code of a zip job that the user cancelled.
constexpr int kZipCancelled = 48;

// The extension of an existing file, upper-cased; "" for a path that does not exist.
std::string ExistingExtension(const std::string& path) {
  // The lookup ignores letter case, and the text after the last dot counts: "Plan.v2.kw5" gives
  // "KW5". A name without a dot gives "", the same answer as for a path that was not found, so
  // callers compare with a known extension and need no separate existence check.
  const std::string native = FindExistingPathNoCase(path);
  if (native.empty()) return {};
  const std::string name = NameOfPath(native);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : AsciiUpper(name.substr(dot + 1));
}

// Gives one answer for a file that is not found, does not load or has another root element. On
// success the document stands on the root, so a caller can read its children straight away, as
// IsVersion5Project does with "ProductID".
bool LoadRoot(const std::string& path, CXmlDocument& doc, const char* root) {
  const std::string native = FindExistingPathNoCase(path);
  return !native.empty() && doc.LoadFromFile(native) && doc.FindElement(root);
}

// Puts the current format's identifier and product name into the "DocumentData" element.
void StampCurrentFormat(CXmlDocument& doc) {
  // Each pass goes back to the root and resets the child position, because the pass before has
  // moved it and a search from there could overlook the element. An existing element gets new text
  // instead of a second one of the same name; one that is not found is written.
  for (const auto& [name, value] : {std::pair<const char*, const char*>{"ProductID", kProjectFormatId},
                                    {"QXProductName", kProductName}}) {
    doc.FindElement("/DocumentData");
    doc.ResetChildPosition();
    if (doc.FindChildElement(name)) {
      doc.SetElementDataAt(doc.GetCurrentChildIndex(), value);
    } else {
      XmlWriteString(doc, name, value);
    }
  }
}

// The first member named "*.kw6", else the first "*.kw5"; v5 tells which one was found.
bool FindProjectMember(const CZipItemList& items, std::string& member, bool& v5) {
  // The pattern is the outer loop, so a "*.kw6" anywhere in the archive wins over an earlier
  // "*.kw5". With "a/Old.kw5" listed before "b/New.KW6", the result is "b/New.KW6" and v5 is
  // false.
  for (const char* pattern : {"*.kw6", "*.kw5"}) {
    for (int i = 0; i < items.GetCount(); ++i) {
      const std::string& name = items.GetAt(i).GetName();
      // Folder entries end in a separator and are passed over, so a folder called "Shop.kw6/" is
      // not taken for the project file.
      if (name.empty() || IsPathSeparator(name.back())) continue;
      // Just the last part of the name is compared, so a project file inside a folder of the
      // archive is found too. Both sides are upper-cased to make the match independent of letter
      // case.
      if (WildcardMatchString(AsciiUpper(NameOfPath(name)), AsciiUpper(pattern))) {
        member = name;
        // The character at index 4 is the digit in both patterns: "*.kw5" has '5' there and
        // "*.kw6" has '6'. A new pattern must keep this layout.
        v5 = pattern[4] == '5';
        return true;
      }
    }
  }
  return false;
}

// The main frame's progress dialog, when the shell provides one.
CProgressDialog* ShowProgress(const char* title, const char* mainText) {
  // Returns null without a shell or without a dialog, and callers must test for that. The dialog
  // is the shell's: callers do not delete it, and they end its display with HideProgress.
  IShellServices* shell = GetShellServices();
  if (!shell) return nullptr;
  shell->ShowProgressDialog();
  CProgressDialog* dlg = shell->GetProgressDialog();
  if (dlg) {
    dlg->SetTitle(wxString::FromUTF8(title));
    dlg->SetMainText(wxString::FromUTF8(mainText));
    dlg->SetDetailText(wxString());
    dlg->SetRange(0, 100);
    dlg->SetPos(0);
  }
  return dlg;
}

// One import may call this more than once, as UnpackProjectArchive does inside its folder step and
// again after it, so shows and hides are not paired one to one.
void HideProgress() {
  if (IShellServices* shell = GetShellServices()) shell->HideProgressDialog();
}

void Warn(const std::string& text, const char* title) {
  platform::ShowMessageBox(text, platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                           title);
}

}  // namespace

bool IsVersion5Project(const std::string& path) {
  // The extension is tested first, so a file of another kind is turned away without being loaded
  // as XML.
  if (ExistingExtension(path) != "KW5") return false;
  CXmlDocument doc;
  std::string id;
  if (!LoadRoot(path, doc, "DocumentData") || !XmlReadString(doc, "ProductID", id)) return false;
  // The extension alone is not enough: a ".kw5" file whose identifier is neither of the two
  // version 5 ones is not converted.
  return id == kVersion5FormatId || id == kVersion5FormatId2;
}

bool IsVersion4Project(const std::string& path) {
  if (ExistingExtension(path) != "KW4") return false;
  CXmlDocument doc;
  return LoadRoot(path, doc, "KivraWorkshopDocument");
}

// Decided by the extension alone; unlike the checks for versions 5 and 4, the content is not
// looked at.
bool IsVersion3Project(const std::string& path) { return ExistingExtension(path) == "KW3"; }

bool FindProjectFileInArchive(const std::string& path) {
  const std::string ext = ExistingExtension(path);
  if (ext != "KWZ" && ext != "KWT" && ext != "ZIP") return false;
  CZipItemList items;
  // Reads the archive's directory without unpacking. A result other than 0 counts as "no project
  // inside", so an unreadable archive is simply not recognised here.
  if (items.Read(FindExistingPathNoCase(path), "*.*", 1) != 0) return false;
  std::string member;
  bool v5 = false;
  // UnpackProjectArchive uses the same search, so an archive accepted here yields the same member
  // there as long as the file does not change in between.
  return FindProjectMember(items, member, v5);
}

bool ImportVersion4Project(const std::string& path, std::string& newPath) {
  // Cleared before the converter runs, so a failure leaves an empty path and no stale one. For the
  // same reason path and newPath must not be the same string.
  newPath.clear();
  std::string converted;
  if (!ImportServices().ConvertVersion4(path, converted)) return false;
  newPath = converted;
  return true;
}

bool ImportVersion3Project(const std::string& path, std::string& newPath) {
  // As for version 4, the result is emptied first and filled after success, and the two arguments
  // must be different strings.
  newPath.clear();
  std::string converted;
  if (!ImportServices().ImportVersion3(path, converted)) return false;
  newPath = converted;
  return true;
}

namespace {

// Reads the plug-in's custom data of a version 5.0 combo box into the native object.
void ReadComboBoxData(CKivraComboBoxObject& box, const std::string& data) {
  CXmlDocument xml;
  // Data that does not parse or has another root leaves the box as its own ReadXml filled it.
  if (!xml.SetDocText(data) || !xml.FindElement("ComboBox")) return;
  // The field is signed but the reader works on an unsigned value, so it passes through a local
  // copy. The field is assigned after a successful read; otherwise it keeps its value.
  uint32_t sort = static_cast<uint32_t>(box.Sort);
  if (XmlReadDword(xml, "Sort", sort)) box.Sort = static_cast<int32_t>(sort);
  XmlReadInt(xml, "ComboType", box.ComboType);
  XmlReadInt(xml, "LinesToDisplay", box.LinesToDisplay);
  XmlReadColor(xml, "TextColor", box.TextColor);
  XmlReadColor(xml, "BackgroundColor", box.BackgroundColor);
  // Entering moves the position into "Font". The LeaveElement below has to match it, or the search
  // for "ComboEntries" would look inside the font.
  if (kwdoc::EnterFromStart(xml, "Font")) {
    box.Font.ReadXml(xml);
    xml.LeaveElement();
  }
  if (kwdoc::EnterFromStart(xml, "ComboEntries")) {
    // The old items go only once an entry list has been found, so data without a list does not
    // empty the box. An entry gives the item's first text; the second stays empty.
    box.Items.clear();
    while (xml.FindChildElement("Entry"))
      box.Items.push_back(std::make_unique<CListBoxItem>(xml.GetData(), std::string()));
    xml.LeaveElement();
  }
}

void ReadProgressData(CKivraProgressObject& bar, const std::string& data) {
  CXmlDocument xml;
  // The root name differs from the combo box's: data without a "ProgressCtrl" root changes nothing
  // in the bar.
  if (!xml.SetDocText(data) || !xml.FindElement("ProgressCtrl")) return;
  XmlReadInt(xml, "Orientation", bar.Orientation);
  XmlReadInt(xml, "Style", bar.Style);
  uint32_t xp = static_cast<uint32_t>(bar.XPStyleBars);
  if (XmlReadDword(xml, "XPStyleBars", xp)) bar.XPStyleBars = static_cast<int32_t>(xp);
  XmlReadInt(xml, "Maximum", bar.Maximum);
  XmlReadInt(xml, "Minimum", bar.Minimum);
  XmlReadInt(xml, "Step", bar.Step);
  XmlReadColor(xml, "BarColor", bar.BarColor);
  XmlReadColor(xml, "BackgroundColor", bar.BackgroundColor);
  XmlReadColor(xml, "TextColor", bar.TextColor);
  XmlReadString(xml, "ProgressText", bar.ProgressText);
  if (kwdoc::EnterFromStart(xml, "Font")) {
    bar.Font.ReadXml(xml);
    xml.LeaveElement();
  }
}

// The combo-box and progress plug-ins of version 5.0 become the native objects, in place.
void ConvertPluginObjects(CXmlDocument& doc, std::vector<std::string>& comboBoxes,
                          std::vector<std::string>& progressObjects) {
  if (!doc.FindElement("/DocumentData")) return;
  doc.ResetChildPosition();
  while (doc.FindChildElement("Page")) {
    int pageParent, pageElement, pageChild;
    // The page's position is kept because the object loop goes one level down; restoring it
    // afterwards lets the outer search go on with the next page.
    doc.GetPosition(pageParent, pageElement, pageChild);
    doc.EnterElement();
    while (doc.FindChildElement("Object")) {
      int parent, element, child;
      doc.GetPosition(parent, element, child);
      doc.EnterElement();
      // Starts at -1, so an object whose type cannot be read is not taken for a plug-in and stays
      // as it is.
      int32_t type = -1;
      std::string dll, custom;
      XmlReadLong(doc, "Type", type);
      // Type 40 marks a plug-in object here. If it has no "PLUGIN" element, dll stays empty,
      // neither name below matches and the object is left alone.
      if (type == 40 && kwdoc::EnterFromStart(doc, "PLUGIN")) {
        XmlReadString(doc, "DLLFile", dll);
        XmlReadString(doc, "CustomData", custom);
      }
      // Back to the object itself: the reads above went inside it, while ReadXml below needs the
      // object as the current child.
      doc.SetPosition(parent, element, child);
      // The kind is told by a part of the DLL's name in any letter case, so "Plugins\ComboBox.dll"
      // matches COMBOBOX despite its folder. COMBOBOX is tried first and wins if both words occur.
      const std::string upper = AsciiUpper(dll);
      std::unique_ptr<CKivraBaseObject> native;
      if (type != 40) {
      } else if (upper.find("COMBOBOX") != std::string::npos) {
        auto box = std::make_unique<CKivraComboBoxObject>();
        box->ReadXml(doc);
        // Set after ReadXml, so that nothing read from the old element can replace the native
        // type. The plug-in's custom data follows, since it holds the settings that the common
        // object data does not.
        box->Type = 10;
        ReadComboBoxData(*box, custom);
        // The name is noted before the object is moved away. UpgradePluginScripts later needs
        // these names to tell which scripts' objects have changed kind.
        comboBoxes.push_back(box->Name);
        native = std::move(box);
      } else if (upper.find("PROGRESS") != std::string::npos) {
        auto bar = std::make_unique<CKivraProgressObject>();
        bar->ReadXml(doc);
        bar->Type = 11;
        ReadProgressData(*bar, custom);
        progressObjects.push_back(bar->Name);
        native = std::move(bar);
      }
      // ReadXml may have moved the position. Without this step the removal and the write below
      // could hit another element.
      doc.SetPosition(parent, element, child);
      if (native) {
        // The new element takes the old one's place, so the page keeps its object order.
        doc.RemoveChildElement();
        // The object was just read from this document, so writing it back into the same place
        // in memory does not fail; the upgraded project is read again when it opens.
        (void)native->WriteXml(doc);
      }
    }
    doc.SetPosition(pageParent, pageElement, pageChild);
  }
}

}  // namespace

// Works on the document in memory; saving is up to the caller. Objects must be converted first,
// because that pass fills the two name lists which the script upgrade at the end takes.
void UpgradeVersion5Document(CXmlDocument& doc) {
  std::vector<std::string> comboBoxes, progressObjects;
  ConvertPluginObjects(doc, comboBoxes, progressObjects);
  // Action plug-ins of version 5.0 whose functions the runtime now has built in.
  if (doc.FindElement("/DocumentData") && kwdoc::EnterFromStart(doc, "ProjectInfo") &&
      kwdoc::EnterFromStart(doc, "ActionPlugins")) {
    doc.ResetChildPosition();
    while (doc.FindChildElement("Plugin")) {
      const std::string name = AsciiUpper(doc.GetData());
      // Compares upper-cased text and accepts the name anywhere in it, so a folder in front of the
      // file name does not prevent the match.
      if (name.find("CRYPTO.LMD") != std::string::npos ||
          name.find("XML.LMD") != std::string::npos)
        doc.RemoveChildElement();
    }
  }
  ImportServices().UpgradePluginScripts(doc, comboBoxes, progressObjects);
}

// Finds the project member, checks the target folder, unpacks into a staging folder and lets
// ReplaceFolder swap that in. projectFilePath is assigned on success alone. Failures are reported
// to the user here, so callers need no message of their own.
bool UnpackProjectArchive(const std::string& archivePath, const std::string& projectName,
                          const std::string& parentFolder, std::string& projectFilePath) {
  CDocFrameServices fallback;
  CDocFrameServices& frame = g_pDesignDoc ? g_pDesignDoc->Frame() : fallback;
  frame.StopWorkerThreads();
  CProgressDialog* dlg = ShowProgress("Importing Project", "Locating project file...");

  CZipItemList items;
  std::string member;
  bool v5 = false;
  const std::string archive = FindExistingPathNoCase(archivePath);
  // An archive whose directory cannot be read holds no project we could find.
  const bool read = !archive.empty() && items.Read(archive, "*.*", 1) == 0;
  if (!read || !FindProjectMember(items, member, v5)) {
    HideProgress();
    Warn(platform::WithReason("Kivra encountered an error parsing the archive: \r\n" + archivePath,
                              items.GetFailureText()),
         "Warning - Error Parsing Archive");
    frame.RestartWorkerThreads();
    return false;
  }

  // The project name becomes one folder below the parent folder, nothing else.
  std::string destination;
  // Two tests are needed. The first keeps the folder below the parent, but a name such as "a/b"
  // would pass it and make two levels; the search for separators refuses that.
  if (!ResolveConfinedPath(RemoveTrailingSeparators(StoredToNativePath(parentFolder)),
                           projectName, destination) ||
      projectName.find_first_of("\\/") != std::string::npos) {
    HideProgress();
    Warn("Kivra encountered an error (15) unzipping the following file: \r\n" + archivePath,
         "Warning - Error Unzipping file");
    frame.RestartWorkerThreads();
    return false;
  }
  const std::string finalFolder = destination;
  const std::string finalProject = finalFolder + "/" + projectName + ".kw6";

  if (dlg) dlg->SetMainText("Extracting Data Files...");
  if (IShellServices* shell = GetShellServices()) {
    while (shell->HasWaitingMessage()) {
      if (!shell->PumpMessage()) return false;
    }
    // Handling messages may have changed what the shell shows, so the dialog is fetched again
    // before its controls and cancel flag are handed to the unzip job.
    dlg = shell->GetProgressDialog();
  }
  // The project is unpacked beside the folder it is to become and put in its place only when
  // complete, so that a failure leaves a project that was there before as it was. What killed
  // imports left beside it goes first.
  safereplace::RemoveStaleTemporaries(FolderOfPath(finalFolder));
  // Set where the step below has already shown a message, so that the general message after
  // ReplaceFolder does not add a second box for the same failure.
  bool reported = false;
  const safereplace::Result made = safereplace::ReplaceFolder(
      finalFolder, [&](const std::string& staged) {
        const std::string folder = staged + "/";
        const std::string projectFile = folder + projectName + ".kw6";
        CUnzipJob job;
        job.SetArchivePath(archive);
        job.SetDestinationFolder(folder);
        job.SetOverwriteMode(2);
        job.SetRecurse(1);
        job.SetUseFolderNames(1);
        job.AddItem("*.*");
        if (dlg) {
          job.SetProgressControls(dlg->GetProgressCtrl(), dlg->GetDetailStatic());
          // The job gets the address of the dialog's own flag, so a cancel during Run is seen by
          // the job. The dialog must therefore outlive the run.
          job.m_pCancelFlag = &dlg->m_nCancel;
        }
        const int rc = job.Run();
        if (rc != 0) {
          // Fetched before any dialog call, since later system calls could change the stored
          // error.
          const int system = platform::zip::LastSystemError();
          HideProgress();
          if (rc == kZipCancelled) {
            Warn("Extraction aborted by user.", "Warning - Error Unzipping file");
          } else {
            const std::string text = "Kivra encountered an error (" + std::to_string(rc) +
                                     ") unzipping the following file: \r\n" + archivePath;
            // The most exact reason wins: the system's error if there is one, else the job's own
            // text, else the general text for the result code.
            std::string what = job.GetFailureText();
            if (system)
              what = safereplace::ReasonForError(system);
            else if (what.empty())
              what = platform::zip::ResultText(rc);
            Warn(platform::WithReason(text, what), "Warning - Error Unzipping file");
          }
          reported = true;
          // EIO stands in when the system gave no number, so the failure does not carry 0 as its
          // error.
          return safereplace::Result::Failure(system ? system : EIO);
        }
        HideProgress();
        frame.FocusMainWindow();

        std::error_code ec;
        std::string extracted;
        // The member keeps its folder, so "Sub/Demo.kw6" is looked for below "Sub" in the staging
        // folder. If the name does not resolve inside that folder, its last part is used at the
        // top.
        if (!ResolveConfinedPath(RemoveTrailingSeparators(folder), member, extracted))
          extracted = folder + NameOfPath(member);
        // The project file takes the name chosen for the project: "Demo.kw6" becomes "Shop.kw6"
        // for the project "Shop". No rename is needed if the names already agree.
        if (extracted != projectFile) {
          fs::rename(extracted, projectFile, ec);
          if (ec) {
            // The message names the final folder, because the staging folder is temporary and
            // means nothing to the user.
            Warn("Kivra encountered an error renaming the following file: \r\n" +
                     finalFolder + "/" + NameOfPath(extracted),
                 "Warning - Error Renaming file");
            reported = true;
            return safereplace::Result::Failure(ec.value());
          }
        }
        if (v5) {
          CXmlDocument doc;
          if (doc.LoadFromFile(projectFile) && doc.FindElement("DocumentData")) {
            StampCurrentFormat(doc);
            std::string reason;
            // A failed write fails the whole step, so a half-written project file is not put in
            // place. It is not marked as reported: the message below shows this reason.
            if (WriteTextFile(projectFile, doc.DocText(), &reason) != 0)
              return safereplace::Result::Failure(EIO, reason);
          }
        }
        // Leftovers that the archive put at the top of the project folder go.
        for (const std::string& written : job.GetExtractedNames()) {
          if (written == extracted || written == projectFile) continue;
          // FolderOfPath gives no trailing slash, while folder ends in one. "readme.txt" beside
          // the project file is removed; "Images/a.png" lies in another folder and stays.
          if (FolderOfPath(written) + "/" != folder) continue;
          // symlink_status looks at the entry itself and does not follow it, so a link to a file
          // is not a regular file here and is kept.
          if (fs::is_regular_file(fs::symlink_status(written, ec))) fs::remove(written, ec);
        }
        return safereplace::Result{};
      });
  // Repeated because ReplaceFolder can fail before the step above has reached its own
  // HideProgress.
  HideProgress();
  if (!made && !reported)
    Warn("Kivra encountered an error while putting the project in place: \r\n" + finalFolder +
             "\r\n\r\n" + made.reason,
         "Warning - Error Unzipping file");
  frame.RestartWorkerThreads();
  if (!made) return false;
  projectFilePath = finalProject;
  return true;
}

// Copies the whole old folder under a new name and converts the copy, so the source project is
// left as it was. Needs a main frame, since name and parent folder are asked for in a dialog.
bool CDesignDoc::ConvertVersion5Project(const std::string& path, std::string& newPath) {
  if (!Frame().HasMainFrame() || path.empty()) return false;
  newPath.clear();
  const std::string native = FindExistingPathNoCase(path);
  // The name found on disk may differ from the given one in letter case, so its folder is
  // preferred; the given path serves if nothing was found.
  const std::string oldFolder = RemoveTrailingSeparators(FolderOfPath(native.empty() ? path : native));
  std::string title = NameOfPath(path);
  if (const size_t dot = title.rfind('.'); dot != std::string::npos) title.resize(dot);

  std::string name = title, parent;
  // name and parent go in as suggestions and come back as the user's choice. Cancelling ends here,
  // before anything has been written.
  if (!NewProjectServices().RunImportProjectDlg(oldFolder, false, name, parent)) return false;
  ShowProgress("Saving Project", "Saving project file...");

  // A typed ".kw6" is dropped, or "Shop.kw6" would end up as "Shop.kw6.kw6". The length test comes
  // first because the subtraction would wrap round for shorter names.
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".kw6") == 0) name.resize(name.size() - 4);
  std::string folder;
  if (!ResolveConfinedPath(RemoveTrailingSeparators(StoredToNativePath(parent)), name, folder) ||
      name.find_first_of("\\/") != std::string::npos) {
    HideProgress();
    platform::ShowMessageBox("Error copying files: Code = 2\nDetails: " + parent);
    return false;
  }
  // Copying a folder into one of its own sub-folders would never end.
  std::error_code ec;
  // weakly_canonical also accepts a path whose last parts do not exist yet, as is usual for the
  // new folder. Links and ".." are resolved so that the comparison sees the real places.
  const std::string oldCanonical = fs::weakly_canonical(oldFolder, ec).string();
  const std::string newCanonical = fs::weakly_canonical(folder, ec).string();
  // The added slash keeps neighbours apart: for the old folder "/p/Shop", "/p/Shop/New" is refused
  // but "/p/Shop2" is allowed.
  if (newCanonical == oldCanonical || newCanonical.rfind(oldCanonical + "/", 0) == 0) {
    HideProgress();
    platform::ShowMessageBox("Error copying files: Code = 2\nDetails: " + folder);
    return false;
  }
  // Set before the work starts, so a filled newPath does not mean success; the return value tells
  // that.
  newPath = folder + "/" + name + ".kw6";

  // The converted project is made beside its folder and put in place only when complete.
  bool ok = true;
  const safereplace::Result made =
      safereplace::ReplaceFolder(folder, [&](const std::string& staged) {
        const std::string projectFile = staged + "/" + name + ".kw6";
        const std::string copiedOld = staged + "/" + title + ".kw5";
        CFileCopyJob copy;
        copy.m_strSource = oldFolder + "/*.*";
        copy.m_strDestination = staged + "/";
        copy.m_bRecurse = 1;
        copy.m_bOverwrite = 1;
        copy.m_bContinueOnError = 1;
        copy.m_bKeepLinks = 1;  // what a link out of the old project holds stays out
        if (IShellServices* shell = GetShellServices()) {
          if (CProgressDialog* dlg = shell->GetProgressDialog()) {
            copy.m_pProgress = dlg->GetProgressCtrl();
            copy.m_pSourceText = dlg->GetDetailStatic();
            copy.m_pAbortFlag = &dlg->m_nCancel;
          }
        }
        const int rc = copy.Run();
        std::error_code ec;
        // The copied ".kw5" becomes the new project file. A ".kw6" of the same name that came
        // along from the old folder is removed first, so the version 5 data is what gets
        // converted.
        if (fs::exists(copiedOld, ec) && copiedOld != projectFile) {
          fs::remove(projectFile, ec);
          fs::rename(copiedOld, projectFile, ec);
        }
        // Said once below, by the new project's folder and the system's reason.
        if (rc != 0)
          return copy.m_nErrorCode ? safereplace::Result::Failure(copy.m_nErrorCode)
                                   : safereplace::Result::Failure(EIO, "The files could not be copied.");
        CXmlDocument doc;
        if (doc.LoadFromFile(projectFile)) {
          if (!doc.FindElement("DocumentData")) {
            ok = false;
          } else {
            // Both changes are made in memory and saved by one write, so the file is not left with
            // the new identifier and the old objects.
            StampCurrentFormat(doc);
            UpgradeVersion5Document(doc);
            std::string reason;
            if (WriteTextFile(projectFile, doc.DocText(), &reason) != 0)
              return safereplace::Result::Failure(EIO, reason);
          }
        }
        return safereplace::Result{};
      });
  HideProgress();
  if (!made)
    platform::ShowMessageBox(platform::WithReason(
                                 "The converted project could not be saved to\r\n" + folder,
                                 made.reason),
                             platform::MessageButtons::Ok, platform::MessageIcon::Error,
                             "Import v5.0 Project");
  // A project file without "DocumentData" clears ok, so the answer can be false although the
  // folder was put in place.
  return made.ok() && ok;
}

// Takes the page over on success alone; after false the caller still owns it.
bool CDesignDoc::AppendImportedPage(std::unique_ptr<CKivraMenuPage>& page) {
  // The pages fill the table from the front, so the count is also the first free slot: with 3
  // pages the new one goes to index 3. A full table has no such slot and is refused.
  const int count = GetPageCount();
  if (!page || count >= kMaxPages) return false;
  m_pages[size_t(count)] = std::move(page);
  SetModifiedFlag();
  return true;
}

// True means the request was dealt with here, with result telling whether a project is open. False
// with handled set means a version 4 or 3 import whose path is in openedPath if it succeeded, not
// yet opened. False without handled means the path is none of these kinds.
bool CDesignDoc::OpenOlderOrArchive(const std::string& path, std::string& openedPath,
                                    bool& handled, bool& result) {
  handled = false;
  result = false;
  if (IsVersion5Project(path)) {
    const auto answer = platform::ShowMessageBox(
        "This project was made with version 5.0 of Kivra Workshop. It will be converted "
        "completely to the new format and saved in the version 6.0 projects folder.\r\n\r\nThe "
        "project it was made from stays unchanged where it is.",
        platform::MessageButtons::OkCancel, platform::MessageIcon::Question,
        "Import v5.0 Project");
    // The steps depend on each other: declining skips the conversion, and a failed conversion
    // skips the opening. In both cases the path still counts as handled and result stays false.
    std::string converted;
    if (answer == platform::MessageAnswer::Ok && ConvertVersion5Project(path, converted) &&
        OnOpenDocument(converted)) {
      // The converted project stays open when its first save fails; it says why.
      if (!OnSaveDocument(converted) && m_lastSaveFailure != SaveFailure::Declined)
        platform::ShowMessageBox(SaveFailureMessage(converted), platform::MessageButtons::Ok,
                                 platform::MessageIcon::Error, "Import v5.0 Project");
      result = true;
    }
    handled = true;
    return true;
  }
  if (IsVersion4Project(path)) {
    handled = true;
    // The prompt comes first; if it is declined, nothing is imported and openedPath keeps its
    // value.
    result = ImportServices().RunImportPrompt({}) && ImportVersion4Project(path, openedPath);
    return false;
  }
  if (IsVersion3Project(path)) {
    handled = true;
    result = ImportServices().RunImportPrompt("Import v3.0 Project") &&
             ImportVersion3Project(path, openedPath);
    return false;
  }
  if (FindProjectFileInArchive(path)) {
    handled = true;
    std::string name = NameOfPath(path);
    // The archive's name without its extension is the suggested project name: "Shop.kwz" suggests
    // "Shop". The dialog may change it, and the parent folder below as well.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    std::string parent = m_preferences.ProjectBaseFolder;
    // Cancelled or failed, the project that was open comes back (OnOpenDocument).
    if (!NewProjectServices().RunImportProjectDlg({}, false, name, parent)) return true;
    std::string projectFile;
    // A failed unpack has said why, by the file at fault: one box is enough.
    if (!UnpackProjectArchive(path, name, parent, projectFile)) return true;
    // An unpacked project that does not load says why itself.
    result = OnOpenDocument(projectFile);
    return true;
  }
  return false;
}
