#pragma once
// The records of a version 3 project file (".kw3", "Kivra Menuworks" 3.0), read through the
// framework archive. The class names are the stream's own: lists name each element's class.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/Archive.h"

class CCRCData : public platform::Object {
  KW_DECLARE_SERIAL(CCRCData)

 public:
  void Serialize(platform::Archive& ar) override;
  int32_t Value = 0;
};

class CConditionData : public platform::Object {
  KW_DECLARE_SERIAL(CConditionData)

 public:
  void Serialize(platform::Archive& ar) override;
  std::string Variable, Value;
  // 0 "=", 1 ">", 2 "<", 3 ">=", 4 "<=", 5 "<>".
  int32_t Comparison = 0;
  int32_t Unused = 0;
};

class CPasswordData : public platform::Object {
  KW_DECLARE_SERIAL(CPasswordData)

 public:
  void Serialize(platform::Archive& ar) override;
  std::string Text;
  std::vector<std::string> List;
};

class CLangStartup : public platform::Object {
  KW_DECLARE_SERIAL(CLangStartup)

 public:
  void Serialize(platform::Archive& ar) override;
  std::string First;
  int32_t Value = 0;
  std::string Second;
};

using CV3ObjectList = std::vector<std::unique_ptr<platform::Object>>;

// One action; fields by their number in the record (1 to 38).
class CActionData : public platform::Object {
  KW_DECLARE_SERIAL(CActionData)

 public:
  void Serialize(platform::Archive& ar) override;

  int32_t Type = 0;                                                // 1
  std::string Target, Arguments, WorkingFolder;                    // 2-4
  int32_t ProgramFlag = 0, WindowState = 0;                        // 5-6
  std::string PageName, Verb;                                      // 7-8
  int32_t Wait = 0, StringValue = 0, RegistryOp = 0, RootKey = 0;  // 9-12
  std::string Key, ValueName, ValueData;                           // 13-15
  int32_t WriteMode = 0;                                           // 16
  std::string WriteData, Section, Variable, DefaultValue;          // 17-20
  int32_t ReadFlag = 0;                                            // 21
  std::string MessageText, SearchFile;                             // 22-23
  int32_t SearchDrives = 0, SearchResult = 0, SearchFlag = 0;      // 24-26
  std::string DialogTitle;                                         // 27
  std::vector<std::unique_ptr<CCRCData>> Checksums;                // 28
  int32_t PasswordDialog = 0, Attempts = 3, BrowseKind = 0;        // 29-31
  std::string ObjectName, DialogText, Unused34;                    // 32-34
  int32_t OperatingSystems = -1, Language = 0;                     // 35-36
  std::vector<std::unique_ptr<CConditionData>> Conditions;         // 37
  std::string Unused38;                                            // 38
};

using CV3ActionList = std::vector<std::unique_ptr<CActionData>>;

class CMenuButton : public platform::Object {
  KW_DECLARE_SERIAL(CMenuButton)

 public:
  void Serialize(platform::Archive& ar) override;

  int32_t Kind = 0;  // 0 image, 1 text, 2 hotspot, 3 video, 4 text box
  std::string Name;
  int32_t Unused3 = 0, Unused4 = 0;
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  std::string NormalImage, HighlightImage;
  int32_t TransparentOrCustomFont = 0, Unused9 = 0;
  int32_t TransparentColor = 0xFFFFFF, Unused11 = 0xFFFFFF;
  std::string Text;
  int32_t TextColor = 0x0000FF, HighlightColor = 0xFFFF00;
  int32_t FontHeight = 24, FontWeight = 400;
  uint8_t Italic = 0, Underline = 0, StrikeOut = 0, CharSet = 0;
  std::string FontFace = "Arial", ToolTip;
  int32_t Cursor = 0, Unused24 = 0, Unused25 = -1;
  std::string VideoFile, TextBoxFile;
  int32_t VisibleAtDesignTime = 1, Locked = 0, Alignment = 0, Unused31 = 100, Unused32 = 100;
  int32_t PaneOrTyped = 0, AutoStart = 1, ShowBorder = 0, BorderKind = 0, Unused37 = 0;
  int32_t VerticalScrollbar = 1, HorizontalScrollbar = 0, HasBorder = 1, RightToLeft = 0;
  int32_t Unused42 = 0;
  CV3ActionList OnEnter, OnLeave, OnClick;
};

class CPageInfo : public platform::Object {
  KW_DECLARE_SERIAL(CPageInfo)

 public:
  void Serialize(platform::Archive& ar) override;

  std::string Name, Title = "Kivra Menu";
  int32_t BackgroundMode = 0;
  std::string NormalImage, HighlightImage;
  int32_t SecondColor = 0xFF0000, Color = 0xFFFFFF;
  std::vector<std::unique_ptr<CMenuButton>> Objects;
  CV3ActionList OnShow, OnClose;
};

class CProjectInfo : public platform::Object {
  KW_DECLARE_SERIAL(CProjectInfo)

 public:
  void Serialize(platform::Archive& ar) override;

  int32_t TitleBar = 1, FullScreen = 0, Border = 1, Width = 640, Height = 480;
  std::string SourceFolder = "c:\\";
  int32_t Unused7 = 0, Splash = 0;
  std::string SplashImage;
  int32_t Unused10 = 3000, Credits = 0;
  std::string CreditsImage;
  int32_t Unused13 = 3000;
  CV3ObjectList Objects14;
  std::string IntroVideo;
  int32_t IntroBackground = 0, Unused17 = 100, Unused18 = 100, IntroMode = 0, Unused20 = 200;
  int32_t IntroWidth = 600, IntroHeight = 400, IntroClickSkips = 1, IntroWindowMode = 0;
  std::string Text25;
  int32_t Flag26 = 0, Unused27 = 30;
  CV3ActionList OnStart, OnEnd;
};

// A whole ".kw3" file.
struct CV3Project {
  int32_t Version = 0, Unused2 = 0;
  std::string Signature, ExecutableName, Unused5;
  int32_t StoreInSubfolder = 0;
  std::string Subfolder;
  int32_t AutorunFeature = 0, UseCustomIcon = 0;
  std::string IconFile;
  int32_t Unused11 = 0;
  CProjectInfo Project;
  std::vector<std::unique_ptr<CPageInfo>> Pages;
  CV3ObjectList Trailer;
  // The archive's description of a damaged stream.
  std::string ErrorText;
};

// The most pages a version 3 conversion holds.
inline constexpr int32_t kMaxV3Pages = 1000;

enum : int { V3_LOAD_OK = 0, V3_LOAD_CANNOT_OPEN = 1, V3_LOAD_NOT_V3 = 2, V3_LOAD_DAMAGED = 3 };
// 0, 1 (cannot open), 2 (not version 3 or another signature), 3 (damaged stream or more pages
// than a conversion holds; ErrorText says which).
int LoadV3Project(const std::string& path, CV3Project& project);
// Writes the file (tests make their fixtures with it).
std::vector<uint8_t> StoreV3Project(CV3Project& project);

// Keeps the eight classes linked into programs that create them only by name.
void RegisterV3RecordClasses();
// A counted string of the old framework, 8-bit or wide (UTF-16, converted to UTF-8); 8-bit
// text that is not UTF-8 is decoded from Windows-1252.
std::string ReadV3String(platform::Archive& ar);
