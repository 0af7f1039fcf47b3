/*
 * Presents a structure in memory owned elsewhere to the serialiser, and offers static helpers for
 * reaching a member and for cloning into a dynamic value. The constructor designates the block and
 * its class in m_clInstance, and both serialisation callbacks read them from there. Nothing here
 * frees the block, so it must outlive the object.
 */
#include "vm/objects/CObjetStructureStatique.h"

#include "vm/classes/CKLClass.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/serialise/CSerialise.h"
#include "vm/types/CServicesValeur.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

CObjetStructureStatique::CObjetStructureStatique(unsigned char* pbyMemoire, CKLClass* pclClasse) {
  m_clInstance.SetInstanceStructureStatique(pbyMemoire, pclClasse);
  m_clInstance.MoveToRuntimeClass();
}

void CObjetStructureStatique::__Remplit(CManipuleInstance& clRecord) const {
  // A record that the serialiser has already designated is kept. Otherwise it gets the same two
  // steps as the constructor, designation first and then the move to the runtime class.
  if (clRecord.bDesigne()) return;
  clRecord.SetInstanceStructureStatique(m_clInstance.pbyGetInstanceUtilisateur(), m_clInstance.pclGetClasse());
  clRecord.MoveToRuntimeClass();
}

int CObjetStructureStatique::veSerialise_USC(CSerialise* pclSerialise, int nOptions) {
  CManipuleInstance* pcl = pclSerialise != nullptr
                               ? pclSerialise->pclSerialiseInstance(m_clInstance.pbyGetInstanceUtilisateur(),
                                                                    m_clInstance.pclGetClasse(), nOptions)
                               : nullptr;
  // A null serialiser and a refused record both end here, as the same failure.
  if (pcl == nullptr) return static_cast<int>(CGeneriqueObjet::kVE_ECHEC);
  __Remplit(*pcl);
  return 0;
}

int CObjetStructureStatique::veDeserialise_USC(CSerialise* pclSerialise) {
  CManipuleInstance* pcl = pclSerialise != nullptr
                               ? pclSerialise->pclDeserialiseInstance(0, CManipuleInstance::GENRE_STRUCTURE_STATIQUE,
                                                                      m_clInstance.pclGetClasse())
                               : nullptr;
  if (pcl == nullptr) return static_cast<int>(CGeneriqueObjet::kVE_ECHEC);
  __Remplit(*pcl);
  return 0;
}

CGeneriqueObjet* CObjetStructureStatique::s_pclCreeSousElementNomme(unsigned char* pbyMemoire,
                                                                   const CTypeCommun& clType, const CNomStandard& clNom,
                                                                   CVM* pclVM, CXError* pclErreur) {
  return gpclServicesValeur->vpclGetMembreNomme(pbyMemoire, clType, clNom, nullptr, pclVM, pclErreur);
}

bool CObjetStructureStatique::s_bCloneVersVariant(unsigned char* pbyMemoire, const CTypeCommun& clType, CAny& clValeur,
                                                  CVM* pclVM, CXError* pclErreur) {
  auto* pclClasse = dynamic_cast<CKLClass*>(clType.pclGetTypeStructure());
  // A type that is not a CKLClass and a null block both give false without recording an error.
  if (pclClasse == nullptr || pbyMemoire == nullptr) return false;
  CObjetStructureDynamique* pclClone =
      CObjetStructureDynamique::s_pclCloneStructure(pbyMemoire, pclClasse, pclVM, pclErreur);
  if (pclClone == nullptr) return false;
  // The clone is held once: the dynamic value shares it, then the clone's
  // own reference goes.
  const bool b = CObjetStructureDynamique::s_bCloneVersVariant(pclClone, clValeur, true, pclVM, pclErreur);
  // Done on success and failure alike, so the clone does not leak when the value could not be set.
  pclClone->vRelease();
  return b;
}

}  // namespace vj
