#pragma once
// The video object's design-time picture: the player window's look with a still frame of the
// movie, drawn into the design view's DC. The player window lives in resources/, above this
// library, so the shell installs a factory for it at start-up; without one (console tools,
// fuzz targets, tests of this library) a plain still-frame painter of platform/media stands in.
#include <wx/gdicmn.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class wxDC;

class IVideoDesignPreview {
 public:
  // What the player window takes before it is made, as the video object's properties say.
  struct Settings {
    int sizeMode = 1;
    int showControls = 1;
    int showSlider = 1;
    int timeDisplayMode = 1;
    uint32_t backColour = 0;  // 0x00BBGGRR
    uint32_t ctrlBackColour = 0xC0C0C0;
    uint32_t ctrlForeColour = 0;
    bool controlBar = true;
    std::string skinName;  // "" for the drawn buttons
  };

  virtual ~IVideoDesignPreview() = default;

  // Starts loading the movie once for one still frame of it; a failure is kept and drawn. An
  // outcome known at once (a file that cannot be read, a painter that decodes on the spot) is
  // there on return and `loaded` is not called. Otherwise IsLoading holds, Draw shows the
  // placeholder, and `loaded` is called on the UI thread when the outcome arrives; destroying the
  // preview drops an open still running, and `loaded` with it. False for a failure known at once.
  virtual bool BeginLoadMovie(const std::string& fullPath, std::function<void()> loaded) = 0;
  virtual bool IsLoading() const = 0;
  virtual const std::string& GetErrorText() const = 0;
  // The still frame's size; 0 by 0 without one.
  virtual wxSize GetStillFrameSize() const = 0;

  // Loads the transport skin the settings name (resolved by the document's services); a skin
  // that cannot be used leaves the drawn buttons.
  virtual bool LoadSkin() = 0;
  // Frees the skin's pictures and forgets its name.
  virtual void FreeSkin() = 0;
  virtual bool IsSkinLoaded() const = 0;
  virtual const std::string& GetSkinName() const = 0;
  virtual bool HasControlBar() const = 0;

  // The control bar's metrics for the selection tracker: the button size and the time
  // display's left and right edges (equal before anything was drawn).
  virtual int GetButtonSize() const = 0;
  virtual void GetTimeDisplayRect(int& left, int& right) const = 0;

  // Paints the player's look filling rect (the border, when there is one, lies outside).
  virtual void Draw(wxDC& dc, const wxRect& rect) = 0;
};

using VideoDesignPreviewFactory =
    std::unique_ptr<IVideoDesignPreview> (*)(const IVideoDesignPreview::Settings& settings);

// Installs the factory of the player window's design mode; null goes back to the plain painter.
void SetVideoDesignPreviewFactory(VideoDesignPreviewFactory factory);
// A preview from the installed factory, or the plain still-frame painter; never null.
std::unique_ptr<IVideoDesignPreview> CreateVideoDesignPreview(
    const IVideoDesignPreview::Settings& settings);
// The plain painter, whatever is installed.
std::unique_ptr<IVideoDesignPreview> CreateStillFramePreview(
    const IVideoDesignPreview::Settings& settings);
