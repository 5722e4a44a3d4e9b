#pragma once
// Rewrites the scripts of an upgraded version 5.0 project so that calls of the former combo
// box and progress plug-in functions on converted objects name the native object kinds.
#include <string>
#include <vector>

class CXmlDocument;

class CProjectConverterV5 {
 public:
  virtual ~CProjectConverterV5() = default;

  void UpgradePluginScripts(CXmlDocument& doc, const std::vector<std::string>& comboBoxes,
                            const std::vector<std::string>& progressObjects);
  // kind is "ComboBox" or "Progress".
  void ReplacePluginCalls(std::string& script, const std::string& kind,
                          const std::vector<std::string>& names);
  void ReplaceQuotedNameCalls(std::string& script, const std::string& callName,
                              const std::string& replacement,
                              const std::vector<std::string>& names);
};
