// One reference of a holder on a class instance lets go: the association the
// reference made with its holder goes first, then the counts drop as the
// reference's options say (a dynamic reference holds the total count only;
// a reference that owns its object ends the instance whatever other
// references remain). The result is the destructor's when one ran.
#include "vm/classes/CKLClass.h"
#include "vm/classes/FinInstanceLangage.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

bool CKLClass::s_bLibereReferenceInstance(CInstanceClasse* pclInstance, unsigned int nOptions,
                                          ISourceAssociation* piSource, CVM* pclVM) {
  if (pclInstance == nullptr) return true;
  if ((nOptions & kREFERENCE_ASSOCIEE_OBJET) != 0) {
    if (piSource != nullptr) pclInstance->SupprimeObjetAssocie(piSource);
  } else if ((nOptions & kREFERENCE_ASSOCIEE_IHM) != 0) {
    pclInstance->DissocieElementIHM(piSource);
  }
  bool b = true;
  if ((nOptions & kREFERENCE_DYNAMIQUE) == 0) {
    const bool bDernier = pclInstance->nRetireReferenceLangage() == 0;
    CKLClass* pclClasse = pclInstance->pclGetClasse();
    if ((bDernier || (nOptions & kREFERENCE_PROPRIETAIRE) != 0) && pclClasse != nullptr &&
        pclInstance->bPrendFinLangage()) {
      b = bFinInstanceLangage(pclInstance, pclClasse, pclVM);
    }
  }
  pclInstance->LibereReferenceFaible();
  return b;
}

}  // namespace vj
