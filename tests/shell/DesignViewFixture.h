#pragma once
// A document with the fixture project open (two 400 x 300 pages) and helpers that lay objects
// on its current page, for the design view's tests.
#include <memory>
#include <string>

#include "document/DesignDoc.h"
#include "objects/DesignObjectFactory.h"
#include "platform/framework/Prompt.h"
#include "tests/common/TempConfigHome.h"
#include "tests/shell/ProjectFixture.h"

namespace kwtest {

class DesignViewDoc : public TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    doc = std::make_unique<CDesignDoc>(KW_APP_DIR);
    doc->SetUndoLevels(20);
    project = WriteDemoProject(Dir());
    ASSERT_TRUE(doc->OnOpenDocument(project));
    doc->m_pageOriginX = 50;
    doc->m_pageOriginY = 40;
  }
  void TearDown() override {
    doc.reset();
    TempConfigHome::TearDown();
  }

  CKivraMenuPage& Page() { return *doc->GetCurrentPage(); }
  // An object of the kind at (l, t, r, b) in page coordinates, in front of the others.
  CKivraBaseObject* Add(const std::string& name, int l, int t, int r, int b,
                        int32_t kind = DOT_HOTSPOT) {
    auto o = CreateObjectOfType(kind);
    o->Name = name;
    o->Left = l, o->Top = t, o->Right = r, o->Bottom = b;
    CKivraBaseObject* raw = o.get();
    Page().Objects.push_back(std::move(o));
    return raw;
  }
  // View coordinates of a page point.
  wxPoint View(int x, int y) const { return {x + doc->m_pageOriginX, y + doc->m_pageOriginY}; }

  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
  std::unique_ptr<CDesignDoc> doc;
  std::string project;
};

}  // namespace kwtest
