#pragma once
/// The panel previews' stage for the tests: the sample's character tables, the sample's
/// preview templates, render textures, character templates and preview tables copied
/// into the test package, the game's two ray layers, and the panels instantiated from the
/// sample's own stage templates.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/settings/cfg.h"
#include "core/tables/data_list_manager.h"
#include "engine/app/engine_assets.h"
#include "engine/content/template.h"
#include "engine/scene/layers.h"
#include "engine/scene/object.h"
#include "gameplay/records_fixture.h"
#include "resources/loader/res_manager.h"
#include "support/test_env.h"

namespace previewtest {

class PreviewTest : public recordstest::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        CFG::assetBundleMode = false;
        eng::InstallEngineAssetTypes();
        eng::Layers::Define(8, "Character");
        eng::Layers::Define(16, "FormationGrid");
        auto &tables = DataProperty::DataListManager::Inst();
        for (const char *table : {"AnimIDMapping", "FormationConfig_Client", "MechanicalAnimalKillPreview",
                                  "LoadingConfig", "UIEffect"})
            ASSERT_TRUE(tables.ParseCSV(Sample("tables/" + std::string(table) + ".csv").string(), ""))
                << table;
        Copy("templates/preview/ActorPreview.prefab", "Character/BasePrefab/ActorPreview.prefab");
        Copy("templates/preview/Preview_HeroBaseAnimatorController.controller",
             "Character/BaseAnimator/Preview_HeroBaseAnimatorController.controller");
        for (const char *name : {"Select", "Default", "Change", "LineUp", "Load"})
            Copy("templates/preview/effects/Eff_Formation_" + std::string(name) + ".prefab",
                 "UI/Effect/Formation/Eff_Formation_" + std::string(name) + ".prefab");
        for (const char *name : {"Slot", "Lit"})
            Copy("materials/Formation" + std::string(name) + ".mat",
                 "UI/Effect/Formation/Mat_Formation" + std::string(name) + ".mat");
        for (const char *name : {"Jiqi_zuo", "Jiqi_you", "Gongjibo_zuo", "Gongjibo_you", "Hit"})
            Copy("templates/preview/effects/Eff_Ui_PVP_duibo_" + std::string(name) + ".prefab",
                 "UI/Effect/PVP/Eff_Ui_PVP_duibo_" + std::string(name) + ".prefab");
        for (const char *name : {"ActorPreivew_RT", "Formation_RT", "Arena_RT"})
            Copy("textures/" + std::string(name) + ".rendertexture",
                 "RenderTexture/" + std::string(name) + ".rendertexture");
        support::InstallSampleCharacters(package);
    }

    static std::filesystem::path Sample(const std::string &path) {
        return support::SourceDir() / "sample/content" / path;
    }
    void Copy(const std::string &from, const std::string &to) {
        auto file = package / "resources" / to;
        std::filesystem::create_directories(file.parent_path());
        std::filesystem::copy_file(Sample(from), file, std::filesystem::copy_options::overwrite_existing);
    }
    /// The sample's stage template of that name, instantiated (its hooks run).
    eng::Handle<eng::Object> Panel(const std::string &name, eng::Handle<eng::Object> parent = {}) {
        Copy("templates/preview/" + name + ".prefab", "UI/Panel/" + name + ".prefab");
        auto tree = ResManager::ResLoad<eng::ObjectTree>("UI/Panel/" + name);
        if (!tree) return {};
        return eng::Instantiate(*tree, parent);
    }
};

/// Appearance texts over the sample's tables: "guid,base,body,hair,mask,head,weapon,...".
inline const char *const kSwordsman = "1,2,1,0,0,0,1";     ///< Body 1 (Player_M_01) with the sword.
inline const char *const kShieldMaiden = "1,2,2,0,0,0,2";  ///< Body 2 (Player_F_01), sword and shield.

}  // namespace previewtest
