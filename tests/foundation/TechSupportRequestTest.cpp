/*
 * Checks the texts a support request makes from system facts, the line breaking of long values,
 * and the error for a failed connection. The facts tests install a source, call
 * `CollectSystemInfo` and compare the request's public fields. The connection test submits to a
 * loopback server and looks at the two output strings.
 */
#include "tests/foundation/TechSupportFixture.h"

TEST_F(TechSupport, ReportTextsFromTheComputer) {
  CTechSupportRequest::SetFactsSource(Known);
  CTechSupportRequest req;
  req.CollectSystemInfo();
  EXPECT_EQ(req.m_strOS, "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(req.m_strPlatformInfo, "Linux 6.1.0 x86_64");
  EXPECT_EQ(req.m_strProcessor, "Speed = 2400");
  // Bytes become whole kilobytes: 8 << 30 divided by 1024 is 8388608.
  EXPECT_EQ(req.m_strMemory,
            "8388608 KB Physical Total, 3 KB Physical Free, 2 KB Paging Total, 1 KB Paging Free, "
            "10485760 KB Virtual Total, 5242880 KB Virtual Free");
  EXPECT_EQ(req.m_strIP, "192.168.1.20");
  // Sizes here are whole megabytes, so 1 << 40 bytes give 1048576. A drive without sizes keeps the
  // ", " before its parenthesis.
  EXPECT_EQ(req.m_strDrives,
            "/ (Hard Drive, ext4, 38154 MB Total, 21010 MB Free) | /media/cdrom (CD-ROM, iso9660, ) | "
            "/mnt/share (Network, nfs4, 1048576 MB Total, 0 MB Free) | "
            "/tmp (RAM Disk, tmpfs, 512 MB Total, 500 MB Free) | "
            "/media/usb (Removable, vfat, 1024 MB Total, 512 MB Free) | "
            "/odd (Unknown, xfs, 0 MB Total, 0 MB Free)");
  EXPECT_EQ(req.m_strDisplay, "1280x1024 - 24 bpp");
  EXPECT_EQ(req.m_strFontSize, "Small Fonts");
  EXPECT_EQ(req.m_strTempDir, "/tmp");

  // Collecting again on the same request must replace the earlier texts, not add to them.
  CTechSupportRequest::SetFactsSource([] {
    Facts f = Known();
    f.smallFonts = false;
    f.drives = {{"/media/cdrom", 5, "iso9660", false, 0, 0}};
    return f;
  });
  req.CollectSystemInfo();
  EXPECT_EQ(req.m_strFontSize, "Large Fonts");
  // The trailing separator goes, and with it the blank before the closing parenthesis's comma.
  EXPECT_EQ(req.m_strDrives, "/media/cdrom (CD-ROM, iso9660, )");

  // The real computer: every field gets a text.
  CTechSupportRequest::SetFactsSource(nullptr);
  req.CollectSystemInfo();
  EXPECT_FALSE(req.m_strOS.empty());
  EXPECT_NE(req.m_strMemory, "Unknown");
  EXPECT_NE(req.m_strTempDir, "Unknown");
}

TEST(TechSupportLines, EightyCharactersALine) {
  const std::string a160(160, 'A'), a172(172, 'B');
  // A length that is a multiple of 80 ends in an extra empty line; 172 characters split into 80,
  // 80 and 12 and end in a single break.
  EXPECT_EQ(CTechSupportRequest::BreakLines(a160),
            "\r\n" + a160.substr(0, 80) + "\r\n" + a160.substr(80) + "\r\n\r\n");
  EXPECT_EQ(CTechSupportRequest::BreakLines(a172),
            "\r\n" + a172.substr(0, 80) + "\r\n" + a172.substr(80, 80) + "\r\n" + a172.substr(160) + "\r\n");
  // Zero is a multiple of 80 too, so only the leading and the final break remain.
  EXPECT_EQ(CTechSupportRequest::BreakLines(""), "\r\n\r\n");
}

TEST_F(TechSupport, HttpsToAServerWithoutTlsFailsAtTheConnection) {
  kwtest::LoopbackHttpServer server(kwtest::HttpAnswer(200, "ok"));
  CTechSupportRequest req;
  req.m_strEndpointUrl = "https://127.0.0.1:" + std::to_string(server.Port()) + "/form";
  // Starts non-empty to show that a failed submission clears the response.
  std::string response = "old", error;
  req.Submit(response, error);
  EXPECT_EQ(response, "");
  // `rfind` with position 0 matches only at the start, so this is a prefix check; the rest of the
  // message may vary.
  EXPECT_EQ(error.rfind("Could not create HTTP connection: ", 0), 0u) << error;
  server.Join();
}

