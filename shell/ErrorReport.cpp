/*
 * Records fatal signals, uncaught C++ exceptions and failed toolkit assertions in a small text
 * file of Key=value lines, then offers that file in a dialog which posts it as a form.
 * InstallCrashHandler fills the globals that the handlers read later, because a signal handler
 * must not allocate or look things up. The signal, terminate and assertion handlers all write
 * through WriteReportFile, which replaces whatever the file held. OfferPendingCrashReport parses
 * the file, deletes it and opens the dialog, so it has to run before the current run writes a
 * report of its own over the old one.
 */
#include "shell/ErrorReport.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <mutex>
#include <string_view>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "foundation/HttpFormPost.h"
#include "foundation/RasterImage.h"
#include "foundation/ResizePropSheet.h"
#include "foundation/XmlDocument.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "platform/shell/Shell.h"
#include "shell/InstallFolder.h"
#include "shell/SplashWnd.h"

namespace {

struct NamedCode {
  uint32_t code;
  const char* name;
};
// Searched by ExceptionName only. A code may be reported without being listed here: 0xE06D7363 and
// 0x40000015 have no entry and give an empty name.
constexpr NamedCode kCodes[] = {
    {0x80000001, "EXCEPTION_GUARD_PAGE"},
    {0x80000002, "EXCEPTION_DATATYPE_MISALIGNMENT"},
    {0x80000003, "EXCEPTION_BREAKPOINT"},
    {0x80000004, "EXCEPTION_SINGLE_STEP"},
    {0xC0000005, "EXCEPTION_ACCESS_VIOLATION"},
    {0xC0000006, "EXCEPTION_IN_PAGE_ERROR"},
    {0xC0000008, "EXCEPTION_INVALID_HANDLE"},
    {0xC000001D, "EXCEPTION_ILLEGAL_INSTRUCTION"},
    {0xC0000025, "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
    {0xC0000026, "EXCEPTION_INVALID_DISPOSITION"},
    {0xC000008C, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008D, "EXCEPTION_FLT_DENORMAL_OPERAND"},
    {0xC000008E, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
    {0xC000008F, "EXCEPTION_FLT_INEXACT_RESULT"},
    {0xC0000090, "EXCEPTION_FLT_INVALID_OPERATION"},
    {0xC0000091, "EXCEPTION_FLT_OVERFLOW"},
    {0xC0000092, "EXCEPTION_FLT_STACK_CHECK"},
    {0xC0000093, "EXCEPTION_FLT_UNDERFLOW"},
    {0xC0000094, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
    {0xC0000095, "EXCEPTION_INT_OVERFLOW"},
    {0xC0000096, "EXCEPTION_PRIV_INSTRUCTION"},
    {0xC00000FD, "EXCEPTION_STACK_OVERFLOW"},
};
// An uncaught C++ exception, as the Windows C++ runtime codes it.
constexpr uint32_t kCppExceptionCode = 0xE06D7363;

// Everything the handler needs is prepared at installation.
char g_reportPath[4096];
char g_version[64];
// Load address of the module that holds this code; it stays 0 when dladdr cannot tell. Subtracting
// it makes an address independent of where the module was loaded: with base 0x1000, 0x1a2b becomes
// 0xa2b.
uintptr_t g_codeBase = 0;
// Set by the first fatal event and left set, so that a second fault, in the handler or on another
// thread, does not truncate the report being written. Only InstallCrashHandler clears it.
std::atomic<bool> g_inHandler{false};
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};
// The actions found at installation, at the same index as their signal in kSignals;
// RemoveCrashHandler relies on that pairing.
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];
bool g_installed = false;
alignas(16) char g_altStack[64 * 1024];

// Written by hand because snprintf is not async-signal-safe. Digits come out lowest first into tmp
// and are then reversed: 0x1f yields 'f', '1' and is written as "0x1f", returning 4. No
// terminating null is added, and out needs room for up to 18 characters. The do loop makes zero
// come out as "0x0".
size_t FormatHex(char* out, uint64_t value) {
  char tmp[17];
  size_t n = 0;
  do {
    tmp[n++] = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  } while (value);
  out[0] = '0';
  out[1] = 'x';
  for (size_t i = 0; i < n; ++i) out[2 + i] = tmp[n - 1 - i];
  return n + 2;
}

// The decimal twin of FormatHex, with the same reversal and no terminating null. The largest
// 64-bit value has 20 digits, which tmp holds.
size_t FormatDec(char* out, uint64_t value) {
  char tmp[21];
  size_t n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  for (size_t i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
  return n;
}

// write may take only part of the data or be interrupted by a signal, so it is repeated from where
// it stopped until nothing is left. Any other error, or a write of zero bytes, gives up and
// returns false. A size of 0 succeeds without a call.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t w = ::write(fd, data, size);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    size -= static_cast<size_t>(w);
  }
  return true;
}

// The run's failed assertions as the report's "Assertion=" lines. Appended under the mutex;
// the fatal-signal handler reads what the length covers, without a lock.
char g_assertions[16 * 1024];
// Counts the bytes of g_assertions that are complete. It is stored only after the bytes are in
// place, so a reader never sees half an entry.
std::atomic<size_t> g_assertionsLength{0};
std::mutex g_assertionMutex;
// The first few only: an assertion in a paint or a drag repeats at every event.
constexpr int kMaxAssertionsKept = 20;
// Guarded by g_assertionMutex, like every write to the buffer.
int g_assertionsKept = 0;

// Runs inside signal handlers, so it keeps to open, write and close and takes no lock. The path is
// empty until InstallCrashHandler has run, and then nothing is written. O_TRUNC discards the
// earlier report, and mode 0600 keeps a newly created file readable by its owner only.
void WriteReportFile(const CCrashInfo& info) {
  if (!g_reportPath[0]) return;
  const int fd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // Inside the fatal-signal handler there is nobody left to tell; a short report is all we lose.
  (void)(WriteCrashReport(fd, info) &&
         WriteAll(fd, g_assertions, g_assertionsLength.load(std::memory_order_acquire)));
  ::close(fd);
}

// One line of text: the report is read line by line.
std::string OneLine(const wxString& text) {
  // Each line break character becomes one space, so "a\r\nb" ends up with two spaces. Without
  // this, the rest of a message would be read back as a separate line and lost or taken for
  // another key.
  std::string line = text.utf8_string();
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return line;
}

// Only the first fatal event writes a report; a later one goes straight to raise. The signal is
// blocked while its handler runs, so the raised one is delivered on return, when the default
// action ends the process. A null si counts as signal code 0 and address 0.
void OnFatalSignal(int signal, siginfo_t* si, void*) {
  if (!g_inHandler.exchange(true)) {
    CCrashInfo info;
    info.known = true;
    info.signal = signal;
    info.code = ExceptionCodeForSignal(signal, si ? si->si_code : 0);
    info.address = si ? reinterpret_cast<uintptr_t>(si->si_addr) : 0;
    info.codeAddress = info.address >= g_codeBase ? info.address - g_codeBase : info.address;
    // version stays a fixed buffer: no allocation in a signal handler
    WriteReportFile(info);
  }
  // SA_RESETHAND put the default action back: dying of the same signal keeps the exit status.
  ::raise(signal);
}

// Reached through std::set_terminate. No address is known here, so both addresses keep their
// defaults.
void OnTerminate() {
  if (!g_inHandler.exchange(true)) {
    CCrashInfo info;
    info.known = true;
    info.code = kCppExceptionCode;
    info.signal = SIGABRT;
    WriteReportFile(info);
  }
  // Without this, abort would pass through OnFatalSignal first, as SIGABRT is among the handled
  // signals.
  std::signal(SIGABRT, SIG_DFL);
  std::abort();
}

}  // namespace

void ReportToolkitAssertion(const wxString& file, int line, const wxString& function,
                            const wxString& condition, const wxString& message) {
  // An assertion inside this handler (a conversion of its texts) ends here.
  thread_local bool reporting = false;
  if (reporting) return;
  reporting = true;
  std::string text = OneLine(file) + "(" + std::to_string(line) + ")";
  if (!function.empty()) text += " in " + OneLine(function);
  text += ": \"" + OneLine(condition) + "\" failed";
  if (!message.empty()) text += ": " + OneLine(message);
  // Printed before the duplicate and limit checks, so repeats and assertions beyond the limit
  // still reach stderr.
  std::fprintf(stderr, "kws60: toolkit assertion %s\n", text.c_str());
  {
    // Held during WriteReportFile as well, so that two threads with failed assertions do not write
    // the file at the same time.
    const std::lock_guard<std::mutex> hold(g_assertionMutex);
    const std::string entry = "Assertion=" + text + "\n";
    const size_t length = g_assertionsLength.load(std::memory_order_relaxed);
    // The entry includes its key and its newline, so only a whole identical line counts as known;
    // the same condition failing at another line number is a new entry.
    const bool known = std::string_view(g_assertions, length).find(entry) != std::string_view::npos;
    if (!known && g_assertionsKept < kMaxAssertionsKept &&
        length + entry.size() <= sizeof g_assertions) {
      std::memcpy(g_assertions + length, entry.data(), entry.size());
      // Release pairs with the acquire load in WriteReportFile: whoever sees the new length also
      // sees the bytes just copied.
      g_assertionsLength.store(length + entry.size(), std::memory_order_release);
      ++g_assertionsKept;
      // Written now: a run that ends well leaves it for the next start too. A crash later
      // writes its own report over it, with these lines.
      if (!g_inHandler.load()) {
        CCrashInfo info;
        info.known = true;
        info.code = 0x80000003;  // a failed assertion traps as a breakpoint would
        WriteReportFile(info);
      }
    }
  }
  reporting = false;
}

void InstallAssertionReport() { wxSetAssertHandler(ReportToolkitAssertion); }

// Translates a POSIX signal and its si_code into the Windows exception code that the report uses.
// The si_code only refines the choice, and an unknown one falls back to the general code: SIGFPE
// with FPE_INTDIV gives 0xC0000094, with an unlisted code 0xC0000090. SIGABRT takes the default
// branch.
uint32_t ExceptionCodeForSignal(int signal, int signalCode) {
  switch (signal) {
    case SIGSEGV: return 0xC0000005;
    case SIGBUS: return signalCode == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGILL: return signalCode == ILL_PRVOPC ? 0xC0000096 : 0xC000001D;
    case SIGTRAP: return signalCode == TRAP_TRACE ? 0x80000004 : 0x80000003;
    case SIGFPE:
      switch (signalCode) {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTSUB: return 0xC000008C;
        default: return 0xC0000090;
      }
    default: return 0x40000015;  // fatal application exit: no name of its own
  }
}

std::string ExceptionName(uint32_t code) {
  for (const auto& c : kCodes)
    if (c.code == code) return c.name;
  return {};
}

// Called from signal handlers, hence the stack buffer and the hand-written formatters. The longest
// field line, CodeAddress with 16 hex digits, takes 31 of the 128 bytes. After the first failed
// write ok stays false and the remaining writes are skipped.
bool WriteCrashReport(int fd, const CCrashInfo& info) {
  char line[128];
  bool ok = true;
  auto field = [&](const char* name, uint64_t value, bool hex) {
    size_t n = std::strlen(name);
    std::memcpy(line, name, n);
    line[n++] = '=';
    n += hex ? FormatHex(line + n, value) : FormatDec(line + n, value);
    line[n++] = '\n';
    ok = ok && WriteAll(fd, line, n);
  };
  field("Signal", static_cast<uint64_t>(info.signal), false);
  field("Code", info.code, true);
  field("Address", info.address, true);
  field("CodeAddress", info.codeAddress, true);
  const char* version = info.version.empty() ? g_version : info.version.c_str();
  ok = ok && WriteAll(fd, "Version=", 8) && WriteAll(fd, version, std::strlen(version)) &&
       WriteAll(fd, "\n", 1);
  return ok;
}

// Clears info, then takes the lines in any order, skipping those without '=' and ignoring unknown
// keys. Returns true only if a Signal or Code line was found; assertion lines alone do not make a
// report. If the file cannot be opened, info is left untouched.
bool ReadCrashReport(const std::string& path, CCrashInfo& info) {
  std::ifstream in(path);
  if (!in) return false;
  info = CCrashInfo{};
  std::string line;
  bool any = false;
  while (std::getline(in, line)) {
    // Splitting at the first '=' keeps later ones in the value, so an assertion text such as "a ==
    // b" survives.
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    // Base 0 accepts both notations of the writer: "11" is read as decimal and "0xc0000005" as
    // hexadecimal. For text values the result is simply not used.
    const uint64_t number = std::strtoull(value.c_str(), nullptr, 0);
    if (key == "Signal") info.signal = static_cast<int>(number), any = true;
    else if (key == "Code") info.code = static_cast<uint32_t>(number), any = true;
    else if (key == "Address") info.address = number;
    else if (key == "CodeAddress") info.codeAddress = number;
    else if (key == "Version") info.version = value;
    else if (key == "Assertion") info.assertions.push_back(value);
  }
  info.known = any;
  return any;
}

// The file is removed even when it could not be parsed, so one report is offered at most once and
// a damaged one does not come back at every start.
bool TakeCrashReport(const std::string& path, CCrashInfo& info) {
  const bool read = ReadCrashReport(path, info);
  std::remove(path.c_str());
  return read;
}

std::string DefaultCrashReportPath() {
  return platform::shell::SpecialFolder(platform::shell::Folder::Config) +
         "/Corvana/Kivra Workshop 6.0/crash-report.txt";
}

void InstallCrashHandler(const std::string& reportPath) {
  std::snprintf(g_reportPath, sizeof g_reportPath, "%s", reportPath.c_str());
  std::snprintf(g_version, sizeof g_version, "%s", ProductVersionText().c_str());
  Dl_info dl{};
  // Takes the address of a function of this module to learn the module's load address. Done now
  // because the handlers must not call dladdr.
  if (dladdr(reinterpret_cast<void*>(&InstallCrashHandler), &dl) && dl.dli_fbase)
    g_codeBase = reinterpret_cast<uintptr_t>(dl.dli_fbase);
  // Its own stack, so that a stack overflow can still be reported.
  stack_t ss{};
  // sigaltstack applies to the calling thread only, and SA_ONSTACK below is what makes the handler
  // use it.
  ss.ss_sp = g_altStack;
  ss.ss_size = sizeof g_altStack;
  sigaltstack(&ss, nullptr);
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction sa {};
    sa.sa_sigaction = OnFatalSignal;
    sa.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    sigaction(kSignals[i], &sa, &g_previous[i]);
  }
  std::set_terminate(OnTerminate);
  g_inHandler = false;
  g_installed = true;
}

// Puts the saved signal actions back; without a preceding installation, or when called twice, it
// does nothing.
void RemoveCrashHandler() {
  if (!g_installed) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  g_installed = false;
}

// ---- The dialog ----

CErrorReportDlg::CErrorReportDlg(wxWindow* parent, const CCrashInfo& info)
    : wxDialog(parent, IDD, "Kivra Workshop 6.0 Error Report", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      m_info(info) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  CRasterImage banner;
  // The banner is decoration: if it is missing or cannot be decoded, the dialog is built without
  // it.
  if (banner.LoadFromFile(DataFile("err_dlg.jpi")) == 0 && !banner.IsEmpty()) {
    wxBitmap bmp;
    if (banner.ToBitmap(bmp) == 0) top->Add(new wxStaticBitmap(this, IDC_BANNER, bmp));
  }
  auto* body = new wxBoxSizer(wxVERTICAL);
  auto* heading = new wxStaticText(this, IDC_HEADING,
                                   "Kivra Workshop 6.0 has encountered a problem.");
  heading->SetFont(heading->GetFont().Bold());
  body->Add(heading, 0, wxBOTTOM, 6);
  body->Add(new wxStaticText(this, IDC_HEADLINE,
                             "We are sorry for the inconvenience. Please tell us what you were "
                             "doing when the problem happened,\nso that we can find and fix it."),
            0, wxBOTTOM, 8);
  body->Add(new wxStaticText(this, wxID_ANY, "What were you doing?"));
  m_pDescription = new wxTextCtrl(this, IDC_DESCRIPTION, "", wxDefaultPosition, wxSize(440, 90),
                                  wxTE_MULTILINE);
  body->Add(m_pDescription, 0, wxEXPAND | wxBOTTOM, 8);
  body->Add(new wxStaticText(this, wxID_ANY, "Your e-mail address (optional):"));
  m_pEmail = new wxTextCtrl(this, IDC_EMAIL);
  body->Add(m_pEmail, 0, wxEXPAND | wxBOTTOM, 8);
  auto* linkRow = new wxBoxSizer(wxHORIZONTAL);
  linkRow->Add(new wxStaticText(this, wxID_ANY, "To see what the report holds, "));
  m_pLink = new wxStaticText(this, IDC_DETAILS_LINK, "click here.");
  m_pLink->SetForegroundColour(wxColour(0, 0, 255));
  m_pLink->SetFont(m_pLink->GetFont().Underlined());
  m_pLink->SetCursor(wxCursor(wxCURSOR_HAND));
  m_pLink->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { ShowDetails(); });
  linkRow->Add(m_pLink);
  body->Add(linkRow, 0, wxBOTTOM, 8);
  top->Add(body, 1, wxEXPAND | wxALL, 12);
  auto* buttons = new wxStdDialogButtonSizer;
  buttons->AddButton(new wxButton(this, wxID_OK, "&Send"));
  buttons->AddButton(new wxButton(this, wxID_CANCEL, "&Don't Send"));
  buttons->Realize();
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
  SetSizerAndFit(top);
  // Comes after the fit, because centring needs the final size.
  CentreOnOwner(*this);
  // The dialog closes whatever Send returns, since Send has already shown the outcome. Cancel has
  // no handler here and keeps the toolkit's own behaviour, which closes without sending.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    Send();
    EndModal(wxID_OK);
  }, wxID_OK);
}

// The one-line title of the report. Code 0xC0000005 at code address 0x1234 ends in
// "EXCEPTION_ACCESS_VIOLATION (0x1234)". A code without a name leaves that place empty, and text
// beyond 255 characters is cut.
std::string CErrorReportDlg::BuildSummary() const {
  if (!m_info.known) return "Unknown error.";
  char text[256];
  std::snprintf(text, sizeof text, "%s (%s): %s (0x%llx)", "KWS60PRO-CM", m_info.version.c_str(),
                ExceptionName(m_info.code).c_str(),
                static_cast<unsigned long long>(m_info.codeAddress));
  return text;
}

// Serves both the details box and the Extra field of the form, so what the user is shown is the
// same text that is sent. The operating system is queried now, not at the time of the crash; the
// assertions are those read from the report file.
std::string CErrorReportDlg::BuildDetails() const {
  if (!m_info.known) return "Unknown error.";
  char line[256];
  std::string out;
  out += "Product: Kivra Workshop 6.0 Commercial\r\n";
  out += "Version: " + m_info.version + "\r\n";
  std::snprintf(line, sizeof line, "Exception: %s (0x%x)\r\n", ExceptionName(m_info.code).c_str(),
                m_info.code);
  out += line;
  std::snprintf(line, sizeof line, "Address: 0x%llx\r\n",
                static_cast<unsigned long long>(m_info.address));
  out += line;
  std::snprintf(line, sizeof line, "Code Address: 0x%llx\r\n",
                static_cast<unsigned long long>(m_info.codeAddress));
  out += line;
  const auto os = platform::shell::GetSystemVersion();
  out += "Operating System: " + os.prettyName + " (" + os.kernel + " " + os.release + ")\r\n";
  for (const std::string& assertion : m_info.assertions)
    out += "Toolkit Assertion: " + assertion + "\r\n";
  return out;
}

// Builds a flat sequence of names and values, each separated from the next by ";;", with none
// after the last value. BuildDetails ends its text with a line break when the error is known, so
// the extra "\r\n" leaves a blank line before the user's description. Empty input is replaced by a
// fixed phrase.
std::string CErrorReportDlg::BuildFormText(const std::string& email,
                                           const std::string& description) const {
  const std::string user =
      platform::profile::GetString("Settings", "ErrorReportAccount", "KivraWorkshopReports");
  std::string form = "ScoutUserName;;" + user + ";;";
  form += "ScoutProject;;Kivra Workshop 6.0 ScoutSubmit;;";
  form += "ScoutArea;;Design;;";
  form += "Description;;" + BuildSummary() + ";;";
  form += "Extra;;" + BuildDetails() + "\r\n" +
          (description.empty() ? "Description not provided by user." : description) + ";;";
  form += "Email;;" + (email.empty() ? std::string("EmailAddressNotSupplied") : email) + ";;";
  form += "ForceNewBug;;0;;";
  form += "ScoutDefaultMessage;;Thank you for your submission.;;";
  form += "FriendlyResponse;;0";
  return form;
}

// A profile setting can replace the built-in address, for example with a local test server; Send
// decides from the result whether plain HTTP is allowed.
std::string CErrorReportDlg::ReportUrl() {
  return platform::profile::GetString("Settings", "ErrorReportUrl",
                                      "https://www.corvana.com/prodscripts/scoutSubmit.php");
}

namespace {

// Plain HTTP is only accepted for this machine's own loopback address.
bool IsLoopbackUrl(const std::string& url) {
  // rfind with position 0 tests only the start of the url. The comparison is case-sensitive and
  // needs a ':' or '/' after the host.
  for (const char* prefix : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:",
                             "http://localhost/"})
    if (url.rfind(prefix, 0) == 0) return true;
  return false;
}

// The answer's root element, or its child, of that name; with its text.
bool FindAnswerElement(const std::string& answer, const char* name, std::string& text) {
  // Returns false and leaves text as it was when the answer is not readable XML or has no such
  // element. The root's own tag is tried before its children, so an answer may be the bare element
  // or have it wrapped.
  CXmlDocument xml;
  if (!xml.SetDocText(answer) || !xml.FindElement({})) return false;
  if (xml.GetTagName() == name) {
    text = xml.GetElementDataAt(xml.GetCurrentElementIndex());
    return true;
  }
  if (!xml.FindChildElement(name)) return false;
  text = xml.GetElementDataAt(xml.GetCurrentChildIndex());
  return true;
}

}  // namespace

bool CErrorReportDlg::Send() {
  const std::string email = m_pEmail->GetValue().ToStdString(wxConvUTF8);
  const std::string description = m_pDescription->GetValue().ToStdString(wxConvUTF8);
  const std::string url = ReportUrl();
  CHttpFormPoster poster;
  // Has to be set before Post, as it decides whether this url may be used at all.
  poster.SetHttpsOnly(!IsLoopbackUrl(url));
  int result;
  {
    // The inner block ends the busy cursor before any message box opens.
    wxBusyCursor wait;
    result = poster.Post(url, BuildFormText(email, description), nullptr, nullptr, 0);
  }
  using platform::MessageButtons;
  using platform::MessageIcon;
  if (result != CHttpFormPoster::kOk) {
    platform::ShowMessageBox("The error report could not be sent.\n" + poster.GetErrorText(),
                             MessageButtons::Ok, MessageIcon::Error, "Error Report", this);
    return false;
  }
  // Used as it stands when the server's answer has no Success element or an empty one, so an
  // unexpected answer still counts as sent.
  std::string text = "Thank you for your submission.";
  MessageIcon icon = MessageIcon::Information;
  std::string found;
  if (FindAnswerElement(poster.GetResponseText(), "Success", found)) {
    if (!found.empty()) text = found;
  } else if (FindAnswerElement(poster.GetResponseText(), "Error", found)) {
    icon = MessageIcon::Error;
  }
  platform::ShowMessageBox(text, MessageButtons::Ok, icon, "Success", this);
  return true;
}

void CErrorReportDlg::ShowDetails() {
  if (m_pLink->GetLabel().empty()) return;
  platform::ShowMessageBox(BuildDetails(), platform::MessageButtons::Ok,
                           platform::MessageIcon::Information, "Error Details", this);
}

// Shows nothing when there is no usable report. The file is already gone when the dialog opens, so
// declining to send does not bring the question back at the next start.
void OfferPendingCrashReport(wxWindow* parent, const std::string& reportPath) {
  CCrashInfo info;
  if (TakeCrashReport(reportPath, info)) OfferCrashReport(parent, info);
}

void OfferCrashReport(wxWindow* parent, const CCrashInfo& info) {
  CErrorReportDlg dlg(parent, info);
  dlg.ShowModal();
}
