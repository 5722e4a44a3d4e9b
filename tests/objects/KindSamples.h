/*
 * Builds test objects, one for a given kind code, by taking an instance from the object factory
 * and overwriting its fields with fixed values. MakeSample sets the base-class fields first and
 * then enters one branch, chosen by dynamic_cast, for the fields of the kind itself. The two
 * SetSample helpers fill the fonts and item lists that several kinds have in common. The table
 * pairs each code with a fixture name, so a test can walk it, build the object and compare it with
 * the stored form. A value changed here no longer agrees with its fixture until that is changed as
 * well.
 */
#pragma once
// One object of every kind with every stored field away from its default: the values of the
// hand-made binary fixtures in data/ and of the XML round trips.
#include <memory>
#include <ostream>
#include <string>

#include "objects/DesignObjectFactory.h"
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

namespace kwtest {

struct SKindSample {
  int32_t code;
  // Points at a string literal, so the table owns nothing and copies of a row stay valid.
  const char* fixture;
};

// A kind needs both a row here and a branch in MakeSample. With a row alone it would still be
// built, but with only its base fields set and nothing to report the gap.
inline const SKindSample kKindSamples[] = {
    {DOT_BUTTON, "button.hex"},     {DOT_LABEL, "label.hex"},       {DOT_PARAGRAPH, "paragraph.hex"},
    {DOT_IMAGE, "image.hex"},       {DOT_FLASH, "flash.hex"},       {DOT_VIDEO, "video.hex"},
    {DOT_WEB, "web.hex"},           {DOT_INPUT, "input.hex"},       {DOT_HOTSPOT, "hotspot.hex"},
    {DOT_LISTBOX, "listbox.hex"},   {DOT_COMBOBOX, "combobox.hex"}, {DOT_PROGRESS, "progress.hex"},
    {DOT_TREE, "tree.hex"},         {DOT_PLUGIN, "plugin.hex"},
};

// Underline stays 0 between two flags that are 1, so a reader that shifts or swaps these
// neighbours gives a visible difference. The font's Orientation is left as the object's
// constructor set it.
inline void SetSampleFont(CQXFont& f) {
  f.FontName = "Tahoma";
  f.Height = -20;
  f.Weight = 700;
  f.Italic = 1;
  f.Underline = 0;
  f.StrikeOut = 1;
  f.CharacterSet = 204;
  f.AntiAlias = 0;
}

// The list is emptied first, so the result is exactly two items whatever the object started with.
// The second item has an empty text beside filled data, which covers a zero-length string in the
// middle of a record.
inline void SetSampleItems(CListBoxItemList& items) {
  items.clear();
  items.push_back(std::make_unique<CListBoxItem>("A", "dA"));
  items.push_back(std::make_unique<CListBoxItem>("", "dB"));
}

// The object of the fixtures; its events are the fixtures' (two for the button, none else).
inline std::unique_ptr<CKivraBaseObject> MakeSample(int32_t code) {
  // The result is dereferenced straight away, so the code has to be one the factory can build.
  auto object = CreateObjectOfType(code);
  CKivraBaseObject& o = *object;
  o.Name = "N";
  // The four edges differ from each other and from the Original values 11 to 14 below, so two
  // edges stored in the wrong order cannot cancel out in a comparison.
  o.Left = 1;
  o.Top = 2;
  o.Right = 3;
  o.Bottom = 4;
  o.ToolTip = "T";
  o.Cursor = 5;
  o.VisibleAtDesignTime = 1;
  o.VisibleAtRunTime = 0;
  o.Locked = 1;
  o.Enabled = 0;
  o.Group = 6;
  o.MaintainAspectRatio = 1;
  o.Pin = 1;
  o.TabIndex = 7;
  // 1.5 and 0.5 have exact binary forms, so they can be compared for equality after a round trip.
  o.WidthRatio = 1.5f;
  o.HeightRatio = 0.5f;
  o.OriginalLeft = 11;
  o.OriginalTop = 12;
  o.OriginalRight = 13;
  o.OriginalBottom = 14;
  // A new object can already carry the events of its kind, as a button has "On Click". They are
  // dropped here so that only the events added below are left.
  o.Events.clear();
  // The first cast that succeeds wins. Should one of these classes ever derive from another, the
  // derived one has to be tested first, or the base branch would take it.
  if (auto* b = dynamic_cast<CKivraButtonObject*>(object.get())) {
    // The first event leaves its middle string empty and the second its last one, so an empty
    // string is met in both places.
    b->Events.push_back(std::make_unique<CQXEvent>("On Click", "", "go();"));
    b->Events.push_back(std::make_unique<CQXEvent>("On Enter", "a,b", ""));
    b->Filename = "b.btn";
    b->Style = 1;
    b->State = 1;
    b->Caption = "Go";
    b->Align = 2;
    // The bytes within each colour differ, so a reversed byte order shows as well as two exchanged
    // fields.
    b->UpColor = 0x112233;
    b->DownColor = 0x445566;
    b->HighlightColor = 0x778899;
    b->DisabledColor = 0xAABBCC;
    SetSampleFont(b->Font);
    b->CapXOff = 3;
    // Negative on purpose: a reader that loses the sign would return a large positive offset.
    b->CapYOff = -2;
    b->MouseOverSndMode = 2;
    b->MouseOverSound = "o.wav";
    // The button is the one kind here with click mode 0. Its sound name is filled in all the same,
    // so a comparison shows whether the name survives that mode.
    b->MouseClickSndMode = 0;
    b->MouseClickSound = "c.wav";
  } else if (auto* l = dynamic_cast<CKivraTextObject*>(object.get())) {
    l->Text = "Hi";
    l->NormalColor = 0x010203;
    l->HighlightColor = 0x040506;
    l->MouseDownColor = 0x070809;
    l->DisabledColor = 0x0A0B0C;
    SetSampleFont(l->Font);
    l->Alignment = 1;
    // Given in degrees. The font has an Orientation of its own in tenths of a degree, which
    // drawing derives from this one: 45 here becomes 450 there.
    l->Orientation = 90;
    l->AutoSize = 0;
    l->MouseOverSound = "o.wav";
    l->MouseOverSndMode = 2;
    l->MouseClickSound = "c.wav";
    l->MouseClickSndMode = 1;
  } else if (auto* p = dynamic_cast<CKivraParagraphObject*>(object.get())) {
    p->Text = "Hi";
    p->NormalColor = 0x010203;
    p->HighlightColor = 0x040506;
    p->MouseDownColor = 0x070809;
    p->DisabledColor = 0x0A0B0C;
    p->BorderColor = 0x0D0E0F;
    p->BackColor = 0x101112;
    SetSampleFont(p->Font);
    p->Alignment = 2;
    p->TransBG = 0;
    p->VSMode = 1;
    p->HSMode = 0;
    p->SBStyle = 1;
    p->SBSkin = "Skin";
    p->Border = 1;
    p->MouseOverSound = "o.wav";
    p->MouseOverSndMode = 2;
    p->MouseClickSound = "c.wav";
    p->MouseClickSndMode = 1;
  } else if (auto* i = dynamic_cast<CKivraImageObject*>(object.get())) {
    i->Filename = "i.png";
    i->UseTransColor = 1;
    i->TransClr = 0x00FF00;
    i->TransTolerance = 20;
    i->Opacity = 50;
    i->HTMode = 1;
    i->MouseOverSndMode = 2;
    i->MouseOverSound = "o.wav";
    i->MouseClickSndMode = 1;
    i->MouseClickSound = "c.wav";
  } else if (auto* f = dynamic_cast<CKivraFlashObject*>(object.get())) {
    f->Filename = "m.swf";
    f->AutoStart = 0;
    f->Loop = 0;
    f->ShowFullMenu = 0;
    f->UseDeviceFont = 1;
    f->OverrideBGColor = 1;
    f->BGColor = 0x0000FF;
    f->Alignment = 6;
    f->Quality = 1;
    f->ScalingMode = 2;
    f->DTFrameToShow = 12;
    f->AltMode = 2;
    f->AltImage = "a.png";
  } else if (auto* v = dynamic_cast<CKivraVideoObject*>(object.get())) {
    v->MovieFile = "v.avi";
    v->AutoStart = 0;
    v->MouseOverSndMode = 2;
    v->MouseOverSound = "o.wav";
    v->MouseClickSndMode = 1;
    v->MouseClickSound = "c.wav";
    v->Loop = 1;
    v->ButtonMode = 2;
    v->SkinFile = "Skin";
    v->SizeMode = 3;
    v->ShowControls = 0;
    v->ShowSlider = 0;
    v->TimeDisplayMode = 0;
    v->BackColor = 0x010203;
    v->CtrlBackColor = 0x040506;
    v->CtrlForeColor = 0x070809;
    v->ShowBorder = 1;
    v->TransparentImage = "k.bmp";
    v->FitTrans = 0;
    v->ApplyWindowMask = 1;
  } else if (auto* w = dynamic_cast<CKivraWebObject*>(object.get())) {
    w->InitialPage = "http://x.test";
    w->AltMode = 2;
    w->AltImage = "a.png";
  } else if (auto* e = dynamic_cast<CKivraEditFieldObject*>(object.get())) {
    e->Text = "Hi";
    e->TextColor = 0x010203;
    e->BackgroundColor = 0x040506;
    SetSampleFont(e->Font);
    e->Alignment = 1;
    e->BorderStyle = 1;
    e->VerticalScrollbar = 0;
    e->HorizontalScrollbar = 1;
    e->RightToLeftReadingOrder = 1;
    e->Style = 1;
    e->Mode = 2;
    e->Mask = "###";
    e->MaskSymbol = "_";
    e->MaskRetMode = 1;
    e->ReadOnly = 1;
  } else if (auto* h = dynamic_cast<CKivraHotspotObject*>(object.get())) {
    h->ShowMouseOverPane = 0;
    h->ShowMouseDownPane = 1;
    h->MouseOverSound = "o.wav";
    h->MouseOverSoundMode = 2;
    h->MouseClickSound = "c.wav";
    h->MouseClickSoundMode = 1;
  } else if (auto* lb = dynamic_cast<CKivraListBoxObject*>(object.get())) {
    lb->TextColor = 0x010203;
    lb->BackgroundColor = 0x040506;
    SetSampleFont(lb->Font);
    lb->BorderStyle = 0;
    lb->VerticalScrollbar = 0;
    lb->HorizontalScrollbar = 1;
    lb->Sort = 1;
    lb->MultipleSelect = 1;
    SetSampleItems(lb->Items);
  } else if (auto* cb = dynamic_cast<CKivraComboBoxObject*>(object.get())) {
    cb->Sort = 1;
    cb->LinesToDisplay = 8;
    cb->ComboType = 1;
    cb->TextColor = 0x010203;
    cb->BackgroundColor = 0x040506;
    // Filled in although the name suggests no use, so that a round trip which drops the field is
    // noticed.
    cb->Reserved = "r";
    SetSampleFont(cb->Font);
    SetSampleItems(cb->Items);
  } else if (auto* pr = dynamic_cast<CKivraProgressObject*>(object.get())) {
    pr->Orientation = 1;
    pr->Style = 1;
    // Larger than 65535, so storage in 16 bits would show: 70000 would come back as 4464.
    pr->Maximum = 70000;
    pr->Minimum = 60;
    pr->Step = 5;
    pr->BarColor = 0x2BD228;
    pr->BackgroundColor = 0x040506;
    pr->TextColor = 0x070809;
    pr->ProgressText = "50%";
    pr->XPStyleBars = 1;
    SetSampleFont(pr->Font);
  } else if (auto* t = dynamic_cast<CKivraTreeObject*>(object.get())) {
    t->ImageList = "i.bmp";
    t->BackgroundColor = 0x010203;
    t->TextColor = 0x040506;
    t->TransparentImageListColor = 0x070809;
    t->ShowCheckBoxes = 1;
    t->HasLines = 0;
    t->LinesAtRoot = 0;
    t->HasButtons = 0;
    t->EditLabels = 1;
    t->AlwaysShowSelection = 0;
    t->UseImageList = 1;
    t->Indent = 19;
    t->BorderMode = 1;
    SetSampleFont(t->Font);
    // The tree starts from a fresh root, so no node from construction is left in the sample.
    t->Root = std::make_unique<CTreeNode>();
    // Makes the payload of one node. The node takes ownership of it when the result is assigned to
    // its Data.
    auto data = [](const char* text, const char* value, int sel, int exp, const char* index,
                   int image, int selImage) {
      auto d = std::make_unique<CTreeNodeData>();
      d->Text = text;
      d->Data = value;
      d->Selected = sel;
      d->Expanded = exp;
      d->NodeIndex.Index = index;
      d->ImageIndex = image;
      d->SelectedImageIndex = selImage;
      return d;
    };
    // The shape is a root "A" with index "1", one child "B" with index "1.1" and a second
    // top-level node. That last node is given no data here, so it keeps whatever NewSibling
    // provides. The child's image indexes are -1, which covers negative values next to the root's
    // 0 and 1.
    t->Root->Data = data("A", "a", 1, 1, "1", 0, 1);
    t->Root->NewChild()->Data = data("B", "b", 0, 0, "1.1", -1, -1);
    t->Root->NewSibling();
  } else if (auto* pl = dynamic_cast<CKivraPluginObject*>(object.get())) {
    pl->DLLFile = "Slide.kwo";
    pl->CustomData = "k=v";
    pl->MouseOverSndMode = 2;
    pl->MouseOverSound = "o.wav";
    pl->MouseClickSndMode = 1;
    pl->MouseClickSound = "c.wav";
  }
  // A kind that matched no branch also arrives here, with only its base fields filled.
  return object;
}

}  // namespace kwtest

namespace kwtest {
// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of SKindSample. Without it a failing parameter would be printed as raw bytes instead of the
// fixture name.
inline void PrintTo(const SKindSample& sample, std::ostream* os) { *os << sample.fixture; }
}  // namespace kwtest
