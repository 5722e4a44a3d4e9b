// The Audio Settings pages (background music, sound effects) and the Startup Movie page.
#include <memory>
#include <utility>

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/time.h>
#include <wx/utils.h>

#include "document/DesignDoc.h"
#include "foundation/MenuIds.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "settings/project/ProjectSheets.h"
#include "settings/project/SettingsPages.h"

namespace {

// The two menu commands pass through ToWxId when they go into the popup menu and through FromWxId
// when the choice comes back, so these numbers are only ever compared in their unconverted form.
constexpr int kAddItemsCommand = 33179;
constexpr int kDeleteItemsCommand = 33178;

// Text leaves the controls as UTF-8, matching the wxString::FromUTF8 calls that fill them. Both
// directions must use the same encoding, or non-ASCII titles would change each time a page is
// shown and read.
std::string Text(const wxTextCtrl* edit) { return edit->GetValue().ToStdString(wxConvUTF8); }

// The packed value keeps red in the low byte, then green, then blue. For example, 0x336699 gives
// red 0x99, green 0x66 and blue 0x33, the reverse of the usual web notation.
wxColour ToColour(uint32_t rgb) {
  return wxColour(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}
// This is the inverse of ToColour: red 0x99, green 0x66 and blue 0x33 pack to 0x99 | 0x6600 |
// 0x330000 = 0x336699. The alpha of the colour is dropped.
uint32_t FromColour(const wxColour& c) {
  return uint32_t(c.Red()) | uint32_t(c.Green()) << 8 | uint32_t(c.Blue()) << 16;
}

// The button becomes a child of the given parent, which then owns it. The caller still has to
// place it in a sizer and bind its event.
wxButton* ToolButton(wxWindow* parent, const wxArtID& art, const char* tip) {
  auto* b = new wxBitmapButton(parent, wxID_ANY,
                               wxArtProvider::GetBitmap(art, wxART_BUTTON, wxSize(16, 16)));
  b->SetToolTip(tip);
  return b;
}

// The sound hooks may fail without giving a reason, so an empty error is replaced by a general
// sentence and the box is never blank.
void ShowSoundError(wxWindow* parent, const std::string& error) {
  platform::ShowMessageBox(error.empty() ? "The sound file could not be opened." : error,
                           platform::MessageButtons::Ok, platform::MessageIcon::Error,
                           "Kivra Workshop", parent);
}

}  // namespace

// ---- Background music ----

CProjPropBGAudioPg::CProjPropBGAudioPg(wxWindow* parent, CResourceCopyLog& copies)
    : CProjectSettingsPage(parent, "BACKGROUND_MUSIC"), m_copies(copies) {
  // The page keeps the play list twice: as file names in m_tracks and as rows in m_list, where row
  // i shows m_tracks[i]. Adding extends both together. Deleting, moving and dropping change the
  // rows first and then rebuild m_tracks from them.
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* tracks = new wxStaticBoxSizer(wxVERTICAL, this, "Tracks");
  // Controls inside a group are children of its static box, not of the page, so they move and are
  // disabled along with the box.
  wxWindow* box = tracks->GetStaticBox();
  m_list = new wxListCtrl(box, wxID_ANY, wxDefaultPosition, wxSize(340, 160), wxLC_REPORT);
  // The column widths come from the profile, with 200 and 100 as defaults. The destructor writes
  // them back under the same section and keys, so both places must change together.
  m_list->AppendColumn("File Name", wxLIST_FORMAT_LEFT,
                       platform::profile::GetInt("BGMusicCols", "0", 200));
  m_list->AppendColumn("Length", wxLIST_FORMAT_LEFT,
                       platform::profile::GetInt("BGMusicCols", "1", 100));
  tracks->Add(m_list, 1, wxEXPAND | wxALL, 4);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  m_add = ToolButton(box, wxART_PLUS, "Add audio track");
  m_delete = ToolButton(box, wxART_DELETE, "Delete audio track");
  m_up = ToolButton(box, wxART_GO_UP, "Move track up");
  m_down = ToolButton(box, wxART_GO_DOWN, "Move track down");
  m_play = ToolButton(box, wxART_GO_FORWARD, "Play");
  m_stop = ToolButton(box, wxART_CROSS_MARK, "Stop");
  for (wxButton* b : {m_add, m_delete, m_up, m_down, m_play, m_stop}) buttons->Add(b, 0, wxRIGHT, 4);
  tracks->Add(buttons, 0, wxALL, 4);
  top->Add(tracks, 1, wxEXPAND | wxALL, 6);

  auto* options = new wxStaticBoxSizer(wxHORIZONTAL, this, "Options");
  wxWindow* obox = options->GetStaticBox();
  auto* modes = new wxBoxSizer(wxVERTICAL);
  // wxRB_GROUP starts a new radio group and the next button joins it. The array index is the
  // stored play mode, 0 for sequential and 1 for random.
  m_modes[0] = new wxRadioButton(obox, wxID_ANY, "&Sequential", wxDefaultPosition, wxDefaultSize,
                                 wxRB_GROUP);
  m_modes[1] = new wxRadioButton(obox, wxID_ANY, "&Random");
  modes->Add(m_modes[0], 0, wxALL, 2);
  modes->Add(m_modes[1], 0, wxALL, 2);
  options->Add(modes, 0, wxALL, 4);
  auto* right = new wxBoxSizer(wxVERTICAL);
  auto* volumeRow = new wxBoxSizer(wxHORIZONTAL);
  volumeRow->Add(new wxStaticText(obox, wxID_ANY, "Music &volume (0-255):"), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  m_volume.Create(obox, volumeRow, 0, 255);
  right->Add(volumeRow, 0, wxALL, 2);
  m_repeat = new wxCheckBox(obox, wxID_ANY, "R&epeat");
  right->Add(m_repeat, 0, wxALL, 2);
  options->Add(right, 0, wxALL, 4);
  top->Add(options, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  SetSizer(top);

  m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddTracks(); });
  m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSelected(false); });
  m_up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(-1); });
  m_down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(1); });
  m_play->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Play(); });
  m_stop->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Stop(); });
  // Selecting and deselecting are separate events, and both are needed because the buttons depend
  // on how many rows are selected and which ones.
  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
  m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
  // Escape during a drag drops nothing. While the page holds the capture the keys come to the
  // list past the window's key hook.
  m_list->Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& e) {
    // Deleting by key passes true, so that a neighbouring row becomes selected and the key can be
    // pressed repeatedly. The button and the menu pass false and leave nothing selected.
    if (e.GetKeyCode() == WXK_DELETE) DeleteSelected(true);
    if (e.GetKeyCode() == WXK_ESCAPE && m_bDragging) StopDragging();
  });
  // During a drag Escape is consumed here by returning without Skip, so it does not travel on and
  // act on the dialog as well. Other keys, and Escape outside a drag, are skipped through to their
  // normal handling.
  m_list->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (m_bDragging && e.GetKeyCode() == WXK_ESCAPE) return StopDragging();
    e.Skip();
  });
  // The toolkit's list reports a right-click beside its rows twice, the second as soon as the
  // menu of the first has closed: one menu per click.
  m_list->Bind(wxEVT_CONTEXT_MENU, [this, last = std::make_shared<std::pair<wxPoint, wxLongLong>>()](
                                       wxContextMenuEvent& e) {
    // A menu opened from the keyboard reports wxDefaultPosition. It is exempt from the repeat test
    // below, since two such requests would look like the same point.
    const wxPoint at = e.GetPosition();
    // The time is taken after the menu has closed, so it does not matter how long the menu was
    // open. If it closed at 1000 ms, an event at the same point at 1200 ms is dropped, while one
    // at 1400 ms opens a new menu. The pair is held by a shared pointer because the handler is
    // const and may be copied.
    if (at != wxDefaultPosition && at == last->first && wxGetLocalTimeMillis() - last->second < 400)
      return;
    wxMenu menu;
    menu.Append(ToWxId(kAddItemsCommand), "&Add Items...");
    menu.Append(ToWxId(kDeleteItemsCommand), "&Delete Items");
    // Delete is offered only with a selection. DeleteSelected checks again by itself, so the state
    // of the menu is a hint to the user and not the guard.
    menu.Enable(ToWxId(kDeleteItemsCommand), !SelectedRows().empty());
    // The call blocks until the menu closes and hands back the chosen id directly, so no menu
    // event handlers are needed. Closing the menu without a choice matches neither command.
    const int chosen = FromWxId(GetPopupMenuSelectionFromUser(menu));
    *last = {at, wxGetLocalTimeMillis()};
    if (chosen == kAddItemsCommand) AddTracks();
    if (chosen == kDeleteItemsCommand) DeleteSelected(false);
  });
  m_list->Bind(wxEVT_LIST_BEGIN_DRAG, &CProjPropBGAudioPg::OnBeginDrag, this);
  // Motion and button release are bound on the page and not on the list, because the page captures
  // the mouse when a drag begins and so receives these events itself.
  Bind(wxEVT_MOTION, &CProjPropBGAudioPg::OnDragMotion, this);
  Bind(wxEVT_LEFT_UP, &CProjPropBGAudioPg::OnDragEnd, this);
  // When the system takes the capture away, the drag ends without a drop. The true tells
  // StopDragging that there is no capture left to release.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { StopDragging(true); });
}

CProjPropBGAudioPg::~CProjPropBGAudioPg() {
  // The drag must end first, since a window may not be destroyed while it holds the mouse capture.
  // The list is still alive here because child windows are destroyed later, by the base class, so
  // its column widths can be read.
  StopDragging();
  platform::profile::RememberInt("BGMusicCols", "0", m_list->GetColumnWidth(0));
  platform::profile::RememberInt("BGMusicCols", "1", m_list->GetColumnWidth(1));
  Stop();
}

// The rows are built anew from m_tracks and each file is measured again through AddRow, so one
// error box can appear for each track that cannot be opened.
void CProjPropBGAudioPg::ShowValues() {
  m_list->DeleteAllItems();
  for (const std::string& track : m_tracks) AddRow(track);
  m_volume.SetValue(m_nVolume);
  m_repeat->SetValue(m_nRepeat != 0);
  m_modes[0]->SetValue(m_nPlayMode == 0);
  m_modes[1]->SetValue(m_nPlayMode == 1);
  UpdateButtons();
}

// Only the options are read here. The tracks need no reading, because every edit of the list has
// already updated m_tracks. A volume that is refused returns false before the repeat flag and play
// mode are stored.
bool CProjPropBGAudioPg::ReadValues(bool validate) {
  if (!m_volume.GetValue(m_nVolume, validate)) return false;
  m_nRepeat = m_repeat->GetValue();
  // Each mode is stored only if its button is on. If neither is on, m_nPlayMode keeps its former
  // value.
  if (m_modes[0]->GetValue()) m_nPlayMode = 0;
  if (m_modes[1]->GetValue()) m_nPlayMode = 1;
  return true;
}

void CProjPropBGAudioPg::AddRow(const std::string& track) {
  // The row is inserted at the current count, that is at the end, which keeps the row number equal
  // to the index of the track in m_tracks.
  const long row = m_list->InsertItem(m_list->GetItemCount(), wxString::FromUTF8(track));
  uint32_t length = 0;
  std::string error;
  const auto& measure = ProjectSheetHooks().measureSound;
  // Measuring is optional: without the hook the length stays 0. The stored track is a project
  // path, so it is made absolute before the file is opened.
  if (measure && !measure(m_copies.Doc().m_projectResources.GetAbsolutePath(track), length, error)) {
    ShowSoundError(this, error);
    // A failed measurement may have left something in length, so it is set back to 0. The row
    // stays in the list, since removing it would put the rows out of step with m_tracks.
    length = 0;
  }
  m_list->SetItem(row, 1, wxString::FromUTF8(MusicLengthText(length)));
}

void CProjPropBGAudioPg::AddTracks() {
  wxBusyCursor wait;
  m_list->SetFocus();
  std::vector<std::string> paths;
  const auto& choose = ProjectSheetHooks().chooseFiles;
  // The hook may be unset, and a cancelled choice returns false. Either way nothing is added and
  // only the focus and the buttons are refreshed.
  if (choose && choose(this, "Audio", "Music", true, paths)) {
    for (const std::string& path : paths) {
      std::string relative;
      // AddFile turns the chosen path into the relative one that is stored. A file it refuses is
      // passed over and the remaining files are still added.
      if (!m_copies.AddFile(this, path, relative)) continue;
      m_tracks.push_back(relative);
      AddRow(relative);
    }
  }
  m_list->SetFocus();
  UpdateButtons();
}

std::vector<int> CProjPropBGAudioPg::SelectedRows() const {
  std::vector<int> rows;
  // The search starts at -1, before the first row, and continues from each hit, so the rows come
  // out in ascending order. DeleteSelected relies on that order.
  for (long i = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
       i = m_list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    rows.push_back(int(i));
  return rows;
}

void CProjPropBGAudioPg::SelectOnly(const std::vector<int>& rows) {
  // The old selection and focus are cleared on all rows first, because the list allows several
  // selected rows and setting a state on one does not clear it on others.
  for (int i = 0; i < m_list->GetItemCount(); ++i)
    m_list->SetItemState(i, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  for (int row : rows) m_list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  if (!rows.empty()) {
    // The focus goes to the first of the given rows, so the arrow keys continue from there, and
    // that row is scrolled into view. An empty vector just clears the selection.
    m_list->SetItemState(rows.front(), wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    m_list->EnsureVisible(rows.front());
  }
}

// Both columns are copied as text, so the lengths travel with their tracks and need not be
// measured again when the order changes.
std::vector<SMusicRow> CProjPropBGAudioPg::Rows() const {
  std::vector<SMusicRow> rows;
  for (int i = 0; i < m_list->GetItemCount(); ++i)
    rows.push_back({m_list->GetItemText(i, 0).ToStdString(wxConvUTF8),
                    m_list->GetItemText(i, 1).ToStdString(wxConvUTF8)});
  return rows;
}

// Unlike AddRow, this puts back texts that Rows has already collected and opens no file. The
// selection is lost with the old rows, so callers select again afterwards, and they must also call
// RebuildTracks.
void CProjPropBGAudioPg::SetRows(const std::vector<SMusicRow>& rows) {
  m_list->DeleteAllItems();
  for (const SMusicRow& r : rows) {
    const long row = m_list->InsertItem(m_list->GetItemCount(), wxString::FromUTF8(r.track));
    m_list->SetItem(row, 1, wxString::FromUTF8(r.length));
  }
}

// The list is the source here and m_tracks the copy. It must run after each change of the rows,
// because Play looks up its file in m_tracks by row number.
void CProjPropBGAudioPg::RebuildTracks() {
  m_tracks.clear();
  for (int i = 0; i < m_list->GetItemCount(); ++i)
    m_tracks.push_back(m_list->GetItemText(i, 0).ToStdString(wxConvUTF8));
}

void CProjPropBGAudioPg::DeleteSelected(bool fromKey) {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  // Rows are deleted from the bottom up so that the remaining numbers stay valid. With rows 1 and
  // 3 selected, deleting 1 first would turn the old row 3 into row 2.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) m_list->DeleteItem(*it);
  RebuildTracks();
  // After rows 1 and 3 of five are deleted, three rows remain and row 1, formerly row 2, becomes
  // selected. If the first deleted row was at the end of the list, no row has that number any more
  // and nothing is selected.
  if (fromKey && rows.front() < m_list->GetItemCount()) SelectOnly({rows.front()});
  UpdateButtons();
}

void CProjPropBGAudioPg::MoveSelected(int step) {
  const std::vector<int> rows = SelectedRows();
  // Moving is defined for a single row only. With none or several selected, the call does nothing.
  if (rows.size() != 1) return;
  const int from = rows.front(), to = from + step;
  // The step is -1 or 1, so the first row cannot go up and the last cannot go down. This check
  // also protects the swap below from an index outside the vector.
  if (to < 0 || to >= m_list->GetItemCount()) return;
  std::vector<SMusicRow> all = Rows();
  std::swap(all[size_t(from)], all[size_t(to)]);
  SetRows(all);
  RebuildTracks();
  // SetRows has discarded the selection, so the moved row is selected at its new place. Moving row
  // 2 up selects row 1, and pressing the button again carries the same track further.
  SelectOnly({to});
  m_list->SetFocus();
  UpdateButtons();
}

void CProjPropBGAudioPg::DropSelectedOn(int dropRow) {
  std::vector<int> moved;
  // The rows and the selection are both read as arguments before SetRows clears the list.
  // DragMoveRows returns the new order and fills moved with the rows to select afterwards.
  SetRows(DragMoveRows(Rows(), SelectedRows(), dropRow, &moved));
  SelectOnly(moved);
  RebuildTracks();
  UpdateButtons();
}

void CProjPropBGAudioPg::Play() {
  const std::vector<int> rows = SelectedRows();
  if (rows.size() != 1) return;
  const auto& play = ProjectSheetHooks().playSound;
  if (!play) return;
  std::string error;
  // The row number indexes m_tracks directly, which is valid because the two are kept in the same
  // order. The absolute path is built anew for each preview.
  if (!play(m_copies.Doc().m_projectResources.GetAbsolutePath(m_tracks[size_t(rows.front())]),
            error)) {
    ShowSoundError(this, error);
    return;
  }
  // The flag is set only after the hook has succeeded. A failed attempt leaves it as it was, so an
  // earlier preview can still be closed by Stop.
  m_bPreviewing = true;
}

void CProjPropBGAudioPg::Stop() {
  // The preview is closed as well as stopped, so that nothing stays open after the page.
  if (!m_bPreviewing) return;
  // The flag is cleared before the hook is called, so a second Stop, such as the one in the
  // destructor, does nothing.
  m_bPreviewing = false;
  if (ProjectSheetHooks().stopSound) ProjectSheetHooks().stopSound();
}

void CProjPropBGAudioPg::UpdateButtons() {
  // The rules for all six buttons are taken from one function of the row count and the selection,
  // so this must be called after every change of either.
  const SMusicButtons b = MusicButtonsFor(m_list->GetItemCount(), SelectedRows());
  m_add->Enable(b.add);
  m_delete->Enable(b.remove);
  m_play->Enable(b.play);
  m_stop->Enable(b.stop);
  m_up->Enable(b.up);
  m_down->Enable(b.down);
}

int CProjPropBGAudioPg::RowAt(const wxPoint& screen) const {
  int flags = 0;
  const long row = m_list->HitTest(m_list->ScreenToClient(screen), flags);
  // A point that hits no row counts as the last row, so dropping in the blank space below the
  // tracks targets the end. With an empty list the result is 0 - 1 = -1, meaning no row.
  return row >= 0 ? int(row) : m_list->GetItemCount() - 1;
}

void CProjPropBGAudioPg::OnBeginDrag(wxListEvent&) {
  m_bDragging = true;
  // With -1 no row is marked yet, so the first motion over any row counts as a change and
  // highlights it.
  m_nDropRow = -1;
  SetCursor(wxCursor(wxCURSOR_HAND));
  // The capture keeps motion and release events coming to the page even when the pointer leaves
  // it. It is taken only once, because each capture must be matched by one release.
  if (!HasCapture()) CaptureMouse();
}

void CProjPropBGAudioPg::StopDragging(bool captureLost) {
  // The capture is released even if no drag is running, but not after it was lost, since releasing
  // a capture that is no longer held is an error in the toolkit.
  if (!captureLost && HasCapture()) ReleaseMouse();
  if (!m_bDragging) return;
  m_bDragging = false;
  SetCursor(wxNullCursor);
  // The mark is removed only if the row still exists. m_nDropRow itself keeps its value, because
  // OnDragEnd reads it after this call to know where to drop.
  if (m_nDropRow >= 0 && m_nDropRow < m_list->GetItemCount())
    m_list->SetItemState(m_nDropRow, 0, wxLIST_STATE_DROPHILITED);
}

void CProjPropBGAudioPg::OnDragMotion(wxMouseEvent& e) {
  if (!m_bDragging) return e.Skip();
  // The event position is relative to the page while RowAt expects screen coordinates, so it is
  // converted here and then to list coordinates there.
  const wxPoint screen = ClientToScreen(e.GetPosition());
  const int row = RowAt(screen);
  // The highlight is touched only when the pointer reaches another row. This avoids repainting on
  // each motion, and the old mark is cleared before the new one is set, so one row at most is
  // marked.
  if (row != m_nDropRow) {
    if (m_nDropRow >= 0 && m_nDropRow < m_list->GetItemCount())
      m_list->SetItemState(m_nDropRow, 0, wxLIST_STATE_DROPHILITED);
    m_nDropRow = row;
    if (row >= 0) {
      m_list->SetItemState(row, wxLIST_STATE_DROPHILITED, wxLIST_STATE_DROPHILITED);
      m_list->EnsureVisible(row);
    }
  }
}

void CProjPropBGAudioPg::OnDragEnd(wxMouseEvent& e) {
  if (!m_bDragging) return e.Skip();
  // The drag is ended before the drop, so that the capture, cursor and highlight are restored
  // before the rows are rebuilt.
  StopDragging();
  const wxPoint screen = ClientToScreen(e.GetPosition());
  // Releasing the button outside the list cancels the move. Inside it, the row last marked by
  // OnDragMotion is the target.
  if (m_list->GetScreenRect().Contains(screen)) DropSelectedOn(m_nDropRow);
}

// ---- Sound effects ----

CProjPropDefaults::CProjPropDefaults(wxWindow* parent, CResourceCopyLog& copies)
    : CProjectSettingsPage(parent, "SOUND_EFFECTS"), m_copies(copies) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* sounds = new wxStaticBoxSizer(wxVERTICAL, this, "Default Sounds");
  wxWindow* box = sounds->GetStaticBox();
  auto* grid = new wxFlexGridSizer(3, 6, 6);
  grid->AddGrowableCol(1);
  // The first pass builds the row for the mouse-over sound and the second the one for the click
  // sound. The handler captures click by value, so each button remembers its own row after the
  // loop.
  for (int click = 0; click < 2; ++click) {
    grid->Add(new wxStaticText(box, wxID_ANY, click ? "Mouse &click:" : "Mouse &over:"), 0,
              wxALIGN_CENTER_VERTICAL);
    auto* edit = new wxTextCtrl(box, wxID_ANY, "", wxDefaultPosition, wxSize(240, -1),
                                wxTE_READONLY);
    grid->Add(edit, 1, wxEXPAND);
    wxBitmapButton* browse = MakeBrowseButton(box);
    grid->Add(browse);
    browse->Bind(wxEVT_BUTTON, [this, click](wxCommandEvent&) { Browse(click != 0); });
    (click ? m_click : m_over) = edit;
  }
  sounds->Add(grid, 0, wxEXPAND | wxALL, 6);
  top->Add(sounds, 0, wxEXPAND | wxALL, 8);
  auto* volume = new wxStaticBoxSizer(wxHORIZONTAL, this, "Volume");
  volume->Add(new wxStaticText(volume->GetStaticBox(), wxID_ANY, "Effects &volume (0-255):"), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, 4);
  m_volume.Create(volume->GetStaticBox(), volume, 0, 255);
  top->Add(volume, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(top);
}

void CProjPropDefaults::ShowValues() {
  m_click->ChangeValue(wxString::FromUTF8(m_values.clickSound));
  m_over->ChangeValue(wxString::FromUTF8(m_values.overSound));
  m_volume.SetValue(m_values.effectsVolume);
}

// Only the volume is read. The sound names are in read-only fields, and Browse puts a new name
// straight into m_values.
bool CProjPropDefaults::ReadValues(bool validate) {
  return m_volume.GetValue(m_values.effectsVolume, validate);
}

void CProjPropDefaults::Browse(bool click) {
  std::string relative;
  // A cancelled or failed choice returns before anything is changed, so the former sound stays.
  if (!m_copies.ChooseAndAdd(this, "Audio", "Sound Effects", relative)) return;
  (click ? m_values.clickSound : m_values.overSound) = relative;
  ShowValues();
}

// ---- Startup movie ----

CProjPropIntroVideo::CProjPropIntroVideo(wxWindow* parent, CResourceCopyLog& copies)
    : CProjectSettingsPage(parent, "STARTUP_MOVIE"), m_copies(copies) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_playMovie = new wxCheckBox(this, wxID_ANY, "&Play a startup movie");
  top->Add(m_playMovie, 0, wxALL, 6);
  // Windows passed through keep are gathered in m_all, which the play check box enables or
  // disables as a whole. The window is returned so that the call can stand inside Add. The play
  // check box is left out, or it could not be ticked again once cleared.
  auto keep = [this](wxWindow* w) {
    m_all.push_back(w);
    return w;
  };

  auto* movie = new wxStaticBoxSizer(wxVERTICAL, this, "Movie");
  wxWindow* mbox = keep(movie->GetStaticBox());
  auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
  m_types[0] = new wxRadioButton(mbox, wxID_ANY, "&Video file", wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP);
  m_types[1] = new wxRadioButton(mbox, wxID_ANY, "&Flash movie");
  for (wxRadioButton* r : m_types) typeRow->Add(keep(r), 0, wxRIGHT, 12);
  movie->Add(typeRow, 0, wxALL, 3);
  auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
  m_file = new wxTextCtrl(mbox, wxID_ANY, "", wxDefaultPosition, wxSize(260, -1), wxTE_READONLY);
  fileRow->Add(keep(m_file), 1, wxALIGN_CENTER_VERTICAL);
  wxBitmapButton* browse = MakeBrowseButton(mbox);
  fileRow->Add(keep(browse), 0, wxLEFT, 4);
  movie->Add(fileRow, 0, wxEXPAND | wxALL, 3);
  top->Add(movie, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);

  auto* sizes = new wxBoxSizer(wxHORIZONTAL);
  auto* window = new wxStaticBoxSizer(wxVERTICAL, this, "Window Size");
  wxWindow* wbox = keep(window->GetStaticBox());
  const char* windowTexts[] = {"F&ull screen", "Size of the &movie", "Custom si&ze"};
  for (size_t i = 0; i < m_windowModes.size(); ++i) {
    // Only the first button has wxRB_GROUP, so the three form one group of their own. The index is
    // the value of windowMode, so the order of the texts must match the stored numbers.
    m_windowModes[i] = new wxRadioButton(wbox, wxID_ANY, windowTexts[i], wxDefaultPosition,
                                         wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
    window->Add(keep(m_windowModes[i]), 0, wxALL, 2);
  }
  auto* wsize = new wxBoxSizer(wxHORIZONTAL);
  wsize->Add(keep(new wxStaticText(wbox, wxID_ANY, "W:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
  // The window size fields accept the whole 32-bit range, while the movie size fields are created
  // with 10 to 3000.
  m_windowWidth.Create(wbox, wsize, INT32_MIN, INT32_MAX, 50);
  wsize->Add(keep(new wxStaticText(wbox, wxID_ANY, "H:")), 0,
             wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
  m_windowHeight.Create(wbox, wsize, INT32_MIN, INT32_MAX, 50);
  window->Add(wsize, 0, wxALL, 2);
  sizes->Add(window, 1, wxEXPAND | wxRIGHT, 6);

  auto* media = new wxStaticBoxSizer(wxVERTICAL, this, "Movie Size");
  wxWindow* sbox = keep(media->GetStaticBox());
  const char* sizeTexts[] = {"&50%", "&100%", "&200%", "Fit to &window", "Cu&stom size"};
  auto* sizeGrid = new wxGridSizer(2, 2, 8);
  for (size_t i = 0; i < m_sizeModes.size(); ++i) {
    // Here too the index is the stored value, movieSizeMode: 0 is 50% and 4 is the custom size.
    m_sizeModes[i] = new wxRadioButton(sbox, wxID_ANY, sizeTexts[i], wxDefaultPosition,
                                       wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
    sizeGrid->Add(keep(m_sizeModes[i]));
  }
  media->Add(sizeGrid, 0, wxALL, 2);
  auto* msize = new wxBoxSizer(wxHORIZONTAL);
  msize->Add(keep(new wxStaticText(sbox, wxID_ANY, "W:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
  m_movieWidth.Create(sbox, msize, 10, 3000, 50);
  msize->Add(keep(new wxStaticText(sbox, wxID_ANY, "H:")), 0,
             wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
  m_movieHeight.Create(sbox, msize, 10, 3000, 50);
  media->Add(msize, 0, wxALL, 2);
  sizes->Add(media, 1, wxEXPAND);
  top->Add(sizes, 0, wxEXPAND | wxALL, 6);

  auto* style = new wxStaticBoxSizer(wxVERTICAL, this, "Style");
  wxWindow* stbox = keep(style->GetStaticBox());
  m_skip = new wxCheckBox(stbox, wxID_ANY, "Allow &click to skip");
  style->Add(keep(m_skip), 0, wxALL, 2);
  auto* titleRow = new wxBoxSizer(wxHORIZONTAL);
  m_titleBar = new wxCheckBox(stbox, wxID_ANY, "&Title bar:");
  titleRow->Add(keep(m_titleBar), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  m_titleText = new wxTextCtrl(stbox, wxID_ANY);
  titleRow->Add(keep(m_titleText), 1);
  style->Add(titleRow, 0, wxEXPAND | wxALL, 2);
  m_border = new wxCheckBox(stbox, wxID_ANY, "&Border");
  style->Add(keep(m_border), 0, wxALL, 2);
  auto* colourRow = new wxBoxSizer(wxHORIZONTAL);
  colourRow->Add(keep(new wxStaticText(stbox, wxID_ANY, "Background colour:")), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  m_background = new wxColourPickerCtrl(stbox, wxID_ANY);
  colourRow->Add(keep(m_background));
  style->Add(colourRow, 0, wxALL, 2);
  top->Add(style, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  SetSizer(top);
  for (CNumberField* f : {&m_windowWidth, &m_windowHeight, &m_movieWidth, &m_movieHeight}) {
    // The number fields create their edit windows themselves, so these windows did not pass
    // through keep and are added here.
    m_all.push_back(f->Edit());
  }

  m_playMovie->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnPlayMovieClicked(); });
  for (wxRadioButton* r : m_sizeModes)
    r->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateDependentControls(); });
  for (wxRadioButton* r : m_windowModes)
    r->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateDependentControls(); });
  m_titleBar->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateDependentControls(); });
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
}

// The controls are filled with ChangeValue where they hold text, which sends no change event.
// OnPlayMovieClicked must stay last: it reads all controls back into m_values, and run earlier it
// would overwrite values that are not shown yet.
void CProjPropIntroVideo::ShowValues() {
  m_playMovie->SetValue(m_values.play != 0);
  for (size_t i = 0; i < m_types.size(); ++i) m_types[i]->SetValue(int(i) == m_values.movieType);
  m_file->ChangeValue(wxString::FromUTF8(m_values.movieFile));
  for (size_t i = 0; i < m_windowModes.size(); ++i)
    m_windowModes[i]->SetValue(int(i) == m_values.windowMode);
  m_windowWidth.SetValue(m_values.windowWidth);
  m_windowHeight.SetValue(m_values.windowHeight);
  for (size_t i = 0; i < m_sizeModes.size(); ++i)
    m_sizeModes[i]->SetValue(int(i) == m_values.movieSizeMode);
  m_movieWidth.SetValue(m_values.movieWidth);
  m_movieHeight.SetValue(m_values.movieHeight);
  m_skip->SetValue(m_values.clickToSkip != 0);
  m_titleBar->SetValue(m_values.titleBar != 0);
  m_titleText->ChangeValue(wxString::FromUTF8(m_values.titleBarText));
  m_border->SetValue(m_values.border != 0);
  m_background->SetColour(ToColour(m_values.backgroundColor));
  OnPlayMovieClicked();
}

bool CProjPropIntroVideo::ReadValues(bool) {
  // The sizes are taken as typed, without a range.
  m_values.play = m_playMovie->GetValue();
  // A button that is on stores its index. If none of a group is on, the former value stays, and
  // the same holds for the window and movie size modes below.
  for (size_t i = 0; i < m_types.size(); ++i)
    if (m_types[i]->GetValue()) m_values.movieType = int(i);
  for (size_t i = 0; i < m_windowModes.size(); ++i)
    if (m_windowModes[i]->GetValue()) m_values.windowMode = int(i);
  m_windowWidth.GetValue(m_values.windowWidth, false);
  m_windowHeight.GetValue(m_values.windowHeight, false);
  for (size_t i = 0; i < m_sizeModes.size(); ++i)
    if (m_sizeModes[i]->GetValue()) m_values.movieSizeMode = int(i);
  m_movieWidth.GetValue(m_values.movieWidth, false);
  m_movieHeight.GetValue(m_values.movieHeight, false);
  m_values.clickToSkip = m_skip->GetValue();
  m_values.titleBar = m_titleBar->GetValue();
  m_values.titleBarText = Text(m_titleText);
  m_values.border = m_border->GetValue();
  m_values.backgroundColor = FromColour(m_background->GetColour());
  return true;
}

bool CProjPropIntroVideo::LeavePage() {
  // The check runs on m_values, so the controls are read first. The movie name itself is not read,
  // because its field is read-only and m_values.movieFile already holds it.
  ReadValues(false);
  const std::string message = CheckIntroMovie(
      m_values, m_copies.Doc().m_projectResources.GetAbsolutePath(m_values.movieFile));
  if (message.empty()) return true;
  platform::ShowMessageBox(message, platform::MessageButtons::Ok, platform::MessageIcon::Error,
                           "Error", this);
  // After the message the movie field gets the focus with its text selected, and the view is set
  // to the start of the path, since selecting can scroll a long path to its end. False reports
  // that the page did not pass the check.
  m_file->SetFocus();
  m_file->SelectAll();
  m_file->ShowPosition(0);
  return false;
}

void CProjPropIntroVideo::OnPlayMovieClicked() {
  ReadValues(false);
  // All gathered controls first follow the play box. UpdateDependentControls must come after this,
  // because it then sets the controls that have rules of their own, which this loop would
  // otherwise switch back on.
  for (wxWindow* w : m_all) w->Enable(m_values.play != 0);
  for (CNumberField* f : {&m_windowWidth, &m_windowHeight, &m_movieWidth, &m_movieHeight})
    f->Enable(m_values.play != 0);
  UpdateDependentControls();
}

void CProjPropIntroVideo::UpdateDependentControls() {
  ReadValues(false);
  // The rules work on the values just read and return what to enable. The border box is also set
  // from m_values again afterwards, so a change the rules make to that flag becomes visible.
  const SIntroEnabling e = ApplyIntroRules(m_values);
  m_movieWidth.Enable(e.movieSize);
  m_movieHeight.Enable(e.movieSize);
  m_titleText->Enable(e.titleText);
  m_windowWidth.Enable(e.windowSize);
  m_windowHeight.Enable(e.windowSize);
  m_border->Enable(e.border);
  m_border->SetValue(m_values.border != 0);
}

void CProjPropIntroVideo::OnBrowse() {
  // Reading first makes movieType follow the radio buttons, so the kind of file offered matches
  // the current choice: 1, the second button, asks for Flash and 0 for videos.
  ReadValues(false);
  std::string relative;
  if (!m_copies.ChooseAndAdd(this, m_values.movieType == 1 ? "Flash" : "Videos", "", relative))
    return;
  m_values.movieFile = relative;
  m_file->ChangeValue(wxString::FromUTF8(relative));
}
