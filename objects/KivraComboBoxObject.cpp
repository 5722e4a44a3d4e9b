/*
 * Stores a drop-down list with its items in a binary archive and in XML, and shows it at design
 * time through a real but disabled combo box window. Draw creates that window on first use, fills
 * it from Items and afterwards only moves it, then takes the window's size back into the object's
 * rectangle. ReadItemsFromControl goes the other way and rebuilds Items from the window.
 * ReloadResources drops the window, so that the next visible Draw builds it afresh.
 */
#include "objects/KivraComboBoxObject.h"

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/XmlHelpers.h"

KW_IMPLEMENT_SERIAL(CKivraComboBoxObject, 1)

CKivraComboBoxObject::CKivraComboBoxObject() {
  Type = DOT_COMBOBOX;
  CreateDefaultEvents();
}

void CKivraComboBoxObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, Sort);
  Transfer(ar, LinesToDisplay);
  Transfer(ar, ComboType);
  Transfer(ar, TextColor);
  Transfer(ar, BackgroundColor);
  Transfer(ar, Reserved);
  Font.Serialize(ar);
  // The item list ends the record and needs a separate call for each direction, unlike the fields
  // above, whose order is the stored format.
  if (ar.IsStoring())
    ar.WriteObjectList(Items);
  else
    ar.ReadObjectList(Items);
}

bool CKivraComboBoxObject::WriteXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::WriteXml(doc)) return false;
  kwobjects::AddAndEnter(doc, "Options");
  XmlWriteUInt(doc, "Sort", static_cast<uint32_t>(Sort));
  XmlWriteInt(doc, "ComboType", ComboType);
  XmlWriteInt(doc, "LinesToDisplay", LinesToDisplay);
  XmlWriteColor(doc, "TextColor", TextColor, 'h');
  XmlWriteColor(doc, "BackgroundColor", BackgroundColor, 'h');
  doc.LeaveElement();
  // Font has to follow Options, because ReadXml looks for it onward from there. ComboItems is
  // sought from the first child again.
  kwobjects::AddAndEnter(doc, "Font");
  if (!Font.WriteXml(doc)) return false;
  doc.LeaveElement();
  kwobjects::AddAndEnter(doc, "ComboItems");
  for (const auto& item : Items) {
    kwobjects::AddAndEnter(doc, "ComboItem");
    XmlWriteString(doc, "Text", item->Text);
    XmlWriteString(doc, "Data", item->Data);
    doc.LeaveElement();
  }
  doc.LeaveElement();
  doc.LeaveElement();
  return true;
}

bool CKivraComboBoxObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  if (kwobjects::EnterChildFromStart(doc, "Options")) {
    // Starts from the present Sort and is copied back only after a successful read, so a missing
    // value changes nothing.
    unsigned int sort = static_cast<unsigned int>(Sort);
    if (XmlReadUInt(doc, "Sort", sort)) Sort = static_cast<int32_t>(sort);
    XmlReadInt(doc, "ComboType", ComboType);
    XmlReadInt(doc, "LinesToDisplay", LinesToDisplay);
    XmlReadColor(doc, "TextColor", TextColor);
    XmlReadColor(doc, "BackgroundColor", BackgroundColor);
    doc.LeaveElement();
  }
  // "Font" is sought after "Options", where the writer puts it.
  if (kwobjects::EnterNextChild(doc, "Font")) {
    Font.ReadXml(doc);
    doc.LeaveElement();
  }
  DeleteAllItems();
  if (kwobjects::EnterChildFromStart(doc, "ComboItems")) {
    while (doc.FindChildElement("ComboItem")) {
      // Stops at an element that cannot be entered, keeping the items read so far.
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

CKivraComboBoxObject::~CKivraComboBoxObject() {
  Events.clear();
  // The window points back to this object through m_pObject, so it goes while the object's members
  // still exist.
  ReloadResources();
}

void CKivraComboBoxObject::ReloadResources() { DropDesignControl(m_pWnd); }

CComboObjectWnd* CKivraComboBoxObject::GetControlHwnd() const {
  return m_pWnd && m_pWnd->IsWindow() ? m_pWnd.get() : nullptr;
}

void CKivraComboBoxObject::ShowControl(int show) {
  if (CComboObjectWnd* wnd = GetControlHwnd()) wnd->ShowWindow(show != 0);
}

int CKivraComboBoxObject::ReadItemsFromControl() {
  CComboObjectWnd* wnd = GetControlHwnd();
  if (!wnd) return 0;
  // Taken before the loop so that it can mark the matching item; if it equals no index, no item is
  // marked as selected.
  const int selection = wnd->GetCurSel();
  DeleteAllItems();
  for (int i = 0; i < wnd->GetCount(); ++i) {
    auto item = std::make_unique<CListBoxItem>();
    item->Text = wnd->GetLBText(i);
    if (const std::string* data = wnd->GetItemData(i)) item->Data = *data;
    item->Selected = i == selection ? 1 : 0;
    Items.push_back(std::move(item));
  }
  return 1;
}

void CKivraComboBoxObject::SetDropDownLines(int lines) {
  if (CComboObjectWnd* wnd = GetControlHwnd()) wnd->SetDropDownLines(lines);
}

void CKivraComboBoxObject::Draw(wxWindow* viewWnd, wxDC* dc, int, int) {
  if (!VisibleAtDesignTime) {
    ReloadResources();
    return;
  }
  const wxRect target = DesignViewClientRect(*this);
  // An existing window is only moved. Changed items, colours, font or sorting reach it only when
  // it is created, so they need ReloadResources first.
  if (m_pWnd) {
    const wxRect r = m_pWnd->GetWindowRect();
    // The bottom is not compared: the combo box keeps its own height.
    if (r.x != target.x || r.y != target.y || r.GetRight() != target.GetRight()) {
      m_pWnd->MoveWindow(target, true);
      m_pWnd->Invalidate();
      if (ComboType == 0) {
        m_pWnd->m_wndEdit.m_bEnabled = true;
        m_pWnd->SetCurSel(0);
      }
    }
  } else {
    uint32_t style = DCS_CHILD | DCS_VISIBLE | DCS_CBS_DROPDOWN;
    if (Sort) style |= DCS_CBS_SORT;
    m_pWnd = std::make_unique<CComboObjectWnd>();
    if (!m_pWnd->Create(style, 0, target, viewWnd, 78756)) {
      ReloadResources();
      return;
    }
    m_pWnd->m_pObject = this;
    for (const auto& item : Items) {
      // The returned index is used instead of a loop counter, because a sorted box may insert the
      // text elsewhere: "B" followed by "A" can put "A" at 0. A negative index means the text was
      // not added, so its data is left out.
      const int index = m_pWnd->AddString(item->Text);
      if (index >= 0) m_pWnd->SetItemData(index, item->Data);
    }
    m_pWnd->m_clrText = TextColor;
    m_pWnd->m_clrBackground = BackgroundColor;
    m_pWnd->m_brush = wxBrush(ColorRefToColour(BackgroundColor));
    if (!m_pWnd->m_bFontSet) {
      wxFont font;
      designdraw::CreateControlFont(Font, font);
      m_pWnd->SetComboFont(font);
      m_pWnd->m_bFontSet = 1;
    }
    // The window serves as a picture on the design surface and must not take input.
    m_pWnd->EnableWindow(false);
    if (ComboType == 0) {
      m_pWnd->m_wndEdit.m_bEnabled = true;
      m_pWnd->SetCurSel(0);
    }
  }
  const wxRect r = m_pWnd->GetWindowRect();
  // With Left 10, Top 20 and a window of 120 by 24, the object ends at Right 130 and Bottom 44.
  Right = Left + r.width;
  Bottom = Top + r.height;
  if (dc) m_pWnd->Paint(*dc, wxPoint(Left, Top));
}
