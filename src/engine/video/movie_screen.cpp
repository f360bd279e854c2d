#include "engine/video/movie_screen.h"

#include "engine/time/time.h"

namespace eng {

MovieScreen::MovieScreen() : player_(std::make_shared<MoviePlayer>()) {}

void MovieScreen::Awake() { player_->soundHost(object()); }

void MovieScreen::Play() {
    player_->soundHost(object());
    player_->Start();
}

void MovieScreen::Stop() { player_->Stop(); }

void MovieScreen::Pause(bool on) { player_->Pause(on); }

void MovieScreen::OnDisable() { player_->Stop(); }

void MovieScreen::Update() { player_->Update(Time::unscaledDeltaTime()); }

}  // namespace eng
