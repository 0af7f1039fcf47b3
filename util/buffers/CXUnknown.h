// CXUnknown<T>: holds at most one reference on a reference-counted object
// (dwAddRef/dwRelease) and gives it back when emptied, replaced or
// destroyed. Adopt takes over a reference the caller already holds;
// Detach hands the reference back to the caller.
#pragma once

namespace vj {

template <class T>
class CXUnknown {
 public:
  CXUnknown() = default;
  ~CXUnknown() { Release(); }
  CXUnknown(const CXUnknown&) = delete;
  CXUnknown& operator=(const CXUnknown&) = delete;

  T* pcl() const { return m_p; }
  T* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  // Takes over one reference of p (none for null); the former one is given back.
  void Adopt(T* p) {
    T* pAvant = m_p;
    m_p = p;
    if (pAvant != nullptr) pAvant->dwRelease();
  }
  // A reference of its own on p.
  void Set(T* p) {
    if (p != nullptr) p->dwAddRef();
    Adopt(p);
  }
  T* Detach() {
    T* p = m_p;
    m_p = nullptr;
    return p;
  }
  void Release() { Adopt(nullptr); }

 private:
  T* m_p = nullptr;
};

}  // namespace vj
