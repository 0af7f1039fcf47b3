// The class walks of serialisation: one instance's levels and members
// handed to a serialiser's class hooks, bases before members, each level
// below its derived level (the format recurses into a base part through
// bSerialiseRec / bDeserialiseRec).
#include "vm/classes/CKLClass.h"

#include "vm/classes/CClassElem.h"
#include "vm/serialise/CSerialise.h"

namespace vj {

bool CKLClass::bFonctionSerialise(ISerialiseClasse* piSerialise, const unsigned char* pbyMembres, unsigned int nMode) {
  if (piSerialise == nullptr) return false;
  if (!piSerialise->vbAvantSerialiseInstance(this)) return false;
  if (!bSerialiseRec(piSerialise, pbyMembres, nMode)) return false;
  piSerialise->vApresSerialiseInstance(this);
  return true;
}

bool CKLClass::bSerialiseRec(ISerialiseClasse* piSerialise, const unsigned char* pby, unsigned int nMode) {
  if (!piSerialise->vbAvantSerialiseHeritage(this)) return false;
  for (int i = 0; i < nGetNbBase(); ++i) {
    const CInfoBase* pclBase = pclGetBase(i);
    auto* pclClasseBase = pclBase != nullptr ? dynamic_cast<CKLClass*>(pclBase->pclClasse) : nullptr;
    if (pclClasseBase == nullptr) continue;
    if (!piSerialise->vbSerialiseClasseBase(pclClasseBase, pby != nullptr ? pby + pclBase->nOffset : nullptr, nMode)) {
      return false;
    }
  }
  if (!piSerialise->vbAvantSerialiseMembre(this)) return false;
  for (int i = 0; i < nGetNbMembre(); ++i) {
    const CInfoMembre* pclMembre = pclGetMembreIndice(i);
    if (!CSerialiseClasse::s_bSerialiseMembre(pclMembre, nMode)) continue;
    const unsigned char* pbyMembre = pby != nullptr ? pby + nGetTailleBase() + pclMembre->nOffset : nullptr;
    if (!piSerialise->vbSerialiseMembre(this, i, pbyMembre)) return false;
  }
  piSerialise->vApresSerialiseClasse(this);
  return true;
}

bool CKLClass::bFonctionDeserialise(CSerialise* pclSerialise, unsigned char* pbyMembres, ISourceAssociation* piSource) {
  return bDeserialiseRec(pclSerialise, pbyMembres, piSource);
}

bool CKLClass::bDeserialiseRec(CSerialise* pclSerialise, unsigned char* pby, ISourceAssociation* piSource) {
  if (pclSerialise == nullptr || pby == nullptr) return false;
  if (!pclSerialise->vbAvantDeserialiseClasse(this)) return false;
  for (int i = 0; i < nGetNbBase(); ++i) {
    const CInfoBase* pclBase = pclGetBase(i);
    auto* pclClasseBase = pclBase != nullptr ? dynamic_cast<CKLClass*>(pclBase->pclClasse) : nullptr;
    if (pclClasseBase == nullptr) continue;
    if (!pclSerialise->vbDeserialiseClasseBase(i, pclClasseBase, pby + pclBase->nOffset, piSource)) return false;
  }
  if (!pclSerialise->vbAvantDeserialiseMembre()) return false;
  for (int i = 0; i < nGetNbMembre(); ++i) {
    const CInfoMembre* pclMembre = pclGetMembreIndice(i);
    if (!CSerialiseClasse::s_bSerialiseMembre(pclMembre, CSerialiseClasse::kMODE_TOUS)) continue;
    if (!pclSerialise->vbDeserialiseMembre(i, pby + nGetTailleBase() + pclMembre->nOffset, piSource)) return false;
  }
  return true;
}

}  // namespace vj
