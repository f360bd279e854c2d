/*
 * Bakes ground triangles with Recast into a single Detour tile and answers path and nearest-point
 * queries on the baked meshes. NavMeshData::Bake runs BakeGround once and keeps the result, and
 * NavMesh::Add puts the data in one process-wide list. CalculatePath takes the first listed mesh
 * that gives a route, while SamplePosition compares them all; both go through Nearest to move a
 * point onto a mesh. NavMeshSurface ties an entry in the list to its enabled state, and
 * NavMeshAgent starts a path query from its own position.
 */
#include "engine/space/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/transform.h"

namespace eng {

/// A baked mesh and its query object.
class NavMeshBake {
public:
    // The query refers to the mesh, so it goes first. Both calls accept null, which lets
    // BakeGround drop a half-built bake on failure.
    ~NavMeshBake() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
    dtNavMesh *mesh = nullptr;
    dtNavMeshQuery *query = nullptr;
    float low[3] = {}, high[3] = {};  ///< The bounds of its one tile.
};

namespace {

// Bounds both the polygons of one route and the corners returned for it.
constexpr int kMaxPolys = 4096;
// A search that runs out of these nodes gives a partial route instead of a full one.
constexpr int kMaxQueryNodes = 8192;
constexpr int kMaxCells = 2048;  ///< Cells along a side; a wider ground bakes coarser.
// Set on polygons by BakeGround and required by WalkFilter; the two must agree or queries find
// nothing.
constexpr unsigned short kWalkFlag = 1;
/// The most cells that a length may span, up or across; far more than any ground or walker
/// needs, and far below where the builder's integer cell indices would overflow.
constexpr float kMaxCellSpan = float(1 << 20);
/// How many tile widths from its mesh a query may start; its tile index must stay an int.
constexpr float kMaxQueryTiles = float(1 << 20);

/// The cells that `length` spans at `cell` a cell, rounded up or down; false when it is
/// not a number or spans more than kMaxCellSpan.
bool Cells(float length, float cell, bool up, int &cells) {
    // NaN fails both comparisons below, hence the negated form. A length of 1.1 at 0.25 a cell
    // spans 4.4, which gives 5 rounded up and 4 rounded down.
    const float span = length / cell;
    if (!(span >= 0 && span <= kMaxCellSpan)) return false;
    cells = int(up ? std::ceil(span) : std::floor(span));
    return true;
}

// Owns the intermediate results of a bake, so that each early return in BakeGround frees whatever
// was allocated by then.
struct RecastBuffers {
    rcHeightfield *solid = nullptr;
    rcCompactHeightfield *compact = nullptr;
    rcContourSet *contours = nullptr;
    rcPolyMesh *polys = nullptr;
    rcPolyMeshDetail *detail = nullptr;
    ~RecastBuffers() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

// The list holds shared ownership, so data stays alive while it is added. Its order is the order
// of adding, which CalculatePath follows.
std::vector<std::shared_ptr<NavMeshData>> &Added() {
    static std::vector<std::shared_ptr<NavMeshData>> added;
    return added;
}

// Checks the input, runs the Recast stages, then packs the polygons into a Detour tile. A null
// result comes with the reason in `failure`, which Bake logs.
std::unique_ptr<NavMeshBake> BakeGround(const NavMeshData &data, std::string &failure) {
    int vertex_count = int(data.vertices.size());
    int triangle_count = int(data.triangles.size() / 3);
    if (vertex_count == 0 || triangle_count == 0) {
        failure = "no triangles";
        return nullptr;
    }
    // Recast uses the indices to read vertices without checking them, so a bad one must be stopped
    // here.
    for (int index : data.triangles)
        if (index < 0 || index >= vertex_count) {
            failure =
                "a triangle names vertex " + std::to_string(index) + " of " + std::to_string(vertex_count);
            return nullptr;
        }
    // Written as negated comparisons so that NaN is refused as well. A radius or climb of 0 is
    // allowed.
    if (!(data.cellSize > 0) || !(data.agentHeight > 0) || !(data.agentRadius >= 0) ||
        !(data.agentClimb >= 0)) {
        failure = "cell size and agent height must be above 0";
        return nullptr;
    }
    for (const Vec3 &v : data.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            failure = "a vertex that is not a finite point";
            return nullptr;
        }
    // The vertices are passed on as one flat float array, which holds only while Vec3 is three
    // floats without padding.
    const float *verts = &data.vertices[0].x;
    static_assert(sizeof(Vec3) == 3 * sizeof(float));

    rcConfig config{};
    rcCalcBounds(verts, vertex_count, config.bmin, config.bmax);
    float widest = std::max(config.bmax[0] - config.bmin[0], config.bmax[2] - config.bmin[2]);
    // Ground 409.6 units wide with a cell size of 0.1 is baked at 0.2, which keeps it to 2048
    // cells a side.
    config.cs = std::max(data.cellSize, widest / float(kMaxCells));
    config.ch = config.cs * 0.5f;
    config.walkableSlopeAngle = data.maxSlope;
    // The builder turns every length, the ground's own height included, into whole cells.
    const float tallest = config.bmax[1] - config.bmin[1] + 2 * data.agentHeight;
    int height_cells = 0, climb_cells = 0, radius_cells = 0, edge_cells = 0, tallest_cells = 0;
    // The extra cell leaves room for rounding when the cell size was derived from the width.
    // Bounds so wide that they overflow to infinity give NaN here and are refused too.
    if (!(widest / config.cs <= float(kMaxCells) + 1) || !std::isfinite(1 / config.ch) ||
        !Cells(tallest, config.ch, true, tallest_cells) ||
        !Cells(data.agentHeight, config.ch, true, height_cells) ||
        !Cells(data.agentClimb, config.ch, false, climb_cells) ||
        !Cells(data.agentRadius, config.cs, true, radius_cells) ||
        !Cells(12.0f, config.cs, false, edge_cells)) {
        failure = "the ground or the agent is too large for the cell size";
        return nullptr;
    }
    // Height and radius were rounded up and climb down, so the baked clearance is not below what
    // was asked. With the default sizes and a cell of 0.1, height is 40 cells of 0.05, climb 8,
    // and radius 5 cells of 0.1. Recast needs a height of at least 3.
    config.walkableHeight = std::max(3, height_cells);
    config.walkableClimb = climb_cells;
    config.walkableRadius = radius_cells;
    config.maxEdgeLen = edge_cells;
    config.maxSimplificationError = 1.3f;
    // Areas are counted in cells: separate regions below 64 cells are dropped, and those below 400
    // are merged into a neighbour where possible.
    config.minRegionArea = 8 * 8;
    config.mergeRegionArea = 20 * 20;
    config.maxVertsPerPoly = 6;
    config.detailSampleDist = 6.0f * config.cs;
    config.detailSampleMaxError = config.ch;
    rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);
    // Room above and below the ground for the walker's height.
    config.bmin[1] -= data.agentHeight;
    config.bmax[1] += data.agentHeight;

    rcContext context(false);
    RecastBuffers b;
    b.solid = rcAllocHeightfield();
    if (!b.solid || !rcCreateHeightfield(&context, *b.solid, config.width, config.height, config.bmin,
                                         config.bmax, config.cs, config.ch)) {
        failure = "out of memory for the height field";
        return nullptr;
    }
    // Zero means not walkable; the marking call sets only the triangles within the slope limit.
    std::vector<unsigned char> areas(std::size_t(triangle_count), 0);
    rcMarkWalkableTriangles(&context, config.walkableSlopeAngle, verts, vertex_count, data.triangles.data(),
                            triangle_count, areas.data());
    if (!rcRasterizeTriangles(&context, verts, vertex_count, data.triangles.data(), areas.data(),
                              triangle_count, *b.solid, config.walkableClimb)) {
        failure = "the triangles do not rasterise";
        return nullptr;
    }
    // This filter makes low obstacles within the climb walkable, while the next two only take
    // spans away, so it has to run first.
    rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *b.solid);
    b.compact = rcAllocCompactHeightfield();
    b.contours = rcAllocContourSet();
    b.polys = rcAllocPolyMesh();
    b.detail = rcAllocPolyMeshDetail();
    // Each stage reads the output of the one before, and the chain stops at the first failure.
    // Erosion comes before the regions, so the polygons keep the agent's radius from walls and a
    // path can treat the walker as a point. The regions need the distance field.
    bool built = b.compact && b.contours && b.polys && b.detail &&
                 rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, *b.solid,
                                           *b.compact) &&
                 rcErodeWalkableArea(&context, config.walkableRadius, *b.compact) &&
                 rcBuildDistanceField(&context, *b.compact) &&
                 rcBuildRegions(&context, *b.compact, 0, config.minRegionArea, config.mergeRegionArea) &&
                 rcBuildContours(&context, *b.compact, config.maxSimplificationError, config.maxEdgeLen,
                                 *b.contours) &&
                 rcBuildPolyMesh(&context, *b.contours, config.maxVertsPerPoly, *b.polys) &&
                 rcBuildPolyMeshDetail(&context, *b.polys, *b.compact, config.detailSampleDist,
                                       config.detailSampleMaxError, *b.detail);
    if (!built) {
        failure = "the walkable area does not form polygons";
        return nullptr;
    }
    if (b.polys->npolys == 0) {
        failure = "no walkable polygon (the ground may be steeper than the slope or narrower than the agent)";
        return nullptr;
    }
    // Recast leaves the flags for the caller to fill, and a polygon with flags 0 passes no
    // WalkFilter query.
    for (int i = 0; i < b.polys->npolys; ++i)
        b.polys->flags[i] = b.polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = b.polys->verts;
    params.vertCount = b.polys->nverts;
    params.polys = b.polys->polys;
    params.polyAreas = b.polys->areas;
    params.polyFlags = b.polys->flags;
    params.polyCount = b.polys->npolys;
    params.nvp = b.polys->nvp;
    params.detailMeshes = b.detail->meshes;
    params.detailVerts = b.detail->verts;
    params.detailVertsCount = b.detail->nverts;
    params.detailTris = b.detail->tris;
    params.detailTriCount = b.detail->ntris;
    // These three are in world units, unlike the cell counts in `config`.
    params.walkableHeight = data.agentHeight;
    params.walkableRadius = data.agentRadius;
    params.walkableClimb = data.agentClimb;
    rcVcopy(params.bmin, b.polys->bmin);
    rcVcopy(params.bmax, b.polys->bmax);
    params.cs = config.cs;
    params.ch = config.ch;
    params.buildBvTree = true;
    unsigned char *tile = nullptr;
    int tile_size = 0;
    // The tile is a new buffer with its own copy of the polygons, so the Recast buffers may go
    // when this function returns.
    if (!dtCreateNavMeshData(&params, &tile, &tile_size)) {
        failure = "the polygons do not fit one navigation tile";
        return nullptr;
    }
    auto bake = std::make_unique<NavMeshBake>();
    // Kept for Nearest, which needs the size and place of the tile to limit its search box.
    rcVcopy(bake->low, params.bmin);
    rcVcopy(bake->high, params.bmax);
    bake->mesh = dtAllocNavMesh();
    // The flag hands the buffer to the mesh once init succeeds; on failure it still belongs to
    // this function, hence the dtFree.
    if (!bake->mesh || dtStatusFailed(bake->mesh->init(tile, tile_size, DT_TILE_FREE_DATA))) {
        dtFree(tile);
        failure = "the navigation tile does not load";
        return nullptr;
    }
    bake->query = dtAllocNavMeshQuery();
    // From here on the destructor of `bake` frees the mesh, and the tile with it.
    if (!bake->query || dtStatusFailed(bake->query->init(bake->mesh, kMaxQueryNodes))) {
        failure = "no memory for path queries";
        return nullptr;
    }
    return bake;
}

dtQueryFilter WalkFilter() {
    dtQueryFilter filter;
    filter.setIncludeFlags(kWalkFlag);
    return filter;
}

/// The nearest polygon to p on this bake, with the point on it.
bool Nearest(const NavMeshBake &bake, Vec3 p, float reach, dtPolyRef &ref, Vec3 &on) {
    ref = 0;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !(reach >= 0)) return false;
    // The search box turns into tile indices. A reach past the far side of the tile finds
    // nothing more, so it is cut there; a start very far from the tile finds nothing at all.
    const float at[3] = {p.x, p.y, p.z};
    float extents[3];
    for (int axis = 0; axis < 3; ++axis) {
        const float width = bake.high[axis] - bake.low[axis];
        const float from = std::fabs(at[axis] - bake.low[axis]);
        const bool across = axis != 1;  // tiles are laid out in x and z only
        if (across && !(from <= kMaxQueryTiles * width)) return false;
        // from + width is enough to cover the whole tile from either side: for a tile from 0 to 10
        // and a point at 15, it gives 25, a box from -10 to 40. An infinite reach therefore
        // becomes finite.
        extents[axis] = std::min(reach, from + width);
        if (!std::isfinite(extents[axis])) return false;
    }
    dtQueryFilter filter = WalkFilter();
    if (dtStatusFailed(bake.query->findNearestPoly(&p.x, extents, &filter, &ref, &on.x))) return false;
    // Detour also reports success when the box holds no polygon, and leaves ref at 0.
    return ref != 0;
}

// Moves both ends onto the mesh, finds the chain of polygons between them, then pulls a straight
// line through the chain to get its corners. `corners` is written only once all of that has
// worked.
bool PathOn(const NavMeshBake &bake, Vec3 from, Vec3 to, std::vector<Vec3> &corners) {
    dtPolyRef start_ref = 0, end_ref = 0;
    Vec3 start, end;
    if (!Nearest(bake, from, NavMesh::kSearchReach, start_ref, start)) return false;
    if (!Nearest(bake, to, NavMesh::kSearchReach, end_ref, end)) return false;
    dtQueryFilter filter = WalkFilter();
    std::vector<dtPolyRef> path(kMaxPolys);
    int count = 0;
    if (dtStatusFailed(bake.query->findPath(start_ref, end_ref, &start.x, &end.x, &filter, path.data(),
                                            &count, kMaxPolys)) ||
        count == 0)
        return false;
    // The chain also ends early when the search runs out of nodes or room. The result still counts
    // as a route, so the caller can tell only from the last corner lying away from the target.
    if (path[std::size_t(count - 1)] != end_ref) {
        // A partial route: end at the reachable point nearest to the target.
        bake.query->closestPointOnPoly(path[std::size_t(count - 1)], &end.x, &end.x, nullptr);
    }
    std::vector<Vec3> straight(kMaxPolys);
    int corner_count = 0;
    if (dtStatusFailed(bake.query->findStraightPath(&start.x, &end.x, path.data(), count, &straight[0].x,
                                                    nullptr, nullptr, &corner_count, kMaxPolys)))
        return false;
    straight.resize(std::size_t(corner_count));
    corners = std::move(straight);
    return !corners.empty();
}

}  // namespace

const NavMeshBake *NavMeshData::Bake() const {
    if (baked_) return bake_.get();
    // Set before the bake and kept whatever comes of it, so a failure is logged once and later
    // calls return null without trying again. Changes to the vertices or sizes after this have no
    // effect.
    baked_ = true;
    std::string failure;
    bake_ = BakeGround(*this, failure);
    if (!bake_) LogError("NavMeshData " + name() + ": " + failure);
    return bake_.get();
}

void NavMesh::Add(const std::shared_ptr<NavMeshData> &data) {
    if (!data) return;
    auto &added = Added();
    if (std::find(added.begin(), added.end(), data) != added.end()) return;
    // Baking here puts the cost at adding time instead of in the first query. Data whose bake
    // failed is listed all the same, and queries skip it.
    data->Bake();
    added.push_back(data);
}

void NavMesh::Remove(const std::shared_ptr<NavMeshData> &data) { std::erase(Added(), data); }

bool NavMesh::CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3> &corners) {
    corners.clear();
    // The first mesh with a route wins, even if a later one has a shorter route. Both ends must
    // lie on the same mesh, as routes do not cross from one to another.
    for (const auto &data : Added()) {
        const NavMeshBake *bake = data->Bake();
        if (bake && PathOn(*bake, from, to, corners)) return true;
    }
    corners.clear();
    return false;
}

bool NavMesh::SamplePosition(Vec3 position, Vec3 &hit, float maxDistance) {
    bool found = false;
    float best = INFINITY;
    for (const auto &data : Added()) {
        const NavMeshBake *bake = data->Bake();
        dtPolyRef ref = 0;
        Vec3 on;
        if (!bake || !Nearest(*bake, position, maxDistance, ref, on)) continue;
        float distance = Vec3::Distance(on, position);
        // Nearest searches a box, so its point can be farther away than maxDistance: with 1, an
        // offset of 0.9 in both x and z is about 1.27 away and is refused. On a tie the mesh added
        // earlier stays, and `hit` is untouched when nothing is found.
        if (distance > maxDistance || distance >= best) continue;
        best = distance;
        hit = on;
        found = true;
    }
    return found;
}

void NavMeshSurface::navMeshData(std::shared_ptr<NavMeshData> data) {
    // Must come before data_ changes, since RemoveData takes out whatever data_ holds at that
    // moment.
    RemoveData();
    data_ = std::move(data);
    if (isActiveAndEnabled()) AddData();
}

void NavMeshSurface::AddData() {
    // added_ makes repeated calls harmless, whether they come from OnEnable, the setter or
    // outside.
    if (added_ || !data_) return;
    NavMesh::Add(data_);
    added_ = true;
}

void NavMeshSurface::RemoveData() {
    if (!added_) return;
    NavMesh::Remove(data_);
    added_ = false;
}

bool NavMeshAgent::CalculatePath(Vec3 target, std::vector<Vec3> &corners) const {
    // Cleared first, so a disabled agent leaves no corners of an earlier path behind.
    corners.clear();
    if (!isActiveAndEnabled()) return false;
    return NavMesh::CalculatePath(transform()->position(), target, corners);
}

}  // namespace eng
