#pragma once
// The catalogue of the actions that event scripts call: every "*.xml" file of the
// installation's Data/Actions folder, then the action XML of the object plug-ins the project
// uses and of the action plug-ins it lists. The wizard, the argument grid, completion, the
// embedded editor, the script reference renamer and the help read the list; only Load and
// ReloadPluginActions change it.
//
// Action-template XML: ActionTemplates / Action { Name, Description, ReturnValueType,
// Arguments / Arg { Name, Description, Type, Default, Required, EasyMode { Default, DataType,
// Constraints } } }; element text only, no attributes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CXmlDocument;
class CDesignDoc;

enum ActionTemplateSource : int32_t {
  FromDataFile = 0,      // a file of Data/Actions
  FromObjectPlugin = 1,  // PluginPath: the object's DLLFile, below Plugins/Objects
  FromActionPlugin = 2,  // PluginPath: the project's entry, below Plugins/Actions
};

class CActionArgument {
 public:
  virtual ~CActionArgument() = default;

  // Reads the "Arg" element that is the current child; on return the cursor is back at the
  // parent level with that element current. False without a Name.
  bool ReadXml(CXmlDocument& xml);

  // The check of DataType: lengths for "string" and "multiline", bounds for "number",
  // nothing for the others. False with the message in error.
  bool ValidateValue(const std::string& value, std::string& error) const;
  bool CheckLengthConstraint(const std::string& value, std::string& error) const;
  bool CheckNumberConstraint(const std::string& value, std::string& error) const;

  std::string Name = "arg";
  std::string Description;
  std::string Type = "string";
  std::string Default;
  int32_t Required = 1;
  std::string EasyModeDefault;
  std::string DataType = "string";
  std::string Constraints = "none";
};

class CActionTemplate {
 public:
  virtual ~CActionTemplate() = default;

  // Reads the "Action" element that is the current child, with the same cursor contract as
  // CActionArgument::ReadXml. False without a Name: the template is to be discarded.
  bool ReadXml(CXmlDocument& xml);
  // "table Slider.GetRange(string ObjectName)".
  std::string GetPrototype() const;

  std::string Name = "Unknown";
  std::string Description;
  std::vector<std::unique_ptr<CActionArgument>> Arguments;
  std::string ReturnValueType = "nil";
  int32_t ListedInEditor = 1;
  int32_t ListedInWizard = 1;
  ActionTemplateSource Source = FromDataFile;
  std::string PluginPath;
};

// Where the plug-in actions come from; the document gives them, tests give fakes.
class CActionPluginSource {
 public:
  struct SPluginXml {
    std::string pluginPath;  // the DLLFile or the project's action plug-in entry
    std::string pluginName;  // for messages
    std::string xml;
    bool found = true;       // false: an action plug-in of the project that is not installed
  };
  virtual ~CActionPluginSource() = default;
  // The action XML of each distinct object plug-in in use, pages in order and objects from
  // back to front; plug-ins that cannot be loaded or give no XML are left out.
  virtual std::vector<SPluginXml> GetObjectPluginXml() = 0;
  // The action XML of each distinct action plug-in of the project, in list order.
  virtual std::vector<SPluginXml> GetActionPluginXml() = 0;
};

class CActionLibrary {
 public:
  CActionLibrary() = default;
  virtual ~CActionLibrary() = default;
  CActionLibrary(const CActionLibrary&) = delete;
  CActionLibrary& operator=(const CActionLibrary&) = delete;

  // Replaces the whole list with the templates of the folder's "*.xml" files, in the order
  // the folder lists them (not sorted; two equal names: lookups take the first). A file that
  // cannot be read or lacks "ActionTemplates" is skipped and named in GetLoadErrors(); the
  // others still load. False when the folder is missing or any file was skipped.
  bool Load(const std::string& folder);
  // Replaces the plug-in templates with fresh ones; messages for damaged plug-in XML go to
  // the prompt under "Error Reading Plugin Actions". Always true.
  bool ReloadPluginActions(CActionPluginSource& source);

  // The first template of that name (case-sensitive), or null.
  const CActionTemplate* FindTemplate(const std::string& name) const;

  // The actions report's three forms.
  std::string GetActionNameList() const;
  std::string GetTextReport() const;
  std::string GetHtmlReport() const;

  const std::vector<std::unique_ptr<CActionTemplate>>& GetTemplates() const { return m_templates; }
  // One line per file that Load skipped: "<file>: <reason>".
  const std::vector<std::string>& GetLoadErrors() const { return m_loadErrors; }

 private:
  // Appends the Action elements of ActionTemplates; false when the text has no element or no
  // ActionTemplates root, with the reason.
  bool ReadTemplates(const std::string& text, ActionTemplateSource source,
                     const std::string& pluginPath, std::string& reason);

  std::vector<std::unique_ptr<CActionTemplate>> m_templates;
  std::vector<std::string> m_loadErrors;
};

// True when the name can receive an action's result ("result", "tbl[1].x"); an empty name
// passes.
bool ValidateVariableName(const std::string& name, std::string& error);

// A whole number read as the C library reads decimal text: blanks, a sign, digits up to the
// first other character; 0 without digits.
int32_t ReadWholeNumber(const std::string& text);
