/*
 * Finds the three tile layers by child name, puts and removes tiles on them by cell, and manages
 * the coordinate labels. Each tile operation first turns a layer kind into a handle and does
 * nothing when there is none. Which picture a key means is left to the derived class through
 * GetElement, and LoadTile gives such a class a cached load. Labels live outside this object,
 * under its parent, and are reached through LabelLayer.
 */
#include "world/tilemap/tilemap_layer_set.h"

#include <map>

#include "engine/content/template.h"
#include "engine/render/sprite.h"
#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "resources/loader/res_manager.h"
#include "ui/services/atlas_manager.h"

namespace Brenic::Tilemap {

namespace {
// The key is appended directly, so the closing slash is needed.
constexpr const char *kTilePath = "UIShare/UIAtlasSprites/tilemap/";

// The cache is passed by reference and filled only when the child exists. While it is empty each
// call searches again, so a layer that appears later is still found.
eng::Handle<eng::Tilemap> FindLayer(eng::Handle<eng::Tilemap> &cached, const eng::Handle<eng::Object> &owner,
                                    const char *name) {
    if (!cached)
        if (eng::Handle<eng::Object> child = owner->FindChild(name))
            cached = child->GetComponent<eng::Tilemap>();
    return cached;
}
}  // namespace

eng::Handle<eng::Tilemap> TilemapLayerSet::TilemapGround() {
    return FindLayer(tileMapGround, object(), "Ground");
}
eng::Handle<eng::Tilemap> TilemapLayerSet::TilemapResources() {
    return FindLayer(tileMapResources, object(), "Resources");
}
eng::Handle<eng::Tilemap> TilemapLayerSet::TilemapResourcesTag() {
    return FindLayer(tileMapResourcesTag, object(), "Resources_Tag");
}

eng::Handle<eng::Tilemap> TilemapLayerSet::Layer(TilemapType type) {
    switch (type) {
        case TilemapType::GROUND:
            return TilemapGround();
        case TilemapType::RESOURCES:
            return TilemapResources();
        case TilemapType::RESOURCES_TAG:
            return TilemapResourcesTag();
        default:
            return {};
    }
}

void TilemapLayerSet::SetElement(TilemapType type, std::int32_t x, std::int32_t y, const std::string &key) {
    eng::Handle<eng::Tilemap> layer = Layer(type);
    // Leaving here also avoids asking for a tile that no layer could take.
    if (!layer) return;
    tempPos = eng::CellPosition(x, y, 0);
    // GetElement may give null, which then empties the cell just as RemoveElement does.
    layer->SetTile(tempPos, GetElement(key));
}

void TilemapLayerSet::RemoveElement(TilemapType type, std::int32_t x, std::int32_t y) {
    eng::Handle<eng::Tilemap> layer = Layer(type);
    if (!layer) return;
    tempPos = eng::CellPosition(x, y, 0);
    layer->SetTile(tempPos, nullptr);
}

void TilemapLayerSet::ClearElement(TilemapType type) {
    if (eng::Handle<eng::Tilemap> layer = Layer(type)) layer->ClearAllTiles();
}

void TilemapLayerSet::ClearAllGridPosLabel() {
    eng::Handle<eng::RectTransform> labels = LabelLayer();
    if (!labels) return;
    eng::Handle<eng::Object> node = labels->object();
    // Children are destroyed at once, so the loop runs from the last to the first; counting
    // upwards would shift the remaining children under the index and skip some.
    for (int i = node->childCount() - 1; i >= 0; --i) eng::Object::DestroyImmediate(node->GetChild(i));
}

eng::Handle<eng::RectTransform> TilemapLayerSet::FindLabelLayer(const std::string &path) const {
    eng::Handle<eng::Object> parent = object()->parent();
    eng::Handle<eng::Object> node = parent ? parent->FindChild(path) : eng::Handle<eng::Object>();
    return node ? node->GetComponent<eng::RectTransform>() : eng::Handle<eng::RectTransform>();
}

// Text and rect are both optional: a template without one of them still yields a named, visible
// copy. Cell (3, -2) becomes "Grid_3_-2" and reads "3,-2". Activation comes last, so the label is
// shown with its final text and place.
void TilemapLayerSet::AddCellLabel(const eng::Handle<eng::Object> &labelTemplate,
                                   const eng::Handle<eng::RectTransform> &layer, const TilemapGrid &grid,
                                   eng::Vec2 position) {
    eng::Handle<eng::Object> copy = eng::Instantiate(labelTemplate, layer->object());
    copy->name = "Grid_" + std::to_string(grid.X) + "_" + std::to_string(grid.Y);
    if (eng::Handle<eng::Text> text = copy->GetComponentInChildren<eng::Text>(true))
        text->text(std::to_string(grid.X) + "," + std::to_string(grid.Y));
    if (eng::Handle<eng::RectTransform> rect = copy->GetComponent<eng::RectTransform>())
        rect->anchoredPosition(position);
    copy->SetActive(true);
}

// The caller owns the cache, so classes with separate maps don't share tiles. A failed load is not
// stored, and the next request for that key tries the loader again.
std::shared_ptr<eng::Sprite> TilemapLayerSet::LoadTile(
    std::map<std::string, std::shared_ptr<eng::Sprite>> &cache, const std::string &key) {
    if (auto found = cache.find(key); found != cache.end()) return found->second;
    // Pictures load as sprites once the UI's sprite type is known.
    SpriteAtlasAsset::Register();
    std::shared_ptr<eng::Sprite> tile = ResManager::ResLoad<eng::Sprite>(kTilePath + key);
    if (tile) cache[key] = tile;
    return tile;
}

}  // namespace Brenic::Tilemap
