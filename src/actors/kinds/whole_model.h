#pragma once
/// The model of goods and fish: one whole template from the body row, under the
/// character's node, scaled by the row.

class Actor;

namespace ActorKinds {

/// Instantiates "Character/{model_path}/{base_model}/{base_model}" as the character's model
/// object; logs and builds nothing when the row or the template is missing.
void CreateWholeModel(Actor &actor);

}  // namespace ActorKinds
