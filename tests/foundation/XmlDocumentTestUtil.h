/*
 * Proves after an edit that the records a document keeps up to date are those its text would give.
 * The text is parsed into a second document and both trees are walked side by side from the
 * children of record 0, stopping at the first difference with its path.
 */
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "foundation/XmlDocument.h"

namespace kwtest {

// Compares the live element records of a document with those a fresh parse of its text gives:
// after any edit the offsets must describe the text exactly.
inline ::testing::AssertionResult RecordsMatchReparse(const CXmlDocument& doc) {
  CXmlDocument fresh;
  const bool parsed = fresh.SetDocText(doc.GetDocText());
  // A document without a root matches when its text gives no root either; there is nothing more to
  // compare then.
  if (parsed != doc.HasRootElement())
    return ::testing::AssertionFailure() << "re-parse " << (parsed ? "found" : "lost")
                                         << " the root: " << fresh.GetErrorText();
  if (!parsed) return ::testing::AssertionSuccess();
  // A lambda cannot call itself by name, so it is passed to itself as the first argument.
  auto compare = [&](auto&& self, int a, int b, int parentA,
                     const std::string& where) -> ::testing::AssertionResult {
    while (a || b) {
      if (!a || !b) return ::testing::AssertionFailure() << "sibling count differs at " << where;
      const auto& x = doc.ElementAt(a);
      const auto& y = fresh.ElementAt(b);
      const std::string here = where + "/" + doc.GetTagNameAt(a);
      if (x.startTagStart != y.startTagStart || x.startTagEnd != y.startTagEnd ||
          x.endTagStart != y.endTagStart || x.endTagEnd != y.endTagEnd)
        return ::testing::AssertionFailure()
               << here << ": live " << x.startTagStart << "," << x.startTagEnd << ","
               << x.endTagStart << "," << x.endTagEnd << " parsed " << y.startTagStart << ","
               << y.startTagEnd << "," << y.endTagStart << "," << y.endTagEnd << "\n"
               << doc.GetDocText();
      // Checked against the live tree's own index, because the same element may have different
      // record numbers in the two documents.
      if (x.parent != parentA) return ::testing::AssertionFailure() << here << ": wrong parent";
      auto r = self(self, x.firstChild, y.firstChild, a, here);
      if (!r) return r;
      a = x.nextSibling;
      b = y.nextSibling;
    }
    return ::testing::AssertionSuccess();
  };
  return compare(compare, doc.ElementAt(0).firstChild, fresh.ElementAt(0).firstChild, 0, "");
}

}  // namespace kwtest
