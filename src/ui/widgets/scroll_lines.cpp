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
    if (object && content) object->layer = content->owner()->layer;
    return object;
}

}  // namespace scrolllines
