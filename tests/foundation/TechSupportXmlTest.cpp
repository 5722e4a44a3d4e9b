/*
 * Checks what a support request would send and when it may send it. `BuildXml` gives the report,
 * `BuildFormText` puts it enciphered beside the plain fields, and `EncodeFormFields` turns that
 * text into the request body. The tests follow this path for an empty request, for special
 * characters and a changed key, and for the product variant's extra block. One test submits
 * instead, to show that a refused request stops before the server.
 */
#include "tests/foundation/TechSupportFixture.h"

TEST_F(TechSupport, EmptyRequestXmlAndFormOrder) {
  CTechSupportRequest req;
  req.CollectSystemInfo();
  const std::string xml = req.BuildXml();
  EXPECT_EQ(xml, kEmptyXml);
  const std::string body = CHttpFormPoster::EncodeFormFields(req.BuildFormText(xml));
  // XMLData starts with an encoded line break because the enciphered text is broken into lines
  // with a break in front.
  EXPECT_EQ(body.rfind("Name=&Company=&Email=&Phone=&Type=&Subject=&Message=&Product=&PolicyID="
                       "&Version=&ProductID=&XMLData=%0d%0a",
                       0),
            0u)
      << body;
  // One encoded CR LF is six characters long, so this compares exactly the final break.
  EXPECT_EQ(body.substr(body.size() - 6), "%0d%0a");
}

TEST_F(TechSupport, XmlIsEscapedAndEncipheredWithTheSettingKey) {
  CTechSupportRequest req;
  req.m_strName = "Ann O'Neil";
  req.m_strMessage = "if a < b && c > d";
  req.m_strProductName = "Kivra Workshop";
  req.CollectSystemInfo();
  const std::string xml = req.BuildXml();
  // Escaping belongs to the XML alone; the form fields checked below carry their text as typed.
  EXPECT_NE(xml.find("<Message>if a &lt; b &amp;&amp; c &gt; d</Message>"), std::string::npos) << xml;

  std::string form = req.BuildFormText(xml);
  EXPECT_EQ(Field(form, "Name"), "Ann O'Neil");
  EXPECT_EQ(Field(form, "Product"), "Kivra Workshop");
  EXPECT_EQ(Decipher(Field(form, "XMLData"), CTechSupportRequest::kDefaultCipherKey), xml);

  // The same request object is used again, so the key must be looked up on each `BuildFormText`
  // call, not once at construction.
  ASSERT_TRUE(platform::profile::WriteString("Settings", "SupportRequestCipherKey", "AnotherKey1234"));
  form = req.BuildFormText(xml);
  EXPECT_EQ(Decipher(Field(form, "XMLData"), "AnotherKey1234"), xml);
  EXPECT_NE(Decipher(Field(form, "XMLData"), CTechSupportRequest::kDefaultCipherKey), xml);
}

TEST_F(TechSupport, NothingLeavesWithoutHttpsAndConsent) {
  kwtest::LoopbackHttpServer server(kwtest::HttpAnswer(200, "ok"), std::chrono::milliseconds(300));
  CTechSupportRequest req;
  req.m_strEndpointUrl = server.Url("/form");
  std::string response = "old", error;
  req.Submit(response, error);
  EXPECT_EQ(response, "");
  EXPECT_NE(error.find("https://"), std::string::npos);
  // The scheme is checked before the user is asked: a plain http address never reaches the
  // confirmation.
  EXPECT_TRUE(confirmed.empty());

  accept = false;
  req.m_strEndpointUrl = "https://127.0.0.1:" + std::to_string(server.Port()) + "/form";
  req.Submit(response, error);
  EXPECT_EQ(error, "The support request was not sent.");
  ASSERT_EQ(confirmed.size(), 1u);
  // The user is shown the full report. The test never calls `CollectSystemInfo`, yet the system
  // fields already read "Unknown".
  EXPECT_EQ(confirmed[0], kEmptyXml);
  server.Join();
  EXPECT_EQ(server.requestLine, "");  // the server never heard of it
}

namespace {
// Fixed paths, some mixing slashes and backslashes, which must reach the XML unchanged.
struct Folders : IDocumentFolderSettings {
  std::string InstallFolder() const override { return "/opt/kivra"; }
  std::string ObjectPluginsFolder() const override { return "/opt/kivra\\Plugins\\Objects"; }
  std::string ActionPluginsFolder() const override { return "/opt/kivra\\Plugins\\Actions"; }
  std::string TransitionsPluginsFolder() const override { return "/opt/kivra\\Plugins\\Transitions"; }
  std::string ProjectBaseFolder() const override { return "/home/ann/Kivra Projects"; }
  std::string TempFilesFolder() const override { return "/tmp/kivra"; }
  std::string PrefsFileLocation() const override { return "/home/ann/.config/kivra/prefs.xml"; }
};
}  // namespace

TEST_F(TechSupport, ProductBlockFollowsSystemInfo) {
  Folders folders;
  SetDocumentFolderSettings(&folders);
  CComponentInfo::SetVersionSource([](int component, uint16_t v[4]) {
    // Only the browser component reports a version; `false` for the others is why no Flash element
    // is expected below.
    if (component != CComponentInfo::kWebBrowser) return false;
    v[0] = 2, v[1] = 40, v[2] = 5, v[3] = 0;
    return true;
  });
  CProductTechSupportRequest req;
  req.CollectSystemInfo();
  const std::string xml = req.BuildXml();
  // The product block sits between the end of SystemInfo and the closing root tag. The four
  // version numbers 2, 40, 5, 0 are joined with dots.
  const std::string tail =
      "</SystemInfo>\r\n<KQW50-Specific>\r\n<InstallFolder>/opt/kivra</InstallFolder>\r\n"
      "<ObjectPluginsFolder>/opt/kivra\\Plugins\\Objects</ObjectPluginsFolder>\r\n"
      "<ActionPluginsFolder>/opt/kivra\\Plugins\\Actions</ActionPluginsFolder>\r\n"
      "<TransitionsPluginsFolder>/opt/kivra\\Plugins\\Transitions</TransitionsPluginsFolder>\r\n"
      "<ProjectBaseFolder>/home/ann/Kivra Projects</ProjectBaseFolder>\r\n"
      "<TempFilesFolder>/tmp/kivra</TempFilesFolder>\r\n"
      "<PrefsFileLocation>/home/ann/.config/kivra/prefs.xml</PrefsFileLocation>\r\n"
      "<IEVersion>2.40.5.0</IEVersion>\r\n</KQW50-Specific>\r\n</QXTechInfo>\r\n";
  // Stops the test if the XML is shorter than the tail, since the unsigned subtraction below would
  // wrap and `substr` would throw.
  ASSERT_GE(xml.size(), tail.size());
  EXPECT_EQ(xml.substr(xml.size() - tail.size()), tail) << xml;
  EXPECT_EQ(xml.find("FlashVersion"), std::string::npos);
}
