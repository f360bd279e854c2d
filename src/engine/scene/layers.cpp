/*
 * Keeps one process-wide table of 32 layer names and a counter raised whenever the table is
 * written.
 */
#include "engine/scene/layers.h"

#include <array>

namespace eng {
namespace {

constexpr int kLayerCount = 32;

std::array<std::string, kLayerCount> EngineNames() {
    std::array<std::string, kLayerCount> n;
    n[0] = "Default";
    n[5] = "UI";
    return n;
}

std::array<std::string, kLayerCount> &Names() {
    // Built on first use, so it is ready even for code that runs during static initialisation.
    static std::array<std::string, kLayerCount> names = EngineNames();
    return names;
}

int &Revision() {
    static int revision = 0;
    return revision;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    auto &names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[std::size_t(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return "";
    return Names()[std::size_t(layer)];
}

void Layers::Define(int layer, std::string name) {
    // A number out of range leaves the revision alone; a valid one raises it even if the name is
    // the same.
    if (layer < 0 || layer >= kLayerCount) return;
    Names()[std::size_t(layer)] = std::move(name);
    ++Revision();
}

void Layers::Reset() {
    Names() = EngineNames();
    ++Revision();
}

int Layers::revision() { return Revision(); }

int Layers::GetMask(const std::vector<std::string> &names) {
    int mask = 0;
    for (const auto &name : names)
        if (int layer = NameToLayer(name); layer >= 0) mask |= 1 << layer;
    return mask;
}

}  // namespace eng
