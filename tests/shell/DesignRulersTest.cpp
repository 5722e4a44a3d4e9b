#include <gtest/gtest.h>

#include "shell/DesignRulers.h"
#include "tests/shell/DesignViewFixture.h"

namespace {

// Rulers without windows: both shown, 14 pixels thick, the page's corner at client (60, 40).
class DesignRulers : public kwtest::DesignViewDoc {
 protected:
  void SetUp() override {
    DesignViewDoc::SetUp();
    rulers.SetVisible(true, true);
    rulers.SetPageOrigin({60, 40});
  }
  // The window-relative point over the top ruler at page x, and over the left one at page y.
  wxPoint OnTop(int x, int y = 8) const { return {x + 60 + rulers.Thickness(), y}; }
  wxPoint OnLeft(int y, int x = 8) const { return {x, y + 40 + rulers.Thickness()}; }
  void Click(wxPoint p, bool shift = false) {
    rulers.OnButtonDown(p, shift);
    rulers.OnMouseMove(p);
    rulers.OnButtonUp(p, shift);
  }
  const CQXGuidelineManager& PageGuides() { return Page().Guidelines; }

  CDesignRulers rulers;
};

TEST(DesignRulerTicks, LabelsCountFromThePageEdgeAndStopAtTheWindow) {
  CDesignRulers r;
  const auto ticks = r.MajorTicks(350, 60);
  std::vector<int> labels, positions;
  for (const auto& t : ticks) labels.push_back(t.label), positions.push_back(t.pos);
  // Nothing left of the page's edge at 60: -100 would lie at -40.
  EXPECT_EQ(labels, (std::vector<int>{0, 100, 200}));
  EXPECT_EQ(positions, (std::vector<int>{60, 160, 260}));
  const auto wide = r.MajorTicks(200, 250);
  ASSERT_EQ(wide.size(), 2u);
  EXPECT_EQ(wide[0].label, -100);
  EXPECT_EQ(wide[0].pos, 150);
  EXPECT_EQ(wide[1].label, -200);
  EXPECT_EQ(CDesignRulers::ThicknessOfDigitHeight(9), 14);
  EXPECT_EQ(CDesignRulers::ThicknessOfDigitHeight(10), 15);
}

TEST_F(DesignRulers, HitTestsMapRulerPointsToPagePositions) {
  const auto top = rulers.HitTestRuler(OnTop(120));
  ASSERT_TRUE(top);
  EXPECT_EQ(top->ruler, 0);
  EXPECT_EQ(top->position, 120);
  const auto left = rulers.HitTestRuler(OnLeft(75));
  ASSERT_TRUE(left);
  EXPECT_EQ(left->ruler, 1);
  EXPECT_EQ(left->position, 75);
  EXPECT_FALSE(rulers.HitTestRuler({200, 100}));
  rulers.SetVisible(false, false);
  EXPECT_FALSE(rulers.HitTestRuler(OnTop(120)));
}

TEST_F(DesignRulers, AClickAddsAGuidelineAcrossTheRulerAndShiftMakesItTheProjects) {
  Click(OnTop(120));
  EXPECT_TRUE(PageGuides().Exists(120, true));
  EXPECT_EQ(doc->GetUndoList().size(), 1u);
  Click(OnLeft(75), true);
  EXPECT_TRUE(doc->m_projectInfo.Guidelines.Exists(75, false));
  EXPECT_FALSE(PageGuides().Exists(75, false));
  // With guidelines hidden the rulers do nothing.
  doc->m_preferences.GuidelinesVisible = 0;
  Click(OnTop(300));
  EXPECT_FALSE(PageGuides().Exists(300, true));
}

TEST_F(DesignRulers, ADragAlongTheRulerShowsItsLineFromEightPixels) {
  rulers.OnButtonDown(OnTop(100), false);
  ASSERT_TRUE(rulers.IsDragging());
  rulers.OnMouseMove(OnTop(105));
  EXPECT_EQ(doc->m_guidelineDragPos, CQXGuidelineManager::kNone);
  rulers.OnMouseMove(OnTop(108));
  EXPECT_EQ(doc->m_guidelineDragPos, 108);
  // A right-click cancels the drag, and the release that follows does nothing.
  rulers.OnContextMenu(OnTop(108), nullptr, {});
  EXPECT_FALSE(rulers.IsDragging());
  EXPECT_EQ(doc->m_guidelineDragPos, CQXGuidelineManager::kNone);
  rulers.OnButtonUp(OnTop(108), false);
  EXPECT_FALSE(PageGuides().HasGuidelines());
}

TEST_F(DesignRulers, MarkersMoveRemoveAndIgnoreLockedGuidelines) {
  doc->AddGuideline(150, true, 0, false, false);
  doc->AddGuideline(200, true, 1, false, false);
  CKivraBaseObject* o = Add("OnLine", 150, 10, 180, 40);
  // The marker is picked within 4 pixels; a release on the ruler moves the guideline.
  rulers.OnButtonDown(OnTop(153), false);
  EXPECT_TRUE(rulers.IsMovingExisting());
  rulers.OnMouseMove(OnTop(170));
  rulers.OnButtonUp(OnTop(170), true);
  EXPECT_TRUE(PageGuides().Exists(170, true));
  EXPECT_FALSE(PageGuides().Exists(150, true));
  // With Shift the objects on the guideline went along.
  EXPECT_EQ(o->Left, 170);
  // Dragged above the band and released: removed.
  rulers.OnButtonDown(OnTop(170), false);
  rulers.OnMouseMove(OnTop(170, -8));
  rulers.OnButtonUp(OnTop(170, -8), false);
  EXPECT_FALSE(PageGuides().Exists(170, true));
  // A locked guideline's marker ignores the press until the release.
  rulers.OnButtonDown(OnTop(200), false);
  EXPECT_FALSE(rulers.IsDragging());
  rulers.OnButtonUp(OnTop(230), false);
  EXPECT_TRUE(PageGuides().Exists(200, true));
  EXPECT_FALSE(PageGuides().Exists(230, true));
}

TEST_F(DesignRulers, AddingWhereAGuidelineLiesAsksBeforeReplacing) {
  doc->AddGuideline(120, true, 0, false, false);
  rulers.m_guidelineDialog = [](CDesignRulers::SGuidelineEdit& e) {
    EXPECT_TRUE(e.add);
    e.locked = 1;
    return true;
  };
  prompt.answers = {platform::MessageAnswer::No};
  rulers.RunMenuCommand(CDesignRulers::kCmdAddGuideline, OnTop(120));
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].caption, "Replace Existing Guideline?");
  EXPECT_EQ(doc->IsGuidelineLockedAt(120, true, false), 0u);
  prompt.answers = {platform::MessageAnswer::Yes};
  rulers.RunMenuCommand(CDesignRulers::kCmdAddGuideline, OnTop(120));
  EXPECT_EQ(doc->IsGuidelineLockedAt(120, true, false), 1u);
  // Delete all on the marker's axis.
  doc->AddGuideline(300, true, 0, false, false);
  rulers.RunMenuCommand(CDesignRulers::kCmdDeleteAll, OnTop(300));
  EXPECT_FALSE(PageGuides().HasGuidelines());
}

}  // namespace
