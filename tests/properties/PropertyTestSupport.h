#pragma once
// A document with pages, objects of any kind on them, the installed property templates and a
// text measurer whose extents follow the font size, so that label refits are predictable.
#include <functional>
#include <memory>
#include <string>

#include "document/KivraMenuPage.h"
#include "foundation/XmlDocument.h"
#include "objects/DesignObjectFactory.h"
#include "objects/KivraBaseObject.h"
#include "properties/PgItemManager.h"
#include "properties/PropTextMeasurer.h"
#include "properties/PropertyModel.h"
#include "tests/document/DesignDocTestSupport.h"

namespace kwtest {

// Every character is |Height| / 2 wide, every line |Height| high, plus the label's margin.
class CFakeTextMeasurer : public IPropTextMeasurer {
 public:
  STextExtent MeasureText(const CQXFont& font, std::string_view text) override {
    ++calls;
    if (text.empty()) return {5, 5};
    const int size = font.Height < 0 ? -font.Height : font.Height;
    int widest = 0, lines = 1, current = 0;
    for (char c : text) {
      if (c == '\n') {
        ++lines;
        current = 0;
        continue;
      }
      widest = std::max(widest, ++current);
    }
    return {widest * size / 2 + 6, lines * size + 6};
  }
  int calls = 0;
};

inline const CPGItemManager& InstalledTemplates() {
  static const CPGItemManager* manager = [] {
    auto* m = new CPGItemManager([](const std::string& message) { ADD_FAILURE() << message; });
    m->LoadTemplates(PGDefsFolder(KW_APP_DIR));
    return m;
  }();
  return *manager;
}

inline std::string ObjectXmlText(CKivraBaseObject& object) {
  CXmlDocument xml;
  xml.AddElement("Owner");
  EXPECT_TRUE(object.WriteXml(xml));
  return xml.DocText();
}

class PropertyDocTest : public DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    MakePages("ABC");
    doc->SetUndoLevels(0);  // drops the pages' steps
    doc->SetUndoLevels(100);
    applier = std::make_unique<CPropertyApplier>(*doc, &InstalledTemplates());
    applier->SetTextMeasurer(&measurer);
  }
  void TearDown() override {
    applier.reset();
    DesignDocTest::TearDown();
  }
  // A new object of the kind on the page, at 10, 20 and 100 by 50.
  CKivraBaseObject* Add(int32_t kind, const std::string& name, int page = 0) {
    std::unique_ptr<CKivraBaseObject> object = CreateObjectOfType(kind);
    object->Name = name;
    object->Left = 10, object->Top = 20, object->Right = 110, object->Bottom = 70;
    object->RebuildEvents();
    CKivraBaseObject* raw = object.get();
    doc->GetPage(page)->Objects.push_back(std::move(object));
    return raw;
  }
  CKivraBaseObject* Find(const std::string& name, int page = 0) {
    return ResolveOwnerObject(*doc, {page, name});
  }
  CPGCategoryList Build(const CKivraBaseObject& object) {
    CPGCategoryList list;
    BuildObjectItems(InstalledTemplates(), *doc, object, list);
    return list;
  }
  std::string ValueOf(const CKivraBaseObject& object, const std::string& property) {
    const CPGCategoryList list = Build(object);
    const CPGItemData* item = FindListItem(list, property);
    return item ? item->Value : "<none>";
  }

  CFakeTextMeasurer measurer;
  std::unique_ptr<CPropertyApplier> applier;
};

}  // namespace kwtest
