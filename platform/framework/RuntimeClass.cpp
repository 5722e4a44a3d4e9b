/*
 * Maps class names to factories, so that an object can be created from its name alone. Register,
 * Find and the registry's CreateObject share one map under one mutex. Entries are not removed or
 * replaced once added, so the references and pointers handed out stay valid as long as the
 * registry does.
 */
#include "platform/framework/RuntimeClass.h"

namespace platform {

std::unique_ptr<Object> RuntimeClass::CreateObject() const {
  if (!m_factory) return nullptr;
  return m_factory();
}

RuntimeClassRegistry& RuntimeClassRegistry::Global() {
  static RuntimeClassRegistry registry;
  return registry;
}

const RuntimeClass& RuntimeClassRegistry::Register(std::string name, uint16_t schema,
                                                   ObjectFactory factory) {
  std::lock_guard lock(m_mutex);
  auto it = m_classes.find(name);
  if (it != m_classes.end()) return *it->second;
  // The name is copied here because the map key below still needs it.
  auto cls = std::make_unique<RuntimeClass>(name, schema, std::move(factory));
  const RuntimeClass& ref = *cls;
  m_classes.emplace(std::move(name), std::move(cls));
  return ref;
}

const RuntimeClass* RuntimeClassRegistry::Find(std::string_view name) const {
  std::lock_guard lock(m_mutex);
  auto it = m_classes.find(name);
  return it == m_classes.end() ? nullptr : it->second.get();
}

std::unique_ptr<Object> RuntimeClassRegistry::CreateObject(std::string_view name) const {
  // Find has released the lock by the time the factory runs, so a factory may use the registry
  // itself without deadlock.
  const RuntimeClass* cls = Find(name);
  return cls ? cls->CreateObject() : nullptr;
}

}  // namespace platform
