#pragma once
/// A particle system: emits particles from its object at a rate per second (and in
/// bursts), moves them by speed and gravity, and draws each as a camera-facing quad with
/// its material, coloured by its colour. It runs on scaled time, or unscaled when
/// `useUnscaledTime` is set (effects inside paused panels). It sorts among the other
/// renderers by its material's queue and its sorting order.

#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/renderer.h"

namespace eng {

class Mesh;

class REFLECTED ParticleSystem : public Renderer {
public:
    float duration = 5;  ///< Seconds of one emission cycle.
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 1;  ///< Seconds.
    float startSpeed = 1;     ///< World units a second along the emission direction.
    float startSize = 0.2f;   ///< World units.
    Color startColor = Color::white();
    float rateOverTime = 10;  ///< Particles a second.
    int maxParticles = 1000;
    float gravity = 0;     ///< World units a second squared, down the world's y.
    float coneAngle = 25;  ///< Degrees off the object's forward that directions may spread.
    bool useUnscaledTime = false;
    float simulationSpeed = 1;

    void Play();
    /// Stops emitting; live particles run out (or are cleared at once).
    void Stop(bool clear = false);
    void Pause();
    void Clear();
    /// Emits count particles now.
    void Emit(int count);
    /// Advances by seconds as if that time had passed (also while paused).
    void Simulate(float seconds);

    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const { return playing_ && (loop || time_ < duration); }
    int particleCount() const { return int(particles_.size()); }
    float time() const { return time_; }

    Bounds bounds() const override;
    HIDDEN void Draw(const DrawContext &context) override;

protected:
    void Start() override;
    void Update() override;

private:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0.2f;
        Color color;
    };
    void Step(float seconds);
    void Spawn();

    std::vector<Particle> particles_;
    std::shared_ptr<Mesh> quads_;
    float time_ = 0;
    float emit_debt_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool started_ = false;
};

}  // namespace eng
