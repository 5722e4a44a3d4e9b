#pragma once
// Version 4 events held lists of coded actions; they come over as one Lua comment block per
// event, one line per action, for the author to rewrite by hand.
#include <string>

class CV4Node;

class CV4ActionConverter {
 public:
  virtual ~CV4ActionConverter() = default;

  // The line of one "Action" element: tabs for its indent level, its name, its arguments.
  std::string FormatAction(const CV4Node& action) const;
  // "" for a code outside the table.
  static std::string GetActionName(int code);
};

// The comment block of an "Event" element ("" without actions); name receives the event name.
std::string ConvertV4EventActions(const CV4Node& event, std::string& name);
// Text that cannot end or nest a Lua 5.1 long comment: "]]" and "[[" get a blank between.
std::string EscapeLongCommentText(std::string text);
