/*
 * Implements a holder that designates one thing with a class (an instance, a structure's memory or
 * a native object) and moves its current class level through the inheritance tree while the thing
 * held stays the same. The setters share one order: take the new reference where the kind needs
 * one, empty the holder through bLibereReferenceInstance, then write the fields, because emptying
 * clears them. Kind, reference mode and pointers have to change together, since the release and
 * the switches on m_eGenre rely on them agreeing. The level is kept twice, as the node
 * m_pclManipulateur and as m_pclClasse. The walk of the bases keeps its own start and index, so
 * bMoveToFirstBaseClass must run before bMoveToNextBaseClass.
 */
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
#include "vm/startup/CThread.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

// The module record that SetUserError needs for the one user error raised directly here, in
// bInstanceUtilisateurAlloue.
extern const _stMyModuleInfo gstMyModuleInfo0;

// Reached from bLibereReferenceInstance once bOublieSansRendre has refused, so there is something
// to give back. The result speaks for the class instance alone; releasing a structure or a native
// object leaves it true.
bool CManipuleInstance::__bLibereReferenceTenue(CVM* pclVM) {
  CInstanceClasse* pclInstance = m_pclInstance;
  CObjetStructureDynamique* pclStructure = m_pclStructure;
  CObjetDINO* pclObjetDINO = m_pclObjetDINO;
  const int nReference = m_nReference;
  // The fields are copied to locals and the holder emptied before any release. A release can run a
  // destructor, and code reached from there then finds an empty holder and cannot give the same
  // reference back twice.
  __Oublie();
  // The current thread's machine is looked for only when something goes.
  const bool bInstance =
      pclInstance != nullptr && (nReference == REFERENCE_PROPRIETAIRE || nReference == REFERENCE_DYNAMIQUE);
  // A borrowed instance (kREFERENCE_AUCUNE) does not count as something to release. Without a
  // current thread pclVM stays null and is passed on as such.
  if (pclVM == nullptr && (bInstance || pclStructure != nullptr || pclObjetDINO != nullptr)) {
    CThread* pclThread = CThread::s_pclGetThreadCourant();
    if (pclThread != nullptr) pclVM = pclThread->m_pclVMCourante;
  }
  bool b = true;
  if (pclInstance != nullptr && nReference == REFERENCE_PROPRIETAIRE) b = CKLClass::s_bLibereInstance(pclInstance, 0, pclVM);
  // Mirrors AjouteReferenceFaible: a dynamic reference added to the total count only, so only that
  // count is given back.
  if (pclInstance != nullptr && nReference == REFERENCE_DYNAMIQUE) {
    b = CKLClass::s_bLibereInstance(pclInstance, CKLClass::kLIBERE_TOTAL_SEUL, pclVM);
  }
  if (pclStructure != nullptr) pclStructure->LibereReferenceStructure(pclVM);
  if (pclObjetDINO != nullptr) pclObjetDINO->vRelease();
  return b;
}

// A null instance returns before anything is released, so the holder keeps what it had.
// _SetInstanceClasse, given null, empties it first.
void CManipuleInstance::SetInstanceClasse(CInstanceClasse* pclInstance, int nReference) {
  if (pclInstance == nullptr) return;
  CKLClass* pclClasse = pclInstance->pclGetClasse();
  _SetInstanceClasse(pclInstance, pclClasse != nullptr ? pclClasse->pclGetManipulateur() : nullptr, nReference);
}

void CManipuleInstance::SetObjetDINO(CObjetDINO* pclObjet) {
  // Taken before the release below: when the holder already has this object with its last
  // reference, releasing first would end it.
  if (pclObjet != nullptr) pclObjet->vAddRef();
  bLibereReferenceInstance(nullptr);
  m_eGenre = GENRE_OBJET_DINO;
  m_pclObjetDINO = pclObjet;
}

// With kREFERENCE_AUCUNE no count is taken, and the instance must then outlive its use through
// this holder.
void CManipuleInstance::_SetInstanceClasse(CInstanceClasse* pclInstance, CKLManipClass* pclManipulateur,
                                           int nReference) {
  // The new reference is taken before the old one goes: they may be the same.
  if (pclInstance != nullptr && nReference == REFERENCE_PROPRIETAIRE) pclInstance->AjouteReference();
  if (pclInstance != nullptr && nReference == REFERENCE_DYNAMIQUE) pclInstance->AjouteReferenceFaible();
  bLibereReferenceInstance(nullptr);
  m_eGenre = GENRE_INSTANCE;
  m_pclInstance = pclInstance;
  // A null node means the root of the instance's class, so callers such as bSetInstanceClasse may
  // pass on a null node read from memory.
  if (pclManipulateur == nullptr && pclInstance != nullptr && pclInstance->pclGetClasse() != nullptr) {
    pclManipulateur = pclInstance->pclGetClasse()->pclGetManipulateur();
  }
  m_pclManipulateur = pclManipulateur;
  // A null instance records no mode, so a later release finds no count to give back.
  m_nReference = pclInstance != nullptr ? nReference : kREFERENCE_AUCUNE;
  // This is the instance's own class even when the node given stands for one of its bases; the two
  // fields can therefore name different levels.
  m_pclClasse = pclInstance != nullptr ? pclInstance->pclGetClasse() : nullptr;
}

// Only the pointers are kept and no reference is taken: the memory and the class must stay valid
// while the holder designates them.
void CManipuleInstance::SetInstanceStructureStatique(void* pMemoire, CBaseTypeStructure* pclClasse) {
  bLibereReferenceInstance(nullptr);
  m_eGenre = GENRE_STRUCTURE_STATIQUE;
  m_pMemoire = pMemoire;
  m_pclClasse = pclClasse;
}

void CManipuleInstance::SetInstanceVariableComposee(void* pMemoire, CBaseTypeStructure* pclClasse) {
  SetInstanceStructureStatique(pMemoire, pclClasse);
  // Set after the call, which writes GENRE_STRUCTURE_STATIQUE itself.
  m_eGenre = GENRE_VARIABLE_COMPOSEE;
}

// The reference in memory is two consecutive pointers, the instance and then its node: with 8-byte
// pointers, at offsets 0 and 8. On false the holder is unchanged; a null address gives false
// without filling the error.
bool CManipuleInstance::bSetInstanceClasse(const unsigned char* pbyReference, int nReference, CXError* pclErreur) {
  if (pbyReference == nullptr) return false;
  auto* pclInstance = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pbyReference));
  auto* pclNoeud = static_cast<CKLManipClass*>(CMemoireKL::s_pLitPointeur(pbyReference + sizeof(void*)));
  if (CInstanceClasse::s_eVerifieValidite(pclInstance, 0, nullptr, pclErreur) != CInstanceClasse::ETAT_UTILISABLE) {
    return false;
  }
  _SetInstanceClasse(pclInstance, pclNoeud, nReference);
  return true;
}

// For an instance the class is read from the instance itself, because m_pclClasse may have been
// moved to a base. Other kinds have only m_pclClasse, and nothing changes when it is not a
// CKLClass.
void CManipuleInstance::MoveToRuntimeClass() {
  auto* pclClasse = m_eGenre == GENRE_INSTANCE && m_pclInstance != nullptr ? m_pclInstance->pclGetClasse()
                                                                           : dynamic_cast<CKLClass*>(m_pclClasse);
  if (pclClasse == nullptr) return;
  m_pclManipulateur = pclClasse->pclGetManipulateur();
  m_pclClasse = pclClasse;
}

void CManipuleInstance::SetObjetStructureDynamique(CObjetStructureDynamique* pclStructure) {
  if (pclStructure != nullptr) pclStructure->vAddRef();
  bLibereReferenceInstance(nullptr);
  m_eGenre = GENRE_STRUCTURE_DYNAMIQUE;
  m_pclStructure = pclStructure;
  // The structure's memory address is read once here, and pbyGetInstanceUtilisateur later returns
  // this copy.
  m_pMemoire = pclStructure != nullptr ? pclStructure->pbyGetMemoire() : nullptr;
  m_pclClasse = pclStructure != nullptr ? pclStructure->pclGetClasse() : nullptr;
}

CManipuleInstance& CManipuleInstance::operator=(const CManipuleInstance& clSource) {
  if (&clSource == this) return *this;
  switch (clSource.m_eGenre) {
    case GENRE_INSTANCE:
      // The copy takes an owning reference whatever the source's mode, so copying a borrowed or
      // dynamic holder gives one that keeps the instance by itself.
      _SetInstanceClasse(clSource.m_pclInstance, clSource.m_pclManipulateur, kREFERENCE_FORTE);
      break;
    case GENRE_STRUCTURE_STATIQUE:
      SetInstanceStructureStatique(clSource.m_pMemoire, clSource.m_pclClasse);
      break;
    case GENRE_VARIABLE_COMPOSEE:
      SetInstanceVariableComposee(clSource.m_pMemoire, clSource.m_pclClasse);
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
  return *this;
}

// Only a borrowed instance is changed. A holder in REFERENCE_DYNAMIQUE mode stays dynamic.
void CManipuleInstance::RendForte() noexcept {
  if (m_eGenre != GENRE_INSTANCE || m_pclInstance == nullptr || m_nReference != kREFERENCE_AUCUNE) return;
  m_pclInstance->AjouteReference();
  m_nReference = REFERENCE_PROPRIETAIRE;
}

// Moves the reference without touching any count. The self test matters: releasing first would
// otherwise empty the very source about to be read.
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
  // The source must lose its pointers and mode, or both holders would give back the single
  // reference.
  clSource.m_eGenre = GENRE_AUCUN;
  clSource.m_nReference = kREFERENCE_AUCUNE;
  clSource.m_pclInstance = nullptr;
  clSource.m_pclManipulateur = nullptr;
  clSource.m_pclStructure = nullptr;
  clSource.m_pclObjetDINO = nullptr;
  clSource.m_pMemoire = nullptr;
  clSource.m_pclClasse = nullptr;
}

// For kinds other than an instance only m_pclClasse changes; the memory pointer is not shifted by
// the offsets.
void CManipuleInstance::MoveToClass(CKLCommunClass* pclClasse, u32 /*b*/, u32 /*a*/) {
  if (pclClasse == nullptr) return;
  m_pclClasse = pclClasse;
  if (m_eGenre == GENRE_INSTANCE) {
    auto* pclKL = dynamic_cast<CKLClass*>(pclClasse);
    if (pclKL == nullptr) return;
    // The node of that class in the tree, from the current node, then from
    // the instance's root; a class whose tree is not prepared answers
    // through its own root.
    CKLManipClass* pclNoeud = m_pclManipulateur != nullptr ? m_pclManipulateur->pclGetManipClasseBase(pclKL) : nullptr;
    // A node with a null class counts as not found, here and in the final choice. Restarting from
    // the root matters between sibling bases: with D derived from B1 and B2, a holder on B1 does
    // not find B2 above itself, but D's root does.
    if ((pclNoeud == nullptr || pclNoeud->pclGetClasse() == nullptr) && m_pclInstance != nullptr &&
        m_pclInstance->pclGetClasse() != nullptr) {
      pclNoeud = m_pclInstance->pclGetClasse()->pclGetManipulateur()->pclGetManipClasseBase(pclKL);
    }
    m_pclManipulateur = pclNoeud != nullptr && pclNoeud->pclGetClasse() != nullptr ? pclNoeud : pclKL->pclGetManipulateur();
  }
}

void CManipuleInstance::MoveToAncestor() {
  // The node tree is used when the current node has ancestors; otherwise the first base in the
  // class description serves, through MoveToClass.
  if (m_eGenre == GENRE_INSTANCE && m_pclManipulateur != nullptr && m_pclManipulateur->nGetNbAncetre() > 0) {
    m_pclManipulateur = m_pclManipulateur->pclGetManipAncetre();
    m_pclClasse = m_pclManipulateur->pclGetClasse();
    return;
  }
  auto* pclClasse = dynamic_cast<CKLCommunClass*>(m_pclClasse);
  if (pclClasse == nullptr || pclClasse->nGetNbBase() == 0) return;
  const CInfoBase* pclBase = pclClasse->pclGetBase(0);
  if (pclBase == nullptr || pclBase->pclGetClass() == nullptr) return;
  MoveToClass(pclBase->pclGetClass(), pclBase->nOffset, pclBase->nOffsetSection);
}

bool CManipuleInstance::bMoveToBaseClass(const wchar_t* pszNom) {
  auto* pclClasse = dynamic_cast<CKLCommunClass*>(m_pclClasse);
  if (pclClasse == nullptr || pszNom == nullptr || pszNom[0] == L'\0') return false;
  if (m_eGenre == GENRE_INSTANCE && m_pclManipulateur != nullptr && m_pclManipulateur->nGetNbAncetre() > 0) {
    CKLManipClass* pclNoeud = nullptr;
    // Starting from the direct bases keeps the current class itself out of the search. The first
    // branch that knows the name wins: with bases B1 and B2 and a name found only under B2, i = 0
    // gives null and i = 1 ends the loop.
    for (int i = 0; i < m_pclManipulateur->nGetNbAncetre() && pclNoeud == nullptr; ++i) {
      pclNoeud = m_pclManipulateur->pclGetManipAncetre(i)->pclGetManipClasseBase(pszNom);
    }
    if (pclNoeud == nullptr) return false;
    m_pclManipulateur = pclNoeud;
    m_pclClasse = pclNoeud->pclGetClasse();
    return true;
  }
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
    case GENRE_VARIABLE_COMPOSEE:
    case GENRE_STRUCTURE_DYNAMIQUE:
      return static_cast<unsigned char*>(m_pMemoire);
    default:
      return nullptr;
  }
}

bool CManipuleInstance::bInstanceUtilisateurAlloue(CXError* pclErreur) const {
  switch (m_eGenre) {
    case GENRE_STRUCTURE_STATIQUE:
    case GENRE_VARIABLE_COMPOSEE:
      return true;
    case GENRE_INSTANCE:
      // The validity check fills the error itself, so this case adds none of its own.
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
  // The node goes first because m_pclClasse may still be the instance's real class while the node
  // stands on a base.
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
  if (m_eGenre == GENRE_INSTANCE && m_pclManipulateur != nullptr && m_pclManipulateur->nGetNbAncetre() > 0) {
    m_pclNoeudParcours = m_pclManipulateur;
    // bMoveToNextBaseClass increments before it reads, so -1 makes its first step base 0.
    m_nBaseParcours = -1;
    return bMoveToNextBaseClass();
  }
  auto* pclClasse = dynamic_cast<CKLClass*>(pclNiveauClasse(*this));
  if (pclClasse == nullptr) return false;
  // Null bases are skipped, and the index of the one found is saved so that the next call resumes
  // just after it.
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
  if (m_pclNoeudParcours != nullptr) {
    // Relies on a null answer past the last ancestor: with two bases the index goes 0, 1, then 2,
    // which gives null and ends the walk.
    CKLManipClass* pclNoeud = m_pclNoeudParcours->pclGetManipAncetre(++m_nBaseParcours);
    if (pclNoeud == nullptr) {
      // Past the last base: back to the node saved at the start.
      m_pclManipulateur = m_pclNoeudParcours;
      m_pclClasse = m_pclNoeudParcours->pclGetClasse();
      m_pclNoeudParcours = nullptr;
      return false;
    }
    m_pclManipulateur = pclNoeud;
    m_pclClasse = pclNoeud->pclGetClasse();
    return true;
  }
  // With no walk under way m_pclClasseParcours is null, the cast gives null and the answer is
  // false.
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

// Goes by m_pclClasse and not by the node, unlike pclGetCodeDestructeur.
const wchar_t* CManipuleInstance::pszGetNomClasse() const {
  const auto* pclClasse = dynamic_cast<const CKLCommunClass*>(m_pclClasse);
  return pclClasse != nullptr ? pclClasse->clGetNom().pszGet() : L"";
}

bool CManipuleInstance::bInstanceVivante() const noexcept {
  // Either state bit is enough to answer false, so an instance whose destructor is still running
  // no longer counts as alive.
  return m_eGenre == GENRE_INSTANCE && m_pclInstance != nullptr &&
         (m_pclInstance->dwGetEtat() & (CInstanceClasse::kETAT_DESTRUCTEUR | CInstanceClasse::kETAT_DETRUIT)) == 0;
}

}  // namespace vj
