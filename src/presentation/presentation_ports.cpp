/*
 * Connects the core and resource layers to the sound, pool and shader code through one object that
 * implements both port interfaces. Each call is forwarded to its manager or helper.
 */
#include "presentation/presentation_ports.h"

#include <memory>

#include "core/pools/game_object_pool.h"
#include "core/ports.h"
#include "presentation/shaders/shader_helper.h"
#include "presentation/sound/sound_manager.h"
#include "resources/ports.h"

namespace presentation {
namespace {

class Ports : public CorePorts::SoundPort, public ResourcePorts::PresentationPort {
public:
    bool MusicVolume(float volume) override {
        auto sounds = SoundManager::Inst();
        // False tells the caller that there was no sound manager and the volume was not passed on.
        if (!sounds) return false;
        sounds->MusicVolume(volume);
        return true;
    }
    void BGMSourceStop() override {
        if (auto sounds = SoundManager::Inst()) sounds->BGMSourceStop();
    }
    void ClearPool(int poolKind) override {
        using namespace Common::GameObjectPool;
        if (auto pools = GameObjectPoolManager::Inst()) pools->ClearPool(PoolType(poolKind));
    }
    void SetShaderBundle(std::shared_ptr<eng::Bundle> bundle) override {
        ShaderHelper::SetShaderBundle(std::move(bundle));
    }
};

}  // namespace

void InstallPresentationPorts() {
    // Both slots share ownership of this one object, so it lives while either still holds it.
    auto ports = std::make_shared<Ports>();
    CorePorts::InstalledSettings().sound = ports;
    ResourcePorts::Installed().presentation = ports;
}

}  // namespace presentation
