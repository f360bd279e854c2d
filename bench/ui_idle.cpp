// The CPU side of a UI frame of 1,000 unchanged graphics (layout, change checks, batches)
// over the same frame when every graphic must be rebuilt. Unchanged graphics should cost
// next to nothing, so the limit is a tenth.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_util.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_camera.h"

namespace {

// Builds one canvas of panels and images, then times ForceUpdateCanvases on it with and without
// marking the images dirty. Both sides share the same scene, which works because a rebuild frame
// ends with an update that leaves nothing pending for the idle round after it. The scene must be
// built once, untimed, before the rounds, and destroyed only after them, since the handles point
// into it.
constexpr double kLimit = 0.1;
constexpr int kGraphics = 1000;
constexpr int kPerPanel = 20;
constexpr int kFrames = 20;
constexpr int kRounds = 15;

std::vector<eng::Handle<eng::UIImage>> Populate() {
    eng::UIScreen::size({1280, 720});
    auto root = eng::Object::Create("Canvas");
    root->AddComponent<eng::Canvas>();
    eng::Image pixels;
    pixels.width = pixels.height = 64;
    pixels.rgba.assign(64 * 64 * 4, 255);
    auto sprite = eng::Sprite::Create(eng::Texture2D::FromImage(pixels, "panel"), {0, 0, 64, 64});
    sprite->border = {8, 8, 8, 8};
    std::vector<eng::Handle<eng::UIImage>> images;
    eng::Handle<eng::Object> panel;
    for (int i = 0; i < kGraphics; ++i) {
        // True at i = 0, so a panel exists before the first item is made. The 1,000 items fill 50
        // panels.
        if (i % kPerPanel == 0) {
            panel = eng::Object::Create("Panel", root);
            auto &rt = *panel->AddComponent<eng::RectTransform>();
            rt.sizeDelta({200, 400});
            // Panels fall into six columns from -500 to 500 and then overlap: item 140 opens panel
            // 7, in column 1, at x = 1 * 200 - 500 = -300.
            rt.anchoredPosition({float(i / kPerPanel % 6) * 200 - 500, 0});
        }
        auto item = eng::Object::Create("Item", panel);
        auto &rt = *item->AddComponent<eng::RectTransform>();
        rt.sizeDelta({180, 18});
        // Twenty rows, 20 apart, run from -190 to 190 and so stay within the panel's height of
        // 400.
        rt.anchoredPosition({0, float(i % kPerPanel) * 20 - 190});
        auto image = item->AddComponent<eng::UIImage>();
        image->sprite(sprite);
        // Every second image is sliced and uses the sprite's border, so the rebuild covers two
        // kinds of geometry.
        if (i % 2 == 0) image->type(eng::ImageType::Sliced);
        images.push_back(image);
    }
    return images;
}

/// Seconds of one UI frame, over a run of frames; rebuild marks every graphic changed first.
double FrameSeconds(const std::vector<eng::Handle<eng::UIImage>> &images, bool rebuild) {
    return bench::Seconds([&] {
               for (int f = 0; f < kFrames; ++f) {
                   // Marking happens inside the timed run, so its cost counts towards the rebuild
                   // side.
                   if (rebuild)
                       for (auto &image : images) image->SetVerticesDirty();
                   eng::Canvas::ForceUpdateCanvases();
               }
           }) /
           kFrames;
}

}  // namespace

int main(int argc, char **argv) {
    bool ratios_only = bench::RatiosOnly(argc, argv);
    auto images = Populate();
    // The first update has everything to build. Left to the rounds, that work would be charged to
    // an idle frame.
    eng::Canvas::ForceUpdateCanvases();
    const bench::Ratio ratio = bench::Interleaved(
        "ui_idle", kRounds, [&] { return FrameSeconds(images, false); },
        [&] { return FrameSeconds(images, true); });
    eng::SceneWorld::DestroyEverything();
    if (!ratios_only)
        std::printf("idle frame: %.1f us, full rebuild: %.1f us\n", bench::Median(ratio.top) * 1e6,
                    bench::Median(ratio.bottom) * 1e6);
    return bench::Report("ui_idle", ratio, kLimit, 3) ? 0 : 1;
}
