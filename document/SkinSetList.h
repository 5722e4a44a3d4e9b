#pragma once
// The skin image sets from which paragraph scroll bars ("sb_") and video transport bars
// ("vt_") take their look by name; the document lists each folder once when it is constructed.
#include <memory>
#include <string>
#include <vector>

class CSkinSet {
 public:
  virtual ~CSkinSet() = default;

  std::string File;  // full native path of the image
  std::string Name;  // the file title less the prefix: sb_Blue.png is Blue
};

class CSkinSetList {
 public:
  CSkinSetList() = default;
  virtual ~CSkinSetList() = default;
  CSkinSetList(const CSkinSetList&) = delete;
  CSkinSetList& operator=(const CSkinSetList&) = delete;

  // Rebuilds the list from the prefix + "*.png" files (any letter case) of the folder and its
  // sub-folders; a missing folder leaves the list, the folder and the prefix empty.
  void Scan(const std::string& folder, const std::string& prefix);
  // Empties the list, then adds every skin name in order; nothing for null.
  void GetSkinNames(std::vector<std::string>* names) const;
  // The image of the first skin of that name (any letter case), or "".
  std::string GetSkinFile(const std::string& name) const;

  const std::vector<std::unique_ptr<CSkinSet>>& GetSkins() const { return m_skins; }
  const std::string& GetFolder() const { return m_folder; }
  const std::string& GetPrefix() const { return m_prefix; }

 private:
  std::vector<std::unique_ptr<CSkinSet>> m_skins;
  std::string m_folder;
  std::string m_prefix;
};
