// Intrusive reference counting for the networking objects (streams and
// whatever else is shared between a caller and the layers under it).
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

class IReference {
public:
    virtual ~IReference() = default;
    // Both return the count after the change.
    virtual int AddReference() = 0;
    virtual int DropReference() = 0;
};

// The counting itself; concrete classes carry it as an extra base. The
// count starts at 0: the creator takes the first reference.
class CReference : public virtual IReference {
public:
    int AddReference() override;
    // Destroys the object when the count reaches 0. The guard makes the
    // destruction happen once, even if a destructor briefly revives the
    // count (by handing `this` to a holder that drops it again).
    int DropReference() override;

    int ReferenceCount() const { return count_.load(); }

protected:
    CReference() = default;
    CReference(const CReference&) = delete;
    CReference& operator=(const CReference&) = delete;

private:
    std::atomic<std::int32_t> count_{0};
    std::atomic<std::int32_t> destroyGuard_{1};
};

namespace quor {

// Owning holder of one counted reference (RAII for counted objects). On
// replacement it references the new object before it drops the old one, so
// that assigning an object to itself never destroys it.
template <class T>
class ref_ptr {
public:
    ref_ptr() = default;
    explicit ref_ptr(T* object) : object_(object) {
        if (object_) object_->AddReference();
    }
    ref_ptr(const ref_ptr& other) : ref_ptr(other.object_) {}
    ref_ptr(ref_ptr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~ref_ptr() { reset(); }

    ref_ptr& operator=(const ref_ptr& other) {
        reset(other.object_);
        return *this;
    }
    ref_ptr& operator=(ref_ptr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(object_, std::exchange(other.object_, nullptr));
            if (old) old->DropReference();
        }
        return *this;
    }

    void reset(T* object = nullptr) {
        if (object) object->AddReference();
        T* old = std::exchange(object_, object);
        if (old) old->DropReference();
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

}  // namespace quor
