#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CXmlDocument;

// Sends a support request to the support service's web form: what the person typed, joined with
// a report on the computer, written as one XML text ("QXTechInfo"), enciphered with the string
// cipher and posted as an HTML form. The request goes over HTTPS only, and the person sees what
// will be sent before anything leaves the computer.
class CTechSupportRequest {
 public:
  // Settings (profile section "Settings") and their defaults.
  static constexpr const char* kCipherKeySetting = "SupportRequestCipherKey";
  static constexpr const char* kDefaultCipherKey = "q3Tz8wPn4Lx2Rm6Hy1Jd5Vb9Ks";
  static constexpr const char* kEndpointSetting = "SupportRequestUrl";
  static constexpr const char* kDefaultEndpoint = "https://support.corvana.com/kivra/request";
  static std::string CipherKey();
  static std::string DefaultEndpointUrl();

  CTechSupportRequest() = default;
  virtual ~CTechSupportRequest() = default;

  // Collects the report, builds and enciphers the XML, shows it for confirmation, posts the form
  // and reports the outcome: the server's answer, or empty and an error text.
  virtual void Submit(std::string& response, std::string& error);
  // Adds a block of a derived class after "SystemInfo"; this class adds nothing.
  virtual void AddExtraInfo(CXmlDocument& xml) {}

  void CollectSystemInfo();
  std::string BuildXml();
  // The form text Submit posts for a given XML text ("Name;;...;;XMLData;;...").
  std::string BuildFormText(const std::string& xmlText) const;
  // Base64 text broken into lines of 80 characters, with a line break before the first and
  // after the last.
  static std::string BreakLines(const std::string& base64);

  // What the computer report is made of; tests replace it.
  struct SystemFacts {
    std::optional<std::string> os;            // the system's name and version
    std::optional<std::string> platformInfo;  // kernel and machine
    unsigned processorMHz = 0;                // 0: unknown
    bool haveMemory = false;
    uint64_t physTotal = 0, physFree = 0, pageTotal = 0, pageFree = 0, virtTotal = 0, virtFree = 0;
    std::string ip;                           // empty: unknown
    struct Drive {
      std::string name;  // mount point
      int type = 3;
      std::string fileSystem;
      bool haveSize = false;
      uint64_t totalBytes = 0, freeBytes = 0;
    };
    std::vector<Drive> drives;
    bool haveDisplay = false;
    int width = 0, height = 0, bitsPerPixel = 0;
    std::optional<bool> smallFonts;           // system font at most 16 pixels high
    std::string tempDir;                      // empty: unknown
  };
  using FactsSource = std::function<SystemFacts()>;
  static void SetFactsSource(FactsSource source);  // empty restores the real one
  static SystemFacts GatherSystemFacts();

  // Shows what will be sent (the XML text before it is enciphered) and asks whether to send it.
  // Tests replace it; an empty function restores the dialog.
  using Confirmation = std::function<bool(const std::string& xmlText)>;
  static void SetConfirmation(Confirmation confirm);

  // Filled by the caller.
  std::string m_strEndpointUrl;
  std::string m_strName;
  std::string m_strCompany;
  std::string m_strEmail;
  std::string m_strPhone;
  std::string m_strType;
  std::string m_strSubject;
  std::string m_strMessage;
  std::string m_strPolicyID;
  std::string m_strProductID;
  std::string m_strProductName;
  std::string m_strProductVersion;
  // Filled by CollectSystemInfo.
  std::string m_strOS;
  std::string m_strProcessor;
  std::string m_strMemory;
  std::string m_strIP;
  std::string m_strDrives;
  std::string m_strDisplay;
  std::string m_strPlatformInfo;
  std::string m_strFontSize;
  std::string m_strTempDir;
};
