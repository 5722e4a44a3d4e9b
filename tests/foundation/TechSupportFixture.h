/*
 * Shared groundwork for the support request tests. Each test runs in a temporary configuration
 * home, with a facts source that knows nothing and a confirmation callback that records the XML it
 * is shown and answers with `accept`. A test swaps in `Known` or its own source before it
 * collects, then reads form values back through `Field` and `Decipher`. The hooks are static, so
 * `TearDown` must clear them after each test.
 */
#pragma once
#include <gtest/gtest.h>

#include "foundation/ComponentInfo.h"
#include "foundation/HttpFormPost.h"
#include "foundation/StringCipher.h"
#include "foundation/StringUtil.h"
#include "foundation/TechSupportRequest.h"
#include "platform/profile/Profile.h"
#include "tests/common/LoopbackHttpServer.h"
#include "tests/common/TempConfigHome.h"

namespace techsupport_test {

using Facts = CTechSupportRequest::SystemFacts;

// A computer on which nothing can be found out.
inline Facts Unknown() { return Facts{}; }

inline Facts Known() {
  Facts f;
  f.os = "Debian GNU/Linux 12 (bookworm)";
  f.platformInfo = "Linux 6.1.0 x86_64";
  f.processorMHz = 2400;
  f.haveMemory = true;
  // 3 * 1024 + 1023 is 4095 bytes, one short of 4 KB, so the expected "3 KB" shows that sizes are
  // cut off, not rounded.
  f.physTotal = 8ull << 30, f.physFree = 3 * 1024 + 1023;
  f.pageTotal = 2048, f.pageFree = 1024;
  f.virtTotal = 10ull << 30, f.virtFree = 5ull << 30;
  f.ip = "192.168.1.20";
  // One drive per type code, with 9 as a code that has no name. The `false` entry has no sizes to
  // report, and the 5 extra bytes must vanish in whole megabytes.
  f.drives = {{"/", 3, "ext4", true, 38154ull << 20, (21010ull << 20) + 5},
              {"/media/cdrom", 5, "iso9660", false, 0, 0},
              {"/mnt/share", 4, "nfs4", true, 1ull << 40, 0},
              {"/tmp", 6, "tmpfs", true, 512ull << 20, 500ull << 20},
              {"/media/usb", 2, "vfat", true, 1ull << 30, 1ull << 29},
              {"/odd", 9, "xfs", true, 0, 0}};
  f.haveDisplay = true, f.width = 1280, f.height = 1024, f.bitsPerPixel = 24;
  f.smallFonts = true;
  f.tempDir = "/tmp";
  return f;
}

class TechSupport : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    CTechSupportRequest::SetFactsSource(Unknown);
    CTechSupportRequest::SetConfirmation([this](const std::string& xml) {
      confirmed.push_back(xml);
      return accept;
    });
  }
  // The confirmation lambda captures `this`, so leaving it installed would let a later call reach
  // a destroyed fixture.
  void TearDown() override {
    CTechSupportRequest::SetFactsSource(nullptr);
    CTechSupportRequest::SetConfirmation(nullptr);
    CComponentInfo::SetVersionSource(nullptr);
    SetDocumentFolderSettings(nullptr);
    TempConfigHome::TearDown();
  }
  // The value of a form field of a form text.
  static std::string Field(const std::string& form, const std::string& name) {
    CDelimitedStringList tokens;
    // Empty tokens must be kept: names and values alternate, so dropping one empty value would
    // shift every pair after it.
    tokens.SetText(form, ";;", true);
    for (int i = 0; i + 1 < tokens.GetCount(); i += 2)
      if (tokens.GetAt(i) == name) return tokens.GetAt(i + 1);
    // Differs from "", so a missing field can't pass for an empty one.
    return "<missing>";
  }
  static std::string Decipher(const std::string& broken, const std::string& key) {
    std::string b64;
    // The enciphered value is broken into lines for sending; the breaks are not part of the Base64
    // text.
    for (char c : broken)
      if (c != '\r' && c != '\n') b64 += c;
    CStringCipher cipher;
    return cipher.DecryptFromBase64(b64, key);
  }
  std::vector<std::string> confirmed;
  // Read when the callback runs, so a test may change it between two submissions.
  bool accept = true;
};

inline const char* const kEmptyXml =
    "<QXTechInfo>\r\n"
    "<RequestInfo>\r\n<Name/>\r\n<Company/>\r\n<Email/>\r\n<Phone/>\r\n<Type/>\r\n<Subject/>\r\n"
    "<Message/>\r\n<PolicyID/>\r\n<ProductID/>\r\n</RequestInfo>\r\n"
    "<ProductInfo>\r\n<Name/>\r\n<Version/>\r\n</ProductInfo>\r\n"
    "<SystemInfo>\r\n<OS>Unknown</OS>\r\n<PlatformInfo>Unknown</PlatformInfo>\r\n"
    "<Processor>Unknown</Processor>\r\n<Memory>Unknown</Memory>\r\n<IP>Unknown</IP>\r\n"
    "<Drives/>\r\n<Display>Unknown</Display>\r\n<FontSize>Unknown</FontSize>\r\n"
    "<TempDir>Unknown</TempDir>\r\n</SystemInfo>\r\n"
    "</QXTechInfo>\r\n";

}  // namespace techsupport_test

using namespace techsupport_test;
