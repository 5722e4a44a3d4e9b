/*
 * Walks an XML project document and edits its scripts in place, moving plug-in calls over to
 * native functions for the objects whose names the caller lists. UpgradePluginScripts finds the
 * scripts, ReplacePluginCalls goes through the function table once per kind, and
 * ReplaceQuotedNameCalls does the text search. The walk has no state but the document's current
 * position, so each EnterElement must be matched by a LeaveElement before the next sibling is
 * looked for.
 */
#include "import/ProjectConverterV5.h"

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "import/ImportText.h"

namespace {

constexpr const char* kPluginCalls[] = {"Plugin.GetPos",    "Plugin.GetSize",    "Plugin.IsEnabled",
                                        "Plugin.IsVisible", "Plugin.SetEnabled", "Plugin.SetPos",
                                        "Plugin.SetSize",   "Plugin.SetVisible"};

// Upgrades the "Script" child of the current element. Every non-empty script is written back
// as escaped text, changed or not.
void UpgradeScript(CProjectConverterV5& converter, CXmlDocument& doc,
                   const std::vector<std::string>& comboBoxes,
                   const std::vector<std::string>& progressObjects) {
  std::string script;
  if (!XmlReadString(doc, "Script", script) || script.empty()) return;
  converter.ReplacePluginCalls(script, "ComboBox", comboBoxes);
  converter.ReplacePluginCalls(script, "Progress", progressObjects);
  // FindChildElement searches forward from the current child, so the search for the element to
  // write must start again from the first one.
  doc.ResetChildPosition();
  if (doc.FindChildElement("Script")) doc.SetElementDataAt(doc.GetCurrentChildIndex(), script);
}

// Upgrades the scripts of every "Event" child of the current element.
void UpgradeEvents(CProjectConverterV5& converter, CXmlDocument& doc,
                   const std::vector<std::string>& comboBoxes,
                   const std::vector<std::string>& progressObjects) {
  doc.ResetChildPosition();
  while (doc.FindChildElement("Event")) {
    doc.EnterElement();
    UpgradeScript(converter, doc, comboBoxes, progressObjects);
    doc.LeaveElement();
  }
}

}  // namespace

void CProjectConverterV5::UpgradePluginScripts(CXmlDocument& doc,
                                               const std::vector<std::string>& comboBoxes,
                                               const std::vector<std::string>& progressObjects) {
  doc.SetPosition(0, 0, 0);
  if (!doc.FindElement("DocumentData")) return;
  doc.ResetChildPosition();
  if (doc.FindChildElement("ProjectInfo")) {
    doc.EnterElement();
    doc.ResetChildPosition();
    if (doc.FindChildElement("Globals")) {
      doc.EnterElement();
      UpgradeScript(*this, doc, comboBoxes, progressObjects);
      doc.LeaveElement();
    }
    UpgradeEvents(*this, doc, comboBoxes, progressObjects);
    doc.LeaveElement();
  }
  doc.ResetChildPosition();
  while (doc.FindChildElement("Page")) {
    doc.EnterElement();
    UpgradeEvents(*this, doc, comboBoxes, progressObjects);
    // Events and objects are children of the same page, and the event loop has run past the last
    // child; without this reset the objects would not be found.
    doc.ResetChildPosition();
    while (doc.FindChildElement("Object")) {
      doc.EnterElement();
      UpgradeEvents(*this, doc, comboBoxes, progressObjects);
      doc.LeaveElement();
    }
    doc.LeaveElement();
  }
}

void CProjectConverterV5::ReplacePluginCalls(std::string& script, const std::string& kind,
                                             const std::vector<std::string>& names) {
  // Skipping 6 characters drops "Plugin" and keeps the dot: "Plugin.GetPos" with kind "ComboBox"
  // becomes "ComboBox.GetPos".
  for (const char* call : kPluginCalls)
    ReplaceQuotedNameCalls(script, call, kind + (call + 6), names);
}

// With "combo1" in names, Plugin.SetPos("Combo1", 5, 5) becomes ComboBox.SetPos("Combo1", 5, 5); a
// call whose quoted name is not listed stays as it is.
void CProjectConverterV5::ReplaceQuotedNameCalls(std::string& script, const std::string& callName,
                                                 const std::string& replacement,
                                                 const std::vector<std::string>& names) {
  if (callName.empty()) return;
  size_t from = 0;
  for (;;) {
    const size_t at = script.find(callName, from);
    if (at == std::string::npos) return;
    const size_t end = at + callName.size();
    // Moving on before the checks lets every continue below make progress, so the loop ends.
    from = end;
    const size_t open = script.find('"', end);
    if (open == std::string::npos) continue;
    const size_t close = script.find('"', open + 1);
    if (close == std::string::npos || close == open + 1) continue;
    // This view points into script and is stale once replace has run, which is why the loop over
    // the names breaks right after it.
    const std::string_view name(script.data() + open + 1, close - open - 1);
    for (const std::string& entry : names) {
      if (!kwimport::SameTextNoCase(name, entry)) continue;
      script.replace(at, callName.size(), replacement);
      from = at + replacement.size();
      break;
    }
  }
}
