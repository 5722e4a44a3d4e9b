// The grid builders: a kind's template copied, then every row of the kind's table filled in
// its order (the font rows at the kind's font section, the common rows last), then the
// "Actions" category.
#include <cstdio>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "objects/KivraBaseObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraVideoObject.h"
#include "properties/PropTables.h"
#include "properties/PropValues.h"
#include "properties/PropertyModel.h"

namespace {

// Decides by type alone; CopyTemplate overwrites whatever read-only flag the template item
// carried.
bool IsReadOnlyType(std::string_view type) {
  return type == "event" || type == "quick_script" || type == "plugin_about" ||
         type == "plugin_settings" || type == "transition_settings" || type == "tree_items" ||
         type == "listbox_items";
}

// The template item of a property, through the kind's map as the template gives it.
CPGItemData* TemplateItem(CPGCategoryList& list, const SPGTemplate& slot, std::string_view name) {
  // Two lookups: the template's map names the category, then that category is searched in the
  // copied list. Either may miss, and the callers then skip the row, so a table may list a
  // property that the template lacks.
  const std::string* category = slot.ItemToCategory.Find(name);
  if (!category) return nullptr;
  CPGCategoryData* found = FindCategory(list, *category);
  return found ? found->FindItem(name) : nullptr;
}

// "None,Standard" with the names A and B gives "None,Standard,A,B"; with no names the first part
// comes back alone.
std::string Joined(std::string_view first, const std::vector<std::string>& rest) {
  std::string out(first);
  for (const std::string& name : rest) out.append(",").append(name);
  return out;
}

void FillFont(CPGItemData& item, const SPropRow& row, const CQXFont& font) {
  switch (row.Special) {
    case EPropSpecial::Font:
      font.GetLogFont(&item.LogFont);
      break;
    case EPropSpecial::FontFamily:
      item.Value = font.FontName;
      break;
    case EPropSpecial::FontSize:
      item.Value = std::to_string(LogicalHeightToPointSize(font.Height));
      break;
    case EPropSpecial::FontBold:
      // Choice 1 stands for a weight of exactly 700; other weights show choice 0.
      item.SetChoiceByIndex(font.Weight == 700 ? 1 : 0);
      break;
    case EPropSpecial::FontItalic:
      item.SetChoiceByIndex(font.Italic ? 1 : 0);
      break;
    default:
      break;
  }
}

// Writes one object's values into the copied template, one table row per Fill call. It holds
// references only, so the template, document, object and list must outlive it. Items are looked up
// anew for each row and no pointer to them is kept.
class CObjectFiller {
 public:
  CObjectFiller(const SPGTemplate& slot, const CDesignDoc& doc, CKivraBaseObject& object,
                CPGCategoryList& out)
      : m_slot(slot), m_doc(doc), m_object(object), m_out(out) {}

  void Fill(const SPropRow& row, CQXFont* font) {
    // Such a row touches nothing: the template's item stays as copied, without an owner name.
    if (!row.Build) return;
    // This row stands for the whole font table, which is filled at this place in the order. For a
    // kind without a font it is dropped.
    if (row.Format == EPropFormat::FontSection) {
      if (font)
        for (const SPropRow& f : FontRows()) Fill(f, font);
      return;
    }
    CPGItemData* item = TemplateItem(m_out, m_slot, row.Name);
    if (!item) return;
    item->OwnerName = m_object.Name;
    item->IsObjectItem = 1;
    // Relies on the font enumerators standing together in EPropSpecial, from Font to FontItalic. A
    // new one must go between these two and get a case in FillFont. Without a font the row falls
    // through to FillValue.
    if (font && (row.Special >= EPropSpecial::Font && row.Special <= EPropSpecial::FontItalic)) {
      FillFont(*item, row, *font);
      return;
    }
    FillValue(*item, row);
  }

 private:
  // Cases that produce the whole value return; the rest leave the switch and are read through the
  // row's field accessor.
  void FillValue(CPGItemData& item, const SPropRow& row) {
    CKivraBaseObject& o = m_object;
    switch (row.Special) {
      case EPropSpecial::ObjectName:
        item.Value = o.Name;
        return;
      case EPropSpecial::Left:
        item.Value = std::to_string(o.Left);
        return;
      case EPropSpecial::Top:
        item.Value = std::to_string(o.Top);
        return;
      case EPropSpecial::Width:
        // Objects store edges, not sizes: Left 20 and Right 120 show as 100.
        item.Value = std::to_string(o.Right - o.Left);
        return;
      case EPropSpecial::Height:
        item.Value = std::to_string(o.Bottom - o.Top);
        return;
      case EPropSpecial::ScrollbarStyle: {
        // The cast is unchecked, so this row may stand only in the table of a kind whose objects
        // are paragraphs. The same goes for ControlStyle and video objects.
        const auto& p = static_cast<const CKivraParagraphObject&>(o);
        std::vector<std::string> names;
        m_doc.m_scrollbarSkins.GetSkinNames(&names);
        // Replaces the template's choices with the skins the document has now. The value is set as
        // text and not by index, so a skin that is absent from the list still shows its name.
        item.Constraints = Joined("Standard", names);
        item.Value = p.SBStyle == 0 ? "Standard" : FileTitleOf(p.SBSkin);
        return;
      }
      case EPropSpecial::ControlStyle: {
        const auto& v = static_cast<const CKivraVideoObject&>(o);
        std::vector<std::string> names;
        m_doc.m_transportSkins.GetSkinNames(&names);
        item.Constraints = Joined("None,Standard", names);
        item.Value = ControlStyleText(v.ButtonMode, v.SkinFile);
        return;
      }
      case EPropSpecial::ListItems:
        // Without a list the item keeps the template's value.
        if (const CListBoxItemList* items = ItemListOf(o)) item.SetListItemsValue(*items);
        return;
      default:
        break;
    }
    FillField(item, row.Format, row.Field ? row.Field(o) : nullptr, row.FixedText);
  }

  const SPGTemplate& m_slot;
  const CDesignDoc& m_doc;
  CKivraBaseObject& m_object;
  CPGCategoryList& m_out;
};

void AppendActions(CPGCategoryList& out, const CEventList& events, const std::string& owner,
                   int32_t isObject, bool quickAction) {
  // "Quick Action" comes first if wanted, then the events in their own order, with null entries
  // left out. The category is added even when it stays empty.
  CPGCategoryData actions;
  actions.Name = "Actions";
  auto add = [&](const std::string& name, const char* type) {
    CPGItemData item;
    item.IsObjectItem = isObject;
    item.OwnerName = owner;
    item.Type = type;
    item.Name = name;
    item.Value = "Click to edit";
    item.ReadOnly = true;
    actions.Items.push_back(std::move(item));
  };
  if (quickAction) add("Quick Action", "quick_script");
  for (const auto& event : events)
    if (event) add(event->Name, "event");
  out.push_back(std::move(actions));
}

void CopyTemplate(CPGCategoryList& out, const SPGTemplate& slot) {
  // The rows are filled into this copy, so the template itself stays unchanged for the next
  // object.
  out = slot.Categories;
  for (CPGCategoryData& category : out)
    for (CPGItemData& item : category.Items) item.ReadOnly = IsReadOnlyType(item.Type);
}

}  // namespace

// The field must point to the type that the format implies: a string for Text, int32_t for Number
// and Choice, uint32_t for Color. It is read without a null test, except that Fixed uses fixedText
// alone. A Choice index outside the item's choices leaves the value as it was.
void FillField(CPGItemData& item, EPropFormat format, const void* field,
               std::string_view fixedText) {
  switch (format) {
    case EPropFormat::Text:
      item.Value = *static_cast<const std::string*>(field);
      break;
    case EPropFormat::Number:
      item.Value = std::to_string(*static_cast<const int32_t*>(field));
      break;
    case EPropFormat::Choice:
      item.SetChoiceByIndex(*static_cast<const int32_t*>(field));
      break;
    case EPropFormat::Color:
      item.SetColorValue(*static_cast<const uint32_t*>(field));
      break;
    case EPropFormat::Fixed:
      item.Value = std::string(fixedText);
      break;
    default:
      break;
  }
}

void BuildObjectItems(const CPGItemManager& templates, const CDesignDoc& doc,
                      const CKivraBaseObject& constObject, CPGCategoryList& out) {
  out.clear();
  const SKindTable* table = KindTableFor(constObject.Type);
  const SPGTemplate* slot = templates.ForKind(constObject.Type);
  // The list is already cleared, so an unknown kind, a missing template or an object that fails
  // IsKind gives an empty result. The casts to concrete object types in FillValue depend on this
  // test.
  if (!table || !slot || !table->IsKind(constObject)) return;
  // The fillers only read; the tables' accessors are shared with the applier.
  CKivraBaseObject& object = const_cast<CKivraBaseObject&>(constObject);
  CopyTemplate(out, *slot);
  CObjectFiller filler(*slot, doc, object, out);
  CQXFont* font = table->Font ? table->Font(object) : nullptr;
  for (const SPropRow& row : table->Rows) filler.Fill(row, font);
  // No font is passed, so the common rows cannot fill font items.
  for (const SPropRow& row : CommonRows()) filler.Fill(row, nullptr);
  // The quick action needs an "On Click" event and is withheld from plugin objects even if they
  // have one.
  AppendActions(out, object.Events, object.Name, 1,
                object.Type != DOT_PLUGIN && object.FindEvent("On Click") != nullptr);
}

CPGCategoryList BuildObjectItems(const CDesignDoc& doc, const CKivraBaseObject& object) {
  CPGCategoryList out;
  BuildObjectItems(PGItemManagerFor(doc), doc, object, out);
  return out;
}

// Follows the same steps as the object builder, with the page's table and no font. Items get
// IsObjectItem 0, which marks their owner name as a page's.
void BuildPageItems(const CPGItemManager& templates, const CDesignDoc& doc,
                    const CKivraMenuPage& constPage, CPGCategoryList& out) {
  out.clear();
  const SPGTemplate& slot = templates.ForPage();
  CKivraMenuPage& page = const_cast<CKivraMenuPage&>(constPage);
  CopyTemplate(out, slot);
  for (const SPageRow& row : PageRows()) {
    CPGItemData* item = TemplateItem(out, slot, row.Name);
    if (!item) continue;
    item->OwnerName = page.Name;
    item->IsObjectItem = 0;
    switch (row.Special) {
      case EPropSpecial::PageName:
        item->Value = page.Name;
        break;
      case EPropSpecial::BackgroundImage:
        item->Value = page.ImageFile;
        break;
      case EPropSpecial::ImageStyle:
        item->SetChoiceByIndex(page.ImageStyle);
        break;
      case EPropSpecial::Transition: {
        std::vector<std::string> names;
        for (size_t i = 0; i < doc.m_transitionPlugins.GetCount(); ++i)
          names.push_back(doc.m_transitionPlugins.GetAt(i).Name);
        // The choices follow the transition plugins the document holds, behind a leading "None".
        // An empty effect is shown as "None", while a named one is shown even if its plugin is not
        // in the list.
        item->Constraints = Joined("None", names);
        item->Value = page.TransitionEffect.empty() || page.TransitionEffect == "None"
                          ? "None"
                          : page.TransitionEffect;
        break;
      }
      case EPropSpecial::InheritBackground:
        // The page's own name is passed to be left out, so a page is not offered itself to inherit
        // from.
        item->SetPageChoices(page.InheritBG, page.Name, doc);
        break;
      case EPropSpecial::InheritObjects:
        item->SetPageChoices(page.InheritObs, page.Name, doc);
        break;
      // The item gets its owner above but keeps the template's value.
      case EPropSpecial::Nothing:
        break;
      default:
        FillField(*item, row.Format, row.Field ? row.Field(page) : nullptr, row.FixedText);
    }
  }
  AppendActions(out, page.Events, page.Name, 0, false);
}

CPGCategoryList BuildPageItems(const CDesignDoc& doc, const CKivraMenuPage& page) {
  CPGCategoryList out;
  BuildPageItems(PGItemManagerFor(doc), doc, page, out);
  return out;
}
