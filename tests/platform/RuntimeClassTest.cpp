/*
 * Takes an object through an archive and back, with a class registry deciding what may be rebuilt.
 * A registry ties a name to a class with a schema number and a factory. Writing asks the object
 * for its class; reading looks the stored name up in the reader's registry, makes an object with
 * the factory and lets it read its own state. The tests fill registries of their own, so the
 * global one stays without CLocalThing.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/framework/Archive.h"
#include "platform/framework/RuntimeClass.h"

namespace {

class CLocalThing : public platform::Object {
 public:
  const platform::RuntimeClass* GetRuntimeClass() const override { return cls; }
  void Serialize(platform::Archive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteUInt8(tag);
    } else {
      tag = ar.ReadUInt8();
    }
  }
  // Set by the test, since the class belongs to whichever registry that test made; that registry
  // must outlive the use of this pointer. Left null, the object cannot be written.
  const platform::RuntimeClass* cls = nullptr;
  uint8_t tag = 0;
};

TEST(RuntimeClassRegistry, CreatesOnlyRegisteredNames) {
  platform::RuntimeClassRegistry registry;
  const platform::RuntimeClass& cls =
      registry.Register("CLocalThing", 1, [] { return std::make_unique<CLocalThing>(); });
  EXPECT_EQ(registry.Find("CLocalThing"), &cls);
  EXPECT_NE(registry.CreateObject("CLocalThing"), nullptr);
  EXPECT_EQ(registry.CreateObject("clocalthing"), nullptr);  // names are case-sensitive
  EXPECT_EQ(registry.CreateObject("CMissing"), nullptr);
}

TEST(RuntimeClassRegistry, RegisteringANameAgainKeepsTheFirstClass) {
  platform::RuntimeClassRegistry registry;
  // The null factory marks this entry: schema 1 and not creatable below show that the second call
  // changed neither part of it.
  const platform::RuntimeClass& first = registry.Register("CLocalThing", 1, nullptr);
  const platform::RuntimeClass& second =
      registry.Register("CLocalThing", 2, [] { return std::make_unique<CLocalThing>(); });
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(second.Schema(), 1);
  EXPECT_FALSE(second.IsCreatable());
}

// The archive creates classes through the registry it is given: a class known elsewhere but not
// to that registry is refused.
TEST(RuntimeClassRegistry, ArchiveCreatesOnlyFromItsRegistry) {
  platform::RuntimeClassRegistry writerClasses;
  CLocalThing thing;
  // Writing needs no factory, only the class.
  thing.cls = &writerClasses.Register("CLocalThing", 1, nullptr);
  thing.tag = 42;
  platform::Archive out;
  out.WriteObject(&thing);
  ASSERT_TRUE(out.IsOk());

  platform::Archive refused(out.GetBuffer());  // the global registry has no CLocalThing
  EXPECT_EQ(refused.ReadObject(), nullptr);
  EXPECT_EQ(refused.GetError(), platform::ArchiveError::UnknownClass);
  EXPECT_NE(refused.GetErrorText().find("CLocalThing"), std::string::npos);

  platform::RuntimeClassRegistry readerClasses;
  readerClasses.Register("CLocalThing", 1, [] { return std::make_unique<CLocalThing>(); });
  platform::Archive accepted(out.GetBuffer(), readerClasses);
  auto back = accepted.ReadObjectAs<CLocalThing>();
  ASSERT_TRUE(back) << accepted.GetErrorText();
  EXPECT_EQ(back->tag, 42);
}

TEST(RuntimeClassRegistry, ObjectWithoutRuntimeClassCannotBeWritten) {
  CLocalThing anonymous;
  platform::Archive out;
  out.WriteObject(&anonymous);
  EXPECT_EQ(out.GetError(), platform::ArchiveError::UnknownClass);
}

}  // namespace
