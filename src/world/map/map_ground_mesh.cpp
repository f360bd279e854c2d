/*
 * Turns the authored vertex and index lists into the object's mesh collider and, when the object
 * has a renderer, into a mesh to draw. All of it happens once, in Awake, and the collider is set
 * first, so it has the ground even if the drawing part stops early.
 */
#include "world/map/map_ground_mesh.h"

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/space/collider.h"

void MapGroundMesh::Awake() {
    eng::Handle<eng::MeshCollider> collider = GetComponent<eng::MeshCollider>();
    if (!collider) collider = object()->AddComponent<eng::MeshCollider>();
    collider->SetMesh(vertices, triangles);
    // A ground that is drawn too: its renderer shows the same triangles from both sides,
    // whatever order the scene wrote their corners in.
    eng::Handle<eng::MeshRenderer> renderer = GetComponent<eng::MeshRenderer>();
    if (!renderer) return;
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = object()->name;
    mesh->vertices = vertices;
    mesh->colors.assign(vertices.size(), eng::Color::white());
    // Each triangle is written twice, a b c and then a c b, so 3 indices become 6. One or two
    // indices left over at the end are ignored.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
        for (int corner : {triangles[i], triangles[i + 1], triangles[i + 2], triangles[i], triangles[i + 2],
                           triangles[i + 1]})
            mesh->triangles.push_back(std::uint32_t(corner));
    std::string why;
    // Invalid data, such as lists that do not fit together, leaves the renderer with the mesh it
    // had.
    if (!mesh->Validate(why)) return;
    mesh->MarkChanged();
    renderer->mesh = mesh;
    if (!renderer->sharedMaterial()) {
        auto plain = eng::Material::Create("Unlit/Color");
        plain->color(color);
        renderer->sharedMaterial(plain);
    }
}
