#pragma once
// Dialog controls driven as the user's input drives them: the value is set, then the control's
// own event goes through it, so that the page's handlers run. A missing control fails the test.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/window.h>

namespace kwtest {

template <class T>
T* Find(wxWindow* in, int id) {
  T* w = dynamic_cast<T*>(in->FindWindow(id));
  EXPECT_NE(w, nullptr) << id;
  return w;
}

// A press of the button id within in.
inline void Click(wxWindow* in, int id) {
  wxWindow* w = in->FindWindow(id);
  ASSERT_NE(w, nullptr) << id;
  wxCommandEvent e(wxEVT_BUTTON, id);
  e.SetEventObject(w);
  w->ProcessWindowEvent(e);
}
inline void Click(wxWindow& in, int id) { Click(&in, id); }

inline void Check(wxWindow* in, int id, bool on) {
  auto* c = Find<wxCheckBox>(in, id);
  ASSERT_NE(c, nullptr);
  c->SetValue(on);
  wxCommandEvent e(wxEVT_CHECKBOX, id);
  e.SetInt(on);
  e.SetEventObject(c);
  c->ProcessWindowEvent(e);
}

// Picks the entry of a choice control by its text.
inline void Choose(wxWindow* in, int id, const wxString& text) {
  auto* c = Find<wxChoice>(in, id);
  ASSERT_NE(c, nullptr);
  const int index = c->FindString(text);
  ASSERT_NE(index, wxNOT_FOUND) << text;
  c->SetSelection(index);
  wxCommandEvent e(wxEVT_CHOICE, id);
  e.SetInt(index);
  e.SetEventObject(c);
  c->ProcessWindowEvent(e);
}

inline void ChooseRadio(wxWindow* in, int id, int index) {
  auto* r = Find<wxRadioBox>(in, id);
  ASSERT_NE(r, nullptr);
  r->SetSelection(index);
  wxCommandEvent e(wxEVT_RADIOBOX, id);
  e.SetInt(index);
  e.SetEventObject(r);
  r->ProcessWindowEvent(e);
}

}  // namespace kwtest
