// A scrolling frame of a recycling list of 100,000 rows over the same frame of a list of
// 100: the content moves, the list parks the rows that left the window and reuses them
// for those that came in, and the canvas is rebuilt. Only the window's rows exist, so the
// frame must not grow with the data; the limit allows 20% of noise.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_util.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_camera.h"
#include "ui/widgets/ui_multi_scroller.h"

namespace {

constexpr double kLimit = 1.2;
constexpr int kSmall = 100;
constexpr int kLarge = 100000;
constexpr int kFrames = 200;
constexpr int kRounds = 15;
constexpr float kPitch = 45;
/// Units the content moves a frame: rows come and go every few frames.
constexpr float kStep = 17;
/// The scrolled span, within the small list's rows.
constexpr float kSpan = 3000;

struct List {
    eng::Handle<UIMultiScroller> scroller;
    eng::Handle<eng::RectTransform> content;
};

List MakeList(int rows) {
    auto canvas = eng::Object::Create("Canvas");
    canvas->AddComponent<eng::Canvas>();
    auto view = eng::Object::Create("View", canvas);
    view->AddComponent<eng::RectTransform>()->sizeDelta({200, 400});
    auto content_object = eng::Object::Create("Content", view);
    auto content = content_object->AddComponent<eng::RectTransform>();
    content->anchorMin({0, 1});
    content->anchorMax({0, 1});
    content->pivot({0, 1});
    auto shelf = eng::Object::Create("Shelf");
    shelf->SetActive(false);
    auto row = eng::Object::Create("Row", shelf);
    row->AddComponent<eng::RectTransform>();
    row->AddComponent<eng::UIImage>();
    row->AddComponent<UIMultiScrollIndex>();
    auto scroller = view->AddComponent<UIMultiScroller>();
    scroller->_movement = Arrangement::Vertical;
    scroller->maxPerLine = 1;
    scroller->cellWidth = 180;
    scroller->cellHeight = 40;
    scroller->viewCount = 10;
    scroller->itemPrefab = row;
    scroller->_content = content;
    scroller->DataCount(rows);
    scroller->OnValueChange({});
    eng::Canvas::ForceUpdateCanvases();
    return {scroller, content};
}

/// Seconds of one scrolling frame, over a run of frames.
double FrameSeconds(const List &list) {
    float y = 0;
    return bench::Seconds([&] {
               for (int f = 0; f < kFrames; ++f) {
                   y = std::fmod(y + kStep, kSpan);
                   list.content->anchoredPosition({0, y});
                   list.scroller->OnValueChange({0, y});
                   eng::Canvas::ForceUpdateCanvases();
               }
           }) /
           kFrames;
}

}  // namespace

int main(int argc, char **argv) {
    bool ratios_only = bench::RatiosOnly(argc, argv);
    eng::UIScreen::size({1280, 720});
    List small = MakeList(kSmall);
    List large = MakeList(kLarge);
    const bench::Ratio ratio = bench::Interleaved(
        "list_scroll_scale", kRounds, [&] { return FrameSeconds(large); },
        [&] { return FrameSeconds(small); });
    int alive = large.content->owner()->childCount();
    eng::SceneWorld::DestroyEverything();
    if (!ratios_only)
        std::printf("frame of %d rows: %.1f us, of %d rows: %.1f us, rows alive: %d\n", kSmall,
                    bench::Median(ratio.bottom) * 1e6, kLarge, bench::Median(ratio.top) * 1e6, alive);
    return bench::Report("list_scroll_scale", ratio, kLimit, 3) ? 0 : 1;
}
