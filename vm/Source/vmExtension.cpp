// The machine's chain of language extensions: the machine's own element at
// its end (which performs the component call), the execution log's hook put
// in front of it once per machine while the log exists, and the release of
// the chain with the machine.
#include "util/crypto/CCryptHomeMade.h"
#include "vm/Source/CVM.h"
#include "vm/components/CExtensionLangage.h"
#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/context/CContexteExecution.h"
#include "vm/startup/CELLogExec.h"
#include "vm/startup/CLogAudit.h"
#include "vm/startup/CLogExecution.h"
#include "vm/startup/CMainVM.h"

namespace vj {

// The machine's own element: the end of every chain. It is not a hook
// (vpclGetCExtensionLangage answers null), it holds no state (the call
// record names the machine and its call) so one serves every machine, and
// it is never released. Only component function calls go through chains
// so far; the other operations answer failure.
class CLangageStandard final : public IExtensionLangage {
 public:
  EPosition veGetPosition() override { return POSITION_MACHINE; }
  // A hook put right in front keeps its options (its timing among them).
  u32 vnAdapteOption(u32 nOptions) override { return nOptions; }
  CExtensionLangage* vpclGetCExtensionLangage() override { return nullptr; }
  void vLibere() override {}
  // The component call the machine resolved: a function, or a method of
  // a component object (the object's native address, its parameters).
  eRES veAppelleFonction(CVM* pclVM, CAppelComposante& cl) override {
    return pclVM != nullptr ? pclVM->veAppelleFonction(cl) : static_cast<eRES>(CVM::kSTATUT_ECHEC);
  }
  eRES veAppelleMethodeDINO(CVM* pclVM, CAppelComposante& cl) override {
    return pclVM != nullptr ? pclVM->__eAppelleMethodeDINO(cl) : static_cast<eRES>(CVM::kSTATUT_ECHEC);
  }
  // A native property's getter or setter (CVMObjetDINO.cpp).
  eRES veAppelleGetterProprieteDINO(CVM* pclVM, CProprieteComposante& cl) override {
    return CVM::s_eAppelleProprieteDINO(pclVM, cl, false);
  }
  eRES veAppelleSetterProprieteDINO(CVM* pclVM, CProprieteComposante& cl) override {
    return CVM::s_eAppelleProprieteDINO(pclVM, cl, true);
  }
  eRES veAppelleGetterProprieteChamp(CVM*, CProprieteChamp&) override { return CVM::kSTATUT_ECHEC; }
  eRES veAppelleGetterProprieteChampDirect(CVM*, CProprieteChampDirect&) override { return CVM::kSTATUT_ECHEC; }
  eRES veAppelleSetterProprieteChamp(CVM*, CProprieteChamp&) override { return CVM::kSTATUT_ECHEC; }
  // The steps of a FOR EACH over a data file, on the machine's database
  // context.
  eRES veHSauvePosition_POUR_TOUT(CVM* pclVM, CHSauvePosition& cl) override {
    return pclVM != nullptr ? pclVM->__eHSauvePosition_POUR_TOUT(cl) : CVM::kSTATUT_ECHEC;
  }
  eRES veHFiltre_POUR_TOUT(CVM* pclVM, CHFiltre& cl) override {
    return pclVM != nullptr ? pclVM->__eHFiltre_POUR_TOUT(cl) : CVM::kSTATUT_ECHEC;
  }
  eRES veHLitPremier_POUR_TOUT(CVM* pclVM, CHLit& cl) override {
    return pclVM != nullptr ? pclVM->__eHLitPremier_POUR_TOUT(cl) : CVM::kSTATUT_ECHEC;
  }
  eRES veHLitRecherche_POUR_TOUT(CVM* pclVM, CHLitRecherche& cl) override {
    return pclVM != nullptr ? pclVM->__eHLitRecherche_POUR_TOUT(cl) : CVM::kSTATUT_ECHEC;
  }
  eRES veHLitSuivant_POUR_TOUT(CVM* pclVM, CHLit& cl) override {
    return pclVM != nullptr ? pclVM->__eHLitSuivant_POUR_TOUT(cl) : CVM::kSTATUT_ECHEC;
  }
  eRES veHRetourPosition_POUR_TOUT(CVM* pclVM, CInfoAnalyseAppel&) override {
    return pclVM != nullptr ? pclVM->__eHRetourPosition_POUR_TOUT() : CVM::kSTATUT_ECHEC;
  }
};

namespace {
CLangageStandard gclExtensionMachine;
}  // namespace

IExtensionLangage* CVM::piGetExtension() {
  return m_piExtension != nullptr ? m_piExtension : &gclExtensionMachine;
}

void CVM::ActiveExtension() {
  if (m_bExtensionLog || gpclMainVM == nullptr) return;
  CLogExecution* pclLog = gpclMainVM->pclGetLogExecution();
  if (pclLog == nullptr) return;
  if ((pclLog->m_nEtat & CLogExecution::kETAT_ACTIF) == 0 && (pclLog->m_nOptions & 1u) == 0) return;
  AjouteExtensionLangage(new CELLogExec(&gpclMainVM->clGetLogAudit()));
  m_bExtensionLog = true;
}

void CVM::AjouteExtensionLangage(CExtensionLangage* pclHook) {
  if (pclHook == nullptr) return;
  m_piExtension = pclHook->piAjouteExtensionLangage(piGetExtension());
  if (m_piExtension == &gclExtensionMachine) m_piExtension = nullptr;
}

void CVM::__LibereExtension() {
  if (m_piExtension != nullptr) m_piExtension->vLibere();
  m_piExtension = nullptr;
}

u32 CVM::__nFlagsAppelChaine() {
  const CLogAudit* pclLogAudit = gpclMainVM != nullptr ? gpclMainVM->pclGetLogAudit() : nullptr;
  const CLogExecution* pclLog = pclLogAudit != nullptr ? pclLogAudit->pclGetLog() : nullptr;
  // The call flags: the files' options, and bit 0 while the log runs.
  u32 nFlags = pclLogAudit != nullptr ? pclLogAudit->nGetOptions() : 0;
  if (pclLog != nullptr && (pclLog->m_nEtat & CLogExecution::kETAT_ACTIF) != 0) nFlags |= CInfoAnalyseAppel::kFLAG_LOG;
  return nFlags;
}

}  // namespace vj
