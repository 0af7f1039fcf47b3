// Instruction handlers: the look-ups that turn what is on the stack into an
// object the next instruction works on: an element by its indexes and a
// standard property by its number. Stack pictures from the deepest slot:
// c the container, i1..in the indexes (at most ten), v a value.
//   FindSubElem  n | c, i1..in -> a reference to the element
//   PushSubElem  n | c, i1..in -> the element's value
//   StoSubElem   n | v, c, i1..in -> nothing (v assigned to the element)
//   FindProp     p | object -> a reference to property p of the object
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/variables/CObjetProprieteStandardInstance.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {
constexpr int kNB_INDICE_MAX = 10;
constexpr int kLIEU_PILE_RECHERCHE = 0x1A40;  // fewer slots than the instruction uses
constexpr u16 kTYPE_INSTANCE = 37;
}  // namespace

// The index count n read; false (reported) for more than ten indexes or
// fewer slots than n + nAutres.
bool CVM::__bLitNbIndice(int& n, int nAutres) {
  n = nLitOctet(m_pclCodeExec);
  if (n > kNB_INDICE_MAX) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
    __bSignaleErreurNiveau3();
    return false;
  }
  if (nGetNbNiveaux() < n + nAutres) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_PILE_RECHERCHE);
    __bSignaleErreurNiveau3();
    return false;
  }
  return true;
}

void CVM::Inst_FindSubElem() {
  int n;
  if (!__bLitNbIndice(n, 1)) return;
  CSLevel* pclConteneur = m_pclSommetPile - n - 1;
  CIndiceSubElem clIndices(pclConteneur + 1, n);
  CGeneriqueObjet* pcl = pclConteneur->pclCreeSousElementIndice(clIndices, this, &m_clErreur);
  if (pcl == nullptr) {
    __bSignaleErreurNiveau3();
    return;
  }
  bDepileNiveau(n + 1);
  CSLevel* pclReference = m_pclSommetPile++;
  pclReference->SetTypeSimple(CTypeCommun::kTYPE_OBJET, true);
  pclReference->SetPointeur(pcl);
}

void CVM::Inst_PushSubElem() {
  int n;
  if (!__bLitNbIndice(n, 1)) return;
  CSLevel* pclConteneur = m_pclSommetPile - n - 1;
  CIndiceSubElem clIndices(pclConteneur + 1, n);
  if (!pclConteneur->bEmpileSousElement(clIndices, this, &m_clErreur)) {
    __bSignaleErreurNiveau3();
    return;
  }
  bDepileNiveau(n);
}

void CVM::Inst_StoSubElem() {
  int n;
  if (!__bLitNbIndice(n, 2)) return;
  CSLevel* pclConteneur = m_pclSommetPile - n - 1;
  CSLevel* pclValeur = pclConteneur - 1;
  CIndiceSubElem clIndices(pclConteneur + 1, n);
  if (!pclConteneur->bAffecteSousElement(pclValeur, clIndices, this, &m_clErreur)) {
    __bSignaleErreurNiveau3();
    return;
  }
  bDepileNiveau(n + 2);
}

void CVM::Inst_FindProp() {
  const u16 p = nLitMot(m_pclCodeExec);
  if (nGetNbNiveaux() < 1) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_PILE_RECHERCHE);
    __bSignaleErreurNiveau3();
    return;
  }
  CSLevel* pcl = m_pclSommetPile - 1;
  if (pcl->wGetTypeMasque() == kTYPE_INSTANCE) {
    auto* pclPropriete = new CObjetProprieteStandardInstance();
    if (!pclPropriete->bInitialise(pcl, p, &m_clErreur)) {
      pclPropriete->vRelease();
      __bSignaleErreurNiveau3();
      return;
    }
    bDepileNiveau(1);
    CSLevel* pclReference = m_pclSommetPile++;
    pclReference->SetTypeSimple(CTypeCommun::kTYPE_OBJET, true);
    pclReference->SetPointeur(pclPropriete);
    return;
  }
  if (pcl->wGetType() == CTypeCommun::kTYPE_OBJET) {
    auto* pclObjet = static_cast<CGeneriqueObjet*>(pcl->pGetPointeur());
    // The special properties of parameters (25 and 27) are the name
    // lookups' (they answer through the object's own property here).
    CGeneriqueObjet* pclPropriete =
        pclObjet != nullptr ? pclObjet->vpclCreeProprieteIndice(p, this, &m_clErreur) : nullptr;
    if (pclPropriete == nullptr) {
      if (m_clErreur.nGetUserErrorCode() == 0) m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE);
      __bErreurExecution(&m_clErreur);
      return;
    }
    if (pcl->bProprietaire() && pclObjet != nullptr) pclObjet->vRelease();
    pcl->SetProprietaire(true);
    pcl->SetPointeur(pclPropriete);
    return;
  }
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE);
  __bSignaleErreurNiveau3();
}

}  // namespace vj
