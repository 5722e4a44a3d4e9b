// Crafted texts end the parse with an error instead of freezing it.
#include <gtest/gtest.h>

#include "foundation/XmlDocument.h"

TEST(XmlDocumentHostile, MarkupAfterSpaceInATagIsAnInvalidNodeNotAHang) {
  const char* cases[] = {"< ?", "< !", "<DocumentData>< !x></DocumentData>",
                         "<r>\t<?x?>< ?x?></r>", "<r><\n!-- c --></r>"};
  for (const char* text : cases) {
    CXmlDocument doc;
    EXPECT_FALSE(doc.SetDocText(text)) << text;
    EXPECT_EQ(doc.GetErrorText(), "Invalid node") << text;
  }
  // Without the space they are ordinary nodes between elements.
  CXmlDocument doc;
  EXPECT_TRUE(doc.SetDocText("<r><?x?><!-- c --><!x><e/></r>")) << doc.GetErrorText();
}
