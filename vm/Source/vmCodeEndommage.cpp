// Damaged code met while running: a text cell that holds no text, the
// stack's top taken below its base. Both are the machine's error for
// damaged code (user error 1004 with the place), never a read of memory the
// code does not designate.
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"

namespace vj {

const void* instruction::pLitTexteCellule(CCodeExec* pclFrame, bool bLarge) {
  CCodeTraitement* pclTraitement = pclFrame->m_pclTraitement;
  const u8* pby = pbyLitOctets(pclFrame, pclTraitement->nTailleCellule());
  const void* pv = nullptr;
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
  for (CSLevel* pcl = m_pclDebutPile - kNB_NIVEAU_GARDE; pcl < m_pclDebutPile; ++pcl) {
    if (pcl->bProprietaire()) pcl->Purge(this);
    pcl->__Vide();
  }
  m_pclSommetPile = m_pclDebutPile;
  const XCodeHorsLimite clErreur(pclFrame->m_pbyCode - pclFrame->m_pclTraitement->pbyGetCode(),
                                 XCodeHorsLimite::kLIEU_PILE_SOUS_BASE);
  m_clErreur.Copy(&clErreur);
  __bErreurExecution(&m_clErreur);
}

void CVM::__VerifieGardePile(CCodeExec* pclFrame) {
  for (const CSLevel* pcl = m_pclDebutPile - kNB_NIVEAU_GARDE; pcl < m_pclDebutPile; ++pcl) {
    if (pcl->wGetType() != 0 || pcl->bProprietaire()) {
      __PileSousLaBase(pclFrame);
      return;
    }
  }
}

}  // namespace vj
