/*
 * Turns member pointers into property rows of one common type and groups them into a table for
 * each object kind. Text, Number, Choice and Color go through Field, which stores the FieldAt
 * instantiation that later finds the member inside an owner. Special and Fixed leave that accessor
 * null, so such a row is handled by its Special code or its fixed text. The functions at the end
 * hand out views of these static tables; kind, common, font and page rows stay separate, and the
 * caller brings them together.
 */
#include "properties/PropTables.h"

#include <string>

#include "document/KivraMenuPage.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraComboBoxObject.h"
#include "objects/KivraEditFieldObject.h"
#include "objects/KivraFlashObject.h"
#include "objects/KivraHotspotObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraListBoxObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraPluginObject.h"
#include "objects/KivraProgressObject.h"
#include "objects/KivraTextObject.h"
#include "objects/KivraTreeObject.h"
#include "objects/KivraVideoObject.h"
#include "objects/KivraWebObject.h"

namespace {

using F = EPropFormat;
using S = EPropSpecial;

// Has no definition, so a template argument that is not a member pointer fails to compile.
template <class T>
struct MemberOf;
// Splits a member pointer into its class and field type. Owner becomes CKivraBaseObject for that
// class and those derived from it, and the class itself otherwise. So a button field and a label
// field give rows of the same type, which can be held in one kind of span, while a page field
// gives an SPageRow.
template <class C, class M>
struct MemberOf<M C::*> {
  using Class = C;
  using Field = M;
  using Owner = std::conditional_t<std::is_base_of_v<CKivraBaseObject, C>, CKivraBaseObject, C>;
};
template <auto M>
using OwnerOf = typename MemberOf<decltype(M)>::Owner;
template <auto M>
using FieldOf = typename MemberOf<decltype(M)>::Field;

// Each member gets its own instantiation, but the signature depends on the owner type alone, so a
// plain function pointer fits in the row. The void pointer drops the field's type; whoever reads
// it must go by the row's format: std::string for Text, uint32_t for Color, int32_t for Number and
// Choice.
template <auto M>
void* FieldAt(OwnerOf<M>& owner) {
  using C = typename MemberOf<decltype(M)>::Class;
  // The downcast is unchecked, so the object must already be known to be of the row's kind, for
  // instance through the table's IsKind.
  return &(static_cast<C&>(owner).*M);
}

// The general form, used directly where a row needs both a field and a special action, as
// ButtonFile does. It does not check that the format suits the field's type; the wrappers below do
// that.
template <auto M>
constexpr SPropRowT<OwnerOf<M>> Field(std::string_view name, F format, int8_t redraw,
                                      std::string_view type, S special = S::None) {
  // A field of another type, such as bool or int16_t, is refused here, because code working
  // through the void pointer would read or write the wrong number of bytes.
  static_assert(std::is_same_v<FieldOf<M>, std::string> || std::is_same_v<FieldOf<M>, int32_t> ||
                std::is_same_v<FieldOf<M>, uint32_t>);
  SPropRowT<OwnerOf<M>> row;
  row.Name = name;
  row.Format = format;
  row.Special = special;
  row.Field = &FieldAt<M>;
  row.Redraw = redraw;
  row.Type = type;
  return row;
}
template <auto M>
constexpr auto Text(std::string_view name, int8_t redraw = 1, std::string_view type = "string") {
  static_assert(std::is_same_v<FieldOf<M>, std::string>);
  return Field<M>(name, F::Text, redraw, type);
}
// The exact type check keeps a uint32_t colour from being listed as a number by mistake.
template <auto M>
constexpr auto Number(std::string_view name, int8_t redraw = 1) {
  static_assert(std::is_same_v<FieldOf<M>, int32_t>);
  return Field<M>(name, F::Number, redraw, "number");
}
// Stored exactly like a number; the format alone tells that the integer is to be treated as a
// position among choices.
template <auto M>
constexpr auto Choice(std::string_view name, int8_t redraw = 1) {
  static_assert(std::is_same_v<FieldOf<M>, int32_t>);
  return Field<M>(name, F::Choice, redraw, "combo");
}
template <auto M>
constexpr auto Color(std::string_view name, int8_t redraw = 1) {
  static_assert(std::is_same_v<FieldOf<M>, uint32_t>);
  return Field<M>(name, F::Color, redraw, "color");
}
// Field stays null, so code must look at Special before calling the accessor, even where the
// format is Text, Number or Choice. Owner cannot be deduced from the arguments, which is why page
// rows spell out Special<Pg>.
template <class Owner = CKivraBaseObject>
constexpr SPropRowT<Owner> Special(std::string_view name, S special, int8_t redraw,
                                   std::string_view type, F format = F::Special) {
  SPropRowT<Owner> row;
  row.Name = name;
  row.Format = format;
  row.Special = special;
  row.Redraw = redraw;
  row.Type = type;
  return row;
}
// The row keeps a view of the text, not a copy, so the text must live as long as the table; string
// literals do.
constexpr SPropRow Fixed(std::string_view name, std::string_view text, int8_t redraw,
                         std::string_view type) {
  SPropRow row = Special(name, S::Nothing, redraw, type, F::Fixed);
  row.FixedText = text;
  return row;
}
// Works on a copy of the row. Clearing Build keeps a second row of the same name from being shown
// twice while the applier can still find it.
constexpr SPropRow ApplyOnly(SPropRow row) {
  row.Build = false;
  return row;
}
// A marker without name, type or field; its place among a kind's rows is what matters. Apply is
// off because there is no value to write back.
constexpr SPropRow kFontSection = [] {
  SPropRow row;
  row.Format = F::FontSection;
  row.Apply = false;
  return row;
}();

// The sounds every clickable kind has, in building order.
#define KW_SOUND_ROWS(K, OVER, CLICK)                              \
  Choice<&K::OVER##Mode>("HighlightSound", 0),                     \
      Text<&K::MouseOverSound>("HighlightFile", 0, "file_browse"), \
      Choice<&K::CLICK##Mode>("ClickSound", 0),                    \
      Text<&K::MouseClickSound>("ClickFile", 0, "file_browse")

using B = CKivraBaseObject;
// Position and size are Special because they depend on two edges. With Left 100 and Right 150 the
// width is 50; setting Left to 120 must also take Right to 170 to keep it.
constexpr SPropRow kCommon[] = {
    Special("Name", S::ObjectName, 0, "string", F::Text),
    Choice<&B::Enabled>("Enabled"),
    Choice<&B::VisibleAtRunTime>("Visible"),
    Text<&B::ToolTip>("TooltipText"),
    Choice<&B::Cursor>("Cursor"),
    Special("Left", S::Left, 1, "number", F::Number),
    Special("Top", S::Top, 1, "number", F::Number),
    Special("Width", S::Width, 1, "number", F::Number),
    Special("Height", S::Height, 1, "number", F::Number),
};

// These rows have no accessor because each kind's class holds its own Font member. The object's
// font comes from the kind table's Font function instead, so one set of rows serves all kinds that
// have a font.
constexpr SPropRow kFont[] = {
    Special("Font", S::Font, 1, "font"),
    Special("FontFamily", S::FontFamily, 1, "font_family", F::Text),
    Special("FontSize", S::FontSize, 1, "number", F::Number),
    Special("FontBold", S::FontBold, 1, "combo", F::Choice),
    Special("FontItalic", S::FontItalic, 1, "combo", F::Choice),
};

using Btn = CKivraButtonObject;
// The sound macro pastes Mode onto the prefixes given, so MouseOverSnd becomes MouseOverSndMode.
// The file fields MouseOverSound and MouseClickSound are written out in it, so a class using the
// macro must have both under those names.
constexpr SPropRow kButton[] = {
    Field<&Btn::Filename>("ButtonFile", F::Text, 1, "file_browse", S::ButtonFile),
    Text<&Btn::Caption>("Text"),
    kFontSection,
    Number<&Btn::CapXOff>("XOffset"),
    Number<&Btn::CapYOff>("YOffset"),
    Choice<&Btn::Align>("Alignment"),
    Choice<&Btn::Style>("Style"),
    Choice<&Btn::State>("DefaultToggleState"),
    Color<&Btn::UpColor>("Normal"),
    Color<&Btn::DisabledColor>("Disabled"),
    Color<&Btn::HighlightColor>("Highlight"),
    Color<&Btn::DownColor>("Click"),
    KW_SOUND_ROWS(Btn, MouseOverSnd, MouseClickSnd),
};

using Lbl = CKivraTextObject;
// Width and Height also occur in kCommon, with plain resizing. For a label the two rows at the end
// must be found ahead of those, or the box would change without the font being refitted.
// Orientation has the combo keyword but the Number format, so its value is the integer itself and
// not a position among choices.
constexpr SPropRow kLabel[] = {
    Field<&Lbl::Text>("Text", F::Text, 1, "multiline_string", S::LabelText),
    kFontSection,
    Choice<&Lbl::Alignment>("Alignment"),
    Field<&Lbl::Orientation>("Orientation", F::Number, 1, "combo", S::LabelOrientation),
    Color<&Lbl::NormalColor>("Normal"),
    Color<&Lbl::DisabledColor>("Disabled"),
    Color<&Lbl::HighlightColor>("Highlight"),
    Color<&Lbl::MouseDownColor>("Click"),
    KW_SOUND_ROWS(Lbl, MouseOverSnd, MouseClickSnd),
    ApplyOnly(Special("Width", S::LabelWidth, 1, "number", F::Number)),
    ApplyOnly(Special("Height", S::LabelHeight, 1, "number", F::Number)),
};

using Par = CKivraParagraphObject;
// ScrollbarStyle has no field because its value is a word or a skin name, which does not map onto
// a single integer or string member.
constexpr SPropRow kParagraph[] = {
    Text<&Par::Text>("Text", 1, "multiline_string"),
    kFontSection,
    Choice<&Par::Alignment>("Alignment"),
    Choice<&Par::TransBG>("BackgroundStyle"),
    Color<&Par::BackColor>("BackgroundColor"),
    Choice<&Par::Border>("BorderStyle"),
    Color<&Par::BorderColor>("BorderColor"),
    Special("ScrollbarStyle", S::ScrollbarStyle, 1, "combo"),
    Choice<&Par::VSMode>("Vertical"),
    Choice<&Par::HSMode>("Horizontal"),
    Color<&Par::NormalColor>("Normal"),
    Color<&Par::DisabledColor>("Disabled"),
    Color<&Par::HighlightColor>("Highlight"),
    Color<&Par::MouseDownColor>("Click"),
    KW_SOUND_ROWS(Par, MouseOverSnd, MouseClickSnd),
};

using Img = CKivraImageObject;
// The sound rows have Redraw 0, so changing a sound keeps the decoded image, while a change of
// Opacity or TransparentColor drops it through the kind's FreeImage follow-up.
constexpr SPropRow kImage[] = {
    Text<&Img::Filename>("ImageFile", 1, "file_browse"),
    Choice<&Img::UseTransColor>("UseTransparentColor"),
    Color<&Img::TransClr>("TransparentColor"),
    Number<&Img::TransTolerance>("TransparentTolerance"),
    Number<&Img::Opacity>("Opacity"),
    Choice<&Img::HTMode>("HitTest"),
    KW_SOUND_ROWS(Img, MouseOverSnd, MouseClickSnd),
};

using Vid = CKivraVideoObject;
// ControlStyle has no field since its text is worked out from two values, the button mode and the
// skin file; see ControlStyleText. Rows left at Redraw 1, AutoStart and Loop among them, make the
// video reload when changed.
constexpr SPropRow kVideo[] = {
    Text<&Vid::MovieFile>("VideoFile", 1, "file_browse"),
    Color<&Vid::BackColor>("StageColor"),
    Choice<&Vid::SizeMode>("VideoScalingMode"),
    Special("ControlStyle", S::ControlStyle, 1, "combo"),
    Choice<&Vid::TimeDisplayMode>("Time"),
    Color<&Vid::CtrlBackColor>("PanelColor"),
    Color<&Vid::CtrlForeColor>("TextColor"),
    Choice<&Vid::ShowControls>("ControlButtons"),
    Choice<&Vid::ShowSlider>("Slider"),
    Choice<&Vid::AutoStart>("AutoStart"),
    Choice<&Vid::Loop>("Loop"),
    Choice<&Vid::ShowBorder>("Border"),
    KW_SOUND_ROWS(Vid, MouseOverSnd, MouseClickSnd),
    Choice<&Vid::ApplyWindowMask>("ApplyWindowMask"),
    Choice<&Vid::FitTrans>("FitToObject"),
    Text<&Vid::TransparentImage>("MaskFile", 1, "file_browse"),
};

using Fla = CKivraFlashObject;
// Each row here keeps the default Redraw of 1, so with the kind's Reload follow-up a change to one
// of them reloads the object.
constexpr SPropRow kFlash[] = {
    Text<&Fla::Filename>("FlashFile", 1, "file_browse"),
    Choice<&Fla::Alignment>("Alignment"),
    Choice<&Fla::ShowFullMenu>("ContextMenu"),
    Choice<&Fla::Quality>("Quality"),
    Choice<&Fla::ScalingMode>("FlashScalingMode"),
    Choice<&Fla::OverrideBGColor>("OverrideBackground"),
    Color<&Fla::BGColor>("BackgroundColor"),
    Choice<&Fla::UseDeviceFont>("DeviceFont"),
    Choice<&Fla::AutoStart>("AutoStart"),
    Choice<&Fla::Loop>("Loop"),
};

using Web = CKivraWebObject;
constexpr SPropRow kWeb[] = {
    Text<&Web::InitialPage>("URL"),
};

using Hot = CKivraHotspotObject;
// The mode fields of this class are MouseOverSoundMode and MouseClickSoundMode, hence the longer
// prefixes than in the other tables.
constexpr SPropRow kHotspot[] = {
    KW_SOUND_ROWS(Hot, MouseOverSound, MouseClickSound),
};

using Inp = CKivraEditFieldObject;
// The item name and the field name can differ: MultilineEnabled edits Style, and InputStyle edits
// Mode. Items are known by the quoted name, so renaming one also affects the templates.
constexpr SPropRow kInput[] = {
    Text<&Inp::Text>("Text", 1, "multiline_string"),
    kFontSection,
    Color<&Inp::TextColor>("TextColor"),
    Choice<&Inp::Alignment>("Alignment"),
    Choice<&Inp::Style>("MultilineEnabled"),
    Choice<&Inp::VerticalScrollbar>("VerticalScrollbar"),
    Choice<&Inp::HorizontalScrollbar>("HorizontalScrollbar"),
    Choice<&Inp::Mode>("InputStyle"),
    Text<&Inp::Mask>("InputMask"),
    Text<&Inp::MaskSymbol>("PlaceholderCharacter"),
    Choice<&Inp::MaskRetMode>("InputMaskReturn"),
    Choice<&Inp::BorderStyle>("BorderMode"),
    Choice<&Inp::RightToLeftReadingOrder>("ReadOrder"),
    Color<&Inp::BackgroundColor>("BackgroundColor"),
    Choice<&Inp::ReadOnly>("ReadOnly"),
};

using Cmb = CKivraComboBoxObject;
// Items is Special because a list is not one of the field types FieldAt may expose; ItemListOf
// finds it. Style and LinesToDisplay have Redraw 0 and so cause no reload, unlike Sort.
constexpr SPropRow kComboBox[] = {
    Special("Items", S::ListItems, 1, "listbox_items", F::ListItems),
    Choice<&Cmb::ComboType>("Style", 0),
    Choice<&Cmb::Sort>("Sort"),
    Number<&Cmb::LinesToDisplay>("LinesToDisplay", 0),
    kFontSection,
    Color<&Cmb::BackgroundColor>("BackgroundColor"),
    Color<&Cmb::TextColor>("TextColor"),
};

using Lst = CKivraListBoxObject;
constexpr SPropRow kListBox[] = {
    Special("Items", S::ListItems, 1, "listbox_items", F::ListItems),
    Choice<&Lst::MultipleSelect>("MultipleSelection", 0),
    Choice<&Lst::Sort>("Sort"),
    Choice<&Lst::VerticalScrollbar>("VerticalScrollbar"),
    Choice<&Lst::HorizontalScrollbar>("HorizontalScrollbar"),
    kFontSection,
    Color<&Lst::BackgroundColor>("BackgroundColor"),
    Color<&Lst::TextColor>("TextColor"),
    Choice<&Lst::BorderStyle>("BorderMode"),
};

using Prg = CKivraProgressObject;
// Minimum, Maximum and Step have Redraw 0, so changing the range does not reload the object.
constexpr SPropRow kProgress[] = {
    Text<&Prg::ProgressText>("Text"),
    kFontSection,
    Choice<&Prg::Orientation>("Orientation"),
    Choice<&Prg::Style>("Style"),
    Choice<&Prg::XPStyleBars>("XPStyle"),
    Color<&Prg::TextColor>("TextColor"),
    Color<&Prg::BackgroundColor>("BackgroundColor"),
    Color<&Prg::BarColor>("BarColor"),
    Number<&Prg::Minimum>("Minimum", 0),
    Number<&Prg::Maximum>("Maximum", 0),
    Number<&Prg::Step>("Step", 0),
};

using Tre = CKivraTreeObject;
// The Items row shows a fixed prompt and stores nothing; the tree's items are not reachable
// through this table.
constexpr SPropRow kTree[] = {
    Fixed("Items", "Click to Edit", 1, "tree_items"),
    Choice<&Tre::ShowCheckBoxes>("Checkboxes"),
    Choice<&Tre::HasLines>("HasLines"),
    Choice<&Tre::LinesAtRoot>("LinesAtRoot"),
    Choice<&Tre::HasButtons>("HasButtons"),
    Choice<&Tre::EditLabels>("EditLabels"),
    Choice<&Tre::AlwaysShowSelection>("AlwaysShowSelection"),
    kFontSection,
    Color<&Tre::TextColor>("TextColor"),
    Color<&Tre::BackgroundColor>("BackgroundColor"),
    Choice<&Tre::BorderMode>("BorderMode"),
    Choice<&Tre::UseImageList>("UseImageList"),
    Text<&Tre::ImageList>("ImageList", 1, "file_browse"),
    Color<&Tre::TransparentImageListColor>("ImageListTransparentColor"),
};

using Plg = CKivraPluginObject;
// Both Fixed rows store nothing when applied.
constexpr SPropRow kPlugin[] = {
    Fixed("Settings", "", 1, "plugin_settings"),
    Fixed("About", "", 0, "plugin_about"),
    KW_SOUND_ROWS(Plg, MouseOverSnd, MouseClickSnd),
};

#undef KW_SOUND_ROWS

using Pg = CKivraMenuPage;
// The two colours are plain fields, but BackgroundImage and ImageStyle are Special because the
// page's cached background must be freed along with the change. TransitionSettings is Nothing, so
// applying it leaves the page as it is.
constexpr SPageRow kPage[] = {
    Special<Pg>("Name", S::PageName, 0, "string", F::Text),
    Choice<&Pg::BackgroundType>("BackgroundStyle"),
    Special<Pg>("BackgroundImage", S::BackgroundImage, 1, "file_browse", F::Text),
    Special<Pg>("ImageStyle", S::ImageStyle, 1, "combo", F::Choice),
    Color<&Pg::BottomColor>("BackgroundColor"),
    Color<&Pg::TopColor>("GradientColor"),
    Special<Pg>("Transition", S::Transition, 0, "combo"),
    Special<Pg>("TransitionSettings", S::Nothing, 0, "transition_settings"),
    Special<Pg>("InheritBackground", S::InheritBackground, 1, "page_combo", F::PageChoices),
    Special<Pg>("InheritObjects", S::InheritObjects, 1, "page_combo", F::PageChoices),
};

// Also true for classes derived from K, and needs no prior knowledge of the object's kind.
template <class K>
bool Is(const CKivraBaseObject& o) {
  return dynamic_cast<const K*>(&o) != nullptr;
}
// Unchecked like FieldAt, so the object must be a K. The pointer leads into the object itself:
// writes change its font directly, and it is valid no longer than the object.
template <class K>
CQXFont* FontOf(CKivraBaseObject& o) {
  return &static_cast<K&>(o).Font;
}

// In template-slot order.
const SKindTable kKinds[] = {
    {DOT_BUTTON, "Button", kButton, &FontOf<Btn>, EFollowUp::None, &Is<Btn>},
    {DOT_LABEL, "Label", kLabel, &FontOf<Lbl>, EFollowUp::None, &Is<Lbl>},
    {DOT_PARAGRAPH, "Paragraph", kParagraph, &FontOf<Par>, EFollowUp::None, &Is<Par>},
    {DOT_IMAGE, "Image", kImage, nullptr, EFollowUp::FreeImage, &Is<Img>},
    {DOT_VIDEO, "Video", kVideo, nullptr, EFollowUp::Reload, &Is<Vid>},
    {DOT_FLASH, "Flash", kFlash, nullptr, EFollowUp::Reload, &Is<Fla>},
    {DOT_WEB, "Web", kWeb, nullptr, EFollowUp::None, &Is<Web>},
    {DOT_HOTSPOT, "Hotspot", kHotspot, nullptr, EFollowUp::None, &Is<Hot>},
    {DOT_INPUT, "Input", kInput, &FontOf<Inp>, EFollowUp::Reload, &Is<Inp>},
    {DOT_LISTBOX, "ListBox", kListBox, &FontOf<Lst>, EFollowUp::Reload, &Is<Lst>},
    {DOT_COMBOBOX, "ComboBox", kComboBox, &FontOf<Cmb>, EFollowUp::Reload, &Is<Cmb>},
    {DOT_PROGRESS, "Progress", kProgress, &FontOf<Prg>, EFollowUp::Reload, &Is<Prg>},
    {DOT_TREE, "Tree", kTree, &FontOf<Tre>, EFollowUp::Reload, &Is<Tre>},
    {DOT_PLUGIN, "Plugin", kPlugin, nullptr, EFollowUp::None, &Is<Plg>},
};

}  // namespace

// An unknown kind gives null, which callers must check for. A table found is static, so its
// pointer can be kept.
const SKindTable* KindTableFor(int32_t kind) {
  for (const SKindTable& table : kKinds)
    if (table.Kind == kind) return &table;
  return nullptr;
}

// The views refer to static arrays, so they can be kept and nothing is copied.
std::span<const SKindTable> AllKindTables() { return kKinds; }
std::span<const SPropRow> CommonRows() { return kCommon; }
std::span<const SPropRow> FontRows() { return kFont; }
std::span<const SPageRow> PageRows() { return kPage; }
