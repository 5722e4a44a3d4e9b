#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Operations on whole registry keys and single values, addressed by a hive code and a key path.
// The registry is the program's file-backed store (platform/profile).
enum RegistryHive : int {
  RegistryHiveClassesRoot = 0,
  RegistryHiveCurrentConfig = 1,
  RegistryHiveCurrentUser = 2,
  RegistryHiveLocalMachine = 3,
  RegistryHiveUsers = 4,
};

// The toolbox hive name of a code; empty for an unknown code.
std::string GetRegistryHiveName(int hive);

class CRegistryUtil {
 public:
  // Access masks with the registry's values.
  static constexpr uint32_t kKeyQueryValue = 0x0001;
  static constexpr uint32_t kKeySetValue = 0x0002;
  static constexpr uint32_t kKeyCreateSubKey = 0x0004;
  static constexpr uint32_t kKeyEnumerateSubKeys = 0x0008;
  static constexpr uint32_t kKeyRead = 0x20019;
  static constexpr uint32_t kKeyWrite = 0x20006;
  static constexpr uint32_t kKeyAllAccess = 0xF003F;

  // Value types, the registry's numbers.
  static constexpr int kTypeString = 1;
  static constexpr int kTypeExpandString = 2;
  static constexpr int kTypeBinary = 3;
  static constexpr int kTypeDWord = 4;
  static constexpr int kTypeMultiString = 7;

  virtual ~CRegistryUtil() = default;

  std::string GetHiveName(int hive) const;
  std::string GetHiveKeyName(int hive) const;

  [[nodiscard]] bool CreateKey(int hive, const std::string& key);
  bool KeyExists(int hive, const std::string& key);
  bool CanOpenKey(int hive, const std::string& key, uint32_t access);
  bool DeleteKeyTree(int hive, const std::string& key);
  bool DeleteKeyTreeAndValue(int hive, const std::string& key, const std::string& valueName);

  bool ListSubkeys(int hive, const std::string& key, std::vector<std::string>* names);
  bool JoinSubkeys(int hive, const std::string& key, const std::string& separator,
                   std::string* out);
  // The default value is listed as "(Default)".
  bool ListValueNames(int hive, const std::string& key, std::vector<std::string>* names);
  bool JoinValueNames(int hive, const std::string& key, const std::string& separator,
                      std::string* out);

  bool GetValueType(int hive, const std::string& key, const std::string& valueName, int* type);
  // Binary values read as "0A FF 10", double words as "%u", multi-strings joined by "|".
  bool GetValueText(int hive, const std::string& key, const std::string& valueName,
                    const std::string& defaultText, std::string* out, bool expand);
  bool SetValue(int hive, const std::string& key, const std::string& valueName,
                const std::string& text, int type);

  static void ParseHexBytes(const std::string& text, std::vector<uint8_t>& bytes);

 private:
  // Walks the subkeys below a key, deepest first and in reverse order, deleting each.
  bool DeleteSubkeys(int hive, const std::string& key);
};
