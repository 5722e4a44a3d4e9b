#pragma once
// Small control makers the settings pages share.
#include <cstdint>
#include <initializer_list>

#include <wx/choice.h>
#include <wx/clrpicker.h>

namespace pagecontrols {

inline wxColourPickerCtrl* Picker(wxWindow* parent, int id) {
  return new wxColourPickerCtrl(parent, id, *wxBLACK, wxDefaultPosition, wxSize(60, -1));
}

inline wxChoice* Choice(wxWindow* parent, int id, std::initializer_list<const char*> items) {
  auto* c = new wxChoice(parent, id);
  for (const char* i : items) c->Append(i);
  return c;
}

// A stored index outside the list shows no selection.
inline void SetChoice(wxChoice* c, int32_t index) {
  c->SetSelection(index >= 0 && index < static_cast<int>(c->GetCount()) ? index : wxNOT_FOUND);
}

}  // namespace pagecontrols
