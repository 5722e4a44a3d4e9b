/*
 * Exercises a form poster twice over: first the pure text encoding, then real posts to an HTTP
 * server on the loopback address. Each network test gives the server its answer beforehand, posts
 * to it, and compares the return code, the error text and the response text. A result of 0 means
 * the answer arrived; the other codes checked here tell a failed connection, a refused URL and an
 * error status apart.
 */
#include <gtest/gtest.h>

#include "foundation/HttpFormPost.h"
#include "tests/common/LoopbackHttpServer.h"

TEST(HttpFormEncoding, FormTextBecomesTheBody) {
  // Pieces between ";;" alternate between name and value, and a missing value counts as empty. A
  // trailing ";;" after a value opens one more field with an empty name, so "K;;v;;" gives
  // "K=v&=". A single ";" is data. Bytes are escaped one by one in lower-case hex.
  const std::pair<const char*, const char*> cases[] = {
      {"Name;;;;Company;;X", "Name=&Company=X"},
      {"Name;;Ann;;Company", "Name=Ann&Company="},
      {"Message;;a b&c", "Message=a%20b%26c"},
      {"Text;;caf\xE9", "Text=caf%e9"},
      {"Text;;caf\xC3\xA9", "Text=caf%c3%a9"},
      {"Lines;;1\r\n2", "Lines=1%0d%0a2"},
      {"Data;;ab+/cd==", "Data=ab%2b%2fcd%3d%3d"},
      {"K;;v;;", "K=v&="},
      {"Only", "Only="},
      {"Semi;;a;b", "Semi=a%3bb"},
  };
  for (const auto& [form, body] : cases) EXPECT_EQ(CHttpFormPoster::EncodeFormFields(form), body) << form;
  // Only letters and digits stay as they are, and a space becomes %20, not "+".
  EXPECT_EQ(CHttpFormPoster::EncodeValue("AZaz09-_.~ "), "AZaz09%2d%5f%2e%7e%20");
}

TEST(HttpFormPost, LoopbackServerSeesExactRequest) {
  // The explicit length 11 keeps the zero byte inside the answer; the response text is expected to
  // stop there.
  kwtest::LoopbackHttpServer server(kwtest::HttpAnswer(200, std::string("Thanks\0tail", 11)));
  ASSERT_GT(server.Port(), 0);
  CHttpFormPoster poster;
  // The URL's own port is not used: the port argument is.
  const std::string url = "http://127.0.0.1:1/support/form.php?lang=en";
  ASSERT_EQ(poster.Post(url, "Name;;A B;;Company;;", nullptr, nullptr, server.Port()), 0)
      << poster.GetErrorText();
  server.Join();
  EXPECT_EQ(server.requestLine, "POST /support/form.php?lang=en HTTP/1.1");
  EXPECT_EQ(server.body, "Name=A%20B&Company=");
  EXPECT_EQ(server.headers["content-type"], "application/x-www-form-urlencoded");
  EXPECT_EQ(server.headers["user-agent"], "Corvana Product");
  EXPECT_EQ(server.headers["content-length"], "19");
  EXPECT_EQ(server.headers.count("expect"), 0u);
  EXPECT_EQ(poster.GetResponseText(), "Thanks");
  EXPECT_EQ(poster.GetErrorText(), "");
  EXPECT_FALSE(poster.IsPosting());
}

TEST(HttpFormPost, LongAnswerIsReadToItsEnd) {
  const std::string answer(200000, 'x');
  kwtest::LoopbackHttpServer server(kwtest::HttpAnswer(200, answer));
  CHttpFormPoster poster;
  // With 0 as the port argument, only the URL leads to the server.
  ASSERT_EQ(poster.Post(server.Url("/"), "a;;b", nullptr, nullptr, 0), 0) << poster.GetErrorText();
  EXPECT_EQ(poster.GetResponseText(), answer);
}

TEST(HttpFormPost, ServerErrorIsAFailedSend) {
  kwtest::LoopbackHttpServer server(kwtest::HttpAnswer(500, "broken"));
  CHttpFormPoster poster;
  EXPECT_EQ(poster.Post(server.Url("/"), "a;;b", nullptr, nullptr, 0), 4);
  EXPECT_EQ(poster.GetErrorText(), "Send request failed: 500");
  EXPECT_EQ(poster.GetResponseText(), "");
}

TEST(HttpFormPost, UnreachableAndRefusedAddresses) {
  // A port nobody listens on: bind one, learn its number, close it again.
  int port = 0;
  {
    kwtest::LoopbackHttpServer probe("", std::chrono::milliseconds(1));
    port = probe.Port();
  }
  CHttpFormPoster poster;
  EXPECT_EQ(poster.Post("http://127.0.0.1/", "a;;b", nullptr, nullptr, port), 2);
  EXPECT_EQ(poster.GetErrorText(), "Could not create HTTP connection: 7");

  // Nobody listens on this port either, yet the result is 3 and not 2: the scheme is refused
  // before any connection is tried.
  EXPECT_EQ(poster.Post("ftp://127.0.0.1/x", "a;;b", nullptr, nullptr, port), 3);
  EXPECT_EQ(poster.GetErrorText(), "Could not open request: 1");

  // The URL that gave 2 above now gives 3.
  poster.SetHttpsOnly(true);
  EXPECT_EQ(poster.Post("http://127.0.0.1/", "a;;b", nullptr, nullptr, port), 3);
  EXPECT_EQ(poster.GetErrorText(), "Could not open request: 1");
}
