/*
 * Checks the path of a crash from the dying process to the posted report. Crashes are staged in
 * forked children, because the handler lets the process die; the parent waits for the child and
 * then reads the report file it left. The dialog tests start from a hand-made crash record and
 * compare the texts built from it, then send the form to a local server or to an address that must
 * be refused. Each fixture test works in a temporary configuration folder, so reports and settings
 * stay apart from the user's own.
 */
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "foundation/HttpFormPost.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "shell/ErrorReport.h"
#include "tests/common/GuiTest.h"
#include "tests/common/LoopbackHttpServer.h"
#include "tests/common/TempConfigHome.h"

namespace {

class ErrorReport : public kwtest::TempConfigHome {
 protected:
  std::string ReportPath() const { return Dir() + "/crash-report.txt"; }
};

TEST_F(ErrorReport, FatalSignalWritesTheReportFile) {
  struct Case {
    int signal;
    uint32_t code;
    const char* name;
  };
  // Signals are reported under Windows exception codes. The code used for SIGABRT has no name in
  // the table, so an empty name is the right answer there.
  const Case cases[] = {{SIGSEGV, 0xC0000005, "EXCEPTION_ACCESS_VIOLATION"},
                        {SIGILL, 0xC000001D, "EXCEPTION_ILLEGAL_INSTRUCTION"},
                        {SIGABRT, 0x40000015, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    // The loop reuses one path; a report left by the previous signal could otherwise be read as
    // the result of this one.
    std::filesystem::remove(ReportPath());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The handler is installed in the child alone, so the test process keeps its own signal
      // handling.
      InstallCrashHandler(ReportPath());
      ::raise(c.signal);
      _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The process still dies of its signal, as it would without the handler.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), c.signal);
    CCrashInfo info;
    ASSERT_TRUE(ReadCrashReport(ReportPath(), info));
    EXPECT_TRUE(info.known);
    EXPECT_EQ(info.signal, c.signal);
    EXPECT_EQ(info.code, c.code);
    EXPECT_EQ(ExceptionName(info.code), c.name);
    EXPECT_FALSE(info.version.empty());
  }
}

TEST_F(ErrorReport, UncaughtExceptionWritesTheReportFile) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstallCrashHandler(ReportPath());
    // Terminating directly stands for an exception nobody caught. The report must carry the code
    // checked below and not 0x40000015, the one a plain SIGABRT gets.
    std::terminate();
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  CCrashInfo info;
  ASSERT_TRUE(ReadCrashReport(ReportPath(), info));
  EXPECT_EQ(info.code, 0xE06D7363u);
  EXPECT_EQ(ExceptionName(info.code), "");
}

// The program's assertion handler, in a child that installs it as the program does: the
// assertion goes to standard error and into the run's report at once, the run goes on without
// a box (one would wait for an answer forever), and a crash later keeps it in its report.
TEST_F(ErrorReport, ToolkitAssertionIsLoggedAndReportedWithoutABox) {
  const std::string log = Dir() + "/stderr.txt";
  const auto runChild = [&](bool crash) {
    const pid_t child = fork();
    if (child == 0) {
      // Standard error goes to a file before the handlers are installed, so the parent can read
      // what the assertion printed.
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 2);
      InstallCrashHandler(ReportPath());
      InstallAssertionReport();
      // A message box would be one more top-level window. The count is compared at the end, and
      // exit code 3 tells a leftover window from a normal run.
      const size_t windows = wxTopLevelWindows.GetCount();
      // The same one again (a paint's, a drag's): the report holds it once.
      for (int i = 0; i < 3; ++i) wxFAIL_MSG("the sample assertion");
      // The condition is false in practice, and unlike the plain failure above it carries an
      // expression, whose text must appear in the report.
      wxASSERT_MSG(windows > 1000, "a second one");
      if (crash) ::raise(SIGSEGV);
      _exit(wxTopLevelWindows.GetCount() == windows ? 0 : 3);
    }
    int status = 0;
    // Polling without blocking puts a limit on the wait: a child stuck in a box would otherwise
    // hang the whole test run. After 20 seconds it is killed and then collected, so that no zombie
    // remains, and the status shows the kill.
    const bool ended = kwtest::WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; },
                                       std::chrono::seconds(20));
    if (!ended) {
      ::kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    EXPECT_TRUE(ended) << "the assertion waited for an answer";
    return status;
  };

  std::filesystem::remove(ReportPath());
  const int status = runChild(false);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::ifstream in(log);
  const std::string said((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(said.find("toolkit assertion"), std::string::npos) << said;
  EXPECT_NE(said.find("the sample assertion"), std::string::npos) << said;
  CCrashInfo info;
  ASSERT_TRUE(ReadCrashReport(ReportPath(), info));
  // Four assertions fired, but the three identical ones count once, which leaves two entries in
  // order of first appearance.
  ASSERT_EQ(info.assertions.size(), 2u);
  EXPECT_NE(info.assertions[0].find("ErrorReportTest.cpp("), std::string::npos);
  EXPECT_NE(info.assertions[0].find("the sample assertion"), std::string::npos);
  EXPECT_NE(info.assertions[1].find("\"windows > 1000\" failed: a second one"), std::string::npos)
      << info.assertions[1];
  EXPECT_FALSE(info.version.empty());

  // Without this the report of the first run, with the same two assertions, could hide a crash
  // report that lost them.
  std::filesystem::remove(ReportPath());
  const int crashed = runChild(true);
  ASSERT_TRUE(WIFSIGNALED(crashed) && WTERMSIG(crashed) == SIGSEGV) << crashed;
  ASSERT_TRUE(ReadCrashReport(ReportPath(), info));
  EXPECT_EQ(info.signal, SIGSEGV);
  EXPECT_EQ(ExceptionName(info.code), "EXCEPTION_ACCESS_VIOLATION");
  EXPECT_EQ(info.assertions.size(), 2u);
}

TEST(ErrorReportNames, SignalsMapToTheKnownCodes) {
  // SIGFPE alone is not specific enough; the signal's detail code selects integer division by
  // zero.
  EXPECT_EQ(ExceptionCodeForSignal(SIGFPE, FPE_INTDIV), 0xC0000094u);
  EXPECT_EQ(ExceptionName(0xC0000094), "EXCEPTION_INT_DIVIDE_BY_ZERO");
  EXPECT_EQ(ExceptionName(ExceptionCodeForSignal(SIGBUS, BUS_ADRALN)),
            "EXCEPTION_DATATYPE_MISALIGNMENT");
  EXPECT_EQ(ExceptionName(0xC00000FD), "EXCEPTION_STACK_OVERFLOW");
  EXPECT_EQ(ExceptionName(0x12345678), "");
}

TEST(ErrorReportFile, DamagedOrMissingReportIsNoReport) {
  CCrashInfo info;
  EXPECT_FALSE(ReadCrashReport("/nonexistent/crash-report.txt", info));
  char tmpl[] = "/tmp/kw-report-XXXXXX";
  const int fd = mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  // Seven letters, a line feed and two control bytes make the 10 bytes. The file exists and can be
  // read, so it is the content that must be rejected.
  ASSERT_EQ(write(fd, "garbage\n\x01\x02", 10), 10);
  close(fd);
  EXPECT_FALSE(ReadCrashReport(tmpl, info));
  std::filesystem::remove(tmpl);
}

class ErrorReportDialog : public kwtest::TempConfigHome {};

// The two addresses differ by 0x400000, so a text that shows the wrong one is noticed: the summary
// uses 0x1a2b, the details list both.
CCrashInfo SampleCrash() {
  CCrashInfo info;
  info.known = true;
  info.code = 0xC0000005;
  info.address = 0x401a2b;
  info.codeAddress = 0x1a2b;
  info.signal = SIGSEGV;
  info.version = "6.0.0.0";
  return info;
}

TEST_F(ErrorReportDialog, SummaryDetailsAndForm) {
  KW_REQUIRE_DISPLAY();
  // A default record has no known crash, and both texts then fall back to the same sentence.
  CErrorReportDlg unknown(nullptr, CCrashInfo{});
  EXPECT_EQ(unknown.BuildSummary(), "Unknown error.");
  EXPECT_EQ(unknown.BuildDetails(), "Unknown error.");

  CErrorReportDlg dlg(nullptr, SampleCrash());
  EXPECT_EQ(dlg.BuildSummary(), "KWS60PRO-CM (6.0.0.0): EXCEPTION_ACCESS_VIOLATION (0x1a2b)");
  const std::string details = dlg.BuildDetails();
  // Searching backwards from position 0 tests for a prefix. The comparison stops at the operating
  // system, whose description depends on the machine.
  EXPECT_EQ(details.rfind("Product: Kivra Workshop 6.0 Commercial\r\nVersion: 6.0.0.0\r\n"
                          "Exception: EXCEPTION_ACCESS_VIOLATION (0xc0000005)\r\n"
                          "Address: 0x401a2b\r\nCode Address: 0x1a2b\r\nOperating System: ",
                          0),
            0u);
  // The assertions of the run follow, one line each.
  CCrashInfo asserted = SampleCrash();
  asserted.assertions = {"menu.cpp(12) in Append: \"id < 32767\" failed"};
  CErrorReportDlg withAssertion(nullptr, asserted);
  EXPECT_TRUE(withAssertion.BuildDetails().ends_with(
      "\r\nToolkit Assertion: menu.cpp(12) in Append: \"id < 32767\" failed\r\n"));
  withAssertion.Destroy();
  // Empty input is replaced by fixed placeholder texts, so the fields of the form keep their
  // places between the ";;" separators.
  const std::string form = dlg.BuildFormText("", "");
  EXPECT_NE(form.find("Description not provided by user.;;Email;;EmailAddressNotSupplied;;"),
            std::string::npos);
  EXPECT_EQ(form.rfind("ScoutUserName;;", 0), 0u);
  EXPECT_NE(form.find(";;ScoutProject;;Kivra Workshop 6.0 ScoutSubmit;;ScoutArea;;Design;;"
                      "Description;;KWS60PRO-CM"),
            std::string::npos);
  EXPECT_TRUE(form.ends_with("ForceNewBug;;0;;ScoutDefaultMessage;;Thank you for your "
                             "submission.;;FriendlyResponse;;0"));
  const std::string given = dlg.BuildFormText("me@example.com", "Clicked Preview");
  EXPECT_NE(given.find("\r\nClicked Preview;;Email;;me@example.com;;"), std::string::npos);
  dlg.Destroy();
  unknown.Destroy();
}

TEST_F(ErrorReportDialog, SendPostsTheFormAndShowsTheAnswer) {
  KW_REQUIRE_DISPLAY();
  kwtest::LoopbackHttpServer server(
      kwtest::HttpAnswer(200, "<Response><Success>Report 42 received.</Success></Response>"));
  // The address comes from the settings, so it must be written before sending. Plain HTTP is
  // accepted here because the server runs on the local machine.
  EXPECT_TRUE(platform::profile::WriteString("Settings", "ErrorReportUrl",
                                             server.Url("/prodscripts/scoutSubmit.php")));
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  CErrorReportDlg dlg(nullptr, SampleCrash());
  dlg.DescriptionEdit()->SetValue("Opened a page");
  EXPECT_TRUE(dlg.Send());
  // The server must have finished before its recorded header and body are read.
  server.Join();
  SCOPED_TRACE(server.headerBlock + server.body);
  // The expected values pass through the poster's own encoding, since the body holds escaped text
  // and a plain search could miss them.
  EXPECT_NE(server.body.find("Description=" + CHttpFormPoster::EncodeValue("KWS60PRO-CM")),
            std::string::npos);
  EXPECT_NE(server.body.find(CHttpFormPoster::EncodeValue("Opened a page")), std::string::npos);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, "Report 42 received.");
  EXPECT_EQ(prompt.messages[0].caption, "Success");
  dlg.Destroy();
}

TEST_F(ErrorReportDialog, FailedSendSaysSo) {
  KW_REQUIRE_DISPLAY();
  // Plain HTTP to another host is refused: reports travel over HTTPS only.
  EXPECT_TRUE(platform::profile::WriteString("Settings", "ErrorReportUrl",
                                             "http://reports.example.invalid/x"));
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  CErrorReportDlg dlg(nullptr, SampleCrash());
  // Failure is reported twice: by the result, and by one error message to the user. The reserved
  // .invalid name can't resolve, so no real host is contacted even if the refusal were lost.
  EXPECT_FALSE(dlg.Send());
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text.rfind("The error report could not be sent.", 0), 0u);
  EXPECT_EQ(prompt.messages[0].icon, platform::MessageIcon::Error);
  dlg.Destroy();
}

}  // namespace
