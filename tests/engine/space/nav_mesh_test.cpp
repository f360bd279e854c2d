/*
 * Bakes navigation meshes from small generated floors and queries them for paths and nearest
 * points. Floor() builds the raw vertices and triangles, Surface() puts them into the scene
 * through a component, and the static NavMesh queries or an agent then search what is registered
 * there. Other tests give bad geometry or sizes and expect a refusal with one logged error that
 * names the data, so the data's name is set before it is baked. The last test takes the same data
 * from decoded JSON instead of from Floor().
 */
#include "engine/space/nav_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/assets/data_asset.h"
#include "engine/content/content_readers.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/engine_fixture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "support/test_env.h"

namespace {

using eng::Vec3;

/// A flat floor of 1 x 1 quads over [0, size) in x and z, without the quads of the hole.
std::shared_ptr<eng::NavMeshData> Floor(int size, int hole_from, int hole_to) {
    // Equal hole bounds, such as 0 and 0, leave the floor whole, because no x is both at least 0
    // and below 0.
    auto data = std::make_shared<eng::NavMeshData>();
    data->set_name("floor");
    data->agentRadius = 0.3f;
    for (int z = 0; z <= size; ++z)
        for (int x = 0; x <= size; ++x) data->vertices.push_back(Vec3(float(x), 0, float(z)));
    // Each row holds size + 1 vertices, one more than its quads. For size 4 the vertex at x = 1, z
    // = 2 has index 2 * 5 + 1 = 11, and the last index is 24.
    auto at = [size](int x, int z) { return z * (size + 1) + x; };
    for (int z = 0; z < size; ++z)
        for (int x = 0; x < size; ++x) {
            if (x >= hole_from && x < hole_to && z >= hole_from && z < hole_to) continue;
            // Wound so that the faces look up.
            data->triangles.insert(data->triangles.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1)});
            data->triangles.insert(data->triangles.end(), {at(x, z), at(x + 1, z + 1), at(x + 1, z)});
        }
    return data;
}

class NavMeshTest : public enginetest::EngineTest {
protected:
    eng::Handle<eng::NavMeshSurface> Surface(std::shared_ptr<eng::NavMeshData> data) {
        auto surface = eng::Object::Create("NavMeshNode")->AddComponent<eng::NavMeshSurface>();
        // The data arrives after the component is already on its object. Tests query straight
        // afterwards without running a frame, so the mesh has to be ready once this setter
        // returns.
        surface->navMeshData(std::move(data));
        return surface;
    }
};

TEST_F(NavMeshTest, APathBendsRoundAHole) {
    Surface(Floor(20, 6, 14));
    std::vector<Vec3> corners;
    ASSERT_TRUE(eng::NavMesh::CalculatePath(Vec3(2, 0, 10), Vec3(18, 0, 10), corners));
    // A straight path has just two corners, its ends, so a third one proves a bend.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_NEAR(corners.front().x, 2, 0.2f);
    EXPECT_NEAR(corners.back().x, 18, 0.2f);
    float length = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) {
        length += Vec3::Distance(corners[i - 1], corners[i]);
        // No corner lies in the hole, and every leg passes beside it.
        Vec3 c = corners[i];
        // The comparisons are strict, so a corner exactly on the hole's edge is accepted.
        EXPECT_FALSE(c.x > 6 && c.x < 14 && c.z > 6 && c.z < 14) << c.x << ", " << c.z;
    }
    // Round the corners of the hole: at least 2 * hypot(4 + 4, 4) in all.
    EXPECT_GT(length, 17.5f);
    // The tight route past two corners of the hole is hypot(4, 4) + 8 + hypot(4, 4), about 19.3.
    // The limit leaves a little room for keeping clear of the edge and still rejects a detour.
    EXPECT_LT(length, 20.0f);

    // Without the hole the path is one straight leg.
    eng::SceneWorld::DestroyEverything();
    Surface(Floor(20, 0, 0));
    ASSERT_TRUE(eng::NavMesh::CalculatePath(Vec3(2, 0, 10), Vec3(18, 0, 10), corners));
    EXPECT_EQ(corners.size(), 2u);
}

TEST_F(NavMeshTest, AgentsQueryFromTheirObjectWhileEnabled) {
    auto surface = Surface(Floor(10, 0, 0));
    auto walker = eng::Object::Create("walker");
    // The agent's CalculatePath takes no start point; it begins at this position.
    walker->transform()->position(Vec3(1, 0, 1));
    auto agent = walker->AddComponent<eng::NavMeshAgent>();
    std::vector<Vec3> corners;
    EXPECT_TRUE(agent->CalculatePath(Vec3(8, 0, 8), corners));
    EXPECT_EQ(corners.size(), 2u);
    agent->enabled(false);
    EXPECT_FALSE(agent->CalculatePath(Vec3(8, 0, 8), corners));
    // A refused query also empties the output, which still held the two corners of the earlier
    // path.
    EXPECT_TRUE(corners.empty());
    agent->enabled(true);
    // Off the mesh, and after the mesh has left the system, there is no path.
    EXPECT_FALSE(agent->CalculatePath(Vec3(40, 0, 40), corners));
    Vec3 on;
    // The point floats 1 above the floor, within the reach of 2, and the result is pulled down to
    // the floor.
    EXPECT_TRUE(eng::NavMesh::SamplePosition(Vec3(5, 1, 5), on, 2));
    EXPECT_NEAR(on.y, 0, 0.2f);
    // Deactivating the object is enough to withdraw the mesh from queries; the surface need not be
    // destroyed.
    surface->object()->SetActive(false);
    EXPECT_FALSE(agent->CalculatePath(Vec3(8, 0, 8), corners));
}

TEST_F(NavMeshTest, BadGroundLogsAnErrorNamingTheData) {
    std::vector<std::string> errors;
    // The sink writes to a local vector by reference, so it must be removed before that vector
    // goes out of scope.
    int sink = eng::AddLogSink([&](eng::LogLevel level, std::string_view line) {
        if (level == eng::LogLevel::Error) errors.emplace_back(line);
    });
    auto data = Floor(4, 0, 0);
    data->set_name("Zone/broken");
    // Floor(4) has vertices 0 to 24, so 99 names none. Three indices are added to keep the list a
    // whole number of triangles, which leaves the bad index as the only fault.
    data->triangles.push_back(99);
    data->triangles.push_back(0);
    data->triangles.push_back(1);
    Surface(data);
    eng::RemoveLogSink(sink);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Zone/broken"), std::string::npos) << errors[0];
    std::vector<Vec3> corners;
    EXPECT_FALSE(eng::NavMesh::CalculatePath(Vec3(1, 0, 1), Vec3(3, 0, 3), corners));
}

TEST_F(NavMeshTest, GroundAndWalkersBeyondTheCellRangeAreRefused) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The spoilers are plain function pointers, so the lambdas may not capture. They can still use
    // kNaN and kInf because these are constexpr and only their values are read.
    const struct {
        const char *what;
        void (*spoil)(eng::NavMeshData &);
    } cases[] = {
        {"a vertex that is not a number", [](eng::NavMeshData &d) { d.vertices[3].y = kNaN; }},
        {"an infinite vertex", [](eng::NavMeshData &d) { d.vertices[3].x = -kInf; }},
        {"ground wider than a float",
         [](eng::NavMeshData &d) {
             // Both ends are finite, but their distance of 6e38 exceeds the largest float, about
             // 3.4e38, and becomes infinite. Vertex 24 is the last one of the 5 x 5 grid.
             d.vertices[0].x = -3e38f;
             d.vertices[24].x = 3e38f;
         }},
        {"ground taller than a float",
         [](eng::NavMeshData &d) {
             d.vertices[0].y = -3e38f;
             d.vertices[24].y = 3e38f;
         }},
        {"a walker taller than any cell count", [](eng::NavMeshData &d) { d.agentHeight = 1e30f; }},
        {"an infinitely tall walker", [](eng::NavMeshData &d) { d.agentHeight = kInf; }},
        {"a climb beyond any cell count", [](eng::NavMeshData &d) { d.agentClimb = 1e30f; }},
        {"a radius beyond any cell count", [](eng::NavMeshData &d) { d.agentRadius = 1e30f; }},
        {"a cell too small to divide by",
         [](eng::NavMeshData &d) {
             // 1e-44 is not zero, yet its reciprocal overflows a float. Flattening x and z to 0
             // gives the ground no width, so the case does not depend on a huge extent divided by
             // the cell size.
             d.cellSize = 1e-44f;
             for (auto &v : d.vertices) v.x = v.z = 0;
         }},
    };
    support::LogCapture log;
    for (const auto &c : cases) {
        auto data = Floor(4, 0, 0);
        data->set_name("Zone/huge");
        c.spoil(*data);
        // Clearing per case keeps the count of 1 from including the errors of earlier cases.
        log.Clear();
        EXPECT_EQ(data->Bake(), nullptr) << c.what;
        EXPECT_EQ(log.Count("Zone/huge"), 1) << c.what;
    }
}

TEST_F(NavMeshTest, QueriesFromNowhereFindNothingAndFarReachStillFinds) {
    Surface(Floor(10, 0, 0));
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    std::vector<Vec3> corners;
    Vec3 hit;
    // The last two points are finite but far away. Even an infinite reach must not find the floor
    // from them.
    const Vec3 nowhere[] = {Vec3(kNaN, 0, 5), Vec3(5, kInf, 5), Vec3(3e38f, 0, -3e38f), Vec3(1e12f, 0, 5)};
    for (Vec3 p : nowhere) {
        EXPECT_FALSE(eng::NavMesh::CalculatePath(p, Vec3(5, 0, 5), corners)) << p.x << ", " << p.y;
        EXPECT_FALSE(eng::NavMesh::CalculatePath(Vec3(5, 0, 5), p, corners)) << p.x << ", " << p.y;
        EXPECT_FALSE(eng::NavMesh::SamplePosition(p, hit, kInf)) << p.x << ", " << p.y;
    }
    // The point itself lies on the floor here, so the reach alone makes the query fail.
    EXPECT_FALSE(eng::NavMesh::SamplePosition(Vec3(5, 0, 5), hit, kNaN));
    // A reach far past the mesh searches all of it.
    for (float reach : {1e30f, kInf}) {
        ASSERT_TRUE(eng::NavMesh::SamplePosition(Vec3(5, 40, 5), hit, reach)) << reach;
        EXPECT_NEAR(hit.y, 0, 0.2f);
    }
}

}  // namespace

namespace {

TEST_F(NavMeshTest, NavigationDataLoadsAsADataAsset) {
    // The readers are installed before decoding, which looks up the class by the "type" field. The
    // vertices mix the array and the object notation on purpose, as both must load.
    eng::content::InstallContentReaders();
    auto asset = eng::DecodeDataAsset(R"({"type": "NavMeshData", "agentRadius": 0.2,
        "vertices": [[0, 0, 0], [0, 0, 6], [6, 0, 6], {"x": 6, "y": 0, "z": 0}],
        "triangles": [0, 1, 2, 0, 2, 3]})",
                                      "Zone/C_yingdi_01/NavMesh.asset");
    // Decoding returns a general asset pointer, and the cast gives null if another class was
    // built.
    auto data = std::dynamic_pointer_cast<eng::NavMeshData>(asset);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->vertices.size(), 4u);
    EXPECT_FLOAT_EQ(data->agentRadius, 0.2f);
    Surface(data);
    std::vector<Vec3> corners;
    EXPECT_TRUE(eng::NavMesh::CalculatePath(Vec3(1, 0, 1), Vec3(5, 0, 5), corners));
    // A string where the index list belongs must throw rather than load as an empty mesh.
    EXPECT_THROW(eng::DecodeDataAsset(R"({"type": "NavMeshData", "triangles": "many"})", "Zone/bad.asset"),
                 eng::Error);
}

}  // namespace
