// The machine's chain of language extensions: the machine's own element at
// its end (which performs the component call), the execution log's hook put
// in front of it once per machine while the log exists, and the release of
// the chain with the machine.
#include <string>

#include "include/IKLLibrary.h"
#include "util/crypto/CCryptHomeMade.h"
#include "vm/Source/CVM.h"
#include "vm/code/CCodeExec.h"
#include "vm/components/CExtensionLangage.h"
#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/components/CUtiliseComposante.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CFichierVJLPhysique.h"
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
  // Every call goes to the machine's own slots (331 to 343).
  eRES veAppelleFonction(CVM* pclVM, CAppelComposante& cl) override {
    return pclVM != nullptr ? pclVM->veAppelleFonction(pclVM, cl) : CVM::kSTATUT_ECHEC;
  }
  eRES veAppelleMethodeDINO(CVM* pclVM, CAppelComposante& cl) override {
    return pclVM != nullptr ? pclVM->veAppelleMethodeDINO(pclVM, cl) : CVM::kSTATUT_ECHEC;
  }
  eRES veAppelleGetterProprieteDINO(CVM* pclVM, CProprieteComposante& cl) override {
    return pclVM != nullptr ? pclVM->veAppelleGetterProprieteDINO(pclVM, cl) : CVM::kSTATUT_ECHEC;
  }
  eRES veAppelleSetterProprieteDINO(CVM* pclVM, CProprieteComposante& cl) override {
    return pclVM != nullptr ? pclVM->veAppelleSetterProprieteDINO(pclVM, cl) : CVM::kSTATUT_ECHEC;
  }
  eRES veAppelleGetterProprieteChamp(CVM* pclVM, CProprieteChamp& cl) override {
    return pclVM != nullptr ? pclVM->veAppelleGetterProprieteChamp(pclVM, cl) : CVM::kSTATUT_ECHEC;
  }
  eRES veAppelleGetterProprieteChampDirect(CVM* pclVM, CProprieteChampDirect& cl) override {
    return pclVM != nullptr ? pclVM->veAppelleGetterProprieteChampDirect(pclVM, cl) : CVM::kSTATUT_ECHEC;
  }
  eRES veAppelleSetterProprieteChamp(CVM* pclVM, CProprieteChamp& cl) override {
    return pclVM != nullptr ? pclVM->veAppelleSetterProprieteChamp(pclVM, cl) : CVM::kSTATUT_ECHEC;
  }
  eRES veHSauvePosition_POUR_TOUT(CVM* pclVM, CHSauvePosition& cl) override {
    return pclVM != nullptr ? pclVM->veHSauvePosition_POUR_TOUT(pclVM, cl) : CVM::kSTATUT_ECHEC;
  }
  eRES veHFiltre_POUR_TOUT(CVM* pclVM, CHFiltre& cl) override {
    return pclVM != nullptr ? pclVM->veHFiltre_POUR_TOUT(pclVM, cl) : CVM::kSTATUT_ECHEC;
  }
  eRES veHLitPremier_POUR_TOUT(CVM* pclVM, CHLit& cl) override {
    return pclVM != nullptr ? pclVM->veHLitPremier_POUR_TOUT(pclVM, cl) : CVM::kSTATUT_ECHEC;
  }
  eRES veHLitRecherche_POUR_TOUT(CVM* pclVM, CHLitRecherche& cl) override {
    return pclVM != nullptr ? pclVM->veHLitRecherche_POUR_TOUT(pclVM, cl) : CVM::kSTATUT_ECHEC;
  }
  eRES veHLitSuivant_POUR_TOUT(CVM* pclVM, CHLit& cl) override {
    return pclVM != nullptr ? pclVM->veHLitSuivant_POUR_TOUT(pclVM, cl) : CVM::kSTATUT_ECHEC;
  }
  eRES veHRetourPosition_POUR_TOUT(CVM* pclVM, CInfoAnalyseAppel& cl) override {
    return pclVM != nullptr ? pclVM->veHRetourPosition_POUR_TOUT(pclVM, cl) : CVM::kSTATUT_ECHEC;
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
  // Without a log, the road of every call: one read. A log is read under
  // its holder's lock (a built-in of another thread may stop it and
  // destroy its writer meanwhile).
  const CLogAudit* pclLogAudit = gpclMainVM->pclGetLogAudit();
  if (pclLogAudit == nullptr || !pclLogAudit->bLogPresent()) return;
  if ((pclLogAudit->nGetEtatLog() & CLogExecution::kETAT_ACTIF) == 0 && (pclLogAudit->nGetOptionLog() & 1) == 0) {
    return;
  }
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

// ---- The machine's own slots at the end of the chain ---------------------------------------

int CVM::veAppelleGetterProprieteDINO(CVM*, CProprieteComposante& cl) { return static_cast<int>(__eGetterProprieteDINO(cl)); }
int CVM::veAppelleSetterProprieteDINO(CVM*, CProprieteComposante& cl) { return static_cast<int>(__eSetterProprieteDINO(cl)); }
int CVM::veAppelleGetterProprieteChamp(CVM*, CProprieteChamp& cl) { return veAppelleGetterProprieteChamp(cl); }
int CVM::veAppelleGetterProprieteChampDirect(CVM*, CProprieteChampDirect& cl) {
  return veAppelleGetterProprieteChampDirect(cl);
}
int CVM::veAppelleSetterProprieteChamp(CVM*, CProprieteChamp& cl) { return veAppelleSetterProprieteChamp(cl); }
int CVM::veAppelleFonction(CVM*, CAppelComposante& cl) { return static_cast<int>(veAppelleFonction(cl)); }
int CVM::veAppelleMethodeDINO(CVM*, CAppelComposante& cl) { return static_cast<int>(__eAppelleMethodeDINO(cl)); }
int CVM::veHSauvePosition_POUR_TOUT(CVM*, CHSauvePosition& cl) { return static_cast<int>(__eHSauvePosition_POUR_TOUT(cl)); }
int CVM::veHFiltre_POUR_TOUT(CVM*, CHFiltre& cl) { return static_cast<int>(__eHFiltre_POUR_TOUT(cl)); }
int CVM::veHLitPremier_POUR_TOUT(CVM*, CHLit& cl) { return static_cast<int>(__eHLitPremier_POUR_TOUT(cl)); }
int CVM::veHLitRecherche_POUR_TOUT(CVM*, CHLitRecherche& cl) { return static_cast<int>(__eHLitRecherche_POUR_TOUT(cl)); }
int CVM::veHLitSuivant_POUR_TOUT(CVM*, CHLit& cl) { return static_cast<int>(__eHLitSuivant_POUR_TOUT(cl)); }
int CVM::veHRetourPosition_POUR_TOUT(CVM*, CInfoAnalyseAppel&) { return static_cast<int>(__eHRetourPosition_POUR_TOUT()); }

void CVM::vSetFacteurDPI(EFacteurDPIImage eFacteur) { m_eFacteurDPI = eFacteur; }
EFacteurDPIImage CVM::veGetFacteurDPI() { return m_eFacteurDPI; }
void CVM::vRemplitContexte(CXYString<wchar_t>& strContexte) {
  // "Project:Treatment<tab>line<tab>native function", each part present
  // only when the machine is there.
  std::wstring s;
  if (CCodeExec* pclCode = m_pclCodeExec; pclCode != nullptr) {
    CContexteExecution* pclContexte = pclGetContexteExecution();
    CFichierVJLContexte* pclVJL = pclContexte != nullptr ? pclContexte->vpclGetVJLPrincipale() : nullptr;
    const wchar_t* pszProjet =
        pclVJL != nullptr && pclVJL->pclGetFichier() != nullptr ? pclVJL->pclGetFichier()->pszGetNomProjet() : nullptr;
    if (pszProjet != nullptr) s += pszProjet;
    s += L':';
    pclCode->vLoadDebugInfo();
    if (const wchar_t* pszTraitement = pclCode->vpszGetLibelle(); pszTraitement != nullptr) s += pszTraitement;
    s += L'\t';
    s += std::to_wstring(pclCode->vnGetLigneCourante(true));
  }
  s += L'\t';
  if (const STKLAppel* pst = m_pclAppelCourant; pst != nullptr && gpclMainVM != nullptr) {
    CTString strFonction;
    if (gpclMainVM->clGetUtiliseComposante().bGetNomFonctionKL(strFonction, pst->nComposante, pst->nFonction,
                                                                nullptr)) {
      s += strFonction.pszGet();
    }
  }
  strContexte.nAffecteConversion(s.c_str(), static_cast<int>(s.size()));
}

u32 CVM::__nFlagsAppelChaine() {
  const CLogAudit* pclLogAudit = gpclMainVM != nullptr ? gpclMainVM->pclGetLogAudit() : nullptr;
  // The call flags: the files' options, and bit 0 while the log runs (its
  // state read under the holder's lock: a built-in of another thread may
  // stop the log meanwhile).
  u32 nFlags = pclLogAudit != nullptr ? pclLogAudit->nGetOptions() : 0;
  if (pclLogAudit != nullptr && (pclLogAudit->nGetEtatLog() & CLogExecution::kETAT_ACTIF) != 0) {
    nFlags |= CInfoAnalyseAppel::kFLAG_LOG;
  }
  return nFlags;
}

}  // namespace vj
