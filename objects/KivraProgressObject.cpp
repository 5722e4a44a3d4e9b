/*
 * Stores a progress bar's settings and shows them at design time through a real control window.
 * The first Draw of a visible object creates the control and copies the settings into it; later
 * calls only move it and paint it. A changed setting therefore shows only after ReloadResources
 * has dropped the control and the next Draw has built a new one. The archive and XML routines
 * handle the settings alone, never the window.
 */
#include "objects/KivraProgressObject.h"

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/XmlHelpers.h"

KW_IMPLEMENT_SERIAL(CKivraProgressObject, 1)

CKivraProgressObject::CKivraProgressObject() {
  Type = DOT_PROGRESS;
  SetDefaultSize(150, 20);
  CreateDefaultEvents();
}

// The order of the transfers is the archive format for both loading and storing, so a field moved
// here would misread existing data.
void CKivraProgressObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, Orientation);
  Transfer(ar, Style);
  Transfer(ar, Maximum);
  Transfer(ar, Minimum);
  Transfer(ar, Step);
  Transfer(ar, BarColor);
  Transfer(ar, BackgroundColor);
  Transfer(ar, TextColor);
  Transfer(ar, ProgressText);
  Transfer(ar, XPStyleBars);
  Font.Serialize(ar);
}

bool CKivraProgressObject::WriteXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::WriteXml(doc)) return false;
  kwobjects::AddAndEnter(doc, "Options");
  XmlWriteInt(doc, "Orientation", Orientation);
  XmlWriteInt(doc, "Style", Style);
  // The signed value travels as unsigned: -1 is written as 4294967295, and the cast in ReadXml
  // turns it back into -1.
  XmlWriteUInt(doc, "XPStyleBars", static_cast<uint32_t>(XPStyleBars));
  XmlWriteInt(doc, "Maximum", Maximum);
  XmlWriteInt(doc, "Minimum", Minimum);
  XmlWriteInt(doc, "Step", Step);
  XmlWriteColor(doc, "BarColor", BarColor, 'h');
  XmlWriteColor(doc, "BackgroundColor", BackgroundColor, 'h');
  XmlWriteColor(doc, "TextColor", TextColor, 'h');
  XmlWriteString(doc, "ProgressText", ProgressText);
  doc.LeaveElement();
  kwobjects::AddAndEnter(doc, "Font");
  // A failure returns with "Font" and the base's element still open, so the caller must give up
  // the document.
  if (!Font.WriteXml(doc)) return false;
  doc.LeaveElement();
  doc.LeaveElement();
  return true;
}

bool CKivraProgressObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  if (kwobjects::EnterChildFromStart(doc, "Options")) {
    XmlReadInt(doc, "Orientation", Orientation);
    XmlReadInt(doc, "Style", Style);
    // Goes through an unsigned temporary, and the member is assigned only when the read succeeds;
    // a missing value keeps the current one.
    unsigned int xp = static_cast<unsigned int>(XPStyleBars);
    if (XmlReadUInt(doc, "XPStyleBars", xp)) XPStyleBars = static_cast<int32_t>(xp);
    XmlReadInt(doc, "Maximum", Maximum);
    XmlReadInt(doc, "Minimum", Minimum);
    XmlReadInt(doc, "Step", Step);
    XmlReadColor(doc, "BarColor", BarColor);
    XmlReadColor(doc, "BackgroundColor", BackgroundColor);
    XmlReadColor(doc, "TextColor", TextColor);
    XmlReadString(doc, "ProgressText", ProgressText);
    doc.LeaveElement();
  }
  // "Font" is sought after "Options", where the writer puts it.
  if (kwobjects::EnterNextChild(doc, "Font")) {
    Font.ReadXml(doc);
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}

CKivraProgressObject::~CKivraProgressObject() {
  Events.clear();
  // The control holds a plain pointer back to this object, so it is dropped while the object's
  // members still exist.
  ReloadResources();
}

void CKivraProgressObject::ReloadResources() { DropDesignControl(m_pWnd); }

CProgressObjectWnd* CKivraProgressObject::GetControlHwnd() const {
  // The wrapper can outlive its window, so a non-null m_pWnd alone does not prove that there is a
  // window to use.
  return m_pWnd && m_pWnd->IsWindow() ? m_pWnd.get() : nullptr;
}

void CKivraProgressObject::ShowControl(int show) {
  if (CProgressObjectWnd* wnd = GetControlHwnd()) wnd->ShowWindow(show != 0);
}

void CKivraProgressObject::Draw(wxWindow* viewWnd, wxDC* dc, int, int) {
  if (!VisibleAtDesignTime) {
    // A hidden object keeps no control; making it visible again builds one from the current
    // settings.
    ReloadResources();
    return;
  }
  const wxRect target = DesignViewClientRect(*this);
  if (m_pWnd) {
    FollowObjectRect(*m_pWnd, target, false);
  } else {
    uint32_t style = DCS_CHILD | DCS_DISABLED | DCS_CLIPSIBLINGS | DCS_BORDER;
    // The style bits are passed only at creation, so a new Style or Orientation needs a new
    // control.
    if (Style == 1) style |= DCS_PBS_SMOOTH;
    if (Orientation == 1) style |= DCS_PBS_VERTICAL;
    m_pWnd = std::make_unique<CProgressObjectWnd>();
    if (!m_pWnd->Create(style, 0, target, viewWnd, 6178)) {
      // Drops the wrapper without a window, so that the next Draw tries to create it again instead
      // of taking the branch that moves it.
      ReloadResources();
      return;
    }
    if (!m_pWnd->m_bFontSet) {
      designdraw::CreateControlFont(Font, m_pWnd->m_font);
      m_pWnd->m_bFontSet = 1;
    }
    m_pWnd->m_pOwner = this;
    // The control's range holds 16-bit values.
    m_pWnd->SetRange(static_cast<uint16_t>(Minimum & 0xFFFF), static_cast<uint16_t>(Maximum & 0xFFFF));
    m_pWnd->m_clrBar = BarColor;
    m_pWnd->m_clrBackground = BackgroundColor;
    m_pWnd->m_clrText = TextColor;
    m_pWnd->m_strText = ProgressText;
    m_pWnd->SetStep(Step);
    m_pWnd->m_bGradient = XPStyleBars;
    // Set after the range. With the defaults 0 to 100 the position is 50, a half-filled bar.
    m_pWnd->SetPos(Maximum / 2);
    m_pWnd->ShowWindow(true);
  }
  // The control sits at the view's client rectangle, but its picture goes into dc at the object's
  // page position.
  if (dc) m_pWnd->Paint(*dc, wxPoint(Left, Top));
}
