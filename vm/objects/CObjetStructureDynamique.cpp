/*
 * Creates, shares, assigns and ends counted structure objects, and keeps the process-wide table of
 * those that point into static blocks. Creation allocates a zeroed block and initialises its
 * members; cloning then copies over them. Releases split by kind: a dynamic object ends its
 * members and frees the block, a reference only leaves the table. The kind can go from reference
 * to dynamic, never back, so the static release tests it again once it holds the table's mutex.
 * The search function takes no lock itself and relies on its callers for that.
 */
#include "vm/objects/CObjetStructureDynamique.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "util/any/CAny.h"
#include "util/containers/CTTableau.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/strings/STTabAny.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/classes/CMappingObjet.h"
#include "vm/module/ErrorDef0.h"
#include "vm/serialise/CSerialise.h"
#include "vm/types/CTypeCommun.h"
#include "vm/variables/CInfoVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {


// The reference table of static structures: growth step 20, shrink
// threshold 30, searched from the last entry.
std::recursive_mutex& clMutexTable() {
  // Built on first call, so code running during static initialisation can already lock it.
  // Recursive, so a thread that holds it may take it again, for instance if ending a copy's
  // members under the lock releases another reference.
  static std::recursive_mutex cl;
  return cl;
}
CTTableau<CObjetStructureDynamique*>& clTable() {
  static CTTableau<CObjetStructureDynamique*> cl(20, 30);
  return cl;
}

// A block of the class's size, zero-filled, so that ending members that
// could not all be initialised meets only empty ones.
unsigned char* pbyAlloueBloc(CKLClass* pclClasse) {
  const int n = pclClasse->vnGetSize();
  // A size of 0 still gets 1 byte: calloc may return null for 0 bytes, which the caller would take
  // for a failed allocation.
  return static_cast<unsigned char*>(std::calloc(n > 0 ? static_cast<std::size_t>(n) : 1, 1));
}

}  // namespace

CObjetStructureDynamique::CObjetStructureDynamique() noexcept : m_eGenre(GENRE_DYNAMIQUE) {}

CObjetStructureDynamique::CObjetStructureDynamique(unsigned char* pbyMemoire, CKLClass* pclClasse) noexcept
    : m_pbyMemoire(pbyMemoire), m_eGenre(GENRE_REFERENCE) {
  // m_pclClasse is still null here, so this takes one class reference and gives none back.
  // Registering the object in the table is left to the caller.
  __SetClasse(pclClasse);
}

// Gives back the class only. A release path must already have ended or dropped the block, since
// nothing here frees it.
CObjetStructureDynamique::~CObjetStructureDynamique() { __SetClasse(nullptr); }

void CObjetStructureDynamique::__SetClasse(CKLClass* pcl) noexcept {
  // The new reference is taken before the old one goes: if pcl is the class already held, the
  // reverse order could end it just before it is used again.
  if (pcl != nullptr) pcl->AddRef();
  CKLClass* pclAncienne = m_pclClasse;
  m_pclClasse = pcl;
  if (pclAncienne != nullptr) pclAncienne->Release();
}

// ---- Value object -------------------------------------------------------------------------

void CObjetStructureDynamique::vRelease() { LibereReferenceStructure(nullptr); }

bool CObjetStructureDynamique::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  return s_bAffecte(m_pbyMemoire, m_pclClasse, pclNiveau, pclVM, pclErreur, nFlags);
}

bool CObjetStructureDynamique::vbEmpile(CSLevel* pclNiveau, CVM*, CXError*, int) { return vbEmpileDirect(pclNiveau); }

bool CObjetStructureDynamique::vbEmpileDirect(CSLevel* pclNiveau) {
  vAddRef();
  pclNiveau->SetTypeSimple(CTypeCommun::kTYPE_STRUCTURE_DYN, true);
  pclNiveau->SetPointeur(this);
  return true;
}

const wchar_t* CObjetStructureDynamique::vpszGetNomClasse() {
  return m_pclClasse != nullptr ? m_pclClasse->clGetNom().pszGet() : L"";
}

bool CObjetStructureDynamique::vbCreeInstance(CManipuleInstance& clInstance, CVM*, CXError*) {
  clInstance.SetObjetStructureDynamique(this);
  return true;
}

IObjetBase* CObjetStructureDynamique::vpiGetIObjetBase(CVM*, CXError*) { return vpiGetObjetBase(); }

IObjetBase* CObjetStructureDynamique::vpiGetObjetBase() {
  // The face is a member of this object, so the reference added here is what keeps the returned
  // pointer valid.
  vAddRef();
  return &m_clFace;
}

CGeneriqueObjet* CObjetStructureDynamique::vpclGetCGeneriqueObjet() {
  vAddRef();
  return this;
}

CObjetStructureDynamique* CObjetStructureDynamique::vpclGetCObjetStructureDynamique() {
  vAddRef();
  return this;
}

CGeneriqueAccesPropriete* CObjetStructureDynamique::vpclConstruitPropriete(const CNomStandard& clNom,
                                                                           EOperateurPropriete eOperateur, CVM* pclVM,
                                                                           CXError* pclErreur) {
  if (m_pclClasse == nullptr) return nullptr;
  return m_pclClasse->pclConstruitPropriete(clNom, eOperateur, pclVM, pclErreur);
}

// ---- Serialisation ----------------------------------------------------------------------------

int CObjetStructureDynamique::veSerialise_USC(CSerialise* pclSerialise, int nOptions) {
  if (pclSerialise == nullptr) return kVE_ECHEC;
  CManipuleInstance* pcl = pclSerialise->pclSerialiseInstance(m_pbyMemoire, m_pclClasse, nOptions);
  if (pcl == nullptr) return kVE_ECHEC;
  // A record that already designates an instance keeps it; only an empty one is pointed at this
  // object.
  if (!pcl->bDesigne()) pcl->SetObjetStructureDynamique(this);
  return 0;
}

int CObjetStructureDynamique::veDeserialise_USC(CSerialise* pclSerialise) {
  if (pclSerialise == nullptr) return kVE_ECHEC;
  CManipuleInstance* pcl = pclSerialise->pclDeserialiseInstance(0, CSerialise::kGENRE_STRUCTURE, m_pclClasse);
  if (pcl == nullptr) return kVE_ECHEC;
  pcl->SetObjetStructureDynamique(this);
  return 0;
}

// ---- Creation -------------------------------------------------------------------------------------

bool CObjetStructureDynamique::__bAlloueStructureDynamique(CKLClass* pclClasse, CVM* pclVM, CXError* pclErreur) {
  if (pclClasse == nullptr) {
    RemplitErreurInterne(pclErreur, 155, 5);
    return false;
  }
  // Held before the allocation, so that an object whose allocation fails can be released in the
  // normal way, its destructor giving the class back.
  __SetClasse(pclClasse);
  m_eGenre = GENRE_DYNAMIQUE;
  m_pbyMemoire = pbyAlloueBloc(pclClasse);
  if (m_pbyMemoire == nullptr) {
    RemplitErreurInterne(pclErreur, 155, 6);
    return false;
  }
  // On failure the block stays attached, perhaps partly initialised. The caller must release the
  // object, and TermStructure then meets zeros in the members that were not reached.
  return pclClasse->bInitStructure(m_pbyMemoire, L"", pclVM, pclErreur);
}

CObjetStructureDynamique* CObjetStructureDynamique::s_pclAlloueStructureDynamique(CKLClass* pclClasse, CVM* pclVM,
                                                                                 CXError* pclErreur) {
  auto* pcl = new CObjetStructureDynamique();
  if (!pcl->__bAlloueStructureDynamique(pclClasse, pclVM, pclErreur)) {
    // The new object has a count of 1, so this one release ends the block, gives the class back
    // and deletes the object.
    pcl->__LibereReferenceStructureDynamique(pclVM);
    return nullptr;
  }
  return pcl;
}

CObjetStructureDynamique* CObjetStructureDynamique::s_pclCloneStructure(unsigned char* pbyMemoire,
                                                                       CKLClass* pclClasse, CVM* pclVM,
                                                                       CXError* pclErreur) {
  CObjetStructureDynamique* pcl = s_pclAlloueStructureDynamique(pclClasse, pclVM, pclErreur);
  if (pcl == nullptr) return nullptr;
  // The allocation has initialised the target, so the copy writes over live members and not raw
  // bytes. pclClasse is not null here, as the allocation would have failed first.
  if (!pclClasse->__bCopieMemoireInstance(pcl->m_pbyMemoire, pbyMemoire, nullptr, pclVM, pclErreur)) {
    pcl->__LibereReferenceStructureDynamique(pclVM);
    return nullptr;
  }
  return pcl;
}

CObjetStructureDynamique* CObjetStructureDynamique::s_pclReferenceStructureStatique(unsigned char* pbyMemoire,
                                                                                   CKLClass* pclClasse) {
  // Search and insertion stay under one lock: with two, two threads could both find nothing and
  // register two objects for the same block.
  const std::lock_guard clVerrou(clMutexTable());
  const int i = __s_nChercheReferenceStructure_DansSection(pbyMemoire);
  if (i >= 0) {
    // The object found keeps its own class; pclClasse serves only when a new one is made.
    CObjetStructureDynamique* pcl = clTable()[i];
    pcl->vAddRef();
    return pcl;
  }
  auto* pcl = new CObjetStructureDynamique(pbyMemoire, pclClasse);
  // The table counts for nothing: the initial count of 1 belongs to the caller. The last release
  // must therefore remove the entry, or a dangling pointer would stay behind.
  clTable().xAjoute(pcl);
  return pcl;
}

// ---- Release --------------------------------------------------------------------------------------------

void CObjetStructureDynamique::__LibereReferenceStructureDynamique(CVM* pclVM) {
  if (_nRetireReference() != 0) return;
  __LibereStructureDynamique(pclVM);
  delete this;
}

void CObjetStructureDynamique::__LibereReferenceStructureStatique() {
  {
    // Under the table's mutex: a search must never find a reference whose
    // last release is under way.
    const std::lock_guard clVerrou(clMutexTable());
    if (_nRetireReference() != 0) return;
    if (eGetGenre() == GENRE_DYNAMIQUE) {
      // The static block ended while this release waited for the mutex: the
      // reference took a copy over, which goes with it.
      __LibereStructureDynamique(nullptr);
      delete this;
      return;
    }
    for (int i = clTable().nGetNbElement() - 1; i >= 0; --i) {
      if (clTable()[i] == this) {
        clTable().CTableauDeBuffer::Supprime(i, 1);
        break;
      }
    }
  }
  // The block belongs to the static storage, so the pointer is dropped without ending the members.
  // The entry is already gone, so no search can reach the object and the delete can run outside
  // the mutex.
  m_pbyMemoire = nullptr;
  delete this;
}

void CObjetStructureDynamique::LibereReferenceStructure(CVM* pclVM) {
  // The kind may turn dynamic just after this read. The static path still copes, because it reads
  // the kind again under the mutex.
  if (eGetGenre() == GENRE_DYNAMIQUE) {
    __LibereReferenceStructureDynamique(pclVM);
  } else {
    __LibereReferenceStructureStatique();
  }
}

void CObjetStructureDynamique::__LibereStructureDynamique(CVM* pclVM) {
  unsigned char* pby = m_pbyMemoire;
  if (pby == nullptr) return;
  // Cleared before the members end, so that a call coming back to this object finds no block and a
  // second call does nothing.
  m_pbyMemoire = nullptr;
  if (m_pclClasse != nullptr) m_pclClasse->TermStructure(pby, pclVM);
  std::free(pby);
}

void CObjetStructureDynamique::LibereInstanceStructureDynamique(CVM* pclVM) {
  // REQUIRES a dynamic object, as the block goes to std::free. The members end now even if others
  // hold references; those holders keep an object without a block. The next call then only has the
  // count to handle.
  __LibereStructureDynamique(pclVM);
  __LibereReferenceStructureDynamique(pclVM);
}

void CObjetStructureDynamique::s_LibereStructureStatique(CKLClass* pclClasse, unsigned char* pbyMemoire, CVM* pclVM) {
  CObjetStructureDynamique* pcl = nullptr;
  {
    // The reference found takes the block over under the mutex, holding
    // one reference of its own meanwhile: another thread's last release of
    // it waits for the mutex (the static form) and then finds the copy to
    // end, or comes after and ends it (the dynamic form); it is never
    // freed under the takeover, and the members are ended exactly once.
    const std::lock_guard clVerrou(clMutexTable());
    const int i = __s_nChercheReferenceStructure_DansSection(pbyMemoire);
    if (i >= 0) {
      const int n = pclClasse != nullptr ? pclClasse->vnGetSize() : 0;
      // Allocated before the table or the object changes, so that the exception on failure leaves
      // both as they were.
      auto* pbyCopie = static_cast<unsigned char*>(std::malloc(n > 0 ? static_cast<std::size_t>(n) : 1));
      if (pbyCopie == nullptr) throw std::bad_alloc();
      pcl = clTable()[i];
      clTable().CTableauDeBuffer::Supprime(i, 1);
      pcl->vAddRef();
      // Its members now belong to the copy, which the reference ends when
      // it goes.
      if (n > 0) std::memcpy(pbyCopie, pbyMemoire, static_cast<std::size_t>(n));
      // The copy will be ended with this class, the one whose size was just copied.
      pcl->__SetClasse(pclClasse);
      pcl->m_pbyMemoire = pbyCopie;
      // Stored last and with release order: a thread that reads GENRE_DYNAMIQUE through eGetGenre
      // also sees the new block and class, and so never frees the static memory.
      std::atomic_ref<EGenre>(pcl->m_eGenre).store(GENRE_DYNAMIQUE, std::memory_order_release);
    }
  }
  if (pcl == nullptr) {
    // Without a reference object the members end in place; the storage itself is left to its
    // owner.
    if (pclClasse != nullptr) pclClasse->TermStructure(pbyMemoire, pclVM);
    return;
  }
  // Gives back the reference taken above. With one outside holder the count went from 1 to 2 and
  // returns to 1, so the copy lives on; if that holder has let go meanwhile, it reaches 0 and the
  // copy ends here.
  pcl->LibereReferenceStructure(pclVM);
}

void CObjetStructureDynamique::s_TermReferenceStructure() {
  const std::lock_guard clVerrou(clMutexTable());
  clTable().SupprimeToutEtLibere();
}

// ---- Moves and checks --------------------------------------------------------------------------------------

void CObjetStructureDynamique::__MAJReferenceStructure(const STMAJReferenceStruct& st) noexcept {
  // The end is exclusive. With pDebut 1000, pFin 1100 and nDistance 200, a block at 1040 goes to
  // 1240 and one at 1100 stays.
  if (m_pbyMemoire != nullptr && m_pbyMemoire >= st.pDebut && m_pbyMemoire < st.pFin) m_pbyMemoire += st.nDistance;
}

void CObjetStructureDynamique::s_MAJReferenceStructure(const STMAJReferenceStruct& st) {
  const std::lock_guard clVerrou(clMutexTable());
  for (int i = 0; i < clTable().nGetNbElement(); ++i) clTable()[i]->__MAJReferenceStructure(st);
}

void CObjetStructureDynamique::s_PermuteReferenceStructure(const unsigned char* pbyDebut, std::size_t nLargeur,
                                                           int nNb, const int* pnPlace) {
  if (pbyDebut == nullptr || nLargeur == 0 || nNb <= 0 || pnPlace == nullptr) return;
  // Integers: the addresses are compared, not read.
  const std::uintptr_t nDebut = reinterpret_cast<std::uintptr_t>(pbyDebut);
  const std::uintptr_t nFin = nDebut + nLargeur * static_cast<std::size_t>(nNb);
  const std::lock_guard clVerrou(clMutexTable());
  for (int i = 0; i < clTable().nGetNbElement(); ++i) {
    CObjetStructureDynamique* pcl = clTable()[i];
    const std::uintptr_t n = reinterpret_cast<std::uintptr_t>(pcl->m_pbyMemoire);
    if (pcl->m_pbyMemoire == nullptr || n < nDebut || n >= nFin) continue;
    // n lies below nFin, so nLigne is below nNb and pnPlace needs exactly nNb entries.
    const std::size_t nLigne = (n - nDebut) / nLargeur;
    const int nPlace = pnPlace[nLigne];
    if (nPlace < 0) continue;
    // The offset inside the row is kept. With rows of 16 bytes at 1000, address 1036 is row 2,
    // offset 4; place 0 adds (0 - 2) * 16 and gives 1004. The casts to signed come first because
    // an unsigned difference would wrap.
    pcl->m_pbyMemoire += (static_cast<std::ptrdiff_t>(nPlace) - static_cast<std::ptrdiff_t>(nLigne)) *
                         static_cast<std::ptrdiff_t>(nLargeur);
  }
}

int CObjetStructureDynamique::__s_nChercheReferenceStructure_DansSection(const unsigned char* pbyMemoire) {
  for (int i = clTable().nGetNbElement() - 1; i >= 0; --i) {
    // Only the exact start address matches, not an address inside a block.
    if (clTable()[i]->m_pbyMemoire == pbyMemoire) return i;
  }
  return -1;
}

int CObjetStructureDynamique::s_nGetNbReference() {
  const std::lock_guard clVerrou(clMutexTable());
  return clTable().nGetNbElement();
}

CObjetStructureDynamique::EValidite CObjetStructureDynamique::s_eVerifieValidite(
    const CObjetStructureDynamique* pclObjet, bool bTolerant, const CInfoVariable* pclVariable, CXError* pclErreur) {
  if (pclObjet != nullptr && pclObjet->m_pbyMemoire != nullptr) return VALIDITE_OK;
  // Tolerant callers get their answer before any error is recorded, and can tell a freed object
  // from a missing one.
  if (bTolerant) return pclObjet != nullptr ? VALIDITE_LIBERE : VALIDITE_AUCUN;
  if (pclErreur != nullptr) {
    // The full name is built only when there is an error object to receive it; without one the
    // answer is still VALIDITE_INVALIDE.
    CTString clNom;
    CInfoVariable::s_ConstruitNomComplet(pclVariable, &clNom);
    if (pclObjet != nullptr) {
      CVM::s_RemplitErreurObjetDynamique(pclErreur, ERR_VM_OBJET_LIBERE, clNom.pszGet());
      pclErreur->AddDebugMessageNoFormat(L"Structure:VerifieValidite");
    } else {
      CVM::s_RemplitErreurObjetDynamique(pclErreur, ERR_VM_OBJET_NON_ALLOUE, clNom.pszGet());
    }
  }
  return VALIDITE_INVALIDE;
}

// ---- Conversions and members -----------------------------------------------------------------------------

bool CObjetStructureDynamique::s_bAffecte(unsigned char* pbyMemoire, CKLClass* pclClasse, CSLevel* pclNiveau,
                                          CVM* pclVM, CXError* pclErreur, int nFlags) {
  const u16 w = pclNiveau->wGetTypeMasque();
  const unsigned char* pbySource = nullptr;
  const CKLCommunClass* pclClasseSource = nullptr;
  switch (w) {
    case CTypeCommun::kTYPE_STRUCTURE_DYN: {
      auto* pclSource = static_cast<CObjetStructureDynamique*>(pclNiveau->pGetPointeur());
      if (pclSource == nullptr) {
        if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_STRUCTURE_ABSENTE);
        return false;
      }
      pbySource = pclSource->m_pbyMemoire;
      pclClasseSource = pclSource->m_pclClasse;
      break;
    }
    case 36:
      // Here the slot points at the structure memory itself, and the class comes from the slot's
      // type. A failed cast leaves the class null, which leads to the mapping or the error below.
      pbySource = static_cast<const unsigned char*>(pclNiveau->pGetPointeur());
      pclClasseSource = dynamic_cast<const CKLCommunClass*>(pclNiveau->clGetType().pclGetTypeStructure());
      break;
    case CSLevel::kTYPE_TABLEAU_ANY: {
      // Without a target the source class stays null, so this case also ends in the mapping or the
      // error.
      if (pclClasse == nullptr || pbyMemoire == nullptr) break;
      const STTabAny tab{static_cast<CAny*>(pclNiveau->pGetPointeur()), pclNiveau->nGetCompte()};
      return pclClasse->__bCopieValeur(pbyMemoire, tab, nullptr, pclVM, pclErreur);
    }
    default:
      break;
  }
  if (pclClasseSource != nullptr && CTypeCommun::s_bStructureIdentique(pclClasse, pclClasseSource)) {
    // Assigning a structure to itself has nothing to copy. Tested before the null check, so two
    // null blocks also succeed.
    if (pbySource == pbyMemoire) return true;
    if (pbySource == nullptr || pbyMemoire == nullptr) {
      CVM::s_RemplitErreurObjetDynamique(pclErreur, ERR_VM_OBJET_LIBERE, L"");
      return false;
    }
    return pclClasse->__bCopieMemoireInstance(pbyMemoire, const_cast<unsigned char*>(pbySource), nullptr, pclVM,
                                              pclErreur);
  }
  // Another type, or structures of other classes: member by member when
  // kAFFECTE_MAPPING asks for it; nothing handled is 1047.
  if ((nFlags & kAFFECTE_MAPPING) != 0 && pclVM != nullptr) {
    return COperationMappingObjet::s_bAffecteMembreAMembre(pbyMemoire, pclClasse, pclNiveau, pclVM, pclErreur);
  }
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_AFFECTATION_IMPOSSIBLE);
  return false;
}

bool CObjetStructureDynamique::s_bCloneVersVariant(CObjetStructureDynamique* pclObjet, CAny& clValeur, bool bPartage,
                                                   CVM* pclVM, CXError* pclErreur) {
  if (pclObjet == nullptr) {
    clValeur.__SetType(108);
    clValeur.pclGetKind()->SetValue(nullptr);
    return true;
  }
  CObjetStructureDynamique* pcl = nullptr;
  // A count of 1 means that nobody but the caller holds the object. With other holders it is
  // cloned, so that changes made through the value do not reach them.
  if (bPartage && pclObjet->nGetCompteur() == 1) {
    pclObjet->vAddRef();
    pcl = pclObjet;
  } else {
    pcl = s_pclCloneStructure(pclObjet->m_pbyMemoire, pclObjet->m_pclClasse, pclVM, pclErreur);
    if (pcl == nullptr) return false;
  }
  clValeur.__SetType(108);
  clValeur.pclGetKind()->SetValue(static_cast<IObjetBase*>(&pcl->m_clFace));
  clValeur.SetFlags(0);
  // Gives back the local reference, from vAddRef when shared or from creation when cloned. After
  // this a clone lives only by the reference the value holds.
  pcl->vRelease();
  return true;
}

CGeneriqueObjet* CObjetStructureDynamique::s_pclCreeSousElementNomme(CObjetStructureDynamique* pclObjet,
                                                                     const wchar_t* pszNom, CVM* pclVM,
                                                                     CXError* pclErreur,
                                                                     const wchar_t* pszNomComplet) {
  if (pclObjet == nullptr) {
    CVM::s_RemplitErreurObjetDynamique(pclErreur, ERR_VM_OBJET_NON_ALLOUE, pszNomComplet);
    return nullptr;
  }
  CManipuleInstance clInstance;
  clInstance.SetObjetStructureDynamique(pclObjet);
  CGeneriqueObjet* pcl = clInstance.pclGetMembre(pszNom, pclVM, pclErreur);
  // The manipulator lets go of the structure before the return, whether or not the member was
  // found.
  clInstance.bLibereReferenceInstance(pclVM);
  return pcl;
}

}  // namespace vj
