#pragma once
// The main frame's project-size bar: megabytes used against the capacity of the target medium,
// on a scale of ticks with a warning and a capacity mark.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/font.h>
#include <wx/window.h>

// One mark of the meter's scale.
struct CSizeMeterMark {
  enum Kind { kMinorTick = 0, kFullTick = 1, kMajorTick = 2, kWarningMark = 3, kCapacityMark = 4 };
  int m_nKind = kMinorTick;
  int m_nValue = 0;  // megabytes
};

// What one paint draws, computed without a device so that the layout can be checked headless.
struct CSizeMeterPaint {
  struct Line {
    int kind;
    int x;
    int bottom;
    std::string label;  // major ticks only
  };
  struct Strip {
    uint32_t rgb;  // 0xRRGGBB
    int left, top, right, bottom;
  };
  std::vector<Line> lines;
  std::vector<Strip> bar;  // drawn in order: white strip, shadow, coloured parts
  int warning = 0;
  int capacity = 0;
};

// The scale, the marks and the bar rule of the meter; no window.
class CProjectSizeMeterModel {
 public:
  static constexpr int kLeft = 10;
  static constexpr int kUnit = 13;

  CProjectSizeMeterModel();

  int SetScale(int scaleEnd, int step, int minorPerMajor);  // returns the tick count
  void SetCapacity(int megabytes);
  void SetWarningLevel(int megabytes);
  void SetSize(int megabytes) { m_nSize = megabytes; }

  int GetScaleEnd() const { return m_nScaleEnd; }
  int GetSize() const { return m_nSize; }
  const std::vector<CSizeMeterMark>& GetMarks() const { return m_marks; }

  // Lays out one paint of a client area clientWidth wide; remembers the warning level and the
  // capacity found among the marks, as the bar of the next paint uses them.
  CSizeMeterPaint Layout(int clientWidth);

 private:
  void ReplaceMark(int kind, int megabytes);
  int ToX(int value, int width) const;

  std::vector<CSizeMeterMark> m_marks;
  float m_fDefaultCapacity = 150.0f;
  int m_nScaleEnd = 0;
  int m_nWarningDrawn = 0;
  int m_nCapacityDrawn = 0;
  int m_nSize = 0;
};

// Menu commands of the meter's context menu; the main window receives them, their item ids
// mapped as every menu's are (foundation/MenuIds.h).
enum { ID_SIZEMETER_PROPERTIES = 33086, ID_SIZEMETER_REFRESH = 33087 };

class wxMenu;

class CProjectSizeMeter : public wxWindow {
 public:
  CProjectSizeMeter();
  CProjectSizeMeter(wxWindow* parent, wxWindowID id = wxID_ANY,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(300, 30));
  bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxSize(300, 30));

  int SetScale(int scaleEnd, int step, int minorPerMajor) {
    return m_model.SetScale(scaleEnd, step, minorPerMajor);
  }
  void SetCapacity(int megabytes) { m_model.SetCapacity(megabytes); }
  void SetWarningLevel(int megabytes) { m_model.SetWarningLevel(megabytes); }
  // The project-size thread measures fractions of megabytes; the meter shows whole ones.
  void SetSize(double megabytes);
  int GetSize() const { return m_model.GetSize(); }
  CProjectSizeMeterModel& Model() { return m_model; }
  // The menu a right-click shows; the frame gives the one of its command table. Without a
  // source the meter makes the two commands itself.
  void SetMenuSource(std::function<std::unique_ptr<wxMenu>()> make) { m_makeMenu = std::move(make); }
  std::unique_ptr<wxMenu> MakeMenu() const;

 private:
  void OnPaint(wxPaintEvent&);
  void OnContextMenu(wxContextMenuEvent&);
  void OnLeftDown(wxMouseEvent&);

  CProjectSizeMeterModel m_model;
  wxFont m_labelFont;
  std::function<std::unique_ptr<wxMenu>()> m_makeMenu;
};
