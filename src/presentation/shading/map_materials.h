#pragma once
/// Guards the scene colour of shared scene materials: remembers the "_SceneColor" of the
/// first listed material when created and writes it back into every listed material when
/// destroyed, so a colour changed while the scene ran does not outlive the scene.

#include <memory>
#include <vector>

#include "engine/core/reflect_marks.h"
#include "engine/render/material.h"
#include "engine/scene/behaviour.h"

class REFLECTED MapMaterials : public eng::Behaviour {
public:
    std::vector<std::shared_ptr<eng::Material>> mats;  ///< Authored.
    eng::Color defaultColor;

protected:
    void Awake() override;
    void OnDestroy() override;
};
