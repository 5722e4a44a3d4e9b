/*
 * Stands in for a design page and for the edit services, so that helper and clipboard code can be
 * tested by looking at plain data. The page fake keeps its objects, events and selection in public
 * members, and the edit fake either records a call in a public counter or list or answers it from
 * a public field the test sets first. Code under test reaches the edit fake through
 * SetDesignEditServices, so an installer object has to live for as long as that code runs.
 */
#pragma once
// Fakes of a page and of the edit services for the object helper and clipboard tests.
#include <cctype>
#include <string>
#include <vector>

#include "objects/DesignEditServices.h"
#include "objects/DesignObjectFactory.h"
#include "objects/DesignObjectHelper.h"
#include "objects/DesignPage.h"
#include "objects/KivraBaseObject.h"

namespace kwtest {

// The size check comes first so that b[i] stays in range. The casts are needed because
// std::tolower has undefined behaviour for a negative char.
inline bool NamesEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

class CFakePage : public IDesignPage {
 public:
  explicit CFakePage(std::string name) : Name(std::move(name)) {}

  const std::string& GetPageName() const override { return Name; }
  ObjectList& GetObjectList() override { return Objects; }
  CEventList& GetPageEvents() override { return Events; }
  bool HasObjectNamed(std::string_view name) const override {
    for (const auto& o : Objects)
      if (NamesEqualNoCase(o->Name, name)) return true;
    return false;
  }
  // Counts up from 1 and takes the first free number, so gaps are filled: with a base of "Item"
  // and objects "item1" and "Item3" the result is "Item2". Case is ignored because the check goes
  // through HasObjectNamed.
  std::string MakeUniqueObjectName(int32_t kind) const override {
    const std::string base = CDesignObjectHelper::GetTypeBaseName(kind);
    for (int n = 1;; ++n)
      if (!HasObjectNamed(base + std::to_string(n))) return base + std::to_string(n);
  }
  void ClearSelection() override {
    Selected.clear();
    Primary.clear();
  }
  // Compares names exactly, unlike HasObjectNamed, and does not check that such an object exists.
  // A name selected twice stays once, at its first position.
  void SelectObjectByName(const std::string& name) override {
    for (const std::string& s : Selected)
      if (s == name) return;
    Selected.push_back(name);
  }
  // The primary name is also put among the selected ones, so Selected contains Primary after this
  // call.
  void SetPrimarySelection(const std::string& name) override {
    Primary = name;
    SelectObjectByName(name);
  }

  // Adds an object of the kind under the name, at the front.
  CKivraBaseObject* Add(int32_t kind, const std::string& name) {
    // The object goes to the end of the list, so Names() gives it last. The list owns it, and the
    // returned pointer is good only while the object stays there.
    Objects.push_back(CreateObjectOfType(kind));
    Objects.back()->Name = name;
    return Objects.back().get();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& o : Objects) names.push_back(o->Name);
    return names;
  }

  std::string Name;
  ObjectList Objects;
  CEventList Events;
  std::vector<std::string> Selected;
  std::string Primary;
};

// One recorded CreateCheckpoint call. The toRedoList argument is not kept, and the defaulted
// comparison lets a test compare whole records at once.
struct SCheckpoint {
  int kind;
  std::string name;
  int data;
  bool clearRedo;
  bool operator==(const SCheckpoint&) const = default;
};

class CFakeEdit : public CDesignEditServices {
 public:
  void CreateCheckpoint(int kind, const std::string& undoName, bool toRedoList, int data,
                        bool clearRedo) override {
    Checkpoints.push_back({kind, undoName, data, clearRedo});
  }
  int GetCurrentPageIndex() override { return CurrentPage; }
  // Looks in Pages, not in any CFakePage; the match is exact and -1 means no such page.
  int FindPageIndexByName(const std::string& name) override {
    for (size_t i = 0; i < Pages.size(); ++i)
      if (Pages[i] == name) return static_cast<int>(i);
    return -1;
  }
  void SetModifiedFlag() override { ++ModifiedCount; }
  std::string GetPathName() override { return PathName; }
  // Increments before returning, so with the initial 100 the first group is 101 and no two calls
  // share a number.
  uint32_t NewGroupId() override { return ++LastGroup; }
  // Copies nothing and succeeds for any path, with the same relative path each time; a test tells
  // the files apart by Added.
  bool AddFileToResources(const std::string& fullPath, std::string& relativePath) override {
    Added.push_back(fullPath);
    relativePath = "Kivra\\Images\\copied";
    return true;
  }
  CEventList* GetProjectEvents() override { return &ProjectEvents; }
  void EditProjectActions(CEventList* events, int eventIndex) override {
    ProjectActionIndex = eventIndex;
  }
  int GetAddPageJumpAction() override { return PageJumpPref; }
  void SetAddPageJumpAction(int value) override {
    PageJumpPref = value;
    ++PreferenceSaves;
  }
  bool HasMainFrame() override { return true; }
  void RefreshObjectBrowser() override { ++BrowserRefreshes; }
  // The answer, the "don't ask again" flag and the return value come from three separate fields,
  // so a test can vary each by itself.
  int AskDropQuestion(const std::string& text, int& answer, bool& dontAskAgain) override {
    Questions.push_back(text);
    answer = QuestionAnswer;
    dontAskAgain = QuestionDontAsk;
    return QuestionClosed;
  }
  int ShowObjectProperties(CKivraBaseObject& object, int startPage, int eventIndex) override {
    SheetStartPage = startPage;
    SheetEventIndex = eventIndex;
    return 1;
  }
  int ShowPageProperties(IDesignPage& page, int startPage, int eventIndex) override {
    SheetStartPage = startPage;
    SheetEventIndex = eventIndex;
    return 1;
  }

  std::vector<std::string> Pages;
  int CurrentPage = 0;
  std::vector<SCheckpoint> Checkpoints;
  int ModifiedCount = 0;
  std::string PathName;
  uint32_t LastGroup = 100;
  std::vector<std::string> Added;
  CEventList ProjectEvents;
  // Stays at -99 until EditProjectActions is called, which lets a test tell "not called" from an
  // index that was passed.
  int ProjectActionIndex = -99;
  int PageJumpPref = 2;
  int PreferenceSaves = 0;
  int BrowserRefreshes = 0;
  std::vector<std::string> Questions;
  int QuestionAnswer = 1;
  bool QuestionDontAsk = false;
  int QuestionClosed = 1;
  int SheetStartPage = -99;
  int SheetEventIndex = -99;
};

// Installs the fake edit services for the lifetime of the object.
class CInstalledEdit {
 public:
  CInstalledEdit() { SetDesignEditServices(&edit); }
  // The body runs before the member edit is destroyed, so the services are unset while the fake
  // still exists. It sets null and not the services installed before, so installers must not be
  // nested.
  ~CInstalledEdit() { SetDesignEditServices(nullptr); }
  CFakeEdit edit;
};

}  // namespace kwtest
