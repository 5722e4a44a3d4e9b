/*
 * Checks the sampler's colour text as a plain function, then its pick mode in a real window under
 * simulated mouse input. The windowed test follows one path: a click beside the picture, a move
 * over it that fills the info label, and a click that reports the colour and ends the mode.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "foundation/ColorSampler.h"
#include "foundation/RasterImage.h"
#include "tests/common/GuiTest.h"
#include "tests/common/OnScreen.h"

namespace {

// The red part sits in the low byte of the value, so 0x0080FF splits into red 0xFF, green 0x80 and
// blue 0x00. The hex part drops leading zeros, which is why pure red reads #FF.
TEST(ColorSamplerText, HexPartIsTheColourValueBlueFirst) {
  EXPECT_EQ(CColorSamplerWnd::ColorText(0x0000FF), "RGB: (255, 0, 0) - HEX: #FF");
  EXPECT_EQ(CColorSamplerWnd::ColorText(0xFF0000), "RGB: (0, 0, 255) - HEX: #FF0000");
  EXPECT_EQ(CColorSamplerWnd::ColorText(0x0080FF), "RGB: (255, 128, 0) - HEX: #80FF");
}

TEST(UiColorSampler, PicksTheColourUnderTheCursorOnlyOverThePicture) {
  KW_REQUIRE_DISPLAY();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "sampler", wxPoint(kwtest::UiWindowLeft(), 520), wxSize(320, 260));
  auto* outer = new wxPanel(frame);
  auto* inner = new wxPanel(outer, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
  auto* info = new wxStaticText(outer, wxID_ANY, "", wxPoint(0, 205), wxSize(300, 20));
  CRasterImage picture;
  picture.Allocate(120, 80, 24);
  picture.Fill(CRasterImage::MakeColour(255, 128, 0));
  auto* sampler = new CColorSamplerWnd(inner, wxID_ANY, wxPoint(0, 0), wxSize(200, 150));
  sampler->SetImage(&picture);
  sampler->m_pInfoWnd = info;
  int picked = 0;
  outer->Bind(EVT_COLOR_PICKED, [&](wxCommandEvent&) { ++picked; });
  ASSERT_TRUE(kwtest::ShowOnScreen(frame));
  EXPECT_EQ(sampler->GetSamplingRect(), wxRect(0, 0, 120, 80));

  sampler->SetPickMode(true);
  wxUIActionSimulator sim;
  // The point lies inside the 200 x 150 window but outside the 120 x 80 picture.
  sim.MouseMove(sampler->ClientToScreen(wxPoint(160, 120)));  // beside the picture
  sim.MouseClick();
  sim.MouseMove(sampler->ClientToScreen(wxPoint(60, 40)));
  ASSERT_TRUE(kwtest::WaitFor([&] { return !info->GetLabel().empty(); }));
  EXPECT_EQ(info->GetLabel(), "RGB: (255, 128, 0) - HEX: #80FF");
  EXPECT_TRUE(sampler->GetPickMode());
  sim.MouseClick();
  // A count of exactly one also shows that the earlier click beside the picture raised no event.
  ASSERT_TRUE(kwtest::WaitFor([&] { return picked == 1; }));
  EXPECT_EQ(sampler->m_clrPicked, 0x0080FFu);
  EXPECT_FALSE(sampler->GetPickMode());
  frame->Destroy();
}

}  // namespace
