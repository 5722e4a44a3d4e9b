// The Quick Action page's flow without windows: settings dialogs are fakes that keep a typed
// text and write it into their action's one text field when the page saves them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/framework/Prompt.h"
#include "properties/quickaction/QuickActionFlow.h"

namespace {

// Tries the types one after another and returns the address of the field itself, so a write
// through it changes the action. A type derived from a listed one matches too. Kinds without a
// text, such as None and Exit, give null, which both callers check.
std::string* TextField(CAutorunActionBase& action) {
  if (auto* a = dynamic_cast<CAutorunActionJumpToPage*>(&action)) return &a->TargetPage;
  if (auto* a = dynamic_cast<CAutorunActionRunProgram*>(&action)) return &a->File;
  if (auto* a = dynamic_cast<CAutorunActionOpenDocument*>(&action)) return &a->File;
  if (auto* a = dynamic_cast<CAutorunActionOneFile*>(&action)) return &a->File;
  if (auto* a = dynamic_cast<CAutorunActionSendEmail*>(&action)) return &a->Email;
  if (auto* a = dynamic_cast<CAutorunActionViewWebsite*>(&action)) return &a->Website;
  if (auto* a = dynamic_cast<CAutorunActionExploreFolder*>(&action)) return &a->Folder;
  return nullptr;
}

// A dialog's controls: loaded once from the action when the dialog is made.
class CFakeSettings : public IQuickActionSettings {
 public:
  explicit CFakeSettings(CAutorunActionBase& action) : m_action(action) {
    if (std::string* field = TextField(action)) typed = *field;
  }
  void SaveToAction() override {
    ++saves;
    if (std::string* field = TextField(m_action)) *field = typed;
  }
  std::string typed;
  int saves = 0;

 private:
  // The entry's own action and not a copy, so it must live longer than this object.
  CAutorunActionBase& m_action;
};

class QuickActionFlow : public testing::Test {
 protected:
  // The kinds have to exist before Fill can match an action to one of them, so they are made
  // before any test calls Open.
  void SetUp() override { flow.InitActionKinds(); }
  // Follows the order of a page being opened: hand over the list, let Fill load its first action
  // and pick the selection, then show that entry's dialog. Actions a test wants loaded must be in
  // the list before this call.
  void Open() {
    flow.SetActionList(&list);
    flow.Fill();
    Show(flow.GetSelection());
  }
  // The callback runs only for an entry that has no dialog yet, and it counts these runs by kind.
  // The cast is valid because this callback makes nothing but CFakeSettings.
  CFakeSettings* Show(int index) {
    return static_cast<CFakeSettings*>(flow.Select(index, [this](CQuickActionEntry& entry) {
      ++created[entry.GetKind()];
      // The vector may move its unique_ptrs as it grows, but the dialogs stay where they are, so
      // pointers returned earlier remain valid.
      dialogs.push_back(std::make_unique<CFakeSettings>(*entry.GetAction()));
      return dialogs.back().get();
    }));
  }
  // Reads the single action that Leave writes. The reference points into the list and must not be
  // kept over another Leave or a clear.
  const CAutorunActionBase& Stored() const {
    EXPECT_EQ(list.size(), 1u);
    return dynamic_cast<const CAutorunActionBase&>(*list.front());
  }

  CQuickActionList list;
  CQuickActionFlow flow;
  // Declared after flow and therefore destroyed before it, while the actions the dialogs refer to
  // still exist.
  std::vector<std::unique_ptr<CFakeSettings>> dialogs;
  std::map<int32_t, int> created;
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scope{prompt};
};

TEST_F(QuickActionFlow, KindsInCodeOrderAndAnObjectWithoutActionsStoresOneNone) {
  Open();
  ASSERT_EQ(flow.GetCount(), 11u);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < flow.GetCount(); ++i) names.push_back(flow.GetEntry(i).GetAction()->Name);
  EXPECT_EQ(names.front(), "None");
  EXPECT_EQ(names[1], "Show Page");
  EXPECT_EQ(names.back(), "Exit/Close");
  EXPECT_EQ(flow.GetSelection(), 0);
  // Leaving without a choice is valid: the empty list receives one None action, and no message is
  // shown.
  EXPECT_TRUE(flow.Leave(nullptr));
  EXPECT_EQ(Stored().Type, AAT_NONE);
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(QuickActionFlow, TheObjectsFirstActionSelectsItsKindAndOnlyThatEntryTakesIt) {
  // The process id in the name keeps test runs at the same time from sharing a folder.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("kw_qa_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Docs");
  std::ofstream(root / "Docs/guide.pdf") << "%PDF";
  // The path is captured by value, so the function does not depend on this test's local variable.
  // It gives the relative path Docs\guide.pdf a place where the file really exists.
  SetQuickActionRootFolder([root] { return root.string(); });
  auto open = std::make_unique<CAutorunActionOpenDocument>();
  open->File = "Docs\\guide.pdf";
  open->RunMode = 2;
  open->Exit = 1;
  list.push_back(std::move(open));
  // Only the first action decides the selection. This second one is gone after Leave, which stores
  // a single action.
  list.push_back(std::make_unique<CAutorunActionExit>());
  Open();
  ASSERT_EQ(flow.GetSelection(), AAT_OPEN_DOCUMENT);
  const auto& entry = static_cast<CAutorunActionOpenDocument&>(*flow.GetSelectedEntry()->GetAction());
  EXPECT_EQ(entry.File, "Docs\\guide.pdf");
  EXPECT_EQ(entry.RunMode, 2);
  EXPECT_EQ(entry.Exit, 1);
  // The print entry also has a file field, but the loaded path belongs to the open entry alone.
  EXPECT_EQ(static_cast<CAutorunActionPrintDocument&>(*flow.GetEntry(AAT_PRINT_DOCUMENT).GetAction()).File, "");
  EXPECT_EQ(static_cast<CAutorunActionExit&>(*flow.GetEntry(AAT_EXIT).GetAction()).Exit, 0);
  // Leaving replaces both actions with one copy of the shown one.
  EXPECT_TRUE(flow.Leave(nullptr));
  EXPECT_EQ(static_cast<const CAutorunActionOpenDocument&>(Stored()).File, "Docs\\guide.pdf");
  // The root folder is a global setting, so it is reset before the folder disappears and later
  // tests run.
  SetQuickActionRootFolder(nullptr);
  std::filesystem::remove_all(root);
}

TEST_F(QuickActionFlow, AnInvalidActionKeepsTheAuthorAndADoubtfulOneIsKeptOnlyOnCancel) {
  struct SCase {
    int32_t kind;
    std::string typed;
    platform::MessageAnswer answer;
    bool leaves;
    std::string text;
  };
  const std::string head = "The following validation error has occured:\r\n\r\n";
  const std::string tail = "\r\n\r\nTo fix this error click the OK button, otherwise click CANCEL to continue";
  // A blank document is invalid: the message offers no way to continue and the author stays. A
  // malformed email address is only doubtful, so the message adds the hint about CANCEL. OK then
  // keeps the author on the page, and Cancel leaves and stores the text as typed.
  const SCase cases[] = {
      {AAT_OPEN_DOCUMENT, "", platform::MessageAnswer::Ok, false,
       head + "The document to open setting is blank."},
      {AAT_SEND_EMAIL, "not an address", platform::MessageAnswer::Ok, false,
       head + "The email address is invalid." + tail},
      {AAT_SEND_EMAIL, "not an address", platform::MessageAnswer::Cancel, true,
       head + "The email address is invalid." + tail},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.typed + " kind " + std::to_string(c.kind));
    list.clear();
    // The list starts with an Exit action, so an untouched list can be told from one that was
    // rewritten.
    list.push_back(std::make_unique<CAutorunActionExit>());
    prompt.messages.clear();
    prompt.answers = {c.answer};
    Open();
    // The text goes into the dialog only. Leave has to save it into the action before checking, or
    // the checks would see the old value.
    Show(c.kind)->typed = c.typed;
    EXPECT_EQ(flow.Leave(nullptr), c.leaves);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, c.text);
    EXPECT_EQ(prompt.messages[0].caption, "Validation Error");
    if (c.leaves) {
      EXPECT_EQ(static_cast<const CAutorunActionSendEmail&>(Stored()).Email, c.typed);
    } else {
      EXPECT_EQ(Stored().Type, AAT_EXIT) << "the object's list is untouched while the author stays";
    }
  }
}

TEST_F(QuickActionFlow, SwitchingKindsKeepsWhatWasTypedInEachDialog) {
  Open();
  Show(AAT_SEND_EMAIL)->typed = "info@corvana.example";
  Show(AAT_VIEW_WEBSITE)->typed = "https://corvana.example";
  Show(AAT_NONE);
  // Coming back gives the same dialog with its text, not a new one loaded from the action; the
  // count of 1 below confirms it.
  CFakeSettings* email = Show(AAT_SEND_EMAIL);
  EXPECT_EQ(email->typed, "info@corvana.example");
  EXPECT_EQ(created[AAT_SEND_EMAIL], 1);
  EXPECT_TRUE(flow.Leave(nullptr));
  EXPECT_EQ(static_cast<const CAutorunActionSendEmail&>(Stored()).Email, "info@corvana.example");
  // The entry keeps its own action: the stored one is a copy.
  email->typed = "later@corvana.example";
  // Changes the entry's action after the page was left. A list that shared this object would now
  // show the later address.
  email->SaveToAction();
  EXPECT_EQ(static_cast<const CAutorunActionSendEmail&>(Stored()).Email, "info@corvana.example");
}

TEST_F(QuickActionFlow, AVanishedShowPageTargetIsReportedNotReplaced) {
  const std::vector<std::string> pages{"Intro", "Contents"};
  CAutorunActionJumpToPage jump;
  jump.JumpType = 6;
  std::string message;
  struct SCase {
    int32_t jumpType;
    std::string target;
    int result;
  };
  // Only jump type 6 with a name is checked. "contents" finds "Contents" because case is ignored,
  // "Credits" is missing and gives 1, type 2 does not look at the target, and a blank target is
  // not reported.
  for (const SCase& c : {SCase{6, "contents", 0}, SCase{6, "Credits", 1}, SCase{2, "Credits", 0},
                         SCase{6, "", 0}}) {
    jump.JumpType = c.jumpType;
    jump.TargetPage = c.target;
    EXPECT_EQ(CheckJumpTarget(jump, pages, &message), c.result) << c.target;
  }
  // The loop ended with a blank target, so the missing page is set again to obtain its message.
  jump.JumpType = 6;
  jump.TargetPage = "Credits";
  CheckJumpTarget(jump, pages, &message);
  EXPECT_EQ(message, "The page \"Credits\" to show no longer exists.");
  EXPECT_EQ(FindJumpTargetPage(pages, "CONTENTS"), 1);
  // The whole name has to match; the beginning of "Contents" is not enough and gives -1.
  EXPECT_EQ(FindJumpTargetPage(pages, "Content"), -1);
}

TEST(QuickActionStoredPath, PathsAreStoredRawAndTheScriptEscapesThemOnce) {
  // An empty relative path means the project folder itself and is stored as _SourceFolder. Other
  // paths are kept as they are.
  EXPECT_EQ(MakeStoredPath(""), "_SourceFolder");
  EXPECT_EQ(MakeStoredPath("Docs\\Manuals"), "Docs\\Manuals");
  CAutorunActionExploreFolder explore;
  explore.Folder = MakeStoredPath("Docs\\Manuals");
  // The stored path has one backslash and the script two, as a Lua string needs. Four would mean
  // that the path had been escaped when it was stored and again when the script was built.
  EXPECT_NE(explore.BuildScript().find("\"Docs\\\\Manuals\""), std::string::npos) << explore.BuildScript();
  EXPECT_EQ(explore.BuildScript().find("Docs\\\\\\\\Manuals"), std::string::npos);
  explore.Folder = MakeStoredPath("");
  // The value 0 means that nothing is wrong, so the project folder itself is accepted as the
  // folder to explore.
  EXPECT_EQ(explore.Validate(nullptr), 0);
}

}  // namespace
