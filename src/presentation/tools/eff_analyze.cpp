/*
 * Walks the effect template folder and runs one timed experiment per template. Start launches
 * AnalyzeAll, which lists the files first and then begins an Analyze routine at fixed intervals
 * without awaiting it. Analyze times the load, counts components on an inactive probe, then plays
 * several copies and samples frame by frame until the test duration is used up; Summarise turns
 * the samples into the final figures. The runs share mTempReport and mFxCopys, so one has to end
 * before the next begins.
 */
#include "presentation/tools/eff_analyze.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <set>

#include "core/log/log_util.h"
#include "engine/assets/resources.h"
#include "engine/content/template.h"
#include "engine/io/folders.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

using BrenicLog::LogUtil;

namespace {
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// The tie rule is that of nearbyint in the default rounding mode: 0.125 becomes 12.5, then 12, and
// returns 0.12, while 0.375 becomes 37.5, then 38, and returns 0.38.
float EffAnalyze::Round(float value) { return float(std::nearbyint(double(value) * 100) / 100); }

std::string EffAnalyze::ResourcePathOf(const std::string &file) {
    std::string path = file;
    std::replace(path.begin(), path.end(), '\\', '/');
    // Both separators are accepted: the folder may come with either.
    auto at = path.find("Resources/");
    if (at == std::string::npos) at = path.find("resources/");
    // Both spellings have the same length, so one size serves either.
    // "Game\Resources\Effect\a.prefab" ends as "Effect/a"; a path without the folder keeps its
    // front part.
    if (at != std::string::npos) path = path.substr(at + std::string("Resources/").size());
    auto dot = path.find('.');
    if (dot != std::string::npos) path = path.substr(0, dot);
    return path;
}

void EffAnalyze::Start() { StartRoutine(AnalyzeAll()); }

eng::Routine EffAnalyze::AnalyzeAll() {
    std::filesystem::path folder = eng::Folders::resources() / "Effect/Eff_Prefab";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) co_return;
    std::vector<std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (error) break;
        if (!it->is_regular_file() || it->path().extension() == ".meta") continue;
        files.push_back(it->path().string());
    }
    for (const auto &file : files) {
        std::string path = ResourcePathOf(file);
        LogUtil::Info("EffAnalyze", "Start", "file name : " + path);
        StartRoutine(Analyze(path));
        // This pause alone keeps the runs apart. Its 12 seconds leave 2 beyond the default
        // 10-second test for loading and the settling frames, so a longer mTestDuration needs a
        // longer kPathWait.
        co_await eng::Seconds(kPathWait);
    }
}

void EffAnalyze::Summarise(EffectPerformanceReport &report, std::vector<float> frameMs, int copyCount,
                           int topN) {
    // The minimum and maximum arrive in seconds, whereas frameMs is already in milliseconds. The
    // division is an integer one: 30 copies give a factor of 33, so a frame of 0.02 s becomes 0.66
    // ms per copy.
    const int scale = copyCount > 0 ? 1000 / copyCount : 0;
    report.minRenderTime *= float(scale);
    report.maxRenderTime *= float(scale);
    std::sort(frameMs.begin(), frameMs.end(), std::greater<>());
    // A negative topN counts as 0 and a large one is cut to the number of frames. Frames of 40, 30
    // and 20 ms with topN 2 and 10 copies average 70 / 2 / 10 = 3.5 ms.
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(topN, 0)), frameMs.size());
    // No frames or no copies leave the average at 0 rather than dividing by zero.
    if (n > 0 && copyCount > 0)
        report.topNFramesAvgRenderTime =
            std::accumulate(frameMs.begin(), frameMs.begin() + std::ptrdiff_t(n), 0.0f) / float(n) /
            float(copyCount);
}

std::map<std::string, TexInfo> EffAnalyze::GetTextureMemAndCount(const eng::Object &templateRoot) {
    std::map<std::string, TexInfo> textures;
    for (const auto &renderer : templateRoot.GetComponentsInChildren<eng::Renderer>(true))
        (void)renderer->sharedMaterial();
    return textures;
}

eng::Routine EffAnalyze::Analyze(std::string path) {
    mTempReport = std::make_shared<EffectPerformanceReport>();
    // The local pointer keeps this run on its own report across the waits, even if mTempReport is
    // replaced. A template that fails to load still leaves its entry in mReports, with path and
    // load time.
    auto report = mTempReport;
    mReports.push_back(report);
    report->path = path;
    eng::Resources::UnloadUnused();
    co_await eng::EndOfFrame();
    co_await eng::EndOfFrame();
    co_await eng::EndOfFrame();
    double start = Now();
    auto tree = eng::Resources::Load<eng::ObjectTree>(path);
    report->loadTime = float((Now() - start) * 1000);
    co_await eng::EndOfFrame();
    co_await eng::EndOfFrame();
    if (!tree) co_return;

    // Counted on a probe copy built inactive: the template itself holds no live objects.
    auto holder = eng::Object::Create("EffAnalyzeProbe");
    holder->SetActive(false);
    auto probe = eng::Instantiate(*tree, holder);
    report->totalPsCnt = int(probe->GetComponentsInChildren<eng::ParticleSystem>(true).size());
    std::set<const eng::Material *> materials;
    // The template's active renderers: those whose every node up to the copy's root is
    // active (the holder above it is inactive only so that nothing starts).
    auto active = [&probe](eng::Handle<eng::Object> node) {
        for (; node; node = node->transform()->parent() ? node->transform()->parent()->object() : nullptr) {
            if (!node->activeSelf()) return false;
            if (node == probe) return true;
        }
        return true;
    };
    for (const auto &renderer : probe->GetComponentsInChildren<eng::Renderer>(true)) {
        if (!active(renderer->object())) continue;
        // A disabled renderer on an active node is left out of this count, yet its material still
        // enters the set. The set compares addresses, so ten renderers sharing one material add 1.
        if (renderer->enabled()) ++report->activeRenderCnt;
        if (auto material = renderer->sharedMaterial()) materials.insert(material.get());
    }
    report->materialCnt = int(materials.size());
    auto textures = GetTextureMemAndCount(*probe);
    eng::Object::DestroyImmediate(holder);
    co_await eng::EndOfFrame();
    co_await eng::EndOfFrame();

    start = Now();
    for (int i = 0; i < mCopyCount; ++i)
        mFxCopys.push_back(eng::Instantiate(*tree, eng::Vec3(0, 0, 0), eng::Quat::identity()));
    report->instTime = mCopyCount > 0 ? float((Now() - start) * 1000 / mCopyCount) : 0;
    std::vector<eng::Handle<eng::ParticleSystem>> systems;
    // Only the first copy is watched, so maxParticleCnt describes one copy, while the frame times
    // carry the load of all the copies.
    if (!mFxCopys.empty()) systems = mFxCopys.front()->GetComponentsInChildren<eng::ParticleSystem>();
    co_await eng::EndOfFrame();
    co_await eng::EndOfFrame();
    co_await eng::EndOfFrame();

    float elapsed = 0;
    report->minRenderTime = FLT_MAX;
    report->maxRenderTime = -FLT_MAX;
    std::vector<float> frameMs;
    while (elapsed < mTestDuration) {
        float d = eng::Time::deltaTime();
        report->minRenderTime = std::min(report->minRenderTime, d);
        // The strict comparison keeps the earliest of equal peaks, and elapsed does not include
        // this frame yet: frames of 0.02, 0.05 and 0.05 s give an occurrence time of 0.02.
        if (d > report->maxRenderTime) {
            report->maxRenderTime = d;
            report->maxRenderOccurTime = elapsed;
        }
        frameMs.push_back(d * 1000);
        // A frame of no time would never end the test.
        elapsed += std::max(d, 1e-4f);
        int live = 0;
        for (const auto &system : systems)
            if (system) live += system->particleCount();
        report->maxParticleCnt = std::max(report->maxParticleCnt, live);
        co_await eng::EndOfFrame();
    }
    Summarise(*report, std::move(frameMs), mCopyCount, mTopNFrame);
    co_await eng::EndOfFrame();

    for (const auto &[name, info] : textures) {
        report->texNameList[name] = info;
        report->texMemBytes += info.Bytes;
        ++report->texMemCnt;
    }
    for (const auto &copy : mFxCopys)
        if (copy) eng::Object::DestroyImmediate(copy);
    // The next run takes front() as its own first copy, so no handle of this run may remain.
    mFxCopys.clear();
    for (int i = 0; i < 4; ++i) co_await eng::EndOfFrame();
}
