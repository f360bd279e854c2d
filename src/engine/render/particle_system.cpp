/*
 * Simulates particles in world space and draws them as camera-facing quads in one mesh. Update, or
 * Simulate on demand, drives Step, which ages and moves the live particles, then emits new ones
 * through Emit and Spawn while the system plays. Draw rebuilds the mesh from the particle list on
 * each call, so nothing in the mesh carries over between cameras.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/math/random.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace eng {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
/// One frame emits at most this many, so a long hitch does not flood the system.
constexpr int kMaxEmitPerStep = 10000;

}  // namespace

void ParticleSystem::Start() {
    if (playOnAwake && !started_) Play();
    started_ = true;
}

// Resuming from a pause keeps the clock and the fractional emission, and playing an already
// playing system changes nothing. Only a stopped system starts again from time zero.
void ParticleSystem::Play() {
    started_ = true;
    if (paused_) {
        paused_ = false;
        playing_ = true;
        return;
    }
    if (!playing_) {
        time_ = 0;
        emit_debt_ = 0;
    }
    playing_ = true;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    paused_ = false;
    if (clear) Clear();
}

void ParticleSystem::Pause() {
    if (playing_) paused_ = true;
}

void ParticleSystem::Clear() { particles_.clear(); }

// Works whether or not the system is playing; requests beyond maxParticles are dropped.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    // A direction inside the cone around the object's forward.
    float spread = std::clamp(coneAngle, 0.0f, 180.0f) * kDegToRad;
    float polar = Random::Range(0.0f, spread), turn = Random::Range(0.0f, 6.2831853f);
    Vec3 local{std::sin(polar) * std::cos(turn), std::sin(polar) * std::sin(turn), std::cos(polar)};
    Particle p;
    p.position = transform()->position();
    p.velocity = transform()->TransformDirection(local) * startSpeed;
    // The floor keeps a particle of age 0 from meeting the age >= lifetime test in Step, even when
    // the step has zero length.
    p.lifetime = std::max(startLifetime, 1e-4f);
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
}

// Advances even a paused system, since the pause is tested only in Update.
void ParticleSystem::Simulate(float seconds) {
    if (!started_) Play();
    Step(seconds);
}

void ParticleSystem::Update() {
    // A stopped system still moves its live particles until they die out.
    if (paused_) return;
    Step(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void ParticleSystem::Step(float seconds) {
    float dt = std::max(0.0f, seconds * simulationSpeed);
    for (auto &p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle &p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    float emitting = dt;
    // A one-shot system emits only for the part of the step inside its duration: with duration 5,
    // time 4.98 and a step of 0.05, that is 0.02 seconds.
    if (!loop) emitting = std::clamp(duration - time_, 0.0f, dt);
    time_ += dt;
    if (loop && duration > 0) time_ = std::fmod(time_, duration);
    // Carries fractions between steps, so low rates still emit: rate 50 over 0.03 seconds adds
    // 1.5, giving one particle now and leaving 0.5. Anything above the per-step cap stays owed
    // too.
    emit_debt_ += emitting * std::max(0.0f, rateOverTime);
    int count = std::min(int(emit_debt_), kMaxEmitPerStep);
    emit_debt_ -= float(count);
    Emit(count);
    // A one-shot system counts as playing until its last particle has died, not just until
    // emission ends.
    if (!loop && time_ >= duration && particles_.empty()) playing_ = false;
}

Bounds ParticleSystem::bounds() const {
    // Starts from the object's position, so an empty system yields a point there. The full size is
    // a sufficient margin, as a quad's corner lies about 0.71 of the size from its centre.
    Bounds b(transform()->position(), {});
    for (const auto &p : particles_) {
        b.Encapsulate(p.position + Vec3{p.size, p.size, p.size});
        b.Encapsulate(p.position - Vec3{p.size, p.size, p.size});
    }
    return b;
}

void ParticleSystem::Draw(const DrawContext &context) {
    auto material = sharedMaterial();
    if (particles_.empty() || !material || !context.camera) return;
    if (!quads_) quads_ = std::make_shared<Mesh>();
    Mesh &m = *quads_;
    m.Clear();
    Vec3 right = context.camera->transform()->right(), up = context.camera->transform()->up();
    Vec3 facing = -context.camera->transform()->forward();
    for (const auto &p : particles_) {
        Vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
        // Must be read before the insert, because the triangle indices below are relative to this
        // quad's first vertex.
        auto base = std::uint32_t(m.vertices.size());
        m.vertices.insert(m.vertices.end(),
                          {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u});
        m.uv.insert(m.uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        m.colors.insert(m.colors.end(), 4, p.color);
        m.normals.insert(m.normals.end(), 4, facing);
        // Both windings are drawn by the particle shaders (cull off), so the order is free.
        m.triangles.insert(m.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    m.MarkChanged();
    // The vertices are already in world space, so the object's own transform must not be applied
    // again.
    context.DrawMesh(m, Mat4::identity(), *material, &propertyBlock());
}

}  // namespace eng
