#pragma once
#include <string>

namespace platform {

// The designer's file version as "%d.%d.%d.%d".
std::string FileVersionText();

}  // namespace platform
