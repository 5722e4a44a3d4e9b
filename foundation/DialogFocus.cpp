#include "foundation/DialogFocus.h"

#include <dlfcn.h>
#include <wx/anybutton.h>
#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <memory>

namespace {

bool TakesTyping(wxWindow* w) {
  if (auto* text = dynamic_cast<wxTextCtrl*>(w)) return text->IsEditable();
  if (auto* combo = dynamic_cast<wxComboBox*>(w)) return !combo->HasFlag(wxCB_READONLY);
  return dynamic_cast<wxSpinCtrl*>(w) != nullptr;
}

wxWindow* Walk(wxWindow* parent, wxWindow*& focusable) {
  // Only the open page of a book is the author's to type in.
  if (auto* book = dynamic_cast<wxBookCtrlBase*>(parent)) {
    wxWindow* page = book->GetCurrentPage();
    return page ? Walk(page, focusable) : nullptr;
  }
  for (wxWindow* child : parent->GetChildren()) {
    if (child->IsTopLevel() || !child->IsShown() || !child->IsEnabled()) continue;
    if (TakesTyping(child)) return child;
    const bool control = !dynamic_cast<wxAnyButton*>(child) &&
                         !dynamic_cast<wxBookCtrlBase*>(child) &&
                         !dynamic_cast<wxStaticText*>(child);
    if (!focusable && control && child->AcceptsFocus()) focusable = child;
    if (wxWindow* found = Walk(child, focusable)) return found;
  }
  return nullptr;
}

bool Within(wxWindow* w, wxWindow* top) {
  for (; w; w = w->GetParent())
    if (w == top) return true;
  return false;
}

// The dialog's own choice of focus, before the window system has moved any: the toolkit
// reports the last window asked for the focus until another takes it.
bool DialogChoseAField(wxDialog& dialog) {
  wxWindow* focus = wxWindow::FindFocus();
  return focus && focus != &dialog && Within(focus, &dialog) && !dynamic_cast<wxAnyButton*>(focus);
}

void NameDefault(wxDialog& dialog) {
  if (dialog.GetDefaultItem()) return;
  // A Find box's Find is its OK; it may be disabled until there is something to find.
  for (int id : {int(wxID_OK), dialog.GetAffirmativeId(), int(wxID_FIND)}) {
    auto* button = dynamic_cast<wxButton*>(dialog.FindWindow(id));
    if (button && button->IsShown()) {
      button->SetDefault();
      return;
    }
  }
}

// A window shown while a modal dialog runs (the code editor's Find box over Script Explorer)
// is shut out by the toolkit's grab of that dialog: it shows but takes no key. In a window
// group of its own it takes the keyboard and the mouse; the windows under the modal dialog stay
// shut. The toolkit's calls are found at run time, as the foundation is not linked with it.
void LetInputReach(wxDialog& dialog) {
  using GetModalFn = int (*)(void*);
  using NewGroupFn = void* (*)();
  using AddFn = void (*)(void*, void*);
  static const auto getModal =
      reinterpret_cast<GetModalFn>(::dlsym(RTLD_DEFAULT, "gtk_window_get_modal"));
  static const auto newGroup =
      reinterpret_cast<NewGroupFn>(::dlsym(RTLD_DEFAULT, "gtk_window_group_new"));
  static const auto add =
      reinterpret_cast<AddFn>(::dlsym(RTLD_DEFAULT, "gtk_window_group_add_window"));
  static const auto unref =
      reinterpret_cast<void (*)(void*)>(::dlsym(RTLD_DEFAULT, "g_object_unref"));
  void* window = dialog.GetHandle();
  if (!getModal || !newGroup || !add || !unref || !window || getModal(window)) return;
  bool underModal = false;
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* other = dynamic_cast<wxDialog*>(w); other && other != &dialog && other->IsModal())
      underModal = true;
  if (!underModal) return;
  void* group = newGroup();
  add(group, window);
  // The window holds the group from now on.
  unref(group);
}

void Start(wxDialog& dialog) {
  NameDefault(dialog);
  LetInputReach(dialog);
  // After the dialog's own start (InitDialog, handlers of the show), which may choose.
  wxWeakRef<wxDialog> weak(&dialog);
  dialog.CallAfter([weak] {
    wxDialog* d = weak.get();
    if (!d || d->IsBeingDeleted() || !d->IsShown()) return;
    // A field the dialog (or the toolkit, at once) gave the keyboard keeps it; the first field
    // is still selected there.
    if (DialogChoseAField(*d) && wxWindow::FindFocus() != FirstField(d)) return;
    FocusFirstField(d);
  });
}

class CDialogFocusFilter : public wxEventFilter {
 public:
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() != wxEVT_SHOW) return Event_Skip;
    auto& shown = static_cast<wxShowEvent&>(event);
    if (auto* dialog = dynamic_cast<wxDialog*>(shown.GetEventObject()); dialog && shown.IsShown())
      Start(*dialog);
    return Event_Skip;
  }
};

}  // namespace

wxWindow* FirstField(wxWindow* container) {
  if (!container) return nullptr;
  wxWindow* focusable = nullptr;
  wxWindow* field = Walk(container, focusable);
  return field ? field : focusable;
}

bool FocusFirstField(wxWindow* container) {
  wxWindow* field = FirstField(container);
  if (!field) return false;
  field->SetFocus();
  // A paragraph is not thrown away by the first key: only a one-line text is selected.
  auto* text = dynamic_cast<wxTextCtrl*>(field);
  if (text && text->IsMultiLine()) {
    text->SetInsertionPoint(0);
    return true;
  }
  wxWeakRef<wxWindow> weak(field);
  auto selectAll = [weak] {
    if (auto* t = dynamic_cast<wxTextCtrl*>(weak.get()))
      t->SelectAll();
    else if (auto* combo = dynamic_cast<wxComboBox*>(weak.get()))
      combo->SelectAll();
    else if (auto* spin = dynamic_cast<wxSpinCtrl*>(weak.get()))
      spin->SetSelection(-1, -1);
  };
  selectAll();
  // A window the window manager activates only later gives the field the focus then, and the
  // toolkit leaves the caret where it was: the text is selected again at that first focus.
  auto armed = std::make_shared<bool>(true);
  field->Bind(wxEVT_SET_FOCUS, [field, armed, selectAll](wxFocusEvent& e) {
    e.Skip();
    if (!*armed) return;
    *armed = false;
    field->CallAfter(selectAll);
  });
  return true;
}

void InstallDialogFocus() {
  // Kept for the life of the process: the toolkit's filter list outlives the application.
  static CDialogFocusFilter* filter = nullptr;
  if (filter) return;
  filter = new CDialogFocusFilter;
  wxEvtHandler::AddFilter(filter);
}
