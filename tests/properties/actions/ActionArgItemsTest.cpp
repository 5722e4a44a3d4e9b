/*
 * Checks how the arguments of an action call become items to edit, and how the edited values get
 * back into the call. BuildActionArgItems takes a template and a call and derives each item's
 * kind, choices and starting value from the argument's data type, with object and page names read
 * from the document. ReadBackActionArgs goes the other way and checks the values against the
 * template's constraints. Colours have their own conversion between the number in the call and the
 * text in the item.
 */
#include <gtest/gtest.h>

#include "properties/actions/ActionArgItems.h"
#include "scripting/ActionLibrary.h"
#include "scripting/ZUBAction.h"
#include "tests/properties/PropertyTestSupport.h"

namespace kwtest {
namespace {

// What constraints means depends on dataType: the choices of a combo, the object kinds of an
// objectname, the resource type of a file, or the limits of a string or number.
struct SArgSpec {
  std::string name, dataType, constraints = "none";
};

// The template owns its arguments. Each description is made from the argument's name, so a test
// can tell which argument an item came from.
std::unique_ptr<CActionTemplate> MakeTemplate(const std::string& name, const std::string& ret,
                                              const std::vector<SArgSpec>& args) {
  auto t = std::make_unique<CActionTemplate>();
  t->Name = name;
  t->ReturnValueType = ret;
  for (const SArgSpec& spec : args) {
    auto arg = std::make_unique<CActionArgument>();
    arg->Name = spec.name;
    arg->Description = spec.name + " help";
    arg->DataType = spec.dataType;
    arg->Constraints = spec.constraints;
    t->Arguments.push_back(std::move(arg));
  }
  return t;
}

// Brings the pages A, B and C and the Add helper. Tests that need no document use plain TEST
// instead.
class ActionArgItems : public PropertyDocTest {};

TEST_F(ActionArgItems, ItemKindsAndChoicesFollowTheDataType) {
  Add(DOT_LABEL, "Title");
  Add(DOT_LABEL, "Note");
  Add(DOT_BUTTON, "Start");
  Add(DOT_IMAGE, "Logo");
  // The empty parts of ",A,,B," must not become choices, so Mode offers just A and B.
  auto t = MakeTemplate("Demo.Run", "nil",
                        {{"Flag", "boolean"},
                         {"Mode", "combo", ",A,,B,"},
                         {"Target", "objectname", "button,label,Image"},
                         {"Page", "pagename"},
                         {"Picture", "file", "Images"},
                         {"Doc", "fileedit", "All"},
                         {"Folder", "proj_folder"},
                         {"Text", "string"},
                         {"Who", "EditField"}});
  CZUBAction action;
  action.InitFromTemplate(t.get());
  // Not the first choice, which shows that a value already in the call wins over the default. The
  // other arguments stay empty.
  action.Arguments[0] = "false";
  const std::vector<SArgItem> items = BuildActionArgItems(action, *t, doc.get());
  // "nil" gives no ResultVariable item.
  ASSERT_EQ(items.size(), 9u);
  // One row for each argument, in template order. An empty combo stays empty although it has
  // choices, unlike an empty object or page name, which takes the first one.
  struct Expected {
    ArgItemKind kind;
    std::vector<std::string> choices;
    std::string value;
  } expected[] = {
      {ArgItemKind::Choice, {"true", "false"}, "false"},
      {ArgItemKind::Choice, {"A", "B"}, ""},
      // Sorted byte-wise; kinds not named ("Image": case matters) are left out; the first is
      // the value of an empty argument.
      {ArgItemKind::Choice, {"\"Note\"", "\"Start\"", "\"Title\""}, "\"Note\""},
      {ArgItemKind::Choice, {"\"A\"", "\"B\"", "\"C\""}, "\"A\""},
      {ArgItemKind::BrowseFile, {}, ""},
      {ArgItemKind::EditFile, {}, ""},
      {ArgItemKind::Folder, {}, ""},
      {ArgItemKind::Text, {}, ""},
      // No named controls: plain text.
      {ArgItemKind::Text, {}, ""},
  };
  // The index runs over the items, the arguments and the expected rows together; the size check
  // above keeps it within all three.
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].caption, t->Arguments[i]->Name);
    EXPECT_EQ(items[i].description, t->Arguments[i]->Name + " help");
    EXPECT_EQ(items[i].kind, expected[i].kind) << i;
    EXPECT_EQ(items[i].choices, expected[i].choices) << i;
    EXPECT_EQ(items[i].value, expected[i].value) << i;
  }
  EXPECT_EQ(items[4].resourceType, "Images");
}

TEST_F(ActionArgItems, ObjectChoicesAddTheInheritedPageAfterTheSortedOwnOnes) {
  Add(DOT_BUTTON, "Zed", 0);
  Add(DOT_BUTTON, "Back", 1);
  Add(DOT_BUTTON, "Alpha", 1);
  doc->GetPage(1)->InheritObs = "A";
  // ObjectNameChoices takes no page and works on the current one, so B must be current for its own
  // buttons and the inherited Zed to be offered.
  doc->SetCurrentPage(1, false);
  EXPECT_EQ(ObjectNameChoices(*doc, "button"),
            (std::vector<std::string>{"\"Alpha\"", "\"Back\"", "\"Zed\""}));
  EXPECT_EQ(ObjectNameChoices(*doc, "all").size(), 3u);
  EXPECT_TRUE(ObjectNameChoices(*doc, "label").empty());
}

// A return type of "nil" or an empty one means no result. Without arguments no names are looked
// up, so a null document will do.
TEST_F(ActionArgItems, ResultVariableItemOnlyForActionsThatReturn) {
  for (const auto& [type, shown] : std::vector<std::pair<std::string, bool>>{
           {"nil", false}, {"", false}, {"number", true}, {"table", true}}) {
    auto t = MakeTemplate("Demo.Get", type, {});
    CZUBAction action;
    action.Name = t->Name;
    // Set for every type, so that a missing item can only be due to the return type.
    action.ReturnVariables = {"answer"};
    const std::vector<SArgItem> items = BuildActionArgItems(action, *t, nullptr);
    ASSERT_EQ(items.size(), shown ? 1u : 0u) << type;
    if (shown) {
      EXPECT_EQ(items[0].caption, "ResultVariable");
      EXPECT_EQ(items[0].value, "answer");
    }
  }
}

// Red is the lowest byte of the number, while the text puts it first: 255 is 0x0000FF and shows as
// #FF0000. Empty or unreadable values count as 0, which is black.
TEST(ActionArgColour, ShownAsTheColourAndWrittenAsItsNumber) {
  struct Case {
    std::string value, shown;
  } cases[] = {
      {"16711680", "#0000FF"},  // 0x00BBGGRR: pure blue
      {"255", "#FF0000"},
      {"", "#000000"},
      {"x", "#000000"},
      {"#00FF00", "#00FF00"},  // the item's own text, from an older call
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColourItemText(ColourOfArgument(c.value)), c.shown) << c.value;
    // What goes back into the call is a number the runtime reads as the same colour.
    EXPECT_EQ(ColourItemText(ColourOfArgument(ColourArgumentOfItemText(c.shown))), c.shown);
  }
  // The round trip above would also pass if the text came back unchanged, since ColourOfArgument
  // reads "#" texts too. This pins down that a number is written.
  EXPECT_EQ(ColourArgumentOfItemText("#0000FF"), "16711680");
}

// An empty optional stands for an argument without an item, and its old value stays. A failed
// check still stores the typed arguments but leaves the result variable as it was. With "abcd" and
// "50" both over their limits, only the message for the first is given.
TEST(ActionArgReadBack, ChecksEachValueAndKeepsMissingSlots) {
  auto t = MakeTemplate("Demo.Set", "number",
                        {{"A", "string", "1,3"}, {"B", "number", "0,10"}, {"C", "string"}});
  using V = std::vector<std::optional<std::string>>;
  struct Case {
    const char* what;
    V values;
    std::optional<std::string> result;
    bool ok;
    std::vector<std::string> arguments;
    std::vector<std::string> variables;
    std::string message;
  } cases[] = {
      {"all pass", V{"ab", "5", "\"x\""}, "r", true, {"ab", "5", "\"x\""}, {"r"}, ""},
      {"missing item keeps its slot", V{"ab", std::nullopt, "z"}, "r", true,
       {"ab", "old1", "z"}, {"r"}, ""},
      {"first failure reported, typed values kept", V{"abcd", "50", "z"}, "r", false,
       {"abcd", "50", "z"}, {"old"}, "String must not exceed 3 characters in length"},
      {"number out of range", V{"ab", "11", "z"}, "r", false, {"ab", "11", "z"}, {"old"},
       "Number must be less than 10.000000."},
      {"bad result variable", V{"ab", "5", "z"}, "1x", false, {"ab", "5", "z"}, {"old"},
       "The first character in a variable cannot be numeric."},
      {"no items at all", V{std::nullopt, std::nullopt, std::nullopt}, std::nullopt, true,
       {"old0", "old1", "old2", "old3"}, {"old"}, ""},
  };
  for (const Case& c : cases) {
    // Made anew for each row, because the read-back changes the call in place.
    CZUBAction action;
    action.Name = t->Name;
    // One more than the template has. Reading back any value cuts the list to the template's
    // three, so "old3" goes; with no values at all the four stay untouched.
    action.Arguments = {"old0", "old1", "old2", "old3"};
    action.ReturnVariables = {"old"};
    std::string message;
    EXPECT_EQ(ReadBackActionArgs(*t, c.values, c.result, action, message), c.ok) << c.what;
    EXPECT_EQ(action.Arguments, c.arguments) << c.what;
    EXPECT_EQ(action.ReturnVariables, c.variables) << c.what;
    EXPECT_EQ(message, c.message) << c.what;
  }
}

}  // namespace
}  // namespace kwtest
