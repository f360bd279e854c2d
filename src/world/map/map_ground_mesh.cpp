#include "world/map/map_ground_mesh.h"

#include "engine/scene/object.h"
#include "engine/space/collider.h"

void MapGroundMesh::Awake() {
    eng::Handle<eng::MeshCollider> collider = GetComponent<eng::MeshCollider>();
    if (!collider) collider = object()->AddComponent<eng::MeshCollider>();
    collider->SetMesh(vertices, triangles);
}
