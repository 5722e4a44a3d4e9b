#pragma once
// The clipboard held by another program: a connection of its own to the display owns it and
// hands its text to whoever asks. The toolkit then fetches a pasted text through the server,
// after the paste command has returned, as it does for text copied in another program; text
// the test program put there itself comes at once.
#include <memory>
#include <string>

namespace kwtest {

class ForeignClipboard {
 public:
  explicit ForeignClipboard(const std::string& text);
  ~ForeignClipboard();
  ForeignClipboard(const ForeignClipboard&) = delete;
  ForeignClipboard& operator=(const ForeignClipboard&) = delete;
  // False when the display could not be reached or the clipboard not taken.
  bool Owned() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace kwtest
