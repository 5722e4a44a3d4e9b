/*
 * Builds a support request, lets the person check it and posts it. Submit sets the order:
 * CollectSystemInfo turns the gathered facts into display strings in the m_str members, BuildXml
 * writes the members out as XML, and after the confirmation BuildFormText joins the request fields
 * with the enciphered XML into the text that is posted. BuildXml and BuildFormText use whatever
 * the members hold when they are called. The facts source and the confirmation are process-wide
 * hooks that share one mutex.
 */
#include "foundation/TechSupportRequest.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/gdicmn.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "foundation/HttpFormPost.h"
#include "foundation/StringCipher.h"
#include "foundation/XmlDocument.h"
#include "platform/profile/Profile.h"
#include "platform/shell/Shell.h"

namespace {

// Guards both hooks below. A hook is copied under the lock and run after its release, so it may
// itself call SetFactsSource or SetConfirmation without deadlocking on this non-recursive mutex.
std::mutex g_hookMutex;
CTechSupportRequest::FactsSource g_facts;
CTechSupportRequest::Confirmation g_confirm;

bool ConfirmWithDialog(const std::string& xmlText) {
  // Without a GUI there is nobody to ask, which counts as a refusal: Submit then posts nothing.
  if (!wxTheApp || !wxTheApp->IsGUI()) return false;
  wxDialog dlg(wxTheApp->GetTopWindow(), wxID_ANY, "Send Support Request",
               wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  // The dialog ends up owning the sizer and the controls and destroys them with itself, so nothing
  // is deleted here.
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(&dlg, wxID_ANY,
                            "This is what will be sent to technical support over a secure "
                            "connection. Send it?"),
           0, wxALL, 10);
  auto* text = new wxTextCtrl(&dlg, wxID_ANY, wxString::FromUTF8(xmlText), wxDefaultPosition,
                              wxSize(560, 360), wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
  // Proportion 1 gives the text box the extra height when the dialog is enlarged; the prompt and
  // the buttons have 0 and keep theirs.
  top->Add(text, 1, wxLEFT | wxRIGHT | wxEXPAND, 10);
  auto* buttons = new wxStdDialogButtonSizer;
  buttons->AddButton(new wxButton(&dlg, wxID_OK, "Send"));
  buttons->AddButton(new wxButton(&dlg, wxID_CANCEL));
  buttons->Realize();
  top->Add(buttons, 0, wxALL | wxEXPAND, 10);
  dlg.SetSizerAndFit(top);
  return dlg.ShowModal() == wxID_OK;
}

// The attribute lets the compiler check the arguments against the format string. It sits on a
// separate declaration because GCC does not accept it in this place on a definition.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
  // Longer output would be cut at 511 characters. The longest use, the memory line with six 64-bit
  // numbers, stays well below that.
  char buf[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  return buf;
}

const char* DriveKind(int type) {
  switch (type) {
    case 2: return "Removable";
    case 3: return "Hard Drive";
    case 4: return "Network";
    case 5: return "CD-ROM";
    case 6: return "RAM Disk";
    default: return "Unknown";
  }
}

}  // namespace

std::string CTechSupportRequest::CipherKey() {
  return platform::profile::GetString("Settings", kCipherKeySetting, kDefaultCipherKey);
}

std::string CTechSupportRequest::DefaultEndpointUrl() {
  return platform::profile::GetString("Settings", kEndpointSetting, kDefaultEndpoint);
}

void CTechSupportRequest::SetFactsSource(FactsSource source) {
  std::lock_guard lock(g_hookMutex);
  g_facts = std::move(source);
}

void CTechSupportRequest::SetConfirmation(Confirmation confirm) {
  std::lock_guard lock(g_hookMutex);
  g_confirm = std::move(confirm);
}

// A fact the platform cannot supply stays at its default, which CollectSystemInfo later words as
// "Unknown"; an empty drive list gives an empty text instead.
CTechSupportRequest::SystemFacts CTechSupportRequest::GatherSystemFacts() {
  namespace sh = platform::shell;
  SystemFacts f;
  const sh::SystemVersion v = sh::GetSystemVersion();
  if (!v.prettyName.empty()) f.os = v.prettyName;
  if (!v.kernel.empty()) f.platformInfo = v.kernel + " " + v.release + " " + v.machine;
  f.processorMHz = sh::ProcessorMHz();
  sh::MemoryStatus m;
  if ((f.haveMemory = sh::GetMemoryStatus(m))) {
    f.physTotal = m.physicalTotal, f.physFree = m.physicalFree;
    f.pageTotal = m.pagingTotal, f.pageFree = m.pagingFree;
    f.virtTotal = m.virtualTotal, f.virtFree = m.virtualFree;
  }
  f.ip = sh::FirstIpAddress();
  for (const sh::Drive& d : sh::Drives())
    f.drives.push_back({d.mountPoint, d.type, d.fileSystem, d.haveSize, d.totalBytes, d.freeBytes});
  // The count is checked first because wxDisplay(0u) needs a display with index 0 to exist.
  if (wxTheApp && wxTheApp->IsGUI() && wxDisplay::GetCount() > 0) {
    const wxRect r = wxDisplay(0u).GetGeometry();
    f.haveDisplay = true;
    f.width = r.width, f.height = r.height;
    f.bitsPerPixel = wxDisplayDepth();
    f.smallFonts = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPixelSize().GetHeight() <= 16;
  }
  f.tempDir = sh::SpecialFolder(sh::Folder::Temp);
  return f;
}

void CTechSupportRequest::CollectSystemInfo() {
  FactsSource source;
  {
    std::lock_guard lock(g_hookMutex);
    source = g_facts;
  }
  const SystemFacts f = source ? source() : GatherSystemFacts();

  m_strOS = f.os.value_or("Unknown");
  m_strProcessor = f.processorMHz ? Format("Speed = %u", f.processorMHz) : "Unknown";
  m_strMemory = f.haveMemory
                    ? Format("%" PRIu64 " KB Physical Total, %" PRIu64 " KB Physical Free, %" PRIu64
                             " KB Paging Total, %" PRIu64 " KB Paging Free, %" PRIu64
                             " KB Virtual Total, %" PRIu64 " KB Virtual Free",
                             f.physTotal / 1024, f.physFree / 1024, f.pageTotal / 1024,
                             f.pageFree / 1024, f.virtTotal / 1024, f.virtFree / 1024)
                    : "Unknown";
  m_strIP = f.ip.empty() ? "Unknown" : f.ip;
  // The drive text is built by appending, so a second call would otherwise repeat the drives of
  // the first.
  m_strDrives.clear();
  for (const SystemFacts::Drive& d : f.drives) {
    m_strDrives += d.name + " (" + DriveKind(d.type) + ", " + d.fileSystem + ", ";
    // Shifting right by 20 divides by 1048576: 1073741824 bytes with 536870912 free read "/ (Hard
    // Drive, ext4, 1024 MB Total, 512 MB Free) | ". Without a size the text stops after the file
    // system's comma.
    if (d.haveSize)
      m_strDrives += Format("%" PRIu64 " MB Total, %" PRIu64 " MB Free", d.totalBytes >> 20, d.freeBytes >> 20);
    m_strDrives += ") | ";
  }
  // Drops the separator after the last drive. The text of a drive ends in a closing parenthesis,
  // so the loop stops there.
  while (!m_strDrives.empty() && (m_strDrives.back() == '|' || m_strDrives.back() == ' '))
    m_strDrives.pop_back();
  m_strDisplay = f.haveDisplay ? Format("%dx%d - %d bpp", f.width, f.height, f.bitsPerPixel) : "Unknown";
  m_strPlatformInfo = f.platformInfo.value_or("Unknown");
  m_strFontSize = !f.smallFonts ? "Unknown" : *f.smallFonts ? "Small Fonts" : "Large Fonts";
  m_strTempDir = f.tempDir.empty() ? "Unknown" : f.tempDir;
}

std::string CTechSupportRequest::BuildXml() {
  CXmlDocument xml;
  xml.SetDocText("");
  xml.AddElement("QXTechInfo");
  // Items are pointers to the members, which saves copying the strings. Entering the new element
  // before its children are added and leaving it afterwards makes the next block a sibling of this
  // one, not a child.
  auto block = [&xml](const char* name, std::initializer_list<std::pair<const char*, const std::string*>> items) {
    xml.AddElement(name, {}, false, true);
    xml.EnterElement();
    for (const auto& [child, text] : items) xml.AddElement(child, *text, false, true);
    xml.LeaveElement();
  };
  block("RequestInfo", {{"Name", &m_strName},
                        {"Company", &m_strCompany},
                        {"Email", &m_strEmail},
                        {"Phone", &m_strPhone},
                        {"Type", &m_strType},
                        {"Subject", &m_strSubject},
                        {"Message", &m_strMessage},
                        {"PolicyID", &m_strPolicyID},
                        {"ProductID", &m_strProductID}});
  block("ProductInfo", {{"Name", &m_strProductName}, {"Version", &m_strProductVersion}});
  block("SystemInfo", {{"OS", &m_strOS},
                       {"PlatformInfo", &m_strPlatformInfo},
                       {"Processor", &m_strProcessor},
                       {"Memory", &m_strMemory},
                       {"IP", &m_strIP},
                       {"Drives", &m_strDrives},
                       {"Display", &m_strDisplay},
                       {"FontSize", &m_strFontSize},
                       {"TempDir", &m_strTempDir}});
  AddExtraInfo(xml);
  return xml.GetDocText();
}

// The break comes after every 80th character as well as at the end, so a length that is a multiple
// of 80 ends in two breaks, and empty input gives two breaks and nothing else.
std::string CTechSupportRequest::BreakLines(const std::string& base64) {
  std::string out = "\r\n";
  for (size_t i = 0; i < base64.size(); ++i) {
    out += base64[i];
    if ((i + 1) % 80 == 0) out += "\r\n";
  }
  out += "\r\n";
  return out;
}

std::string CTechSupportRequest::BuildFormText(const std::string& xmlText) const {
  CStringCipher cipher;
  const std::string data = BreakLines(cipher.EncryptToBase64(xmlText, CipherKey()));
  std::string form = ";;Name;;" + m_strName + ";;Company;;" + m_strCompany + ";;Email;;" + m_strEmail +
                     ";;Phone;;" + m_strPhone + ";;Type;;" + m_strType + ";;Subject;;" + m_strSubject +
                     ";;Message;;" + m_strMessage + ";;Product;;" + m_strProductName +
                     ";;PolicyID;;" + m_strPolicyID + ";;Version;;" + m_strProductVersion +
                     ";;ProductID;;" + m_strProductID + ";;XMLData;;" + data;
  // Strips the separator in front of the first field: ";;Name;;Ann;;Company;;" becomes
  // "Name;;Ann;;Company;;". The literal "Name" stops the search, so the strip cannot reach into a
  // value.
  const size_t start = form.find_first_not_of(';');
  return start == std::string::npos ? std::string() : form.substr(start);
}

void CTechSupportRequest::Submit(std::string& response, std::string& error) {
  error.clear();
  response.clear();
  CollectSystemInfo();
  const std::string xml = BuildXml();
  // rfind with position 0 tests the prefix alone. The match is case-sensitive, and it comes before
  // the confirmation so that nobody is asked about a request that cannot go out.
  if (m_strEndpointUrl.rfind("https://", 0) != 0) {
    error = "Support requests are sent over secure connections (https://) only.";
    return;
  }
  Confirmation confirm;
  {
    std::lock_guard lock(g_hookMutex);
    confirm = g_confirm;
  }
  // The hook gets the same XML string that BuildFormText enciphers below, so what was approved is
  // what is sent.
  if (!(confirm ? confirm(xml) : ConfirmWithDialog(xml))) {
    error = "The support request was not sent.";
    return;
  }
  const std::string form = BuildFormText(xml);
  CHttpFormPoster poster;
  poster.SetHttpsOnly(true);
  if (poster.Post(m_strEndpointUrl, form, nullptr, nullptr, 0) == CHttpFormPoster::kOk)
    response = poster.GetResponseText();
  else
    error = poster.GetErrorText();
}
