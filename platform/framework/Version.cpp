/*
 * Formats the four numbers of kFileVersion as dotted text.
 */
#include "platform/framework/Version.h"

#include <cstdio>

#include "platform/framework/AppVersion.h"

namespace platform {

std::string FileVersionText() {
  // Four 32-bit ints of up to 11 characters, three dots and the terminator need 48.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", kFileVersion[0], kFileVersion[1], kFileVersion[2],
                kFileVersion[3]);
  return buf;
}

}  // namespace platform
