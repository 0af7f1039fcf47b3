// moveable_t: the explicit form in which a container is handed over to
// another one instead of being copied. moveable(x) wraps x; a constructor
// or assignment taking a moveable_t takes x's storage and leaves x empty
// (the receiving class says what "empty" is).
#pragma once

namespace vj {

template <class T>
class moveable_t {
 public:
  explicit moveable_t(T& r) : m_r(r) {}
  T& operator*() const { return m_r; }
  T* operator->() const { return &m_r; }

 private:
  T& m_r;  // the object whose storage is taken
};

template <class T>
inline moveable_t<T> moveable(T& x) {
  return moveable_t<T>(x);
}

}  // namespace vj
