// CXPtrObjet<T>: an owning holder of one reference on a counted interface
// (vAddRef / vRelease), handed by pointer across libraries so that the
// callee can fill it. Setting a pointer gives back the one held unless it
// is the same, in which case the extra reference is given back.
#pragma once

namespace vj {

template <typename T>
class CXPtrObjet {
 public:
  CXPtrObjet() = default;
  CXPtrObjet(const CXPtrObjet&) = delete;
  CXPtrObjet& operator=(const CXPtrObjet&) = delete;
  ~CXPtrObjet() { Libere(); }

  T* Get() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  // Takes over one reference on p.
  void Set(T* p) {
    if (p == m_p) {
      if (p != nullptr) p->vRelease();
      return;
    }
    Libere();
    m_p = p;
  }
  // Gives the reference up to the caller.
  T* Detache() {
    T* p = m_p;
    m_p = nullptr;
    return p;
  }
  void Libere() {
    if (m_p != nullptr) {
      T* p = m_p;
      m_p = nullptr;
      p->vRelease();
    }
  }

 private:
  T* m_p = nullptr;
};

}  // namespace vj
