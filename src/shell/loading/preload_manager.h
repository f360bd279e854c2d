#pragma once
/// Warms up resources while the loading panel shows, spread over frames: the UI sprite
/// atlases of the table "PreloadClientConfig" during the first loading of the process,
/// and, for dungeon loadings, the battle effects of the table "EffectPreload", whose
/// instances are made once and parked straight away in the effect pool, where the battle
/// later finds them. The loading manager runs a step every frame while a loading runs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"

class Actor;

enum class REFLECTED PreloadMode : std::int32_t { NONE = 0, LAUNCH_GAME = 1, ZONE = 2, BATTLE = 3 };

class REFLECTED PreloadManager {
public:
    /// How many of an effect's stored instances one step makes.
    enum class REFLECTED PreloadCountType : std::int32_t { ALL = 1, HALF = 2, ONLY_ONE = 3 };
    /// The "Type" of an atlas row of "PreloadClientConfig".
    enum class REFLECTED PreloadConfigType : std::int32_t { Atlas = 1 };
    using EffectSet = eng::OrderedMap<std::string, std::int32_t>;

    /// Frames between two atlas loads.
    static constexpr int kAtlasFrameStep = 5;

    PreloadMode preloadMode = PreloadMode::NONE;
    std::vector<std::string> preloadAtlasList;
    /// Set by the loading to BATTLE or ZONE; NONE after a loading.
    PreloadMode effPreloadMode = PreloadMode::NONE;
    /// The general, attack and skill effect sets: effect name to number of instances.
    EffectSet preloadDict;
    EffectSet preloadAtkDict;
    EffectSet preloadSkillDict;

    static PreloadManager &Inst();

    /// One step; every frame while a loading runs.
    void Process();
    /// Fills the atlas list from its table (first loading only).
    void CheckPreConfig();
    /// Fills the general effect set for a dungeon loading.
    void StartPreload();
    void StopPreload();
    void SetPreloadMode(PreloadMode mode) { preloadMode = mode; }
    void SetEffectPreloadMode(PreloadMode mode) { effPreloadMode = mode; }
    /// The registry hands over every character it queues for creation.
    HIDDEN void AddPreloadActorEffect(eng::Handle<Actor> actor);
    HIDDEN void InitHeroSkillEffect(eng::Handle<Actor> actor);
    static void AddEffect(EffectSet &map, const std::string &eff, std::int32_t num);
    static void AddEffect(EffectSet &map, const std::vector<std::string> *effectArr);
    /// A hero skill's effects; it contributes none.
    static void AddEffect(EffectSet &map, std::int32_t skillId, std::int32_t skinId);
    /// Finishes the first effect of the set: makes its instances and parks them.
    void ProcessPreloadDict(EffectSet &map, PreloadCountType countType);
    /// Starts the next atlas load every 5 frames.
    void ProcessAtlas();

private:
    static inline std::unique_ptr<PreloadManager> mInstance;
};
