// Signal values of the language: SignalManuel (manual reset: once opened it
// stays open and every waiting thread passes) and SignalAutomatique
// (automatic reset: an opening lets exactly one waiting thread pass, which
// closes it again). A signal value is a component object of the machine
// and also a CWaitableRefEvent, so the language's wait function waits on it
// like on any waitable object (through CThread::vThreadAttend).
//
// Two counts keep it alive: the component-object count (the language's
// holders, 1 at creation) and the waitable count (1 for the language side,
// plus one per waiting thread). When the language lets go of its last
// reference, the language side's waitable reference goes, and the last
// waiter's release destroys the object.
//
// Signal values cannot be copied (user error 1046); resetting a signal
// variable leaves its state as it is.
#pragma once

#include "vm/objects/CObjetComposante.h"
#include "vm/startup/CWaitableObject.h"

namespace vj {

class CCtxInfo;
class ITypeDescription;

class CObjetSignal : public CObjetComposante, public CWaitableRefEvent {
 public:
  int vAddRef() override { return CObjetComposante::vAddRef(); }
  // At 0 the language's waitable reference goes (the object with it unless
  // a thread still waits).
  int vRelease() override;
  IObjetBase* vpiGetObjetBase() override {
    vAddRef();
    return static_cast<IObjetBase*>(this);
  }
  void* vpGetObjetC() override { return this; }
  int veGetFamille() override { return kFAMILLE_OBJET_COMPOSANTE; }
  int vnGetTypeAccesseur() override { return 0; }
  // Refused: user error 1046.
  void vCopie(CCtxInfo* pclCtx, CXError* pclErreur, IObjetComposante* piSource) override;
  // The language's functions on the value.
  void Ouvre() { CVJEventNoInit::Signal(); }
  void Ferme() { CVJEventNoInit::Reset(); }
  CWaitableObject* pclGetAttente() { return this; }

 protected:
  CObjetSignal(signed char bManuel, signed char bSignale) : CWaitableRefEvent(bManuel, bSignale) {}
  ~CObjetSignal() override = default;
};

class CObjetSignalManuel final : public CObjetSignal {
 public:
  // Open when nFerme is 0, closed otherwise.
  static CObjetSignalManuel* s_pclCreeObjet(CCtxInfo* pclCtx, CXError* pclErreur, int nFerme);
  // Refused: user error 1046.
  static void CopieObjet(CCtxInfo* pclCtx, CXError* pclErreur, const CObjetSignalManuel* pclSource);
  static void RAZObjet(CCtxInfo*, CXError*) {}
  ITypeDescription* vpiGetTypeReel() override { return ms_piType; }
  unsigned long __vnGetTailleTotale() override { return sizeof(CObjetSignalManuel); }
  static inline ITypeDescription* ms_piType = nullptr;  // set when the class is declared

 private:
  explicit CObjetSignalManuel(signed char bSignale) : CObjetSignal(1, bSignale) {}
};

class CObjetSignalAutomatique final : public CObjetSignal {
 public:
  static CObjetSignalAutomatique* s_pclCreeObjet(CCtxInfo* pclCtx, CXError* pclErreur, int nFerme);
  static void CopieObjet(CCtxInfo* pclCtx, CXError* pclErreur, const CObjetSignalAutomatique* pclSource);
  static void RAZObjet(CCtxInfo*, CXError*) {}
  ITypeDescription* vpiGetTypeReel() override { return ms_piType; }
  unsigned long __vnGetTailleTotale() override { return sizeof(CObjetSignalAutomatique); }
  static inline ITypeDescription* ms_piType = nullptr;

 private:
  explicit CObjetSignalAutomatique(signed char bSignale) : CObjetSignal(0, bSignale) {}
};

}  // namespace vj
