#pragma once
/// The component that plays a movie player's movie on a material: it advances the player
/// each frame in unscaled time, puts each new picture into the material's main texture,
/// carries the movie's sound on a child object, and stops the movie when it is disabled.

#include <memory>

#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"
#include "engine/video/movie_player.h"

namespace eng {

class Material;

class REFLECTED MovieScreen : public Behaviour {
public:
    MovieScreen();

    /// Shows the movie; without one, the renderer on this object shows it.
    std::shared_ptr<Material> material;

    std::shared_ptr<MoviePlayer> player() const { return player_; }

    /// Starts the player's movie.
    void Play();
    void Stop();
    void Pause(bool on);

protected:
    void Awake() override;
    void OnDisable() override;
    void Update() override;

private:
    std::shared_ptr<MoviePlayer> player_;
    int shown_version_ = -1;
};

}  // namespace eng
