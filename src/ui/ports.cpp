#include "ui/ports.h"

#include <vector>

#include "engine/scene/object.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/ui_behaviour.h"

namespace UIPorts {

namespace {

/// Hands an object's pointer click, press and release to callbacks.
class PointerRelay : public eng::UIBehaviour,
                     public eng::IPointerClickHandler,
                     public eng::IPointerDownHandler,
                     public eng::IPointerUpHandler {
public:
    PointerPort::ObjectCallback onClick;
    std::vector<PointerPort::ObjectCallback> onDown, onUp;

    void OnPointerClick(eng::PointerEventData &) override {
        if (onClick) onClick(object());
    }
    void OnPointerDown(eng::PointerEventData &) override { Run(onDown); }
    void OnPointerUp(eng::PointerEventData &) override { Run(onUp); }

private:
    void Run(const std::vector<PointerPort::ObjectCallback> &list) {
        // A callback may add another; walk a copy.
        std::vector<PointerPort::ObjectCallback> snapshot = list;
        for (const auto &callback : snapshot)
            if (callback) callback(object());
    }
};

class RelayPointerPort final : public PointerPort {
public:
    void SetClick(eng::Handle<eng::Object> object, ObjectCallback callback) override {
        if (auto relay = Relay(object)) relay->onClick = std::move(callback);
    }
    void AddDown(eng::Handle<eng::Object> object, ObjectCallback callback) override {
        if (auto relay = Relay(object)) relay->onDown.push_back(std::move(callback));
    }
    void AddUp(eng::Handle<eng::Object> object, ObjectCallback callback) override {
        if (auto relay = Relay(object)) relay->onUp.push_back(std::move(callback));
    }

private:
    static eng::Handle<PointerRelay> Relay(eng::Handle<eng::Object> object) {
        if (!object) return {};
        auto relay = object->GetComponent<PointerRelay>();
        return relay ? relay : object->AddComponent<PointerRelay>();
    }
};

void FillDefaults(Ports &ports) {
    if (!ports.pointer) ports.pointer = std::make_shared<RelayPointerPort>();
}

}  // namespace

Ports &Installed() {
    static Ports ports = [] {
        Ports p;
        FillDefaults(p);
        return p;
    }();
    return ports;
}

void Install(Ports ports) {
    FillDefaults(ports);
    Installed() = std::move(ports);
}

}  // namespace UIPorts
