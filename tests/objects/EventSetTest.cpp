// Each kind's event set, and the rules that keep an object's list equal to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/DesignObjectFactory.h"
#include "objects/EventList.h"
#include "objects/KivraBaseObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraTextObject.h"
#include "tests/objects/ObjectTestSupport.h"

namespace {

// The events one kind must have. Creation and rebuilding are listed apart because their orders can
// differ, as they do for kind 9.
struct EventSet {
  int32_t code;
  // "Name|Args" in the order of a new object.
  std::vector<std::string> created;
  // Names in the order RebuildEvents leaves them.
  std::vector<std::string> rebuilt;
};

const std::string kKey = "number e_Key, table e_Modifiers";
// Nothing after the bar means an event without arguments.
const std::vector<std::string> kClickSet = {"On Click|", "On Right-Click|", "On Enter|",
                                            "On Leave|"};
const std::vector<std::string> kClickNames = {"On Click", "On Right-Click", "On Enter",
                                              "On Leave"};

// Must come after kKey and the click sets: objects in one source file are initialized in the order
// of their definition, and the rows copy those strings. Kind 9 is the only one whose two orders
// differ, with "On Double-Click" moving ahead of "On Select". A changed event set of a kind has to
// be changed here in both lists.
const EventSet kEventSets[] = {
    {0, kClickSet, kClickNames},
    {1, kClickSet, kClickNames},
    {2, kClickSet, kClickNames},
    {3, kClickSet, kClickNames},
    {4, {"On FSCommand|string e_FSCommand, string e_FSArgs"}, {"On FSCommand"}},
    {5,
     {"On Click|", "On Enter|", "On Leave|", "On Play|", "On Pause|", "On Stop|", "On Finish|"},
     {"On Click", "On Enter", "On Leave", "On Play", "On Pause", "On Stop", "On Finish"}},
    {6, {"On Navigate|string e_URL", "On Loaded|string e_URL"}, {"On Navigate", "On Loaded"}},
    {7, {"On Key|" + kKey, "On Focus|"}, {"On Key", "On Focus"}},
    {8, kClickSet, kClickNames},
    {9,
     {"On Select|", "On Double-Click|", "On Key|" + kKey, "On Focus|"},
     {"On Double-Click", "On Select", "On Key", "On Focus"}},
    {10,
     {"On Select|number e_Selection", "On Key|" + kKey, "On Focus|"},
     {"On Select", "On Key", "On Focus"}},
    {11, {"On Click|"}, {"On Click"}},
    {12,
     {"On Select|string e_NodeIndex", "On Double-Click|string e_NodeIndex", "On Key|" + kKey,
      "On Focus|", "On EditLabel|string e_NodeIndex, string e_NewText, string e_OldText",
      "On Check|string e_NodeIndex, boolean e_Checked",
      "On Expanded|string e_NodeIndex, boolean e_Expanded"},
     {"On Select", "On Double-Click", "On Key", "On Focus", "On EditLabel", "On Check",
      "On Expanded"}},
};

// Uses the notation of the table, so one comparison covers names, arguments and order.
std::vector<std::string> Described(const CEventList& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e->Name + "|" + e->Args);
  return out;
}

std::vector<std::string> Names(const CEventList& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e->Name);
  return out;
}

std::vector<std::string> Scripts(const CEventList& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e->Script);
  return out;
}

TEST(EventSets, NewObjectsCarryTheirKindsEventsInCreationOrder) {
  for (const EventSet& set : kEventSets) {
    auto object = CreateObjectOfType(set.code);
    EXPECT_EQ(Described(object->Events), set.created) << "kind " << set.code;
    for (const auto& e : object->Events) EXPECT_EQ(e->Script, "");
  }
  // Plugin objects are not in the table, as they start without events.
  EXPECT_TRUE(CreateObjectOfType(DOT_PLUGIN)->Events.empty());
}

TEST(EventSets, RebuildDropsUnknownAddsMissingAndOrdersKeepingScripts) {
  for (const EventSet& set : kEventSets) {
    SCOPED_TRACE("kind " + std::to_string(set.code));
    auto object = CreateObjectOfType(set.code);
    // Reverse the list, give each a script, drop the first created one and add strangers.
    std::reverse(object->Events.begin(), object->Events.end());
    // After the reversal the first created event is at the back. For kind 0 the list is Leave,
    // Enter, Right-Click, Click, and "On Click" is dropped.
    const std::string dropped = object->Events.back()->Name;
    object->Events.pop_back();
    for (auto& e : object->Events) e->Script = "s_" + e->Name;
    // Kinds 4 and 11 have a single event, so their list is empty by now and an offset of 1 would
    // lie past its end.
    object->Events.insert(object->Events.begin() + (object->Events.empty() ? 0 : 1),
                          std::make_unique<CQXEvent>("On Unknown", "", "lost"));
    object->Events.push_back(std::make_unique<CQXEvent>("", "", "nameless"));

    object->RebuildEvents();

    // The two strangers must be gone, the dropped event back and the reversed order put right, all
    // in one call.
    EXPECT_EQ(Names(object->Events), set.rebuilt);
    for (const auto& e : object->Events)
      EXPECT_EQ(e->Script, e->Name == dropped ? "" : "s_" + e->Name) << e->Name;
    // Arguments of a re-added event are the kind's.
    const CQXEvent* back = object->FindEvent(dropped);
    ASSERT_TRUE(back);
    // The dropped event was the first created one, so it is compared with the front of the created
    // list.
    EXPECT_EQ(back->Name + "|" + back->Args, set.created.front());
  }
}

TEST(EventSets, RebuildOfANewListBoxPutsDoubleClickFirst) {
  auto object = CreateObjectOfType(DOT_LISTBOX);
  // Nothing is missing or unknown in this list, so the call shows that rebuilding also reorders a
  // complete set.
  object->RebuildEvents();
  EXPECT_EQ(object->Events.front()->Name, "On Double-Click");
}

TEST(EventSets, PluginObjectsKeepTheirEventsAsTheyAre) {
  auto object = CreateObjectOfType(DOT_PLUGIN);
  object->Events.push_back(std::make_unique<CQXEvent>("On Slide", "number e_Pos", "x"));
  object->Events.push_back(std::make_unique<CQXEvent>("On Click", "", ""));
  // Neither event is known for this kind from a table. If plugin objects were treated like the
  // others, rebuilding would remove both and the scripts with them.
  object->RebuildEvents();
  EXPECT_EQ(Names(object->Events), (std::vector<std::string>{"On Slide", "On Click"}));
}

TEST(EventSets, RebuildMatchesNamesWithoutRegardToCase) {
  auto object = CreateObjectOfType(DOT_WEB);
  object->Events.clear();
  object->Events.push_back(std::make_unique<CQXEvent>("on loaded", "string e_URL", "a"));
  object->Events.push_back(std::make_unique<CQXEvent>("ON NAVIGATE", "string e_URL", "b"));
  object->RebuildEvents();
  // The order comes from the kind, the spelling from the list. Nothing is added, because the
  // differently written names count as present, and each script stays with its event.
  EXPECT_EQ(Names(object->Events), (std::vector<std::string>{"ON NAVIGATE", "on loaded"}));
  EXPECT_EQ(Scripts(object->Events), (std::vector<std::string>{"b", "a"}));
}

// Each script is derived from its event's name, so a script that ends up at another event is
// noticed after reordering.
CEventList ListOf(std::vector<std::string> names) {
  CEventList list;
  for (auto& n : names) list.push_back(std::make_unique<CQXEvent>(n, "", "s" + n));
  return list;
}

TEST(EventListOperations, PruneAndOrder) {
  struct Case {
    std::vector<std::string> list;
    std::vector<std::string_view> names;
    std::vector<std::string> pruned;
    std::vector<std::string> ordered;
  };
  // Ordering runs on the pruned list, so the last column is the result of both steps. In the
  // second row "a" matches "A" and keeps its own spelling while moving to the front; in the fourth
  // an empty set of names empties the list. In the last row pruning keeps both "A" events, because
  // each matches.
  const Case cases[] = {
      {{"A", "B", "C"}, {"A", "B", "C"}, {"A", "B", "C"}, {"A", "B", "C"}},
      {{"C", "a", "B"}, {"A", "B", "C"}, {"C", "a", "B"}, {"a", "B", "C"}},
      {{"A", "X", "B"}, {"A", "B"}, {"A", "B"}, {"A", "B"}},
      {{"A", "B"}, {}, {}, {}},
      // A second event of a name is not kept by the ordering.
      {{"A", "A", "B"}, {"A", "B"}, {"A", "A", "B"}, {"A", "B"}},
  };
  for (const Case& c : cases) {
    CEventList list = ListOf(c.list);
    PruneEventList(&list, c.names);
    EXPECT_EQ(Names(list), c.pruned);
    OrderEventList(&list, c.names);
    EXPECT_EQ(Names(list), c.ordered);
    // Events travel with their scripts.
    for (const auto& e : list) EXPECT_EQ(e->Script, "s" + e->Name);
  }
  // A null list is accepted and ignored by both functions.
  PruneEventList(nullptr, {});
  OrderEventList(nullptr, {});
}

TEST(BaseObject, FindEventIgnoresCaseAndTakesTheFirst) {
  auto object = CreateObjectOfType(DOT_BUTTON);
  // The button has an "On Click" already, so two events now match. Only the one in front has the
  // script "1", which shows which of them was found.
  object->Events.insert(object->Events.begin(), std::make_unique<CQXEvent>("ON CLICK", "", "1"));
  EXPECT_EQ(object->FindEvent("on click"), object->Events.front().get());
  EXPECT_EQ(object->GetEventScript("on click"), "1");
  EXPECT_EQ(object->FindEvent("On Nothing"), nullptr);
  // A missing event gives an empty script, the same as an event whose script is empty; FindEvent
  // is needed to tell them apart.
  EXPECT_EQ(object->GetEventScript("On Nothing"), "");
}

namespace {

// A label or paragraph whose own lookup also "finds" one event that is not there.
template <class Kind>
class CLookupKind : public Kind {
 public:
  // Reports "On Enter" as present although it is not in Events. Code that asks this override
  // before adding an event will therefore leave it out, while code that searches the list or calls
  // the base version would add it.
  CQXEvent* FindEvent(std::string_view name) const override {
    return name == "On Enter" ? m_stand.get() : Kind::FindEvent(name);
  }
  std::unique_ptr<CQXEvent> m_stand = std::make_unique<CQXEvent>("On Enter", "");
};

template <class Kind>
void ExpectTextKindLookup() {
  Kind plain;
  // Put in front of the event of that name the object was created with, so the lookup has to
  // ignore case and take the first match.
  plain.Events.insert(plain.Events.begin(), std::make_unique<CQXEvent>("ON LEAVE", "", "1"));
  CKivraBaseObject& base = plain;
  EXPECT_EQ(plain.FindEvent("on leave"), plain.Events.front().get());
  // The call through the base reference must reach the same function as the direct one.
  EXPECT_EQ(plain.FindEvent("on leave"), base.FindEvent("on leave"));
  EXPECT_EQ(plain.FindEvent("On Nothing"), nullptr);

  // The default events and the rebuild go through the kind's own lookup.
  CLookupKind<Kind> object;
  // While the base class is being constructed its virtual calls do not reach the override, so the
  // list is cleared and filled again on the finished object.
  object.Events.clear();
  object.CreateDefaultEvents();
  // "On Enter" is absent because the override claimed it exists; its presence would mean the
  // lookup had been bypassed.
  EXPECT_EQ(Names(object.Events), (std::vector<std::string>{"On Click", "On Right-Click", "On Leave"}));
  object.Events.front()->Script = "kept();";
  object.RebuildEvents();
  EXPECT_EQ(Names(object.Events), (std::vector<std::string>{"On Click", "On Right-Click", "On Leave"}));
  EXPECT_EQ(object.Events.front()->Script, "kept();");
}

}  // namespace

TEST(TextKinds, LabelAndParagraphFindTheirEventsThroughTheirOwnLookup) {
  ExpectTextKindLookup<CKivraTextObject>();
  ExpectTextKindLookup<CKivraParagraphObject>();
}

TEST(BaseObject, QuickActionScriptGoesInFrontOfTheClickScript) {
  // Makes a new action for each use, because an object's action list takes ownership of what it is
  // given.
  auto action = [] {
    auto a = std::make_unique<kwtest::CFakeQuickAction>();
    a->Text = "x";
    return a;
  };
  struct Case {
    int32_t code;
    std::string before;
    bool withAction;
    std::string after;
  };
  // The action's script is followed by a line break even if there was no script before. Without an
  // action the old script stays exactly as it was, with no break in front.
  const Case cases[] = {
      {DOT_BUTTON, "old();", true, "Fake(\"x\");\r\nold();"},
      {DOT_BUTTON, "", true, "Fake(\"x\");\r\n"},
      {DOT_BUTTON, "old();", false, "old();"},
  };
  for (const Case& c : cases) {
    auto object = CreateObjectOfType(c.code);
    object->FindEvent("On Click")->Script = c.before;
    if (c.withAction) object->QuickActions.push_back(action());
    // The result is 1 even for the row without an action, so it does not tell whether the script
    // was changed.
    EXPECT_EQ(object->ApplyQuickAction(), 1);
    EXPECT_EQ(object->GetEventScript("On Click"), c.after);
  }
  // Applied twice, the text goes in front twice: only the build's copies get it.
  auto twice = CreateObjectOfType(DOT_IMAGE);
  // The function does not remember that it has run, so a caller must apply it once per object.
  twice->QuickActions.push_back(action());
  twice->ApplyQuickAction();
  twice->ApplyQuickAction();
  EXPECT_EQ(twice->GetEventScript("On Click"), "Fake(\"x\");\r\nFake(\"x\");\r\n");
  // Without an "On Click" event nothing changes.
  auto web = CreateObjectOfType(DOT_WEB);
  web->QuickActions.push_back(action());
  // The action is dropped without an error, and the result is still 1; no "On Click" event is
  // created to hold it.
  EXPECT_EQ(web->ApplyQuickAction(), 1);
  for (const auto& e : web->Events) EXPECT_EQ(e->Script, "");
}

}  // namespace
