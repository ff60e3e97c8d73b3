// Counted and weak references for the graphical layer's shared objects (views, controls, layouts, listeners,
// pictures). An object lives while a `Ref` holds it; a `WeakRef` names an object that may die first (the view under
// the pointer, the focused view, a page's timer target) and reads as null once it has.
//
//   Ref<CView> root = MakeRef<CView>();
//   WeakRef<CView> hover = root;        // null after the last Ref is gone
//   if (CView* view = hover.Get()) view->Invalidate();
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "uefi/base.h"

class RefCounted;

// The small block that outlives an object for its weak references: it knows the object until the object dies.
class WeakAnchor {
 public:
  explicit WeakAnchor(RefCounted* target) : target_(target) {}
  WeakAnchor(const WeakAnchor&) = delete;
  WeakAnchor& operator=(const WeakAnchor&) = delete;

  RefCounted* Target() const { return target_; }
  void Forget() { target_ = nullptr; }
  void Hold() { ++holders_; }
  // True when this was the last holder, which then frees the anchor.
  bool Drop() { return --holders_ == 0; }

 private:
  RefCounted* target_;
  int32_t holders_ = 0;
};

class RefCounted {
 public:
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  void AddRef() { ++references_; }
  void Release() {
    if (references_ <= 0) Panic("a reference was released twice");
    if (--references_ == 0) delete this;
  }
  int32_t ReferenceCount() const { return references_; }

  // For `WeakRef`: made on first use, kept until the object and every weak reference are gone.
  WeakAnchor* WeakAnchorOf();

 protected:
  RefCounted() = default;
  virtual ~RefCounted();
  // From here on every weak reference reads null: for a destructor that calls out before the object is gone.
  void ForgetWeakReferences();

 private:
  int32_t references_ = 0;
  WeakAnchor* anchor_ = nullptr;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  explicit Ref(T* object) : object_(object) {
    if (object_) object_->AddRef();
  }
  Ref(const Ref& other) : Ref(other.object_) {}
  Ref(Ref&& other) : object_(std::exchange(other.object_, nullptr)) {}
  template <typename U>
  Ref(Ref<U> other) : object_(other.Leak()) {}
  ~Ref() { Reset(); }

  Ref& operator=(Ref other) {
    std::swap(object_, other.object_);
    return *this;
  }

  void Reset() {
    if (T* object = std::exchange(object_, nullptr)) object->Release();
  }
  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const Ref& other) const { return object_ == other.object_; }
  bool operator==(const T* other) const { return object_ == other; }

  // Gives up the reference without releasing it, for a conversion between `Ref`s.
  T* Leak() { return std::exchange(object_, nullptr); }

 private:
  T* object_ = nullptr;
};

// A new counted object, held once by the result. Memory for these small internal objects is not expected to run
// out; when it does, `new` stops the machine with a message.
template <typename T, typename... Arguments>
Ref<T> MakeRef(Arguments&&... arguments) {
  return Ref<T>(new T(std::forward<Arguments>(arguments)...));
}

class WeakRefBase {
 public:
  WeakRefBase() = default;
  explicit WeakRefBase(RefCounted* object) : anchor_(object ? object->WeakAnchorOf() : nullptr) {
    if (anchor_) anchor_->Hold();
  }
  WeakRefBase(const WeakRefBase& other) : anchor_(other.anchor_) {
    if (anchor_) anchor_->Hold();
  }
  WeakRefBase& operator=(const WeakRefBase& other) {
    WeakRefBase copy(other);
    std::swap(anchor_, copy.anchor_);
    return *this;
  }
  ~WeakRefBase() { Reset(); }

  void Reset() {
    WeakAnchor* anchor = std::exchange(anchor_, nullptr);
    if (anchor && anchor->Drop()) delete anchor;
  }

 protected:
  RefCounted* Target() const { return anchor_ ? anchor_->Target() : nullptr; }

 private:
  WeakAnchor* anchor_ = nullptr;
};

template <typename T>
class WeakRef : public WeakRefBase {
 public:
  WeakRef() = default;
  WeakRef(std::nullptr_t) {}
  WeakRef(T* object) : WeakRefBase(object) {}
  WeakRef(const Ref<T>& object) : WeakRefBase(object.Get()) {}

  // Null once the object has died.
  T* Get() const { return static_cast<T*>(Target()); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const T* other) const { return Get() == other; }
};
