#include "ui/ports.h"

#include "engine/scene/object.h"
#include "ui/widgets/ui_event_listener.h"

namespace UIPorts {

namespace {

/// The widgets hear their objects' pointer events through the objects' UIEventListener,
/// the same component the scripts set their handlers on.
class ListenerPointerPort final : public PointerPort {
public:
    void SetClick(eng::Handle<eng::Object> object, ObjectCallback callback) override {
        if (auto listener = Listener(object)) listener->onClick = std::move(callback);
    }
    void AddDown(eng::Handle<eng::Object> object, ObjectCallback callback) override {
        if (auto listener = Listener(object)) UIEventListener::Append(listener->onDown, std::move(callback));
    }
    void AddUp(eng::Handle<eng::Object> object, ObjectCallback callback) override {
        if (auto listener = Listener(object)) UIEventListener::Append(listener->onUp, std::move(callback));
    }

private:
    // A none object gives a none listener, and the three calls above then drop their callback.
    static eng::Handle<UIEventListener> Listener(eng::Handle<eng::Object> object) {
        return object ? UIEventListener::Get(object) : eng::Handle<UIEventListener>();
    }
};

void FillDefaults(Ports &ports) {
    if (!ports.pointer) ports.pointer = std::make_shared<ListenerPointerPort>();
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
    // Filled before the move, so the shared set never holds an empty pointer port. The assignment
    // replaces the whole set: a port left empty here is gone even if an earlier Install had given
    // one.
    FillDefaults(ports);
    Installed() = std::move(ports);
}

}  // namespace UIPorts
