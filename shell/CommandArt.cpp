/*
 * Turns command ids, object kinds and colour-and-letter glyph ids into bitmaps, by drawing vector
 * art on a 24-unit grid or by taking icons from the toolkit's theme. A start-up thread can draw a
 * wanted list first; the main thread then takes each finished image by id and size, and draws or
 * looks up only what was not prepared. Drawing on the main thread waits until that thread has
 * ended. Bitmaps shown in toolbars and menus can be wrapped in bundles that draw only when first
 * displayed. The theme's name has to reach the thread before its icons are asked for, or they are
 * left to the art provider.
 */
#include "shell/CommandArt.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <wx/artprov.h>
#include <wx/aui/auibar.h>
#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include "foundation/TextDraw.h"
#include "objects/DesignObjectType.h"
#include "shell/CommandIds.h"

#ifdef KW_HAVE_GTK3
#include <gtk/gtk.h>
#endif

namespace {

// Drawing happens on a 24 by 24 grid, scaled to the size asked for.
using Draw = std::function<void(wxGraphicsContext& gc)>;

// One set of colour objects serves both the start-up thread and the main thread, so code that
// draws with them has to keep the rule of Render: end the thread first, then draw.
const wxColour kInk(46, 52, 64), kPaper(255, 255, 255), kPaperEdge(120, 128, 140),
    kBlue(53, 132, 228), kDarkBlue(26, 95, 180), kGreen(46, 160, 67), kRed(204, 51, 51),
    kOrange(230, 120, 20), kYellow(246, 200, 40), kGrey(150, 156, 166), kLight(222, 226, 232),
    kViolet(130, 80, 170);

// The first point starts the outline and the others are joined to it by straight lines. Closing
// adds the side back to the first point; an open stroke such as the tick in PackageGlyph passes
// false.
wxGraphicsPath Path(wxGraphicsContext& gc, std::initializer_list<wxPoint2DDouble> points,
                    bool close = true) {
  wxGraphicsPath p = gc.CreatePath();
  bool first = true;
  for (const auto& pt : points) {
    if (first) p.MoveToPoint(pt);
    else p.AddLineToPoint(pt);
    first = false;
  }
  if (close) p.CloseSubpath();
  return p;
}

// Sets brush and pen for the shapes that follow and draws nothing itself. An edge colour that is
// not valid, such as wxNullColour, means a shape without an outline, which is how Box and Disc get
// theirs by default.
void Fill(wxGraphicsContext& gc, const wxColour& fill, const wxColour& edge, double width = 1) {
  gc.SetBrush(wxBrush(fill));
  // The stock pen is passed, never copied: art is drawn off the main thread too.
  if (edge.IsOk())
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(edge, width)));
  else
    gc.SetPen(*wxTRANSPARENT_PEN);
}

void Box(wxGraphicsContext& gc, double x, double y, double w, double h, const wxColour& fill,
         const wxColour& edge = wxNullColour, double radius = 0) {
  Fill(gc, fill, edge);
  if (radius > 0) gc.DrawRoundedRectangle(x, y, w, h, radius);
  else gc.DrawRectangle(x, y, w, h);
}

// Replaces the pen of the context, so an outlined shape drawn after a line needs its own Fill. The
// butt cap ends the stroke exactly at the two points, without the extra half width other caps add.
void Line(wxGraphicsContext& gc, double x1, double y1, double x2, double y2, const wxColour& c,
          double width = 1.5) {
  gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(c, width).Cap(wxCAP_BUTT)));
  gc.StrokeLine(x1, y1, x2, y2);
}

void Disc(wxGraphicsContext& gc, double cx, double cy, double r, const wxColour& fill,
          const wxColour& edge = wxNullColour) {
  Fill(gc, fill, edge);
  gc.DrawEllipse(cx - r, cy - r, 2 * r, 2 * r);
}

// A sheet of paper with a folded corner: the page glyphs.
void Page(wxGraphicsContext& gc, double x = 4, double y = 2, double w = 14, double h = 19) {
  Fill(gc, kPaper, kPaperEdge);
  gc.DrawPath(Path(gc, {{x, y}, {x + w - 4, y}, {x + w, y + 4}, {x + w, y + h}, {x, y + h}}));
  Fill(gc, kLight, kPaperEdge);
  gc.DrawPath(Path(gc, {{x + w - 4, y}, {x + w - 4, y + 4}, {x + w, y + 4}}));
}

// The badge is 11 units across with a rim darker than its fill, as a lightness below 100 darkens.
// It is drawn after the page it marks, so that it covers the page's corner.
void Plus(wxGraphicsContext& gc, double cx, double cy, const wxColour& c) {
  Disc(gc, cx, cy, 5.5, c, c.ChangeLightness(70));
  Line(gc, cx - 3, cy, cx + 3, cy, kPaper, 2);
  Line(gc, cx, cy - 3, cx, cy + 3, kPaper, 2);
}

void Minus(wxGraphicsContext& gc, double cx, double cy, const wxColour& c) {
  Disc(gc, cx, cy, 5.5, c, c.ChangeLightness(70));
  Line(gc, cx - 3, cy, cx + 3, cy, kPaper, 2);
}

// The art's font. The face by name: asked for by family, the toolkit checks the family's faces
// against its list of faces, which it makes once for all threads through the display. The size
// is always given: a font of the default size would ask the toolkit for it.
wxFont ArtFont(int points, bool bold) {
  return wxFont(wxFontInfo(points).FaceName("Sans").Bold(bold));
}

// The lettering's font: the largest point size whose characters fit the height where the art is
// drawn, on an image, so that the art comes out the same on any thread. Found by measuring
// text at several sizes: once per thread, as the fonts of a thread are its own.
const wxFont& LabelFont(int height, bool bold) {
  thread_local std::map<std::pair<int, bool>, wxFont> fonts;
  // A new entry starts as an invalid font that only holds the place until the measuring below
  // fills it. References into a std::map stay valid when more sizes are added, so the returned
  // font lives as long as its thread.
  auto [it, made] = fonts.try_emplace({height, bold});
  if (!made) return it->second;
  wxImage probe(1, 1);
  std::unique_ptr<wxGraphicsContext> gc(
      wxGraphicsRenderer::GetDefaultRenderer()->CreateContextFromImage(probe));
  const wxColour ink(0, 0, 0);
  auto fits = [&](int points) {
    // Without a context nothing can be measured, so each size counts as fitting.
    if (!gc) return true;
    gc->SetFont(ArtFont(points, bold), ink);
    double w = 0, h = 0;
    gc->GetTextExtent("g", &w, &h);
    return std::ceil(h) <= height;
  };
  // At least one point, since a font of size zero would not be usable. For the "A" of LabelGlyph,
  // height 21, the search is given int(21 * 0.65) = 13.
  it->second = ArtFont(std::max(1, LargestFittingSize(int(height * 0.65), 200, fits)), bold);
  return it->second;
}

// The point given is the top left corner of the text, not its baseline. The height is cut to a
// whole number, which also keeps the number of cached fonts small.
void Label(wxGraphicsContext& gc, const wxString& text, double x, double y, double height,
           const wxColour& c, bool bold = true) {
  gc.SetFont(LabelFont(int(height), bold), c);
  gc.DrawText(text, x, y);
}

// A downward or upward pointing triangle.
void Arrow(wxGraphicsContext& gc, double cx, double cy, double half, bool down, const wxColour& c) {
  Fill(gc, c, wxNullColour);
  // The y axis points down, so a positive d puts the flat side above the tip. With half = 3 and
  // down, the base lies at cy - 1.8 and the tip at cy + 1.8; a negative d turns the same three
  // points over.
  const double d = down ? half * 0.6 : -half * 0.6;
  gc.FillPath(Path(gc, {{cx - half, cy - d}, {cx + half, cy - d}, {cx, cy + d}}));
}

// Object kinds.
void ButtonGlyph(wxGraphicsContext& gc) {
  Fill(gc, kBlue, kDarkBlue);
  // Only the brush set by Fill is replaced; its pen stays and outlines the button.
  gc.SetBrush(gc.CreateLinearGradientBrush(0, 6, 0, 18, kBlue.ChangeLightness(130), kDarkBlue));
  gc.DrawRoundedRectangle(2, 6.5, 20, 11, 3);
  Line(gc, 8, 12, 16, 12, kPaper, 2);
}
void LabelGlyph(wxGraphicsContext& gc) {
  Label(gc, "A", 4, 1, 21, kInk);
  Line(gc, 3, 21.5, 21, 21.5, kBlue, 1.5);
}
void ParagraphGlyph(wxGraphicsContext& gc) {
  Box(gc, 2.5, 3.5, 19, 17, kPaper, kPaperEdge);
  // The lines lie at 7.5, 10.7, 13.9 and 17.1; the last stops at 13 instead of 19, like the end of
  // a paragraph.
  for (int i = 0; i < 4; ++i) Line(gc, 5, 7.5 + i * 3.2, i == 3 ? 13 : 19, 7.5 + i * 3.2, kInk, 1.3);
}
void ImageGlyph(wxGraphicsContext& gc) {
  Box(gc, 2.5, 4.5, 19, 15, wxColour(150, 200, 245), kPaperEdge);
  Disc(gc, 16, 9, 2.2, kYellow);
  Fill(gc, kGreen, wxNullColour);
  gc.FillPath(Path(gc, {{3, 19}, {9, 11}, {13, 16}, {15.5, 13.5}, {21, 19}}));
}
void VideoGlyph(wxGraphicsContext& gc) {
  Box(gc, 2, 4, 20, 16, kInk, wxNullColour, 1.5);
  // The film's holes begin at x = 3.5, 7.3, 11.1, 14.9 and 18.7, with one row along the top and
  // one along the bottom.
  for (int i = 0; i < 5; ++i) {
    Box(gc, 3.5 + i * 3.8, 5.2, 2, 1.8, kPaper);
    Box(gc, 3.5 + i * 3.8, 17, 2, 1.8, kPaper);
  }
  Fill(gc, kPaper, wxNullColour);
  gc.FillPath(Path(gc, {{10, 8.5}, {15.5, 12}, {10, 15.5}}));
}
void FlashGlyph(wxGraphicsContext& gc) {
  Box(gc, 2.5, 2.5, 19, 19, kRed, kRed.ChangeLightness(70), 4);
  Fill(gc, kPaper, wxNullColour);
  gc.FillPath(Path(gc, {{13.5, 4.5}, {7, 13.5}, {11.5, 13.5}, {9.5, 19.5}, {17, 10}, {12.5, 10}}));
}
void WebGlyph(wxGraphicsContext& gc) {
  Disc(gc, 12, 12, 9.5, wxColour(90, 160, 230), kDarkBlue);
  // Without a transparent brush the inner ellipse would be filled and would cover the globe
  // instead of reading as a meridian.
  gc.SetBrush(*wxTRANSPARENT_BRUSH);
  gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(kPaper, 1.2)));
  gc.DrawEllipse(8, 2.5, 8, 19);
  gc.StrokeLine(12, 2.5, 12, 21.5);
  gc.StrokeLine(2.5, 12, 21.5, 12);
  gc.StrokeLine(4, 7.5, 20, 7.5);
  gc.StrokeLine(4, 16.5, 20, 16.5);
}
void HotspotGlyph(wxGraphicsContext& gc) {
  // An alpha of 50 out of 255 lets what lies behind the hotspot show through.
  gc.SetBrush(wxBrush(wxColour(53, 132, 228, 50)));
  gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(kDarkBlue, 1.3).Style(wxPENSTYLE_SHORT_DASH)));
  gc.DrawRectangle(2.5, 2.5, 16, 14);
  // The pointer that clicks it.
  Fill(gc, kPaper, kInk, 1.2);
  gc.DrawPath(Path(gc, {{11, 9}, {11, 22}, {14, 19}, {16.5, 23.5}, {18.5, 22.5}, {16, 18},
                        {20, 18}}));
}
void InputGlyph(wxGraphicsContext& gc) {
  Box(gc, 1.5, 6.5, 21, 11, kPaper, kPaperEdge, 1.5);
  Label(gc, "ab", 3.5, 7, 9, kInk, false);
  Line(gc, 15.5, 8.5, 15.5, 15.5, kDarkBlue, 1.4);
  Line(gc, 14, 8.5, 17, 8.5, kDarkBlue, 1);
  Line(gc, 14, 15.5, 17, 15.5, kDarkBlue, 1);
}
void ListBoxGlyph(wxGraphicsContext& gc) {
  Box(gc, 2.5, 2.5, 19, 19, kPaper, kPaperEdge);
  Box(gc, 17, 3, 4, 18, kLight);
  Box(gc, 17.5, 5, 3, 6, kGrey);
  Box(gc, 3.5, 8.5, 13, 4, kBlue);
  // The row at 10.5 lies inside the blue bar, which runs from 8.5 to 12.5, so it is drawn in the
  // paper colour to stay readable.
  for (double y : {5.5, 10.5, 15.5, 18.5})
    Line(gc, 5, y, 14, y, y == 10.5 ? kPaper : kInk, 1.3);
}
void ComboBoxGlyph(wxGraphicsContext& gc) {
  Box(gc, 1.5, 6.5, 21, 11, kPaper, kPaperEdge, 1.5);
  Box(gc, 15, 7, 7, 10, kLight);
  Line(gc, 4, 12, 12, 12, kInk, 1.3);
  Arrow(gc, 18.5, 12, 2.5, true, kInk);
}
void ProgressGlyph(wxGraphicsContext& gc) {
  Box(gc, 1.5, 8.5, 21, 7, kPaper, kPaperEdge, 2);
  gc.SetBrush(gc.CreateLinearGradientBrush(0, 9, 0, 15, kGreen.ChangeLightness(140), kGreen));
  gc.SetPen(*wxTRANSPARENT_PEN);
  gc.DrawRoundedRectangle(2.5, 9.5, 12, 5, 1.5);
}
void TreeGlyph(wxGraphicsContext& gc) {
  Line(gc, 6, 6, 6, 19, kGrey, 1.2);
  Line(gc, 6, 12.5, 12, 12.5, kGrey, 1.2);
  Line(gc, 6, 19, 12, 19, kGrey, 1.2);
  Box(gc, 2.5, 2.5, 7, 7, kOrange, kOrange.ChangeLightness(70), 1);
  Box(gc, 11.5, 9.5, 6, 6, kBlue, kDarkBlue, 1);
  Box(gc, 11.5, 16, 6, 6, kBlue, kDarkBlue, 1);
}
void PluginGlyph(wxGraphicsContext& gc) {
  // A puzzle piece: a square with a knob on top and on the right.
  wxGraphicsPath p = gc.CreatePath();
  p.MoveToPoint(3, 7);
  p.AddLineToPoint(9, 7);
  // Angles run clockwise from the right, as y points down. From 0.8 pi to 2.2 pi the arc passes
  // 1.5 pi, the top, so this knob bulges upwards; the second, from 1.3 pi to 2.7 pi, passes 2 pi
  // and bulges to the right.
  p.AddArc(12, 5.5, 3, M_PI * 0.8, M_PI * 2.2, true);
  p.AddLineToPoint(18, 7);
  p.AddLineToPoint(18, 11);
  p.AddArc(19.5, 14, 3, M_PI * 1.3, M_PI * 2.7, true);
  p.AddLineToPoint(18, 21);
  p.AddLineToPoint(3, 21);
  p.CloseSubpath();
  Fill(gc, kViolet, kViolet.ChangeLightness(65));
  gc.DrawPath(p);
}

// The designer's own commands.
void AddPageGlyph(wxGraphicsContext& gc) {
  Page(gc);
  Plus(gc, 17, 17, kGreen);
}
void RemovePageGlyph(wxGraphicsContext& gc) {
  Page(gc);
  Minus(gc, 17, 17, kRed);
}
void PagePropertiesGlyph(wxGraphicsContext& gc) {
  Page(gc);
  // A pencil across the page.
  Fill(gc, kYellow, kOrange.ChangeLightness(70));
  gc.DrawPath(Path(gc, {{12, 20}, {21, 11}, {23, 13}, {14, 22}}));
  Fill(gc, kInk, wxNullColour);
  gc.FillPath(Path(gc, {{12, 20}, {14, 22}, {11, 23}}));
}
void PublishGlyph(wxGraphicsContext& gc) {
  gc.SetBrush(gc.CreateLinearGradientBrush(3, 3, 21, 21, wxColour(230, 232, 240),
                                           wxColour(160, 170, 200)));
  gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(kPaperEdge, 1)));
  gc.DrawEllipse(2, 2, 20, 20);
  Disc(gc, 12, 12, 3.5, kPaper, kPaperEdge);
  gc.SetBrush(*wxTRANSPARENT_BRUSH);
  gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(wxColour(255, 255, 255, 200), 1.5)));
  gc.DrawEllipse(5.5, 5.5, 13, 13);
}
void PreviewPageGlyph(wxGraphicsContext& gc) {
  Page(gc, 2, 2, 14, 19);
  Fill(gc, kGreen, kGreen.ChangeLightness(70));
  gc.DrawPath(Path(gc, {{12, 11}, {22, 16.5}, {12, 22}}));
}

// Alignment: a guide line and two bars placed against it.
enum class Edge { Left, CentreH, Right, Top, CentreV, Bottom };
// CentreH lines up centres on a vertical guide and CentreV on a horizontal one. The two bars
// differ in length so that the edge they share can be told from the one they do not.
void AlignGlyph(wxGraphicsContext& gc, Edge edge) {
  const bool vertical = edge == Edge::Left || edge == Edge::CentreH || edge == Edge::Right;
  const double long_ = 16, short_ = 9;
  // Along places the bar beside the other one, while start is worked out across the guide. For
  // Right the bars of 16 and 9 start at 4 and 11 and both end at 20; for a centre they start at 4
  // and 7.5, both around 12.
  auto bar = [&](double along, double length, const wxColour& c) {
    double start = 4;
    if (edge == Edge::CentreH || edge == Edge::CentreV) start = 12 - length / 2;
    if (edge == Edge::Right || edge == Edge::Bottom) start = 20 - length;
    if (vertical) Box(gc, start, along, length, 5, c, c.ChangeLightness(70));
    else Box(gc, along, start, 5, length, c, c.ChangeLightness(70));
  };
  bar(5, long_, kBlue);
  bar(14, short_, kOrange);
  // The guide stands one unit outside the common edge, at 3 or 21, as the bars keep to 4 to 20.
  // For the centres it runs through the bars at 12, which is why it is drawn after them.
  const double at = edge == Edge::Left || edge == Edge::Top       ? 3
                    : edge == Edge::Right || edge == Edge::Bottom ? 21
                                                                  : 12;
  if (vertical) Line(gc, at, 2, at, 22, kInk, 1.4);
  else Line(gc, 2, at, 22, at, kInk, 1.4);
}
// The boxes start at 2.5, 10 and 17.5 and are 4 thick, which leaves equal gaps of 3.5. The short
// strokes at 7 to 9.5 and 14.5 to 17 sit in those gaps.
void SpaceGlyph(wxGraphicsContext& gc, bool across) {
  for (int i = 0; i < 3; ++i) {
    const wxColour c = i == 1 ? kOrange : kBlue;
    if (across) Box(gc, 2.5 + i * 7.5, 6, 4, 12, c, c.ChangeLightness(70));
    else Box(gc, 6, 2.5 + i * 7.5, 12, 4, c, c.ChangeLightness(70));
  }
  if (across) {
    Line(gc, 7, 21, 9.5, 21, kInk, 1.2);
    Line(gc, 14.5, 21, 17, 21, kInk, 1.2);
  } else {
    Line(gc, 21, 7, 21, 9.5, kInk, 1.2);
    Line(gc, 21, 14.5, 21, 17, kInk, 1.2);
  }
}
// Z order: two overlapping squares, the moved one drawn as it ends up, and an arrow the way it
// went; a bar at the arrow's head for all the way.
void OrderGlyph(wxGraphicsContext& gc, bool front, bool allTheWay) {
  const wxColour moved = kOrange, other = kGrey;
  auto back = [&] { Box(gc, 2.5, 2.5, 12, 12, other, other.ChangeLightness(70)); };
  auto mine = [&] { Box(gc, 9.5, 9.5, 12, 12, moved, moved.ChangeLightness(70)); };
  // The square drawn last ends up on top, so the order of the two calls is what tells front from
  // back.
  if (front) back(), mine();
  else mine(), back();
  Arrow(gc, 18.5, 5.5, 3, !front, kInk);
  // The arrow's tip is at 3.7 when it points up and at 7.3 when it points down; the bar at 2.5 or
  // 8.5 lies just beyond it.
  if (allTheWay) Line(gc, 15.5, front ? 2.5 : 8.5, 21.5, front ? 2.5 : 8.5, kInk, 1.5);
}
// A dimension that is made equal is drawn long in both boxes and marked with a stroke in its
// direction; the other stays short.
void SameSizeGlyph(wxGraphicsContext& gc, bool width, bool height) {
  Box(gc, 2.5, 2.5, width ? 19 : 9, height ? 19 : 9, kLight, kPaperEdge);
  Box(gc, 5.5, 5.5, width ? 16 : 7, height ? 16 : 7, kBlue, kDarkBlue);
  if (width) Line(gc, 7, 13.5, 20, 13.5, kPaper, 1.6);
  if (height) Line(gc, 13.5, 7, 13.5, 20, kPaper, 1.6);
}
void ResetSizeGlyph(wxGraphicsContext& gc) {
  Box(gc, 5.5, 5.5, 13, 13, kBlue, kDarkBlue);
  // A circular arrow: back to the natural size.
  gc.SetBrush(*wxTRANSPARENT_BRUSH);
  gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(kPaper, 1.6)));
  wxGraphicsPath p = gc.CreatePath();
  // The arc runs clockwise from the lower right over the left to the upper right and leaves a gap
  // on the right. The arrow head drawn below sits at its upper end.
  p.AddArc(12, 12, 4, M_PI * 0.25, M_PI * 1.75, true);
  gc.StrokePath(p);
  Fill(gc, kPaper, wxNullColour);
  gc.FillPath(Path(gc, {{14, 6.5}, {17.5, 8.5}, {14, 11}}));
}
void ToPageGlyph(wxGraphicsContext& gc) {
  Page(gc, 3, 2, 18, 20);
  Box(gc, 8.5, 9, 7, 7, kOrange, kOrange.ChangeLightness(70));
  Line(gc, 12, 5, 12, 8, kInk, 1);
  Line(gc, 12, 17, 12, 20, kInk, 1);
}
void WindowGlyph(wxGraphicsContext& gc, bool menuBar) {
  Box(gc, 1.5, 3.5, 21, 17, kPaper, kPaperEdge, 1.5);
  Box(gc, 2, 4, 20, 4, kDarkBlue);
  Disc(gc, 19.5, 6, 1, kPaper);
  if (menuBar) {
    Box(gc, 2, 8, 20, 3.5, kLight);
    for (double x : {3.5, 8.5, 13.5}) Line(gc, x, 9.8, x + 3, 9.8, kInk, 1.4);
    Box(gc, 8, 11.5, 7, 7, kPaper, kPaperEdge);
    Line(gc, 9, 13.5, 14, 13.5, kInk, 1);
    Line(gc, 9, 16, 14, 16, kInk, 1);
  } else {
    Box(gc, 4, 10.5, 7, 7.5, kLight);
    Box(gc, 13, 10.5, 7, 3, kBlue);
  }
}
void SpeakerGlyph(wxGraphicsContext& gc) {
  Fill(gc, kInk, wxNullColour);
  gc.FillPath(Path(gc, {{3, 9}, {7, 9}, {12, 4.5}, {12, 19.5}, {7, 15}, {3, 15}}));
  gc.SetBrush(*wxTRANSPARENT_BRUSH);
  gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(kBlue, 1.6)));
  for (double r : {4.0, 7.5}) {
    wxGraphicsPath p = gc.CreatePath();
    // Each arc covers 60 degrees above and below the horizontal, around a point at the speaker's
    // mouth, so the two read as waves going to the right.
    p.AddArc(12, 12, r, -M_PI / 3, M_PI / 3, true);
    gc.StrokePath(p);
  }
}
void ClapperGlyph(wxGraphicsContext& gc) {
  Box(gc, 2.5, 9.5, 19, 12, kInk, wxNullColour, 1);
  Fill(gc, kPaper, kInk);
  gc.DrawPath(Path(gc, {{2.5, 8.5}, {20, 3}, {21, 6.5}, {3.5, 12}}));
  // Each stripe is 5 to the right of the one before and 1.5 higher, to follow the tilt of the
  // clapper's arm.
  for (int i = 0; i < 3; ++i) Line(gc, 6.5 + i * 5, 7.3 - i * 1.5, 8.3 + i * 5, 10.3 - i * 1.5, kInk, 1.4);
  Fill(gc, kYellow, wxNullColour);
  gc.FillPath(Path(gc, {{10, 13}, {15, 15.5}, {10, 18}}));
}
void PackageGlyph(wxGraphicsContext& gc) {
  Fill(gc, wxColour(214, 170, 110), wxColour(150, 110, 60));
  gc.DrawPath(Path(gc, {{3, 8}, {12, 4}, {21, 8}, {21, 18}, {12, 22}, {3, 18}}));
  Line(gc, 3, 8, 12, 12, wxColour(150, 110, 60), 1);
  Line(gc, 21, 8, 12, 12, wxColour(150, 110, 60), 1);
  Line(gc, 12, 12, 12, 22, wxColour(150, 110, 60), 1);
  Disc(gc, 18, 17, 4.5, kGreen, kGreen.ChangeLightness(70));
  gc.SetBrush(*wxTRANSPARENT_BRUSH);
  gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(kPaper, 1.5)));
  // Left open: closing the outline would join the ends of the tick and turn it into a triangle.
  gc.StrokePath(Path(gc, {{15.8, 17}, {17.5, 18.8}, {20.3, 15.2}}, false));
}
void FunctionGlyph(wxGraphicsContext& gc) {
  Box(gc, 2.5, 2.5, 19, 19, wxColour(250, 246, 228), kPaperEdge, 2);
  Label(gc, "f(x)", 3.5, 5, 11, kViolet);
}
void PlugGlyph(wxGraphicsContext& gc) {
  Line(gc, 9, 3, 9, 8, kGrey, 2);
  Line(gc, 15, 3, 15, 8, kGrey, 2);
  Box(gc, 5.5, 7.5, 13, 8, kInk, wxNullColour, 2);
  Fill(gc, kInk, wxNullColour);
  gc.FillPath(Path(gc, {{8, 15}, {16, 15}, {13.5, 19}, {10.5, 19}}));
  Line(gc, 12, 19, 12, 22.5, kOrange, 2);
}
void FileLayoutGlyph(wxGraphicsContext& gc) {
  auto folder = [&](double x, double y, double w) {
    Fill(gc, kYellow, kOrange.ChangeLightness(80));
    // The tab takes 40 percent of the width and slopes down by the half: for a width of 11 it ends
    // at 4.4 and meets the body at 5.5.
    gc.DrawPath(Path(gc, {{x, y}, {x + w * 0.4, y}, {x + w * 0.5, y + 1.5}, {x + w, y + 1.5},
                          {x + w, y + 6.5}, {x, y + 6.5}}));
  };
  folder(2, 2.5, 11);
  Line(gc, 5, 9, 5, 19.5, kGrey, 1.2);
  Line(gc, 5, 13.5, 9, 13.5, kGrey, 1.2);
  Line(gc, 5, 19.5, 9, 19.5, kGrey, 1.2);
  folder(9.5, 10.5, 11);
  Box(gc, 9.5, 17, 7, 5.5, kPaper, kPaperEdge);
}

const std::map<std::string, Draw>& DrawnArt() {
  // Built on first use by whichever thread comes first; the language makes the others wait. Each
  // key begins with "kivra-", and a new one has to as well, since IsDrawnArtId tells by that
  // prefix whether a picture is drawn or comes from the icon theme.
  static const std::map<std::string, Draw> art = {
      {"kivra-object-button", ButtonGlyph},
      {"kivra-object-label", LabelGlyph},
      {"kivra-object-paragraph", ParagraphGlyph},
      {"kivra-object-image", ImageGlyph},
      {"kivra-object-flash", FlashGlyph},
      {"kivra-object-video", VideoGlyph},
      {"kivra-object-web", WebGlyph},
      {"kivra-object-input", InputGlyph},
      {"kivra-object-hotspot", HotspotGlyph},
      {"kivra-object-listbox", ListBoxGlyph},
      {"kivra-object-combobox", ComboBoxGlyph},
      {"kivra-object-progress", ProgressGlyph},
      {"kivra-object-tree", TreeGlyph},
      {"kivra-object-plugin", PluginGlyph},
      {"kivra-page-add", AddPageGlyph},
      {"kivra-page-remove", RemovePageGlyph},
      {"kivra-page-properties", PagePropertiesGlyph},
      {"kivra-page-preview", PreviewPageGlyph},
      {"kivra-publish", PublishGlyph},
      {"kivra-align-left", [](wxGraphicsContext& gc) { AlignGlyph(gc, Edge::Left); }},
      {"kivra-align-centre", [](wxGraphicsContext& gc) { AlignGlyph(gc, Edge::CentreH); }},
      {"kivra-align-right", [](wxGraphicsContext& gc) { AlignGlyph(gc, Edge::Right); }},
      {"kivra-align-top", [](wxGraphicsContext& gc) { AlignGlyph(gc, Edge::Top); }},
      {"kivra-align-middle", [](wxGraphicsContext& gc) { AlignGlyph(gc, Edge::CentreV); }},
      {"kivra-align-bottom", [](wxGraphicsContext& gc) { AlignGlyph(gc, Edge::Bottom); }},
      {"kivra-space-across", [](wxGraphicsContext& gc) { SpaceGlyph(gc, true); }},
      {"kivra-space-down", [](wxGraphicsContext& gc) { SpaceGlyph(gc, false); }},
      {"kivra-order-front", [](wxGraphicsContext& gc) { OrderGlyph(gc, true, true); }},
      {"kivra-order-forward", [](wxGraphicsContext& gc) { OrderGlyph(gc, true, false); }},
      {"kivra-order-backward", [](wxGraphicsContext& gc) { OrderGlyph(gc, false, false); }},
      {"kivra-order-back", [](wxGraphicsContext& gc) { OrderGlyph(gc, false, true); }},
      {"kivra-same-width", [](wxGraphicsContext& gc) { SameSizeGlyph(gc, true, false); }},
      {"kivra-same-height", [](wxGraphicsContext& gc) { SameSizeGlyph(gc, false, true); }},
      {"kivra-same-size", [](wxGraphicsContext& gc) { SameSizeGlyph(gc, true, true); }},
      {"kivra-reset-size", ResetSizeGlyph},
      {"kivra-to-page", ToPageGlyph},
      {"kivra-project-settings", [](wxGraphicsContext& gc) { WindowGlyph(gc, false); }},
      {"kivra-menu-bar", [](wxGraphicsContext& gc) { WindowGlyph(gc, true); }},
      {"kivra-audio", SpeakerGlyph},
      {"kivra-startup-movie", ClapperGlyph},
      {"kivra-dependencies", PackageGlyph},
      {"kivra-global-functions", FunctionGlyph},
      {"kivra-action-plugins", PlugGlyph},
      {"kivra-file-layout", FileLayoutGlyph},
  };
  return art;
}

// Safe off the main thread: an image, and only objects of the caller's own.
wxImage RenderImage(const Draw& draw, int size) {
  wxImage image(size, size);
  image.InitAlpha();
  // Starts fully transparent, so what the glyph does not paint stays see-through.
  std::fill_n(image.GetAlpha(), size_t(size) * size, 0);
  {
    // The inner block ends the context before the image is returned, as the drawing reaches the
    // image for certain only when the context is flushed or destroyed.
    std::unique_ptr<wxGraphicsContext> gc(
        wxGraphicsRenderer::GetDefaultRenderer()->CreateContextFromImage(image));
    // An invalid image tells the caller that nothing could be drawn; Render makes an empty bitmap
    // of it.
    if (!gc) return {};
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    // The glyphs keep to their 24 units whatever the size: at 16 pixels each unit becomes two
    // thirds of a pixel.
    gc->Scale(size / 24.0, size / 24.0);
    draw(*gc);
  }
  return image;
}

// Drawn here, not the icon theme's.
bool IsDrawnArtId(const std::string& id) { return id.rfind("kivra-", 0) == 0; }

}  // namespace

// Reads the toolkit's settings and so belongs on the main thread. It gives an empty name when
// there are no settings or no GTK 3, and an empty name loads no theme icons.
std::string ToolkitIconThemeName() {
#ifdef KW_HAVE_GTK3
  std::string name;
  if (GtkSettings* settings = gtk_settings_get_default()) {
    gchar* theme = nullptr;
    // The property is handed over as a copy that has to be freed here; g_free takes a null as
    // well.
    g_object_get(settings, "gtk-icon-theme-name", &theme, nullptr);
    if (theme) name = theme;
    g_free(theme);
  }
  return name;
#else
  return {};
#endif
}

namespace {

// Icons of the toolkit's icon theme for one thread: the toolkit's own theme object belongs to
// the main thread, and loading it there was a tenth of the first paint. Made on first use, as
// the toolkit's art provider looks them up; an empty picture for a name it does not have at the
// size asked for.
class ThreadIconTheme {
 public:
  // Only keeps the name. The theme object is made by the first Image call, on the thread that
  // makes it.
  explicit ThreadIconTheme(std::string name) : m_name(std::move(name)) {}
  ~ThreadIconTheme() {
#ifdef KW_HAVE_GTK3
    if (m_theme) g_object_unref(m_theme);
#endif
  }
  // The destructor gives back one reference to the theme; a copy of the object would give the same
  // one back twice.
  ThreadIconTheme(const ThreadIconTheme&) = delete;
  ThreadIconTheme& operator=(const ThreadIconTheme&) = delete;

  wxImage Image(const std::string& icon, int size) {
#ifdef KW_HAVE_GTK3
    if (m_name.empty()) return {};
    if (!m_theme) {
      m_theme = gtk_icon_theme_new();
      // A theme object made with gtk_icon_theme_new follows no screen's settings, so it has to be
      // told the theme's name.
      gtk_icon_theme_set_custom_theme(m_theme, m_name.c_str());
    }
    GdkPixbuf* pixbuf =
        gtk_icon_theme_load_icon(m_theme, icon.c_str(), size, GtkIconLookupFlags(0), nullptr);
    if (!pixbuf) return {};
    // A picture of another size the art provider scales in its own way: it is left to it.
    wxImage image;
    // Only an exact match is converted. Otherwise the image stays invalid, and CommandBitmap then
    // falls back to the art provider.
    if (gdk_pixbuf_get_width(pixbuf) == size && gdk_pixbuf_get_height(pixbuf) == size)
      image = ImageOfPixbuf(pixbuf);
    // The load gave a reference of our own, held until the pixels are copied.
    g_object_unref(pixbuf);
    return image;
#else
    (void)icon, (void)size;
    return {};
#endif
  }

 private:
#ifdef KW_HAVE_GTK3
  // Splits the interleaved pixels of a GdkPixbuf into the two planes of a wxImage, colour and
  // alpha.
  static wxImage ImageOfPixbuf(GdkPixbuf* pixbuf) {
    const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    // The loop below reads one byte per channel, with the alpha as the fourth, so another layout
    // is refused with an invalid image.
    if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels != (alpha ? 4 : 3) || w <= 0 ||
        h <= 0)
      return {};
    // The pixels are not cleared first, because the loop writes each of them.
    wxImage image(w, h, false);
    if (alpha) image.InitAlpha();
    const guchar* rows = gdk_pixbuf_read_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    unsigned char* rgb = image.GetData();
    unsigned char* a = image.GetAlpha();
    for (int y = 0; y < h; ++y) {
      // Rows are found by the stride, as a row may be padded: 16 pixels of three channels take 48
      // bytes, but the next row can begin later.
      const guchar* p = rows + size_t(y) * size_t(stride);
      for (int x = 0; x < w; ++x, p += channels) {
        *rgb++ = p[0], *rgb++ = p[1], *rgb++ = p[2];
        if (alpha) *a++ = p[3];
      }
    }
    return image;
  }

  GtkIconTheme* m_theme = nullptr;
#endif
  std::string m_name;
};

// The start-up's pictures, drawn on a thread of their own while the frame is built; the main
// thread takes each the first time it is asked for. It draws no art itself while the thread
// runs: the art's colours are shared objects, and their reference counts are not atomic.
class CArtAhead {
 public:
  using Key = std::pair<std::string, int>;
  // A std::thread that is still joinable when it is destroyed ends the program, so the thread is
  // waited for here.
  ~CArtAhead() { Join(); }

  void Start(std::vector<Key> wanted) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the first list counts; a later call leaves the running or finished work as it is.
    if (m_started) return;
    m_started = true;
    m_running = true;
    // Two lists on purpose: Take removes keys from m_wanted under the lock, while the thread walks
    // its own copy without one.
    m_wanted = wanted;
    // Made here, on the main thread: the renderer is made on first use.
    wxGraphicsRenderer::GetDefaultRenderer();
    m_thread = std::thread([this, wanted = std::move(wanted)] {
      // The picture is made before the lock is taken, so a slow one does not keep the main thread
      // from taking those already done. An invalid image is stored too and so still answers a
      // waiting Take.
      auto make = [this](const Key& key, const std::function<wxImage()>& image) {
        // Made and filled here alone, so that no copy of it is left on this thread.
        auto made = std::make_unique<wxImage>(image());
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done[key] = std::move(made);
        m_cv.notify_all();
      };
      // Drawn art comes first as it does not depend on the theme's name and can be finished while
      // the main thread is still building its window.
      for (const Key& key : wanted)
        if (IsDrawnArtId(key.first))
          make(key, [&] { return DrawnArtImage(key.first, key.second); });
      // The theme icons wait for the theme's name, which the main thread gives once its window
      // has loaded the toolkit's settings.
      std::string theme;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is the presence of a name, so an empty one also ends the wait, and a name
        // set before the thread got here is not missed.
        m_cv.wait(lock, [this] { return m_themeName.has_value(); });
        theme = *m_themeName;
      }
      // Made, used and destroyed on this thread, so its theme object is never shared.
      ThreadIconTheme icons(theme);
      for (const Key& key : wanted)
        if (!IsDrawnArtId(key.first)) make(key, [&] { return icons.Image(key.first, key.second); });
      std::lock_guard<std::mutex> lock(m_mutex);
      // Releases a Take that waits for a key no longer coming; it then finds nothing and returns
      // null.
      m_running = false;
      m_cv.notify_all();
    });
  }

  // The icon theme's name for the theme icons; an empty one loads none.
  void SetIconThemeName(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The first name wins. Once Take or Join has settled on an empty one, the real name has no
    // effect any more.
    if (!m_themeName) m_themeName = name;
    m_cv.notify_all();
  }

  // The picture drawn ahead for the key, waited for while it is still to come; null when it
  // was not asked for or has been taken.
  std::unique_ptr<wxImage> Take(const Key& key) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Before Start the list is empty, so a request made then returns at once instead of waiting
    // for a thread that does not exist.
    if (std::find(m_wanted.begin(), m_wanted.end(), key) == m_wanted.end()) return nullptr;
    // Asked for before the theme's name came: the thread loads no theme icon.
    if (!IsDrawnArtId(key.first) && !m_themeName) {
      // The name comes from the main thread, which is the one asking here. Without this it would
      // wait for a thread that in turn waits for it.
      m_themeName = std::string();
      m_cv.notify_all();
    }
    // Waits for this key alone: later pictures may still be in the making when it returns.
    m_cv.wait(lock, [&] { return m_done.count(key) || !m_running; });
    auto it = m_done.find(key);
    if (it == m_done.end()) return nullptr;
    std::unique_ptr<wxImage> image = std::move(it->second);
    m_done.erase(it);
    // Forgotten once handed over, so a second request for the same key gets null at once and the
    // caller makes the picture itself.
    m_wanted.erase(std::find(m_wanted.begin(), m_wanted.end(), key));
    return image;
  }

  void Join() {
    // The thread may be waiting for the theme's name and would then never end. If none was given
    // yet, the remaining theme icons come out invalid; drawn art still to come is finished first.
    SetIconThemeName(std::string());
    // Called without the lock, since the thread needs it to store its last pictures. A second Join
    // finds nothing to join and returns.
    if (m_thread.joinable()) m_thread.join();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_started = false, m_running = false;
  // Empty means not told yet, which differs from an empty name, the sign to load no theme icons.
  std::optional<std::string> m_themeName;
  std::vector<Key> m_wanted;
  // Held by pointer so that a picture changes threads without a copy of the wxImage, whose data is
  // shared by a reference count.
  std::map<Key, std::unique_ptr<wxImage>> m_done;
  std::thread m_thread;
};

CArtAhead& ArtAhead() {
  static CArtAhead ahead;
  return ahead;
}

wxBitmap Render(const std::string& id, const std::function<wxImage()>& draw, int size) {
  // A picture that was made ahead but failed gives an empty bitmap and is not tried again here.
  if (std::unique_ptr<wxImage> ahead = ArtAhead().Take({id, size}))
    return ahead->IsOk() ? wxBitmap(*ahead) : wxBitmap();
  // Nothing was prepared for this key, so it is drawn now, and only after the thread has ended.
  // The first unforeseen picture therefore pays for the rest of the list.
  ArtAhead().Join();
  wxImage image = draw();
  return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxBitmap Render(const std::string& id, const Draw& draw, int size) {
  return Render(id, [&] { return RenderImage(draw, size); }, size);
}

// Begins with "kivra-" itself, so IsDrawnArtId counts glyph ids as drawn art and the start-up
// thread makes them before the theme icons.
constexpr std::string_view kGlyphPrefix = "kivra-glyph-";

// Safe off the main thread, as RenderImage. White under a rounded square, opaque but for the
// corners outside its rounding.
wxImage GlyphImage(int size, unsigned rgb, const std::string& text) {
  wxImage image(size, size);
  std::fill_n(image.GetData(), size_t(size) * size * 3, 255);
  image.InitAlpha();
  {
    std::unique_ptr<wxGraphicsContext> gc(
        wxGraphicsRenderer::GetDefaultRenderer()->CreateContextFromImage(image));
    if (!gc) return {};
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    // Shifts the drawing by half a pixel where that is needed for thin outlines to fall on whole
    // pixels instead of blurring over two.
    gc->EnableOffset(true);
    // The colour is packed as red, green, blue from the top: 0x3584E4 gives 53, 132 and 228.
    const wxColour fill((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    gc->SetPen(wxPen(fill.ChangeLightness(70)));
    gc->SetBrush(wxBrush(fill));
    // As a device context draws it: the outline one pixel inside the box.
    gc->DrawRoundedRectangle(1, 1, size - 3, size - 3, size / 5.0);
    const wxString label = wxString::FromUTF8(text);
    if (!label.empty()) {
      gc->SetFont(ArtFont(size >= 24 ? 9 : 6, true), wxColour(255, 255, 255));
      double w = 0, h = 0;
      gc->GetTextExtent(label, &w, &h);
      // Centred by the measured size rounded to whole pixels; a label wider than the icon gets a
      // negative start and is cut on both sides.
      gc->DrawText(label, (size - int(w + 0.5)) / 2, (size - int(h + 0.5)) / 2);
    }
  }
  // The corners are cut out by hand after the context is gone, so that the drawing cannot
  // overwrite this alpha. The radius is at least one pixel, also for very small icons.
  const int r = std::max(1, size / 6);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const bool corner = (x < r || x >= size - r) && (y < r || y >= size - r);
      // The distance from the centre of the nearest corner's circle. At size 16 the radius is 2:
      // pixel (0, 0) gives 4 + 4 = 8, above 4, and turns transparent, while (1, 1) gives 2 and
      // stays opaque. The values are used only inside a corner square.
      const int dx = x < r ? r - x : x - (size - 1 - r);
      const int dy = y < r ? r - y : y - (size - 1 - r);
      image.SetAlpha(x, y, corner && dx * dx + dy * dy > r * r ? 0 : 255);
    }
  return image;
}

// The colour and the text of a glyph art id; false for another id.
bool ParseGlyphArtId(const std::string& id, unsigned& rgb, std::string& text) {
  if (id.compare(0, kGlyphPrefix.size(), kGlyphPrefix) != 0) return false;
  const size_t dash = id.find('-', kGlyphPrefix.size());
  // The first dash after the prefix has to follow exactly six characters. Later dashes belong to
  // the text, which may also be empty.
  if (dash != kGlyphPrefix.size() + 6) return false;
  const std::string hex = id.substr(kGlyphPrefix.size(), 6);
  char* end = nullptr;
  rgb = unsigned(std::strtoul(hex.c_str(), &end, 16));
  // All six characters have to be taken as hexadecimal. "kivra-glyph-3584E4-P" gives the colour
  // 0x3584E4 and the text "P"; the outputs count only when true is returned.
  if (end != hex.c_str() + hex.size()) return false;
  text = id.substr(dash + 1);
  return true;
}

// A bitmap bundle that calls its draw function only when a bitmap is really needed, and keeps one
// result for each size asked for. Menus and toolbars can so be built without drawing their
// pictures.
class CDrawnWhenShown : public wxBitmapBundleImpl {
 public:
  CDrawnWhenShown(int size, std::function<wxBitmap(int)> draw)
      : m_size(size), m_draw(std::move(draw)) {}
  wxSize GetDefaultSize() const override { return {m_size, m_size}; }
  wxSize GetPreferredBitmapSizeAtScale(double scale) const override {
    return DoGetPreferredSize(scale);
  }
  wxBitmap GetBitmap(const wxSize& size) override {
    for (const wxBitmap& b : m_drawn)
      if (b.GetSize() == size) return b;
    // The art is square, so the shorter side decides: a request for 24 by 16 draws at 16 and is
    // then stretched to the full size below.
    wxBitmap b = m_draw(std::min(size.x, size.y));
    if (!b.IsOk()) {
      // The caller counts on a bitmap of the size it asked for, so a failed drawing is answered by
      // a fully transparent one. It is kept like any other, and the drawing is not tried again for
      // that size.
      wxImage blank(size);
      blank.InitAlpha();
      std::fill_n(blank.GetAlpha(), size_t(size.x) * size.y, 0);
      b = wxBitmap(blank);
    } else if (b.GetSize() != size) {
      wxImage image = b.ConvertToImage();
      b = wxBitmap(image.Rescale(size.x, size.y, wxIMAGE_QUALITY_HIGH));
    }
    m_drawn.push_back(b);
    return b;
  }

 protected:
  // Drawn for the normal resolution; a larger scale draws anew at the larger size.
  double GetNextAvailableScale(size_t& i) const override { return i++ == 0 ? 1.0 : 0.0; }

 private:
  const int m_size;
  const std::function<wxBitmap(int)> m_draw;
  std::vector<wxBitmap> m_drawn;
};

// Lets a toolbar work out its layout without drawing its pictures. The default art would fetch
// each tool's bitmap just to learn its size, which would undo the delay of CDrawnWhenShown.
class CToolbarArt : public wxAuiDefaultToolBarArt {
 public:
  wxAuiToolBarArt* Clone() override { return new CToolbarArt; }
  wxSize GetToolSize(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item) override {
    const wxBitmapBundle& picture = item.GetBitmapBundle();
    // At another scale the picture's size there is the toolkit's to work out.
    if (!picture.IsOk() || (wnd && wnd->GetDPIScaleFactor() != 1.0))
      return wxAuiDefaultToolBarArt::GetToolSize(dc, wnd, item);
    // The change is made to a copy, so the item itself keeps its real picture for painting.
    wxAuiToolBarItem measured(item);
    measured.SetBitmap(StandIn(picture.GetDefaultSize()));
    return wxAuiDefaultToolBarArt::GetToolSize(dc, wnd, measured);
  }

 private:
  // A picture of the size, never drawn: only its size is read.
  static const wxBitmapBundle& StandIn(const wxSize& size) {
    // One bundle for each size, shared by the toolbars and kept until the program ends, so
    // measuring a tool again makes no new bitmap.
    static std::map<std::pair<int, int>, wxBitmapBundle> standIns;
    wxBitmapBundle& b = standIns[{size.x, size.y}];
    if (!b.IsOk()) b = wxBitmapBundle::FromBitmap(wxBitmap(size, 32));
    return b;
  }
};

class CKivraArtProvider : public wxArtProvider {
 protected:
  // Answers the toolkit's own requests for drawn ids, by way of Render, so pictures made ahead are
  // used here too. Glyph ids are not in the table and go unanswered.
  wxBitmap CreateBitmap(const wxArtID& id, const wxArtClient&, const wxSize& size) override {
    const auto& art = DrawnArt();
    auto it = art.find(id.ToStdString());
    // A null bitmap passes the request on to the next provider, which is how theme icon names
    // still reach the toolkit.
    if (it == art.end()) return wxNullBitmap;
    // A request without a full size gets 16 pixels; one that is not square gets art for its
    // shorter side.
    const int side = size.IsFullySpecified() ? std::min(size.x, size.y) : 16;
    return Render(it->first, it->second, side);
  }
};

// Commands and their pictures: a theme icon name, or one of the drawn ids above.
const std::map<int, const char*>& CommandArt() {
  // A command without an entry has no picture, which CommandArtId reports as an empty id. The
  // names starting with "kivra-" have to match a key of DrawnArt.
  static const std::map<int, const char*> art = {
      {cmd::kFileNew, "document-new"},
      {cmd::kFileOpen, "document-open"},
      {cmd::kFileSave, "document-save"},
      {cmd::kSaveAs, "document-save-as"},
      {cmd::kRevert, "document-revert"},
      {cmd::kAppExit, "application-exit"},
      {cmd::kCut, "edit-cut"},
      {cmd::kCopy, "edit-copy"},
      {cmd::kPaste, "edit-paste"},
      {cmd::kDelete, "edit-delete"},
      {cmd::kSelectAll, "edit-select-all"},
      {cmd::kUndo, "edit-undo"},
      {cmd::kRedo, "edit-redo"},
      {cmd::kProperties, "document-properties"},
      {cmd::kInsertButton, "kivra-object-button"},
      {cmd::kInsertLabel, "kivra-object-label"},
      {cmd::kInsertParagraph, "kivra-object-paragraph"},
      {cmd::kInsertImage, "kivra-object-image"},
      {cmd::kInsertVideo, "kivra-object-video"},
      {cmd::kInsertFlash, "kivra-object-flash"},
      {cmd::kInsertWeb, "kivra-object-web"},
      {cmd::kInsertHotspot, "kivra-object-hotspot"},
      {cmd::kInsertInput, "kivra-object-input"},
      {cmd::kInsertListBox, "kivra-object-listbox"},
      {cmd::kInsertComboBox, "kivra-object-combobox"},
      {cmd::kInsertProgress, "kivra-object-progress"},
      {cmd::kInsertTree, "kivra-object-tree"},
      {cmd::kAddPage, "kivra-page-add"},
      {cmd::kRemovePage, "kivra-page-remove"},
      {cmd::kPageProperties, "kivra-page-properties"},
      {cmd::kPagePreview, "kivra-page-preview"},
      {cmd::kPreview, "media-playback-start"},
      {cmd::kPublish, "kivra-publish"},
      {cmd::kHelpContext, "help-browser"},
      {cmd::kUsersGuide, "help-contents"},
      {cmd::kAppAbout, "help-about"},
      {cmd::kPreferences, "preferences-system"},
      {cmd::kNextPage, "go-next"},
      {cmd::kPreviousPage, "go-previous"},
      {cmd::kGoToPage, "go-jump"},
      {cmd::kRefreshPage, "view-refresh"},
      {cmd::kHomePage, "go-home"},
      {cmd::kAlignLeft, "kivra-align-left"},
      {cmd::kAlignCentreH, "kivra-align-centre"},
      {cmd::kAlignRight, "kivra-align-right"},
      {cmd::kAlignTop, "kivra-align-top"},
      {cmd::kAlignCentreV, "kivra-align-middle"},
      {cmd::kAlignBottom, "kivra-align-bottom"},
      {cmd::kSpaceEvenlyH, "kivra-space-across"},
      {cmd::kSpaceEvenlyV, "kivra-space-down"},
      {cmd::kBringToFront, "kivra-order-front"},
      {cmd::kBringForward, "kivra-order-forward"},
      {cmd::kSendBackward, "kivra-order-backward"},
      {cmd::kSendToBack, "kivra-order-back"},
      {cmd::kSameWidth, "kivra-same-width"},
      {cmd::kSameHeight, "kivra-same-height"},
      {cmd::kSameSize, "kivra-same-size"},
      {cmd::kResetSize, "kivra-reset-size"},
      {cmd::kToPage, "kivra-to-page"},
      {cmd::kProjectSettings, "kivra-project-settings"},
      {cmd::kMenuBarEditor, "kivra-menu-bar"},
      {cmd::kAudioSettings, "kivra-audio"},
      {cmd::kStartupMovie, "kivra-startup-movie"},
      {cmd::kDependencies, "kivra-dependencies"},
      {cmd::kProjectActions, "system-run"},
      {cmd::kGlobalFunctions, "kivra-global-functions"},
      {cmd::kActionPlugins, "kivra-action-plugins"},
      {cmd::kFileLayout, "kivra-file-layout"},
  };
  return art;
}

}  // namespace

void InstallCommandArt() {
  // Installed once, however often it is called, so the functions that need the provider can simply
  // call this first.
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Pushed on top, so it is asked before the toolkit's own providers. wxArtProvider takes over the
  // object and deletes it.
  wxArtProvider::Push(new CKivraArtProvider);
#ifdef KW_HAVE_GTK3
  // GTK 3 leaves the pictures out of menus unless told otherwise.
  if (GtkSettings* settings = gtk_settings_get_default())
    g_object_set(settings, "gtk-menu-images", TRUE, nullptr);
#endif
}

std::string CommandArtId(int commandId) {
  auto it = CommandArt().find(commandId);
  return it == CommandArt().end() ? std::string() : it->second;
}

wxBitmap CommandBitmap(int commandId, int size) {
  // The drawn ids are known only to our provider, so it has to be in place before the lookup
  // below.
  InstallCommandArt();
  const std::string id = CommandArtId(commandId);
  if (id.empty()) return {};
  wxBitmap bitmap;
  // Only theme icons are taken from the start-up thread here. Drawn art goes through the provider
  // to Render, which does its own taking.
  if (!IsDrawnArtId(id))
    if (std::unique_ptr<wxImage> ahead = ArtAhead().Take({id, size}); ahead && ahead->IsOk())
      bitmap = wxBitmap(*ahead);
  // Also reached when the thread had no icon of this exact size.
  if (!bitmap.IsOk()) bitmap = wxArtProvider::GetBitmap(id, wxART_TOOLBAR, wxSize(size, size));
  // A provider may answer with another size, and callers rely on the one they asked for.
  if (bitmap.IsOk() && (bitmap.GetWidth() != size || bitmap.GetHeight() != size)) {
    wxImage image = bitmap.ConvertToImage();
    bitmap = wxBitmap(image.Rescale(size, size, wxIMAGE_QUALITY_HIGH));
  }
  return bitmap;
}

wxBitmapBundle DrawnWhenShown(int size, std::function<wxBitmap(int side)> draw) {
  // The bundle takes over the reference of the new object and deletes it with its last copy.
  return wxBitmapBundle::FromImpl(new CDrawnWhenShown(size, std::move(draw)));
}

wxAuiToolBarArt* NewToolbarArt() { return new CToolbarArt; }

wxBitmapBundle CommandBitmapWhenShown(int commandId, int size) {
  if (CommandArtId(commandId).empty()) return {};
  // The id is captured by value, as the drawing happens long after this call has returned.
  return DrawnWhenShown(size, [commandId](int side) { return CommandBitmap(commandId, side); });
}

namespace {

// In the Project Explorer's order of its pictures.
const std::vector<std::pair<int, int>>& KindsAndInserts() {
  // Kinds share the pictures of the commands that insert them. The plug-in kind has no such
  // command here, so ObjectKindBitmap and DrawStartupArtAhead name its picture themselves.
  static const std::vector<std::pair<int, int>> kinds = {
      {DOT_BUTTON, cmd::kInsertButton},     {DOT_LABEL, cmd::kInsertLabel},
      {DOT_PARAGRAPH, cmd::kInsertParagraph}, {DOT_IMAGE, cmd::kInsertImage},
      {DOT_VIDEO, cmd::kInsertVideo},       {DOT_FLASH, cmd::kInsertFlash},
      {DOT_WEB, cmd::kInsertWeb},           {DOT_HOTSPOT, cmd::kInsertHotspot},
      {DOT_INPUT, cmd::kInsertInput},       {DOT_LISTBOX, cmd::kInsertListBox},
      {DOT_COMBOBOX, cmd::kInsertComboBox}, {DOT_PROGRESS, cmd::kInsertProgress},
      {DOT_TREE, cmd::kInsertTree}};
  return kinds;
}

}  // namespace

// Collects what the first window will show and starts the thread on it. It belongs before the
// first picture is asked for, as one asked for earlier is not yet on the list and is drawn on the
// spot.
void DrawStartupArtAhead(const std::vector<std::pair<int, int>>& commandsAtSizes) {
  std::vector<CArtAhead::Key> wanted;
  auto want = [&](const std::string& id, int size) {
    const CArtAhead::Key key{id, size};
    // Commands without a picture are dropped, and so are repeats, which the thread would otherwise
    // make a second time.
    if (!id.empty() && std::find(wanted.begin(), wanted.end(), key) == wanted.end())
      wanted.push_back(key);
  };
  // The explorer's pictures are asked for first, as the frame is built; the toolbars' at the
  // first paint.
  for (const auto& kind : KindsAndInserts()) want(CommandArtId(kind.second), 16);
  want("kivra-object-plugin", 16);
  for (const SGlyphArt& glyph :
       {glyphart::kProject, glyphart::kPage, glyphart::kEvent, glyphart::kScriptedEvent,
        glyphart::kQuickActions, glyphart::kNoQuickAction, glyphart::kPageTab,
        glyphart::kProjectSize, glyphart::kMousePosition, glyphart::kObjectPosition,
        glyphart::kObjectSize})
    want(GlyphArtId(glyph.rgb, glyph.text), 16);
  // Ids and sizes have to match later requests exactly: a picture prepared at 16 is no help to one
  // asked for at 24.
  for (const auto& [command, size] : commandsAtSizes) want(CommandArtId(command), size);
  ArtAhead().Start(std::move(wanted));
}

void JoinArtAhead() { ArtAhead().Join(); }

// To be called on the main thread before a theme icon is asked for; after that the empty name is
// already fixed and this does nothing.
void LetStartupArtLoadThemeIcons() { ArtAhead().SetIconThemeName(ToolkitIconThemeName()); }

wxImage ThemeIconImage(const std::string& themeName, const std::string& icon, int size) {
  // A theme object of its own for this one call, so nothing is shared with the caller's thread or
  // kept between calls.
  ThreadIconTheme theme(themeName);
  return theme.Image(icon, size);
}

void UseBuiltInTreeExpanders() {
#ifdef KW_HAVE_GTK3
  static bool installed = false;
  GdkScreen* screen = gdk_screen_get_default();
  // Without a screen nothing is marked as done, so a later call can still install the style.
  if (installed || !screen) return;
  installed = true;
  // The toolkit draws its own triangles, which the default theme's icons look like; the theme's
  // icons made the trees' first paint load the whole icon theme on the main thread. Both the
  // tree's own expanders and those the toolkit's renderer draws for the generic trees and the
  // property grid (the tree with class "expander").
  GtkCssProvider* css = gtk_css_provider_new();
  if (gtk_css_provider_load_from_data(
          css, "treeview.view expander, treeview.view.expander { -gtk-icon-source: builtin; }",
          -1, nullptr))
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The screen holds its own reference to the provider once it has been added, so ours can go; if
  // the loading failed, this frees it.
  g_object_unref(css);
#endif
}

// Used by the start-up thread for both sorts of drawn ids. Glyph ids are read first because their
// colour and text are in the id itself and they are not in the table; an unknown id gives an
// invalid image.
wxImage DrawnArtImage(const std::string& artId, int size) {
  unsigned rgb = 0;
  std::string text;
  if (ParseGlyphArtId(artId, rgb, text)) return GlyphImage(size, rgb, text);
  auto it = DrawnArt().find(artId);
  return it == DrawnArt().end() ? wxImage() : RenderImage(it->second, size);
}

std::string GlyphArtId(unsigned rgb, const std::string& text) {
  char colour[8];
  // The mask keeps the number to six digits, which the buffer holds together with the closing zero
  // and which ParseGlyphArtId expects. Leading zeros are written, so 0xFF becomes "0000FF".
  std::snprintf(colour, sizeof colour, "%06X", rgb & 0xFFFFFFu);
  return std::string(kGlyphPrefix) + colour + "-" + text;
}

wxBitmap MakeGlyphIcon(int size, unsigned rgb, const std::string& text) {
  // The id is built the same way as in DrawStartupArtAhead, which is what lets Render find a glyph
  // that was made ahead.
  return Render(GlyphArtId(rgb, text), [&] { return GlyphImage(size, rgb, text); }, size);
}

wxBitmap ObjectKindBitmap(int kind, int size) {
  InstallCommandArt();
  // Fetched through the art provider, which has to be installed by now. Other kinds go by way of
  // their insert command, and an unknown kind gets an empty bitmap.
  if (kind == DOT_PLUGIN) return wxArtProvider::GetBitmap("kivra-object-plugin", wxART_TOOLBAR,
                                                  wxSize(size, size));
  for (const auto& [k, insert] : KindsAndInserts())
    if (k == kind) return CommandBitmap(insert, size);
  return {};
}
