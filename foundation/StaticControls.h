#pragma once
// Display controls: an underlined link label, an image file shown scaled to the client area, and
// a static that draws a small HTML-like mark-up word-wrapped into its client area.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/control.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/window.h>

class CRasterImage;

// Colour values keep the system's layout: red in the lowest byte, blue in the third.
using MarkupColor = uint32_t;

// The font state of the mark-up, shaped like the LOGFONT it replaces: a negative height is the
// character height in pixels.
struct MarkupFont {
  std::string face;
  int height = -12;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool operator==(const MarkupFont&) const = default;
};

// Measures text in a font; the control measures on its DC, tests use a fake.
class IMarkupMeasurer {
 public:
  virtual ~IMarkupMeasurer() = default;
  virtual wxSize Measure(const std::string& text, const MarkupFont& font) = 0;
};

struct MarkupRun {
  std::string text;
  int x = 0, y = 0;
  MarkupFont font;
  MarkupColor fore = 0, back = 0;
};

struct MarkupLink {
  wxRect rect;
  std::string target;
};

struct MarkupLayoutResult {
  std::vector<MarkupRun> runs;
  std::vector<MarkupLink> links;
};

// Parses the mark-up and flows it word by word into a rectangle. colorFromText turns a colour
// text ("red", "#FF0000", "255,0,0") into a colour value.
class CMarkupLayout {
 public:
  using ColorParser = std::function<MarkupColor(const std::string&)>;

  static MarkupLayoutResult Layout(const std::string& markup, const wxRect& client,
                                   const MarkupFont& baseFont, MarkupColor fore, MarkupColor back,
                                   IMarkupMeasurer& measurer, const ColorParser& colorFromText);

  // Writes one piece word by word starting at pen x on the rectangle's top line; moves the
  // rectangle's top to the line where the next piece continues and returns its pen x (plus the
  // rectangle's left).
  static int FlowText(IMarkupMeasurer& measurer, const MarkupFont& font, const std::string& piece,
                      wxRect& flow, int penX, const std::function<void(const MarkupRun&)>& draw);
};

// The named-colour reader of the mark-up (the system's named colours and colour texts).
MarkupColor MarkupColorFromText(const std::string& text);

// A static text shown with an underlined copy of its font.
class CHyperlinkStatic : public wxStaticText {
 public:
  CHyperlinkStatic() = default;
  CHyperlinkStatic(wxWindow* parent, wxWindowID id, const wxString& label,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = 0);
  bool Create(wxWindow* parent, wxWindowID id, const wxString& label,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = 0);
};

// Draws its label as mark-up: <b> <i> <u> <strike> <font color= bgcolor= face= size=> <br>
// <a href=>; shows a hand over links and opens a link when clicked.
class CMarkupStatic : public wxControl {
 public:
  CMarkupStatic();
  CMarkupStatic(wxWindow* parent, wxWindowID id, const wxString& markup,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
  ~CMarkupStatic() override;
  bool Create(wxWindow* parent, wxWindowID id, const wxString& markup,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

  MarkupColor SetBackColor(MarkupColor color);
  MarkupColor SetForeColor(MarkupColor color);

  // The links of the last paint, in client coordinates.
  const std::vector<MarkupLink>& GetLinks() const { return m_links; }
  bool IsCursorOverLink() const { return m_bOverLink; }

  // Opens a link target; only web and mail addresses are opened. Replaceable for tests.
  static std::function<bool(const std::string&)> s_openLink;
  static bool OpenLink(const std::string& target);

 private:
  void OnPaint(wxPaintEvent&);
  void OnTimer(wxTimerEvent&);
  void OnLeftUp(wxMouseEvent&);
  wxSize DoGetBestSize() const override;

  MarkupColor m_clrBack;
  MarkupColor m_clrText;
  std::vector<MarkupLink> m_links;
  wxTimer m_linkTimer;
  bool m_bOverLink = false;
};
