// The triggers around the records an import writes: those the program put
// on the table for the write's function, run in the access's context as a
// write of the program runs them.
#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/manager/CImportText.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTrigger.h"
#include "db/tables/CTableDesc.h"

namespace vj {

namespace {

// The before-trigger's answers, in the context's variable 3.
constexpr u32 kIMPDECL_ANNULE = 'A';
constexpr u32 kIMPDECL_ECHEC = 'E';
constexpr unsigned int kIMPDECL_UNITE = 11;
constexpr unsigned int kIMPDECL_POINT_ECHEC = 40;
constexpr unsigned int kIMPDECL_ERREUR = 72606;

}  // namespace

bool CImportBase::xbEcritAvecDeclencheurs(unsigned int nFonction, const std::function<void()>& fnEcrit) {
  CContext* pclContexte = m_pclAcces != nullptr ? m_pclAcces->vpclGetContext() : nullptr;
  const CTableDesc* pclDesc = m_pclAcces != nullptr ? m_pclAcces->pclGetTableDesc() : nullptr;
  // A transaction file runs no triggers.
  if (pclContexte == nullptr || !pclContexte->bGereTrigger() || (pclDesc != nullptr && pclDesc->bGetTransactionFile())) {
    fnEcrit();
    return true;
  }
  u32* pnRetour = &pclContexte->stGetVariablesQB().n3;
  *pnRetour = 0;
  const bool bDeclencheurs = m_pclAcces->xbExecuteTrigger(pclContexte, nFonction, CTrigger::ePOSITION_AVANT);
  if (bDeclencheurs) {
    const u32 nRetour = *pnRetour;
    *pnRetour = 0;
    if (nRetour == kIMPDECL_ECHEC)
      xThrowError(kIMPDECL_UNITE, kIMPDECL_POINT_ECHEC, kIMPDECL_ERREUR, m_pclAcces->pszGetName());
    if (nRetour == kIMPDECL_ANNULE) return false;
  }
  fnEcrit();
  if (bDeclencheurs) (void)m_pclAcces->xbExecuteTrigger(pclContexte, nFonction, CTrigger::ePOSITION_APRES);
  return true;
}

}  // namespace vj
