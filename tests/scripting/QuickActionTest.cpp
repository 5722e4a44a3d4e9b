/*
 * Fixes the exact output of the quick actions: the Lua text they build, the paths they resolve,
 * their validation results, and their XML and archive forms. Most tests set fields on an action
 * directly and compare the result with a literal, so a changed space or line break in a script is
 * a failure. Path resolution and validation depend on a root folder function shared by the whole
 * process, which a test sets first and clears at its end. The XML tests install the action factory
 * before they read a list.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "foundation/XmlDocument.h"
#include "platform/framework/Archive.h"
#include "scripting/AutorunAction.h"

namespace fs = std::filesystem;

namespace {

// The error check that follows the engine call in most scripts. A single \r\n here is a real line
// break in the script, while \\r\\n stays an escape inside the Lua string.
const std::string E =
    "local nError = Application.GetLastError();\r\nif(nError ~= 0)then\r\n\tlocal strMessage = "
    "_tblErrorMessages[nError];\r\n\tDialog.Message(\"Error\",\"An error "
    "occurred:\\r\\n\"..strMessage,MB_OK,MB_ICONSTOP);\r\nend";
// Starts with a line break because it is appended to a finished script. Exit/Close has the same
// call as its whole script, without the break.
const std::string kExit = "\r\nApplication.Exit();";
// Closes the "if (File.DoesExist" block that the script opened. The path must already be escaped
// for Lua, as it is pasted between quotes unchanged.
std::string FileMissing(const std::string& p) {
  return "\r\nelse\r\n\tDialog.Message(\"Error\",\"An error occurred:\\r\\nThe following file does "
         "not exist: " + p + "\",MB_OK,MB_ICONSTOP);\r\nend";
}
std::string FolderMissing(const std::string& p) {
  return "\r\nelse\r\n\tDialog.Message(\"Error\",\"An error occurred:\\r\\nThe following folder "
         "does not exist: " + p + "\",MB_OK,MB_ICONSTOP);\r\nend";
}

TEST(QuickActionScript, EveryKindGeneratesItsText) {
  auto jump = std::make_unique<CAutorunActionJumpToPage>();
  auto jumpNamed = std::make_unique<CAutorunActionJumpToPage>();
  jumpNamed->JumpType = 6;
  jumpNamed->TargetPage = "Say \"hi\"\\now";  // escaped: no way out of the Lua string
  auto jumpOdd = std::make_unique<CAutorunActionJumpToPage>();
  jumpOdd->JumpType = 7;
  jumpOdd->Exit = 1;  // Show Page never adds the exit line
  auto run = std::make_unique<CAutorunActionRunProgram>();
  // The prefix is dropped but the backslash after it stays, so the script gets \\Tools\\setup.exe.
  // WorkingDir is left unset and appears in the expected call as a single escaped backslash.
  run->File = "%cdroot%\\Tools\\setup.exe";
  run->Args = "/q \"x\"";
  run->RunMode = 2;
  run->Exit = 1;
  auto open = std::make_unique<CAutorunActionOpenDocument>();
  open->File = "Docs\\a.pdf";
  open->RunMode = 1;
  auto print = std::make_unique<CAutorunActionPrintDocument>();
  print->File = "Docs\\a.pdf";
  auto mail = std::make_unique<CAutorunActionSendEmail>();
  mail->Email = "a@b.com";
  mail->Exit = 1;
  auto web = std::make_unique<CAutorunActionViewWebsite>();
  web->Website = "http://x.org/?a=\"1\"";
  auto explore = std::make_unique<CAutorunActionExploreFolder>();
  // The folder variable on its own is written bare, so Lua evaluates it. With a subfolder, as in
  // the next action, the whole text becomes a quoted string.
  explore->Folder = "_SourceFolder";
  auto exploreDocs = std::make_unique<CAutorunActionExploreFolder>();
  exploreDocs->Folder = "_SourceFolder\\Docs";
  // A run mode outside the known values falls back to SW_SHOWNORMAL.
  exploreDocs->RunMode = 9;
  // The script tries the "play" verb first and, if that leaves an error, runs Shell.Execute again
  // with an empty verb. The error check therefore sits inside the nested if.
  auto play = std::make_unique<CAutorunActionPlayMultimedia>();
  play->File = "Videos\\intro.avi";
  auto music = std::make_unique<CAutorunActionBackgroundMusic>();
  // Exit is set, yet the expected script has no exit line: this kind ignores the field.
  music->Exit = 1;
  // Exit/Close already is the exit call, so setting Exit must not add a second one.
  auto quit = std::make_unique<CAutorunActionExit>();
  quit->Exit = 1;

  const std::string runPath = "\\\\Tools\\\\setup.exe";
  const std::string doc = "Docs\\\\a.pdf";
  const std::string video = "Videos\\\\intro.avi";
  // The pointers are borrowed from the unique_ptrs above, which must outlive the table.
  struct Case {
    const CAutorunActionBase* action;
    std::string expected;
  } cases[] = {
      {jump.get(), "Page.Navigate(PAGE_NEXT)\r\n" + E},
      {jumpNamed.get(), "Page.Jump(\"Say \\\"hi\\\"\\\\now\")\r\n" + E},
      {jumpOdd.get(), "\r\n" + E},
      {run.get(), "if (File.DoesExist(\"" + runPath + "\")) then\r\n\tFile.Run(\"" + runPath +
                      "\",\"/q \\\"x\\\"\",\"\\\\\",SW_MAXIMIZE,false);\r\n\t" + E +
                      FileMissing(runPath) + kExit},
      {open.get(), "if (File.DoesExist(\"" + doc + "\")) then\r\n\tFile.Open(\"" + doc +
                       "\",\"\",SW_MINIMIZE);\r\n\t" + E + FileMissing(doc)},
      {print.get(), "if (File.DoesExist(\"" + doc + "\")) then\r\n\tFile.Print(\"" + doc +
                        "\");\r\n\t" + E + FileMissing(doc)},
      {mail.get(), "File.OpenEmail(\"a@b.com\",SW_SHOWNORMAL);\r\n" + E + kExit},
      {web.get(), "File.OpenURL(\"http://x.org/?a=\\\"1\\\"\",SW_SHOWNORMAL);\r\n" + E},
      {explore.get(), "if (File.DoesExist(_SourceFolder)) then\r\n\tFile.ExploreFolder("
                      "_SourceFolder,SW_SHOWNORMAL);\r\n\t" + E + FolderMissing("_SourceFolder")},
      {exploreDocs.get(),
       "if (File.DoesExist(\"_SourceFolder\\\\Docs\")) then\r\n\tFile.ExploreFolder("
       "\"_SourceFolder\\\\Docs\",SW_SHOWNORMAL);\r\n\t" + E + FolderMissing("_SourceFolder\\\\Docs")},
      {play.get(), "if (File.DoesExist(\"" + video + "\")) then\r\n\tShell.Execute(\"" + video +
                       "\",\"play\",\"\",\"\",SW_SHOWNORMAL);\r\n\tif (Application.GetLastError()"
                       "~=0) then\r\n\t\tShell.Execute(\"" + video +
                       "\",\"\",\"\",\"\",SW_SHOWNORMAL);\r\n\t\t" + E + "\r\n\tend" +
                       FileMissing(video)},
      {music.get(), "Audio.TogglePlay(CHANNEL_BACKGROUND);\r\n" + E},
      {quit.get(), "Application.Exit();"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.action->BuildScript(), c.expected) << c.action->Name;
    // GetScript has to return the same text as a fresh build.
    EXPECT_EQ(c.action->GetScript(), c.expected);
  }
  EXPECT_EQ(CAutorunActionNone().BuildScript(), "");
}

TEST(QuickActionPaths, PrefixEscapingAndResolution) {
  EXPECT_EQ(CAutorunActionBase::MakeScriptPath("%cdroot%\\Docs\\a.pdf"), "\\\\Docs\\\\a.pdf");
  // An empty path becomes one escaped backslash, which is where the working folder argument of the
  // Run Program script comes from.
  EXPECT_EQ(CAutorunActionBase::MakeScriptPath(""), "\\\\");
  // Quotes and line breaks are escaped as well, so a path can't end the Lua string early. No
  // leading backslash is added to a relative path.
  EXPECT_EQ(CAutorunActionBase::MakeScriptPath("it's\r\n"), "it\\'s\\r\\n");
  EXPECT_EQ(CAutorunActionBase::GetRunModeName(0), "SW_SHOWNORMAL");
  EXPECT_EQ(CAutorunActionBase::GetRunModeName(-3), "SW_SHOWNORMAL");

  // The root is given without a trailing slash; the resolver adds the separator.
  SetQuickActionRootFolder([] { return std::string("/p/CD_Root"); });
  // _SourceFolder means the root only when it stands alone; followed by a path it is an ordinary
  // folder name below the root. An empty path stays empty and does not turn into the root.
  struct Case {
    const char* stored;
    const char* full;
  } cases[] = {
      {"%CDRoot%", "/p/CD_Root/"},
      {"%CDRoot%\\\\", "/p/CD_Root/"},
      {"_SourceFolder", "/p/CD_Root/"},
      {"%CDRoot%Docs", "/p/CD_Root/Docs"},
      {"_SourceFolder\\Docs", "/p/CD_Root/_SourceFolder/Docs"},
      {"\\Docs\\a.pdf", "/p/CD_Root/Docs/a.pdf"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CAutorunActionBase::ResolveFullPath(c.stored), c.full) << c.stored;
  // The root function is shared state, so it is cleared before another test can see it.
  SetQuickActionRootFolder(nullptr);
}

TEST(QuickActionValidate, FilesFoldersAndAddresses) {
  // The process ID keeps test runs going on at the same time out of each other's folder.
  const fs::path root = fs::temp_directory_path() / ("kw-qa-" + std::to_string(::getpid()));
  fs::create_directories(root / "Docs");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // any check looks for it.
  std::ofstream(root / "Docs" / "A.pdf") << "x";
  SetQuickActionRootFolder([root] { return root.string(); });

  // Validate returns 0 with an emptied message when all is well, 2 for a blank or missing target,
  // and 1 for a malformed email address.
  CAutorunActionOpenDocument open;
  std::string msg;
  EXPECT_EQ(open.Validate(&msg), 2);
  EXPECT_EQ(msg, "The document to open setting is blank.");
  open.File = "Docs\\gone.pdf";
  EXPECT_EQ(open.Validate(&msg), 2);
  EXPECT_EQ(msg, "The document to open could not be found.");
  open.File = "docs\\a.PDF";  // names are found without regard to case
  EXPECT_EQ(open.Validate(&msg), 0);
  EXPECT_EQ(msg, "");
  // The stored name, this path and the file on disk differ in case, so the comparison has to
  // ignore case too.
  EXPECT_TRUE(open.RefersToFile((root / "Docs" / "a.pdf").string()));
  EXPECT_FALSE(open.RefersToFile((root / "Docs" / "b.pdf").string()));

  CAutorunActionRunProgram run;
  EXPECT_EQ(run.Validate(&msg), 2);
  EXPECT_EQ(msg, "The file to run setting is blank.");
  CAutorunActionPrintDocument print;
  print.File = "x";
  EXPECT_EQ(print.Validate(&msg), 2);
  EXPECT_EQ(msg, "The document to print could not be found.");
  CAutorunActionPlayMultimedia play;
  // A null message pointer is allowed when the caller wants only the result code.
  EXPECT_EQ(play.Validate(nullptr), 2);

  CAutorunActionExploreFolder explore;
  // A blank folder is reported as not found; unlike the file kinds, it has no message of its own
  // for a blank setting.
  EXPECT_EQ(explore.Validate(&msg), 2);
  EXPECT_EQ(msg, "The folder specified could not be found.");
  // An existing path isn't enough: a file in place of a folder gets a separate message.
  explore.Folder = "Docs\\A.pdf";
  EXPECT_EQ(explore.Validate(&msg), 2);
  EXPECT_EQ(msg, "The folder specified points to a file.");
  explore.Folder = "_SourceFolder";
  EXPECT_EQ(explore.Validate(&msg), 0);

  CAutorunActionViewWebsite web;
  // Cleared explicitly so that the check holds whatever text a new action starts with.
  web.Website.clear();
  EXPECT_EQ(web.Validate(&msg), 2);
  EXPECT_EQ(msg, "The web site field is blank.");

  CAutorunActionSendEmail mail;
  mail.Email = "no-at-sign";
  EXPECT_EQ(mail.Validate(&msg), 1);
  EXPECT_EQ(msg, "The email address is invalid.");
  EXPECT_EQ(CAutorunActionBackgroundMusic().Validate(&msg), 0);

  // The root function is cleared first, so it never points at a folder that has been removed.
  SetQuickActionRootFolder(nullptr);
  fs::remove_all(root);
}

TEST(QuickActionValidate, EmailAddressRules) {
  // A quoted part may contain a space but must fill a whole dot-separated piece: "a".b is
  // accepted, "q"x is not. The domain needs a dot and no empty piece, so nodot, two..dots.com and
  // .example.com all fail.
  struct Case {
    const char* address;
    bool valid;
  } cases[] = {
      {"someone@example.com", true},
      {"first.last@mail.example.org", true},
      {"\"John Smith\"@example.com", true},
      {"\"a\".b@example.com", true},
      {"no-at-sign", false},
      {"dot.@example.com", false},
      {"a@nodot", false},
      {"a@two..dots.com", false},
      {"a b@example.com", false},
      {"@example.com", false},
      {"a@", false},
      {"a@.example.com", false},
      {"\"open@example.com", false},
      {"\"q\"x@example.com", false},
      {"a(b)@example.com", false},
      {"caf\xC3\xA9@example.com", false},  // bytes from 128 up count as control characters
  };
  for (const Case& c : cases)
    EXPECT_EQ(CAutorunActionSendEmail::IsValidEmailAddress(c.address), c.valid) << c.address;
}

// Returns the document positioned on Object, the parent of the Actions element, which is where
// ReadActionList is called from. EXPECT is used because ASSERT can't be used in a function that
// returns a value.
CXmlDocument DocWith(const std::string& inner) {
  CXmlDocument doc;
  EXPECT_TRUE(doc.SetDocText("<Object><Actions>" + inner + "</Actions></Object>"));
  EXPECT_TRUE(doc.FindElement("Object"));
  return doc;
}

TEST(QuickActionXml, WrittenElementReadsBackThroughTheListReader) {
  InstallQuickActionFactory();
  CQuickActionList list;
  auto run = std::make_unique<CAutorunActionRunProgram>();
  run->File = "Tools\\a & b.exe";
  run->Args = "-x";
  run->WorkingDir = "_SourceFolder";
  run->RunMode = 1;
  run->Exit = 1;
  // 4000000000 is above 2147483647, the largest signed 32-bit value, so it survives only if tree
  // states are written and read as unsigned.
  run->TreeStates = {1, 2, 4000000000u};
  list.push_back(std::move(run));

  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText("<Object></Object>"));
  ASSERT_TRUE(doc.FindElement("Object"));
  ASSERT_TRUE(WriteActionList(&list, doc));
  const std::string text = doc.GetDocText();
  const char* order[] = {"<Type>2</Type>", "<Name>Run Program</Name>", "<Exit>1</Exit>",
                         "<File>",        "<Args>",                   "<WorkingDir>",
                         "<RunMode>1</RunMode>", "<TreeStates>", "<TreeState>4000000000</TreeState>"};
  size_t at = 0;
  for (const char* piece : order) {
    // Each search starts at the previous hit, so the pieces must appear in this order; other text
    // may stand between them.
    const size_t found = text.find(piece, at);
    ASSERT_NE(found, std::string::npos) << piece << "\n" << text;
    at = found;
  }

  // A new document is parsed from the text, so the values checked below, such as the ampersand in
  // File, have gone through XML escaping and back.
  CXmlDocument back;
  ASSERT_TRUE(back.SetDocText(text));
  ASSERT_TRUE(back.FindElement("Object"));
  CQuickActionList read;
  ASSERT_TRUE(ReadActionList(&read, back));
  ASSERT_EQ(read.size(), 1u);
  // The cast succeeds only if the reader turned type 2 into the right class.
  const auto* r = dynamic_cast<CAutorunActionRunProgram*>(read[0].get());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->File, "Tools\\a & b.exe");
  EXPECT_EQ(r->WorkingDir, "_SourceFolder");
  EXPECT_EQ(r->RunMode, 1);
  EXPECT_EQ(r->Exit, 1);
  EXPECT_EQ(r->TreeStates, (std::array<uint32_t, 3>{1, 2, 4000000000u}));
}

TEST(QuickActionXml, ReaderRulesForTypesChildrenAndTreeStates) {
  InstallQuickActionFactory();
  CXmlDocument doc = DocWith(
      "<Action><Type>0</Type></Action>"
      "<Action><Type>11</Type></Action>"
      "<Action><Name>no type</Name></Action>"
      "<Action><TreeStates><TreeState>1</TreeState><TreeState>2</TreeState><TreeState>3"
      "</TreeState><TreeState>4</TreeState><TreeState>5</TreeState><TreeState>6</TreeState>"
      "</TreeStates><Exit>-7x</Exit><Type>3</Type></Action>"
      "<Action><Type>1</Type><JumpType>abc</JumpType><TargetPage>P2</TargetPage></Action>"
      "<Action><Type>3</Type><File>Docs\\\\old.pdf</File></Action>");
  CQuickActionList list;
  ASSERT_TRUE(ReadActionList(&list, doc));
  // Three of the six elements remain: type 0, type 11 and the one without a type are left out, and
  // the others keep their order.
  ASSERT_EQ(list.size(), 3u);
  const auto* open = dynamic_cast<CAutorunActionOpenDocument*>(list[0].get());
  ASSERT_TRUE(open);
  EXPECT_EQ(open->File, "");
  // Numbers are read from the leading digits: -7x gives -7, and the jump type abc below gives 0.
  // This element also has its Type last, so the order of children doesn't matter.
  EXPECT_EQ(open->Exit, -7);
  EXPECT_EQ(open->Name, "Open Document");
  // Six states were stored; the first three are kept and the rest are ignored.
  EXPECT_EQ(open->TreeStates, (std::array<uint32_t, 3>{1, 2, 3}));
  const auto* jump = dynamic_cast<CAutorunActionJumpToPage*>(list[1].get());
  ASSERT_TRUE(jump);
  EXPECT_EQ(jump->JumpType, 0);
  EXPECT_EQ(jump->TargetPage, "P2");
  EXPECT_EQ(jump->TreeStates, (std::array<uint32_t, 3>{0, 0, 0}));
  // A path an older file stored escaped for Lua is escaped once only.
  const auto* old = dynamic_cast<CAutorunActionOpenDocument*>(list[2].get());
  ASSERT_TRUE(old);
  // The element holds two backslashes, which reading reduces to one. Building the script doubles
  // it again; without the reduction the script would get four.
  EXPECT_EQ(old->File, "Docs\\old.pdf");
  EXPECT_NE(old->BuildScript().find("File.Open(\"Docs\\\\old.pdf\""), std::string::npos);

  // Another tag is refused and changes nothing.
  CXmlDocument other;
  ASSERT_TRUE(other.SetDocText("<Other><Type>2</Type></Other>"));
  ASSERT_TRUE(other.FindElement("Other"));
  CAutorunActionRunProgram run;
  EXPECT_FALSE(run.ReadXml(other));
  EXPECT_EQ(run.Type, 2);
}

TEST(QuickActionArchive, RecordsFollowTheLayout) {
  CAutorunActionRunProgram run;
  run.File = "f";
  run.Args = "a";
  run.WorkingDir = "w";
  run.RunMode = 2;
  // An archive made empty stores and one made from a buffer loads, so the same Serialize serves
  // both directions.
  platform::Archive ar;
  run.Serialize(ar);
  // The shared fields come first: the number 1, the type 2, the name behind its length byte 11,
  // then Exit. The fields of this kind follow. Integers take four bytes, lowest byte first, so any
  // change in order or width breaks the comparison.
  const std::vector<uint8_t> expected = {
      1, 0, 0, 0, 2, 0, 0, 0, 11, 'R', 'u', 'n', ' ', 'P', 'r', 'o', 'g', 'r', 'a', 'm',
      0, 0, 0, 0,                    // Exit
      1, 0, 0, 0,                    // own version
      1, 'f', 1, 'a', 1, 'w', 2, 0, 0, 0};
  EXPECT_EQ(ar.GetBuffer(), expected);
  platform::Archive in(ar.GetBuffer());
  CAutorunActionRunProgram back;
  back.Serialize(in);
  // Being at the end shows that loading consumed exactly the bytes that storing wrote.
  EXPECT_TRUE(in.IsOk() && in.IsAtEnd());
  EXPECT_EQ(back.WorkingDir, "w");
  EXPECT_EQ(back.RunMode, 2);

  CAutorunActionJumpToPage jump;
  jump.TargetPage = "P";
  platform::Archive j;
  jump.Serialize(j);
  EXPECT_EQ(j.GetBuffer(), (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0, 9, 'S', 'h', 'o', 'w',
                                                 ' ', 'P', 'a', 'g', 'e', 0, 0, 0, 0, 1, 0, 0,
                                                 0, 2, 0, 0, 0, 1, 'P'}));
  EXPECT_EQ(CAutorunActionExit().GetRuntimeClass()->Name(), "CAutorunActionExit");
  // An email action reports the base class, so its runtime class name doesn't tell it apart from
  // other kinds.
  EXPECT_EQ(CAutorunActionSendEmail().GetRuntimeClass()->Name(), "CAutorunActionBase");
}

TEST(QuickActionCopy, CopiesTheListedFieldsOnly) {
  CAutorunActionRunProgram a, b;
  a.File = "x";
  a.Args = "y";
  a.WorkingDir = "z";
  a.RunMode = 2;
  a.Exit = 1;
  a.TreeStates = {5, 5, 5};
  ASSERT_TRUE(b.CopyFrom(a));
  EXPECT_EQ(b.File, "x");
  EXPECT_EQ(b.WorkingDir, "z");
  EXPECT_EQ(b.Exit, 1);
  // Tree states are not among the copied fields, so the target keeps its own zeros.
  EXPECT_EQ(b.TreeStates, (std::array<uint32_t, 3>{0, 0, 0}));
  CAutorunActionExit quit, quit2;
  quit.Exit = 1;
  ASSERT_TRUE(quit2.CopyFrom(quit));
  EXPECT_EQ(quit2.Exit, 0);  // None and Exit/Close copy Type and Name only
  // Copying between different kinds is refused with false.
  EXPECT_FALSE(b.CopyFrom(quit));
}

}  // namespace
