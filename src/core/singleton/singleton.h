#pragma once
/// Bases of the managers that are single components. Singleton<T>::Inst finds the
/// manager in the loaded scenes or adds it under "GameManager/Managers", which lives for
/// the whole process; once the application quits it creates nothing. SingletonCustom<T>
/// only finds a manager that a scene holds; ResidentSingleton<T> always gives one, by
/// reference, for the services that native code calls from anywhere. A destroyed manager
/// counts as absent.
/// Managers set themselves up in InitAwake, which runs when the component is created.

#include "core/settings/cfg.h"
#include "engine/core/handle.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"

namespace core {

/// The scene object under which Singleton<T> creates managers.
inline constexpr const char *kManagersPath = "GameManager/Managers";

/// What both bases share: the stored manager and the creation step.
template <class T>
class REFLECTED SingletonBase : public eng::Behaviour {
public:
    /// The write side exists for the scripts and does nothing. Scripts get `Inst` alone
    /// (SCRIPTED) of the single-manager bases.
    PROPERTY SCRIPTED static void Inst(eng::Handle<T>) {}

    /// The manager's set-up; runs when the component is created, stored or not.
    virtual void InitAwake() {}

protected:
    void Awake() final {
        if (!_inst) _inst = eng::Handle<T>(static_cast<T *>(this));
        InitAwake();
    }

    /// The stored manager, or else the first active one in the scenes.
    static eng::Handle<T> Found() {
        if (!_inst) _inst = eng::Object::FindComponent<T>();
        return _inst;
    }

    static inline eng::Handle<T> _inst;
};

template <class T>
class REFLECTED Singleton : public SingletonBase<T> {
    using Base = SingletonBase<T>;

public:
    using Base::Inst;
    /// The stored manager; else the first active one in the scenes; else a new one under
    /// "GameManager/Managers". None while quitting (unless one is stored) or when that
    /// object is missing.
    SCRIPTED static eng::Handle<T> Inst() {
        if (Base::_inst) return Base::_inst;
        if (CFG::IsApplicationQuit) return {};
        if (Base::Found()) return Base::_inst;
        if (eng::Handle<eng::Object> managers = eng::Object::Find(kManagersPath)) {
            eng::Handle<T> added = managers->AddComponent<T>();
            // The creation step stored it already unless another one came first.
            if (!Base::_inst) Base::_inst = added;
        }
        return Base::_inst;
    }
};

/// A manager that native code reaches by reference at any time, also before the title
/// scene exists: the stored one, else the first active one in the scenes, else a new one
/// under "GameManager/Managers", else one on an object of its own that scene loads keep.
/// Being a component, it is the same live object that the scripts reach.
template <class T>
class REFLECTED ResidentSingleton : public SingletonBase<T> {
    using Base = SingletonBase<T>;

public:
    using Base::Inst;
    SCRIPTED static T &Inst() {
        if (Base::_inst || Base::Found()) return *Base::_inst;
        eng::Handle<eng::Object> host = eng::Object::Find(kManagersPath);
        if (!host) {
            host = eng::Object::Create(eng::ReadableTypeName(typeid(T)));
            eng::Object::KeepAcrossLoads(host);
        }
        eng::Handle<T> added = host->AddComponent<T>();
        // The creation step stored it already unless the host is inactive.
        if (!Base::_inst) Base::_inst = added;
        return *Base::_inst;
    }
    /// Removes the manager at once; the next Inst makes a fresh one (tests). A destruction
    /// left to the end of a frame would let the next Inst find the old manager again.
    HIDDEN static void Drop() {
        if (Base::_inst) eng::Object::DestroyImmediate(eng::Handle<eng::Component>(Base::_inst.Get()));
        Base::_inst = {};
    }
};

template <class T>
class REFLECTED SingletonCustom : public SingletonBase<T> {
    using Base = SingletonBase<T>;

public:
    using Base::Inst;
    /// The stored manager, else the first active one in the scenes; never creates one.
    SCRIPTED static eng::Handle<T> Inst() { return Base::Found(); }
};

}  // namespace core
