// CListeTimer: the timers of one machine (the timer numbers the main machine
// gave it). The deferred procedures and timers build the timers themselves;
// the machine keeps the list, has the main machine stop them when its
// language side ends, and stops what is left when it is destroyed.
#pragma once

#include <cstddef>
#include <vector>

namespace vj {

class CListeTimer {
 public:
  void Ajoute(int nTimer) { m_tabTimer.push_back(nTimer); }
  int nGetNbTimer() const { return static_cast<int>(m_tabTimer.size()); }
  int nGetTimer(int i) const { return m_tabTimer[static_cast<std::size_t>(i)]; }
  // Forgets a number (its timer ended).
  void Retire(int nTimer) {
    for (std::size_t i = 0; i < m_tabTimer.size(); ++i) {
      if (m_tabTimer[i] == nTimer) {
        m_tabTimer.erase(m_tabTimer.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }
  bool bContient(int nTimer) const {
    for (int n : m_tabTimer) {
      if (n == nTimer) return true;
    }
    return false;
  }
  // Forgets every timer (each stopped by whoever gave it).
  void ArreteTout() { m_tabTimer.clear(); }

 private:
  std::vector<int> m_tabTimer;
};

}  // namespace vj
