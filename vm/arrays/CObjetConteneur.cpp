/*
 * Provides what queue, stack and list objects share: creation from a type description, reference
 * counting, conversion to a variant or stack level, and copying and clearing under a lock. The
 * base layer refuses sub-elements and properties, the next answers for the element count, and the
 * synchronised one takes the mutex before calling the virtual steps that change the content. One
 * container is copied into another only if their descriptions are identical. The last release
 * empties the container before deleting it.
 */
#include "vm/arrays/CObjetConteneur.h"

#include <cstring>

#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/strings/STTabAny.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CDefinitionTypeConteneur.h"
#include "vm/arrays/CKLFilePile.h"
#include "vm/arrays/CKLListe.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/module/ErrorDef0.h"
#include "vm/serialise/CSerialise.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/NomType.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
constexpr int kNUMERO_GENRE_INCONNU = 54;

void Empile32(CSLevel* pcl, u16 wType, i32 n) {
  // The 64-bit zero goes first so that the upper half of the value is clear; written after n, it
  // would erase it.
  pcl->SetTypeSimple(wType, false);
  pcl->Ecrit<u64>(0);
  pcl->Ecrit<i32>(n);
}
}  // namespace

int CObjetConteneur::s_nGetTypeKelvish(int eGenre) { return CDefinitionTypeConteneur::s_nGetTypeKelvish(eGenre); }

CObjetConteneur* CObjetConteneur::s_pclAlloueConteneur(const CTypeCommun& clType, CVM*, CXError* pclErreur) {
  // The cast gives null for an absent structure or one of another kind. The kind is then taken as
  // 0 instead of being read through the null pointer.
  const auto* pclDescription = dynamic_cast<const CConteneurCommun*>(clType.pclGetTypeStructure());
  switch (pclDescription != nullptr ? pclDescription->eGetTypeConteneur() : 0) {
    case CConteneurCommun::CONTENEUR_FILE: return new CKLFile(*pclDescription);
    case CConteneurCommun::CONTENEUR_PILE: return new CKLPile(*pclDescription);
    case CConteneurCommun::CONTENEUR_LISTE: return new CKLListe(*pclDescription);
    default:
      CMainVM::RemplitErreurCPLRecente(pclErreur, CMainVM::CPL_NOUVEAU_TYPE, 0, kNUMERO_GENRE_INCONNU);
      return nullptr;
  }
}

CObjetConteneur::CObjetConteneur(const CConteneurCommun& clDescription) : m_pclDescription(clDescription.vpclDuplique()) {
  // The container keeps its own reference on the duplicated description for its whole life; the
  // destructor releases it.
  m_pclDescription->AddRef();
}

CObjetConteneur::~CObjetConteneur() { m_pclDescription->Release(); }

void CObjetConteneur::vAddRef() { m_nRef.fetch_add(1, std::memory_order_relaxed); }

void CObjetConteneur::vRelease() { vLibereReference(nullptr); }

i32 CObjetConteneur::vLibereReference(CVM* pclVM) {
  // The acquire-release decrement lets the thread that reaches zero see what other threads wrote
  // before dropping their references. The increment can be relaxed because its caller already
  // holds one.
  const i32 n = m_nRef.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) {
    // Without a VM there is no error object to use, so a local one receives any error. Emptying
    // comes before delete, while virtual calls still reach the derived class, and deletion follows
    // whatever the result.
    CXError clErreur(&gstMyModuleInfo0);
    veSupprimeTout_USC(pclVM, pclVM != nullptr ? pclVM->pclGetErreur() : &clErreur);
    delete this;
  }
  return n;
}

IObjetBase* CObjetConteneur::vpiGetIObjetBase(CVM*, CXError*) { return vpiGetObjetBase(); }

IObjetBase* CObjetConteneur::vpiGetObjetBase() {
  // The face is a member of the container, so the reference is taken on the container and keeps
  // both alive.
  vAddRef();
  return &m_clFace;
}

bool CObjetConteneur::s_bCloneVersVariant(CObjetConteneur* pcl, CAny& clValeur, bool bPartage, CVM* pclVM,
                                          CXError* pclErreur) {
  clValeur.__SetType(108);
  if (pcl == nullptr) {
    clValeur.pclGetKind()->SetValue(nullptr);
    return true;
  }
  CObjetConteneur* pclValeur = nullptr;
  // Sharing is allowed only when the caller's reference is the sole one; otherwise the variant
  // gets a clone. The added reference makes both branches end with one to release below: when
  // shared, the count goes from 1 to 2, then 3 with the variant's, and back to 2.
  if (bPartage && pcl->nGetCompteur() == 1) {
    pcl->vAddRef();
    pclValeur = pcl;
  } else {
    pclValeur = pcl->__vpclClone(pclVM, pclErreur);
    if (pclValeur == nullptr) return false;
  }
  // The value takes its own reference on the face.
  clValeur.pclGetKind()->SetValue(static_cast<IObjetBase*>(&pclValeur->m_clFace));
  clValeur.SetFlags(0);
  pclValeur->vRelease();
  return true;
}

void CObjetConteneur::vRemplitType(CTypeCommun& clType, CVM*) {
  clType.Init();
  clType.SetType(113);
  clType.SetTypeStructure(m_pclDescription);
}

bool CObjetConteneur::vbEmpileDirect(CSLevel* pclNiveau) {
  // This reference accompanies the pointer placed on the level.
  vAddRef();
  pclNiveau->SetTypeSimple(113, true);
  pclNiveau->Ecrit<u64>(0);
  pclNiveau->SetPointeur(this);
  return true;
}

CGeneriqueObjet* CObjetConteneur::vpclGetSousElement(CIndiceSubElem&, CVM*, CXError* pclErreur) {
  // The base gives no access by index: this method and the three after it fail with the same error
  // unless a derived class overrides them.
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
  return nullptr;
}

bool CObjetConteneur::vbAffecteSousElement(CSLevel*, CIndiceSubElem&, CVM*, CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
  return false;
}

bool CObjetConteneur::vbEmpileSousElement(CSLevel*, CIndiceSubElem&, CVM*, CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
  return false;
}

bool CObjetConteneur::vbCreeInstanceSousElement(CManipuleInstance&, CIndiceSubElem&, CVM*, CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
  return false;
}

bool CObjetConteneur::vbGetPropriete(int nPropriete, CSLevel*, CVM*, CXError* pclErreur) {
  CVM::s_ProprieteInterdite(pclErreur, nPropriete, CTypeCommun(113));
  return false;
}

bool CObjetConteneur::vbSetPropriete(int nPropriete, CSLevel*, CVM*, CXError* pclErreur) {
  CVM::s_ProprieteInterdite(pclErreur, nPropriete, CTypeCommun(113));
  return false;
}

void CObjetConteneur::vInfoConteneur(int nGenre, CAny& clResultat, CVM* pclVM, CXError* pclErreur) {
  // Kind 12 yields a type definition, 7 the element count and 3 the element's type code. Any other
  // kind leaves clResultat untouched.
  if (nGenre == 12) {
    CObjetAssociatif::s_bDefinitionType(clGetTypeElement(), clResultat, pclVM, pclErreur);
    return;
  }
  i32 n = 0;
  if (nGenre == 7) n = vnGetNbElement();
  else if (nGenre == 3) n = CObjetAssociatif::s_nTypeLangage(clGetTypeElement().wGetTypeMasque(), pclVM);
  else return;
  clResultat.__SetType(8);
  clResultat.pclGetKind()->SetValue(&n);
  clResultat.SetFlags(0);
}

u32 CObjetConteneur::veSerialise_USC(CSerialise* pclSerialise, int nFlags) {
  return pclSerialise->vbSerialiseConteneur(this, nFlags) ? kVE_FAIT : kVE_ECHEC;
}

u32 CObjetConteneur::veDeserialise_USC(CSerialise* pclSerialise) {
  return pclSerialise->vbDeserialiseConteneur(this) ? kVE_FAIT : kVE_ECHEC;
}

CObjetDefinitionType* CObjetConteneur::vpclGetDefinitionType() const {
  return CDefinitionTypeConteneur::s_pclGetDefinitionType(eGetGenre());
}

bool CObjetConteneur::bVerifieDescription(const CConteneurCommun* pclDescription, CXError* pclErreur) const {
  // Descriptions are compared through s_bIdentique, so two separate objects can match.
  if (CConteneurCommun::s_bIdentique(m_pclDescription, pclDescription)) return true;
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_TYPE_ELEMENT);
  return false;
}

// ---- Element count --------------------------------------------------------------------------

CConteneurElementBase::CConteneurElementBase(const CConteneurCommun& clDescription)
    : CObjetConteneur(clDescription) {
  const int n = clGetTypeElement().nGetSize();
  // A negative size is brought to 0 before it becomes unsigned; -1 would otherwise turn into
  // 4294967295 and later be used as a memset length.
  m_nTailleElement = n > 0 ? static_cast<u32>(n) : 0;
}

bool CConteneurElementBase::vbGetPropriete(int nPropriete, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  // Property 23 is the element count and 24 is 1 for an empty container, else 0. Other numbers go
  // to the base, which refuses them.
  if (nPropriete == 23) {
    Empile32(pclNiveau, 8, vnGetNbElement());
    return true;
  }
  if (nPropriete == 24) {
    Empile32(pclNiveau, 1, vnGetNbElement() == 0 ? 1 : 0);
    return true;
  }
  return CObjetConteneur::vbGetPropriete(nPropriete, pclNiveau, pclVM, pclErreur);
}

// ---- Synchronised content -------------------------------------------------------------------

void CConteneurSynchronisation::s_Verrouille(CConteneurSynchronisation* p1, CConteneurSynchronisation* p2) {
  // Locking in address order prevents a deadlock when one thread copies A to B while another
  // copies B to A: both lock the same container first. A container paired with itself is locked
  // once, and s_Deverrouille makes the same test.
  if (p2 < p1) std::swap(p1, p2);
  p1->m_clMutex.lock();
  if (p2 != p1) p2->m_clMutex.lock();
}

void CConteneurSynchronisation::s_Deverrouille(CConteneurSynchronisation* p1, CConteneurSynchronisation* p2) {
  p1->m_clMutex.unlock();
  if (p2 != p1) p2->m_clMutex.unlock();
}

bool CConteneurSynchronisation::vbCopieElement(CObjetConteneur* pclSource, CVM* pclVM, CXError* pclErreur) {
  auto* pcl = dynamic_cast<CConteneurSynchronisation*>(pclSource);
  if (pcl == nullptr || !CConteneurCommun::s_bIdentique(pclGetDescription(), pcl->pclGetDescription())) {
    if (pclErreur != nullptr) {
      CTString clNom;
      RemplitNomTypeConteneur(&clNom, eGetGenre());
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CONTENEUR_COPIE, clNom.pszGet() != nullptr ? clNom.pszGet() : L"");
    }
    return false;
  }
  // Copying onto itself must stop here, since the next step would empty the source.
  if (pcl == this) return true;
  s_Verrouille(this, pcl);
  // Both locks are held from the clearing to the end of the copy, and every result passes through
  // the unlock below.
  bool b = _vbSupprimeTout(pclVM, pclErreur);
  if (b && pcl->vnGetNbElement() > 0) b = vbCopieConteneur(pcl, pclVM, pclErreur);
  s_Deverrouille(this, pcl);
  return b;
}

bool CConteneurSynchronisation::vbCopieValeur(const STTabAny& tab, bool bConserve, CVM* pclVM, CXError* pclErreur) {
  std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  // With bConserve the values are added after the existing content; otherwise they replace it. A
  // failure stops the loop without undoing earlier additions: if the second of three values fails,
  // the first stays.
  if (!bConserve && !_vbSupprimeTout(pclVM, pclErreur)) return false;
  for (int i = 0; i < tab.nNb; ++i) {
    CSLevel clNiveau;
    if (!clNiveau.bConvertTypeANY(&tab.pclTab[i], pclErreur)) return false;
    const bool b = __vbAjouteElement(&clNiveau, pclVM, pclErreur);
    // The level is purged before the result is tested, so its content is released on failure too.
    clNiveau.Purge(pclVM);
    if (!b) return false;
  }
  return true;
}

bool CConteneurSynchronisation::vbSupprimeTout(CVM* pclVM, CXError* pclErreur) {
  std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  // The underscored step is called with the mutex already held, here as in the two copy methods.
  return _vbSupprimeTout(pclVM, pclErreur);
}

bool CConteneurSynchronisation::_bInitElement(unsigned char* pby, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  // The memory is zeroed, then initialised for the element type. A null level stops there and
  // leaves a default element.
  std::memset(pby, 0, m_nTailleElement);
  if (!CMemoireKL::bInitMemoireTableau(pby, clGetTypeElement(), nullptr, &pclGetDescription()->clGetAttributs(), 1, 1,
                                       0, pclVM, pclErreur)) {
    return false;
  }
  if (pclNiveau == nullptr) return true;
  CVariable* pcl = CVariable::s_pclCreeVarTemp(clGetTypeElement(), pby, nullptr, &pclGetDescription()->clGetAttributs(), 0);
  const bool b = pcl->vbAffecte(pclNiveau, pclVM, pclErreur, 0);
  pcl->vRelease();
  // When the assignment fails, the initialisation is undone, so the caller has no element to
  // terminate. The temporary variable, a view over pby, is already released by then.
  if (!b) CMemoireKL::TermMemoire(pby, clGetTypeElement(), nullptr, 1, 0, pclVM);
  return b;
}

}  // namespace vj
