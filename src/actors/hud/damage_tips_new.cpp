/*
 * Looks up the text on the child DamageText once in Awake and writes values into it; without that
 * text, setting a value does nothing.
 */
#include "actors/hud/damage_tips_new.h"

#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/text.h"

void DamageTipsNew::Awake() {
    if (auto child = transform()->Find("DamageText")) damageText = child->object()->GetComponent<eng::Text>();
}

void DamageTipsNew::SetValue(std::int64_t value) {
    if (damageText) damageText->text(std::to_string(value));
}

void DamageTipsNew::SetValue(const std::string &value) {
    if (damageText) damageText->text(value);
}
