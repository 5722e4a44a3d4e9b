/*
 * Checks the decisions behind the action wizard without opening a window: which categories and
 * actions it lists, where it starts, whether there is a second step, and which values a chosen
 * action gets. The tests build their templates in a Library and pass its pointer list, or a single
 * template from it, to the functions under test.
 */
#include <gtest/gtest.h>

#include "properties/actions/ActionWizard.h"
#include "scripting/ActionLibrary.h"
#include "scripting/ZUBAction.h"

namespace kwtest {
namespace {

// owned keeps the templates alive and list points to them. The pointers stay valid as the vectors
// grow, because each template has its own allocation, but not beyond the Library's life.
struct Library {
  std::vector<std::unique_ptr<CActionTemplate>> owned;
  ActionTemplateList list;
  const CActionTemplate* Add(const std::string& name, const std::string& ret = "",
                             std::vector<std::string> defaults = {}) {
    auto t = std::make_unique<CActionTemplate>();
    t->Name = name;
    t->ReturnValueType = ret;
    // One argument is made for each default, so an empty list gives an action without arguments.
    for (const std::string& d : defaults) {
      auto arg = std::make_unique<CActionArgument>();
      arg->EasyModeDefault = d;
      t->Arguments.push_back(std::move(arg));
    }
    owned.push_back(std::move(t));
    list.push_back(owned.back().get());
    return list.back();
  }
};

// "Page" and "page" make one category, yet the action list compares case, so page.Other is not
// under "Page". A name without a full stop is its own category, and only the last stop splits:
// Slider.Thumb.SetPos belongs to Slider.Thumb.
TEST(ActionWizardModel, CategoriesAreTheNamesBeforeTheLastFullStop) {
  Library lib;
  lib.Add("Page.Jump");
  lib.Add("page.Other");  // the same category, told apart only by case
  lib.Add("Application.Exit");
  lib.Add("Slider.Thumb.SetPos");
  lib.Add("Beep");
  EXPECT_EQ(WizardCategories(lib.list),
            (std::vector<std::string>{"All Actions", "Application", "Beep", "Page",
                                      "Slider.Thumb"}));
  std::vector<std::string> names;
  for (const CActionTemplate* t : WizardActionsOf(lib.list, "Page")) names.push_back(t->Name);
  EXPECT_EQ(names, std::vector<std::string>{"Page.Jump"});
  // Added third but listed first, so the actions come sorted and not in library order.
  EXPECT_EQ(WizardActionsOf(lib.list, "All Actions").front()->Name, "Application.Exit");
}

// A chosen action decides alone: Unknown.Call gives index 0 even though the last category, "Page",
// is in the list. The last category counts only while no action is chosen.
TEST(ActionWizardModel, StartsInTheActionsOrTheLastCategory) {
  const std::vector<std::string> categories{"All Actions", "Application", "Page"};
  struct Case {
    std::string action, last;
    int index;
  } cases[] = {
      {"-- None --", "", 0},          // first run: the alphabetically first item
      {"-- None --", "page", 2},      // the last run's category, ignoring case
      {"-- None --", "Gone", 0},
      {"Page.Jump", "Application", 2},  // an action chosen before: its own category
      {"Unknown.Call", "Page", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InitialCategoryIndex(categories, c.action, c.last), c.index) << c.action << c.last;
}

TEST(ActionWizardModel, NextOnlyForArgumentsOrAResult) {
  Library lib;
  EXPECT_FALSE(WizardOffersNext(lib.Add("A.NoArgs", "")));
  EXPECT_FALSE(WizardOffersNext(lib.Add("A.Nil", "nil")));  // "nil" is no result
  EXPECT_TRUE(WizardOffersNext(lib.Add("A.Result", "number")));
  EXPECT_TRUE(WizardOffersNext(lib.Add("A.Args", "", {"1"})));
  EXPECT_FALSE(WizardOffersNext(nullptr));
}

// The first call fills the empty action from the template's defaults. Taking the same template
// again keeps "Typed", while another one replaces all the arguments and, as it returns a number,
// sets the result variable to "result".
TEST(ActionWizardModel, SameActionKeepsItsValuesAnotherStartsFromDefaults) {
  Library lib;
  const CActionTemplate* jump = lib.Add("Page.Jump", "", {"\"Main\""});
  const CActionTemplate* message = lib.Add("Dialog.Message", "number", {"\"T\"", "\"x\""});
  CZUBAction action;
  TakeWizardAction(action, *jump);
  EXPECT_EQ(action.Arguments, std::vector<std::string>{"\"Main\""});
  action.Arguments[0] = "\"Typed\"";
  TakeWizardAction(action, *jump);
  EXPECT_EQ(action.Arguments, std::vector<std::string>{"\"Typed\""});
  TakeWizardAction(action, *message);
  EXPECT_EQ(action.Arguments, (std::vector<std::string>{"\"T\"", "\"x\""}));
  EXPECT_EQ(action.ReturnVariables, std::vector<std::string>{"result"});
  EXPECT_EQ(ActionCategoryOf("Beep"), "Beep");
}

}  // namespace
}  // namespace kwtest
