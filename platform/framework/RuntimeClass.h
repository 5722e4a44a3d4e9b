#pragma once
// Runtime classes: the name and schema under which a persistent object is written to the binary
// archive, and the registry that re-creates objects from those names when an archive is read.
// Only registered classes can be created from an archive: the registry is the allow-list.
//
// A persistent class declares itself with KW_DECLARE_SERIAL in its body and KW_IMPLEMENT_SERIAL
// in its source file, which registers it in the global registry at start-up. Static libraries
// drop object files nobody references, so a library whose classes are only ever re-created from
// archives should reference each class's ClassInfo() from one registration function.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

class Archive;
class RuntimeClass;

// Base of every object that the archive writes and re-creates by class name.
class Object {
 public:
  virtual ~Object() = default;
  virtual const RuntimeClass* GetRuntimeClass() const = 0;
  // Stores or loads the object's own record; see Archive::IsStoring.
  virtual void Serialize(Archive& ar) {}
};

using ObjectFactory = std::function<std::unique_ptr<Object>()>;

class RuntimeClass {
 public:
  RuntimeClass(std::string name, uint16_t schema, ObjectFactory factory)
      : m_name(std::move(name)), m_schema(schema), m_factory(std::move(factory)) {}

  const std::string& Name() const { return m_name; }
  uint16_t Schema() const { return m_schema; }
  bool IsCreatable() const { return static_cast<bool>(m_factory); }
  // Null when the class is abstract or its factory fails.
  std::unique_ptr<Object> CreateObject() const;

 private:
  std::string m_name;
  uint16_t m_schema;
  ObjectFactory m_factory;
};

class RuntimeClassRegistry {
 public:
  RuntimeClassRegistry() = default;
  RuntimeClassRegistry(const RuntimeClassRegistry&) = delete;
  RuntimeClassRegistry& operator=(const RuntimeClassRegistry&) = delete;

  // The registry that archives use unless they are given another one.
  static RuntimeClassRegistry& Global();

  // Registers a class; registering a name again returns the class registered first.
  const RuntimeClass& Register(std::string name, uint16_t schema, ObjectFactory factory);
  // Null when the name is not registered (names compare case-sensitively, as in the stream).
  const RuntimeClass* Find(std::string_view name) const;
  // Null when the name is not registered or the class cannot be created.
  std::unique_ptr<Object> CreateObject(std::string_view name) const;

 private:
  mutable std::mutex m_mutex;
  std::map<std::string, std::unique_ptr<RuntimeClass>, std::less<>> m_classes;
};

// Registers Class (default-constructible) in the global registry under its own name.
template <class Class>
const RuntimeClass& RegisterSerialClass(const char* name, uint16_t schema) {
  return RuntimeClassRegistry::Global().Register(
      name, schema, [] { return std::unique_ptr<Object>(std::make_unique<Class>()); });
}

}  // namespace platform

// In the class body of a persistent class.
#define KW_DECLARE_SERIAL(Class)                                                           \
 public:                                                                                   \
  static const ::platform::RuntimeClass& ClassInfo();                                      \
  const ::platform::RuntimeClass* GetRuntimeClass() const override { return &ClassInfo(); }

// In the source file of a persistent class: registers it under its C++ name with the schema.
#define KW_IMPLEMENT_SERIAL(Class, Schema)                                                 \
  const ::platform::RuntimeClass& Class::ClassInfo() {                                    \
    static const ::platform::RuntimeClass& info =                                         \
        ::platform::RegisterSerialClass<Class>(#Class, Schema);                            \
    return info;                                                                           \
  }                                                                                        \
  [[maybe_unused]] static const ::platform::RuntimeClass& kw_serial_registration_##Class = \
      Class::ClassInfo();

// For an abstract base that has a runtime class but is never created from an archive.
#define KW_IMPLEMENT_DYNAMIC(Class, Schema)                                                \
  const ::platform::RuntimeClass& Class::ClassInfo() {                                    \
    static const ::platform::RuntimeClass info(#Class, Schema, nullptr);                  \
    return info;                                                                           \
  }
