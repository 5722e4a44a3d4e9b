#pragma once
// The players' time text: whole minutes and seconds, "%.2d:%.2d", minutes not limited to two
// digits (6,000,000 ms is "100:00").
#include <wx/string.h>

#include <string>

inline std::string FormatMediaTime(int ms) {
  if (ms < 0) ms = 0;
  return wxString::Format("%.2d:%.2d", ms / 60000, (ms % 60000) / 1000).ToStdString();
}
