#pragma once
// Weak handles to scene objects and components. A destroyed target compares as gone (equal to nullptr),
// so class-wide slots and lists never dangle; lists keep gone entries until someone drops them.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace platform {

namespace detail {
struct Life {
    bool alive = true;
};
}  // namespace detail

/// Base of everything a Ref can point at: owns the shared "still alive" flag.
class Lifetime {
  public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    /// False once destroyed; a component or object that is not alive is only waiting to be freed.
    bool IsAlive() const { return life_->alive; }
    /// The shared flag a Ref keeps to learn that its target went.
    const std::shared_ptr<detail::Life>& LifeToken() const { return life_; }

  protected:
    void MarkGone() { life_->alive = false; }

  private:
    std::shared_ptr<detail::Life> life_ = std::make_shared<detail::Life>();
};

/// Thrown when a Ref that holds nothing (never set, or its target gone) is followed.
class MissingReference : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    /// A handle to nothing.
    Ref(std::nullptr_t) {}
    /// A handle to `target` (nullptr: to nothing).
    Ref(T* target) : ptr_(target), life_(target ? target->LifeToken() : nullptr) {}
    /// A handle to `target`.
    Ref(T& target) : Ref(&target) {}
    /// A handle to the same target, seen as its base class.
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : ptr_(other.Get()), life_(other.Get() ? other.Get()->LifeToken() : nullptr) {}

    /// The target, or nullptr once it is destroyed.
    T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    /// The target; throws MissingReference when there is none.
    T* operator->() const { return &Checked(); }
    /// The target; throws MissingReference when there is none.
    T& operator*() const { return Checked(); }
    /// Whether it holds a live target.
    explicit operator bool() const { return Get() != nullptr; }
    /// Whether it holds nothing: never set, or its target destroyed.
    bool IsGone() const { return Get() == nullptr; }

    /// Two gone handles are equal (both are "null"); live ones are equal when they share a target.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        const void* a = Get();
        const void* b = other.Get();
        return a == b;
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

    /// A handle of another type to the same target, gone when the cast does not apply.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

  private:
    T& Checked() const {
        T* p = Get();
        if (!p) throw MissingReference("the referenced object has been destroyed or was never set");
        return *p;
    }
    T* ptr_ = nullptr;
    std::shared_ptr<detail::Life> life_;
};

}  // namespace platform
