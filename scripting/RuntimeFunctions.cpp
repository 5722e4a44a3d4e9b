/*
 * Holds the fixed table of library functions scripts may call and checks script text against it.
 * The table is the one source for every question asked here: the full list, whether a dotted name
 * is a known function, and whether a word is the library part of at least one entry. A small
 * hand-written scanner walks a script once, steps over comments and strings, and collects each
 * dotted call whose library is in the table, known function or not. The last function filters that
 * result down to the names the table lacks, so a misspelt function is reported while a call into a
 * table of the script's own is not.
 */
#include "scripting/RuntimeFunctions.h"

#include <algorithm>
#include <cctype>

namespace {

// Every function of the runtime engine's Lua library that scripts may call, with the action
// template file ("_at_<group>.xml") that describes it. Data/Actions holds exactly these
// templates; the stand-in judges scripts against the same list.
constexpr SRuntimeFunction kRuntimeFunctions[] = {
    {"Application", "Application.Exit"},
    {"Application", "Application.GetLastError"},
    {"Application", "Application.SetLastError"},
    {"Application", "Application.ResetLastError"},
    {"Application", "Application.LoadScript"},
    {"Application", "Application.Sleep"},
    {"Page", "Page.Jump"},
    {"Page", "Page.Navigate"},
    {"Page", "Page.Reload"},
    {"Page", "Page.FireEvent"},
    {"Page", "Page.GetPluginObjectPtr"},
    {"Page", "Page.RedrawObject"},
    {"Page", "Page.DoAutoTab"},
    {"Dialog", "Dialog.Message"},
    {"Dialog", "Dialog.TimedMessage"},
    {"Dialog", "Dialog.FileBrowse"},
    {"Dialog", "Dialog.FolderBrowse"},
    {"File", "File.DoesExist"},
    {"File", "File.Open"},
    {"File", "File.Print"},
    {"File", "File.Run"},
    {"File", "File.ExploreFolder"},
    {"File", "File.OpenEmail"},
    {"File", "File.OpenURL"},
    {"File", "File.Copy"},
    {"File", "File.Delete"},
    {"File", "File.Move"},
    {"File", "File.Rename"},
    {"File", "File.Find"},
    {"File", "File.GetDefaultViewer"},
    {"File", "File.SetAttributes"},
    {"Shell", "Shell.Execute"},
    {"Audio", "Audio.Load"},
    {"Audio", "Audio.Play"},
    {"Audio", "Audio.Pause"},
    {"Audio", "Audio.Stop"},
    {"Audio", "Audio.TogglePlay"},
    {"Audio", "Audio.SetVolume"},
    {"Registry", "Registry.CreateKey"},
    {"Registry", "Registry.DeleteKey"},
    {"Registry", "Registry.SetValue"},
    {"Registry", "Registry.GetValue"},
    {"Registry", "Registry.DeleteValue"},
    {"Registry", "Registry.DoesKeyExist"},
    {"Registry", "Registry.GetKeyNames"},
    {"Registry", "Registry.GetValueNames"},
    {"Window", "Window.Find"},
    {"Window", "Window.Minimize"},
    {"Window", "Window.Restore"},
    {"Window", "Window.Close"},
    {"Window", "Window.Move"},
    {"Window", "Window.BringToFront"},
    {"String", "String.Left"},
    {"String", "String.Right"},
    {"String", "String.Mid"},
    {"String", "String.Find"},
    {"String", "String.Replace"},
    {"String", "String.Length"},
    {"String", "String.Upper"},
    {"String", "String.Lower"},
    {"Debug", "Debug.GetSyntaxErrorString"},
    {"Button", "Button.GetPos"},
    {"Button", "Button.GetSize"},
    {"Button", "Button.IsEnabled"},
    {"Button", "Button.IsVisible"},
    {"Button", "Button.SetEnabled"},
    {"Button", "Button.SetPos"},
    {"Button", "Button.SetSize"},
    {"Button", "Button.SetVisible"},
    {"Button", "Button.GetText"},
    {"Button", "Button.SetText"},
    {"Label", "Label.GetPos"},
    {"Label", "Label.GetSize"},
    {"Label", "Label.IsEnabled"},
    {"Label", "Label.IsVisible"},
    {"Label", "Label.SetEnabled"},
    {"Label", "Label.SetPos"},
    {"Label", "Label.SetSize"},
    {"Label", "Label.SetVisible"},
    {"Label", "Label.GetText"},
    {"Label", "Label.SetText"},
    {"Paragraph", "Paragraph.GetPos"},
    {"Paragraph", "Paragraph.GetSize"},
    {"Paragraph", "Paragraph.IsEnabled"},
    {"Paragraph", "Paragraph.IsVisible"},
    {"Paragraph", "Paragraph.SetEnabled"},
    {"Paragraph", "Paragraph.SetPos"},
    {"Paragraph", "Paragraph.SetSize"},
    {"Paragraph", "Paragraph.SetVisible"},
    {"Paragraph", "Paragraph.GetText"},
    {"Paragraph", "Paragraph.SetText"},
    {"Image", "Image.GetPos"},
    {"Image", "Image.GetSize"},
    {"Image", "Image.IsEnabled"},
    {"Image", "Image.IsVisible"},
    {"Image", "Image.SetEnabled"},
    {"Image", "Image.SetPos"},
    {"Image", "Image.SetSize"},
    {"Image", "Image.SetVisible"},
    {"Image", "Image.Load"},
    {"Flash", "Flash.GetPos"},
    {"Flash", "Flash.GetSize"},
    {"Flash", "Flash.IsEnabled"},
    {"Flash", "Flash.IsVisible"},
    {"Flash", "Flash.SetEnabled"},
    {"Flash", "Flash.SetPos"},
    {"Flash", "Flash.SetSize"},
    {"Flash", "Flash.SetVisible"},
    {"Flash", "Flash.Load"},
    {"Flash", "Flash.Play"},
    {"Flash", "Flash.Stop"},
    {"Video", "Video.GetPos"},
    {"Video", "Video.GetSize"},
    {"Video", "Video.IsEnabled"},
    {"Video", "Video.IsVisible"},
    {"Video", "Video.SetEnabled"},
    {"Video", "Video.SetPos"},
    {"Video", "Video.SetSize"},
    {"Video", "Video.SetVisible"},
    {"Video", "Video.Load"},
    {"Video", "Video.Play"},
    {"Video", "Video.Stop"},
    {"Video", "Video.Pause"},
    {"Web", "Web.GetPos"},
    {"Web", "Web.GetSize"},
    {"Web", "Web.IsEnabled"},
    {"Web", "Web.IsVisible"},
    {"Web", "Web.SetEnabled"},
    {"Web", "Web.SetPos"},
    {"Web", "Web.SetSize"},
    {"Web", "Web.SetVisible"},
    {"Web", "Web.LoadURL"},
    {"Web", "Web.Back"},
    {"Web", "Web.Forward"},
    {"Web", "Web.Refresh"},
    {"Input", "Input.GetPos"},
    {"Input", "Input.GetSize"},
    {"Input", "Input.IsEnabled"},
    {"Input", "Input.IsVisible"},
    {"Input", "Input.SetEnabled"},
    {"Input", "Input.SetPos"},
    {"Input", "Input.SetSize"},
    {"Input", "Input.SetVisible"},
    {"Input", "Input.GetText"},
    {"Input", "Input.SetText"},
    {"Hotspot", "Hotspot.GetPos"},
    {"Hotspot", "Hotspot.GetSize"},
    {"Hotspot", "Hotspot.IsEnabled"},
    {"Hotspot", "Hotspot.IsVisible"},
    {"Hotspot", "Hotspot.SetEnabled"},
    {"Hotspot", "Hotspot.SetPos"},
    {"Hotspot", "Hotspot.SetSize"},
    {"Hotspot", "Hotspot.SetVisible"},
    {"ListBox", "ListBox.GetPos"},
    {"ListBox", "ListBox.GetSize"},
    {"ListBox", "ListBox.IsEnabled"},
    {"ListBox", "ListBox.IsVisible"},
    {"ListBox", "ListBox.SetEnabled"},
    {"ListBox", "ListBox.SetPos"},
    {"ListBox", "ListBox.SetSize"},
    {"ListBox", "ListBox.SetVisible"},
    {"ListBox", "ListBox.AddItem"},
    {"ListBox", "ListBox.DeleteItem"},
    {"ListBox", "ListBox.GetCount"},
    {"ListBox", "ListBox.GetItemText"},
    {"ListBox", "ListBox.GetSelected"},
    {"ListBox", "ListBox.SelectItem"},
    {"ComboBox", "ComboBox.GetPos"},
    {"ComboBox", "ComboBox.GetSize"},
    {"ComboBox", "ComboBox.IsEnabled"},
    {"ComboBox", "ComboBox.IsVisible"},
    {"ComboBox", "ComboBox.SetEnabled"},
    {"ComboBox", "ComboBox.SetPos"},
    {"ComboBox", "ComboBox.SetSize"},
    {"ComboBox", "ComboBox.SetVisible"},
    {"ComboBox", "ComboBox.AddItem"},
    {"ComboBox", "ComboBox.DeleteItem"},
    {"ComboBox", "ComboBox.GetCount"},
    {"ComboBox", "ComboBox.GetItemText"},
    {"ComboBox", "ComboBox.GetSelected"},
    {"ComboBox", "ComboBox.SetSelected"},
    {"Progress", "Progress.GetPos"},
    {"Progress", "Progress.GetSize"},
    {"Progress", "Progress.IsEnabled"},
    {"Progress", "Progress.IsVisible"},
    {"Progress", "Progress.SetEnabled"},
    {"Progress", "Progress.SetPos"},
    {"Progress", "Progress.SetSize"},
    {"Progress", "Progress.SetVisible"},
    {"Progress", "Progress.SetCurrentPos"},
    {"Progress", "Progress.GetCurrentPos"},
    {"Progress", "Progress.SetRange"},
    {"Progress", "Progress.StepIt"},
    {"Tree", "Tree.GetPos"},
    {"Tree", "Tree.GetSize"},
    {"Tree", "Tree.IsEnabled"},
    {"Tree", "Tree.IsVisible"},
    {"Tree", "Tree.SetEnabled"},
    {"Tree", "Tree.SetPos"},
    {"Tree", "Tree.SetSize"},
    {"Tree", "Tree.SetVisible"},
    {"Tree", "Tree.CollapseNode"},
    {"Tree", "Tree.ExpandNode"},
    {"Tree", "Tree.GetSelectedNode"},
    {"Plugin", "Plugin.GetPos"},
    {"Plugin", "Plugin.GetSize"},
    {"Plugin", "Plugin.IsEnabled"},
    {"Plugin", "Plugin.IsVisible"},
    {"Plugin", "Plugin.SetEnabled"},
    {"Plugin", "Plugin.SetPos"},
    {"Plugin", "Plugin.SetSize"},
    {"Plugin", "Plugin.SetVisible"},
};

// The cast matters because isalnum is undefined for negative values other than EOF, and a plain
// char holding a byte above 127 may be negative.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

// The span views the static table without copying it, so it stays valid for the whole run and
// callers need not keep anything alive.
std::span<const SRuntimeFunction> RuntimeFunctions() { return kRuntimeFunctions; }

// Takes the full dotted name and compares it exactly, case included: "File.Open" is found,
// "File.open" and "Open" are not. The search is linear over the table, whose order therefore does
// not matter here.
bool IsRuntimeFunction(std::string_view name) {
  return std::any_of(std::begin(kRuntimeFunctions), std::end(kRuntimeFunctions),
                     [name](const SRuntimeFunction& f) { return f.name == name; });
}

// Judges by the text before the dot in the function names, not by the template group stored beside
// them. An empty word gives false, as no entry begins with a dot.
bool IsRuntimeLibrary(std::string_view library) {
  return std::any_of(std::begin(kRuntimeFunctions), std::end(kRuntimeFunctions),
                     [library](const SRuntimeFunction& f) {
                       // The size test must come first, as it keeps the index inside the name. The
                       // dot test then rules out mere prefixes: for "List" against
                       // "ListBox.GetPos" the character at index 4 is 'B', so it fails, while
                       // "ListBox" finds the dot at index 7.
                       return f.name.size() > library.size() && f.name[library.size()] == '.' &&
                              f.name.substr(0, library.size()) == library;
                     });
}

// Returns the calls in script order with repeats kept. The names are copied into strings, so the
// result does not depend on the script buffer. Comments are tested before strings and strings
// before names, so a quote inside a comment does not open a string.
std::vector<std::string> FindRuntimeCalls(std::string_view script) {
  std::vector<std::string> calls;
  std::size_t i = 0;
  const std::size_t n = script.size();
  // Each branch moves i forward, which guarantees the loop ends. The string branch can leave i
  // beyond n, so the test has to be "less than" rather than "not equal".
  while (i < n) {
    const char c = script[i];
    // Comments and strings hold no calls.
    if (c == '-' && i + 1 < n && script[i + 1] == '-') {
      std::size_t end = script.find('\n', i);
      // Two opening brackets right after the dashes make a block comment, which may span lines and
      // so ends at the closing brackets instead of the newline.
      if (i + 3 < n && script[i + 2] == '[' && script[i + 3] == '[') end = script.find("]]", i);
      // A comment that is not closed swallows the rest of the script. For a block comment, end + 1
      // lands on the second closing bracket, which the next pass skips as an ordinary character.
      i = end == std::string_view::npos ? n : end + 1;
      continue;
    }
    if (c == '"' || c == '\'') {
      // Only the quote character that opened the string closes it, so "it's" is one string. A
      // newline also ends it, which limits an unclosed quote to its own line.
      for (++i; i < n && script[i] != c && script[i] != '\n'; ++i)
        if (script[i] == '\\') ++i;
      // Steps over the closing quote; otherwise it would be taken as the start of another string.
      ++i;
      continue;
    }
    if (c == '[' && i + 1 < n && script[i + 1] == '[') {
      // Searching from i + 2 starts behind the opening brackets, so an empty "[[]]" closes at
      // once.
      const std::size_t end = script.find("]]", i + 2);
      i = end == std::string_view::npos ? n : end + 2;
      continue;
    }
    // A name counts only from its first character and only when it is not a member of something
    // else. In "a.File.Open(" the word File follows a dot, so neither it nor Open starts a match.
    if (!IsNameChar(c) || (i > 0 && (IsNameChar(script[i - 1]) || script[i - 1] == '.' ||
                                     script[i - 1] == ':'))) {
      ++i;
      continue;
    }
    // A dotted name followed by "(": "Library.Function(".
    std::size_t end = i;
    while (end < n && IsNameChar(script[end])) ++end;
    // The character after the dot must be a name character too, so the concatenation "a..b" is not
    // read as a dotted name.
    if (end < n && script[end] == '.' && end + 1 < n && IsNameChar(script[end + 1])) {
      std::size_t fnEnd = end + 1;
      while (fnEnd < n && IsNameChar(script[fnEnd])) ++fnEnd;
      // Blanks and tabs may stand before the parenthesis. In "x = File.Open (s)" the name starts
      // at 4, end is 8, fnEnd 13 and paren 14, and "File.Open" is stored without the blank.
      std::size_t paren = fnEnd;
      while (paren < n && (script[paren] == ' ' || script[paren] == '\t')) ++paren;
      // The library test is case-sensitive, which keeps Lua's own "string.format(" out although
      // "String" is in the table.
      if (paren < n && script[paren] == '(' && IsRuntimeLibrary(script.substr(i, end - i)))
        calls.emplace_back(script.substr(i, fnEnd - i));
      // Resumes right behind the name, not behind the parenthesis, so calls nested in the
      // arguments are found as well.
      i = fnEnd;
      continue;
    }
    i = end;
  }
  return calls;
}

// Lists each unknown name once, in order of first appearance: two calls of "File.Opn" give one
// entry, and "MyLib.Run" gives none because its library is not in the table. An empty result means
// that every call found is known.
std::vector<std::string> FindUnknownRuntimeCalls(std::string_view script) {
  std::vector<std::string> unknown;
  // The reference is not const so that a name can be moved out of the temporary list, which lives
  // until the loop ends.
  for (std::string& call : FindRuntimeCalls(script))
    if (!IsRuntimeFunction(call) && std::find(unknown.begin(), unknown.end(), call) == unknown.end())
      unknown.push_back(std::move(call));
  return unknown;
}
