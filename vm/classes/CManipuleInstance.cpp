#include "vm/classes/CManipuleInstance.h"

#include "include/CNomStandard.h"
#include "vm/classes/CClassElem.h"
#include "vm/classes/CInfoPropriete.h"
#include "vm/classes/CKLClass.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/ErrorDef0.h"
#include "util/errors/CXError.h"
#include "vm/objects/CObjetProprieteClasse.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

CManipuleInstance::~CManipuleInstance() { bLibereReferenceInstance(nullptr); }

bool CManipuleInstance::bLibereReferenceInstance(CVM* pclVM) {
  CInstanceClasse* pclInstance = m_pclInstance;
  CObjetStructureDynamique* pclStructure = m_pclStructure;
  CObjetDINO* pclObjetDINO = m_pclObjetDINO;
  const int nReference = m_nReference;
  m_eGenre = GENRE_AUCUN;
  m_nReference = kREFERENCE_AUCUNE;
  m_pclInstance = nullptr;
  m_pclManipulateur = nullptr;
  m_pclStructure = nullptr;
  m_pclObjetDINO = nullptr;
  m_pMemoire = nullptr;
  m_pclClasse = nullptr;
  if (pclInstance != nullptr && nReference == kREFERENCE_FORTE) CKLClass::s_bLibereInstance(pclInstance, 0, pclVM);
  if (pclStructure != nullptr) pclStructure->LibereReferenceStructure(pclVM);
  if (pclObjetDINO != nullptr) pclObjetDINO->vRelease();
  return true;
}

void CManipuleInstance::SetInstanceClasse(CInstanceClasse* pclInstance, int nReference) {
  if (pclInstance == nullptr) return;
  CKLClass* pclClasse = pclInstance->pclGetClasse();
  _SetInstanceClasse(pclInstance, pclClasse != nullptr ? pclClasse->pclGetManipulateur() : nullptr, nReference);
}

void CManipuleInstance::SetObjetDINO(CObjetDINO* pclObjet) {
  if (pclObjet != nullptr) pclObjet->vAddRef();
  bLibereReferenceInstance(nullptr);
  m_eGenre = GENRE_OBJET_DINO;
  m_pclObjetDINO = pclObjet;
}

void CManipuleInstance::_SetInstanceClasse(CInstanceClasse* pclInstance, CKLManipClass* pclManipulateur,
                                           int nReference) {
  // The new reference is taken before the old one goes: they may be the same.
  if (pclInstance != nullptr && nReference == kREFERENCE_FORTE) pclInstance->AjouteReference();
  bLibereReferenceInstance(nullptr);
  m_eGenre = GENRE_INSTANCE;
  m_pclInstance = pclInstance;
  m_pclManipulateur = pclManipulateur;
  m_nReference = pclInstance != nullptr ? nReference : kREFERENCE_AUCUNE;
  m_pclClasse = pclInstance != nullptr ? pclInstance->pclGetClasse() : nullptr;
}

void CManipuleInstance::SetInstanceStructureStatique(void* pMemoire, CBaseTypeStructure* pclClasse) {
  bLibereReferenceInstance(nullptr);
  m_eGenre = GENRE_STRUCTURE_STATIQUE;
  m_pMemoire = pMemoire;
  m_pclClasse = pclClasse;
}

void CManipuleInstance::SetInstanceVariableComposee(void* pMemoire, CBaseTypeStructure* pclClasse) {
  SetInstanceStructureStatique(pMemoire, pclClasse);
}

void CManipuleInstance::SetObjetStructureDynamique(CObjetStructureDynamique* pclStructure) {
  if (pclStructure != nullptr) pclStructure->vAddRef();
  bLibereReferenceInstance(nullptr);
  m_eGenre = GENRE_STRUCTURE_DYNAMIQUE;
  m_pclStructure = pclStructure;
  m_pMemoire = pclStructure != nullptr ? pclStructure->pbyGetMemoire() : nullptr;
  m_pclClasse = pclStructure != nullptr ? pclStructure->pclGetClasse() : nullptr;
}

void CManipuleInstance::Copie(const CManipuleInstance& clSource) {
  if (&clSource == this) return;
  switch (clSource.m_eGenre) {
    case GENRE_INSTANCE:
      _SetInstanceClasse(clSource.m_pclInstance, clSource.m_pclManipulateur, kREFERENCE_FORTE);
      break;
    case GENRE_STRUCTURE_STATIQUE:
      SetInstanceStructureStatique(clSource.m_pMemoire, clSource.m_pclClasse);
      break;
    case GENRE_STRUCTURE_DYNAMIQUE:
      SetObjetStructureDynamique(clSource.m_pclStructure);
      break;
    case GENRE_OBJET_DINO:
      SetObjetDINO(clSource.m_pclObjetDINO);
      break;
    default:
      bLibereReferenceInstance(nullptr);
      break;
  }
}

void CManipuleInstance::Prend(CManipuleInstance& clSource) noexcept {
  if (&clSource == this) return;
  bLibereReferenceInstance(nullptr);
  m_eGenre = clSource.m_eGenre;
  m_nReference = clSource.m_nReference;
  m_pclInstance = clSource.m_pclInstance;
  m_pclManipulateur = clSource.m_pclManipulateur;
  m_pclStructure = clSource.m_pclStructure;
  m_pclObjetDINO = clSource.m_pclObjetDINO;
  m_pMemoire = clSource.m_pMemoire;
  m_pclClasse = clSource.m_pclClasse;
  clSource.m_eGenre = GENRE_AUCUN;
  clSource.m_nReference = kREFERENCE_AUCUNE;
  clSource.m_pclInstance = nullptr;
  clSource.m_pclManipulateur = nullptr;
  clSource.m_pclStructure = nullptr;
  clSource.m_pclObjetDINO = nullptr;
  clSource.m_pMemoire = nullptr;
  clSource.m_pclClasse = nullptr;
}

void CManipuleInstance::MoveToClass(CKLCommunClass* pclClasse, u32 /*b*/, u32 /*a*/) {
  if (pclClasse == nullptr) return;
  m_pclClasse = pclClasse;
  if (m_eGenre == GENRE_INSTANCE) {
    if (auto* pclKL = dynamic_cast<CKLClass*>(pclClasse); pclKL != nullptr) m_pclManipulateur = pclKL->pclGetManipulateur();
  }
}

void CManipuleInstance::MoveToAncestor() {
  auto* pclClasse = dynamic_cast<CKLCommunClass*>(m_pclClasse);
  if (pclClasse == nullptr || pclClasse->nGetNbBase() == 0) return;
  const CInfoBase* pclBase = pclClasse->pclGetBase(0);
  if (pclBase == nullptr || pclBase->pclGetClass() == nullptr) return;
  MoveToClass(pclBase->pclGetClass(), pclBase->nOffset, pclBase->nOffsetSection);
}

bool CManipuleInstance::bMoveToBaseClass(const wchar_t* pszNom) {
  auto* pclClasse = dynamic_cast<CKLCommunClass*>(m_pclClasse);
  if (pclClasse == nullptr || pszNom == nullptr || pszNom[0] == L'\0') return false;
  CKLCommunClass* pclBase = nullptr;
  u32 nOffset = 0;
  i32 nSection = 0;
  if (!pclClasse->_bGetInfoClasseBase(pszNom, &pclBase, &nOffset, &nSection) || pclBase == nullptr) return false;
  MoveToClass(pclBase, nOffset, static_cast<u32>(nSection));
  return true;
}

unsigned char* CManipuleInstance::pbyGetInstanceUtilisateur() const noexcept {
  switch (m_eGenre) {
    case GENRE_INSTANCE:
      return m_pclInstance != nullptr ? m_pclInstance->pbyGetMembres() : nullptr;
    case GENRE_STRUCTURE_STATIQUE:
    case GENRE_STRUCTURE_DYNAMIQUE:
      return static_cast<unsigned char*>(m_pMemoire);
    default:
      return nullptr;
  }
}

bool CManipuleInstance::bInstanceUtilisateurAlloue(CXError* pclErreur) const {
  switch (m_eGenre) {
    case GENRE_STRUCTURE_STATIQUE:
      return true;
    case GENRE_INSTANCE:
      return CInstanceClasse::s_eVerifieValidite(m_pclInstance, 0, nullptr, pclErreur) ==
             CInstanceClasse::ETAT_UTILISABLE;
    case GENRE_STRUCTURE_DYNAMIQUE:
      return m_pclStructure != nullptr &&
             CObjetStructureDynamique::s_eVerifieValidite(m_pclStructure, false, nullptr, pclErreur) ==
                 CObjetStructureDynamique::VALIDITE_OK;
    default:
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INSTANCE_INUTILISABLE);
      return false;
  }
}

namespace {
// The class level the holder points at: its manipulator's class for a
// class instance, else its class.
CKLCommunClass* pclNiveauClasse(const CManipuleInstance& cl) {
  if (cl.pclGetManipulateur() != nullptr && cl.pclGetManipulateur()->pclGetClasse() != nullptr) {
    return cl.pclGetManipulateur()->pclGetClasse();
  }
  return dynamic_cast<CKLCommunClass*>(cl.pclGetClasse());
}
}  // namespace

CCodeInfo* CManipuleInstance::pclGetCodeDestructeur() const {
  auto* pcl = dynamic_cast<CKLClass*>(pclNiveauClasse(*this));
  return pcl != nullptr ? pcl->vpclGetInfoDestructeur() : nullptr;
}

bool CManipuleInstance::bMoveToFirstBaseClass() {
  auto* pclClasse = dynamic_cast<CKLClass*>(pclNiveauClasse(*this));
  if (pclClasse == nullptr) return false;
  for (int i = 0; i < pclClasse->vnGetNbClasseBase(); ++i) {
    CKLClass* pclBase = pclClasse->vpclGetClasseBase(i);
    if (pclBase == nullptr) continue;
    m_pclClasseParcours = pclClasse;
    m_nBaseParcours = i;
    MoveToClass(pclBase, 0, 0);
    return true;
  }
  return false;
}

bool CManipuleInstance::bMoveToNextBaseClass() {
  auto* pclClasse = dynamic_cast<CKLClass*>(m_pclClasseParcours);
  if (pclClasse == nullptr) return false;
  while (++m_nBaseParcours < pclClasse->vnGetNbClasseBase()) {
    CKLClass* pclBase = pclClasse->vpclGetClasseBase(m_nBaseParcours);
    if (pclBase == nullptr) continue;
    MoveToClass(pclBase, 0, 0);
    return true;
  }
  m_pclClasseParcours = nullptr;
  return false;
}

const wchar_t* CManipuleInstance::pszGetNomClasse() const {
  const auto* pclClasse = dynamic_cast<const CKLCommunClass*>(m_pclClasse);
  return pclClasse != nullptr ? pclClasse->clGetNom().pszGet() : L"";
}

bool CManipuleInstance::bInstanceVivante() const noexcept {
  return m_eGenre == GENRE_INSTANCE && m_pclInstance != nullptr &&
         (m_pclInstance->dwGetEtat() & (CInstanceClasse::kETAT_DESTRUCTEUR | CInstanceClasse::kETAT_DETRUIT)) == 0;
}

const CKLCommunClass::STInfoMethode* CManipuleInstance::pclPrepareAppelMethodeGenerique(const wchar_t* pszNom,
                                                                                        CXError* pclErreur) {
  const CKLClass* pclClasse =
      m_eGenre == GENRE_INSTANCE && m_pclInstance != nullptr ? m_pclInstance->pclGetClasse() : nullptr;
  const CKLCommunClass::STInfoMethode* pst = pclClasse != nullptr ? pclClasse->_pclGetInfoMethode(pszNom) : nullptr;
  if (pst == nullptr && pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_METHODE_INCONNUE, pszNom != nullptr ? pszNom : L"",
                            pclClasse != nullptr ? pclClasse->clGetNom().pszGet() : L"");
  }
  return pst;
}

const CCodeInfo* CManipuleInstance::pclPrepareAppelPropriete(const CNomStandard& clNom, u32 nGenre,
                                                              signed char /*bSansRedefinition*/, CXError* pclErreur) {
  CKLClass* pclClasse = m_eGenre == GENRE_INSTANCE && m_pclInstance != nullptr ? m_pclInstance->pclGetClasse() : nullptr;
  u8 nAcces = accespoo::kPUBLIC, nLecture = accespoo::kPUBLIC, nEcriture = accespoo::kPUBLIC;
  auto* pclPropriete = pclClasse != nullptr ? dynamic_cast<CInfoPropriete*>(pclClasse->vpclGetPropriete(
                                                  clNom, nAcces, nLecture, nEcriture, 0))
                                            : nullptr;
  if (pclPropriete == nullptr) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_INCONNUE,
                              pclClasse != nullptr ? pclClasse->clGetNom().pszGet() : L"", clNom.pszGetNom());
    }
    return nullptr;
  }
  // The accessor is in the code of the class that declares the property.
  auto* pclDeclarante = dynamic_cast<CKLClass*>(pclPropriete->pclProprietaire);
  CAccesPropriete clAcces(pclPropriete, pclDeclarante != nullptr ? pclDeclarante : pclClasse);
  CCodeTraitement* pclTraitement = clAcces.pclGetTraitement(nGenre);
  const CCodeInfo* pclInfo = pclTraitement != nullptr ? pclTraitement->pclGetDescription() : nullptr;
  if (pclInfo == nullptr && pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0,
                            nGenre == kGENRE_TRAITEMENT_GETTER ? ERR_VM_GETTER_SANS_CODE : ERR_VM_SETTER_SANS_CODE,
                            clNom.pszGetNom());
  }
  return pclInfo;
}

CGeneriqueObjet* CManipuleInstance::pclGetMembre(const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur) {
  auto* pclClasse = dynamic_cast<CKLClass*>(m_pclClasse);
  unsigned char* pbyMembres = m_eGenre == GENRE_INSTANCE ? CInstanceClasse::s_byOperateurAdresse(m_pclInstance)
                                                         : static_cast<unsigned char*>(m_pMemoire);
  if (pclClasse == nullptr || pbyMembres == nullptr) return nullptr;
  return pclClasse->pclGetMembre(pbyMembres, pszNom, pclVM, pclErreur);
}

CGeneriqueObjet* CManipuleInstance::pclGetProprieteOuMembre(const CNomStandard& clNom, u64 /*nIdObjet*/,
                                                            CXError* pclErreur, signed char bErreur, CVM* pclVM) {
  if (m_eGenre == GENRE_INSTANCE && m_pclInstance != nullptr && m_pclClasse != nullptr) {
    u8 nAcces = accespoo::kPUBLIC, nLecture = accespoo::kPUBLIC, nEcriture = accespoo::kPUBLIC;
    auto* pclPropriete = dynamic_cast<CInfoPropriete*>(
        dynamic_cast<CKLCommunClass*>(m_pclClasse) != nullptr
            ? dynamic_cast<CKLCommunClass*>(m_pclClasse)->vpclGetPropriete(clNom, nAcces, nLecture, nEcriture, 0)
            : nullptr);
    if (pclPropriete != nullptr) {
      // The accessors are found in the code of the class that declares the
      // property.
      auto* pclDeclarante = dynamic_cast<CKLClass*>(pclPropriete->pclProprietaire);
      if (pclDeclarante == nullptr) pclDeclarante = dynamic_cast<CKLClass*>(m_pclClasse);
      return new CObjetProprieteInstance(m_pclInstance, m_pclManipulateur,
                                         CAccesPropriete(pclPropriete, pclDeclarante));
    }
  }
  CXError clSansSuite(&gstMyModuleInfo0);
  return pclGetMembre(clNom.pszGetNom(), pclVM, bErreur != 0 && pclErreur != nullptr ? pclErreur : &clSansSuite);
}

}  // namespace vj
