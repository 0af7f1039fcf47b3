// Damaged code met while running: a text cell that holds no text, the
// stack's top taken below its base. Both are the machine's error for
// damaged code (user error 1004 with the place), never a read of memory the
// code does not designate.
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

const void* instruction::pLitTexteCellule(CCodeExec* pclFrame, bool bLarge) {
  CCodeTraitement* pclTraitement = pclFrame->m_pclTraitement;
  const u8* pby = pbyLitOctets(pclFrame, pclTraitement->nTailleCellule());
  const void* pv = nullptr;
  if (pclTraitement->bTexteCelluleRecente(pby, bLarge, &pv)) [[likely]] return pv;
  bool bTexteLarge = false;
  bool bVide = false;
  if (pclTraitement->bGetTexteCellule(pby, &pv, &bTexteLarge, &bVide)) {
    if (bTexteLarge == bLarge) return pv;
  } else if (bVide) {
    return nullptr;
  }
  throw XCodeHorsLimite(pby - pclTraitement->pbyGetCode(), XCodeHorsLimite::kLIEU_CELLULE_SANS_TEXTE);
}

void instruction::VerifieNiveauxPile(const CVM* pclVM, u64 n) {
  if (n <= static_cast<u64>(pclVM->nGetNbNiveaux())) [[likely]] return;
  const CCodeExec* pclFrame = pclVM->pclGetCodeExec();
  throw XCodeHorsLimite(pclFrame->m_pbyCode - pclFrame->m_pclTraitement->pbyGetCode(),
                        XCodeHorsLimite::kLIEU_PILE_SOUS_BASE);
}

void CVM::__PileSousLaBase(CCodeExec* pclFrame) {
  // The guard slots, and the slots still on the stack when only the guard
  // was written: the top goes back to the base, so their values end here
  // (left above the top they would be forgotten by the next push).
  CSLevel* const pclFin = m_pclSommetPile > m_pclDebutPile ? m_pclSommetPile : m_pclDebutPile;
  for (CSLevel* pcl = m_pclDebutPile - kNB_NIVEAU_GARDE; pcl < pclFin; ++pcl) {
    if (pcl->bProprietaire()) pcl->Purge(this);
    pcl->__Vide();
  }
  m_pclSommetPile = m_pclDebutPile;
  const XCodeHorsLimite clErreur(pclFrame->m_pbyCode - pclFrame->m_pclTraitement->pbyGetCode(),
                                 XCodeHorsLimite::kLIEU_PILE_SOUS_BASE);
  m_clErreur.Copy(&clErreur);
  __bErreurExecution(&m_clErreur);
}

void CVM::__PileHorsBornes(CCodeExec* pclFrame) {
  if (m_pclSommetPile < m_pclDebutPile) {
    __PileSousLaBase(pclFrame);
    return;
  }
  // Past the limit in force alone (a run that reached the low bounds, or
  // a loop that read them before they moved): the whole stack's, and the
  // run goes on.
  if (m_pclSommetPile <= m_pclLimitePile || (__bElevePile() && m_pclSommetPile <= m_pclLimitePile)) return;
  // Past the limit: the slots beyond it go (the reserve above the limit
  // took them), and the run ends on the execution-limit error.
  while (m_pclSommetPile > m_pclLimitePile) {
    CSLevel* pcl = --m_pclSommetPile;
    if (pcl->bProprietaire()) pcl->Purge(this);
    pcl->__Vide();
  }
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
  m_clErreur.AddDebugMessagePrintf(L"%s, %d", kpszFICHIER_SOURCE, kLIGNE_PILE_PLEINE);
  __bSignaleErreurNiveau3();
}

void CVM::__VerifieGardePile(CCodeExec* pclFrame) {
  // A run's end makes this test unless nothing could have written the
  // guard since it was last found empty (m_nGenerationGarde): the slots'
  // type words and ownership bits gathered without a branch, one test at
  // the end. (A count known here lets the loop be unrolled: two loads and
  // two ors a slot.)
  const CSLevel* const pclGarde = m_pclDebutPile - kNB_NIVEAU_GARDE;
  unsigned int n = 0;
  for (int i = 0; i < kNB_NIVEAU_GARDE; ++i) {
    n |= static_cast<unsigned int>(pclGarde[i].wGetType()) | pclGarde[i].byGetProprietaire();
  }
  if (n == 0) {
    m_nGenerationGardeVide = m_nGenerationGarde;
    m_nNonProuveesGardeVide = m_nGenerationGarde - m_nNbGenerationsProuvees;
    m_nGenerationProuvee = m_nGenerationGarde;
    return;
  }
  ++m_nGenerationGarde;
  __PileSousLaBase(pclFrame);
}

}  // namespace vj
