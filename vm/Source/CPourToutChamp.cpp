/*
 * Runs a loop over the rows of a control, from the object on the machine's stack to the last row.
 * CVM::__pclCreePourToutChamp checks and pops that object, then bInit builds the row reader and
 * takes a reference on the control. vePremier and veSuivant move the reader and answer
 * PARCOURS_ELEMENT until it runs out. Reader and reference end together in __TermineTout, and a
 * null m_pclTable marks a walk that is over.
 */
#include "vm/Source/CPourToutChamp.h"

#include "include/IObjetAPCode.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

// A loop left before its last row still has its reader here; after a normal end the reader is null
// and this does nothing.
CPourToutChamp::~CPourToutChamp() { __TermineTout(true); }

bool CPourToutChamp::s_bControleAvecLignes(IObjetAPCode* piControle) {
  if (piControle == nullptr) return false;
  switch (piControle->vnGetTypeChamp()) {
    case 7: case 9: case 27: case 30: case 35: case 102: return !piControle->vbRefuseParcoursLignes();
    default: return false;
  }
}

bool CPourToutChamp::bInit(IObjetAPCode* piControle, ILibShop* piShop, CXError* pclErreur) {
  unsigned int nOptions = CTableVornix::kOPT_TOUTES_COLONNES | CTableVornix::kOPT_SANS_TITRE |
                          CTableVornix::kOPT_SANS_TOTAL;
  if ((nGetOptions() & kFLAG_SELECTION) != 0) nOptions |= CTableVornix::kOPT_SELECTION;
  m_pclTable = std::make_unique<CLecteurLignes>(piControle, nOptions);
  // Taken before the reader's own start can fail, so that __TermineTout, run by the destructor,
  // has a reference to give back in both cases.
  piControle->vAddRef();
  m_piControle = piControle;
  return m_pclTable->bInit(piShop, pclErreur);
}

int CPourToutChamp::vePremier(CVM*, CXError*) {
  if (m_pclTable == nullptr || !m_pclTable->bInitParcours(false)) {
    __TermineTout(false);
    return PARCOURS_FIN;
  }
  if (__bLigneCourante()) m_pclTable->ForceLigneCourante();
  return PARCOURS_ELEMENT;
}

int CPourToutChamp::veSuivant(CVM*, CXError*) {
  if (m_pclTable == nullptr) return PARCOURS_FIN;
  if (__bLigneCourante()) m_pclTable->FinForceLigneCourante();
  if (!m_pclTable->bParcoursLigneSuivante()) {
    __TermineTout(true);
    return PARCOURS_FIN;
  }
  if (__bLigneCourante()) m_pclTable->ForceLigneCourante();
  return PARCOURS_ELEMENT;
}

int CPourToutChamp::vnGetIterateur(int n) {
  if ((nGetOptions() & kFLAG_SELECTION) != 0 && m_pclTable != nullptr) {
    // The reader's row index is 0-based: index 4 is given to the program as 5.
    return m_pclTable->nLigneSelectionneeCourante() + 1;
  }
  return n;
}

bool CPourToutChamp::vbEmpileCleCourant(int n, CSLevel* pclNiveau, CVM*, CXError*) {
  pclNiveau->SetTypeSimple(8, false);
  // Clears all eight bytes first, since the counter fills just four of them.
  pclNiveau->Ecrit<u64>(0);
  pclNiveau->Ecrit<i32>(vnGetIterateur(n));
  return true;
}

void CPourToutChamp::__TermineTout(bool bFinParcours) {
  if (m_pclTable == nullptr) return;
  if (bFinParcours) m_pclTable->FinParcours();
  if (__bLigneCourante()) m_pclTable->FinForceLigneCourante();
  m_pclTable.reset();
  if (m_piControle != nullptr) m_piControle->vRelease();
  m_piControle = nullptr;
}

CGeneriquePourTout* CVM::__pclCreePourToutChamp(STInfoInitParcours& stInfo) {
  CSLevel* pclNiveau = pclGetNiveau(1);
  IObjetAPCode* piControle = nullptr;
  if (pclNiveau != nullptr && pclNiveau->wGetTypeMasque() == CSLevel::kTYPE_OBJET &&
      pclNiveau->pGetPointeur() != nullptr) {
    // An error raised while fetching the control is dropped; the refusal below sets its own.
    CXError clIgnore(&gstMyModuleInfo0);
    piControle = static_cast<CGeneriqueObjet*>(pclNiveau->pGetPointeur())->vpiGetObjetAPCode(this, &clIgnore);
  }
  if (!CPourToutChamp::s_bControleAvecLignes(piControle)) {
    if (pclNiveau != nullptr) bDepileNiveau(1);
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_POUR_TOUT_CHAMP);
    return nullptr;
  }
  auto pcl = std::make_unique<CPourToutChamp>(this, stInfo);
  // The reader takes its own reference before the slot lets its go.
  piControle->vAddRef();
  bDepileNiveau(1);
  const bool b = pcl->bInit(piControle, nullptr, &m_clErreur);
  piControle->vRelease();
  // On failure pcl's destructor undoes what bInit took.
  if (!b) return nullptr;
  return pcl.release();
}

}  // namespace vj
