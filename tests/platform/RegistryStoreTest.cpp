#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "platform/profile/Registry.h"
#include "tests/common/ChildProcess.h"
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

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What lies beside the store besides the store itself.
std::vector<std::string> KeptAside(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().rfind("profile (unreadable ", 0) == 0)
      names.push_back(e.path().string());
  return names;
}

}  // namespace

// A store file the reader cannot take is moved aside whole under a dated name, said once, and
// the defaults apply; one it can read keeps every value it still holds.
TEST_F(RegistryStore, AnUnreadableStoreIsKeptAsideAndAReadableOneKeepsItsValues) {
  namespace fs = std::filesystem;
  const std::string folder = Dir() + "/Corvana/Kivra Workshop 6.0";
  const std::string file = folder + "/profile.ini";
  struct Case {
    const char* name;
    std::string bytes;  // empty with folder: a folder at the store's name
    bool folder;
    bool keptAside;
    int left;  // what Placement/Left reads afterwards
  };
  const std::string whole = "[Placement]\nLeft=dword:00000007\nTop=dword:00000009\n";
  const Case cases[] = {
      {"cut in a value", whole.substr(0, whole.size() - 6), false, false, 7},
      {"cut in a group header", "Top=1\n[Placem", false, true, 0},
      {"empty", "", false, false, 0},
      {"random bytes", std::string("\x8f\x00\x13[\xff=\x01\x00\x9c", 9), false, true, 0},
      {"folder", "", true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();  // the last case's store written out before this one's file is laid down
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (c.folder) {
      fs::create_directories(file + "/inside");
    } else {
      std::ofstream(file, std::ios::binary) << c.bytes;
    }
    platform::ScriptedPrompt prompt;
    platform::ScopedPrompt scoped(prompt);
    EXPECT_EQ(platform::profile::GetInt("Placement", "Left", 0), c.left);
    ASSERT_TRUE(platform::profile::WriteInt("Placement", "Width", 3));
    const std::vector<std::string> aside = KeptAside(folder);
    if (!c.keptAside) {
      EXPECT_TRUE(aside.empty());
      EXPECT_TRUE(prompt.messages.empty());
      continue;
    }
    ASSERT_EQ(aside.size(), 1u);
    if (c.folder) {
      EXPECT_TRUE(fs::is_directory(aside[0] + "/inside"));
    } else {
      EXPECT_EQ(Slurp(aside[0]), c.bytes);
    }
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].caption, "Notice");
    EXPECT_NE(prompt.messages[0].text.find(file), std::string::npos) << prompt.messages[0].text;
    EXPECT_NE(prompt.messages[0].text.find(aside[0]), std::string::npos) << prompt.messages[0].text;
    Restart();
    EXPECT_EQ(platform::profile::GetInt("Placement", "Width", 0), 3);
    EXPECT_EQ(prompt.messages.size(), 1u);
  }
}

// Text that is not UTF-8 keeps its bytes through the file, and a file that begins with a
// byte-order mark is read and keeps what is written to it later.
TEST_F(RegistryStore, BytesThatAreNotUtf8AndByteOrderMarksSurviveARestart) {
  const std::string latin1 = "caf\xe9 \x80\xff";
  ASSERT_TRUE(platform::profile::WriteString("Recent", "Folder", latin1));
  ASSERT_TRUE(platform::profile::WriteString("Recent", "Plain", "gr\xc3\xbc\xc3\x9f"));
  Restart();
  EXPECT_EQ(platform::profile::GetString("Recent", "Folder", ""), latin1);
  EXPECT_EQ(platform::profile::GetString("Recent", "Plain", ""), "gr\xc3\xbc\xc3\x9f");

  const std::string folder = Dir() + "/Corvana/Kivra Workshop 6.0";
  auto utf16 = [](const std::string& ascii, bool little) {
    std::string out = little ? "\xff\xfe" : "\xfe\xff";
    for (char c : ascii) out += little ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
  };
  const std::string text = "[Placement]\r\nLeft=dword:00000007\r\n";
  const std::pair<const char*, std::string> files[] = {
      {"UTF-8 mark", "\xef\xbb\xbf" + text},
      {"UTF-16LE mark", utf16(text, true)},
      {"UTF-16BE mark", utf16(text, false)},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    Restart();
    std::ofstream(folder + "/profile.ini", std::ios::binary | std::ios::trunc) << bytes;
    platform::ScriptedPrompt prompt;
    platform::ScopedPrompt scoped(prompt);
    EXPECT_EQ(platform::profile::GetInt("Placement", "Left", 0), 7);
    ASSERT_TRUE(platform::profile::WriteInt("Placement", "Top", 8));
    Restart();
    EXPECT_EQ(platform::profile::GetInt("Placement", "Left", 0), 7);
    EXPECT_EQ(platform::profile::GetInt("Placement", "Top", 0), 8);
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_TRUE(KeptAside(folder).empty());
  }
}

// A store that cannot be written says so once, with its file and the system's reason, and the
// values stay in force while the program runs.
TEST_F(RegistryStore, AStoreThatCannotBeWrittenIsSaidOnceWithItsPathAndReason) {
  const std::string parent = Dir() + "/Corvana";
  std::filesystem::create_directories(parent);
  std::ofstream(parent + "/Kivra Workshop 6.0") << "a file where the folder goes";
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  EXPECT_FALSE(platform::profile::WriteInt("Placement", "Left", 5));
  EXPECT_FALSE(platform::profile::WriteInt("Placement", "Top", 6));
  platform::profile::RememberInt("Placement", "Width", 7);
  Restart();
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, "The settings could not be saved to\r\n" + parent +
                                         "/Kivra Workshop 6.0/profile.ini\r\n\r\nNot a directory.");
  EXPECT_EQ(prompt.messages[0].icon, platform::MessageIcon::Warning);
}

// A store that outgrows the disk (the file-size limit stands for it) is said with its file and
// the reason; the file keeps what it held and no temporary stays beside it.
TEST_F(RegistryStore, AStoreOnAFullDiskKeepsItsFileAndSaysWhy) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(platform::profile::WriteInt("Placement", "Left", 5));
  const std::string folder = Dir() + "/Corvana/Kivra Workshop 6.0";
  const std::string file = folder + "/profile.ini";
  const std::string before = Slurp(file);
  ASSERT_FALSE(before.empty());
  const std::string said = kwtest::RunInChild(
      [] {
        platform::ScriptedPrompt prompt;
        platform::ScopedPrompt scoped(prompt);
        const bool written =
            platform::profile::WriteString("Recent", "Notes", std::string(100000, 'n'));
        std::string out = written ? "written" : "refused";
        for (const auto& m : prompt.messages) out += "|" + m.caption + "|" + m.text;
        return out;
      },
      {rlim_t(65536), false});
  EXPECT_EQ(said, "refused|Settings|The settings could not be saved to\r\n" + file +
                      "\r\n\r\nThe disk is full.");
  EXPECT_EQ(Slurp(file), before);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"profile.ini"});
  Restart();
  EXPECT_EQ(platform::profile::GetInt("Placement", "Left", 0), 5);
}
