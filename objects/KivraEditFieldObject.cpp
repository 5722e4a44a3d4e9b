/*
 * Stores an input field in a binary archive and in XML, and shows it at design time through a
 * disabled edit control. The first visible Draw turns the settings into window styles, creates the
 * control, gives it colours, font and text, and paints it into the view. Later calls only let the
 * control follow the object's rectangle, so a changed setting shows once ReloadResources has
 * dropped the control.
 */
#include "objects/KivraEditFieldObject.h"

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/XmlHelpers.h"

KW_IMPLEMENT_SERIAL(CKivraEditFieldObject, 1)

CKivraEditFieldObject::CKivraEditFieldObject() {
  Type = DOT_INPUT;
  SetDefaultSize(200, 30);
  CreateDefaultEvents();
}

// Reading and writing share these calls, so their order is the record's layout and has to stay as
// it is.
void CKivraEditFieldObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, Text);
  Transfer(ar, TextColor);
  Transfer(ar, BackgroundColor);
  Font.Serialize(ar);
  Transfer(ar, Alignment);
  Transfer(ar, BorderStyle);
  Transfer(ar, VerticalScrollbar);
  Transfer(ar, HorizontalScrollbar);
  Transfer(ar, RightToLeftReadingOrder);
  Transfer(ar, Style);
  Transfer(ar, Mode);
  Transfer(ar, Mask);
  Transfer(ar, MaskSymbol);
  Transfer(ar, MaskRetMode);
  Transfer(ar, ReadOnly);
}

bool CKivraEditFieldObject::WriteXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::WriteXml(doc)) return false;
  kwobjects::AddAndEnter(doc, "Text");
  XmlWriteString(doc, "Body", Text);
  XmlWriteDword(doc, "TextColor", TextColor);
  XmlWriteDword(doc, "BackgroundColor", BackgroundColor);
  if (!Font.WriteXml(doc)) return false;
  XmlWriteInt(doc, "Alignment", Alignment);
  XmlWriteInt(doc, "RightToLeftReadingOrder", RightToLeftReadingOrder);
  doc.LeaveElement();
  kwobjects::AddAndEnter(doc, "Box");
  XmlWriteInt(doc, "BorderStyle", BorderStyle);
  XmlWriteInt(doc, "VerticalScrollbar", VerticalScrollbar);
  XmlWriteInt(doc, "HorizontalScrollbar", HorizontalScrollbar);
  XmlWriteInt(doc, "Style", Style);
  XmlWriteInt(doc, "Mode", Mode);
  XmlWriteString(doc, "Mask", Mask);
  XmlWriteString(doc, "MaskSymbol", MaskSymbol);
  XmlWriteInt(doc, "MaskRetMode", MaskRetMode);
  XmlWriteInt(doc, "ReadOnly", ReadOnly);
  // Leaves Box; the call after it leaves the object's element that the base WriteXml opened.
  doc.LeaveElement();
  doc.LeaveElement();
  return true;
}

bool CKivraEditFieldObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  if (kwobjects::EnterChildFromStart(doc, "Text")) {
    XmlReadString(doc, "Body", Text);
    XmlReadDword(doc, "TextColor", TextColor);
    XmlReadDword(doc, "BackgroundColor", BackgroundColor);
    Font.ReadXml(doc);
    XmlReadInt(doc, "Alignment", Alignment);
    XmlReadInt(doc, "RightToLeftReadingOrder", RightToLeftReadingOrder);
    doc.LeaveElement();
  }
  // "Box" is sought after "Text", where the writer puts it.
  if (kwobjects::EnterNextChild(doc, "Box")) {
    XmlReadInt(doc, "BorderStyle", BorderStyle);
    XmlReadInt(doc, "VerticalScrollbar", VerticalScrollbar);
    XmlReadInt(doc, "HorizontalScrollbar", HorizontalScrollbar);
    XmlReadInt(doc, "Style", Style);
    XmlReadInt(doc, "Mode", Mode);
    XmlReadString(doc, "Mask", Mask);
    XmlReadString(doc, "MaskSymbol", MaskSymbol);
    XmlReadInt(doc, "MaskRetMode", MaskRetMode);
    XmlReadInt(doc, "ReadOnly", ReadOnly);
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}

void CKivraEditFieldObject::ReloadResources() { DropDesignControl(m_pWnd); }

void CKivraEditFieldObject::Draw(wxWindow* viewWnd, wxDC* dc, int, int) {
  if (!VisibleAtDesignTime) {
    ReloadResources();
    return;
  }
  const wxRect target = DesignViewClientRect(*this);
  if (m_pWnd) {
    FollowObjectRect(*m_pWnd, target, true);
  } else {
    uint32_t style = DCS_CHILD | DCS_VISIBLE;
    uint32_t exStyle = 0;
    // Scroll bars apply to multi-line fields only, and Mode is ignored there. Style 1 with the
    // default scroll bar settings gives DCS_ES_MULTILINE, DCS_VSCROLL and DCS_ES_AUTOVSCROLL, even
    // when Mode is 1.
    if (Style == 1) {
      style |= DCS_ES_MULTILINE;
      if (VerticalScrollbar) style |= DCS_VSCROLL | DCS_ES_AUTOVSCROLL;
      if (HorizontalScrollbar) style |= DCS_HSCROLL | DCS_ES_AUTOHSCROLL;
    } else if (Mode == 1) {
      style |= DCS_ES_PASSWORD;
    }
    if (BorderStyle == 1) style |= DCS_BORDER;
    if (BorderStyle == 2) {
      style |= DCS_BORDER;
      exStyle |= DCS_EX_CLIENTEDGE;
    }
    if (RightToLeftReadingOrder) exStyle |= DCS_EX_RTLREADING;
    if (Alignment == 1) style |= DCS_ES_CENTER;
    if (Alignment == 2) style |= DCS_ES_RIGHT;
    m_pWnd = std::make_unique<CInputObjectWnd>();
    // Created with an empty rectangle; MoveWindow gives it its real place once colours and font
    // are set.
    m_pWnd->Create(style, exStyle, wxRect(), viewWnd, static_cast<int>(0x80000000u));
    m_pWnd->m_clrText = TextColor;
    m_pWnd->m_clrBackground = BackgroundColor;
    m_pWnd->m_brush = wxBrush(ColorRefToColour(BackgroundColor));
    if (!m_pWnd->m_bFontSet) {
      designdraw::CreateControlFont(Font, m_pWnd->m_font);
      m_pWnd->m_bFontSet = 1;
    }
    m_pWnd->MoveWindow(target, true);
    // Prompt symbol and mask are set before the text, because the text is entered through the
    // mask. A multi-line field, or a Mode other than 2, takes the text as it is.
    if (Style == 0 && Mode == 2) {
      // The size counts bytes, so "_" is used as it stands, while an empty symbol, "__" or one
      // character encoded in several bytes gives a blank.
      m_pWnd->SetPromptSymbol(MaskSymbol.size() == 1 ? MaskSymbol[0] : ' ');
      m_pWnd->SetMask(Mask);
      m_pWnd->SetInputData(Text, 0, true);
    } else {
      m_pWnd->SetWindowText(Text);
    }
    m_pWnd->EnableWindow(false);
  }
  // The control was placed by the view's client rectangle, but dc is painted at the object's own
  // Left and Top.
  if (dc) m_pWnd->Paint(*dc, wxPoint(Left, Top));
}
