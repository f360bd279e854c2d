// Numbers reached by dotted paths, as animation curves drive them: fields, properties and
// records inside either.
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/reflect/field_path.h"
#include "engine/reflect/reflect_fixtures.h"
#include "engine/scene/transform.h"

namespace {

using eng::reflect::FieldPath;
using eng::reflect::TypeRegistry;

using FieldPaths = enginetest::EngineTest;

TEST_F(FieldPaths, ReadAndWriteNumbersThroughFieldsPropertiesAndRecords) {
    const auto &gadgetType = *TypeRegistry::Get().Find("fixture.Gadget");
    fixture::Gadget g;
    // The object is passed as an untyped pointer, so the cast to Entity must come first: it fixes
    // which address the paths start from.
    void *self = static_cast<eng::Entity *>(&g);
    const struct {
        const char *path;
        // The two values differ where storing changes the number: 2.6 is rounded to 3 for an int,
        // not cut to 2, and the volume's setter raises -1 to 0.
        double written, read;
    } cases[] = {
        {"count", 2.6, 3},
        {"ratio", 0.25, 0.25},
        {"volume", -1, 0},
        {"info.cPos.y", 4.5, 4.5},
    };
    for (const auto &c : cases) {
        std::string error;
        auto path = FieldPath::Resolve(gadgetType, c.path, &error);
        ASSERT_TRUE(path) << c.path << ": " << error;
        path->Set(self, c.written);
        EXPECT_DOUBLE_EQ(path->Get(self), c.read) << c.path;
    }
    EXPECT_EQ(g.count, 3);
    EXPECT_FLOAT_EQ(g.info.cPos.y, 4.5f);
    EXPECT_EQ(g.volume(), 0) << "a property write goes through its setter";

    // These fail for different reasons: no such member, a const field, a property without a
    // setter, a record instead of a number, a method, a step below a plain number, a static field.
    for (const char *bad :
         {"nothing", "limit", "summary", "maybe", "info.cPos", "info.cPos.length", "count.x", "created"}) {
        std::string error;
        EXPECT_FALSE(FieldPath::Resolve(gadgetType, bad, &error)) << bad;
        // The error has to quote the whole path.
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
}

TEST_F(FieldPaths, DriveATransformPropertyPart) {
    auto object = eng::Object::Create("moved");
    object->transform()->localPosition(eng::Vec3(1, 2, 3));
    const auto &type = *TypeRegistry::Get().Find("eng.Transform");
    auto y = FieldPath::Resolve(type, "localPosition.y");
    ASSERT_TRUE(y);
    void *self = static_cast<eng::Entity *>(object->transform().Get());
    EXPECT_DOUBLE_EQ(y->Get(self), 2);
    // Writing one part must keep the others: (1, 2, 3) becomes (1, 7, 3).
    y->Set(self, 7);
    EXPECT_EQ(object->transform()->localPosition(), eng::Vec3(1, 7, 3));
}

}  // namespace
