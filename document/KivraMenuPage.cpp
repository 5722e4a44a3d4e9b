/*
 * Holds one page in memory and moves it between three forms: XML, the archive stream and the
 * screen. Reading XML fills the fields, appends the objects and then brings the event list in line
 * with a fixed table, so a page has its standard events after any successful read. The selection
 * is kept as object names, not pointers, and is looked up again at each use, so names that no
 * longer match an object are passed over. Drawing runs through a background image that is loaded
 * on demand, with CacheValid telling whether it is ready; code that changes the image fields or
 * the window size has to free that cache.
 */
#include "document/KivraMenuPage.h"

#include <algorithm>
#include <unordered_set>

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/region.h>

#include "document/DocumentServices.h"
#include "document/ModelXml.h"
#include "objects/ArchiveFields.h"
#include "objects/DesignDocServices.h"
#include "objects/DesignObjectFactory.h"
#include "objects/DesignObjectHelper.h"
#include "objects/EventList.h"

KW_IMPLEMENT_SERIAL(CKivraMenuPage, 1)

namespace {

// The order matters: RebuildEvents passes the names in this sequence to OrderEventList. The second
// string is the argument list given to a newly created event.
constexpr SEventDef kPageEvents[] = {
    {"On Preload", ""},
    {"On Show", ""},
    {"On Close", ""},
    {"On Timer", ""},
    {"On Audio", "number e_Channel, string e_State"},
    {"On Size",
     "number e_WindowWidth, number e_WindowHeight, number e_PageWidth, number e_PageHeight, "
     "number e_Type"},
    {"On Menu", "number e_ID, table e_ItemInfo"},
    {"On Key", "number e_Key, table e_Modifiers"},
    {"On Mouse Button", "number e_Type, number e_X, number e_Y"},
    {"On Mouse Move", "number e_X, number e_Y"},
};

// The list is built once, on first use. Its views point into the string literals of kPageEvents,
// so they stay valid for the whole run.
const std::vector<std::string_view>& PageEventNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> n;
    for (const SEventDef& d : kPageEvents) n.push_back(d.Name);
    return n;
  }();
  return names;
}

// Windows' MulDiv: a * b / c rounded to the nearest integer.
int MulDiv(int a, int b, int c) {
  // The product is taken in 64 bits so that it cannot overflow. Division truncates toward zero, so
  // half is added in the direction of the sign: MulDiv(128, -255, 255) is (-32640 - 127) / 255 =
  // -128. The divisor must be positive.
  const int64_t p = static_cast<int64_t>(a) * b;
  const int64_t half = c / 2;
  return static_cast<int>(p >= 0 ? (p + half) / c : (p - half) / c);
}

}  // namespace

// Copies by writing the source to XML and reading it back, so what WriteXml leaves out, such as
// the loaded image and LastPropertiesPage, is not carried over. If any step before the read fails,
// including the writing of a single object, the result stays a default page.
CKivraMenuPage::CKivraMenuPage(const CKivraMenuPage* source) {
  SetDefaults();
  if (!source) return;
  CXmlDocument doc;
  if (!doc.AddElement("TempPageData") || !source->WriteXml(doc, true)) return;
  // The text is parsed into a second document, which lets the search start from the top,
  // independent of where writing left the first one.
  CXmlDocument copy;
  if (!copy.SetDocText(doc.GetDocText()) || !copy.FindElement("TempPageData") ||
      !copy.FindChildElement("Page"))
    return;
  ReadXml(copy, true);
}

CKivraMenuPage::~CKivraMenuPage() { FreeBackgroundCache(); }

// Objects are left alone, and so are events that already exist, with their scripts, because
// InitEvents adds just the missing ones. CacheValid is cleared without releasing the image;
// LoadBackgroundImage does that later.
void CKivraMenuPage::SetDefaults() {
  Name.clear();
  BackgroundType = 0;
  ImageStyle = 0;
  TopColor = 0xFF0000;
  BottomColor = 0xFFFFFF;
  CacheValid = 0;
  InitEvents();
  TransitionEffect.clear();
  TransProps.clear();
  ImageFile.clear();
  InheritObs.clear();
  InheritBG.clear();
  Guidelines.Clear();
  Dominant.clear();
  Selected.clear();
  TreeStates = {0, 0, 0};
}

CQXEvent* CKivraMenuPage::FindEvent(std::string_view name) const {
  for (const auto& e : Events)
    if (EventNamesEqual(e->Name, name)) return e.get();
  return nullptr;
}

// An empty result means either that there is no such event or that its script is empty.
std::string CKivraMenuPage::GetEventScript(std::string_view name) const {
  const CQXEvent* e = FindEvent(name);
  return e ? e->Script : std::string();
}

void CKivraMenuPage::InitEvents() {
  for (const SEventDef& def : kPageEvents) {
    if (CQXEvent* existing = FindEvent(def.Name)) {
      // These two events get their argument list from the table even when they were read from a
      // file; the other existing events keep the arguments they came with. Scripts are not
      // touched.
      if (def.Name == "On Size" || def.Name == "On Menu") existing->Args = std::string(def.Args);
      continue;
    }
    Events.push_back(std::make_unique<CQXEvent>(std::string(def.Name), std::string(def.Args)));
  }
}

// Ordering has to come last, since InitEvents appends missing events at the end of the list.
void CKivraMenuPage::RebuildEvents() {
  PruneEventList(&Events, PageEventNames());
  InitEvents();
  OrderEventList(&Events, PageEventNames());
}

CKivraBaseObject* CKivraMenuPage::FindObjectByName(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (const auto& o : Objects)
    if (o->Name == name) return o.get();
  return nullptr;
}

// The pointer is compared and not followed, so callers such as SelectObject read the object's name
// only after the page is known to own it.
bool CKivraMenuPage::ContainsObject(const CKivraBaseObject* object) const {
  return object && std::any_of(Objects.begin(), Objects.end(),
                               [&](const auto& o) { return o.get() == object; });
}

bool CKivraMenuPage::HasObjectNamed(std::string_view name) const {
  // A chain of pages that inherit from each other in a circle ends at the first page met twice.
  std::unordered_set<const CKivraMenuPage*> visited;
  // With A inheriting from B and B from A, the third step tries to insert A again, the insertion
  // fails and the loop ends. An unknown page name gives null and ends it too.
  for (const CKivraMenuPage* page = this; page && visited.insert(page).second;) {
    for (const auto& o : page->Objects)
      if (EventNamesEqual(o->Name, name)) return true;
    if (page->InheritObs.empty()) break;
    page = DocServices().FindPageByName(page->InheritObs);
  }
  return false;
}

// Inherited objects count as taken and case is ignored: with "Button1" here and "button2" on an
// inherited page, the base "Button" gives "Button3".
std::string CKivraMenuPage::MakeUniqueObjectName(int32_t kind) const {
  const std::string base = CDesignObjectHelper::GetTypeBaseName(kind);
  for (int n = 1;; ++n) {
    std::string candidate = base + std::to_string(n);
    if (!HasObjectNamed(candidate)) return candidate;
  }
}

void CKivraMenuPage::GetSelectedObjects(std::vector<CKivraBaseObject*>& list) const {
  list.clear();
  for (const auto& o : Objects)
    if (IsNameSelected(o->Name)) list.push_back(o.get());
}

void CKivraMenuPage::ReloadObjectResources() {
  for (const auto& o : Objects) o->ReloadResources();
  ReloadInheritedObjectResources();
}

// Goes one level up only, unlike HasObjectNamed, which follows the whole chain. A page naming
// itself is skipped because its own objects were handled by ReloadObjectResources.
void CKivraMenuPage::ReloadInheritedObjectResources() {
  if (InheritObs.empty()) return;
  CKivraMenuPage* master = DocServices().FindPageByName(InheritObs);
  if (!master || master == this) return;
  for (const auto& o : master->Objects) o->ReloadResources();
}

void CKivraMenuPage::ExpandQuickActions() {
  for (const auto& o : Objects) o->ApplyQuickAction();
}

// A name enters Selected at most once, and the counters' owner is told only on that first entry,
// with true for an unlocked object. The change message is posted even when the object was selected
// before. The primary selection is not changed here.
void CKivraMenuPage::SelectObjectByName(const std::string& name, int mode) {
  const CKivraBaseObject* object = FindObjectByName(name);
  if (!object) return;
  if (std::find(Selected.begin(), Selected.end(), name) == Selected.end()) {
    Selected.push_back(name);
    DocServices().OnObjectSelected(!object->Locked);
  }
  PostSelectionChanged(mode);
}

void CKivraMenuPage::SelectObject(const CKivraBaseObject* object, int mode) {
  if (ContainsObject(object)) SelectObjectByName(object->Name, mode);
}

// When the primary object leaves the selection, the most recently added remaining one takes over:
// with A, B, C selected and B primary, removing B makes C primary. In that case the change message
// is posted twice, once by SetPrimarySelection and once below.
void CKivraMenuPage::DeselectObjectByName(const std::string& name, int mode) {
  if (!FindObjectByName(name)) return;
  auto it = std::find(Selected.begin(), Selected.end(), name);
  if (it == Selected.end()) return;
  Selected.erase(it);
  if (Dominant == name) {
    Dominant.clear();
    if (!Selected.empty()) SetPrimarySelection(Selected.back(), mode);
  }
  PostSelectionChanged(mode);
}

void CKivraMenuPage::DeselectObject(const CKivraBaseObject* object, int mode) {
  if (ContainsObject(object)) DeselectObjectByName(object->Name, mode);
}

void CKivraMenuPage::ClearSelection(int mode) {
  // Must run before the list is emptied, since it takes the areas to repaint from the selected
  // names.
  InvalidateSelection();
  Selected.clear();
  Dominant.clear();
  DocServices().ResetSelectionCounters();
  PostSelectionChanged(mode);
}

// The old primary name is dropped first, so an unknown name leaves the page with no primary
// selection. A valid one is also added to the selection if it is not yet in it.
void CKivraMenuPage::SetPrimarySelection(const std::string& name, int mode) {
  Dominant.clear();
  if (!FindObjectByName(name)) return;
  Dominant = name;
  SelectObjectByName(name, mode);
}

std::string CKivraMenuPage::GetPrimarySelectedName() {
  if (!FindObjectByName(Dominant)) Dominant.clear();
  return Dominant;
}

CKivraBaseObject* CKivraMenuPage::GetPrimarySelectedObject() const {
  return FindObjectByName(Dominant);
}

// A name still listed in Selected counts as selected only while an object of that name exists.
bool CKivraMenuPage::IsNameSelected(std::string_view name) const {
  return FindObjectByName(name) && std::find(Selected.begin(), Selected.end(), name) != Selected.end();
}

bool CKivraMenuPage::IsObjectSelected(const CKivraBaseObject* object) const {
  return ContainsObject(object) && IsNameSelected(object->Name);
}

void CKivraMenuPage::InvalidateSelection() {
  for (const std::string& name : Selected) {
    if (const CKivraBaseObject* o = FindObjectByName(name))
      DocServices().InvalidatePageRect(o->Left - 10, o->Top - 10, o->Right + 10, o->Bottom + 10);
  }
}

void CKivraMenuPage::PostSelectionChanged(int mode) { DocServices().PostSelectionChanged(this, mode); }

// After the "Page" element is open, a failing part clears the result but the remaining parts are
// still written. Without withStates the selection and the tree states are left out.
bool CKivraMenuPage::WriteXml(CXmlDocument& doc, bool withStates) const {
  if (!kwdoc::AddAndEnter(doc, "Page")) return false;
  XmlWriteString(doc, "Name", Name);
  XmlWriteString(doc, "InheritObs", InheritObs);
  XmlWriteString(doc, "InheritBG", InheritBG);
  if (kwdoc::AddAndEnter(doc, "Background")) {
    XmlWriteInt(doc, "Type", BackgroundType);
    XmlWriteInt(doc, "ImageStyle", ImageStyle);
    // The cast keeps the value as it is while the top byte is zero, as in 0x00BBGGRR colours;
    // ReadXml reads it back unsigned.
    XmlWriteInt(doc, "TopColor", static_cast<int32_t>(TopColor));
    XmlWriteInt(doc, "BottomColor", static_cast<int32_t>(BottomColor));
    XmlWriteString(doc, "TransitionEffect", TransitionEffect);
    XmlWriteString(doc, "TransProps", TransProps);
    if (kwdoc::AddAndEnter(doc, "NormalImage")) {
      XmlWriteString(doc, "Filename", ImageFile);
      doc.LeaveElement();
    }
    doc.LeaveElement();
  }
  bool ok = WriteEventList(&Events, doc);
  for (const auto& o : Objects) {
    int parent, element, child;
    doc.GetPosition(parent, element, child);
    if (!o->WriteXml(doc)) ok = false;
    // A kind that stayed inside its element is taken back to the page's level.
    if (doc.GetCurrentElementIndex() != element) doc.LeaveElement();
  }
  if (withStates) {
    if (kwdoc::AddAndEnter(doc, "SelectedStates")) {
      XmlWriteString(doc, "Dominant", Dominant);
      for (const std::string& name : Selected) XmlWriteString(doc, "Selected", name);
      doc.LeaveElement();
    }
    if (kwdoc::AddAndEnter(doc, "TreeStates")) {
      for (uint32_t state : TreeStates) XmlWriteDword(doc, "TreeState", state);
      doc.LeaveElement();
    }
  }
  // The call stands left of && so that the guidelines are written even when ok is already false.
  ok = Guidelines.WriteXml(doc) && ok;
  doc.LeaveElement();
  return ok;
}

// Objects are appended to those already held, so a full load needs a page with an empty object
// list. An image already cached is not dropped here either; call FreeBackgroundCache when the page
// may have been drawn before.
bool CKivraMenuPage::ReadXml(CXmlDocument& doc, bool withStates) {
  if (!kwdoc::AcceptElement(doc, "Page")) return false;
  XmlReadString(doc, "Name", Name);
  XmlReadString(doc, "InheritObs", InheritObs);
  XmlReadString(doc, "InheritBG", InheritBG);
  if (kwdoc::EnterFromStart(doc, "Background")) {
    XmlReadLong(doc, "Type", BackgroundType);
    XmlReadLong(doc, "ImageStyle", ImageStyle);
    XmlReadDword(doc, "TopColor", TopColor);
    XmlReadDword(doc, "BottomColor", BottomColor);
    XmlReadString(doc, "TransitionEffect", TransitionEffect);
    XmlReadString(doc, "TransProps", TransProps);
    if (kwdoc::EnterFromStart(doc, "NormalImage")) {
      XmlReadString(doc, "Filename", ImageFile);
      doc.LeaveElement();
    }
    doc.LeaveElement();
  }
  doc.ResetChildPosition();
  ReadEventList(&Events, doc);
  // Runs before the objects are read and after the events, so that events missing from the file
  // are added and the table's order is restored.
  RebuildEvents();

  doc.ResetChildPosition();
  while (doc.FindChildElement("Object")) {
    int parent, element, child;
    doc.GetPosition(parent, element, child);
    int32_t kind = 0;
    bool haveKind = false;
    // Looks inside the element for its kind, then steps back out, because the object's own reader
    // expects to start at the "Object" element.
    if (doc.EnterElement()) {
      haveKind = XmlReadLong(doc, "Type", kind);
      doc.SetPosition(parent, element, child);
    }
    // An element without a type, or with one the factory does not know, gives null and is skipped;
    // the page still loads.
    std::unique_ptr<CKivraBaseObject> object = haveKind ? CreateObjectOfType(kind) : nullptr;
    if (object) {
      const bool read = object->ReadXml(doc);
      if (read) Objects.push_back(std::move(object));
    }
    // Whatever the object's reader did, go on after this "Object" element.
    doc.SetPosition(parent, element, child);
  }

  // The old selection goes even when no states are read, since its names belonged to the earlier
  // content.
  Selected.clear();
  Dominant.clear();
  if (withStates) {
    if (kwdoc::EnterFromStart(doc, "SelectedStates")) {
      XmlReadString(doc, "Dominant", Dominant);
      doc.ResetChildPosition();
      while (doc.FindChildElement("Selected")) Selected.push_back(doc.GetData());
      doc.LeaveElement();
    }
    if (kwdoc::EnterFromStart(doc, "TreeStates")) {
      // Cleared first so that a short list leaves zeros: two elements 5 and 7 give {5, 7, 0}. A
      // fourth element and later ones are ignored.
      TreeStates = {0, 0, 0};
      size_t i = 0;
      while (doc.FindChildElement("TreeState"))
        if (i < TreeStates.size()) TreeStates[i++] = XmlParseUInt32(doc.GetData());
      doc.LeaveElement();
    }
  }
  Guidelines.ReadXml(doc);
  doc.LeaveElement();
  return true;
}

// The order of the transfers is the stream format, shared by storing and loading, so a change here
// must suit both. The inherited page names, the guidelines, the selection and the tree states are
// not part of the record and keep their values on loading.
void CKivraMenuPage::Serialize(platform::Archive& ar) {
  using kwobjects::Transfer;
  kwobjects::TransferVersion(ar);
  Transfer(ar, Name);
  Transfer(ar, BackgroundType);
  Transfer(ar, ImageStyle);
  Transfer(ar, ImageFile);
  Transfer(ar, TopColor);
  Transfer(ar, BottomColor);
  Transfer(ar, TransitionEffect);
  Transfer(ar, TransProps);
  if (ar.IsStoring()) {
    ar.WriteObjectList(Events);
    ar.WriteObjectList(Objects);
  } else {
    Events.clear();
    ar.ReadObjectList(Events);
    Objects.clear();
    ar.ReadObjectList(Objects);
  }
}

// One band's end is the next one's start, so the 256 bands cover the height without gap or
// overlap. For height 425, band 0 covers rows 0 and 1 (1.66 rounds to 2) and band 1 covers row 2.
// For height 100, band 0 runs from 0 to 0 and is empty.
void CKivraMenuPage::GradientBandRows(int band, int height, int& first, int& last) {
  first = MulDiv(band, height, 256);
  last = MulDiv(band + 1, height, 256);
}

// The added one covers the remainder: tiles 200 wide on an area of 630 give 630 / 200 + 1 = 4
// columns. An exact divisor such as 210 also gives 4, the last lying outside the area. An image at
// least as large as the area gives 1.
void CKivraMenuPage::TileCounts(int imageWidth, int imageHeight, int areaWidth, int areaHeight,
                                int& columns, int& rows) {
  columns = imageWidth > 0 && imageWidth < areaWidth ? areaWidth / imageWidth + 1 : 1;
  rows = imageHeight > 0 && imageHeight < areaHeight ? areaHeight / imageHeight + 1 : 1;
}

// ------------------------------------------------------------------ background

namespace {

// Red is in the lowest byte, so 0xFF0000 is pure blue.
wxColour ColourOf(uint32_t c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Fills and outlines land on whole pixels, as the page is laid out, without the smoothing the
// toolkit's drawing applies at their edges; the previous mode comes back at the end.
class CCrispDrawing {
 public:
  // Without a graphics context both constructor and destructor do nothing. The context is borrowed
  // from the DC, which therefore has to outlive this object.
  explicit CCrispDrawing(wxDC& dc) : m_gc(dc.GetGraphicsContext()) {
    if (!m_gc) return;
    m_mode = m_gc->GetAntialiasMode();
    m_gc->SetAntialiasMode(wxANTIALIAS_NONE);
  }
  ~CCrispDrawing() {
    if (m_gc) m_gc->SetAntialiasMode(m_mode);
  }
  CCrispDrawing(const CCrispDrawing&) = delete;
  CCrispDrawing& operator=(const CCrispDrawing&) = delete;

 private:
  wxGraphicsContext* m_gc;
  wxAntialiasMode m_mode = wxANTIALIAS_DEFAULT;
};

// Clips to a region given in logical coordinates (the DC's own clipping takes device ones).
void ClipToRegion(wxDC& dc, wxRegion region) {
  // The region is taken by value, so the caller's stays in logical coordinates; DrawBackground
  // still uses its box after this call.
  region.Offset(dc.LogicalToDeviceX(0), dc.LogicalToDeviceY(0));
  dc.SetDeviceClippingRegion(region);
}

}  // namespace

void DrawVerticalGradient(wxDC& dc, const wxRect& rect, uint32_t a, uint32_t b) {
  const int ar = a & 0xFF, ag = (a >> 8) & 0xFF, ab = (a >> 16) & 0xFF;
  const int br = b & 0xFF, bg = (b >> 8) & 0xFF, bb = (b >> 16) & 0xFF;
  CCrispDrawing crisp(dc);
  dc.SetPen(*wxTRANSPARENT_PEN);
  for (int band = 0; band < 256; ++band) {
    int first, last;
    CKivraMenuPage::GradientBandRows(band, rect.height, first, last);
    // Areas lower than 256 rows leave some bands without a row.
    if (last <= first) continue;
    // Dividing by 255, the last band's index, makes band 0 exactly a and band 255 exactly b.
    const wxColour colour(ar + MulDiv(band, br - ar, 255), ag + MulDiv(band, bg - ag, 255),
                          ab + MulDiv(band, bb - ab, 255));
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(rect.x, rect.y + first, rect.width, last - first);
  }
  dc.SetBrush(wxNullBrush);
  dc.SetPen(wxNullPen);
}

void CKivraMenuPage::FreeBackgroundCache() {
  if (!CacheValid) return;
  m_background.Free();
  CacheValid = 0;
}

void CKivraMenuPage::LoadBackgroundImage() {
  FreeBackgroundCache();
  // FreeBackgroundCache returns early when CacheValid is 0, but SetDefaults may have cleared that
  // flag with an image still held, so the image is released here regardless.
  m_background.Free();
  CacheValid = 0;
  if (BackgroundType != 2) return;
  const std::string path = DesignDoc().GetAbsolutePath(ImageFile);
  // The image calls return 0 for success. Each failure below empties the image and leaves
  // CacheValid at 0, so DrawBackground tries again next time.
  if (path.empty() || m_background.LoadFromFile(path, true, IMGFMT_UNKNOWN, 0) != 0 ||
      m_background.IsEmpty()) {
    m_background.Free();
    return;
  }
  if (m_background.m_nBitsPerPixel != 32 && m_background.ConvertTo24Bit() != 0) {
    m_background.Free();
    return;
  }
  // The window size is fixed into the cached image here, so it has to be freed and loaded again
  // after the size changes. If no size is known, the image is kept at its own size.
  if (ImageStyle == 0) {
    int32_t width = 0, height = 0;
    DocServices().GetWindowSize(width, height);
    if (width > 0 && height > 0 && m_background.Resize(RasterSize{width, height}) != 0) {
      m_background.Free();
      return;
    }
  }
  CacheValid = 1;
}

// Right and bottom are exclusive. Tiles may reach past them; DrawBackground's clipping cuts them
// off.
void CKivraMenuPage::DrawTiledImage(wxDC& dc, int left, int top, int right, int bottom) {
  if (!CacheValid || m_background.IsEmpty() || !dc.IsOk()) return;
  const int w = m_background.GetWidth(), h = m_background.GetHeight();
  int columns = 1, rows = 1;
  TileCounts(w, h, right - left, bottom - top, columns, rows);
  for (int column = 0; column < columns; ++column)
    for (int row = 0; row < rows; ++row) m_background.Draw(dc, left + column * w, top + row * h);
}

// Paints from back to front: shadow, then the fill or gradient clipped to the page's shape, then
// the image. Any clipping the DC had on entry is gone afterwards.
void CKivraMenuPage::DrawBackground(wxDC& dc, const wxRect& page) {
  if (!CacheValid) LoadBackgroundImage();
  CCrispDrawing crisp(dc);
  CDocumentServices& services = DocServices();
  const bool shadow = services.GetShowPageShadow() != 0;
  const wxColour shadowColour = ColourOf(services.GetPageAreaShadow());
  const wxRegion mask =
      services.GetWindowStyle() == 4 ? services.GetWindowMaskRegion() : wxRegion();
  if (services.GetWindowStyle() != 4) {
    if (shadow) {
      wxRect r = page;
      // The shadow also takes in the menu strip above the page. With the page at y 30, height 425
      // and a strip of 20, it starts at 10 + 5 = 15 and ends at 460, 5 below the page.
      const int strip = services.GetMenuStripHeight();
      r.y -= strip;
      r.height += strip;
      r.Offset(5, 5);
      dc.SetPen(wxPen(shadowColour));
      dc.SetBrush(wxBrush(shadowColour));
      dc.DrawRectangle(r);
    }
    // Set only after the shadow is drawn, since the shadow reaches outside the page.
    dc.SetClippingRegion(page);
  } else if (mask.IsOk() && !mask.IsEmpty()) {
    if (shadow) {
      wxRegion shade = mask;
      shade.Offset(page.x + 5, page.y + 5);
      ClipToRegion(dc, shade);
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(shadowColour));
      dc.DrawRectangle(shade.GetBox());
      // A new clipping region is intersected with the current one, so the shadow's has to go
      // before the page's is set.
      dc.DestroyClippingRegion();
    }
    wxRegion clip = mask;
    clip.Offset(page.x, page.y);
    clip.Intersect(page);
    ClipToRegion(dc, clip);
  } else {
    // Window style 4 without a usable mask is drawn as a plain rectangle, without a shadow.
    dc.SetClippingRegion(page);
  }

  if (BackgroundType == 1) {
    // The first colour goes to the top edge, so BottomColor is seen at the top and TopColor at the
    // bottom.
    DrawVerticalGradient(dc, page, BottomColor, TopColor);
  } else {
    // Also done beneath an image, so this colour shows where the image does not reach or could not
    // be loaded.
    dc.SetPen(wxPen(ColourOf(BottomColor)));
    dc.SetBrush(wxBrush(ColourOf(BottomColor)));
    dc.DrawRectangle(page);
  }
  if (BackgroundType == 2 && CacheValid) {
    if (ImageStyle == 1) {
      // GetRight and GetBottom give the last pixel inside, hence the added one: x 0 and width 630
      // give 629 + 1.
      DrawTiledImage(dc, page.x, page.y, page.GetRight() + 1, page.GetBottom() + 1);
    } else {
      // Narrows the drawing to what is both inside the clip box and covered by the image. An image
      // of 400 x 300 on a page of 630 x 425 gives a part of 400 x 300 and takes the cropping
      // branch.
      wxRect part = page;
      wxCoord cx, cy, cw, ch;
      dc.GetClippingBox(&cx, &cy, &cw, &ch);
      if (cw > 0 && ch > 0) part.Intersect(wxRect(cx, cy, cw, ch));
      part.Intersect(wxRect(page.x, page.y, m_background.GetWidth(), m_background.GetHeight()));
      if (part.width > 0 && part.height > 0) {
        if (part.width == page.width && part.height == page.height) {
          m_background.Draw(dc, page.x, page.y);
        } else {
          // The crop works on a copy so that the cached image stays whole. Its rectangle is
          // relative to the page's corner, where the image starts.
          CRasterImage piece;
          if (piece.CopyFrom(m_background) == 0 &&
              piece.Crop(RasterRect{part.x - page.x, part.y - page.y,
                                    part.GetRight() + 1 - page.x,
                                    part.GetBottom() + 1 - page.y}) == 0)
            piece.Draw(dc, part.x, part.y);
        }
      }
    }
  }
  dc.DestroyClippingRegion();
  dc.SetBrush(wxNullBrush);
  dc.SetPen(wxNullPen);
}
