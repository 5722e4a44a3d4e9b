#pragma once
// The error report: a fatal signal (or an exception nobody caught) writes a report file; the
// next start offers to send it to the maker's error-report form over HTTPS.
#include <cstdint>
#include <string>
#include <vector>

#include <wx/dialog.h>

class wxTextCtrl;
class wxStaticText;

// What a crash left behind.
struct CCrashInfo {
  bool known = false;      // false: no exception is known ("Unknown error.")
  uint32_t code = 0;       // the Windows exception code the signal stands for
  uint64_t address = 0;    // the faulting address
  uint64_t codeAddress = 0;  // address relative to the start of the program's code
  int signal = 0;
  std::string version;     // the program's version at the time of the crash
  // The toolkit assertions that failed in that run, as "file(line) in function: text".
  std::vector<std::string> assertions;
};

// Windows exception code standing for a signal and its si_code.
uint32_t ExceptionCodeForSignal(int signal, int signalCode);
// The SDK name of one of the 22 known exception codes; empty for any other code.
std::string ExceptionName(uint32_t code);

// Installs the handlers that write reportPath when the process dies of a fatal signal or an
// uncaught exception. The path is fixed at installation: the handler allocates nothing.
void InstallCrashHandler(const std::string& reportPath);
void RemoveCrashHandler();
// Where the report of the last crash is kept (beside the profile).
std::string DefaultCrashReportPath();

// The program's handler of a failed toolkit assertion: the assertion goes to standard error and
// into this run's report (written at once, so that the next start offers it even when the run
// ends well), and no box comes up whose Stop would end the designer. Only the program installs
// it (main); tests keep their own, which fails the test.
void ReportToolkitAssertion(const wxString& file, int line, const wxString& function,
                            const wxString& condition, const wxString& message);
void InstallAssertionReport();
// Writes a report as the handler does (tests and the handler share it).
[[nodiscard]] bool WriteCrashReport(int fd, const CCrashInfo& info);
bool ReadCrashReport(const std::string& path, CCrashInfo& info);
// Reads the report a run left and removes it, so that this run's own report cannot take its
// place before it is offered, nor a report that itself ends the program be offered forever.
bool TakeCrashReport(const std::string& path, CCrashInfo& info);

class CErrorReportDlg : public wxDialog {
 public:
  enum {
    IDD = 399,
    IDC_EMAIL = 1800,
    IDC_DESCRIPTION = 1799,
    IDC_DETAILS_LINK = 1803,
    IDC_HEADING = 1802,
    IDC_BANNER = 1031,
    IDC_HEADLINE = 1101
  };

  CErrorReportDlg(wxWindow* parent, const CCrashInfo& info);

  std::string BuildSummary() const;
  std::string BuildDetails() const;
  // The form as name;;value pairs.
  std::string BuildFormText(const std::string& email, const std::string& description) const;
  // Posts the form and tells the user how it went. True when the report reached the server.
  bool Send();

  wxTextCtrl* EmailEdit() const { return m_pEmail; }
  wxTextCtrl* DescriptionEdit() const { return m_pDescription; }
  // Where reports go: the setting "ErrorReportUrl" in section "Settings".
  static std::string ReportUrl();

 private:
  void ShowDetails();

  CCrashInfo m_info;
  wxTextCtrl* m_pEmail = nullptr;
  wxTextCtrl* m_pDescription = nullptr;
  wxStaticText* m_pLink = nullptr;
};

// At start-up: when the last run left a report, asks to send it and removes it afterwards.
void OfferPendingCrashReport(wxWindow* parent, const std::string& reportPath);
// Asks to send a report taken before.
void OfferCrashReport(wxWindow* parent, const CCrashInfo& info);
