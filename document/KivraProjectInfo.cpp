/*
 * Keeps the settings that apply to the whole project and carries them to and from XML and the
 * archive stream. Both forms are written by hand, field by field, and differ in order and in
 * content, so a new setting has to be added to defaults, XML writing, XML reading and, if it
 * belongs there, the stream. In XML the fields sit in named groups that are looked up by name,
 * while the stream depends purely on the sequence of calls. Larger parts such as the music, menu
 * bar and guidelines store themselves. The event list is matched to a fixed table after each XML
 * read.
 */
#include "document/KivraProjectInfo.h"

#include <array>

#include "document/ModelXml.h"
#include "objects/ArchiveFields.h"
#include "objects/EventList.h"

KW_IMPLEMENT_SERIAL(CKivraProjectInfo, 1)

namespace {

constexpr SEventDef kProjectEvents[] = {
    {"On Startup", ""},
    {"On Shutdown", ""},
    {"On Size",
     "number e_WindowWidth, number e_WindowHeight, number e_PageWidth, number e_PageHeight, "
     "number e_Type"},
    {"On Menu", "number e_ID, table e_ItemInfo"},
};
// Repeats the names of kProjectEvents in the same order, for pruning and ordering the list. A new
// event has to be entered in both.
constexpr std::array<std::string_view, 4> kProjectEventNames = {"On Startup", "On Shutdown",
                                                                "On Size", "On Menu"};

// Ties an XML element name to the STemplateInfo string it belongs to, so that one table drives
// both writing and reading and the two cannot drift apart.
struct STemplateField {
  const char* name;
  std::string STemplateInfo::*member;
};
const STemplateField kTemplateFields[] = {
    {"Name", &STemplateInfo::Name},         {"Author", &STemplateInfo::Author},
    {"Contact", &STemplateInfo::Contact},   {"Web", &STemplateInfo::Web},
    {"Copyright", &STemplateInfo::Copyright}, {"Desc", &STemplateInfo::Desc},
    {"Categories", &STemplateInfo::Categories}, {"Picture", &STemplateInfo::Picture},
};

// Enters a group element looked up from the first child.
bool EnterGroup(CXmlDocument& doc, std::string_view name) { return kwdoc::EnterFromStart(doc, name); }

}  // namespace

// Gives a complete fresh state. The event list is emptied before InitEvents fills it, so existing
// scripts are lost here, unlike in the page's SetDefaults, which keeps them.
void CKivraProjectInfo::SetDefaults() {
  Width = 630;
  Height = 425;
  WindowTitle = "Kivra";
  WindowStyle = 0;
  FillColor = 0;
  Movable = 1;
  AlwaysOnTop = 0;
  Resizable = 0;
  UseCustomIcon = 0;
  TaskbarVisibility = 0;
  IconFile.clear();
  TransparentImage.clear();
  FitTrans = 1;
  StartupPage = "_PageFirst";
  MouseOverSoundDefault.clear();
  MouseClickSoundDefault.clear();
  TargetMediaSize = 4;
  // Kept as text, unlike TargetMediaSize beside it, and stored as a string in both XML and stream.
  CustomSize = "0";
  MemMngMethod = 0;
  DisableNTAudio = 0;
  CurrentGroup = 0;
  Events.clear();
  InitEvents();
  IntroVideo.SetDefaults();
  BackgroundMusic.Reset();
  Globals.Clear();
  ActionPlugins.clear();
  EXEResourceInfo.SetDefaults();
  Guidelines.Clear();
  MenuBar.Clear();
  TemplateInfo = {};
}

CQXEvent* CKivraProjectInfo::FindEvent(std::string_view name) const {
  for (const auto& e : Events)
    if (EventNamesEqual(e->Name, name)) return e.get();
  return nullptr;
}

// Adds the events that are missing, with empty scripts left to the event's constructor, and can be
// called repeatedly without creating duplicates.
void CKivraProjectInfo::InitEvents() {
  for (const SEventDef& def : kProjectEvents) {
    if (CQXEvent* existing = FindEvent(def.Name)) {
      // The argument lists of these two follow the table even for events read from a file, while
      // their scripts stay as they are.
      if (def.Name == "On Size" || def.Name == "On Menu") existing->Args = std::string(def.Args);
      continue;
    }
    Events.push_back(std::make_unique<CQXEvent>(std::string(def.Name), std::string(def.Args)));
  }
}

// Prunes, fills up and then sorts; the sorting comes last because added events land at the end.
void CKivraProjectInfo::RebuildEvents() {
  PruneEventList(&Events, kProjectEventNames);
  InitEvents();
  OrderEventList(&Events, kProjectEventNames);
}

// Each group that is entered has to be left again before the next one, or the next would be nested
// inside it.
bool CKivraProjectInfo::WriteXml(CXmlDocument& doc) const {
  if (!kwdoc::AddAndEnter(doc, "ProjectInfo")) return false;
  kwdoc::AddAndEnter(doc, "WindowStyles");
  XmlWriteInt(doc, "Width", Width);
  XmlWriteInt(doc, "Height", Height);
  XmlWriteString(doc, "WindowTitle", WindowTitle);
  XmlWriteInt(doc, "WindowStyle", WindowStyle);
  XmlWriteDword(doc, "FillColor", FillColor);
  doc.LeaveElement();
  kwdoc::AddAndEnter(doc, "WindowOptions");
  XmlWriteInt(doc, "Movable", Movable);
  XmlWriteInt(doc, "AlwaysOnTop", AlwaysOnTop);
  XmlWriteDword(doc, "Resizable", Resizable);
  doc.LeaveElement();
  kwdoc::AddAndEnter(doc, "TransparentWindow");
  XmlWriteString(doc, "TransparentImage", TransparentImage);
  XmlWriteInt(doc, "FitTrans", FitTrans);
  doc.LeaveElement();
  kwdoc::AddAndEnter(doc, "Icon");
  XmlWriteInt(doc, "UseCustomIcon", UseCustomIcon);
  XmlWriteInt(doc, "TaskbarVisibility", TaskbarVisibility);
  XmlWriteString(doc, "IconFile", IconFile);
  doc.LeaveElement();
  kwdoc::AddAndEnter(doc, "IntroVideo");
  const CIntroVideoSettings& v = IntroVideo;
  XmlWriteInt(doc, "AllowClickToSkip", v.AllowClickToSkip);
  XmlWriteInt(doc, "MediaWidth", v.MediaWidth);
  XmlWriteInt(doc, "MediaHeight", v.MediaHeight);
  XmlWriteInt(doc, "WindowWidth", v.WindowWidth);
  XmlWriteInt(doc, "WindowHeight", v.WindowHeight);
  XmlWriteDword(doc, "BackgroundColor", v.BackgroundColor);
  XmlWriteInt(doc, "MediaMode", v.MediaMode);
  XmlWriteInt(doc, "WindowMode", v.WindowMode);
  XmlWriteString(doc, "VideoFileName", v.VideoFileName);
  XmlWriteInt(doc, "UseIntroVideo", v.UseIntroVideo);
  XmlWriteInt(doc, "VideoType", v.VideoType);
  XmlWriteInt(doc, "UseBorder", v.UseBorder);
  XmlWriteInt(doc, "TitleBar", v.TitleBar);
  XmlWriteString(doc, "TitleBarText", v.TitleBarText);
  doc.LeaveElement();
  // A failure in either of these ends the writing at once. From the event list on, a failure is
  // only noted in ok and the remaining parts are still written.
  if (!BackgroundMusic.WriteXml(doc) || !Globals.WriteXml(doc)) return false;
  kwdoc::AddAndEnter(doc, "Defaults");
  XmlWriteString(doc, "StartupPage", StartupPage);
  XmlWriteString(doc, "MouseOverSoundDefault", MouseOverSoundDefault);
  XmlWriteString(doc, "MouseClickSoundDefault", MouseClickSoundDefault);
  XmlWriteInt(doc, "MemMngMethod", MemMngMethod);
  XmlWriteInt(doc, "DisableNTAudio", DisableNTAudio);
  doc.LeaveElement();
  kwdoc::AddAndEnter(doc, "TargetMedia");
  XmlWriteInt(doc, "TargetMediaSize", TargetMediaSize);
  XmlWriteString(doc, "CustomSize", CustomSize);
  doc.LeaveElement();
  kwdoc::AddAndEnter(doc, "Group");
  // The spelling of this element name is part of the file format: ReadXml looks for the same text,
  // and changing it would lose the value from existing projects.
  XmlWriteInt(doc, "CurrentGrounp", CurrentGroup);
  doc.LeaveElement();
  kwdoc::AddAndEnter(doc, "ActionPlugins");
  // One "Plugin" element per entry, in list order; an empty list leaves an empty group.
  for (const std::string& plugin : ActionPlugins) XmlWriteString(doc, "Plugin", plugin);
  doc.LeaveElement();
  kwdoc::AddAndEnter(doc, "TemplateInfo");
  for (const STemplateField& f : kTemplateFields)
    XmlWriteString(doc, f.name, TemplateInfo.*f.member);
  doc.LeaveElement();
  bool ok = WriteEventList(&Events, doc);
  // Each call stands left of && so that it runs even after an earlier part has failed.
  ok = EXEResourceInfo.WriteXml(doc) && ok;
  ok = Guidelines.WriteXml(doc) && ok;
  ok = MenuBar.WriteXml(doc) && ok;
  doc.LeaveElement();
  return ok;
}

// Works over the current values: a group missing from the file leaves its fields as they were, so
// call SetDefaults first if old values must not remain. Each group is searched from the first
// child, so their order in the file does not matter.
bool CKivraProjectInfo::ReadXml(CXmlDocument& doc) {
  if (!kwdoc::AcceptElement(doc, "ProjectInfo")) return false;
  if (EnterGroup(doc, "WindowStyles")) {
    XmlReadLong(doc, "Width", Width);
    XmlReadLong(doc, "Height", Height);
    XmlReadString(doc, "WindowTitle", WindowTitle);
    XmlReadLong(doc, "WindowStyle", WindowStyle);
    XmlReadDword(doc, "FillColor", FillColor);
    doc.LeaveElement();
  }
  if (EnterGroup(doc, "WindowOptions")) {
    XmlReadLong(doc, "Movable", Movable);
    XmlReadLong(doc, "AlwaysOnTop", AlwaysOnTop);
    XmlReadDword(doc, "Resizable", Resizable);
    doc.LeaveElement();
  }
  if (EnterGroup(doc, "TransparentWindow")) {
    XmlReadString(doc, "TransparentImage", TransparentImage);
    XmlReadLong(doc, "FitTrans", FitTrans);
    doc.LeaveElement();
  }
  if (EnterGroup(doc, "Icon")) {
    XmlReadLong(doc, "UseCustomIcon", UseCustomIcon);
    XmlReadLong(doc, "TaskbarVisibility", TaskbarVisibility);
    XmlReadString(doc, "IconFile", IconFile);
    doc.LeaveElement();
  }
  if (EnterGroup(doc, "IntroVideo")) {
    CIntroVideoSettings& v = IntroVideo;
    XmlReadLong(doc, "AllowClickToSkip", v.AllowClickToSkip);
    XmlReadLong(doc, "MediaWidth", v.MediaWidth);
    XmlReadLong(doc, "MediaHeight", v.MediaHeight);
    XmlReadLong(doc, "WindowWidth", v.WindowWidth);
    XmlReadLong(doc, "WindowHeight", v.WindowHeight);
    XmlReadDword(doc, "BackgroundColor", v.BackgroundColor);
    XmlReadLong(doc, "MediaMode", v.MediaMode);
    XmlReadLong(doc, "WindowMode", v.WindowMode);
    XmlReadString(doc, "VideoFileName", v.VideoFileName);
    XmlReadLong(doc, "UseIntroVideo", v.UseIntroVideo);
    XmlReadLong(doc, "VideoType", v.VideoType);
    XmlReadLong(doc, "UseBorder", v.UseBorder);
    XmlReadLong(doc, "TitleBar", v.TitleBar);
    XmlReadString(doc, "TitleBarText", v.TitleBarText);
    doc.LeaveElement();
  }
  // The search goes forward from the current child, so it is taken back to the start to find the
  // music wherever it stands. Without the element, BackgroundMusic is left unchanged.
  doc.ResetChildPosition();
  if (doc.FindChildElement("AudioBGMusic")) BackgroundMusic.ReadXml(doc);
  Globals.ReadXml(doc);
  if (EnterGroup(doc, "Defaults")) {
    XmlReadString(doc, "StartupPage", StartupPage);
    XmlReadString(doc, "MouseOverSoundDefault", MouseOverSoundDefault);
    XmlReadString(doc, "MouseClickSoundDefault", MouseClickSoundDefault);
    XmlReadLong(doc, "MemMngMethod", MemMngMethod);
    XmlReadLong(doc, "DisableNTAudio", DisableNTAudio);
    doc.LeaveElement();
  }
  if (EnterGroup(doc, "TargetMedia")) {
    XmlReadLong(doc, "TargetMediaSize", TargetMediaSize);
    XmlReadString(doc, "CustomSize", CustomSize);
    doc.LeaveElement();
  }
  if (EnterGroup(doc, "Group")) {
    XmlReadLong(doc, "CurrentGrounp", CurrentGroup);
    doc.LeaveElement();
  }
  // Emptied even when the group is missing, because the entries below are appended; a file without
  // the group therefore ends with no plugins.
  ActionPlugins.clear();
  if (EnterGroup(doc, "ActionPlugins")) {
    while (doc.FindChildElement("Plugin")) ActionPlugins.push_back(doc.GetData());
    doc.LeaveElement();
  }
  if (EnterGroup(doc, "TemplateInfo")) {
    for (const STemplateField& f : kTemplateFields)
      XmlReadString(doc, f.name, TemplateInfo.*f.member);
    doc.LeaveElement();
  }
  // The lookups above have moved the child position, so it is reset before the events and again
  // before the resource information.
  doc.ResetChildPosition();
  ReadEventList(&Events, doc);
  doc.ResetChildPosition();
  EXEResourceInfo.ReadXml(doc);
  Guidelines.ReadXml(doc);
  MenuBar.ReadXml(doc);
  // Needed after the events are read, so that a file lacking one of the standard events still
  // yields the complete list in table order.
  RebuildEvents();
  doc.LeaveElement();
  return true;
}

// The same calls serve storing and loading, so their order is the stream format; moving, adding or
// removing one makes streams written before unreadable. EXEResourceInfo, Guidelines and
// TemplateInfo are not in the stream and keep their values on loading.
void CKivraProjectInfo::Serialize(platform::Archive& ar) {
  using kwobjects::Transfer;
  kwobjects::TransferVersion(ar);
  Transfer(ar, Width);
  Transfer(ar, Height);
  Transfer(ar, WindowTitle);
  Transfer(ar, WindowStyle);
  Transfer(ar, FillColor);
  Transfer(ar, Movable);
  Transfer(ar, AlwaysOnTop);
  Transfer(ar, Resizable);
  Transfer(ar, UseCustomIcon);
  Transfer(ar, TaskbarVisibility);
  Transfer(ar, IconFile);
  Transfer(ar, TransparentImage);
  Transfer(ar, FitTrans);
  // A reference, not a copy, so that loading writes straight into IntroVideo.
  CIntroVideoSettings& v = IntroVideo;
  Transfer(ar, v.AllowClickToSkip);
  Transfer(ar, v.MediaWidth);
  Transfer(ar, v.MediaHeight);
  Transfer(ar, v.WindowWidth);
  Transfer(ar, v.WindowHeight);
  Transfer(ar, v.BackgroundColor);
  Transfer(ar, v.MediaMode);
  Transfer(ar, v.WindowMode);
  Transfer(ar, v.VideoFileName);
  Transfer(ar, v.UseIntroVideo);
  Transfer(ar, v.VideoType);
  Transfer(ar, v.UseBorder);
  Transfer(ar, v.TitleBar);
  Transfer(ar, v.TitleBarText);
  BackgroundMusic.Serialize(ar);
  Globals.Serialize(ar);
  Transfer(ar, StartupPage);
  Transfer(ar, MouseOverSoundDefault);
  Transfer(ar, MouseClickSoundDefault);
  Transfer(ar, MemMngMethod);
  Transfer(ar, DisableNTAudio);
  Transfer(ar, TargetMediaSize);
  Transfer(ar, CustomSize);
  Transfer(ar, CurrentGroup);
  // Lists have separate calls for each direction. The old entries are dropped before loading so
  // that they cannot mix with those from the stream.
  if (ar.IsStoring()) {
    ar.WriteStringList(ActionPlugins);
  } else {
    ActionPlugins.clear();
    ar.ReadStringList(ActionPlugins);
  }
  MenuBar.Serialize(ar);
  // The events close the record, after the menu bar. They are taken as stored, since RebuildEvents
  // is not called on this path.
  if (ar.IsStoring()) {
    ar.WriteObjectList(Events);
  } else {
    Events.clear();
    ar.ReadObjectList(Events);
  }
}
