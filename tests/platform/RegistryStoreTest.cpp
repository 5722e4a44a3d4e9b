#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/profile/Profile.h"
#include "platform/profile/Registry.h"
#include "tests/common/TempConfigHome.h"

namespace reg = platform::registry;

class RegistryStore : public kwtest::TempConfigHome {};

TEST_F(RegistryStore, ValuesOfEveryTypeSurviveARestart) {
  const std::string key = std::string(reg::kProfileKey) + "\\Layout\\Bars";
  ASSERT_TRUE(reg::SetValue(reg::CurrentUser, key, "Title", reg::Value::FromString("  a=b; c  ")));
  ASSERT_TRUE(reg::SetValue(reg::CurrentUser, key, "Path",
                            reg::Value::FromString("%HOME%\\x", reg::ExpandString)));
  ASSERT_TRUE(reg::SetValue(reg::CurrentUser, key, "Bytes", reg::Value::FromBytes({10, 255, 0})));
  ASSERT_TRUE(reg::SetValue(reg::CurrentUser, key, "Count", reg::Value::FromDWord(0xFFFFFFFFu)));
  ASSERT_TRUE(reg::SetValue(reg::CurrentUser, key, "List",
                            reg::Value::FromStrings({"one", "t|wo", "", "th\\ree"})));
  // Texts that look like the store's own markers stay plain strings.
  ASSERT_TRUE(reg::SetValue(reg::CurrentUser, key, "Tricky", reg::Value::FromString("dword:12")));
  ASSERT_TRUE(reg::SetValue(reg::CurrentUser, key, "", reg::Value::FromString("default")));
  ASSERT_TRUE(reg::SetValue(reg::CurrentUser, key, "a/b@c", reg::Value::FromString("odd name")));
  Restart();

  auto v = reg::GetValue(reg::CurrentUser, key, "Title");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->type, reg::String);
  EXPECT_EQ(v->text, "  a=b; c  ");
  v = reg::GetValue(reg::CurrentUser, key, "Path");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->type, reg::ExpandString);
  EXPECT_EQ(v->text, "%HOME%\\x");
  v = reg::GetValue(reg::CurrentUser, key, "Bytes");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->type, reg::Binary);
  EXPECT_EQ(v->bytes, (std::vector<uint8_t>{10, 255, 0}));
  v = reg::GetValue(reg::CurrentUser, key, "Count");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->type, reg::DWord);
  EXPECT_EQ(v->dword, 0xFFFFFFFFu);
  v = reg::GetValue(reg::CurrentUser, key, "List");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->strings, (std::vector<std::string>{"one", "t|wo", "", "th\\ree"}));
  v = reg::GetValue(reg::CurrentUser, key, "Tricky");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->type, reg::String);
  EXPECT_EQ(v->text, "dword:12");
  v = reg::GetValue(reg::CurrentUser, key, "");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->text, "default");
  v = reg::GetValue(reg::CurrentUser, key, "a/b@c");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->text, "odd name");
  auto names = reg::ValueNames(reg::CurrentUser, key);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"", "Bytes", "Count", "List", "Path", "Title",
                                             "Tricky", "a/b@c"}));
}

TEST_F(RegistryStore, ProgramKeyIsTheProfileFileWithSectionsAsGroups) {
  ASSERT_TRUE(platform::profile::WriteInt("MissingControlsDlg", "Supress", 1));
  ASSERT_TRUE(platform::profile::WriteString("Paths", "Last", "/home/x/p.kw6"));
  Restart();
  EXPECT_EQ(platform::profile::GetInt("MissingControlsDlg", "Supress", 0), 1);
  EXPECT_EQ(platform::profile::GetString("Paths", "Last", ""), "/home/x/p.kw6");
  EXPECT_EQ(platform::profile::GetInt("MissingControlsDlg", "Other", 7), 7);

  std::ifstream in(Dir() + "/Corvana/Kivra Workshop 6.0/profile.ini");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("[MissingControlsDlg]"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("Supress="), std::string::npos) << text.str();
  // Keys are found without regard to case, as in the registry.
  EXPECT_TRUE(reg::KeyExists(reg::CurrentUser, "software\\corvana\\KIVRA WORKSHOP 6.0\\paths"));
  EXPECT_EQ(reg::Subkeys(reg::CurrentUser, "Software\\Corvana"),
            (std::vector<std::string>{"Kivra Workshop 6.0"}));
  EXPECT_TRUE(reg::KeyExists(reg::CurrentUser, "Software"));
  EXPECT_FALSE(reg::KeyExists(reg::LocalMachine, "Software"));
}

// Remembered values written in a batch (nested ones too) reach the file together when the
// outermost batch ends, and a restart then reads them all.
TEST_F(RegistryStore, ABatchOfRememberedValuesReachesTheFileWhenItEnds) {
  namespace pr = platform::profile;
  const std::string file = Dir() + "/Corvana/Kivra Workshop 6.0/profile.ini";
  const auto fileText = [&file] {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  ASSERT_TRUE(pr::WriteInt("Placement", "Left", 1));
  {
    const pr::CRememberBatch outer;
    pr::RememberInt("Placement", "Left", 10);
    {
      const pr::CRememberBatch inner;
      pr::RememberString("Recent File List", "File1", "/p/a.kw6");
    }
    pr::RememberInt("Placement", "Top", 20);
    EXPECT_EQ(pr::GetInt("Placement", "Left", 0), 10);  // read back before the file has it
    EXPECT_EQ(fileText().find("/p/a.kw6"), std::string::npos);
    EXPECT_EQ(fileText().find("Top="), std::string::npos);
  }
  EXPECT_NE(fileText().find("/p/a.kw6"), std::string::npos);
  Restart();
  EXPECT_EQ(pr::GetInt("Placement", "Left", 0), 10);
  EXPECT_EQ(pr::GetInt("Placement", "Top", 0), 20);
  EXPECT_EQ(pr::GetString("Recent File List", "File1", ""), "/p/a.kw6");
  // After the batch each write goes to the file again at once.
  ASSERT_TRUE(pr::WriteInt("Placement", "Width", 640));
  EXPECT_NE(fileText().find("Width="), std::string::npos);
}

// The file is replaced whole on every write: a value set to what it already holds leaves it
// alone, while a new text, a new type or a first value in an empty key still reach it.
TEST_F(RegistryStore, AValueSetToWhatItHoldsLeavesTheFileAlone) {
  const std::string kProfile = reg::kProfileKey;
  const std::string file = Dir() + "/Corvana/Kivra Workshop 6.0/profile.ini";
  const auto inode = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  ASSERT_TRUE(reg::SetValue(reg::CurrentUser, kProfile + "\\Folders", "Data",
                            reg::Value::FromString("/a")));
  ASSERT_TRUE(reg::CreateKey(reg::CurrentUser, kProfile + "\\Empty"));
  struct Case {
    const char* what;
    const char* key;
    reg::Value value;
    bool written;
  };
  const Case cases[] = {
      {"the same text", "Folders", reg::Value::FromString("/a"), false},
      {"another text", "Folders", reg::Value::FromString("/b"), true},
      {"the same text again", "Folders", reg::Value::FromString("/b"), false},
      {"another type", "Folders", reg::Value::FromDWord(7), true},
      {"an empty text into an empty key", "Empty", reg::Value::FromString(""), true},
  };
  for (const Case& c : cases) {
    const ino_t before = inode(file);
    ASSERT_NE(before, ino_t(0));
    ASSERT_TRUE(reg::SetValue(reg::CurrentUser, kProfile + "\\" + c.key,
                              c.key == std::string("Empty") ? "" : "Data", c.value));
    EXPECT_EQ(inode(file) != before, c.written) << c.what;
  }
  Restart();
  EXPECT_EQ(reg::GetValue(reg::CurrentUser, kProfile + "\\Folders", "Data")->dword, 7u);
  EXPECT_TRUE(reg::GetValue(reg::CurrentUser, kProfile + "\\Empty", "").has_value());
}

TEST_F(RegistryStore, EmptyKeysPersistAndKeysWithSubkeysAreNotDeleted) {
  ASSERT_TRUE(reg::CreateKey(reg::ClassesRoot, "A\\B\\C"));
  EXPECT_FALSE(reg::KeyExists(reg::CurrentUser, "A"));
  Restart();
  EXPECT_TRUE(reg::KeyExists(reg::ClassesRoot, "\\A\\B\\C\\"));
  EXPECT_FALSE(reg::DeleteKey(reg::ClassesRoot, "A\\B"));
  EXPECT_TRUE(reg::DeleteKey(reg::ClassesRoot, "A\\B\\C"));
  Restart();
  // B held only C; it stays a key of its own.
  EXPECT_TRUE(reg::KeyExists(reg::ClassesRoot, "A\\B"));
  EXPECT_FALSE(reg::KeyExists(reg::ClassesRoot, "A\\B\\C"));
  EXPECT_FALSE(reg::DeleteKey(reg::ClassesRoot, "A\\B\\C"));
  EXPECT_FALSE(reg::DeleteKey(reg::ClassesRoot, ""));
}

TEST_F(RegistryStore, DeletingTheLastValueKeepsTheKey) {
  ASSERT_TRUE(reg::SetValue(reg::LocalMachine, "K", "v", reg::Value::FromDWord(3)));
  EXPECT_TRUE(reg::DeleteValue(reg::LocalMachine, "K", "v"));
  EXPECT_FALSE(reg::DeleteValue(reg::LocalMachine, "K", "v"));
  Restart();
  EXPECT_TRUE(reg::KeyExists(reg::LocalMachine, "K"));
  EXPECT_TRUE(reg::ValueNames(reg::LocalMachine, "K").empty());
}

// The store's file is written beside itself under a temporary of this process and renamed over
// it: what a killed run left there goes with the first write, a running process's temporary
// stays, and nothing else is left beside the store.
// Two designers share one profile: the end of one never puts its old view back over what the
// other wrote meanwhile.
TEST_F(RegistryStore, AStoreThisProcessDidNotChangeIsNotWrittenBackAtTheEnd) {
  namespace pr = platform::profile;
  ASSERT_TRUE(pr::WriteInt("Placement", "Left", 1));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(pr::WriteString("Recovery", "Copy", "/p/a.kw6") ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Restart();
  EXPECT_EQ(pr::GetString("Recovery", "Copy", ""), "/p/a.kw6");
  EXPECT_EQ(pr::GetInt("Placement", "Left", 0), 1);
}

TEST_F(RegistryStore, WritesLeaveOnlyTheStoreAndRemoveWhatKilledRunsLeft) {
  namespace fs = std::filesystem;
  const std::string folder = Dir() + "/Corvana/Kivra Workshop 6.0";
  fs::create_directories(folder);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string killed = "profile.ini.kwtmp" + std::to_string(child);
  std::ofstream(folder + "/" + killed) << "[Half]\n";
  std::ofstream(folder + "/profile.ini.kwtmp1") << "pid 1 runs";
  ASSERT_TRUE(platform::profile::WriteInt("Placement", "Left", 5));
  Restart();
  EXPECT_EQ(platform::profile::GetInt("Placement", "Left", 0), 5);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"profile.ini", "profile.ini.kwtmp1"}));
}
