/*
 * Links the player to the scene: each Update advances the movie, then compares picture versions
 * and hands over a texture when they differ.
 */
#include "engine/video/movie_screen.h"

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/time/time.h"

namespace eng {

MovieScreen::MovieScreen() : player_(std::make_shared<MoviePlayer>()) {}

void MovieScreen::Awake() { player_->soundHost(object()); }

void MovieScreen::Play() {
    // Set before Start, so that the player has an object to hang its voices on when the sound
    // begins.
    player_->soundHost(object());
    player_->Start();
}

void MovieScreen::Stop() { player_->Stop(); }

void MovieScreen::Pause(bool on) { player_->Pause(on); }

void MovieScreen::OnDisable() { player_->Stop(); }

void MovieScreen::Update() {
    player_->Update(Time::unscaledDeltaTime());
    if (player_->pictureVersion() == shown_version_) return;
    std::shared_ptr<Material> target = material;
    if (!target)
        if (auto renderer = GetComponent<Renderer>()) target = renderer->material();
    if (!target) return;
    // Noted after a material was found, so a picture without a target is tried again next frame.
    shown_version_ = player_->pictureVersion();
    target->mainTexture(player_->texture());
}

}  // namespace eng
