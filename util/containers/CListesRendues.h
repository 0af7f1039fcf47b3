// CListesRendues<kGARDEES, kCAPACITE, T...>: the rooms of a few sets of
// lists (one std::vector<T> of each T, in that order) that objects of one
// class give back when they end, kept for the next objects of that class
// made on the same thread. For the objects a statement makes and frees
// each time (its planner's filters), whose lists each took a block of the
// heap at their first element and gave it back at the end: the next
// object's lists start with the room of the last ones.
//
// Use: one `thread_local` object per class. Prend(lists...) hands the
// object's empty lists the rooms of the last set given back (nothing when
// none is kept); Rend(lists...) empties the lists and keeps their rooms
// (a list of a room above kCAPACITE elements keeps its own, freed with
// it); with kGARDEES sets kept already it leaves the lists as they are,
// for their owner's end. The elements are destroyed by clear() at Rend,
// as the lists' own destruction would; the rooms alone are kept. After the
// thread's object ended (a list given back during the thread's exit),
// both do nothing and the lists free their rooms as before.
//
// Neither throws nor allocates (swap and clear). Not thread-safe: each
// thread holds its own.
#pragma once

#include <cstddef>
#include <tuple>
#include <vector>

namespace vj {

template <std::size_t kGARDEES, std::size_t kCAPACITE, class... T>
class CListesRendues {
 public:
  CListesRendues() = default;
  CListesRendues(const CListesRendues&) = delete;
  CListesRendues& operator=(const CListesRendues&) = delete;
  ~CListesRendues() { m_bVivant = false; }

  // REQUIRES: the lists are empty.
  void Prend(std::vector<T>&... tab) noexcept {
    if (!m_bVivant || m_n == 0) return;
    std::apply([&](std::vector<T>&... tabGardee) { (tab.swap(tabGardee), ...); }, m_at[--m_n]);
  }

  void Rend(std::vector<T>&... tab) noexcept {
    if (!m_bVivant || m_n == kGARDEES) return;
    std::apply([&](std::vector<T>&... tabGardee) { (__Rend(tab, tabGardee), ...); }, m_at[m_n++]);
  }

  std::size_t nGetGardees() const noexcept { return m_n; }

 private:
  template <class U>
  static void __Rend(std::vector<U>& tab, std::vector<U>& tabGardee) noexcept {
    tab.clear();
    if (tab.capacity() > kCAPACITE) return;
    tab.swap(tabGardee);
  }

  // Every list kept is empty; a set past m_n holds no room.
  std::tuple<std::vector<T>...> m_at[kGARDEES];
  std::size_t m_n = 0;
  bool m_bVivant = true;
};

}  // namespace vj
