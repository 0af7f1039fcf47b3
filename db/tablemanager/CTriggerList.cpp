/*
 * Registers, runs, lists, compares and copies the triggers of a table. Adding one resolves the
 * procedure's name through the context's machine and keeps the method found, so a run needs no new
 * search by name. A run goes from the registry to the context's variables, then to the machine.
 * The registry pointer may be null, so it is tested before use.
 */
#include "db/tablemanager/CTriggerList.h"

#include <new>

#include "db/context/CContext.h"
#include "db/module/ErreursQB.h"
#include "include/IAppelMethode.h"
#include "include/IVM.h"

namespace vj {

void CTriggerList::xAddTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition, const wchar_t* pszProcedure,
                               CContext* pclContexte) {
  const wchar_t* pszNom = pszProcedure != nullptr ? pszProcedure : L"";
  IVM* piVM = pclContexte != nullptr ? pclContexte->piGetVM() : nullptr;
  _CXErrorModule7 clErreur;
  // The method comes with a reference, given back below on both the normal and the failing path.
  // An unknown name throws before the registry is made, so the list stays as it was.
  IAppelMethode* piProcedure = piVM != nullptr ? piVM->piGetMethode(nullptr, pszNom, &clErreur) : nullptr;
  // The machine's own error becomes the engine's.
  if (piProcedure == nullptr) xThrowError(22, 108, 72604, pszNom);
  try {
    if (m_pclRegistre == nullptr) m_pclRegistre = std::make_unique<CHashTrigger>();
    m_pclRegistre->xAddTrigger(nFonction, ePosition, piProcedure, pszNom);
  } catch (...) {
    piProcedure->vRelease();
    throw;
  }
  piProcedure->vRelease();  // the trigger holds its own
}

CTrigger* CTriggerList::_xpclGetTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition) const {
  CTrigger* pcl = nullptr;
  if (m_pclRegistre != nullptr) m_pclRegistre->bGetTrigger(nFonction, ePosition, &pcl);
  return pcl;
}

void CTriggerList::xDeleteTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition) {
  if (m_pclRegistre != nullptr) m_pclRegistre->xbDeleteTrigger(nFonction, ePosition);
}

void CTriggerList::xActivateTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition) {
  if (CTrigger* pcl = _xpclGetTrigger(nFonction, ePosition)) pcl->SetActive(true);
}

void CTriggerList::xDeActivateTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition) {
  if (CTrigger* pcl = _xpclGetTrigger(nFonction, ePosition)) pcl->SetActive(false);
}

bool CTriggerList::xbExecuteTrigger(CContext* pclContexte, unsigned int nFonction, CTrigger::ePOSITION ePosition) {
  CTrigger* pcl = _xpclGetTrigger(nFonction, ePosition);
  if (pcl == nullptr || !pcl->bGetActive() || pclContexte == nullptr) return false;
  IVM* piVM = pclContexte->piGetVM();
  if (piVM == nullptr) xThrowError(22, 108, 72604, pcl->pszGetNom());
  const wchar_t* pszFonction = CTrigger::spszGetTriggerFunctionNameByID(nFonction);
  STVariablesQB& stVariables = pclContexte->stGetVariablesQB();
  // Set before the call so that the procedure can read them: function 0 before the action on table
  // CLIENT, in a French build, gives CLIENT in s26, HAjoute in s14 and 'A' in n2.
  if (stVariables.s26.nAffecteConversion(m_sTable.c_str(), -1) != STRMEM_OK ||
      stVariables.s14.nAffecteConversion(pszFonction, -1) != STRMEM_OK)
    throw std::bad_alloc();
  stVariables.n2 = ePosition == CTrigger::ePOSITION_AVANT ? kLETTRE_AVANT : kLETTRE_APRES;
  // The trigger is held while its procedure runs: the procedure may
  // delete it from the list.
  pcl->dwAddRef();
  _CXErrorModule7 clErreur;
  const bool b = piVM->bExecuteTraitement(pcl->piGetProcedure(), 0, &clErreur, 0);
  pcl->dwRelease();
  // The release above may have deleted the trigger, so pcl is not used from here on; the error is
  // a local object and outlives it.
  if (!b) xThrowError(&clErreur, 0);
  return true;
}

void CTriggerList::xHListeTrigger(std::wstring* ps) const {
  if (m_pclRegistre == nullptr) return;
  for (const CTrigger* pcl : m_pclRegistre->tabGetTriggers()) {
    // The test is on the text, not on the loop, so several lists can be appended to one string.
    if (!ps->empty()) ps->append(L"\r\n");
    const wchar_t* pszFonction = CTrigger::spszGetTriggerFunctionNameByID(pcl->nGetId());
    ps->append(m_sTable).append(L"\t").append(pcl->pszGetNom()).append(L"\t");
    ps->append(pszFonction != nullptr ? pszFonction : L"").append(L"\t");
    ps->append(pcl->eGetPosition() == CTrigger::ePOSITION_AVANT ? L"A" : L"P").append(L"\t");
    ps->append(pcl->bGetActive() ? L"1" : L"0");
  }
}

bool CTriggerList::bEquals(const CTriggerList& cl) const {
  if (m_pclRegistre == nullptr || cl.m_pclRegistre == nullptr) return m_pclRegistre == cl.m_pclRegistre;
  const std::vector<CTrigger*> tab = m_pclRegistre->tabGetTriggers();
  if (tab.size() != cl.m_pclRegistre->dwGetNumElement()) return false;
  // With equal counts and one trigger per key, finding each of ours in the other list is enough;
  // the table names take no part.
  for (const CTrigger* pcl : tab) {
    CTrigger* pclAutre = nullptr;
    if (!cl.m_pclRegistre->bGetTrigger(pcl->nGetId(), pcl->eGetPosition(), &pclAutre) || !pcl->bEqual(pclAutre)) {
      return false;
    }
  }
  return true;
}

void CTriggerList::xCopy(const CTriggerList& cl) {
  if (&cl == this) return;
  // Built aside and swapped in last, so a throw leaves this list unchanged; the old registry goes
  // with pcl. The table name is not copied.
  std::unique_ptr<CHashTrigger> pcl;
  if (cl.m_pclRegistre != nullptr) {
    pcl = std::make_unique<CHashTrigger>();
    pcl->xCopy(*cl.m_pclRegistre);
  }
  m_pclRegistre.swap(pcl);
}

}  // namespace vj
