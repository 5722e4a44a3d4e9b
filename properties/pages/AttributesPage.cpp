/*
 * Edits the name, state, position, size, tooltip, cursor and sounds shared by the design objects.
 * OnSetActive copies the object into page members and then into the controls; OnKillActive reads
 * the controls back, checks them and writes everything but the name to the object. The name waits
 * for StoreToObject, because a rename also touches scripts and the page's selection. Width and
 * height influence each other through the aspect ratio, or through the font size for a label, so
 * typed and spun sizes take their own paths. The rules at the top need no window and can be called
 * without the page.
 */
#include "properties/pages/AttributesPage.h"

#include <cmath>

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "foundation/FlashMovieInfo.h"
#include "foundation/RasterImage.h"
#include "objects/ButtonFile.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraFlashObject.h"
#include "objects/KivraHotspotObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraPluginObject.h"
#include "objects/KivraTextObject.h"
#include "objects/KivraVideoObject.h"
#include "platform/framework/Prompt.h"
#include "properties/PropTextMeasurer.h"
#include "properties/ScriptRefRenamer.h"
#include "properties/pages/KWS50Edit.h"
#include "properties/pages/PageControls.h"
#include "properties/pages/PageIcons.h"
#include "properties/pages/PageServices.h"
#include "properties/pages/SpellCheckEdit.h"

namespace {

using namespace pagecontrols;

// Object strings are UTF-8, and controls use wxString. Text crosses between them through these two
// helpers so that names outside ASCII survive the trip.
wxString W(const std::string& s) { return wxString::FromUTF8(s); }
std::string U(const wxString& s) { return s.ToStdString(wxConvUTF8); }

// Compares through wxString so that letter case is also ignored for characters that take several
// bytes in UTF-8.
bool SameNoCase(const std::string& a, const std::string& b) {
  return W(a).CmpNoCase(W(b)) == 0;
}

// The position in this list is the number stored in the object's Cursor, since the page saves the
// selected index. Reordering or inserting names would change the cursor of existing objects.
const char* const kCursors[] = {"Arrow",  "Hand",   "Black Arrow", "Crosshair", "Explore",
                                "Help",   "Magnify", "Media",      "Money",     "Notepad",
                                "Pencil", "Printer", "Speaker",    "Up Arrow"};

// The order gives the stored mode: 0 None, 1 Standard, 2 Custom. CheckAttributes and ApplyRules
// test for 2, so the entries must keep their places.
wxChoice* SoundModeChoice(wxWindow* parent, int id) {
  auto* c = new wxChoice(parent, id);
  for (const char* s : {"None", "Standard", "Custom"}) c->Append(s);
  return c;
}

}  // namespace

// ---- Rules without a window ----

SAttributeFeatures AttributeFeaturesOf(int32_t kind) {
  // The result drives CreateControls, ApplyRules and the sound transfer. A kind not listed gets
  // the default value. A kind that is given sounds here also needs a case in ObjectSoundFields, or
  // its sound fields are neither loaded nor stored.
  switch (kind) {
    case DOT_BUTTON:
    case DOT_LABEL:
    case DOT_PARAGRAPH:
    case DOT_IMAGE:
    case DOT_HOTSPOT:
    case DOT_PLUGIN:
      return {true, true, true};
    case DOT_VIDEO:
      return {true, false, true};
    case DOT_FLASH:
    case DOT_INPUT:
    case DOT_LISTBOX:
    case DOT_COMBOBOX:
    case DOT_PROGRESS:
    case DOT_TREE:
      return {false, true, false};
    default:
      return {};
  }
}

std::string AttributeKindWord(int32_t kind) {
  // Indexed directly by the kind number, so the words must follow the order of the kind constants
  // from 0 to DOT_TREE. The plugin kind lies outside that run and is handled separately; an
  // unknown kind gives an empty word.
  static const char* const words[] = {"BUTTON", "LABEL",   "PARAGRAPH", "IMAGE",   "FLASH",
                                      "VIDEO",  "WEB",     "INPUT",     "HOTSPOT", "LISTBOX",
                                      "COMBOBOX", "PROGRESS", "TREE"};
  if (kind >= 0 && kind <= DOT_TREE) return words[kind];
  return kind == DOT_PLUGIN ? "PLUGIN" : "";
}

// Hands out pointers into the object, so the same code can read and write the sounds of classes
// that keep them in separate members. The pointers are good while the object lives. For a kind
// without sounds it returns false and leaves f untouched.
bool ObjectSoundFields(CKivraBaseObject& object, SSoundFields& f) {
  // The lambda is generic because the file names are spelled alike in these classes, while the
  // mode members are passed in: the hotspot spells its own differently.
  auto take = [&f](auto& o, int32_t& overMode, int32_t& clickMode) {
    f = {&overMode, &o.MouseOverSound, &clickMode, &o.MouseClickSound};
    return true;
  };
  switch (object.Type) {
    case DOT_BUTTON: {
      auto& o = static_cast<CKivraButtonObject&>(object);
      return take(o, o.MouseOverSndMode, o.MouseClickSndMode);
    }
    case DOT_LABEL: {
      auto& o = static_cast<CKivraTextObject&>(object);
      return take(o, o.MouseOverSndMode, o.MouseClickSndMode);
    }
    case DOT_PARAGRAPH: {
      auto& o = static_cast<CKivraParagraphObject&>(object);
      return take(o, o.MouseOverSndMode, o.MouseClickSndMode);
    }
    case DOT_IMAGE: {
      auto& o = static_cast<CKivraImageObject&>(object);
      return take(o, o.MouseOverSndMode, o.MouseClickSndMode);
    }
    case DOT_VIDEO: {
      auto& o = static_cast<CKivraVideoObject&>(object);
      return take(o, o.MouseOverSndMode, o.MouseClickSndMode);
    }
    case DOT_HOTSPOT: {
      auto& o = static_cast<CKivraHotspotObject&>(object);
      return take(o, o.MouseOverSoundMode, o.MouseClickSoundMode);
    }
    case DOT_PLUGIN: {
      auto& o = static_cast<CKivraPluginObject&>(object);
      return take(o, o.MouseOverSndMode, o.MouseClickSndMode);
    }
    default:
      return false;
  }
}

// Reports the first problem found, in a fixed order: duplicate name, empty name, click file,
// highlight file. With both sound files missing, the click file is therefore named. A missing
// nameUsed function skips the duplicate test, and the sound tests apply only to kinds with sounds.
EAttributeCheck CheckAttributes(const SAttributeValues& v, const std::string& currentName,
                                const std::function<bool(const std::string&)>& nameUsed) {
  // A change of letter case alone is the same object's name.
  if (!SameNoCase(v.name, currentName) && nameUsed && nameUsed(v.name))
    return EAttributeCheck::DuplicateName;
  if (v.name.empty()) return EAttributeCheck::EmptyName;
  if (v.hasSounds && v.clickMode == 2 && v.clickFile.empty()) return EAttributeCheck::ClickSoundFile;
  if (v.hasSounds && v.overMode == 2 && v.overFile.empty()) return EAttributeCheck::HighlightSoundFile;
  return EAttributeCheck::Ok;
}

SCheckMessage AttributeCheckMessage(EAttributeCheck check) {
  switch (check) {
    case EAttributeCheck::DuplicateName:
      return {"That object name has already been used on this page.", "Duplicate Object Name"};
    case EAttributeCheck::EmptyName:
      return {"\"Object Name\" - Must contain at least one character.", "Data validation failed"};
    case EAttributeCheck::ClickSoundFile:
    case EAttributeCheck::HighlightSoundFile:
      return {"You must specify a sound filename for Custom mode.", "Validation Error"};
    case EAttributeCheck::Ok:
      break;
  }
  return {"", ""};
}

bool AspectPartner(const CKivraBaseObject& object, bool typedWidth, int32_t value, int32_t& other) {
  if (!object.MaintainAspectRatio || object.WidthRatio == -1.0f) return false;
  const double ratio = typedWidth ? object.HeightRatio : object.WidthRatio;
  const double v = std::round(static_cast<double>(value) * ratio);
  // Tested before the cast, because converting a double that is not finite or is out of range to
  // an integer is undefined in C++.
  if (!std::isfinite(v) || v < INT32_MIN || v > INT32_MAX) return false;
  other = static_cast<int32_t>(v);
  return true;
}

// Finds the natural size of the object's media. Width and height are written only together with a
// true result, so a caller can keep its old values on failure. Buttons and Flash movies fall back
// to a fixed size, while images and videos report failure.
bool OriginalObjectSize(CKivraBaseObject& object, bool videoControls, int32_t& width,
                        int32_t& height) {
  switch (object.Type) {
    case DOT_BUTTON: {
      auto& b = static_cast<CKivraButtonObject&>(object);
      int w = 0, h = 0;
      // A button already loaded answers from memory. Otherwise the file is opened in a temporary,
      // so asking for the size does not change the object.
      if (b.FileLoaded) {
        b.ButtonFile.GetImageSize(w, h);
      } else {
        CButtonFile file;
        if (!b.Filename.empty() && file.Load(PageServices().GetAbsolutePath(b.Filename)))
          file.GetImageSize(w, h);
      }
      // Covers a missing name, a failed load and a file with no usable size alike: the button
      // becomes 150 by 50.
      if (w <= 0 || h <= 0) w = 150, h = 50;
      width = w, height = h;
      return true;
    }
    case DOT_IMAGE: {
      const auto& i = static_cast<CKivraImageObject&>(object);
      CRasterImage image;
      if (i.Filename.empty() ||
          image.LoadFromFile(PageServices().GetAbsolutePath(i.Filename)) != 0 || image.IsEmpty())
        return false;
      width = image.GetWidth(), height = image.GetHeight();
      return true;
    }
    case DOT_FLASH: {
      const auto& f = static_cast<CKivraFlashObject&>(object);
      int w = 0, h = 0;
      CFlashMovieInfo info;
      if (!f.Filename.empty() && info.Open(PageServices().GetAbsolutePath(f.Filename)))
        info.GetFrameSize(&h, &w);
      // The 200 by 150 default needs both sides to be zero. After that each side is raised to at
      // least 20, so a frame of 0 by 300 gives 20 by 300.
      if (w == 0 && h == 0) w = 200, h = 150;
      width = std::max(20, w), height = std::max(20, h);
      return true;
    }
    case DOT_VIDEO: {
      const auto& v = static_cast<CKivraVideoObject&>(object);
      if (!g_pDesignDoc || v.MovieFile.empty()) return false;
      int32_t w = 0, h = 0;
      // The size depends on whether the player's controls are shown, so the caller passes the
      // setting it wants measured.
      g_pDesignDoc->GetVideoFrameSize(PageServices().GetAbsolutePath(v.MovieFile), w, h, videoControls);
      if (w == 0 || h == 0) return false;
      width = w, height = h;
      return true;
    }
    default:
      return false;
  }
}

// ---- The page ----

void CObPropAttributes::LoadFromObject() {
  // Everything except the name is read again on each activation, so changes made to the object
  // while another page was active show up.
  CKivraBaseObject& o = *m_pObject;
  // A name accepted when the page was left waits for OK.
  if (!m_bLoaded) m_strName = o.Name;
  m_bLoaded = true;
  m_bEnabled = o.Enabled;
  m_bVisible = o.VisibleAtRunTime;
  m_nLeft = o.Left;
  m_nTop = o.Top;
  // The object stores its edges, while the page works with sizes. Left 10 and Right 210 are shown
  // as a width of 200; Apply turns this back.
  m_nWidth = o.Right - o.Left;
  m_nHeight = o.Bottom - o.Top;
  m_strTooltip = o.ToolTip;
  m_nCursor = o.Cursor;
  m_features = AttributeFeaturesOf(o.Type);
  SSoundFields s;
  if (m_features.sounds && ObjectSoundFields(o, s)) {
    m_nOverMode = *s.overMode;
    m_strOverFile = *s.overFile;
    m_nClickMode = *s.clickMode;
    m_strClickFile = *s.clickFile;
  }
  SetHelpTopic(AttributeKindWord(o.Type) + "_ATTRIBUTES");
}

// The order matters: the members are loaded first, then shown, and ApplyRules comes last because
// it reads the modes from the controls.
void CObPropAttributes::OnSetActive() {
  if (!m_pObject) return;
  LoadFromObject();
  TransferDataToWindow();
  ApplyRules();
}

// m_features must already match the object when this runs, since the last part hides or greys
// controls by it. The controls are created for every kind, hidden ones included, so the transfer
// methods need no null tests.
void CObPropAttributes::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* upper = new wxBoxSizer(wxHORIZONTAL);

  auto* left = new wxBoxSizer(wxVERTICAL);
  auto* ident = new wxStaticBoxSizer(wxVERTICAL, this, "Identification");
  auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
  nameRow->Add(new wxStaticText(ident->GetStaticBox(), wxID_ANY, "Name:"), 0,
               wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_pName = new CKWS50Edit(ident->GetStaticBox(), IDC_NAME);
  m_pName->SetMinSize(wxSize(180, -1));
  nameRow->Add(m_pName, 1, wxALIGN_CENTER_VERTICAL);
  ident->Add(nameRow, 0, wxEXPAND | wxALL, 4);
  left->Add(ident, 0, wxEXPAND | wxBOTTOM, 4);
  auto* state = new wxStaticBoxSizer(wxVERTICAL, this, "State");
  m_pEnabled = new wxCheckBox(state->GetStaticBox(), IDC_ENABLED, "Enabled");
  m_pVisible = new wxCheckBox(state->GetStaticBox(), IDC_VISIBLE, "Visible");
  state->Add(m_pEnabled, 0, wxALL, 3);
  state->Add(m_pVisible, 0, wxALL, 3);
  left->Add(state, 1, wxEXPAND);
  upper->Add(left, 1, wxEXPAND | wxRIGHT, 8);

  auto* position = new wxStaticBoxSizer(wxVERTICAL, this, "Position and size");
  wxWindow* pb = position->GetStaticBox();
  auto* grid = new wxFlexGridSizer(4, 4, 8);
  grid->Add(new wxStaticText(pb, wxID_ANY, "Left:"), 0, wxALIGN_CENTER_VERTICAL);
  // Positions may be negative, so an object can start off the page, from -6000 to 6000. Sizes run
  // from 0 to 6000.
  m_left.Create(pb, IDC_LEFT, IDC_LEFT_SPIN, -6000, 6000, grid);
  grid->Add(new wxStaticText(pb, wxID_ANY, "Width:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
  m_width.Create(pb, IDC_WIDTH, IDC_WIDTH_SPIN, 0, 6000, grid);
  grid->Add(new wxStaticText(pb, wxID_ANY, "Top:"), 0, wxALIGN_CENTER_VERTICAL);
  m_top.Create(pb, IDC_TOP, IDC_TOP_SPIN, -6000, 6000, grid);
  grid->Add(new wxStaticText(pb, wxID_ANY, "Height:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
  m_height.Create(pb, IDC_HEIGHT, IDC_HEIGHT_SPIN, 0, 6000, grid);
  position->Add(grid, 0, wxALL, 4);
  m_pRestore = new wxBitmapButton(pb, IDC_RESTORE,
                                  wxArtProvider::GetBitmap(wxART_UNDO, wxART_BUTTON, wxSize(16, 16)));
  m_pRestore->SetToolTip("Restore original size");
  m_pRestore->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RestoreOriginalSize(); });
  position->Add(m_pRestore, 0, wxALL, 4);
  upper->Add(position, 0, wxEXPAND);
  top->Add(upper, 0, wxEXPAND | wxALL, 4);

  // Width and height get the same handlers, with the loop variable captured by value because the
  // handlers outlive the loop. Focus or a text change marks the field as pending; leaving it runs
  // SizeTyped, which clears the mark.
  for (bool width : {true, false}) {
    SIntEdit& e = width ? m_width : m_height;
    e.edit->Bind(wxEVT_SET_FOCUS, [this, width](wxFocusEvent& ev) {
      (width ? m_bWidthTyped : m_bHeightTyped) = true;
      ev.Skip();
    });
    e.edit->Bind(wxEVT_TEXT, [this, width](wxCommandEvent& ev) {
      (width ? m_bWidthTyped : m_bHeightTyped) = true;
      ev.Skip();
    });
    // The partner side is worked out on leaving the field, not at each key. Typing 250 would
    // otherwise refit for 2 and then 25 on the way.
    e.edit->Bind(wxEVT_KILL_FOCUS, [this, width](wxFocusEvent& ev) {
      if (width ? m_bWidthTyped : m_bHeightTyped) SizeTyped(width);
      ev.Skip();
    });
    // Before the spin changes its value, so that a label's refit can keep the change out.
    auto spun = [this, width](wxSpinEvent& ev) {
      // A veto stops the spin button from taking the new position. SizeSpun asks for it when it
      // has already filled the fields itself.
      if (!SizeSpun(width, ev.GetPosition())) ev.Veto();
    };
    e.spin->Bind(wxEVT_SPIN_UP, spun);
    e.spin->Bind(wxEVT_SPIN_DOWN, spun);
  }

  m_pFeedbackBox = new wxStaticBoxSizer(wxVERTICAL, this, "Feedback");
  wxWindow* fb = m_pFeedbackBox->GetStaticBox();
  fb->SetId(IDC_FEEDBACK);
  auto* fgrid = new wxFlexGridSizer(3, 4, 8);
  fgrid->AddGrowableCol(1);
  m_pTooltipLabel = new wxStaticText(fb, IDC_TOOLTIP_LABEL, "Tooltip:");
  fgrid->Add(m_pTooltipLabel, 0, wxALIGN_CENTER_VERTICAL);
  m_pTooltip = new CSpellCheckEdit(fb, IDC_TOOLTIP);
  fgrid->Add(m_pTooltip, 1, wxEXPAND);
  m_pSpell = MakeIconButton(fb, IDC_SPELL, PageIcon::Spell, "Spellcheck text");
  m_pSpell->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SpellCheck(m_pTooltip); });
  fgrid->Add(m_pSpell, 0);
  m_pCursorLabel = new wxStaticText(fb, IDC_CURSOR_LABEL, "Mouse cursor:");
  fgrid->Add(m_pCursorLabel, 0, wxALIGN_CENTER_VERTICAL);
  m_pCursor = new wxChoice(fb, IDC_CURSOR);
  for (const char* c : kCursors) m_pCursor->Append(c);
  fgrid->Add(m_pCursor, 0);
  fgrid->AddSpacer(0);
  m_pFeedbackBox->Add(fgrid, 0, wxEXPAND | wxALL, 4);
  top->Add(m_pFeedbackBox, 0, wxEXPAND | wxALL, 4);

  m_pSoundsBox = new wxStaticBoxSizer(wxVERTICAL, this, "Sounds");
  wxWindow* sb = m_pSoundsBox->GetStaticBox();
  sb->SetId(IDC_SOUNDS);
  auto* sgrid = new wxFlexGridSizer(5, 4, 6);
  sgrid->AddGrowableCol(3);
  // Builds one row and returns its controls through the reference parameters. The handlers bound
  // inside capture click by value, because they run long after this local function is gone.
  auto soundRow = [&](const char* title, int modeId, wxChoice*& mode, int labelId, wxWindow*& label,
                      int fileId, CKWS50Edit*& file, int browseId, wxBitmapButton*& browse, bool click) {
    sgrid->Add(new wxStaticText(sb, wxID_ANY, title), 0, wxALIGN_CENTER_VERTICAL);
    mode = SoundModeChoice(sb, modeId);
    // Switching to or from Custom enables or greys the file controls of the row at once.
    mode->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyRules(); });
    sgrid->Add(mode, 0);
    label = new wxStaticText(sb, labelId, "File:");
    sgrid->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    file = new CKWS50Edit(sb, fileId);
    file->SetMinSize(wxSize(200, -1));
    sgrid->Add(file, 1, wxEXPAND);
    browse = MakeIconButton(sb, browseId, PageIcon::Browse, "Browse for file");
    browse->Bind(wxEVT_BUTTON, [this, click](wxCommandEvent&) { BrowseSound(click); });
    sgrid->Add(browse, 0);
  };
  soundRow("Highlight:", IDC_OVERMODE, m_pOverMode, IDC_OVERFILE_LABEL, m_pOverLabel, IDC_OVERFILE,
           m_pOverFile, IDC_OVERBROWSE, m_pOverBrowse, false);
  soundRow("Click:", IDC_CLICKMODE, m_pClickMode, IDC_CLICKFILE_LABEL, m_pClickLabel, IDC_CLICKFILE,
           m_pClickFile, IDC_CLICKBROWSE, m_pClickBrowse, true);
  m_pSoundsBox->Add(sgrid, 0, wxEXPAND | wxALL, 4);
  top->Add(m_pSoundsBox, 0, wxEXPAND | wxALL, 4);

  // What the kind does not have is hidden or greyed once; the rest follows the values.
  if (m_pObject) {
    if (!m_features.sounds) top->Hide(m_pSoundsBox);
    // A box with nothing to offer is hidden whole. If one half applies, the box stays and the
    // other half is greyed.
    if (!m_features.tooltip && !m_features.cursor) {
      top->Hide(m_pFeedbackBox);
    } else if (!m_features.tooltip) {
      for (wxWindow* w : {m_pTooltipLabel, static_cast<wxWindow*>(m_pTooltip), static_cast<wxWindow*>(m_pSpell)})
        w->Disable();
    } else if (!m_features.cursor) {
      m_pCursorLabel->Disable();
      m_pCursor->Disable();
    }
    // A locked or pinned object cannot be moved or resized by typing. The fields still show its
    // values, and these are read back and stored like the others.
    if (m_pObject->Locked || m_pObject->Pin)
      for (SIntEdit* e : {&m_left, &m_top, &m_width, &m_height}) e->Enable(false);
    if (m_pObject->Type == DOT_HOTSPOT) m_pVisible->Hide();
    const int32_t t = m_pObject->Type;
    // These are the four kinds for which OriginalObjectSize has a case; for the others the button
    // would do nothing.
    m_pRestore->Enable(t == DOT_BUTTON || t == DOT_IMAGE || t == DOT_FLASH || t == DOT_VIDEO);
  }
  SetSizerAndFit(top);
}

// Looks at the choices on screen, not at the members, so it is right while the user is still
// changing them. Mode 2 is Custom, the one mode that uses a file.
void CObPropAttributes::ApplyRules() {
  if (!m_features.sounds) return;
  const bool over = m_pOverMode->GetSelection() == 2, click = m_pClickMode->GetSelection() == 2;
  m_pOverFile->Enable(over);
  m_pOverBrowse->Enable(over);
  m_pOverLabel->Enable(over);
  m_pClickFile->Enable(click);
  m_pClickBrowse->Enable(click);
  m_pClickLabel->Enable(click);
}

// Text goes in through ChangeValue, which raises no text event, so filling the page is not taken
// for typing.
bool CObPropAttributes::TransferDataToWindow() {
  m_pName->ChangeValue(W(m_strName));
  m_pEnabled->SetValue(m_bEnabled != 0);
  m_pVisible->SetValue(m_bVisible != 0);
  m_left.Set(m_nLeft);
  m_top.Set(m_nTop);
  m_width.Set(m_nWidth);
  m_height.Set(m_nHeight);
  m_pTooltip->ChangeValue(W(m_strTooltip));
  SetChoice(m_pCursor, m_nCursor);
  SetChoice(m_pOverMode, m_nOverMode);
  SetChoice(m_pClickMode, m_nClickMode);
  m_pOverFile->ChangeValue(W(m_strOverFile));
  m_pClickFile->ChangeValue(W(m_strClickFile));
  return true;
}

bool CObPropAttributes::TransferDataFromWindow() {
  int32_t l = 0, t = 0, w = 0, h = 0;
  // The four numbers are read into locals before a member is touched. If one cannot be read, the
  // page's values stay as they were and the caller gets false.
  if (!m_left.Get(l) || !m_top.Get(t) || !m_width.Get(w) || !m_height.Get(h)) return false;
  m_nLeft = l, m_nTop = t, m_nWidth = w, m_nHeight = h;
  m_strName = U(m_pName->GetValue());
  m_bEnabled = m_pEnabled->GetValue() ? 1 : 0;
  m_bVisible = m_pVisible->GetValue() ? 1 : 0;
  m_strTooltip = U(m_pTooltip->GetValue());
  m_nCursor = m_pCursor->GetSelection();
  m_nOverMode = m_pOverMode->GetSelection();
  m_nClickMode = m_pClickMode->GetSelection();
  m_strOverFile = U(m_pOverFile->GetValue());
  m_strClickFile = U(m_pClickFile->GetValue());
  return true;
}

// Returning false keeps the user on this page. Without an object there is nothing to check or
// store, and leaving is allowed.
bool CObPropAttributes::OnKillActive() {
  if (!TransferDataFromWindow()) return false;
  if (!m_pObject) return true;
  SAttributeValues v;
  v.name = m_strName;
  v.hasSounds = m_features.sounds;
  v.overMode = m_nOverMode, v.clickMode = m_nClickMode;
  v.overFile = m_strOverFile, v.clickFile = m_strClickFile;
  // The name already stored in the object is passed as the current one, so an unchanged name does
  // not count as a duplicate of itself. Without an open document no name counts as used.
  const EAttributeCheck check = CheckAttributes(v, m_pObject->Name, [](const std::string& name) {
    return g_pDesignDoc && g_pDesignDoc->ObjectNameExists(name);
  });
  if (check == EAttributeCheck::Ok) {
    // Leaving the page updates the object but not its name, which stays in m_strName until
    // StoreToObject.
    Apply(false);
    return true;
  }
  const SCheckMessage m = AttributeCheckMessage(check);
  platform::ShowMessageBox(m.text, platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                           m.caption, this);
  switch (check) {
    case EAttributeCheck::EmptyName:
      // An empty name is replaced by the object's present one, selected so that typing overwrites
      // it. For the other problems the user's entry stays and the field concerned gets the focus.
      m_strName = m_pObject->Name;
      m_pName->ChangeValue(W(m_strName));
      m_pName->SetFocus();
      m_pName->SelectAll();
      m_pName->ShowPosition(0);
      break;
    case EAttributeCheck::ClickSoundFile:
      m_pClickFile->SetFocus();
      break;
    case EAttributeCheck::HighlightSoundFile:
      m_pOverFile->SetFocus();
      break;
    default:
      m_pName->SetFocus();
      break;
  }
  return false;
}

void CObPropAttributes::StoreToObject() { Apply(true); }

// Writes the page members to the object. StoreToObject passes true and is the one route by which a
// rename happens; an empty or unchanged name is ignored.
void CObPropAttributes::Apply(bool withName) {
  if (!m_pObject) return;
  CKivraBaseObject& o = *m_pObject;
  if (withName && !m_strName.empty() && m_strName != o.Name) RenameTo(m_strName);
  o.Enabled = m_bEnabled;
  o.VisibleAtRunTime = m_bVisible;
  o.Left = m_nLeft;
  o.Top = m_nTop;
  // A size still pending is settled before the right and bottom edges are computed, since
  // SizeTyped can change m_nWidth and m_nHeight. This covers leaving the page while the field
  // still has the focus.
  if (m_bWidthTyped) SizeTyped(true);
  if (m_bHeightTyped) SizeTyped(false);
  o.Right = o.Left + m_nWidth;
  o.Bottom = o.Top + m_nHeight;
  o.ToolTip = m_strTooltip;
  o.Cursor = m_nCursor;
  SSoundFields s;
  if (m_features.sounds && ObjectSoundFields(o, s)) {
    *s.overMode = m_nOverMode;
    *s.overFile = m_strOverFile;
    *s.clickMode = m_nClickMode;
    *s.clickFile = m_strClickFile;
  }
}

// Renames the references in scripts first, with the old name still on the object, and then the
// object itself. Without a document only the object's name changes.
void CObPropAttributes::RenameTo(const std::string& name) {
  const std::string oldName = m_pObject->Name;
  CDesignDoc* doc = g_pDesignDoc;
  if (doc) {
    CScriptRefRenamer renamer;
    renamer.Rename(*doc, oldName, name, false, m_pObject->Type, doc->GetCurrentPageIndex());
  }
  m_pObject->Name = name;
  if (CKivraMenuPage* page = doc ? doc->GetCurrentPage() : nullptr) {
    // The page is told its selection by name, so it is cleared and set again with the new one; the
    // old name would no longer match the object.
    page->ClearSelection(0);
    page->SetPrimarySelection(name, 0);
  }
}

// A measurer supplied from outside is preferred. Otherwise one is made at first need and kept by
// the page, so pages that never refit a label do not create it.
IPropTextMeasurer* CObPropAttributes::Measurer() {
  if (m_pMeasurer) return m_pMeasurer;
  if (!m_ownMeasurer) m_ownMeasurer = MakeDCTextMeasurer();
  return m_ownMeasurer.get();
}

// Changes a label's font to suit a new width or height. This works on the object itself, so the
// label changes before Apply runs. The position and size are then read back into the page.
void CObPropAttributes::RefitLabel(bool width, int32_t value, bool typed) {
  auto& label = static_cast<CKivraTextObject&>(*m_pObject);
  // The label's own position is the page's until it is applied.
  const int32_t dx = m_nLeft - label.Left, dy = m_nTop - label.Top;
  // Both edges move by the same amount, so the label's size is kept. With Left 10 on the label and
  // 30 on the page, dx is 20 and Right moves by 20 too.
  label.Left += dx, label.Right += dx, label.Top += dy, label.Bottom += dy;
  // Only a size typed for an upright label is the target; a spin click, and any size of a
  // turned label, steps the font once in its direction from the label's current size.
  const bool upright = label.Orientation == 0 || label.Orientation == 180;
  if (typed && upright)
    RefitLabelToSize(label, width, value, Measurer());
  else
    RefitLabelTowards(label, width, value, Measurer());
  // All four values are taken back, because a different font size changes both dimensions, not
  // just the one that was edited.
  m_nLeft = label.Left, m_nTop = label.Top;
  m_nWidth = label.Right - label.Left;
  m_nHeight = label.Bottom - label.Top;
  m_left.Set(m_nLeft);
  m_top.Set(m_nTop);
  m_width.Set(m_nWidth);
  m_height.Set(m_nHeight);
}

// Takes over a width or height typed into its field. The pending mark is cleared first, so the
// same entry is not handled again by a later focus loss or by Apply.
void CObPropAttributes::SizeTyped(bool width) {
  (width ? m_bWidthTyped : m_bHeightTyped) = false;
  if (!m_pObject) return;
  int32_t value = 0;
  SIntEdit& edit = width ? m_width : m_height;
  long v = 0;
  // Blanks at both ends are ignored. Text that is not a whole number, or does not fit 32 bits,
  // leaves the page's size as it was. The range test is needed where long has 64 bits.
  if (!edit.edit->GetValue().Trim().Trim(false).ToLong(&v) || v < INT32_MIN || v > INT32_MAX) return;
  value = static_cast<int32_t>(v);
  (width ? m_nWidth : m_nHeight) = value;
  if (m_pObject->Type == DOT_LABEL) {
    // A label settles both sides through its font, so the aspect ratio is not applied to it.
    RefitLabel(width, value, true);
    return;
  }
  int32_t other = 0;
  // Without a kept ratio the other side stays as it is. Otherwise both the member and the field
  // are updated, so that the two agree.
  if (!AspectPartner(*m_pObject, width, value, other)) return;
  (width ? m_nHeight : m_nWidth) = other;
  (width ? m_height : m_width).Set(other);
}

// Handles a spin click before the spin button takes the new value. True lets the click go through,
// and false makes the caller veto it.
bool CObPropAttributes::SizeSpun(bool width, int32_t value) {
  if (!m_pObject) return true;
  const int32_t current = width ? m_nWidth : m_nHeight;
  // The fields may hold what was typed since the last read.
  long shown = current;
  (width ? m_width : m_height).edit->GetValue().ToLong(&shown);
  // A click that leads to the value already shown changes nothing, so no refit or ratio is worked
  // out for it.
  if (value == shown) return true;
  (width ? m_nWidth : m_nHeight) = static_cast<int32_t>(shown);
  (width ? m_bWidthTyped : m_bHeightTyped) = false;
  if (m_pObject->Type == DOT_LABEL) {
    // The refit has already put the resulting size into the fields. If a click from 100 to 101 led
    // to a font that is 108 wide, letting the spin go on would write 101 over it.
    RefitLabel(width, value, false);
    return false;
  }
  (width ? m_nWidth : m_nHeight) = value;
  int32_t other = 0;
  // The spun side is left for the spin button to show; the partner side has to be set here.
  if (AspectPartner(*m_pObject, width, value, other)) {
    (width ? m_nHeight : m_nWidth) = other;
    (width ? m_height : m_width).Set(other);
  }
  return true;
}

void CObPropAttributes::BrowseSound(bool click) {
  BrowseInto(click ? m_pClickFile : m_pOverFile, "Audio", "Sound Effects", nullptr);
}

// Puts the media's own size into the page. The aspect ratio is not applied, because both sides
// come from the media. The object itself gets the new size at the next Apply.
void CObPropAttributes::RestoreOriginalSize() {
  if (!m_pObject) return;
  // For a video the callback, when set, supplies the present choice about showing controls;
  // otherwise the value stored in the object is used. Other kinds ignore the flag.
  bool controls = false;
  if (m_pObject->Type == DOT_VIDEO)
    controls = m_videoControls ? m_videoControls()
                               : static_cast<CKivraVideoObject*>(m_pObject)->ShowControls != 0;
  int32_t w = 0, h = 0;
  // When no size can be found, the fields and the page members stay as they were.
  if (!OriginalObjectSize(*m_pObject, controls, w, h)) return;
  m_nWidth = w, m_nHeight = h;
  m_width.Set(w);
  m_height.Set(h);
  // Clears the marks after the fields are filled, so that a size typed earlier, or a mark set
  // while filling them, does not make Apply run SizeTyped on the restored size.
  m_bWidthTyped = m_bHeightTyped = false;
}
