// Warnings and assertions: running code reports anomalies, performance
// hints, rights problems and internal notices (errors of the warning levels)
// and failed assertions; they never stop the code. They go to the execution
// log or the audit of the context's log writer, with the place in the code,
// when one of them runs and asks for that kind.
#include <memory>

#include "vm/Source/CVM.h"
#include "vm/code/CCodeExec.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/startup/CLocalisation.h"
#include "vm/startup/CMainVM.h"

namespace vj {

CContexteGlobalClient* CVM::pclGetEcrivainJournal() const {
  return m_pclContexteElement != nullptr ? m_pclContexteElement->m_pclContexteGlobalClient : nullptr;
}

namespace {

bool bDemande(const CVM* pclVM, u32 nBits) {
  const CContexteGlobalClient* pcl = pclVM->pclGetEcrivainJournal();
  return pcl != nullptr && pcl->bWarningDemande(nBits);
}

}  // namespace

bool CVM::AppelMacro_bWarningAnomalie() { return bDemande(this, CContexteGlobalClient::kOPTION_WARNING_ANOMALIE); }

bool CVM::AppelMacro_bWarningPerformance() {
  return bDemande(this, CContexteGlobalClient::kOPTION_WARNING_PERFORMANCE);
}

bool CVM::AppelMacro_bWarningUAC() { return bDemande(this, CContexteGlobalClient::kOPTION_WARNING_UAC); }

bool CVM::AppelMacro_bWarningInterne() { return bDemande(this, CContexteGlobalClient::kOPTION_WARNING_INTERNE); }

bool CVM::AppelMacro_bWarningAnomalieUniqueCode(unsigned int nCode) {
  if (!bDemande(this, CContexteGlobalClient::kOPTION_WARNING_ANOMALIE)) return false;
  return gpclMainVM == nullptr || gpclMainVM->bAutoriseWarninExecution(m_pclCodeExec, nCode, 0);
}

bool CVM::AppelMacro_bWarningPerformanceUniqueCode(unsigned int nCode) {
  if (!bDemande(this, CContexteGlobalClient::kOPTION_WARNING_PERFORMANCE)) return false;
  return gpclMainVM == nullptr || gpclMainVM->bAutoriseWarninExecution(m_pclCodeExec, nCode, 0);
}

void CVM::SignaleWarningExecutionCodeCourant(CXError* pclErreur) {
  PtrLocalisation piLocalisation(piGetLocalisationCodeCourant());
  SignaleWarningExecutionLocalisation(pclErreur, piLocalisation.get());
}

void CVM::SignaleWarningExecutionLocalisation(CXError* pclErreur, ILocalisation* piLocalisation) {
  if (pclErreur == nullptr) return;
  if (pclErreur->eGetErrorLevel() == kNIVEAU_WARNING_UTILISATEUR && gpclMainVM != nullptr &&
      !gpclMainVM->bAutoriseWarninExecution(m_pclCodeExec, pclErreur->nGetUserErrorCode(), 1)) {
    return;
  }
  // Completed with its position (not the current line).
  __RemplitInformationErreur(pclErreur, 0);
  CContexteGlobalClient* pclEcrivain = pclGetEcrivainJournal();
  if (pclEcrivain != nullptr) pclEcrivain->LogEcritWarning(pclErreur, piLocalisation, pclGetContexteExecution(), m_pclThread);
}

void CVM::TraiteAssert(const wchar_t* pszMessage) {
  if (m_pclCodeExec != nullptr) m_pclCodeExec->vLoadDebugInfo();
  PtrLocalisation piLocalisation(piGetLocalisationCodeCourant());
  CContexteGlobalClient* pclEcrivain = pclGetEcrivainJournal();
  if (pclEcrivain != nullptr) {
    pclEcrivain->LogEcritAssertion(pszMessage != nullptr ? pszMessage : L"", piLocalisation.get(), pclGetContexteExecution(),
                                   m_pclThread);
  }
}

void CVM::__LogEcritException(CXError* pclErreur, int nType, bool bCodeCourant) {
  CContexteGlobalClient* pclEcrivain = pclGetEcrivainJournal();
  if (pclEcrivain == nullptr) return;
  PtrLocalisation piLocalisation(bCodeCourant ? piGetLocalisationCodeCourant() : piGetLocalisationCourante());
  pclEcrivain->LogEcritException(pclErreur, nType, piLocalisation.get(), pclGetContexteExecution(), m_pclThread);
}

}  // namespace vj
