// CSectionCritiqueDINO: the scoped holder of the mutexes of component
// objects that the machine holds around one operation on them. The mutex
// taken for a component object is the one of its guard's wrapper (the
// guard is what vpiGetObjetSynchronisation answers, by default the object
// itself). Several objects are locked in ascending order of their guards'
// addresses (unsigned), so that two threads that lock the same objects
// never wait on each other in a cycle; they are unlocked in the same
// order. The wrapper mutexes are recursive: one guard named several times
// is locked as many times.
//
// The section holds one language reference on each wrapper it locked and
// gives it back after unlocking (which may end the wrapper). Leaving twice
// is harmless. Independent of the language's global critical section.
//
// CSectionCritiqueDINODyn: a section made on the heap (handed to a
// component as an ISectionCritiqueRelease): its vRelease leaves it and
// frees it.
#pragma once

#include <vector>

#include "include/ISectionCritiqueRelease.h"

namespace vj {

class CObjetDINO;
class IObjetComposante;

class CSectionCritiqueDINO : public ISectionCritiqueRelease {
 public:
  CSectionCritiqueDINO() = default;
  // Takes every object of the list and, when not null, the extra one.
  CSectionCritiqueDINO(const std::vector<IObjetComposante*>& tabObjet, IObjetComposante* piAutre);
  CSectionCritiqueDINO(const CSectionCritiqueDINO&) = delete;
  CSectionCritiqueDINO& operator=(const CSectionCritiqueDINO&) = delete;
  virtual ~CSectionCritiqueDINO() { SortSection(); }

  // One object: its wrapper (or that of its guard). REQUIRES: the section
  // is empty (what it held is left first).
  void __EntreSection(CObjetDINO* pclObjet, IObjetComposante* piObjet);
  // Two objects, locked by their guards' addresses.
  void __EntreSection(CObjetDINO* pclObjet1, IObjetComposante* piObjet1, CObjetDINO* pclObjet2,
                      IObjetComposante* piObjet2);
  // A wrapper alone (its own component object).
  void EntreSection(CObjetDINO* pclObjet);
  // Unlocks every mutex held, in array order, and gives back the
  // references; the section is empty afterwards.
  void SortSection();
  void vRelease() override { SortSection(); }

  int nGetNbObjet() const { return m_nNbObjet; }
  CObjetDINO* pclGetObjet(int i) const { return m_ptabObjet[i]; }

 private:
  // The wrapper whose mutex guards the object, with one reference.
  static CObjetDINO* __s_pclGarde(CObjetDINO* pclObjet, IObjetComposante* piObjet, IObjetComposante*& piGarde);
  void __Tient(CObjetDINO** ptab, int n);

  int m_nNbObjet = 0;
  CObjetDINO** m_ptabObjet = nullptr;  // owned array, in locking order
};

class CSectionCritiqueDINODyn final : public CSectionCritiqueDINO {
 public:
  using CSectionCritiqueDINO::CSectionCritiqueDINO;
  // REQUIRES: made with new.
  void vRelease() override {
    SortSection();
    delete this;
  }
};

}  // namespace vj
