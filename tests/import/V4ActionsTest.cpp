/*
 * Pins down how the numbered actions of the old XML format become readable script lines. A single
 * Action element passes through FormatAction, which looks up the name of its code and lists the
 * values of the elements after it. ConvertV4EventActions gathers such lines for one event and
 * wraps them in a block comment, so imported actions can be read in the script but do not run. The
 * last test fixes the table of codes and names that both build on.
 */
#include <gtest/gtest.h>

#include "foundation/XmlDocument.h"
#include "import/V4ActionConverter.h"
#include "import/V4Xml.h"

namespace {

std::string Line(const std::string& actionXml) {
  // The document stays alive until the line has been formatted. EXPECT_TRUE is used because an
  // ASSERT macro returns without a value and so cannot stand in a function that returns a string.
  CXmlDocument doc;
  EXPECT_TRUE(doc.SetDocText(actionXml));
  return CV4ActionConverter().FormatAction(FindV4Root(doc, "Action"));
}

TEST(V4Actions, ActionLinesNameTheCodeAndListTheArguments) {
  // Some children are settings, not arguments: name, Enabled, ErrorHandling and Function leave no
  // trace in the MessageBox line. The indent tag is found in capitals or small letters. Code 150
  // has no name but still lists its arguments, whereas a code of -1 or a missing Type gives an
  // empty line.
  struct Case {
    const char* xml;
    const char* line;
  } cases[] = {
      {"<Action><Type>1</Type><Page>Page2</Page></Action>", "Page.Jump ( Page2 )"},
      {"<Action><Type>5</Type><name>x</name><Title>T</Title><Enabled>1</Enabled>"
       "<Text>Hello</Text><ErrorHandling>0</ErrorHandling><Function>f</Function></Action>",
       "Dialog.MessageBox ( T, Hello )"},
      // Trailing commas and blanks of the last argument go with the separator.
      {"<Action><Type>6</Type><A>x</A><B>y, </B></Action>", "Variable.SetValue ( x, y )"},
      {"<Action><Type>2</Type><DTIndentLevel>2</DTIndentLevel></Action>", "\t\tApplication.Exit"},
      {"<Action><Type>200</Type><dtindentlevel>1</dtindentlevel><C>a == 1</C></Action>",
       "\tIF  ( a == 1 )"},
      {"<Action><Type>150</Type><A>1</A><B>2</B></Action>", " ( 1, 2 )"},
      {"<Action><Type>-1</Type><A>1</A></Action>", ""},
      {"<Action><A>1</A></Action>", ""},
      // Only the children after Type are visited.
      {"<Action><A>before</A><Type>3</Type><B>after</B></Action>", "Window.Minimize ( after )"},
      {"<Action><Type>209</Type></Action>", "GOTO"},
      {"<Action><Type>147</Type></Action>", "ImageObject.SetText"},
  };
  // Line returns a std::string, so this compares the characters and not the pointers. The XML is
  // printed on failure to tell the cases apart.
  for (const Case& c : cases) EXPECT_EQ(Line(c.xml), c.line) << c.xml;
}

TEST(V4Actions, EventBecomesOneLongCommentNamingTheOldEvent) {
  CXmlDocument doc;
  ASSERT_TRUE(
      doc.SetDocText("<Event><Name>On Mouse Click</Name>"
                     "<Action><Type>1</Type><Page>Page2</Page></Action>"
                     "<Action><Type>2</Type></Action></Event>"));
  std::string name;
  // The lines follow the order of the Action elements and each ends in CR LF, the closing mark
  // included. The empty line after the heading belongs to the block.
  EXPECT_EQ(ConvertV4EventActions(FindV4Root(doc, "Event"), name),
            "--[[\r\n--Imported from the Kivra Workshop 4.0 event On Mouse Click\r\n\r\n"
            "Page.Jump ( Page2 )\r\nApplication.Exit\r\n--]]\r\n");
  EXPECT_EQ(name, "On Mouse Click");

  ASSERT_TRUE(doc.SetDocText("<Event><Name>On Show</Name></Event>"));
  // An event without actions gives no block at all, not an empty comment. The name is still filled
  // in, so the caller can tell which event it was.
  EXPECT_EQ(ConvertV4EventActions(FindV4Root(doc, "Event"), name), "");
  EXPECT_EQ(name, "On Show");
}

// A comment opened by "--[[" ends at the first "]]", wherever that comes from. A blank is
// therefore put between doubled brackets in the event name as well as in the arguments: "x]]"
// would otherwise end the comment in its heading line, and "]]os.remove" would become a live
// statement.
TEST(V4Actions, ArgumentTextCannotCloseTheComment) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText(
      "<Event><Name>x]]</Name><Action><Type>6</Type><A>]]os.remove(\"f\")--[[</A></Action>"
      "</Event>"));
  std::string name;
  // The block ends in "]]" and CR LF, so its closing mark starts four characters before the end.
  const std::string block = ConvertV4EventActions(FindV4Root(doc, "Event"), name);
  // The only "]]" left is the block's own end.
  EXPECT_EQ(block.find("]]"), block.size() - 4);
  // Offset 2 is the block's own opening, right behind the two dashes.
  EXPECT_EQ(block.find("[["), 2u);
  EXPECT_NE(block.find("] ]os.remove(\"f\")--[ ["), std::string::npos);
}

// Every code of the old action set names its action as the old files wrote it; the codes
// between and around the two ranges name nothing.
TEST(V4Actions, EveryCodeHasItsOldName) {
  // The codes run from 1 to 147 and from 200 to 209. Names are compared exactly, so the blank that
  // ends "IF " and "WHILE " counts, and code 203 stands for a bare line break.
  const std::pair<int, const char*> names[] = {
      {1, "Page.Jump"}, {2, "Application.Exit"}, {3, "Window.Minimize"}, {4, "Window.Restore"},
      {5, "Dialog.MessageBox"}, {6, "Variable.SetValue"}, {7, "File.Open"}, {8, "File.Execute"},
      {9, "Registry.CreateKey"}, {10, "Registry.DeleteKey"}, {11, "Shortcut.Create"},
      {12, "Shortcut.Remove"}, {13, "File.GetDefaultViewer"}, {14, "File.GetInformation"},
      {15, "Internet.DownloadWebFile"}, {16, "Page.HideObject"}, {17, "Page.ShowObject"},
      {18, "File.Search"}, {19, "INIFile.DeleteSection"}, {20, "INIFile.SetValue"},
      {21, "String.Find"}, {22, "String.Left"}, {23, "String.Right"}, {24, "String.Mid"},
      {25, "File.Copy"}, {26, "File.Delete"}, {27, "File.Move"}, {28, "Folder.Create"},
      {29, "Folder.Remove"}, {30, "File.Rename"}, {31, "TextFile.Read"}, {32, "TextFile.Write"},
      {33, "AVIObject.Play"}, {34, "AVIObject.Pause"}, {35, "AVIObject.Stop"},
      {36, "AVIObject.Seek"}, {37, "FlashObject.Play"}, {38, "FlashObject.Stop"},
      {39, "FlashObject.Seek"}, {40, "FlashObject.GetVariable"}, {41, "FlashObject.SetVariable"},
      {42, "WebBrowserObject.NavigateTo"}, {43, "WebBrowserObject.Back"},
      {44, "WebBrowserObject.Forward"}, {45, "WebBrowserObject.Refresh"},
      {46, "WebBrowserObject.Print"}, {47, "MediaPlayerObject.Play"},
      {48, "MediaPlayerObject.Pause"}, {49, "MediaPlayerObject.Stop"},
      {50, "MediaPlayerObject.Seek"}, {51, "Application.Sleep"}, {52, "Dialog.TimedMessage"},
      {53, "Window.BringToFront"}, {54, "Dialog.FileBrowse"}, {55, "TextFile.CountLines"},
      {56, "TextFile.DeleteLines"}, {57, "TextFile.FindLine"}, {58, "TextFile.GetLine"},
      {59, "TextFile.InsertLine"}, {60, "String.Replace"}, {61, "String.Insert"},
      {62, "String.ParsePath"}, {63, "String.CountDelimitedString"},
      {64, "String.GetDelimitedString"}, {65, "Variable.SetRandomValue"},
      {66, "Variable.FormatNumber"}, {67, "Internet.CheckConnection"}, {68, "Font.Register"},
      {69, "Registry.DeleteValue"}, {70, "Registry.DoesKeyExist"}, {71, "Registry.GetSubKeyNames"},
      {72, "Registry.GetValueData"}, {73, "Registry.GetValueNames"}, {74, "Registry.SetValue"},
      {75, "TextObject.SetText"}, {76, "TextObject.GetText"}, {77, "EditFieldObject.SetText"},
      {78, "EditFieldObject.GetText"}, {79, "AVIObject.IsVisible"},
      {80, "EditFieldObject.IsVisible"}, {81, "TextObject.IsVisible"},
      {82, "FlashObject.IsVisible"}, {83, "HotspotObject.IsVisible"},
      {84, "MediaPlayerObject.IsVisible"}, {85, "ImageObject.IsVisible"},
      {86, "TextBoxObject.IsVisible"}, {87, "WebBroswerObject.IsVisible"}, {88, "AVIObject.Load"},
      {89, "FlashObject.Load"}, {90, "MediaPlayerObject.Load"}, {91, "Dialog.FolderBrowse"},
      {92, "Page.HideAllObjects"}, {93, "Page.ShowAllObjects"}, {94, "TextBoxObject.GetText"},
      {95, "TextBoxObject.SetText"}, {96, "AVIObject.GetProperty"},
      {97, "MediaPlayerObject.GetProperty"}, {98, "FlashObject.GetProperty"},
      {99, "WebBrowserObject.GetProperty"}, {100, "INIFile.GetValue"}, {101, "INIFile.DeleteValue"},
      {102, "INIFile.GetSectionNames"}, {103, "INIFile.GetValueNames"}, {104, "Page.Reload"},
      {105, "MP3.Load"}, {106, "MP3.Play"}, {107, "MP3.Pause"}, {108, "MP3.Stop"},
      {109, "MP3.Seek"}, {110, "MP3.GetProperty"}, {111, "GlobalList.Add"},
      {112, "GlobalList.GetItem"}, {113, "GlobalList.SetPosition"}, {114, "GlobalList.Find"},
      {115, "GlobalList.Remove"}, {116, "GlobalList.GetProperty"}, {117, "ListBoxObject.GetItem"},
      {118, "ListBoxObject.Add"}, {119, "ListBoxObject.AddFiles"}, {120, "ListBoxObject.Remove"},
      {121, "ListBoxObject.GetItemsData"}, {122, "ListBoxObject.Select"},
      {123, "ListBoxObject.GetProperty"}, {124, "ListBoxObject.IsVisible"},
      {125, "Page.RefreshObjects"}, {126, "ListBoxObject.GetSelected"}, {127, "Window.Find"},
      {128, "Window.Move"}, {129, "Window.GetTitles"}, {130, "Window.Close"},
      {131, "ZipFile.Extract"}, {132, "MP3.SetRepeat"}, {133, "System.GetDriveInformation"},
      {134, "Dialog.GetProxySettings"}, {135, "Dialog.Busy"}, {136, "Dialog.GetInformation"},
      {137, "File.SetAttributes"}, {138, "MediaPlayerObject.SetFullScreen"},
      {139, "System.GetDateTime"}, {140, "System.GetInformation"}, {141, "WAV.Play"},
      {142, "WAV.Stop"}, {143, "File.CallDLLFunction"}, {144, "Internet.SubmitToWeb"},
      {145, "String.GetLength"}, {146, "ImageObject.GetText"}, {147, "ImageObject.SetText"},
      {200, "IF "}, {201, "END IF"}, {202, "//"}, {203, "\r\n"}, {204, "WHILE "},
      {205, "END WHILE"}, {206, "ELSE"}, {207, "RETURN"}, {208, "LABEL"}, {209, "GOTO"},
  };
  for (const auto& [code, name] : names)
    EXPECT_EQ(CV4ActionConverter::GetActionName(code), name) << code;
  // These are the neighbours of both ranges, 0 and 148, 199 and 210, plus one value far out on
  // either side. An unknown code must give an empty name, which FormatAction then puts before the
  // arguments of code 150.
  for (int code : {-1, 0, 148, 199, 210, 1000})
    EXPECT_EQ(CV4ActionConverter::GetActionName(code), "") << code;
}

}  // namespace
