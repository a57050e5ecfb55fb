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
    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<detail::Life>& LifeToken() const { return life_; }

  protected:
    void MarkGone() { life_->alive = false; }

  private:
    std::shared_ptr<detail::Life> life_ = std::make_shared<detail::Life>();
};

class MissingReference : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), life_(target ? target->LifeToken() : nullptr) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : ptr_(other.Get()), life_(other.Get() ? other.Get()->LifeToken() : nullptr) {}

    /// The target, or nullptr once it is destroyed.
    T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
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
