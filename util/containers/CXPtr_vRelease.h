// CXPtr_vRelease: holds one reference on an object released with its
// vRelease operation (the value objects of the machine): the reference goes
// with the holder, or when another object is set in its place. Not
// copyable; moves hand the reference over.
#pragma once

#include <utility>

namespace vj {

template <typename T>
class CXPtr_vRelease {
 public:
  CXPtr_vRelease() = default;
  // Takes over the reference the caller holds.
  explicit CXPtr_vRelease(T* p) : m_p(p) {}
  ~CXPtr_vRelease() { Libere(); }
  CXPtr_vRelease(const CXPtr_vRelease&) = delete;
  CXPtr_vRelease& operator=(const CXPtr_vRelease&) = delete;
  CXPtr_vRelease(CXPtr_vRelease&& cl) noexcept : m_p(std::exchange(cl.m_p, nullptr)) {}
  CXPtr_vRelease& operator=(CXPtr_vRelease&& cl) noexcept {
    if (this != &cl) Set(std::exchange(cl.m_p, nullptr));
    return *this;
  }

  // Releases the object held, then takes over the reference on p.
  void Set(T* p) {
    Libere();
    m_p = p;
  }
  void Libere() {
    if (m_p != nullptr) std::exchange(m_p, nullptr)->vRelease();
  }
  // Gives the reference back to the caller.
  T* pDetache() { return std::exchange(m_p, nullptr); }
  T* pGet() const { return m_p; }
  T* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  T* m_p = nullptr;
};

}  // namespace vj
