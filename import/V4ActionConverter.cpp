/*
 * Turns the coded actions of a version 4 event into readable text inside a Lua long comment.
 * ConvertV4EventActions goes through the event's actions, has FormatAction build a line for each
 * one with the name from GetActionName, and passes the line through EscapeLongCommentText before
 * adding it to the block. The converter keeps no state, so each line depends only on its own
 * element. Only the frame around the lines may contain real comment brackets.
 */
#include "import/V4ActionConverter.h"

#include <algorithm>
#include <array>

#include "import/ImportText.h"
#include "import/V4Xml.h"

namespace {

// An action's code is its position here plus one: 1 is "Page.Jump", 7 is "File.Open" and 147 is
// "ImageObject.SetText". The order is therefore fixed by the old files. The size is spelled out,
// so removing an entry would still compile but leave a null pointer at the end, from which
// GetActionName would build a string.
constexpr std::array<const char*, 147> kActionNames = {
    "Page.Jump",
    "Application.Exit",
    "Window.Minimize",
    "Window.Restore",
    "Dialog.MessageBox",
    "Variable.SetValue",
    "File.Open",
    "File.Execute",
    "Registry.CreateKey",
    "Registry.DeleteKey",
    "Shortcut.Create",
    "Shortcut.Remove",
    "File.GetDefaultViewer",
    "File.GetInformation",
    "Internet.DownloadWebFile",
    "Page.HideObject",
    "Page.ShowObject",
    "File.Search",
    "INIFile.DeleteSection",
    "INIFile.SetValue",
    "String.Find",
    "String.Left",
    "String.Right",
    "String.Mid",
    "File.Copy",
    "File.Delete",
    "File.Move",
    "Folder.Create",
    "Folder.Remove",
    "File.Rename",
    "TextFile.Read",
    "TextFile.Write",
    "AVIObject.Play",
    "AVIObject.Pause",
    "AVIObject.Stop",
    "AVIObject.Seek",
    "FlashObject.Play",
    "FlashObject.Stop",
    "FlashObject.Seek",
    "FlashObject.GetVariable",
    "FlashObject.SetVariable",
    "WebBrowserObject.NavigateTo",
    "WebBrowserObject.Back",
    "WebBrowserObject.Forward",
    "WebBrowserObject.Refresh",
    "WebBrowserObject.Print",
    "MediaPlayerObject.Play",
    "MediaPlayerObject.Pause",
    "MediaPlayerObject.Stop",
    "MediaPlayerObject.Seek",
    "Application.Sleep",
    "Dialog.TimedMessage",
    "Window.BringToFront",
    "Dialog.FileBrowse",
    "TextFile.CountLines",
    "TextFile.DeleteLines",
    "TextFile.FindLine",
    "TextFile.GetLine",
    "TextFile.InsertLine",
    "String.Replace",
    "String.Insert",
    "String.ParsePath",
    "String.CountDelimitedString",
    "String.GetDelimitedString",
    "Variable.SetRandomValue",
    "Variable.FormatNumber",
    "Internet.CheckConnection",
    "Font.Register",
    "Registry.DeleteValue",
    "Registry.DoesKeyExist",
    "Registry.GetSubKeyNames",
    "Registry.GetValueData",
    "Registry.GetValueNames",
    "Registry.SetValue",
    "TextObject.SetText",
    "TextObject.GetText",
    "EditFieldObject.SetText",
    "EditFieldObject.GetText",
    "AVIObject.IsVisible",
    "EditFieldObject.IsVisible",
    "TextObject.IsVisible",
    "FlashObject.IsVisible",
    "HotspotObject.IsVisible",
    "MediaPlayerObject.IsVisible",
    "ImageObject.IsVisible",
    "TextBoxObject.IsVisible",
    "WebBroswerObject.IsVisible",
    "AVIObject.Load",
    "FlashObject.Load",
    "MediaPlayerObject.Load",
    "Dialog.FolderBrowse",
    "Page.HideAllObjects",
    "Page.ShowAllObjects",
    "TextBoxObject.GetText",
    "TextBoxObject.SetText",
    "AVIObject.GetProperty",
    "MediaPlayerObject.GetProperty",
    "FlashObject.GetProperty",
    "WebBrowserObject.GetProperty",
    "INIFile.GetValue",
    "INIFile.DeleteValue",
    "INIFile.GetSectionNames",
    "INIFile.GetValueNames",
    "Page.Reload",
    "MP3.Load",
    "MP3.Play",
    "MP3.Pause",
    "MP3.Stop",
    "MP3.Seek",
    "MP3.GetProperty",
    "GlobalList.Add",
    "GlobalList.GetItem",
    "GlobalList.SetPosition",
    "GlobalList.Find",
    "GlobalList.Remove",
    "GlobalList.GetProperty",
    "ListBoxObject.GetItem",
    "ListBoxObject.Add",
    "ListBoxObject.AddFiles",
    "ListBoxObject.Remove",
    "ListBoxObject.GetItemsData",
    "ListBoxObject.Select",
    "ListBoxObject.GetProperty",
    "ListBoxObject.IsVisible",
    "Page.RefreshObjects",
    "ListBoxObject.GetSelected",
    "Window.Find",
    "Window.Move",
    "Window.GetTitles",
    "Window.Close",
    "ZipFile.Extract",
    "MP3.SetRepeat",
    "System.GetDriveInformation",
    "Dialog.GetProxySettings",
    "Dialog.Busy",
    "Dialog.GetInformation",
    "File.SetAttributes",
    "MediaPlayerObject.SetFullScreen",
    "System.GetDateTime",
    "System.GetInformation",
    "WAV.Play",
    "WAV.Stop",
    "File.CallDLLFunction",
    "Internet.SubmitToWeb",
    "String.GetLength",
    "ImageObject.GetText",
    "ImageObject.SetText",
};

// Flow-control and comment lines, codes 200 to 209.
constexpr std::array<const char*, 10> kFlowNames = {
    "IF ", "END IF", "//", "\r\n", "WHILE ", "END WHILE", "ELSE", "RETURN", "LABEL", "GOTO",
};

// These children describe the action itself and are not arguments. The comparison ignores case, so
// "Name" is skipped as well as "name".
bool IsSkippedChild(const std::string& tag) {
  for (const char* skipped : {"name", "Type", "Function", "Enabled", "ErrorHandling"})
    if (kwimport::SameTextNoCase(tag, skipped)) return true;
  return false;
}

}  // namespace

// Codes in the gap from 148 to 199, like those below 1 or above 209, give an empty name. Code 200
// gives "IF ", the first flow-control entry.
std::string CV4ActionConverter::GetActionName(int code) {
  if (code >= 1 && code <= 147) return kActionNames[size_t(code - 1)];
  if (code >= 200 && code <= 209) return kFlowNames[size_t(code - 200)];
  return {};
}

// An action of type 1 with indent level 1 and one argument "Page2" becomes a tab followed by
// "Page.Jump ( Page2 )".
std::string CV4ActionConverter::FormatAction(const CV4Node& action) const {
  const CV4Node type = action.Child("Type");
  // A missing type or type -1 gives an empty line, which ConvertV4EventActions still adds to the
  // block as a blank one.
  if (!type || type.AsInt() == -1) return {};
  std::string line = GetActionName(type.AsInt());
  bool hasArguments = false;
  // Starts behind the Type element, so children that stand before it do not reach the line.
  for (CV4Node child = type.NextSibling(); child; child = child.NextSibling()) {
    const std::string tag = child.Tag();
    if (kwimport::SameTextNoCase(tag, "DTIndentLevel")) {
      const int32_t level = child.AsInt();
      // A level beyond any real nesting would only blow the line up.
      if (level > 0) line.insert(0, size_t(std::min<int32_t>(level, 64)), '\t');
    } else if (!IsSkippedChild(tag)) {
      // The bracket opens with the first argument, so an action without arguments stays a bare
      // name.
      if (!hasArguments) line += " ( ";
      hasArguments = true;
      line += child.Text();
      line += ", ";
    }
  }
  // Each argument left ", " behind it, and trimming takes all commas and blanks at the end, not
  // just the last pair. Empty arguments at the end vanish with them: "a" and "" give "( a )", and
  // a single empty argument gives "( )".
  if (hasArguments) {
    while (!line.empty() && (line.back() == ',' || line.back() == ' ')) line.pop_back();
    line += " )";
  }
  return line;
}

std::string ConvertV4EventActions(const CV4Node& event, std::string& name) {
  // The caller gets the name as stored; only the copy in the comment's heading is escaped.
  name = event.String("Name");
  std::string block;
  const CV4ActionConverter converter;
  for (const CV4Node& action : event.Children("Action")) {
    // The opening is written with the first action only, so an event without actions returns an
    // empty string rather than an empty comment.
    if (block.empty())
      block = "--[[\r\n--Imported from the Kivra Workshop 4.0 event " +
              EscapeLongCommentText(name) + "\r\n\r\n";
    // Escaped line by line, before the closing "--]]" is added, because escaping the finished
    // block would break its own brackets.
    block += EscapeLongCommentText(converter.FormatAction(action));
    block += "\r\n";
  }
  if (!block.empty()) block += "--]]\r\n";
  return block;
}

std::string EscapeLongCommentText(std::string text) {
  // The condition i + 1 < size also covers empty text, where size - 1 would wrap around. The size
  // is read anew each time because the text grows.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    // Looking at each neighbouring pair handles longer runs too: "]]]" becomes "] ]]" at the first
    // bracket and "] ] ]" when the loop reaches the second.
    if ((text[i] == ']' && text[i + 1] == ']') || (text[i] == '[' && text[i + 1] == '['))
      text.insert(i + 1, 1, ' ');
  }
  return text;
}
