#pragma once
// One page of the project: its name, its design objects from back to front, its events, its
// background and transition, the pages it inherits from, the editor's selection on it and its
// guidelines. Persists as "Page" (project file, checkpoints, clipboard, exported pages) and as a
// record of the build's data stream.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/QXGuidelineManager.h"
#include "foundation/RasterImage.h"
#include "objects/KivraBaseObject.h"
#include "objects/QXEvent.h"
#include "platform/framework/RuntimeClass.h"

class CXmlDocument;
class wxDC;
class wxRect;

class CKivraMenuPage : public platform::Object {
  KW_DECLARE_SERIAL(CKivraMenuPage)

 public:
  using ObjectList = std::vector<std::unique_ptr<CKivraBaseObject>>;

  CKivraMenuPage() { SetDefaults(); }
  // A working copy through the page's XML with states; a default page for null.
  explicit CKivraMenuPage(const CKivraMenuPage* source);
  ~CKivraMenuPage() override;
  CKivraMenuPage(const CKivraMenuPage&) = delete;
  CKivraMenuPage& operator=(const CKivraMenuPage&) = delete;

  void SetDefaults();
  void InitEvents();
  void RebuildEvents();
  CQXEvent* FindEvent(std::string_view name) const;
  std::string GetEventScript(std::string_view name) const;

  // Own objects only, exact name; null for "".
  CKivraBaseObject* FindObjectByName(std::string_view name) const;
  bool ContainsObject(const CKivraBaseObject* object) const;
  // The page or its chain of inherited-objects pages holds the name (case ignored).
  bool HasObjectNamed(std::string_view name) const;
  // The kind's base word and the first free number: "Button1".
  std::string MakeUniqueObjectName(int32_t kind) const;
  // The selected objects in page order (back to front).
  void GetSelectedObjects(std::vector<CKivraBaseObject*>& list) const;
  void ReloadObjectResources();
  void ReloadInheritedObjectResources();
  void ExpandQuickActions();

  void SelectObjectByName(const std::string& name, int mode);
  void SelectObject(const CKivraBaseObject* object, int mode);
  void DeselectObjectByName(const std::string& name, int mode);
  void DeselectObject(const CKivraBaseObject* object, int mode);
  void ClearSelection(int mode);
  void SetPrimarySelection(const std::string& name, int mode);
  // Empties a primary selection that no own object has any more.
  std::string GetPrimarySelectedName();
  CKivraBaseObject* GetPrimarySelectedObject() const;
  bool IsNameSelected(std::string_view name) const;
  bool IsObjectSelected(const CKivraBaseObject* object) const;
  void InvalidateSelection();
  void PostSelectionChanged(int mode);

  [[nodiscard]] bool WriteXml(CXmlDocument& doc, bool withStates) const;
  // "Page" as the current child or the current element; false, unchanged, otherwise.
  bool ReadXml(CXmlDocument& doc, bool withStates);
  void Serialize(platform::Archive& ar) override;

  // Background drawing. The cache holds the image of a type-2 background as loaded and
  // prepared (24 or 32 bits; stretched to the project window for style 0); it is filled by the
  // first draw after it was freed, and a failed load is tried again at the next draw.
  void FreeBackgroundCache();
  void LoadBackgroundImage();
  // The page rectangle, the clip box and the document's mask region share the DC's logical
  // coordinates; the background image's extent starts at the page's top-left corner.
  void DrawBackground(wxDC& dc, const wxRect& page);
  void DrawTiledImage(wxDC& dc, int left, int top, int right, int bottom);
  const CRasterImage& GetBackgroundCache() const { return m_background; }

  // The rows a gradient band covers: from MulDiv(i, height, 256) to MulDiv(i + 1, height, 256).
  static void GradientBandRows(int band, int height, int& first, int& last);
  // Columns and rows of tiles that cover the area.
  static void TileCounts(int imageWidth, int imageHeight, int areaWidth, int areaHeight,
                         int& columns, int& rows);

  std::string Name;
  int32_t BackgroundType = 0;
  int32_t ImageStyle = 0;
  std::string TransitionEffect;
  std::string TransProps;
  std::string ImageFile;
  uint32_t TopColor = 0xFF0000;
  uint32_t BottomColor = 0xFFFFFF;
  ObjectList Objects;
  CEventList Events;
  std::string InheritObs;
  std::string InheritBG;
  std::string Dominant;
  std::vector<std::string> Selected;
  std::array<uint32_t, 3> TreeStates{0, 0, 0};
  CQXGuidelineManager Guidelines;
  int32_t CacheValid = 0;
  // Kept in memory only: where the page's properties sheet last stood.
  int32_t LastPropertiesPage = 0;
  int32_t LastScriptEvent = 0;

 private:
  CRasterImage m_background;
};

// 256 horizontal bands from colour a at the top edge to colour b at the bottom edge (colours
// 0x00BBGGRR); band i has a + MulDiv(i, b - a, 255) per component.
void DrawVerticalGradient(wxDC& dc, const wxRect& rect, uint32_t a, uint32_t b);
