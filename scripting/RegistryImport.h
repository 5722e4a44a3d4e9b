#pragma once
// Registry keys and values turned into script lines that recreate them when the built program
// runs (the runtime's Registry.SetValue and Registry.CreateKey): from the registry store of
// this system (platform/profile) and from ".reg" files of the Windows registry editor.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CStatusDialog;

// One key or value met while walking a registry key.
struct CRegistryItem {
  std::string hive;       // "\\CurrentUser" and the like
  std::string keyPath;    // below the hive
  std::string valueName;  // empty for the key itself
  bool isValue = false;
  uint32_t type = 0;  // platform::registry::ValueType
  std::string text;
  std::vector<uint8_t> bytes;
  uint32_t dword = 0;
  std::vector<std::string> strings;
};

// Import modes of the registry browser.
enum RegistryImportMode : int { RIM_SUBKEYS = 0, RIM_VALUES = 1, RIM_BOTH = 2 };

// What the registry browser hands back: a key below a root (index 0 classes root ... 4
// users), what to import and whether to follow subkeys, and the ".reg" file the key was
// chosen from (empty: the registry store).
struct CRegistryImportChoice {
  int root = 2;
  std::string key;
  int mode = RIM_BOTH;
  bool follow = false;
  std::string regFile;
};

// The script line of one item; empty for an item the mode leaves out or a value of a type the
// runtime cannot write.
std::string RegistryItemToScript(const CRegistryItem& item, int mode);

// The keys and values below a key of the store, the key first, then its values, then each
// subkey in turn (when following subkeys). root is a hive index (0 classes root ... 4 users).
std::vector<CRegistryItem> CollectRegistryItems(int root, const std::string& key,
                                                bool followSubkeys);
// "HKEY_CURRENT_USER" and the like; empty for an unknown index.
std::string RegistryRootConstant(int root);

// The lines of a ".reg" file as UTF-8 texts. A UTF-16 file (byte-order mark) is decoded;
// a single-byte file that is not UTF-8 is read as Windows-1252.
class CRegFileLines {
 public:
  [[nodiscard]] bool Load(const std::string& path);
  int GetCount() const { return static_cast<int>(m_lines.size()); }
  // "" past the end.
  std::string GetAt(int index) const;

  int* m_pCancel = nullptr;
  CStatusDialog* m_pStatus = nullptr;

 private:
  bool ShouldStop() const { return m_pCancel && *m_pCancel; }
  std::vector<std::string> m_lines;
};

// Turns a ".reg" file into "Registry.SetValue(...);" lines handed to m_append (the editor
// appends them to the script).
class CRegFileImporter {
 public:
  virtual ~CRegFileImporter() = default;

  [[nodiscard]] bool Import(const std::string& path);
  const std::string& GetErrorText() const { return m_strError; }

  int m_nCancel = 0;
  CStatusDialog* m_pStatus = nullptr;
  std::function<void(const std::string&)> m_append;

  // Imports only the section of one key (and, when following subkeys, the sections below
  // it): its values and, as the mode asks, a Registry.CreateKey line per section. Without it
  // every section's values are imported.
  struct SKeyFilter {
    int root = 0;
    std::string key;
    int mode = RIM_VALUES;
    bool follow = false;
  };
  void SetKeyFilter(const SKeyFilter& filter) {
    m_filter = filter;
    m_bFilter = true;
  }

  // The type word and value text of the data after "=" of a value line.
  static void ParseValueData(const std::string& data, bool unicodeFile, std::string& type,
                             std::string& value);
  // Up to 8 hexadecimal digits from the start; 0 when there is none.
  static uint32_t ParseHexNumber(const std::string& text);

 protected:
  [[nodiscard]] virtual bool ImportSection(int index);
  virtual void ImportValueLine(const std::string& root, const std::string& key,
                               const std::string& line);

 private:
  bool Cancelled();
  void Status(const std::string& text);
  void Append(const std::string& text) {
    if (m_append) m_append(text);
  }

  // Whether the filter takes the section of this root and key.
  bool Wanted(const std::string& root, const std::string& key) const;

  std::string m_strError;
  CRegFileLines m_lines;
  bool m_bUnicode = false;
  SKeyFilter m_filter;
  bool m_bFilter = false;
};
