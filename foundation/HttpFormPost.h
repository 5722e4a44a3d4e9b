#pragma once
#include <cstdint>
#include <string>

// Sends one HTML form as an HTTP POST with a form-urlencoded body and keeps the server's answer.
// The form is one text of names and values separated by ";;". Blocks the calling thread.
class CHttpFormPoster {
 public:
  // Result codes of Post.
  enum : int { kOk = 0, kNoSession = 1, kNoConnection = 2, kNoRequest = 3, kSendFailed = 4 };

  CHttpFormPoster() = default;
  virtual ~CHttpFormPoster() = default;
  virtual void OnStatus(uint32_t, uint32_t, uint32_t, uint32_t) {}

  // user and password may be null. port 0 means the scheme's own port; otherwise it is used in
  // place of the URL's.
  int Post(const std::string& url, const std::string& formText, const char* user,
           const char* password, int port);

  // Refuse anything but https:// addresses.
  void SetHttpsOnly(bool httpsOnly) { m_bHttpsOnly = httpsOnly; }
  bool IsPosting() const { return m_bPosting; }

  const std::string& GetResponseText() const { return m_strResponse; }
  const std::string& GetErrorText() const { return m_strError; }

  static std::string EncodeFormFields(const std::string& formText);
  static std::string EncodeValue(const std::string& value);

  static constexpr const char* kContentType = "Content-Type: application/x-www-form-urlencoded";
  static constexpr const char* kUserAgent = "Corvana Product";

 protected:
  std::string m_strResponse;
  std::string m_strError;
  bool m_bPosting = false;
  bool m_bHttpsOnly = false;
};
