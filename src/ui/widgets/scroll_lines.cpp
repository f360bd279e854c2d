#include "ui/widgets/scroll_lines.h"

#include "core/log/log_util.h"
#include "engine/content/template.h"
#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"

namespace scrolllines {

eng::Handle<eng::Object> NewItemObject(eng::Handle<eng::Object> itemPrefab,
                                       eng::Handle<eng::RectTransform> content, const char *className) {
    if (!itemPrefab) {
        BrenicLog::LogUtil::Error(className, "CreateItem", "itemPrefab is null");
        return {};
    }
    eng::Handle<eng::Object> parent =
        content ? eng::Handle<eng::Object>(content->owner()) : eng::Handle<eng::Object>();
    auto object = eng::Instantiate(itemPrefab, parent);
    if (!object) return {};
    if (content) object->layer(content->owner()->layer());
    // A copy of a live object keeps its stored fields but not its rectangle, which the
    // cells are laid out by; it takes the template's.
    auto from = itemPrefab->GetComponent<eng::RectTransform>();
    auto to = object->GetComponent<eng::RectTransform>();
    if (from && to) {
        to->anchorMin(from->anchorMin());
        to->anchorMax(from->anchorMax());
        to->pivot(from->pivot());
        to->sizeDelta(from->sizeDelta());
    }
    return object;
}

}  // namespace scrolllines
