#include "platform/plugin/Library.h"

#include <dlfcn.h>

#include <utility>

namespace platform {

Library::Library(Library&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_error(std::move(other.m_error)) {}

Library& Library::operator=(Library&& other) noexcept {
  if (this != &other) {
    Unload();
    m_handle = std::exchange(other.m_handle, nullptr);
    m_error = std::move(other.m_error);
  }
  return *this;
}

bool Library::Load(const std::string& nativePath) {
  Unload();
  m_error.clear();
  // RTLD_LOCAL: two plug-ins may export the same names without binding to each other's.
  // RTLD_NODELETE: a plug-in built on the toolkit registers classes and handlers that must
  // outlive the handle, and transition plug-ins are loaded and freed around every query.
  m_handle = dlopen(nativePath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!m_handle) {
    const char* why = dlerror();
    m_error = why ? why : "cannot load " + nativePath;
    return false;
  }
  return true;
}

void Library::Unload() {
  if (m_handle) {
    dlclose(m_handle);
    m_handle = nullptr;
  }
}

void* Library::GetSymbol(const char* name) const {
  if (!m_handle || !name) return nullptr;
  return dlsym(m_handle, name);
}

}  // namespace platform
