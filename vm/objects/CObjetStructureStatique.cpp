#include "vm/objects/CObjetStructureStatique.h"

#include "vm/classes/CKLClass.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/types/CServicesValeur.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

CGeneriqueObjet* CObjetStructureStatique::s_pclCreeSousElementNomme(unsigned char* pbyMemoire,
                                                                   const CTypeCommun& clType, const CNomStandard& clNom,
                                                                   CVM* pclVM, CXError* pclErreur) {
  return gpclServicesValeur->vpclGetMembreNomme(pbyMemoire, clType, clNom, nullptr, pclVM, pclErreur);
}

bool CObjetStructureStatique::s_bCloneVersVariant(unsigned char* pbyMemoire, const CTypeCommun& clType, CAny& clValeur,
                                                  CVM* pclVM, CXError* pclErreur) {
  auto* pclClasse = dynamic_cast<CKLClass*>(clType.pclGetTypeStructure());
  if (pclClasse == nullptr || pbyMemoire == nullptr) return false;
  CObjetStructureDynamique* pclClone =
      CObjetStructureDynamique::s_pclCloneStructure(pbyMemoire, pclClasse, pclVM, pclErreur);
  if (pclClone == nullptr) return false;
  // The clone is held once: the dynamic value shares it, then the clone's
  // own reference goes.
  const bool b = CObjetStructureDynamique::s_bCloneVersVariant(pclClone, clValeur, true, pclVM, pclErreur);
  pclClone->vRelease();
  return b;
}

}  // namespace vj
