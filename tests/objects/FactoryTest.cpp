/*
 * Checks that the numeric codes, class names and default properties of the design object kinds
 * agree, all driven by one table. Each row is built by code through CreateObjectOfType and again
 * by class name through the runtime class registry, and the object made by name is also written to
 * an archive and read back. Codes outside the table must give no object and the plain name base
 * "Object".
 */
#include <gtest/gtest.h>

#include "objects/DesignObjectFactory.h"
#include "objects/DesignObjectHelper.h"
#include "objects/KivraBaseObject.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraHotspotObject.h"
#include "objects/KivraTextObject.h"
#include "platform/framework/Archive.h"
#include "tests/objects/ObjectTestSupport.h"

namespace {

struct KindCase {
  int32_t code;
  const char* className;
  const char* nameBase;
  int32_t width, height;
};

// The codes run from 0 to 12 and then jump to 40, so a code is not an index into this table. New
// objects start at (0, 0), which is why width and height serve directly as the expected Right and
// Bottom.
const KindCase kKinds[] = {
    {0, "CKivraButtonObject", "Button", 175, 50},
    {1, "CKivraTextObject", "Label", 200, 150},
    {2, "CKivraParagraphObject", "Paragraph", 200, 100},
    {3, "CKivraImageObject", "Image", 200, 150},
    {4, "CKivraFlashObject", "Flash", 200, 150},
    {5, "CKivraVideoObject", "Video", 200, 150},
    {6, "CKivraWebObject", "Web", 300, 200},
    {7, "CKivraEditFieldObject", "Input", 200, 30},
    {8, "CKivraHotspotObject", "Hotspot", 200, 100},
    {9, "CKivraListBoxObject", "ListBox", 200, 150},
    {10, "CKivraComboBoxObject", "ComboBox", 200, 150},
    {11, "CKivraProgressObject", "Progress", 150, 20},
    {12, "CKivraTreeObject", "Tree", 150, 150},
    {40, "CKivraPluginObject", "Plugin", 200, 150},
};

TEST(ObjectFactory, CreatesEveryKindByCodeWithItsClassAndSize) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.className);
    auto object = CreateObjectOfType(k.code);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetRuntimeClass()->Name(), k.className);
    EXPECT_EQ(object->GetRuntimeClass()->Schema(), 1);
    EXPECT_EQ(object->Type, k.code);
    EXPECT_EQ(object->Name, "Object1");
    EXPECT_EQ(object->Left, 0);
    EXPECT_EQ(object->Top, 0);
    EXPECT_EQ(object->Right, k.width);
    EXPECT_EQ(object->Bottom, k.height);
    EXPECT_EQ(CDesignObjectHelper::GetTypeBaseName(k.code), k.nameBase);
  }
}

TEST(ObjectFactory, CodesOfNoKindGiveNoObjectAndTheNameBaseObject) {
  // 13 follows the last consecutive code, 39 and 41 enclose the lone 40, and the other two lie far
  // outside.
  for (int32_t code : {13, 39, 41, -1, 99999}) {
    EXPECT_EQ(CreateObjectOfType(code), nullptr) << code;
    EXPECT_EQ(CDesignObjectHelper::GetTypeBaseName(code), "Object") << code;
  }
}

TEST(ObjectFactory, KindsChangeOnlyTheirOwnBaseDefaults) {
  // Buttons and hotspots start with the hand cursor; labels keep their aspect ratio.
  for (const KindCase& k : kKinds) {
    auto object = CreateObjectOfType(k.code);
    const bool hand = k.code == 0 || k.code == 8;
    EXPECT_EQ(object->Cursor, hand ? 1 : 0) << k.className;
    EXPECT_EQ(object->MaintainAspectRatio, k.code == 1 ? 1 : 0) << k.className;
    EXPECT_EQ(object->TabIndex, -1);
    EXPECT_EQ(object->VisibleAtDesignTime, 1);
    EXPECT_EQ(object->Enabled, 1);
    EXPECT_FLOAT_EQ(object->WidthRatio, -1.0f);
  }
}

TEST(ObjectFactory, ArchivesRecreateEveryKindByClassName) {
  RegisterDesignObjectClasses();
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.className);
    auto created = platform::RuntimeClassRegistry::Global().CreateObject(k.className);
    ASSERT_TRUE(created);
    // The pointer is borrowed: created keeps ownership until the end of the loop pass.
    auto* object = dynamic_cast<CKivraBaseObject*>(created.get());
    ASSERT_TRUE(object);
    EXPECT_EQ(object->Type, k.code);

    // Written as a reference, the object carries its class name and schema 1 into the stream.
    object->Name = "Named";
    platform::Archive store;
    store.WriteObject(object);
    ASSERT_TRUE(store.IsOk());
    const std::vector<uint8_t>& bytes = store.GetBuffer();
    const std::string name = k.className;
    // The header takes 6 bytes: two of 0xFF, the schema and the name length, both low byte first.
    // "CKivraButtonObject" has 18 characters, so byte 4 is 18 and the name fills bytes 6 to 23.
    // The size must be strictly greater because the object's own fields follow.
    ASSERT_GT(bytes.size(), 6 + name.size());
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 0x01);
    EXPECT_EQ(bytes[3], 0x00);
    EXPECT_EQ(bytes[4], name.size());
    EXPECT_EQ(bytes[5], 0x00);
    EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 6 + name.size()), name);

    platform::Archive load(bytes);
    auto back = load.ReadObjectAs<CKivraBaseObject>();
    ASSERT_TRUE(load.IsOk()) << load.GetErrorText();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetRuntimeClass()->Name(), k.className);
    EXPECT_EQ(back->Name, "Named");
    // A reader that took fewer bytes than the writer stored would stop short of the end here.
    EXPECT_TRUE(load.IsAtEnd());
  }
}

}  // namespace
