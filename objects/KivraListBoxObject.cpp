/*
 * Stores a list of text entries and shows it in the designer through a control window that is
 * built on demand. Draw creates the control once from the current fields and afterwards only moves
 * it, so changed colours, font, style or items appear after ReloadResources has dropped it.
 * Serialize depends on the order of its calls, whereas the XML methods group the fields under
 * "Text", "Window" and "ListBoxItems".
 */
#include "objects/KivraListBoxObject.h"

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/XmlHelpers.h"

KW_IMPLEMENT_SERIAL(CKivraListBoxObject, 1)

CKivraListBoxObject::CKivraListBoxObject() {
  Type = DOT_LISTBOX;
  CreateDefaultEvents();
}

void CKivraListBoxObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, TextColor);
  Transfer(ar, BackgroundColor);
  Font.Serialize(ar);
  Transfer(ar, BorderStyle);
  Transfer(ar, VerticalScrollbar);
  Transfer(ar, HorizontalScrollbar);
  Transfer(ar, Sort);
  Transfer(ar, MultipleSelect);
  Transfer(ar, Reserved);
  // The items need separate calls for the two directions, and they come last, after the fixed
  // fields.
  if (ar.IsStoring())
    ar.WriteObjectList(Items);
  else
    ar.ReadObjectList(Items);
}

bool CKivraListBoxObject::WriteXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::WriteXml(doc)) return false;
  kwobjects::AddAndEnter(doc, "Text");
  XmlWriteDword(doc, "TextColor", TextColor);
  XmlWriteDword(doc, "BackgroundColor", BackgroundColor);
  if (!Font.WriteXml(doc)) return false;
  doc.LeaveElement();
  kwobjects::AddAndEnter(doc, "Window");
  XmlWriteInt(doc, "BorderStyle", BorderStyle);
  XmlWriteInt(doc, "VerticalScrollbar", VerticalScrollbar);
  XmlWriteInt(doc, "HorizontalScrollbar", HorizontalScrollbar);
  XmlWriteInt(doc, "Sort", Sort);
  XmlWriteInt(doc, "MultipleSelect", MultipleSelect);
  doc.LeaveElement();
  kwobjects::AddAndEnter(doc, "ListBoxItems");
  for (const auto& item : Items) {
    kwobjects::AddAndEnter(doc, "ListItem");
    XmlWriteString(doc, "Text", item->Text);
    XmlWriteString(doc, "Data", item->Data);
    doc.LeaveElement();
  }
  doc.LeaveElement();
  doc.LeaveElement();
  return true;
}

bool CKivraListBoxObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  // A missing "Text" or "Window" is not an error: the fields of that group keep the values they
  // had.
  if (kwobjects::EnterChildFromStart(doc, "Text")) {
    XmlReadDword(doc, "TextColor", TextColor);
    XmlReadDword(doc, "BackgroundColor", BackgroundColor);
    // The search goes back to the first child, so the font is found wherever it stands among the
    // colours.
    doc.ResetChildPosition();
    Font.ReadXml(doc);
    doc.LeaveElement();
  }
  // "Window" is sought after "Text", where the writer puts it.
  if (kwobjects::EnterNextChild(doc, "Window")) {
    XmlReadInt(doc, "BorderStyle", BorderStyle);
    XmlReadInt(doc, "VerticalScrollbar", VerticalScrollbar);
    XmlReadInt(doc, "HorizontalScrollbar", HorizontalScrollbar);
    XmlReadInt(doc, "Sort", Sort);
    XmlReadInt(doc, "MultipleSelect", MultipleSelect);
    doc.LeaveElement();
  }
  Items.clear();
  if (kwobjects::EnterChildFromStart(doc, "ListBoxItems")) {
    // Each search goes on from the item just left, so the items keep their order in the document.
    while (doc.FindChildElement("ListItem")) {
      if (!doc.EnterElement()) break;
      auto item = std::make_unique<CListBoxItem>();
      XmlReadString(doc, "Text", item->Text);
      XmlReadString(doc, "Data", item->Data);
      Items.push_back(std::move(item));
      doc.LeaveElement();
    }
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}

void CKivraListBoxObject::ReloadResources() { DropDesignControl(m_pWnd); }

void CKivraListBoxObject::Draw(wxWindow* viewWnd, wxDC* dc, int, int) {
  // A hidden object gives up its control, which would otherwise stay on the view as a window of
  // its own.
  if (!VisibleAtDesignTime) {
    ReloadResources();
    return;
  }
  const wxRect target = DesignViewClientRect(*this);
  if (m_pWnd) {
    // The text is not refreshed here: item changes go through ReloadResources.
    FollowObjectRect(*m_pWnd, target, true);
  } else {
    uint32_t style = DCS_CHILD | DCS_VISIBLE | DCS_ES_MULTILINE | DCS_ES_AUTOHSCROLL;
    uint32_t exStyle = 0;
    if (VerticalScrollbar) style |= DCS_VSCROLL | DCS_ES_AUTOVSCROLL;
    if (HorizontalScrollbar) style |= DCS_HSCROLL;
    if (BorderStyle == 1) style |= DCS_BORDER;
    // Style 2 adds the sunken edge to the plain border of style 1; other values get neither.
    if (BorderStyle == 2) {
      style |= DCS_BORDER;
      exStyle |= DCS_EX_CLIENTEDGE;
    }
    m_pWnd = std::make_unique<CListBoxObjectWnd>();
    // The small rectangle is only a start; MoveWindow below gives the control its real place once
    // colours, font and text are set.
    m_pWnd->Create(style, exStyle, wxRect(0, 0, 10, 10), viewWnd, 7878);
    m_pWnd->m_clrText = TextColor;
    m_pWnd->m_clrBackground = BackgroundColor;
    m_pWnd->m_brush = wxBrush(ColorRefToColour(BackgroundColor));
    if (!m_pWnd->m_bFontSet) {
      designdraw::CreateControlFont(Font, m_pWnd->m_font);
      m_pWnd->m_bFontSet = 1;
    }
    std::string text;
    // The entries become lines of one text: "a" and "b" give "a\r\nb", as the line ends at the
    // tail are stripped next.
    for (const auto& item : Items) text += item->Text + "\r\n";
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    m_pWnd->SetWindowText(text);
    m_pWnd->MoveWindow(target, true);
    // Disabled, since the control only shows the list and is not meant to take input in the
    // designer.
    m_pWnd->EnableWindow(false);
  }
  if (dc) m_pWnd->Paint(*dc, wxPoint(Left, Top));
}
