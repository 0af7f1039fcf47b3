/*
 * Keeps one serialised instance in a record and, on reading, creates it late and hands it to the
 * places recorded as waiting for it. The allocation methods follow one path: allocate, attach the
 * object to the record, walk m_tabAdresse to fill the slots. The allocation's own reference is
 * given back only once the record holds one. The static helpers do the same kind of work on a
 * single slot, and the JSON reader calls two of them directly.
 */
#include "vm/serialise/CSerialiseInstance.h"

#include "util/any/CAny.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CObjetClasse.h"
#include "vm/components/CObjetDINO.h"
#include "util/errors/CXError.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CTypeCommun.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

CSerialiseInstance::ETypeInstance CSerialiseInstance::eGetTypeInstance() const noexcept {
  // While reading, the type set by SetTypeInstance wins, because the record may have nothing
  // attached yet.
  if (m_eType != INSTANCE_AUCUNE) return m_eType;
  switch (eGetGenre()) {
    case GENRE_INSTANCE: return INSTANCE_CLASSE;
    case GENRE_STRUCTURE_STATIQUE: return INSTANCE_STRUCTURE_STATIQUE;
    case GENRE_STRUCTURE_DYNAMIQUE: return INSTANCE_STRUCTURE_DYNAMIQUE;
    case GENRE_OBJET_DINO: return INSTANCE_DINO;
    default: return INSTANCE_AUCUNE;
  }
}

CBaseTypeStructure* CSerialiseInstance::pclGetClasseInstance() const noexcept {
  // The class read from the stream comes first, then the dynamic structure's own class, and last
  // the one kept by the base CManipuleInstance.
  if (m_pclClasseLue != nullptr) return m_pclClasseLue;
  if (CObjetStructureDynamique* pcl = pclGetStructure()) return pcl->pclGetClasse();
  return pclGetClasse();
}

const void* CSerialiseInstance::pGetAdresse() const noexcept {
  switch (eGetGenre()) {
    case GENRE_INSTANCE: return pclGetInstance();
    case GENRE_STRUCTURE_STATIQUE: return pGetMemoire();
    // A dynamic structure is known by the address of its memory, not of its object.
    case GENRE_STRUCTURE_DYNAMIQUE: return pclGetStructure() != nullptr ? pclGetStructure()->pbyGetMemoire() : nullptr;
    case GENRE_OBJET_DINO: return pclGetObjetDINO();
    default: return nullptr;
  }
}

void CSerialiseInstance::s_ReferenceDirecte(unsigned char* pbySlot, CInstanceClasse* pclInstance,
                                            ISourceAssociation* piSource, CVM* pclVM) {
  auto* pclAncienne = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pbySlot));
  CKLClass* pclClasse = pclInstance != nullptr ? pclInstance->pclGetClasse() : nullptr;
  // The new reference comes first: if this slot is the sole holder of the same instance, releasing
  // first would destroy it before it is stored again.
  if (pclInstance != nullptr) pclInstance->AjouteReference();
  CMemoireKL::s_EcritPointeur(pbySlot, pclInstance);
  // The slot is two pointers side by side, the instance and then its class manipulator; a null
  // instance clears both.
  CMemoireKL::s_EcritPointeur(pbySlot + sizeof(void*), pclClasse != nullptr ? pclClasse->pclGetManipulateur() : nullptr);
  if (pclAncienne != nullptr) CKLClass::s_bLibereReferenceInstance(pclAncienne, 0, piSource, pclVM);
}

bool CSerialiseInstance::s_bClasseAdmise(const CKLClass* pclInstance, CBaseTypeStructure* pclDeclaree) {
  const auto* pclClasse = dynamic_cast<const CKLClass*>(pclDeclaree);
  u32 nOffset = 0;
  // A declared class that is null or not a CKLClass sets no limit; otherwise the base search
  // serves purely as a yes or no and nOffset is dropped.
  return pclClasse == nullptr || (pclInstance != nullptr && pclInstance->__bGetOffsetBaseClass(pclClasse, nOffset));
}

void CSerialiseInstance::s_VideReference(unsigned char* pbySlot, u16 wType, ISourceAssociation* piSource,
                                         CVM* pclVM) {
  if (wType == CTypeCommun::kTYPE_STRUCTURE_DYN) {
    auto* pcl = static_cast<CObjetStructureDynamique*>(CMemoireKL::s_pLitPointeur(pbySlot));
    // The slot is emptied before the release, so nothing run by the release can find the old
    // pointer in it.
    CMemoireKL::s_EcritPointeur(pbySlot, nullptr);
    if (pcl != nullptr) pcl->LibereReferenceStructure(pclVM);
    return;
  }
  auto* pclAncienne = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pbySlot));
  CKLClass::s_ReferenceDirectNull(pbySlot);
  if (pclAncienne != nullptr) CKLClass::s_bLibereReferenceInstance(pclAncienne, 0, piSource, pclVM);
}

void CSerialiseInstance::s_SetAnyInstance(CAny& clValeur, CInstanceClasse* pclInstance) {
  CKLClass* pclClasse = pclInstance->pclGetClasse();
  auto* pclObjet = new CObjetClasse();
  pclObjet->clGetInstance()._SetInstanceClasse(pclInstance, pclClasse != nullptr ? pclClasse->pclGetManipulateur() : nullptr,
                                               kREFERENCE_FORTE);
  clValeur.__SetType(108);
  clValeur.pclGetKind()->SetValue(static_cast<IObjetBase*>(pclObjet));
  clValeur.SetFlags(0);
  pclObjet->vRelease();  // the value holds its own reference
}

bool CSerialiseInstance::bAlloueInstanceClasse(CKLClass* pclClasse, CVM* pclVM, CXError* pclErreur) {
  if (pclClasse == nullptr) return false;
  // Every slot waiting for the instance must be able to hold one of its
  // class: another class is damaged data, never a slot of the wrong layout.
  for (const STAdresseInstance& st : m_tabAdresse) {
    // The slots are checked before anything is allocated, so a refusal leaves them and the record
    // as they were.
    if (st.eType == STAdresseInstance::ADRESSE_REFERENCE && !s_bClasseAdmise(pclClasse, st.pclClasse)) return false;
  }
  // Without a VM the class builds the instance itself and gets pclErreur directly; with one, the
  // error stays in the VM and is copied out below.
  CInstanceClasse* pclInstance = pclVM != nullptr ? pclVM->pclAlloueInstanceClasse(pclClasse)
                                                  : pclClasse->pclInitInstance(1, L"", nullptr, pclErreur);
  if (pclInstance == nullptr) {
    if (pclErreur != nullptr && pclVM != nullptr) pclErreur->Copy(*pclVM->pclGetErreur());
    return false;
  }
  // The record takes its strong reference before the allocation's is returned, so the instance is
  // held throughout. Entries marked ADRESSE_CREE match neither test in the loop and are left
  // alone.
  _SetInstanceClasse(pclInstance, pclClasse->pclGetManipulateur(), kREFERENCE_FORTE);
  CKLClass::s_bLibereInstance(pclInstance, 0, pclVM);  // the allocation's own reference
  for (const STAdresseInstance& st : m_tabAdresse) {
    if (st.eType == STAdresseInstance::ADRESSE_REFERENCE) {
      s_ReferenceDirecte(st.pbyAdresse, pclInstance, st.piSource, pclVM);
    } else if (st.eType == STAdresseInstance::ADRESSE_ANY) {
      s_SetAnyInstance(*reinterpret_cast<CAny*>(st.pbyAdresse), pclInstance);
    }
  }
  return true;
}

bool CSerialiseInstance::bAlloueObjetDINO(CClasseDINOExec* pclClasse, CVM* pclVM, CXError* pclErreur) {
  if (pclClasse == nullptr || pclVM == nullptr) return false;
  CObjetDINO* pcl = pclVM->pclAlloueObjetDINO(pclClasse, nullptr);
  if (pcl == nullptr) {
    if (pclErreur != nullptr) pclErreur->Copy(*pclVM->pclGetErreur());
    return false;
  }
  SetObjetDINO(pcl);
  for (const STAdresseInstance& st : m_tabAdresse) {
    if (st.eType == STAdresseInstance::ADRESSE_REFERENCE) {
      auto* pclAncien = static_cast<CObjetDINO*>(CMemoireKL::s_pLitPointeur(st.pbyAdresse));
      // The reference is taken before the old object is released, since both may be the same
      // object.
      pcl->vAddRef();
      CMemoireKL::s_EcritPointeur(st.pbyAdresse, pcl);
      if (pclAncien != nullptr) pclAncien->LibereReference(pclVM);
    } else if (st.eType == STAdresseInstance::ADRESSE_ANY) {
      // A dynamic value of type 111 holds the component object itself.
      auto* pclValeur = reinterpret_cast<CAny*>(st.pbyAdresse);
      pclValeur->__SetType(111);
      pclValeur->pclGetKind()->SetValue(static_cast<const void*>(pcl->vpiGetObjetComposante()));
      pclValeur->SetFlags(0);
    }
  }
  pcl->LibereReference(pclVM);  // the allocation's own reference
  return true;
}

bool CSerialiseInstance::bAlloueObjetStructureDynamique(CVM* pclVM, CXError* pclErreur) {
  auto* pclClasse = dynamic_cast<CKLClass*>(static_cast<CKLCommunClass*>(pclGetClasseInstance()));
  if (pclClasse == nullptr) return false;
  CObjetStructureDynamique* pcl = CObjetStructureDynamique::s_pclAlloueStructureDynamique(pclClasse, pclVM, pclErreur);
  if (pcl == nullptr) return false;
  SetObjetStructureDynamique(pcl);
  for (const STAdresseInstance& st : m_tabAdresse) {
    // Only reference slots take a dynamic structure; other entries are passed over.
    if (st.eType != STAdresseInstance::ADRESSE_REFERENCE) continue;
    auto* pclAncien = static_cast<CObjetStructureDynamique*>(CMemoireKL::s_pLitPointeur(st.pbyAdresse));
    pcl->vAddRef();
    CMemoireKL::s_EcritPointeur(st.pbyAdresse, pcl);
    if (pclAncien != nullptr) pclAncien->LibereReferenceStructure(pclVM);
  }
  pcl->LibereReferenceStructure(pclVM);  // the allocation's own reference
  return true;
}

}  // namespace vj
