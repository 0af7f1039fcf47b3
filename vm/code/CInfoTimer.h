// CInfoTimer: one timer of a machine: the delegate whose treatment runs
// when it fires, its number, the platform timer (given by the user-interface
// component), the interface object that owns it, and the database context
// its runs use. The timer service of the main machine (CMainVM::nStartTimer)
// makes and stops timers; the machine's bExecuteTimer runs the delegate
// when the user-interface component says the timer fired.
//
// A timer belongs to the window (or control) that owned it when it
// started: it records that object's window handle at start and is valid
// only while the object is open with that same handle, so that a window
// closed and opened again under a new handle does not run the old timer.
// Without an owning object it is valid while the recorded handle is 0.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CDelegue;
class CExecContexteQB;
class CListeTimer;
class CVM;
class IObjetAPCode;

class CInfoTimer {
 public:
  static constexpr int kFLAG_ARRET_DECLENCHEMENT = 0x1;  // a one-shot timer: it stops when it fires
  static constexpr int kFLAG_DEMARRAGE_ALTERNATIF = 0x2;  // the component's other start operation

  explicit CInfoTimer(int nFlags) : m_nFlags(nFlags) {}
  // Releases the owning object and the delegate.
  ~CInfoTimer();
  CInfoTimer(const CInfoTimer&) = delete;
  CInfoTimer& operator=(const CInfoTimer&) = delete;

  // The delegate (one reference taken, the previous one released), the
  // number, the platform timer and the owning object (one reference taken);
  // the object's window handle is recorded.
  void SetInfo(CDelegue* pclDelegue, int nNumero, void* hTimer, IObjetAPCode* piObjet);
  // Whether the timer may still run (see above).
  bool bValide() const;
  // Clears the platform timer, releases the owning object and clears the
  // recorded handle; bLibereDelegue: the delegate reference goes too.
  void DesactiveTimer(bool bLibereDelegue, CVM* pclVM);
  // The window handle of an object: 0 without object, for a closed object
  // or an object without window.
  static u32 __s_hGetHandle(IObjetAPCode* piObjet);

  CDelegue* pclGetDelegue() const { return m_pclDelegue; }
  int nGetNumero() const { return m_nNumero; }
  int nGetFlags() const { return m_nFlags; }
  IObjetAPCode* piGetObjet() const { return m_piObjet; }

  void* m_hTimer = nullptr;
  u32 m_nFenetre = 0;                          // the owner's window handle at start
  CListeTimer* m_pclListe = nullptr;           // the timers of the machine that started it
  CVM* m_pclVM = nullptr;                      // the machine that runs it
  CExecContexteQB* m_pclContexteQB = nullptr;  // the context of the timer's runs, or none

 private:
  CDelegue* m_pclDelegue = nullptr;
  IObjetAPCode* m_piObjet = nullptr;  // the owning window or control (one reference)
  int m_nNumero = -1;
  int m_nFlags;
};

}  // namespace vj
