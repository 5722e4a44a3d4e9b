/*
 * Compares the installed template files with the property tables in both directions, so a property
 * cannot be added to one side alone. The rows of each kind are gathered into a map of name to
 * type, the loaded template is flattened into another, and the two maps must agree. The page
 * template is checked last, against the page rows alone.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "properties/PgItemManager.h"
#include "properties/PropTables.h"

namespace kwtest {
namespace {

// Property name to the type keyword that the rows expect.
template <class Row>
void AddRows(std::map<std::string, std::string>& expected, std::span<const Row> rows) {
  // emplace keeps the first type given for a name, so the order of the calls decides: a kind's own
  // row wins over a common one.
  for (const Row& row : rows)
    if (row.Format != EPropFormat::FontSection) expected.emplace(std::string(row.Name), row.Type);
}

void ExpectTemplateMatches(const SPGTemplate& slot, const std::map<std::string, std::string>& rows,
                           const std::string& file) {
  std::map<std::string, std::string> items;
  for (const CPGCategoryData& category : slot.Categories) {
    EXPECT_FALSE(category.Name.empty()) << file;
    // A name may occur once in the whole template, not once per category.
    for (const CPGItemData& item : category.Items)
      EXPECT_TRUE(items.emplace(item.Name, item.Type).second) << file << ": twice " << item.Name;
  }
  for (const auto& [name, type] : rows) {
    auto found = items.find(name);
    if (found == items.end()) {
      ADD_FAILURE() << file << " lacks " << name;
      continue;
    }
    EXPECT_EQ(found->second, type) << file << ": " << name;
  }
  for (const auto& [name, type] : items)
    EXPECT_TRUE(rows.count(name)) << file << ": no builder or applier knows " << name;
}

TEST(PgTemplates, EveryInstalledTemplateLoadsAndMatchesTheTables) {
  std::vector<std::string> messages;
  CPGItemManager manager([&](const std::string& m) { messages.push_back(m); });
  EXPECT_EQ(manager.LoadTemplates(PGDefsFolder(KW_APP_DIR) + "/"), 0);
  // front() is evaluated only when the check fails, and then the list has an entry.
  EXPECT_TRUE(messages.empty()) << messages.front();

  // A kind table added without moving kPageSlot stops the test here.
  ASSERT_EQ(AllKindTables().size(), size_t(CPGItemManager::kPageSlot));
  for (const SKindTable& table : AllKindTables()) {
    std::map<std::string, std::string> rows;
    AddRows(rows, table.Rows);
    AddRows(rows, CommonRows());
    if (table.Font) AddRows(rows, FontRows());
    const SPGTemplate* slot = manager.ForKind(table.Kind);
    ASSERT_NE(slot, nullptr) << table.UndoWord;
    ExpectTemplateMatches(*slot, rows,
                          CPGItemManager::SlotFileName(CPGItemManager::SlotOfKind(table.Kind)));
  }
  std::map<std::string, std::string> pageRows;
  AddRows(pageRows, PageRows());
  ExpectTemplateMatches(manager.ForPage(), pageRows, "_pg_Page.xml");
}

}  // namespace
}  // namespace kwtest
