// CTableauInterfaces<T>: an array of interface pointers handed to the
// engine as ITTableau<T*>, each element held by one reference. The holder
// ends it with vRelease, which gives back every element's reference and
// frees the array. Made with 20 slots, growing by 30.
#pragma once

#include <vector>

#include "include/IExpOpExpression.h"
#include "include/IInfoJointure.h"
#include "include/ITTableau.h"

namespace vj {

inline void LibereElementTableau(IInfoJointure* pi) { pi->vRelease(); }
inline void LibereElementTableau(IExpOpExpression* pi) { pi->Release(); }

template <class T>
class CTableauInterfaces final : public ITTableau<T*> {
 public:
  CTableauInterfaces() { m_tab.reserve(20); }
  CTableauInterfaces(const CTableauInterfaces&) = delete;
  CTableauInterfaces& operator=(const CTableauInterfaces&) = delete;

  int vnGetVersionITTableau() override { return 1; }
  void vRelease() override { delete this; }
  int vnGetNbElement() override { return static_cast<int>(m_tab.size()); }
  // Null outside the array.
  T* vGetElement(int i) override {
    return i >= 0 && i < vnGetNbElement() ? m_tab[static_cast<std::size_t>(i)] : nullptr;
  }

  // Takes over the caller's reference on the element.
  void xAjoute(T* pi) {
    if (m_tab.size() == m_tab.capacity()) m_tab.reserve(m_tab.size() + 30);
    m_tab.push_back(pi);
  }
  std::vector<T*>& tabGet() { return m_tab; }

 private:
  ~CTableauInterfaces() {
    for (T* pi : m_tab) {
      if (pi != nullptr) LibereElementTableau(pi);
    }
  }
  std::vector<T*> m_tab;
};

}  // namespace vj
