/*
 * Holds the installed services pointer, which is never freed here, and a default instance behind
 * it whose install folder comes from the /proc/self/exe link, or is "." when that cannot be read.
 */
#include "document/DocumentServices.h"

#include <filesystem>
#include <system_error>

namespace {
CDocumentServices* g_services = nullptr;
}

std::string CDocumentServices::GetInstallFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

CDocumentServices& DocServices() {
  static CDocumentServices defaults;
  return g_services ? *g_services : defaults;
}

void SetDocumentServices(CDocumentServices* services) { g_services = services; }
