#include "shell/WelcomeDlg.h"

#include <algorithm>
#include <vector>

#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/sizer.h>

#include "foundation/SkinnedWindow.h"
#include "foundation/HoverButton.h"
#include "platform/profile/Profile.h"

namespace {
const char* const kButtonNames[4] = {"create", "open", "restore", "exit"};
const char* const kStateNames[4] = {"norm", "over", "down", "disabled"};
const int kButtonIds[4] = {CWelcomeDlg::IDC_CREATE, CWelcomeDlg::IDC_OPEN,
                           CWelcomeDlg::IDC_RESTORE, CWelcomeDlg::IDC_EXIT};
}  // namespace

CWelcomeDlg::CWelcomeDlg(wxWindow* parent)
    : wxDialog(parent, IDD, "Welcome", wxDefaultPosition, wxSize(kTemplateWidth, kTemplateHeight),
               wxBORDER_NONE) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  for (int i = 0; i < 4; ++i) {
    m_buttons[i] = new CImageHoverButton(this, kButtonIds[i], wxPoint(19, 81 + 54 * i),
                                         wxSize(464, 42));
    const int action = i;
    m_buttons[i]->Bind(wxEVT_BUTTON, [this, action](wxCommandEvent&) { Choose(action); });
  }
  // The size comes from a sizer: GTK gives a window without caption or border the size its
  // content asks for, which absolutely placed buttons alone leave at one pixel. Without a
  // picture the dialog keeps the template's size and layout.
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_pSizeItem = sizer->Add(kTemplateWidth, kTemplateHeight);
  SetSizer(sizer);
  Fit();
  BindSkinnedWindow(*this, m_background);
  Bind(wxEVT_CHAR_HOOK, &CWelcomeDlg::OnCharHook, this);
  // Alt+F4 or the window manager's close: the action stays what it is (Create).
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    if (IsModal()) EndModal(wxID_CANCEL);
  });
}

void CWelcomeDlg::OnCharHook(wxKeyEvent& e) {
  switch (e.GetKeyCode()) {
    case WXK_ESCAPE:
      EndModal(wxID_CANCEL);
      return;
    case WXK_TAB:
      MoveKeyboardButton(e.ShiftDown() ? -1 : 1);
      return;
    case WXK_DOWN: case WXK_NUMPAD_DOWN: case WXK_RIGHT: case WXK_NUMPAD_RIGHT:
      MoveKeyboardButton(1);
      return;
    case WXK_UP: case WXK_NUMPAD_UP: case WXK_LEFT: case WXK_NUMPAD_LEFT:
      MoveKeyboardButton(-1);
      return;
    case WXK_RETURN: case WXK_NUMPAD_ENTER: case WXK_SPACE:
      if (m_buttons[m_nKeyButton]->IsEnabled()) Choose(m_nKeyButton);
      return;
    default:
      e.Skip();
  }
}

void CWelcomeDlg::MoveKeyboardButton(int step) {
  int next = m_nKeyButton;
  for (int tries = 0; tries < 4; ++tries) {
    next = (next + step + 4) % 4;
    if (m_buttons[next]->IsEnabled()) break;
  }
  if (m_buttons[m_nKeyButton]->GetState() == CImageHoverStates::kHover)
    m_buttons[m_nKeyButton]->SetState(CImageHoverStates::kNormal);
  m_nKeyButton = next;
  ShowKeyboardButton();
}

void CWelcomeDlg::ShowKeyboardButton() {
  for (int i = 0; i < 4; ++i) m_buttons[i]->SetKeyboardMark(i == m_nKeyButton);
  CImageHoverButton* b = m_buttons[m_nKeyButton];
  if (b->IsEnabled() && b->GetState() == CImageHoverStates::kNormal)
    b->SetState(CImageHoverStates::kHover);
}

std::string CWelcomeDlg::ArchivePassword() {
  return platform::profile::GetString("Settings", "IntroArchivePassword", "quabrix");
}

int CWelcomeDlg::ShowModal() {
  LoadImages();
  if (m_bRestoreDisabled) {
    m_buttons[kRestore]->SetState(CImageHoverStates::kDisabled);
    m_buttons[kRestore]->Enable(false);
  } else if (!m_strRestoreTooltip.empty()) {
    m_buttons[kRestore]->SetToolTip(wxString::FromUTF8(m_strRestoreTooltip));
  }
  Arrange();
  ShowKeyboardButton();
  // The window manager may place the main window only once it is on the screen, after the
  // Welcome window took its place from it: the Welcome window follows. It listens through a
  // handler of its own in front of the main window's: the start-up action that shows it runs
  // inside the main window's own handlers, and a handler unbound there left the toolkit's table
  // asserting when the main window's next nested event (a focus change) tidied it.
  struct SFollower : wxEvtHandler {
    CWelcomeDlg* dialog = nullptr;
    bool TryBefore(wxEvent& e) override {
      if ((e.GetEventType() == wxEVT_MOVE || e.GetEventType() == wxEVT_SIZE) && dialog->IsShown())
        dialog->Place();
      return false;
    }
  } follower;
  follower.dialog = this;
  wxWindow* owner = GetParent();
  if (owner) owner->PushEventHandler(&follower);
  const int result = wxDialog::ShowModal();
  if (owner) owner->RemoveEventHandler(&follower);
  return result;
}

void CWelcomeDlg::Arrange() {
  if (!m_background.IsEmpty()) {
    m_pSizeItem->SetMinSize(wxSize(m_background.GetWidth(), m_background.GetHeight()));
    Fit();
  }
  for (int i = 0; i < 4; ++i) m_buttons[i]->SetSize(19, 81 + 54 * i, 464, 42);
  Place();
}

void CWelcomeDlg::Place() {
  const wxSize size = GetSize();
  wxWindow* owner = GetParent();
  wxPoint place;
  if (owner && owner->IsShown()) {
    place = CentredOn(owner->IsTopLevel() ? owner->GetRect() : owner->GetScreenRect(), size);
  } else {
    CentreOnScreen();
    place = GetPosition();
  }
  // Never partly off the screen that shows it: the buttons must stay reachable.
  const int index = wxDisplay::GetFromPoint(place);
  const wxRect screen = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
  place.x = std::max(screen.x, std::min(place.x, screen.GetRight() + 1 - size.x));
  place.y = std::max(screen.y, std::min(place.y, screen.GetBottom() + 1 - size.y));
  Move(place);
}

wxPoint CWelcomeDlg::CentredOn(const wxRect& owner, const wxSize& size) {
  return {owner.x + (owner.width - size.x) / 2, owner.y + (owner.height - size.y) / 2};
}

bool CWelcomeDlg::LoadImages() {
  if (m_bImagesLoaded) return true;
  if (!LoadArchiveImage("bg.png", m_background)) return false;
  for (auto* b : m_buttons) b->m_pOwnerBackground = &m_background;
  for (int i = 0; i < 4; ++i) {
    CRasterImage* targets[4] = {&m_buttons[i]->m_normal, &m_buttons[i]->m_hover,
                                &m_buttons[i]->m_pressed, &m_buttons[i]->m_disabled};
    for (int s = 0; s < 4; ++s) {
      const std::string member = std::string(kButtonNames[i]) + "_" + kStateNames[s] + ".png";
      if (!LoadArchiveImage(member, *targets[s])) return false;
    }
  }
  m_bImagesLoaded = true;
  return true;
}

bool CWelcomeDlg::LoadArchiveImage(const std::string& member, CRasterImage& target) {
  return LoadSkinPicture({m_strArchivePath, ArchivePassword(), true}, member, target);
}

void CWelcomeDlg::Choose(int action) {
  m_nAction = action;
  EndModal(wxID_OK);
}

