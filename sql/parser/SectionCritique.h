// The parse mutex: the one process-wide lock under which all SQL text of the
// process is parsed. A recursive mutex, created by the library's start
// (bInitLibrary) and destroyed by its end (TermLibrary).
#pragma once

#include <mutex>

namespace vj {

// Creates the mutex; a mutex left by an earlier start is replaced.
void SectionCritique_Init();
// Destroys it; nothing when there is none.
void SectionCritique_Term();
// The mutex; null between a Term and the next Init.
std::recursive_mutex* SectionCritique_pGet();

// Runs fn under the mutex and gives its answer; false when there is no mutex
// (the library is not started).
template <class F>
bool SectionCritique_bExecute(F&& fn) {
  std::recursive_mutex* p = SectionCritique_pGet();
  if (p == nullptr) return false;
  std::lock_guard<std::recursive_mutex> verrou(*p);
  return fn();
}

}  // namespace vj
