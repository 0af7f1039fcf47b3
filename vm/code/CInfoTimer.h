// CInfoTimer: one timer of a machine: the delegate whose treatment runs
// when it fires, its number, the platform timer (given by the user-interface
// component), the interface object that owns it, and the database context
// its runs use. The timer service of the main machine makes and stops
// timers; a run by identifier reads the delegate's repetition count and the
// context.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CDelegue;
class CExecContexteQB;
class CListeTimer;
class IObjetAPCode;

class CInfoTimer {
 public:
  static constexpr int kFLAG_ARRET_DECLENCHEMENT = 0x1;  // the timer stops when it fires
  static constexpr int kFLAG_DEMARRAGE_ALTERNATIF = 0x2;  // the component's other start operation

  explicit CInfoTimer(int nFlags) : m_nFlags(nFlags) {}
  // Releases the delegate.
  ~CInfoTimer();
  CInfoTimer(const CInfoTimer&) = delete;
  CInfoTimer& operator=(const CInfoTimer&) = delete;

  // The delegate (one reference taken), the number, the platform timer and
  // the owning object.
  void SetInfo(CDelegue* pclDelegue, int nNumero, void* hTimer, IObjetAPCode* piObjet);
  bool bValide() const { return m_pclDelegue != nullptr; }
  CDelegue* pclGetDelegue() const { return m_pclDelegue; }
  int nGetNumero() const { return m_nNumero; }
  int nGetFlags() const { return m_nFlags; }

  void* m_hTimer = nullptr;
  IObjetAPCode* m_piObjet = nullptr;           // the owning window or control (not counted here)
  u32 m_nFenetre = 0;                          // its window handle at start
  CListeTimer* m_pclListe = nullptr;
  CExecContexteQB* m_pclContexteQB = nullptr;  // the context of the timer's runs, or none

 private:
  CDelegue* m_pclDelegue = nullptr;
  int m_nNumero = -1;
  int m_nFlags;
};

}  // namespace vj
