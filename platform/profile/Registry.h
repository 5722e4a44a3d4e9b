#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The registry of the original program, kept as files: one wxFileConfig store per hive below
// $XDG_CONFIG_HOME/Corvana/Kivra Workshop 6.0/, and the program's own key
// "Software\\Corvana\\Kivra Workshop 6.0" of the current user in "profile.ini" there, with its
// subkeys as sections and its values under their own names. Keys are found without regard to
// case, as in the registry. Every write is flushed at once (wxFileConfig saves through a
// temporary file and a rename), so a crash never leaves a half-written profile.
namespace platform::registry {

enum Hive : int { ClassesRoot = 0, CurrentConfig = 1, CurrentUser = 2, LocalMachine = 3, Users = 4 };

enum ValueType : uint32_t {
  None = 0,
  String = 1,
  ExpandString = 2,
  Binary = 3,
  DWord = 4,
  MultiString = 7,
};

struct Value {
  uint32_t type = None;
  std::string text;                  // String, ExpandString
  std::vector<uint8_t> bytes;        // Binary
  uint32_t dword = 0;                // DWord
  std::vector<std::string> strings;  // MultiString

  static Value FromString(std::string s, uint32_t type = String);
  static Value FromDWord(uint32_t v);
  static Value FromBytes(std::vector<uint8_t> b);
  static Value FromStrings(std::vector<std::string> s);
};

// The key of the program's own settings below the current user.
inline constexpr const char* kProfileKey = "Software\\Corvana\\Kivra Workshop 6.0";

// Key paths are below the hive, parts separated by backslashes; leading, trailing and doubled
// backslashes are ignored. An empty path is the hive's root. Unknown hive codes mean the
// current user. An empty value name is the key's default value.
bool KeyExists(int hive, const std::string& key);
[[nodiscard]] bool CreateKey(int hive, const std::string& key);
// Deletes a key that has no subkeys (its values go with it); false when it has subkeys or is
// missing, as the registry's own key deletion does. The hive root cannot be deleted.
bool DeleteKey(int hive, const std::string& key);
bool DeleteValue(int hive, const std::string& key, const std::string& name);
// Direct subkeys and value names, in the store's order; empty when the key is missing.
std::vector<std::string> Subkeys(int hive, const std::string& key);
std::vector<std::string> ValueNames(int hive, const std::string& key);
std::optional<Value> GetValue(int hive, const std::string& key, const std::string& name);
// Creates the key when it is missing.
bool SetValue(int hive, const std::string& key, const std::string& name, const Value& value);
// Between these, SetValue writes its store's file once, at the end of the outermost batch,
// instead of at each value (and its result no longer says whether the file took it); false
// when a file could not be written then.
void BeginWriteBatch();
bool EndWriteBatch();
// Whether writes to the hive's store can succeed (its folder and file are writable).
bool IsWritable(int hive);

// Where the stores live now ($XDG_CONFIG_HOME, else ~/.config).
std::string StoreFolder();
// Forgets every open store; the next access reads the files again (a restart, for tests and
// for a change of $XDG_CONFIG_HOME).
void CloseAll();

}  // namespace platform::registry
