/*
 * Walks a person through publishing a project: a start page asks for the kind of output, a page
 * for that target checks the entries, and two closing pages show the run's progress and its
 * result. OnSetActive sets up the wizard's buttons for a page, while OnWizardNext returns the id
 * of the page to go to, or -1 to stay. A target page copies its fields into the shared
 * CPublishEngine and, once nothing can refuse any more, into the document's publish settings. The
 * engine must be filled this way before the progress page appears, and the finished page reads the
 * outcome back from it.
 */
#include "builder/PublishPages.h"

#include <filesystem>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "builder/PublishChecks.h"
#include "builder/PublishWizard.h"
#include "builder/WriteSpeedDlg.h"
#include "document/DesignDoc.h"
#include "document/DocUtils.h"
#include "document/PublishSettings.h"
#include "foundation/ImageFileStatic.h"
#include "foundation/Paths.h"
#include "foundation/RasterImage.h"
#include "platform/disc/DiscWriter.h"
#include "platform/framework/Prompt.h"
#include "platform/shell/Shell.h"

namespace fs = std::filesystem;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// Text and SetText keep the pages' strings in UTF-8 on both ways. ChangeValue, unlike SetValue,
// sends no text event, so filling a field from code does not look like typing.
std::string Text(const wxTextCtrl* c) { return c->GetValue().ToStdString(wxConvUTF8); }
void SetText(wxTextCtrl* c, const std::string& s) { c->ChangeValue(wxString::FromUTF8(s)); }

// Names the page as the box's parent, so the box is modal over the wizard instead of standing
// alone.
MessageAnswer Ask(wxWindow* parent, const std::string& text, MessageButtons buttons,
                  MessageIcon icon, const std::string& title) {
  return platform::ShowMessageBox(text, buttons, icon, title, parent);
}

// Builds one line of a form. The label has a fixed width so that the fields of successive rows
// line up, and only the field takes the spare width. The controls belong to parent, the sizer to
// whichever sizer it is added to. A caller that greys out the label together with its field gets
// it through labelOut.
wxBoxSizer* Row(wxWindow* parent, const wxString& label, wxWindow* field, wxWindow* extra = nullptr,
                wxStaticText** labelOut = nullptr, int labelId = wxID_ANY) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* text = new wxStaticText(parent, labelId, label, wxDefaultPosition, wxSize(170, -1));
  if (labelOut) *labelOut = text;
  row->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  row->Add(field, 1, wxALIGN_CENTER_VERTICAL);
  if (extra) row->Add(extra, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
  return row;
}

// The folder itself when it exists, else the nearest folder above it that does; empty for
// an empty or relative path.
std::string ExistingFolderOf(const std::string& path) {
  // With an error_code, a folder that cannot be examined counts as not being one, and the walk
  // goes on upwards instead of throwing.
  std::error_code ec;
  // For "/home/a/new/out" where only "/home/a" exists, the loop tries "out", then "new", and
  // returns "/home/a". A relative or empty path fails is_absolute at once, so the current
  // directory is never searched.
  for (fs::path p = fs::path(StoredToNativePath(path)); p.is_absolute(); p = p.parent_path()) {
    if (fs::is_directory(p, ec)) return RemoveTrailingSeparators(p.string());
    // The root is its own parent; without this test the walk would not end there.
    if (p == p.parent_path()) break;
  }
  return {};
}

// Marks the project modified when a stored publish setting changes.
template <class T>
void Store(CDesignDoc& doc, T& setting, const T& value, bool marks = true) {
  // Compared before the assignment, after which the two would be equal. With marks false the value
  // is still stored and only the modified flag is left alone.
  if (setting != value && marks) doc.SetModifiedFlag(true);
  setting = value;
}

// A text the page showed in place of an empty setting is stored, yet the author changed
// nothing when it comes back as it was shown.
void StoreShown(CDesignDoc& doc, std::string& setting, const std::string& value,
                const std::string& shownForEmpty) {
  // With an empty EXEName shown as "autorun.exe", getting "autorun.exe" back stores it without
  // marking, while "start.exe" marks the project. If the setting was already "start.exe", a change
  // to "autorun.exe" does mark it, because the comparison is then with the setting. Clearing the
  // field over an empty setting marks nothing either, since Store finds both equal.
  Store(doc, setting, value, value != (setting.empty() ? shownForEmpty : setting));
}

// The text before the last separator, empty when there is none.
std::string FolderPart(const std::string& path) {
  // "/home/a/disc.iso" gives "/home/a" and "disc.iso" gives an empty string. Both separators
  // count, as a path may be written with either.
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

CPublishWizardPage::CPublishWizardPage(CBuildPropertySheet& sheet, int pageId)
    : wxPanel(), m_sheet(sheet), m_nPageId(pageId) {}

wxSizer* CPublishWizardPage::Body() {
  // A second call returns the same sizer; building it again would put a second banner on the page
  // and replace the layout.
  if (m_body) return m_body;
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_banner = new CImageFileStatic(this, 1549, wxDefaultPosition, wxSize(600, 60));
  m_banner->SetMinSize(wxSize(600, 60));
  m_banner->m_bBorder = false;
  m_banner->m_strPath = RemoveTrailingSeparators(m_sheet.Doc().GetProgramFolder()) + "/Data/publish_wiz.jpi";
  m_banner->ReadPictureFile();
  // The picture is scaled once per read, so it is read again at the banner's final width.
  m_banner->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // Skipping the event lets the control's normal size handling run as well.
    event.Skip();
    // Reading only when the width differs keeps a change of height alone from loading the file
    // again. With no picture loaded there is nothing to rescale, so the file is not tried again at
    // each resize.
    if (m_banner->GetImage() && m_banner->GetImage()->GetWidth() != m_banner->GetClientSize().x)
      m_banner->ReadPictureFile();
  });
  // The banner has proportion 0 and keeps its height, while the page's own part below it takes the
  // remaining room.
  top->Add(m_banner, 0, wxEXPAND);
  m_body = new wxBoxSizer(wxVERTICAL);
  top->Add(m_body, 1, wxEXPAND | wxALL, 14);
  SetSizer(top);
  return m_body;
}

// The box is modal, so the focus is set once it has been closed. A null field shows the message
// alone. The text is selected only in text controls, so that typing replaces the rejected entry;
// other controls just get the focus.
void CPublishWizardPage::FieldError(wxWindow* field, const std::string& text, const std::string& title) {
  Ask(this, text, MessageButtons::Ok, MessageIcon::Error, title);
  if (!field) return;
  field->SetFocus();
  if (auto* edit = dynamic_cast<wxTextCtrl*>(field)) edit->SelectAll();
}

// ---------------------------------------------------------------------------------------------

CBuildStartPropPage::CBuildStartPropPage(CBuildPropertySheet& sheet)
    : CPublishWizardPage(sheet, kPageStart) {
  // The base class constructs an empty wxPanel, so the window comes into being here. Create has to
  // precede Body and the controls, which take this page as their parent.
  Create(sheet.GetBook(), wxID_ANY);
  m_nChoice = sheet.Doc().m_publishSettings.BuildType;
  wxSizer* body = Body();
  body->Add(new wxStaticText(this, wxID_ANY, _("How would you like to publish your project?")), 0,
            wxBOTTOM, 10);
  // The choice numbers are those of PublishTarget (disc 0, folder 1, executable 2, ISO 3), are
  // stored as BuildType and index m_radio. Renumbering them would change what a saved project
  // means.
  const struct {
    int id;
    const char* label;
    int choice;
  } radios[] = {{IDC_CD, "Burn to &CD/DVD", 0},
                {IDC_FOLDER, "Publish to a &folder on the hard disk", 1},
                {IDC_EXE, "Create a compressed, self-extracting &executable", 2},
                {IDC_ISO, "Create an &ISO image", 3}};
  for (const auto& r : radios) {
    // wxRB_GROUP begins a group that the radio buttons created after it join, so the button of
    // choice 0 has to be created first.
    m_radio[r.choice] = new wxRadioButton(this, r.id, r.label, wxDefaultPosition, wxDefaultSize,
                                          r.choice == 0 ? wxRB_GROUP : 0);
    body->Add(m_radio[r.choice], 0, wxBOTTOM, 6);
    // The handler uses m_description, which is created only after this loop. That works because it
    // runs on a click, when the constructor has long finished.
    m_radio[r.choice]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
      ReadChoice();
      if (const std::string text = ChoiceDescription(m_nChoice); !text.empty())
        m_description->SetLabel(wxString::FromUTF8(text));
      // Wrap puts line breaks into the label itself, so it follows the setting of the new text. A
      // page 640 wide wraps at 600; one not yet laid out (60 or less) falls back to 480. Layout
      // then makes room for the changed height.
      m_description->Wrap(GetClientSize().x > 60 ? GetClientSize().x - 40 : 480);
      Layout();
    });
  }
  m_description = new wxStaticText(this, IDC_DESCRIPTION, wxString::FromUTF8(ChoiceDescription(m_nChoice)));
  body->Add(m_description, 0, wxEXPAND | wxTOP, 10);
  ShowChoice();
}

// Leaves -1 when no button is set, which OnWizardNext takes as no answer.
void CBuildStartPropPage::ReadChoice() {
  m_nChoice = -1;
  for (int i = 0; i < 4; ++i)
    if (m_radio[i]->GetValue()) m_nChoice = i;
}

void CBuildStartPropPage::ShowChoice() {
  for (int i = 0; i < 4; ++i) m_radio[i]->SetValue(i == m_nChoice);
}

void CBuildStartPropPage::OnSetActive() {
  m_sheet.SetWizardButtons(false, true, false);
  m_sheet.SetNextLabel(_("Next >"));
  // The fallback is applied once, so a choice made later survives a return to this page.
  // m_bWriterReady must therefore have its final value before the page is first shown.
  if (m_bFirstShow) {
    m_bFirstShow = false;
    // Disc and ISO both need the writer. Without it the folder target is preselected and these two
    // are disabled, whatever the project remembered.
    if (!m_sheet.Engine().m_bWriterReady) {
      m_nChoice = 1;
      ShowChoice();
      m_radio[0]->Disable();
      m_radio[3]->Disable();
    }
    m_description->Wrap(460);
  }
}

// The search for burners is made for the disc target alone, so the other targets neither wait for
// it nor fail because of it.
int CBuildStartPropPage::OnWizardNext() {
  ReadChoice();
  // Without a choice nothing is stored: the project keeps its last target.
  if (m_nChoice < 0) return -1;
  CPublishSettings& ps = m_sheet.Doc().m_publishSettings;
  // The choice is the wizard's memory of the last target, kept with the project's next save:
  // by itself it changes nothing the author made, so Export and Close do not ask for a save.
  Store(m_sheet.Doc(), ps.BuildType, int32_t(m_nChoice), false);
  SStartChoice c;
  c.choice = m_nChoice;
  c.writerReady = m_sheet.Engine().m_bWriterReady != 0;
  if (m_nChoice == 0) {
    platform::IDiscWriter* writer = m_sheet.Engine().GetDiscWriter();
    std::string scanError;
    {
      // The list waits for the search for drives, which began as the wizard opened.
      wxBusyCursor wait;
      // Without a writer the loop does not run and the count stays 0, which leads to the same
      // message as a machine without a burner. The block around it ends the busy cursor before a
      // message box can open.
      for (long i = 0; writer && i < writer->GetDriveCount(); ++i)
        if (writer->CanWrite(i)) ++c.writableDrives;
      if (writer) scanError = writer->GetDriveScanError();
    }
    // The scan's own error is added to the message when there is one, since it may explain why no
    // drive was found.
    if (c.writableDrives == 0) {
      Ask(this, "Could not locate any CD-R/RW burning drives on this system." +
                    (scanError.empty() ? std::string() : "\r\n\r\n" + scanError),
          MessageButtons::Ok, MessageIcon::Warning, "No Burners Detected");
      return -1;
    }
    // At least one drive can write, so an error from the scan is only a warning here and the
    // wizard goes on.
    if (!scanError.empty()) Ask(this, scanError, MessageButtons::Ok, MessageIcon::Warning, "Build Project");
  }
  return NextPageForChoice(c);
}

// ---------------------------------------------------------------------------------------------

CBuildToCDPropPage::CBuildToCDPropPage(CBuildPropertySheet& sheet) : CPublishWizardPage(sheet, kPageCd) {
  Create(sheet.GetBook(), wxID_ANY);
  const CPublishSettings& ps = sheet.Doc().m_publishSettings;
  // The stored drive name is only a wish: FillDriveList looks for it and OnDriveSelected replaces
  // it with the drive really chosen.
  m_strDrive = ps.DriveLetter;
  wxSizer* body = Body();
  m_drives = new wxChoice(this, IDC_DRIVE);
  body->Add(Row(this, _("&Drive:"), m_drives), 0, wxEXPAND | wxBOTTOM, 8);
  // An empty setting is shown as "NEWDISC". OnWizardNext must pass the same text to StoreShown, or
  // merely going through the page would mark the project modified.
  m_volume = new wxTextCtrl(this, IDC_VOLUME, wxString::FromUTF8(ps.CDVolumeIdentifier.empty() ? "NEWDISC" : ps.CDVolumeIdentifier));
  m_volume->SetMaxLength(16);
  body->Add(Row(this, _("&Volume identifier:"), m_volume), 0, wxEXPAND | wxBOTTOM, 6);
  m_exe = new wxTextCtrl(this, IDC_EXENAME, wxString::FromUTF8(ps.EXEName.empty() ? "autorun.exe" : ps.EXEName));
  body->Add(Row(this, _("E&xecutable name:"), m_exe), 0, wxEXPAND | wxBOTTOM, 10);
  m_autorun = new wxCheckBox(this, IDC_AUTORUN, _("Enable &autorun (write autorun.inf)"));
  m_autorun->SetValue(ps.EnableKivraFeatureCDRW != 0);
  m_cache = new wxCheckBox(this, IDC_CACHE, _("&Cache file data before writing"));
  m_cache->SetValue(ps.CacheFileData != 0);
  m_burnProof = new wxCheckBox(this, IDC_BURNPROOF, _("Use &buffer under-run protection"));
  m_burnProof->SetValue(ps.UseBurnProof != 0);
  m_timeStamp = new wxCheckBox(this, IDC_TIMESTAMP, _("&Time-stamp files with the time of writing"));
  m_timeStamp->SetValue(ps.TimeStampFilesCDRW != 0);
  for (wxCheckBox* box : {m_autorun, m_cache, m_burnProof, m_timeStamp}) body->Add(box, 0, wxBOTTOM, 5);
  m_drives->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnDriveSelected(); });
}

// Lists the drives that can write and selects the one remembered from the project, or the first
// when it is not there. With no such drive the list stays empty, and OnSetActive tries again the
// next time the page is shown.
void CBuildToCDPropPage::FillDriveList() {
  m_drives->Clear();
  platform::IDiscWriter* writer = m_sheet.Engine().GetDiscWriter();
  if (!writer) return;
  writer->Initialize();
  int remembered = -1;
  for (long i = 0; i < writer->GetDriveCount(); ++i) {
    const std::string name = writer->GetDriveName(i);
    if (!writer->CanWrite(i)) continue;
    const std::string entry = name + ": " + writer->GetDriveVendor(i) + " " + writer->GetDriveProduct(i);
    // Positions in the list differ from the writer's drive numbers as soon as a read-only drive is
    // skipped: if drive 0 cannot write, drive 1 stands at position 0. So the number itself travels
    // as client data; it is not a pointer to anything and must not be freed.
    const int at = m_drives->Append(wxString::FromUTF8(entry), reinterpret_cast<void*>(i));
    // The first match wins, and letter case does not matter.
    if (remembered < 0 && strcasecmp(name.c_str(), m_strDrive.c_str()) == 0) remembered = at;
  }
  if (m_drives->GetCount() == 0) return;
  m_drives->SetSelection(remembered < 0 ? 0 : remembered);
  // SetSelection sends no event, so the handler is called directly; otherwise no drive would be
  // selected in the writer until the person touched the list.
  OnDriveSelected();
}

void CBuildToCDPropPage::OnDriveSelected() {
  platform::IDiscWriter* writer = m_sheet.Engine().GetDiscWriter();
  const int sel = m_drives->GetSelection();
  if (!writer || sel == wxNOT_FOUND) return;
  const long index = long(reinterpret_cast<intptr_t>(m_drives->GetClientData(unsigned(sel))));
  m_strDrive = writer->GetDriveName(index);
  // A drive that cannot be selected leaves -1, and OnWizardNext then refuses to go on.
  m_nDriveIndex = writer->SelectDrive(index) ? index : -1;
  // The feature is asked of the writer after SelectDrive, as the answer concerns the selected
  // drive. A drive without it gets the box both greyed out and cleared, so OnWizardNext reads
  // false for it.
  const bool burnProof = m_nDriveIndex >= 0 && writer->HasFeature(platform::kFeatureBurnProof);
  m_burnProof->Enable(burnProof);
  m_burnProof->SetValue(burnProof);
}

void CBuildToCDPropPage::OnSetActive() {
  m_sheet.SetWizardButtons(true, true, false);
  m_sheet.SetNextLabel(_("Burn"));
  // Filling waits until the page is shown, so the other targets do not pay for it. A list that
  // already has entries is kept, and with it the person's selection.
  if (m_drives->GetCount() == 0) FillDriveList();
}

int CBuildToCDPropPage::OnWizardBack() { return kPageStart; }

// Goes from the checks of the typed text to the questions about the disc, and stores the settings
// last. Each refusal or cancelled question returns -1 before the document is touched. The writer
// and the engine may by then hold values of the abandoned attempt; the next one sets them again.
int CBuildToCDPropPage::OnWizardNext() {
  CPublishEngine& engine = m_sheet.Engine();
  platform::IDiscWriter* writer = engine.GetDiscWriter();
  const std::string exe = Text(m_exe), volume = Text(m_volume);
  // The check returns the error text itself, and an empty string means that the name passed.
  if (const std::string e = CheckExecutableName(exe, m_autorun->GetValue(), true); !e.empty()) {
    FieldError(m_exe, e, "Error Executable Filename");
    return -1;
  }
  // size() counts UTF-8 bytes, not characters. The field takes 16 characters, yet 16 letters of
  // two bytes each make 32 and are refused here.
  if (volume.size() > 31) {
    FieldError(m_volume, "The maximum length for a Volume Identifier is 31 characters.", "Data Error");
    return -1;
  }
  if (!writer || m_nDriveIndex < 0) return -1;
  wxBusyCursor wait;
  writer->SetVolumeId(volume);
  writer->SetCacheFileData(m_cache->GetValue());
  writer->SetBurnProof(m_burnProof->GetValue());
  // The box and the writer's option are opposites: stamping files with the time of writing means
  // not keeping their own times.
  writer->SetKeepFileTimes(!m_timeStamp->GetValue());
  engine.m_bAutorunEnabled = m_autorun->GetValue();
  engine.m_bIsoMode = 0;
  engine.m_nTargetKind = kTargetDisc;
  engine.m_strExeName = exe;

  long type = writer->GetMediaType();
  // Asks until a disc is found or the person cancels, so the code below can rely on a known
  // medium.
  while (type == platform::kMediaNone) {
    if (Ask(this, "Please insert a writable CD or DVD disc to continue.", MessageButtons::OkCancel,
            MessageIcon::Warning, "Insert Media") != MessageAnswer::Ok)
      return -1;
    type = writer->GetMediaType();
  }
  // An empty name means that the disc is not rewritable. The result therefore serves both as text
  // for the messages and as the test of whether erasing can be offered.
  auto rewritableName = [](long t) -> std::string {
    return t == platform::kMediaDvdRw ? "DVD-RW" : t == platform::kMediaDvdPlusRw ? "DVD+RW"
           : t == platform::kMediaCdRw ? "CD-RW" : "";
  };
  long notBlank = writer->IsNotBlank();
  std::string rewritable = rewritableName(type);
  const bool cd = type == platform::kMediaCd || type == platform::kMediaCdRw;
  // The speed that counts as 1x depends on the medium. It is passed on to ChooseWriteSpeed and to
  // the dialog, and it is the divisor for the multiple below.
  const long oneX = cd ? 176 : 1380;
  engine.m_bDvdMedium = cd ? 0 : 1;
  const long highest = writer->GetMaxWriteSpeed();
  long speed = ChooseWriteSpeed(m_sheet.Doc().m_preferences.CDWriteSpeed, highest, oneX);
  // -1 means that the preference does not settle the speed, so the person is asked. Cancelling the
  // dialog stays on the page.
  if (speed == -1) {
    CWriteSpeedDlg dialog(&m_sheet);
    dialog.m_nHighestSpeed = highest;
    dialog.m_nOneXSpeed = oneX;
    if (dialog.ShowModal() != wxID_OK) return -1;
    speed = dialog.m_nChosenSpeed;
  }
  writer->SetWriteSpeed(speed);
  // Whole multiples only, as the division drops the rest: 8448 / 176 is 48 on a CD, 5520 / 1380 is
  // 4 on a DVD.
  engine.m_nSpeedMultiple = int(speed / oneX);
  // Only a rewritable disc needs this confirmation; any other kind skips it.
  if (!rewritable.empty()) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "The disc that you are using is a %s.  Note that\r\nwhile %s discs are fine for "
                  "testing a project, they\r\nshould not be used to create a final master CD due "
                  "to\r\npossible incompatibilities with many CD/DVD readers.\r\n\r\nAre you sure "
                  "that you want to build to this disc?",
                  rewritable.c_str(), rewritable.c_str());
    if (Ask(this, text, MessageButtons::YesNo, MessageIcon::Question, "Confirm Media") != MessageAnswer::Yes)
      return -1;
  }
  // Cleared at each attempt, so that consent to an erase given before a later Cancel does not
  // carry over to another disc.
  engine.m_bEraseFirst = 0;
  // There are three ways out: consent to erase sets the flag and breaks, Cancel in the second box
  // returns -1, and a blank disc put in meanwhile ends the loop. The erase itself is not done
  // here; the flag only asks the engine for it.
  while (notBlank) {
    if (!rewritable.empty()) {
      // Declining the erase is not the end. It falls through to the request for another disc,
      // where the person can swap discs or cancel.
      if (Ask(this, "The " + rewritable + " disc is not empty.\r\nWould you like to erase it?",
              MessageButtons::OkCancel, MessageIcon::Question, "Confirm") == MessageAnswer::Ok) {
        engine.m_bEraseFirst = 1;
        break;
      }
    }
    if (Ask(this, "The disc in Drive " + m_strDrive + " is not a recognized blank\r\nrecordable media.\r\n\r\nPlease insert a new high-quality CD-R/RW or DVD\u00b1R/DVD\u00b1RW and try again.",
            MessageButtons::OkCancel, MessageIcon::Error, "Invalid Media") != MessageAnswer::Ok)
      return -1;
    notBlank = writer->IsNotBlank();
    if (const std::string name = rewritableName(writer->GetMediaType()); !name.empty()) rewritable = name;
  }
  // The project's size comes from a hook that may be unset, and then there is no warning. The test
  // stands after the media questions because the limit depends on m_bDvdMedium.
  if (CBuildPropertySheet::s_projectSizeMb) {
    const std::string warning = ProjectSizeWarning(CBuildPropertySheet::s_projectSizeMb(), engine.m_bDvdMedium);
    if (!warning.empty() && Ask(this, warning, MessageButtons::OkCancel, MessageIcon::Warning,
                                "Project Size Warning") != MessageAnswer::Ok)
      return -1;
  }
  // From here on nothing can refuse, so the project takes over the values. Store marks it modified
  // only where one really changed.
  CDesignDoc& doc = m_sheet.Doc();
  CPublishSettings& ps = doc.m_publishSettings;
  Store(doc, ps.CacheFileData, int32_t(m_cache->GetValue()));
  Store(doc, ps.UseBurnProof, int32_t(m_burnProof->GetValue()));
  Store(doc, ps.TimeStampFilesCDRW, int32_t(m_timeStamp->GetValue()));
  StoreShown(doc, ps.CDVolumeIdentifier, volume, "NEWDISC");
  Store(doc, ps.EnableKivraFeatureCDRW, int32_t(m_autorun->GetValue()));
  Store(doc, ps.DriveLetter, m_strDrive);
  StoreShown(doc, ps.EXEName, exe, "autorun.exe");
  return kPageProgress;
}

// ---------------------------------------------------------------------------------------------

CBuildToFolderPropPage::CBuildToFolderPropPage(CBuildPropertySheet& sheet)
    : CPublishWizardPage(sheet, kPageFolder) {
  Create(sheet.GetBook(), wxID_ANY);
  CDesignDoc& doc = sheet.Doc();
  const CPublishSettings& ps = doc.m_publishSettings;
  wxSizer* body = Body();
  // The proposal is built from the documents folder and the project's own path, and is used only
  // while the project has no output folder stored.
  const std::string folder = ps.OutputFolder.empty()
                                 ? DefaultOutputFolder(GetMyDocumentsFolder(), doc.GetPathName())
                                 : ps.OutputFolder;
  m_folder = new wxTextCtrl(this, IDC_FOLDER, wxString::FromUTF8(folder));
  auto* browse = new wxButton(this, IDC_BROWSE, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  body->Add(Row(this, _("&Output folder:"), m_folder, browse), 0, wxEXPAND | wxBOTTOM, 6);
  m_exe = new wxTextCtrl(this, IDC_EXENAME, wxString::FromUTF8(ps.EXEName.empty() ? "autorun.exe" : ps.EXEName));
  body->Add(Row(this, _("E&xecutable name:"), m_exe), 0, wxEXPAND | wxBOTTOM, 10);
  m_autorun = new wxCheckBox(this, IDC_AUTORUN, _("Enable &autorun (write autorun.inf)"));
  m_autorun->SetValue(ps.EnableKivraFeatureBTF != 0);
  m_timeStamp = new wxCheckBox(this, IDC_TIMESTAMP, _("&Time-stamp files with the time of publishing"));
  m_timeStamp->SetValue(ps.TimeStampFilesBTF != 0);
  m_obscure = new wxCheckBox(this, IDC_OBSCURE, _("O&bscure file names"));
  m_obscure->SetValue(ps.ObscureFilenames != 0);
  for (wxCheckBox* box : {m_autorun, m_timeStamp, m_obscure}) body->Add(box, 0, wxBOTTOM, 5);
  m_dataFolder = new wxTextCtrl(this, IDC_DATAFOLDER,
                                wxString::FromUTF8(ps.ObscureDataFolder.empty() ? "Kivra" : ps.ObscureDataFolder));
  body->Add(Row(this, _("&Data folder name:"), m_dataFolder, nullptr, &m_dataFolderLabel, IDC_DATAFOLDER_LABEL),
            0, wxEXPAND | wxLEFT, 20);
  // Clicks are handled here, while the call at the end of the constructor covers the initial
  // state, because SetValue sends no event.
  m_obscure->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableDataFolder(); });
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The picker opens where the output goes now, so that the remembered folder is the one
    // shown; without one, in the projects' folder.
    std::string start = ExistingFolderOf(Text(m_folder));
    // ExistingFolderOf gives an empty result for an empty or relative entry.
    if (start.empty()) start = m_sheet.Doc().m_preferences.ProjectBaseFolder;
    std::string chosen;
    // The picker is a hook. If it is unset or the person cancels, the field keeps its text.
    if (CBuildPropertySheet::s_pickFolder && CBuildPropertySheet::s_pickFolder(this, "Build to Folder", start, chosen))
      SetText(m_folder, chosen);
  });
  EnableDataFolder();
}

// The label is greyed out together with its field. Row stored the pointer to it, so this must not
// be called before that row exists.
void CBuildToFolderPropPage::EnableDataFolder() {
  m_dataFolder->Enable(m_obscure->GetValue());
  m_dataFolderLabel->Enable(m_obscure->GetValue());
}

void CBuildToFolderPropPage::OnSetActive() {
  m_sheet.SetWizardButtons(true, true, false);
  m_sheet.SetNextLabel(_("Build"));
}

int CBuildToFolderPropPage::OnWizardBack() { return kPageStart; }

int CBuildToFolderPropPage::OnWizardNext() {
  const std::string folder = RemoveTrailingSeparators(Text(m_folder));
  // The cleaned path is put back into the field, so the person sees what is used: "/out//" becomes
  // "/out". The root folder is left as typed.
  if (folder != Text(m_folder) && folder != "/") SetText(m_folder, folder);
  const SFolderCheck check = CheckOutputFolder(folder, true);
  if (!check.ok) {
    FieldError(m_folder, check.message, "Error Output Folder");
    return -1;
  }
  // One message serves two cases: with ok false it was the error shown above, here it is the
  // question whether to use a folder that is not empty. Any answer but Yes stays on the page.
  if (check.askNotEmpty &&
      Ask(this, check.message, MessageButtons::YesNo, MessageIcon::Question, "Output Folder") != MessageAnswer::Yes)
    return -1;
  const std::string exe = Text(m_exe);
  if (const std::string e = CheckExecutableName(exe, m_autorun->GetValue(), true); !e.empty()) {
    FieldError(m_exe, e, "Error Executable Filename");
    return -1;
  }
  // The data folder name becomes a folder of the published tree.
  const std::string dataFolder = Text(m_dataFolder);
  // The name matters only when file names are obscured, so with the box off even an unusable entry
  // does not stop the person.
  if (m_obscure->GetValue() && !CPublishSettings::IsPlainName(dataFolder)) {
    FieldError(m_dataFolder, "The data folder name must be a plain folder name, without \\ / : * ? \" < > |.",
               "Error Data Folder");
    return -1;
  }
  CPublishEngine& engine = m_sheet.Engine();
  // RemoveTrailingSeparators took off whatever was typed, so adding one here keeps the engine's
  // rule of a single trailing separator: "/out/" and "/out" both arrive as "/out/".
  engine.m_strDestinationFolder = folder + "/";
  engine.m_nTargetKind = kTargetFolder;
  engine.m_bAutorunEnabled = m_autorun->GetValue();
  engine.m_bTimeStampFiles = m_timeStamp->GetValue();
  engine.m_strExeName = exe;
  engine.m_bObscureNames = m_obscure->GetValue();
  engine.m_strObscuredDataFolder = dataFolder;
  CDesignDoc& doc = m_sheet.Doc();
  CPublishSettings& ps = doc.m_publishSettings;
  Store(doc, ps.EnableKivraFeatureBTF, int32_t(m_autorun->GetValue()));
  // The proposal is stripped of trailing separators just as the entry was. Otherwise a default
  // ending in one would differ from its own returned text and mark the project modified.
  StoreShown(doc, ps.OutputFolder, folder,
             RemoveTrailingSeparators(DefaultOutputFolder(GetMyDocumentsFolder(), doc.GetPathName())));
  StoreShown(doc, ps.EXEName, exe, "autorun.exe");
  Store(doc, ps.ObscureFilenames, int32_t(m_obscure->GetValue()));
  StoreShown(doc, ps.ObscureDataFolder, dataFolder, "Kivra");
  Store(doc, ps.TimeStampFilesBTF, int32_t(m_timeStamp->GetValue()));
  return kPageProgress;
}

// ---------------------------------------------------------------------------------------------

CBuildToISOImagePropPage::CBuildToISOImagePropPage(CBuildPropertySheet& sheet)
    : CPublishWizardPage(sheet, kPageIso) {
  Create(sheet.GetBook(), wxID_ANY);
  CDesignDoc& doc = sheet.Doc();
  const CPublishSettings& ps = doc.m_publishSettings;
  wxSizer* body = Body();
  const std::string image = ps.ISOImageFile.empty()
                                ? DefaultIsoImage(GetMyDocumentsFolder(), doc.GetPathName())
                                : ps.ISOImageFile;
  m_image = new wxTextCtrl(this, IDC_IMAGE, wxString::FromUTF8(image));
  auto* browse = new wxButton(this, IDC_BROWSE, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  body->Add(Row(this, _("ISO &image file:"), m_image, browse), 0, wxEXPAND | wxBOTTOM, 6);
  m_volume = new wxTextCtrl(this, IDC_VOLUME, wxString::FromUTF8(ps.CDVolumeIdentifier.empty() ? "NEWDISC" : ps.CDVolumeIdentifier));
  m_volume->SetMaxLength(16);
  body->Add(Row(this, _("&Volume identifier:"), m_volume), 0, wxEXPAND | wxBOTTOM, 6);
  m_exe = new wxTextCtrl(this, IDC_EXENAME, wxString::FromUTF8(ps.EXEName.empty() ? "autorun.exe" : ps.EXEName));
  body->Add(Row(this, _("E&xecutable name:"), m_exe), 0, wxEXPAND | wxBOTTOM, 10);
  m_autorun = new wxCheckBox(this, IDC_AUTORUN, _("Enable &autorun (write autorun.inf)"));
  m_autorun->SetValue(ps.EnableKivraFeatureISO != 0);
  m_timeStamp = new wxCheckBox(this, IDC_TIMESTAMP, _("&Time-stamp files with the time of writing"));
  m_timeStamp->SetValue(ps.TimeStampFilesISO != 0);
  for (wxCheckBox* box : {m_autorun, m_timeStamp}) body->Add(box, 0, wxBOTTOM, 5);
  // The save dialog starts from the path now in the field, and chosen also receives the answer;
  // when the hook returns false the field is left alone.
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    std::string chosen = Text(m_image);
    if (CBuildPropertySheet::s_pickSaveFile &&
        CBuildPropertySheet::s_pickSaveFile(this, "iso", "ISO Image (*.iso)|*.iso|All files (*.*)|*.*", chosen))
      SetText(m_image, chosen);
  });
}

void CBuildToISOImagePropPage::OnSetActive() {
  m_sheet.SetWizardButtons(true, true, false);
  m_sheet.SetNextLabel(_("Build"));
}

int CBuildToISOImagePropPage::OnWizardBack() { return kPageStart; }

int CBuildToISOImagePropPage::OnWizardNext() {
  const std::string exe = Text(m_exe), volume = Text(m_volume);
  // Two forms of the path are in use: the native one for the file tests and the engine, and the
  // text as typed for the project's setting further down.
  const std::string image = StoredToNativePath(Text(m_image));
  if (const std::string e = CheckExecutableName(exe, m_autorun->GetValue(), true); !e.empty()) {
    FieldError(m_exe, e, "Error Executable Filename");
    return -1;
  }
  if (volume.size() >= 32) {
    FieldError(m_volume, "The maximum length for a Volume Identifier is 31 characters.", "Data Error");
    return -1;
  }
  std::error_code ec;
  // exists is called with an error_code, so a path that cannot be examined counts as absent and
  // raises no question instead of throwing.
  if (!image.empty() && fs::exists(image, ec) &&
      Ask(this, "The specified ISO image file already exists.\r\nWould you like to overwrite it?",
          MessageButtons::YesNo, MessageIcon::Question, "ISO Image") != MessageAnswer::Yes)
    return -1;
  const std::string folder = FolderPart(image);
  // An existing folder passes without further checks; only a missing one goes through
  // CheckOutputFolder. A bare file name has no folder part and skips the test.
  if (!folder.empty() && !fs::is_directory(folder, ec) && !CheckOutputFolder(folder, false).ok) {
    FieldError(m_image, "The output folder could not be created.", "Error Output Folder");
    return -1;
  }
  CPublishEngine& engine = m_sheet.Engine();
  // The volume name and the choice about file times go straight to the writer, as the engine has
  // no field for the volume name. Without a writer they are only stored in the project.
  if (platform::IDiscWriter* writer = engine.GetDiscWriter()) {
    writer->SetVolumeId(volume);
    writer->SetKeepFileTimes(!m_timeStamp->GetValue());
  }
  engine.m_strIsoImagePath = image;
  engine.m_bIsoMode = 1;
  engine.m_bAutorunEnabled = m_autorun->GetValue();
  engine.m_nTargetKind = kTargetIso;
  engine.m_strExeName = exe;
  CDesignDoc& doc = m_sheet.Doc();
  CPublishSettings& ps = doc.m_publishSettings;
  Store(doc, ps.EnableKivraFeatureISO, int32_t(m_autorun->GetValue()));
  // Stores the text as typed, not the native form, so that it can be compared with the proposal
  // the page showed.
  StoreShown(doc, ps.ISOImageFile, Text(m_image),
             DefaultIsoImage(GetMyDocumentsFolder(), doc.GetPathName()));
  Store(doc, ps.TimeStampFilesISO, int32_t(m_timeStamp->GetValue()));
  StoreShown(doc, ps.EXEName, exe, "autorun.exe");
  Store(doc, ps.CDVolumeIdentifier, volume, false);
  engine.m_strDestinationFolder = (folder.empty() ? image : folder) + "/";
  return kPageProgress;
}

// ---------------------------------------------------------------------------------------------

CBuildToSelfExtractingZipFilePropPage::CBuildToSelfExtractingZipFilePropPage(CBuildPropertySheet& sheet)
    : CPublishWizardPage(sheet, kPageCompressedExe) {
  Create(sheet.GetBook(), wxID_ANY);
  CDesignDoc& doc = sheet.Doc();
  const CPublishSettings& ps = doc.m_publishSettings;
  wxSizer* body = Body();
  // As on the folder page, the proposal appears only while the project has no file stored, and
  // OnWizardNext compares with the same proposal again.
  const std::string file = ps.SelfExtractingZIPfile.empty()
                               ? DefaultCompressedExe(GetMyDocumentsFolder(), doc.GetPathName())
                               : ps.SelfExtractingZIPfile;
  m_file = new wxTextCtrl(this, IDC_FILE, wxString::FromUTF8(file));
  auto* browse = new wxButton(this, IDC_BROWSE, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  body->Add(Row(this, _("&Output file:"), m_file, browse), 0, wxEXPAND | wxBOTTOM, 10);
  m_progress = new wxCheckBox(this, IDC_PROGRESS, _("Show a &progress window while extracting"));
  m_progress->SetValue(ps.ZIPShowProgress != 0);
  body->Add(m_progress, 0, wxBOTTOM, 5);
  m_title = new wxTextCtrl(this, IDC_TITLE, wxString::FromUTF8(ps.ZIPMessage.empty() ? "Loading" : ps.ZIPMessage));
  body->Add(Row(this, _("&Window title:"), m_title, nullptr, &m_titleLabel, IDC_TITLE_LABEL), 0,
            wxEXPAND | wxLEFT | wxBOTTOM, 20);
  m_encrypt = new wxCheckBox(this, IDC_ENCRYPT, _("&Encrypt the contents"));
  m_encrypt->SetValue(ps.UsePassword != 0);
  m_autorun = new wxCheckBox(this, IDC_AUTORUN, _("Enable &autorun (write autorun.inf)"));
  m_autorun->SetValue(ps.EnableKivraFeatureSFX != 0);
  for (wxCheckBox* box : {m_encrypt, m_autorun}) body->Add(box, 0, wxBOTTOM, 5);
  // The title belongs to the progress window shown while extracting, so its field follows this
  // box.
  m_progress->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableTitle(); });
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    std::string chosen = Text(m_file);
    if (CBuildPropertySheet::s_pickSaveFile &&
        CBuildPropertySheet::s_pickSaveFile(this, "exe", "Executable (*.exe)|*.exe|All files (*.*)|*.*", chosen))
      SetText(m_file, chosen);
  });
  EnableTitle();
}

void CBuildToSelfExtractingZipFilePropPage::EnableTitle() {
  m_title->Enable(m_progress->GetValue());
  m_titleLabel->Enable(m_progress->GetValue());
}

void CBuildToSelfExtractingZipFilePropPage::OnSetActive() {
  m_sheet.SetWizardButtons(true, true, false);
  m_sheet.SetNextLabel(_("Build"));
}

int CBuildToSelfExtractingZipFilePropPage::OnWizardBack() { return kPageStart; }

int CBuildToSelfExtractingZipFilePropPage::OnWizardNext() {
  const std::string file = StoredToNativePath(Text(m_file));
  const std::string folder = FolderPart(file);
  std::error_code ec;
  // Only a regular file raises the question; a folder of that name is not something to overwrite.
  if (!file.empty() && fs::is_regular_file(file, ec) &&
      Ask(this, "The specified compressed executable already exists.\r\nWould you like to overwrite it?",
          MessageButtons::YesNo, MessageIcon::Question, "Confirm") != MessageAnswer::Yes)
    return -1;
  // The folder is checked before the name, and both errors lead back to the one field that holds
  // the whole path.
  const SFolderCheck check = CheckOutputFolder(folder, false);
  if (!check.ok) {
    FieldError(m_file, check.message, "Error Output Folder");
    return -1;
  }
  // Takes the name behind the folder and its separator: in "/home/a/setup.exe" the folder has 7
  // characters, so the name starts at 8. Without a folder part the whole text is the name.
  const std::string name = file.substr(folder.size() + (folder.empty() ? 0 : 1));
  if (const std::string e = CheckExecutableName(name, m_autorun->GetValue(), false); !e.empty()) {
    FieldError(m_file, e, "Error Filename");
    return -1;
  }
  CPublishEngine& engine = m_sheet.Engine();
  engine.m_strCompressedOutputFolder = RemoveTrailingSeparators(folder);
  engine.m_strCompressedOutputPath = file;
  // The engine outlives a single attempt, so the ISO page's mode is switched off again here.
  engine.m_bIsoMode = 0;
  engine.m_bAutorunEnabled = m_autorun->GetValue();
  engine.m_bShowProgressWindow = m_progress->GetValue();
  engine.m_strWindowTitle = Text(m_title);
  engine.m_bEncrypt = m_encrypt->GetValue();
  engine.m_nTargetKind = kTargetCompressedExe;
  CDesignDoc& doc = m_sheet.Doc();
  CPublishSettings& ps = doc.m_publishSettings;
  // The entry is stored as typed, while the engine got the native path.
  StoreShown(doc, ps.SelfExtractingZIPfile, Text(m_file),
             DefaultCompressedExe(GetMyDocumentsFolder(), doc.GetPathName()));
  Store(doc, ps.ZIPShowProgress, int32_t(m_progress->GetValue()));
  StoreShown(doc, ps.ZIPMessage, Text(m_title), "Loading");
  Store(doc, ps.UsePassword, int32_t(m_encrypt->GetValue()));
  Store(doc, ps.EnableKivraFeatureSFX, int32_t(m_autorun->GetValue()));
  engine.m_strDestinationFolder = RemoveTrailingSeparators(folder) + "/";
  return kPageProgress;
}

// ---------------------------------------------------------------------------------------------

CBuiltToCDDuplicationPage::CBuiltToCDDuplicationPage(CBuildPropertySheet& sheet)
    : CPublishWizardPage(sheet, kPageDuplication) {
  Create(sheet.GetBook(), wxID_ANY);
  wxSizer* body = Body();
  body->Add(new wxStaticText(this, wxID_ANY, _("Disc duplication")), 0, wxBOTTOM, 8);
  body->Add(new wxStaticText(this, wxID_ANY, _("No disc duplication service is offered.")), 0);
}

void CBuiltToCDDuplicationPage::OnSetActive() {
  m_sheet.SetWizardButtons(true, true, false);
  m_sheet.SetNextLabel(_("Finish"));
}

// This page is a dead end: Next, labelled "Finish", leads back to the start page just as Back
// does.
int CBuiltToCDDuplicationPage::OnWizardNext() { return kPageStart; }
int CBuiltToCDDuplicationPage::OnWizardBack() { return kPageStart; }

// ---------------------------------------------------------------------------------------------

CBuildProgressPropPage::CBuildProgressPropPage(CBuildPropertySheet& sheet)
    : CPublishWizardPage(sheet, kPageProgress) {
  Create(sheet.GetBook(), wxID_ANY);
  wxSizer* body = Body();
  m_status = new wxStaticText(this, IDC_STATUS, "");
  m_gauge = new wxGauge(this, IDC_PROGRESS, 100, wxDefaultPosition, wxSize(-1, 20));
  m_elapsed = new wxStaticText(this, IDC_ELAPSED, "");
  // Long texts such as paths are shortened in the middle, so that their beginning and end stay
  // readable in a fixed width.
  m_blocks = new wxStaticText(this, IDC_BLOCKS, "", wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_MIDDLE);
  m_track = new wxStaticText(this, IDC_TRACK, "", wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_MIDDLE);
  body->Add(m_status, 0, wxEXPAND | wxBOTTOM, 8);
  body->Add(m_gauge, 0, wxEXPAND | wxBOTTOM, 10);
  for (wxStaticText* t : {m_elapsed, m_blocks, m_track}) body->Add(t, 0, wxEXPAND | wxBOTTOM, 4);
}

void CBuildProgressPropPage::OnSetActive() {
  // All three buttons are off while this page is shown, so the person cannot leave a run by Back
  // or Next.
  m_sheet.SetWizardButtons(false, false, false);
  m_sheet.SetNextLabel(_("Next >"));
}

int CBuildProgressPropPage::OnWizardNext() { return kPageFinished; }

// ---------------------------------------------------------------------------------------------

CBuildFinishedPropPage::CBuildFinishedPropPage(CBuildPropertySheet& sheet)
    : CPublishWizardPage(sheet, kPageFinished) {
  Create(sheet.GetBook(), wxID_ANY);
  wxSizer* body = Body();
  m_heading = new wxStaticText(this, IDC_HEADING, "");
  // GetFont returns a copy, so the changes take effect only through SetFont below.
  wxFont bold = m_heading->GetFont();
  bold.SetWeight(wxFONTWEIGHT_BOLD);
  bold.SetPointSize(bold.GetPointSize() + 2);
  m_heading->SetFont(bold);
  m_message = new wxStaticText(this, IDC_MESSAGE, "");
  m_detail = new wxStaticText(this, IDC_DETAIL, "", wxDefaultPosition, wxSize(-1, 80));
  // The notes are in a read-only text control instead of a label, so a long list can be scrolled
  // and copied.
  m_notes = new wxTextCtrl(this, IDC_NOTES, "", wxDefaultPosition, wxSize(-1, 70),
                           wxTE_MULTILINE | wxTE_READONLY);
  m_openFolder = new wxCheckBox(this, IDC_OPEN_FOLDER, _("&Open the output folder"));
  m_openFolder->SetValue(sheet.Doc().m_publishSettings.OpenFolder != 0);
  body->Add(m_heading, 0, wxEXPAND | wxBOTTOM, 10);
  body->Add(m_message, 0, wxEXPAND | wxBOTTOM, 8);
  body->Add(m_detail, 0, wxEXPAND | wxBOTTOM, 8);
  body->Add(m_notes, 0, wxEXPAND | wxBOTTOM, 8);
  body->Add(m_openFolder, 0);
}

// Gives the folder the finished page may offer to open. It is empty for a disc, and both
// OnSetActive and OnClose take that as nothing to open.
std::string CBuildFinishedPropPage::OutputFolder() const {
  const CPublishEngine& engine = m_sheet.Engine();
  switch (engine.m_nTargetKind) {
    case kTargetFolder: return RemoveTrailingSeparators(engine.m_strDestinationFolder);
    case kTargetIso: return FolderOfPath(StoredToNativePath(engine.m_strIsoImagePath));
    case kTargetCompressedExe: return FolderOfPath(StoredToNativePath(engine.m_strCompressedOutputPath));
    default: return {};
  }
}

// The results are fetched when the page is shown, not in the constructor, because the engine has
// them only after a run.
void CBuildFinishedPropPage::OnSetActive() {
  const CPublishEngine& engine = m_sheet.Engine();
  m_heading->SetLabel(wxString::FromUTF8(engine.m_strResultTitle));
  m_message->SetLabel(wxString::FromUTF8(engine.m_strResultMessage));
  m_detail->SetLabel(wxString::FromUTF8(engine.m_strResultDetail));
  // Wraps after the label is set, since the line breaks go into the current text.
  m_detail->Wrap(460);
  std::string notes;
  // Joins the notes with line breaks between them and none at the end: "a" and "b" become "a\nb".
  // An empty log gives an empty string, which hides the control.
  for (const std::string& note : engine.m_publishLog) notes += (notes.empty() ? "" : "\n") + note;
  SetText(m_notes, notes);
  m_notes->Show(!notes.empty());
  // Offered only after a successful run that has a folder to show.
  m_openFolder->Show(engine.m_bSucceeded != 0 && !OutputFolder().empty());
  m_sheet.SetWizardButtons(false, false, true);
  // Controls were shown or hidden above, so the page has to be laid out again to close or open the
  // gaps.
  Layout();
}

void CBuildFinishedPropPage::OnClose() {
  CPublishEngine& engine = m_sheet.Engine();
  const bool open = m_openFolder->GetValue();
  engine.m_bOpenOutputFolder = open;
  // The choice is kept even after a failed run, when the box was hidden, and is assigned directly,
  // so it does not mark the project modified.
  m_sheet.Doc().m_publishSettings.OpenFolder = open ? 1 : 0;
  std::error_code ec;
  const std::string folder = OutputFolder();
  // The folder is looked up again, as it may have been removed while the page was open. In that
  // case nothing is opened and no message appears.
  if (!open || !engine.m_bSucceeded || folder.empty() || !fs::is_directory(folder, ec)) return;
  using platform::shell::OpenStatus;
  const OpenStatus status = platform::shell::OpenDocument(folder);
  if (status == OpenStatus::Opened) return;
  // Turns the status into a sentence for the person; the last text covers any status not named
  // before it.
  const char* reason = status == OpenStatus::NoProgram ? "No program to open folders was found (xdg-open)."
                       : status == OpenStatus::NoAccess ? "The folder may not be read."
                       : status == OpenStatus::NotFound ? "The folder no longer exists."
                                                        : "The desktop could not open it.";
  // The wizard is the parent here, not the page.
  Ask(&m_sheet, "The output folder \"" + folder + "\" could not be opened.\n" + reason,
      MessageButtons::Ok, MessageIcon::Warning, "Open the output folder");
}
