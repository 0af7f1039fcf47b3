// Classes of the language built member by member, as the serialisation
// tests walk them: a test declares bases and members (name, type, the
// attributes kinds 26 and 34); members lie after the bases' parts, in
// declaration order, each on an 8-byte boundary. Their instances and
// structures are initialised and ended as the real class does.
// Header-only: only the machine's tests use them.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "vm/classes/CClassElem.h"
#include "vm/classes/CKLClass.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CTypeCommun.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj::test {

class CClasseMembres : public CKLClass {
 public:
  explicit CClasseMembres(const wchar_t* pszNom) { SetNom(pszNom); }

  // A direct base, its part after the parts of the bases declared before.
  void AjouteBase(CClasseMembres* pclBase) {
    const auto nOffset = static_cast<u32>(nGetTailleBase());
    _vpclAddBaseClass(pclBase, accespoo::kPUBLIC, nOffset, 0);
  }
  // A member after the members declared before; the type is copied.
  // Members start on 8-byte boundaries, as the class loader lays them out.
  CInfoMembre* AjouteMembre(const wchar_t* pszNom, const CTypeCommun& clType, u8 nAcces = accespoo::kPUBLIC) {
    if ((nAcces & accespoo::kGLOBAL) != 0) return _pclCreeMembre(CNomStandardPile(pszNom), nAcces, 0, -1, clType, 0);
    const i32 nOffset = nGetTailleInstance() - nGetTailleBase();
    CInfoMembre* pcl = _pclCreeMembre(CNomStandardPile(pszNom), nAcces, nOffset, -1, clType, 0);
    m_nTailleInstance = (m_nTailleInstance + 7) & ~7;
    return pcl;
  }
  // A member whose type links a class (37, 0x1024, 36).
  CInfoMembre* AjouteMembreClasse(const wchar_t* pszNom, u16 wType, CKLClass* pclClasse) {
    CTypeCommun cl(wType);
    cl.SetTypeStructure(pclClasse);
    return AjouteMembre(pszNom, cl);
  }
  // The address of a member of this level in the members at pby.
  unsigned char* pbyMembre(unsigned char* pby, int i) const {
    return pby + nGetTailleBase() + pclGetMembreIndice(i)->nOffset;
  }
};

}  // namespace vj::test
