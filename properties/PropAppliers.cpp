// The property applier: the reverse of the builders over the same rows. An apply first decides
// whether the value changes anything; only then is an undo step recorded, and the owner's XML
// compared before and after says what the pane must refresh.
#include <algorithm>
#include <cctype>
#include <tuple>

#include "document/CheckPointInfo.h"
#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "foundation/XmlDocument.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraTextObject.h"
#include "objects/KivraVideoObject.h"
#include "properties/ObjectRename.h"
#include "properties/PropTables.h"
#include "properties/PropValues.h"
#include "properties/PropertyModel.h"
#include "properties/ScriptRefRenamer.h"

namespace {

// Growing stops at a font height of -1000, so that a text whose extent does not pass the target
// cannot keep FitFontToTarget looping.
constexpr int32_t kMaxFitMagnitude = 1000;
constexpr const char* kObjectNameInUse =
    "That object name is already in use on this page. Choose a unique name.";
constexpr const char* kPageNameInUse = "That page name is already in use. Choose a unique name.";

// Empty when the record cannot be written; then the edit counts as a change, so that the
// modified mark errs on the safe side.
std::string ObjectXml(CKivraBaseObject& object) {
  CXmlDocument xml;
  xml.AddElement("Owner");
  return object.WriteXml(xml) ? xml.DocText() : std::string();
}

std::string PageXml(const CKivraMenuPage& page) {
  CXmlDocument xml;
  xml.AddElement("Owner");
  return page.WriteXml(xml, true) ? xml.DocText() : std::string();
}

template <class Row>
const Row* FindRow(std::span<const Row> rows, std::string_view name) {
  // Rows whose Apply is unset are passed over, so a name found only in such a row gives null, and
  // the caller tries its next table or returns an unchanged result. The first match wins.
  for (const Row& row : rows)
    if (row.Apply && row.Name == name) return &row;
  return nullptr;
}

// Compares the eight fields that the Font case of ApplyFontRow writes. A field added there must be
// added here and in WouldChangeObject too, or a change of it alone would go unnoticed.
bool SameFont(const CQXFont& a, const CQXFont& b) {
  return a.Height == b.Height && a.Weight == b.Weight && a.Italic == b.Italic &&
         a.Underline == b.Underline && a.StrikeOut == b.StrikeOut &&
         a.CharacterSet == b.CharacterSet && a.FontName == b.FontName &&
         a.Orientation == b.Orientation;
}

// A field row's value into its field.
void StoreField(const CPGItemData& item, EPropFormat format, void* field) {
  // The format decides what field is taken to point at: a std::string for Text, an int32_t for
  // Number and Choice, a uint32_t for Color. A row must pair its format with a field of that type,
  // as the void pointer hides any mismatch.
  switch (format) {
    case EPropFormat::Text:
      *static_cast<std::string*>(field) = item.Value;
      break;
    case EPropFormat::Number:
      *static_cast<int32_t*>(field) = ParseNumberText(item.Value);
      break;
    case EPropFormat::Choice: {
      const int index = item.GetChoiceIndex();
      // A value that is not among the choices leaves the field as it was. FieldDiffers treats the
      // same case as no change, and the two must agree.
      if (index != -1) *static_cast<int32_t*>(field) = index;
      break;
    }
    case EPropFormat::Color:
      *static_cast<uint32_t*>(field) = item.GetColorValue();
      break;
    default:
      break;
  }
}

// The label sized to its text in its font, keeping the corner its orientation anchors.
void SizeLabelToText(CKivraTextObject& label, IPropTextMeasurer* measurer) {
  if (!measurer) return;
  const STextExtent e = measurer->MeasureText(label.Font, label.Text);
  // Both sides are at least 5, so a label whose text is empty or tiny keeps some area.
  const int32_t w = std::max(5, e.Width), h = std::max(5, e.Height);
  switch (label.Orientation) {
    case 0:
    case 180:
      label.Right = label.Left + w, label.Bottom = label.Top + h;
      break;
    case 90:
      // The text runs upwards, so Left and Bottom stay. With an extent of 40 by 12, Left 10 and
      // Bottom 100, Top becomes 60 and Right 22.
      label.Top = label.Bottom - w, label.Right = label.Left + h;
      break;
    case 270:
      // The text runs downwards, so Left and Top stay while the text's width becomes the label's
      // height.
      label.Right = label.Left + h, label.Bottom = label.Top + w;
      break;
    default:
      break;
  }
}

// Steps the font's height until the measured text passes the target (its width or height),
// then returns the text's extent in that font.
STextExtent FitFontToTarget(CQXFont& font, std::string_view text, int32_t target, bool byHeight,
                            bool shrink, IPropTextMeasurer& measurer) {
  // The least text width at which stepping goes on. It is tested against the width even when the
  // height is being fitted.
  const int minWidth = byHeight ? 18 : 6;
  auto measure = [&] {
    const STextExtent e = measurer.MeasureText(font, text);
    return std::pair(e, byHeight ? e.Height : e.Width);
  };
  auto [extent, fitted] = measure();
  // A text already past the target is not stepped at all: when shrinking it must start at or above
  // the target, when growing at or below it.
  if (shrink ? fitted >= target : fitted <= target) {
    while (true) {
      // Heights are negative here and a larger magnitude is a larger font, so shrinking goes from
      // -16 to -15 and growing from -16 to -17.
      font.Height += shrink ? 1 : -1;
      std::tie(extent, fitted) = measure();
      bool last = extent.Width < minWidth;
      // Shrinking has run through zero into positive heights, which would make the font grow
      // again; the smallest negative height is taken instead and the loop ends.
      if (font.Height > 0) {
        font.Height = -1;
        last = true;
      }
      if (!shrink && font.Height <= -kMaxFitMagnitude) last = true;
      // The target must be passed, not just met. Shrinking towards 50 through widths of 56, 53, 50
      // and 47 ends at 47.
      if (shrink ? fitted < target : fitted > target) break;
      if (last) break;
    }
  }
  // Measured once more because the height may have been set to -1 after the last measurement,
  // which would leave extent belonging to another font.
  return measure().first;
}

// A label's new width or height is reached by changing its font size: n against the current
// extent gives the direction, and the font steps until the text passes target. On screen a
// turned label's width is its text's height and the other way round, so the target lies along
// the text's matching direction.
bool RefitLabel(CKivraTextObject& label, bool width, int32_t n, int32_t target,
                IPropTextMeasurer* measurer) {
  const int32_t L = label.Left, T = label.Top, R = label.Right, B = label.Bottom;
  // n only gives the direction, by comparison with this size, while target says where the stepping
  // ends. RefitLabelToSize passes n for both; RefitLabelTowards passes the current size as target.
  const int32_t current = width ? R - L : B - T;
  const int o = label.Orientation;
  // Nothing has been touched yet at either early return, so false means that font and rectangle
  // are as before.
  if (n == current || !measurer || label.Text.empty()) return false;
  if (o != 0 && o != 90 && o != 180 && o != 270) return false;
  const bool horizontal = o == 0 || o == 180;
  // An upright label's width and a turned label's height both follow the text's width, giving
  // false; the other two pairings follow the text's height, giving true. For instance, at 90
  // degrees a new width makes vertical text fit by its height.
  const bool byHeight = horizontal != width;
  const STextExtent e =
      FitFontToTarget(label.Font, label.Text, target, byHeight, n < current, *measurer);
  const int32_t w = e.Width, h = e.Height;
  // Top stays at each angle; Left stays at 0 and 90, Right at 180 and 270. These anchors differ
  // from those of SizeLabelToText, which is why a refitted label must not be passed through that
  // function afterwards.
  switch (o) {
    case 0:
      label.Right = L + w, label.Bottom = T + h;
      break;
    case 90:
      label.Right = L + h, label.Bottom = T + w;
      break;
    case 180:
      label.Left = R - w, label.Bottom = T + h;
      break;
    case 270:
      label.Left = R - h, label.Bottom = T + w;
      break;
  }
  // The minimum size is reached by moving Right and Bottom, so at 180 or 270 degrees a very small
  // label gives up its fixed right edge.
  if (label.Right - label.Left < 5) label.Right = label.Left + 5;
  if (label.Bottom - label.Top < 5) label.Bottom = label.Top + 5;
  return true;
}

void ApplyFontRow(CQXFont& font, const SPropRow& row, const CPGItemData& item) {
  switch (row.Special) {
    case EPropSpecial::Font: {
      const SLogFont& lf = item.LogFont;
      font.Height = lf.lfHeight;
      font.Weight = lf.lfWeight;
      font.Italic = lf.lfItalic;
      font.Underline = lf.lfUnderline;
      font.StrikeOut = lf.lfStrikeOut;
      font.CharacterSet = lf.lfCharSet;
      font.FontName = lf.lfFaceName;
      font.Orientation = lf.lfOrientation;
      break;
    }
    case EPropSpecial::FontFamily:
      font.FontName = item.Value;
      break;
    case EPropSpecial::FontSize:
      // The pane's value is a point size, while the font stores a logical height;
      // WouldChangeObject has to convert in the same way to compare them.
      font.Height = PointSizeToLogicalHeight(ParseNumberText(item.Value));
      break;
    case EPropSpecial::FontBold: {
      const int index = item.GetChoiceIndex();
      // Choice 0 means normal (400) and a higher index bold (700). Any other weight the font had
      // is lost once the row is applied.
      if (index != -1) font.Weight = index >= 1 ? 700 : 400;
      break;
    }
    case EPropSpecial::FontItalic: {
      const int index = item.GetChoiceIndex();
      if (index != -1) font.Italic = uint8_t(index);
      break;
    }
    default:
      break;
  }
}

// Another object of the page has the name, compared without regard to case (an object may
// change the case of its own name).
bool NameTakenByOther(const CKivraMenuPage* page, const CKivraBaseObject& object,
                      const std::string& name) {
  // Without a page there is nothing to compare with, so the name counts as free.
  if (!page) return false;
  auto lower = [](std::string s) {
    // The cast is needed because std::tolower is undefined for negative values, which a plain char
    // can hold for bytes above 127.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string wanted = lower(name);
  for (const auto& other : page->Objects)
    if (other && other.get() != &object && lower(other->Name) == wanted) return true;
  return false;
}

bool IsFontRow(const SPropRow& row) {
  // A range test on the enumerators: those of the font rows must stay together between Font and
  // FontItalic, and a new font row belongs inside that range.
  return row.Special >= EPropSpecial::Font && row.Special <= EPropSpecial::FontItalic;
}

// Whether a field row's value differs from the field.
bool FieldDiffers(const CPGItemData& item, EPropFormat format, const void* field) {
  // The counterpart of StoreField, with the same pointer types and the same parsing. Comparing
  // parsed values means that a different spelling of the same number or colour is no change.
  switch (format) {
    case EPropFormat::Text:
      return *static_cast<const std::string*>(field) != item.Value;
    case EPropFormat::Number:
      return *static_cast<const int32_t*>(field) != ParseNumberText(item.Value);
    case EPropFormat::Choice: {
      const int index = item.GetChoiceIndex();
      return index != -1 && *static_cast<const int32_t*>(field) != index;
    }
    case EPropFormat::Color:
      return *static_cast<const uint32_t*>(field) != item.GetColorValue();
    default:
      return false;
  }
}

std::string NoneAsEmpty(const std::string& value) {
  // The pane shows "None" where the page stores an empty name, so both must be brought to one form
  // before they are compared.
  return value == "None" ? std::string() : value;
}

// Whether applying the item would change the object. Decided before anything is applied, so
// that a step is recorded only for a real change (recording and then taking a step back would
// push the oldest step out of a full undo list).
bool WouldChangeObject(const SPropRow& row, CKivraBaseObject& o, const CPGItemData& item,
                       const CQXFont* font) {
  // The static_casts below rely on the caller having checked the object with the table's IsKind.
  // Each case must mirror what ApplyObjectProperty does for the row: answering false for a real
  // change would drop the edit.
  const std::string& v = item.Value;
  const int32_t n = ParseNumberText(v);
  const int choice = item.GetChoiceIndex();
  switch (row.Special) {
    case EPropSpecial::ObjectName:
      return o.Name != v;
    case EPropSpecial::Left:
      return o.Left != n;
    case EPropSpecial::Top:
      return o.Top != n;
    case EPropSpecial::Width:
      // Compares the right edge because applying the row moves only that edge. With Left 10 and
      // Right 60, a width of 50 is no change.
      return o.Right != o.Left + n;
    case EPropSpecial::Height:
      return o.Bottom != o.Top + n;
    case EPropSpecial::Font: {
      if (!font) return false;
      const SLogFont& lf = item.LogFont;
      return font->Height != lf.lfHeight || font->Weight != lf.lfWeight ||
             font->Italic != lf.lfItalic || font->Underline != lf.lfUnderline ||
             font->StrikeOut != lf.lfStrikeOut || font->CharacterSet != lf.lfCharSet ||
             font->FontName != lf.lfFaceName || font->Orientation != lf.lfOrientation;
    }
    case EPropSpecial::FontFamily:
      return font && font->FontName != v;
    case EPropSpecial::FontSize:
      return font && font->Height != PointSizeToLogicalHeight(n);
    case EPropSpecial::FontBold:
      return font && choice != -1 && font->Weight != (choice >= 1 ? 700 : 400);
    case EPropSpecial::FontItalic:
      return font && choice != -1 && font->Italic != choice;
    case EPropSpecial::LabelText:
      return static_cast<CKivraTextObject&>(o).Text != v;
    case EPropSpecial::LabelOrientation:
      return static_cast<CKivraTextObject&>(o).Orientation != n;
    case EPropSpecial::LabelWidth:
      // The same test by which RefitLabel returns early, so an unchanged size does not cost an
      // undo step.
      return o.Right - o.Left != n;
    case EPropSpecial::LabelHeight:
      return o.Bottom - o.Top != n;
    case EPropSpecial::ButtonFile:
      return static_cast<CKivraButtonObject&>(o).Filename != v;
    case EPropSpecial::ScrollbarStyle: {
      const auto& p = static_cast<CKivraParagraphObject&>(o);
      // "Standard" stands for style 0 without a skin, and another value for style 1 with that
      // value as the skin. Both fields have to match for the row to count as unchanged.
      return v == "Standard" ? p.SBStyle != 0 || !p.SBSkin.empty()
                             : p.SBStyle != 1 || p.SBSkin != v;
    }
    case EPropSpecial::ControlStyle: {
      const auto& video = static_cast<CKivraVideoObject&>(o);
      // Mode 0 is "None", 1 is "Standard" and 2 a skin file named by the value. In modes 0 and 1
      // the skin must be empty, so a leftover skin name counts as a change.
      const int32_t mode = v == "None" ? 0 : v == "Standard" ? 1 : 2;
      return video.ButtonMode != mode || video.SkinFile != (mode == 2 ? v : std::string());
    }
    case EPropSpecial::ListItems: {
      const CListBoxItemList* items = ItemListOf(o);
      if (!items) return false;
      // The current items are joined into the same text form as the value, so the two lists can be
      // compared as strings.
      CPGItemData joined;
      joined.SetListItemsValue(*items);
      return joined.Value != v;
    }
    default:
      return row.Field && FieldDiffers(item, row.Format, row.Field(o));
  }
}

bool WouldChangePage(const SPageRow& row, CKivraMenuPage& page, const CPGItemData& item) {
  const std::string& v = item.Value;
  switch (row.Special) {
    case EPropSpecial::BackgroundImage:
      return page.ImageFile != v;
    case EPropSpecial::ImageStyle: {
      const int index = item.GetChoiceIndex();
      return index != -1 && index != page.ImageStyle;
    }
    case EPropSpecial::Transition:
      return page.TransitionEffect != NoneAsEmpty(v);
    case EPropSpecial::InheritBackground:
      return page.InheritBG != NoneAsEmpty(v);
    case EPropSpecial::InheritObjects:
      return page.InheritObs != NoneAsEmpty(v);
    default:
      return row.Field && FieldDiffers(item, row.Format, row.Field(page));
  }
}
}  // namespace

CPropertyApplier::CPropertyApplier(CDesignDoc& doc, const CPGItemManager* templates)
    : m_doc(doc), m_templates(templates) {}

IPropTextMeasurer* CPropertyApplier::Measurer() {
  if (m_measurer) return m_measurer;
  // The flag, not the pointer, records the attempt, so a creation that gave null is not repeated
  // on each edit. Callers must cope with null: the label functions then leave the label's size
  // alone.
  if (!m_dcMeasurerTried) {
    m_dcMeasurerTried = true;
    m_dcMeasurer = MakeDCTextMeasurer();
  }
  return m_dcMeasurer.get();
}

bool CPropertyApplier::ContinuesRun(int pageIndex, const std::string& owner,
                                    std::string_view property) const {
  const auto& undo = m_doc.GetUndoList();
  // A run goes on only while its own step is still the newest. An undo or another command's step
  // changes the front or the count. The count is checked too because a freed step's address may be
  // used again by a new one.
  return m_run.Active && m_run.PageIndex == pageIndex && m_run.Owner == owner &&
         m_run.Property == property && !undo.empty() && undo.front().get() == m_run.Step &&
         undo.size() == m_run.UndoCount;
}

void CPropertyApplier::StartRun(int pageIndex, const std::string& owner,
                                std::string_view property) {
  const auto& undo = m_doc.GetUndoList();
  // Cleared first, so that with an empty undo list no older run stays active.
  m_run = {};
  if (undo.empty()) return;
  m_run.PageIndex = pageIndex;
  m_run.Owner = owner;
  m_run.Property = std::string(property);
  m_run.Step = undo.front().get();
  m_run.UndoCount = undo.size();
  m_run.Active = true;
}

namespace {

// Records a step before a change unless the typing run already has one; tells whether one was
// recorded (so that it can be taken back when nothing changed).
class CStepGuard {
 public:
  CStepGuard(CDesignDoc& doc) : m_doc(doc) {}
  bool Record(int kind, const std::string& name, int data) {
    const auto& undo = m_doc.GetUndoList();
    // Recognises a new step by the front pointer and not by the list's size, which need not grow
    // when a full list loses its oldest step.
    const void* before = undo.empty() ? nullptr : undo.front().get();
    m_doc.CreateCheckpoint(kind, name, false, data, false);
    m_recorded = !undo.empty() && undo.front().get() != before;
    return m_recorded;
  }
  void Finish(bool changed) {
    // Without a step of its own the guard leaves both lists alone. Otherwise the redo list goes
    // only once the change is certain, and a step for an edit that changed nothing is taken back.
    if (!m_recorded) return;
    if (changed)
      m_doc.ClearRedoList();
    else
      m_doc.DiscardNewestUndoStep();
  }
  bool Recorded() const { return m_recorded; }

 private:
  CDesignDoc& m_doc;
  bool m_recorded = false;
};

}  // namespace

// Finds the row, refuses bad names, asks WouldChangeObject, and only then records a step, changes
// the object and compares its XML. An unknown property or a kind mismatch returns an unchanged
// result without an error; only a refused name sets Error.
SApplyResult CPropertyApplier::ApplyObjectProperty(CKivraBaseObject& object,
                                                   const CPGItemData& item, SApplyOptions options) {
  SApplyResult result;
  const SKindTable* table = KindTableFor(object.Type);
  if (!table || !table->IsKind(object)) return result;
  // The kind's own rows come first, so they override a common or font row of the same name. Font
  // rows are searched only for kinds that have a font.
  const SPropRow* row = FindRow(table->Rows, item.Name);
  if (!row) row = FindRow(CommonRows(), item.Name);
  if (!row && table->Font) row = FindRow(FontRows(), item.Name);
  if (!row) return result;

  // Rows that store nothing only ask for a redraw (their dialogs changed the object).
  if (row->Special == EPropSpecial::Nothing) {
    result.Redraw = row->Redraw != 0;
    if (result.Redraw && table->FollowUp == EFollowUp::Reload) object.ReloadResources();
    return result;
  }

  const int pageIndex = FindPageIndexOfObject(m_doc, object);
  if (row->Special == EPropSpecial::ObjectName) {
    if (item.Value == object.Name) return result;
    if (item.Value.empty()) {
      result.Error = "An object must have a name.";
      return result;
    }
    // Tested before any step is recorded, so a refused name leaves the undo list and the object
    // untouched.
    if (NameTakenByOther(m_doc.GetPage(pageIndex), object, item.Value)) {
      result.Error = kObjectNameInUse;
      return result;
    }
  }

  CQXFont* font = table->Font ? table->Font(object) : nullptr;
  // Must be worked out before the change, since a rename alters object.Name and a new step alters
  // the undo list that ContinuesRun looks at.
  const bool continues = ContinuesRun(pageIndex, object.Name, item.Name);
  if (!WouldChangeObject(*row, object, item, font)) {
    // An edit without effect still ends a run when it is not typing, so later typing gets a step
    // of its own. While typing, the run stays open.
    if (!options.Typing) EndTypingRun();
    return result;
  }
  CStepGuard step(m_doc);
  // A rename rewrites scripts beyond the object's page: its step keeps those too.
  const int kind = row->Special == EPropSpecial::ObjectName ? CP_OBJECT_RENAMED : CP_PAGE;
  // No step is recorded when the caller has already taken one, when the typing run has one, or
  // when the page index is negative.
  if (!options.CheckpointTaken && !continues && pageIndex >= 0)
    step.Record(kind, std::string(table->UndoWord) + " Properties", pageIndex);

  // The state before the change, taken for three later questions: whether the record differs,
  // whether the pane's values need a refresh, and whether a label must follow a new font.
  const std::string before = ObjectXml(object);
  const int32_t l0 = object.Left, t0 = object.Top, r0 = object.Right, b0 = object.Bottom;
  const CQXFont font0 = font ? *font : CQXFont();
  // Null for other kinds. The Label rows use it unchecked, so they may stand only in the table of
  // a kind built as CKivraTextObject.
  auto* label = dynamic_cast<CKivraTextObject*>(&object);

  CKivraBaseObject& o = object;
  switch (row->Special) {
    case EPropSpecial::ObjectName:
      RenameObject(&m_doc, &object, item.Value);
      break;
    case EPropSpecial::Left: {
      const int32_t n = ParseNumberText(item.Value);
      // Right has to move before Left is overwritten, as the shift is taken from the old Left.
      // With Left 10, Right 60 and n 25, Right becomes 75 and Left 25, so the width stays 50.
      o.Right += n - o.Left;
      o.Left = n;
      break;
    }
    case EPropSpecial::Top: {
      const int32_t n = ParseNumberText(item.Value);
      o.Bottom += n - o.Top;
      o.Top = n;
      break;
    }
    case EPropSpecial::Width:
      o.Right = o.Left + ParseNumberText(item.Value);
      break;
    case EPropSpecial::Height:
      o.Bottom = o.Top + ParseNumberText(item.Value);
      break;
    case EPropSpecial::LabelText:
      label->Text = item.Value;
      SizeLabelToText(*label, Measurer());
      break;
    case EPropSpecial::LabelOrientation:
      label->ChangeOrientation(label->Orientation, ParseNumberText(item.Value));
      break;
    case EPropSpecial::LabelWidth:
    case EPropSpecial::LabelHeight:
      RefitLabel(*label, row->Special == EPropSpecial::LabelWidth, ParseNumberText(item.Value),
                 ParseNumberText(item.Value), Measurer());
      break;
    case EPropSpecial::ButtonFile: {
      auto& button = static_cast<CKivraButtonObject&>(o);
      if (button.Filename != item.Value) {
        button.Filename = item.Value;
        button.LoadButtonFile();
      }
      break;
    }
    case EPropSpecial::ScrollbarStyle: {
      auto& p = static_cast<CKivraParagraphObject&>(o);
      const bool standard = item.Value == "Standard";
      const int32_t style = standard ? 0 : 1;
      const std::string skin = standard ? std::string() : item.Value;
      if (p.SBStyle != style || p.SBSkin != skin) {
        p.SBStyle = style;
        p.SBSkin = skin;
        p.LoadScrollBarSkin();
      }
      break;
    }
    case EPropSpecial::ControlStyle: {
      auto& v = static_cast<CKivraVideoObject&>(o);
      if (item.Value == "None")
        v.ButtonMode = 0, v.SkinFile.clear();
      else if (item.Value == "Standard")
        v.ButtonMode = 1, v.SkinFile.clear();
      else
        v.ButtonMode = 2, v.SkinFile = item.Value;
      break;
    }
    case EPropSpecial::ListItems:
      if (CListBoxItemList* items = ItemListOf(o)) item.GetListItems(*items);
      break;
    default:
      if (IsFontRow(*row)) {
        if (font) ApplyFontRow(*font, *row, item);
      } else if (row->Field) {
        StoreField(item, row->Format, row->Field(o));
      }
      break;
  }
  // A label is as large as its text: a new font resizes it (a refit has sized it already).
  if (label && font && !SameFont(font0, *font) && row->Special != EPropSpecial::LabelWidth &&
      row->Special != EPropSpecial::LabelHeight)
    SizeLabelToText(*label, Measurer());

  // The XML has the last word even after WouldChangeObject said yes, because an edit can still
  // come to nothing, as when RefitLabel refuses a label without text.
  const std::string after = ObjectXml(object);
  const bool changed = before.empty() || after.empty() || after != before;
  // Settles the step before the run is updated, since StartRun remembers the newest step and the
  // count of the list as it is then.
  step.Finish(changed);
  // A typed change with a new step opens a run. A keystroke that continues one only updates the
  // owner, because typing into the name changes it: after "Box" becomes "Boxe", the next key looks
  // for a run owned by "Boxe".
  if (!options.Typing)
    EndTypingRun();
  else if (changed && step.Recorded())
    StartRun(pageIndex, object.Name, item.Name);
  else if (continues)
    m_run.Owner = object.Name;
  if (!changed) return result;

  result.Changed = true;
  result.Redraw = row->Redraw != 0;
  // One edit can alter other shown values, for instance a label's text its width, so the pane is
  // told to read them again.
  result.RefreshValues = object.Left != l0 || object.Top != t0 || object.Right != r0 ||
                         object.Bottom != b0 || (font && !SameFont(font0, *font));
  m_doc.SetModifiedFlag(true);
  if (result.Redraw) {
    if (table->FollowUp == EFollowUp::Reload) object.ReloadResources();
    // Left and Top only move the picture and leave its size alone, so its loaded image is kept.
    if (table->FollowUp == EFollowUp::FreeImage && row->Special != EPropSpecial::Left &&
        row->Special != EPropSpecial::Top)
      static_cast<CKivraImageObject&>(object).FreeImage();
  }
  return result;
}

SApplyResult CPropertyApplier::ApplyPageProperty(CKivraMenuPage& page, const CPGItemData& item,
                                                 SApplyOptions options) {
  SApplyResult result;
  const SPageRow* row = FindRow(PageRows(), item.Name);
  const int pageIndex = m_doc.FindPageIndexByName(page.Name);
  // The name must lead back to this very page object; a page that is not the document's own is
  // left unchanged.
  if (!row || pageIndex < 0 || m_doc.GetPage(pageIndex) != &page) return result;
  if (row->Special == EPropSpecial::Nothing) return result;
  // Never an object's name, and the same while the page's name changes.
  const std::string owner = "\n#" + std::to_string(pageIndex);

  if (row->Special == EPropSpecial::PageName) {
    if (item.Value == page.Name) return result;
    if (item.Value.empty() || m_doc.PageNameExists(item.Value)) {
      result.Error = item.Value.empty() ? "A page must have a name." : kPageNameInUse;
      return result;
    }
    // A rename step, whose undo renames the references back on every page; the keystrokes of
    // one typing run share it, as it holds only the name before the run.
    const bool continues = ContinuesRun(pageIndex, owner, item.Name);
    // Copied before RenamePage overwrites it, as the script renamer needs the old and the new
    // name.
    const std::string oldName = page.Name;
    CStepGuard step(m_doc);
    if (!options.CheckpointTaken && !continues)
      step.Record(CP_PAGE_RENAMED, "Page Properties", pageIndex);
    m_doc.RenamePage(pageIndex, item.Value, false);
    CScriptRefRenamer renamer;
    renamer.m_bKeepPane = 1;
    renamer.Rename(m_doc, oldName, item.Value, true, 0, -1);
    // The name is already known to differ, so no XML comparison is needed.
    step.Finish(true);
    if (!options.Typing)
      EndTypingRun();
    else if (step.Recorded())
      StartRun(pageIndex, owner, item.Name);
    m_doc.SetModifiedFlag(true);
    result.Changed = true;
    return result;
  }

  // No owner update is needed for pages further down, because their run is keyed by the page
  // index, which a property edit does not alter.
  const bool continues = ContinuesRun(pageIndex, owner, item.Name);
  if (!WouldChangePage(*row, page, item)) {
    if (!options.Typing) EndTypingRun();
    return result;
  }
  CStepGuard step(m_doc);
  if (!options.CheckpointTaken && !continues) step.Record(CP_PAGE, "Page Properties", pageIndex);
  const std::string before = PageXml(page);
  switch (row->Special) {
    case EPropSpecial::BackgroundImage:
      if (page.ImageFile != item.Value) {
        page.ImageFile = item.Value;
        // The cached background still belongs to the former image and has to go along with it.
        page.FreeBackgroundCache();
      }
      break;
    case EPropSpecial::ImageStyle: {
      const int index = item.GetChoiceIndex();
      if (index != -1 && index != page.ImageStyle) {
        page.ImageStyle = index;
        page.FreeBackgroundCache();
      }
      break;
    }
    case EPropSpecial::Transition:
      page.TransitionEffect = item.Value == "None" ? std::string() : item.Value;
      break;
    case EPropSpecial::InheritBackground:
      page.InheritBG = item.Value == "None" ? std::string() : item.Value;
      break;
    case EPropSpecial::InheritObjects: {
      const std::string value = item.Value == "None" ? std::string() : item.Value;
      if (value != page.InheritObs) {
        page.ReloadInheritedObjectResources();
        page.InheritObs = value;
      }
      break;
    }
    default:
      if (row->Field) StoreField(item, row->Format, row->Field(page));
      break;
  }
  const std::string after = PageXml(page);
  const bool changed = before.empty() || after.empty() || after != before;
  step.Finish(changed);
  if (!options.Typing)
    EndTypingRun();
  else if (changed && step.Recorded())
    StartRun(pageIndex, owner, item.Name);
  if (!changed) return result;
  result.Changed = true;
  result.Redraw = row->Redraw != 0;
  m_doc.SetModifiedFlag(true);
  return result;
}

namespace {
// The item of a property as its template gives it, with the value.
CPGItemData TemplateItemFor(const SPGTemplate* slot, std::string_view property,
                            std::string_view value) {
  CPGItemData item;
  if (slot) {
    // The map gives the category and the category gives the item. When no template item is found,
    // the record stays without constraints; it then has no choices, GetChoiceIndex gives -1 and
    // choice rows change nothing.
    if (const std::string* category = slot->ItemToCategory.Find(property)) {
      for (const CPGCategoryData& c : slot->Categories)
        if (c.Name == *category)
          if (const CPGItemData* found = c.FindItem(property)) item = *found;
    }
  }
  // Set after the template copy, which would otherwise overwrite them.
  item.Name = std::string(property);
  item.Value = std::string(value);
  return item;
}
}  // namespace

SApplyResult CPropertyApplier::Apply(CKivraBaseObject& object, std::string_view property,
                                     std::string_view value, SApplyOptions options) {
  const CPGItemManager& templates = m_templates ? *m_templates : PGItemManagerFor(m_doc);
  CPGItemData item = TemplateItemFor(templates.ForKind(object.Type), property, value);
  item.OwnerName = object.Name;
  // The Font row reads LogFont and not Value, so the record starts from the object's current font;
  // default values there would replace it.
  if (property == "Font")
    if (const SKindTable* table = KindTableFor(object.Type); table && table->Font)
      table->Font(object)->GetLogFont(&item.LogFont);
  return ApplyObjectProperty(object, item, options);
}

SApplyResult CPropertyApplier::ApplyToPage(CKivraMenuPage& page, std::string_view property,
                                           std::string_view value, SApplyOptions options) {
  const CPGItemManager& templates = m_templates ? *m_templates : PGItemManagerFor(m_doc);
  CPGItemData item = TemplateItemFor(&templates.ForPage(), property, value);
  item.OwnerName = page.Name;
  // The default of 1 marks an object's record, so a page's record has to be marked here.
  item.IsObjectItem = 0;
  return ApplyPageProperty(page, item, options);
}

// Passes n as the target too: the font steps until the text is past the wanted size, so the result
// may overshoot n by up to one font step.
bool RefitLabelToSize(CKivraTextObject& label, bool width, int32_t n, IPropTextMeasurer* measurer) {
  return RefitLabel(label, width, n, n, measurer);
}

bool RefitLabelTowards(CKivraTextObject& label, bool width, int32_t n,
                       IPropTextMeasurer* measurer) {
  // The current size is the target, so the font stops at the first size past it. A label 80 wide
  // with n 100 grows only until its text is wider than 80, not up to 100.
  const int32_t current = width ? label.Right - label.Left : label.Bottom - label.Top;
  return RefitLabel(label, width, n, current, measurer);
}
