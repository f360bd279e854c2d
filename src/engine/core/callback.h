#pragma once
/// A callable with an identity, so that a listener can be removed again. A callback made
/// from an owner and a member function equals any other made from the same pair; one made
/// for a script function carries the script's identity keys; a plain function object
/// equals only its own copies.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace eng {

namespace detail {
/// Identity keys for plain function objects; shared by every signature.
inline std::uintptr_t NextCallbackKey() {
    static std::uintptr_t next = 0;
    return ++next;
}
}  // namespace detail

template <class Signature>
class Callback;

template <class R, class... Args>
class Callback<R(Args...)> {
public:
    Callback() = default;

    /// A plain function object; equal only to its own copies.
    template <class F>
    requires std::is_invocable_r_v<R, F, Args...> &&(!std::is_same_v<std::decay_t<F>, Callback>)Callback(F fn)
        : fn_(std::move(fn)), key_a_(detail::NextCallbackKey()) {}

    /// A member function of an owner; equal to any callback of the same owner and method.
    template <class T>
    static Callback Method(T *owner, R (T::*method)(Args...)) {
        Callback cb;
        cb.fn_ = [owner, method](Args... args) -> R { return (owner->*method)(std::forward<Args>(args)...); };
        cb.owner_ = reinterpret_cast<std::uintptr_t>(owner);
        static_assert(sizeof(method) <= 2 * sizeof(std::uintptr_t));
        std::uintptr_t bits[2] = {0, 0};
        std::memcpy(bits, &method, sizeof(method));
        cb.key_a_ = bits[0];
        cb.key_b_ = bits[1];
        return cb;
    }

    /// A function known by identity keys, such as a script function and its self table.
    static Callback Keyed(std::uintptr_t owner, std::uintptr_t key_a, std::uintptr_t key_b,
                          std::function<R(Args...)> fn) {
        Callback cb;
        cb.fn_ = std::move(fn);
        cb.owner_ = owner;
        cb.key_a_ = key_a;
        cb.key_b_ = key_b;
        return cb;
    }

    explicit operator bool() const { return bool(fn_); }
    R operator()(Args... args) const { return fn_(std::forward<Args>(args)...); }

    bool operator==(const Callback &other) const {
        return owner_ == other.owner_ && key_a_ == other.key_a_ && key_b_ == other.key_b_ &&
               bool(fn_) == bool(other.fn_);
    }

    /// The owner given to Method or Keyed, as an opaque number (0 for a plain function).
    std::uintptr_t owner() const { return owner_; }

private:
    std::function<R(Args...)> fn_;
    std::uintptr_t owner_ = 0;
    std::uintptr_t key_a_ = 0;
    std::uintptr_t key_b_ = 0;
};

}  // namespace eng
