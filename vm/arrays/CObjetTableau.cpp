/*
 * Stores the elements of a dynamic array in one contiguous, row-major block and carries out the
 * operations on it: allocation, addressing, insertion, deletion, resizing, row moves, copying and
 * filling from text. A caller first goes through an access check, s_eValideAcces with a holder or
 * bVerifieAcces paired with FinAcces; the storage operations take no section themselves and rely
 * on that. Addressing turns indexes into a byte offset through the strides in m_anPas, and may
 * resize the array when a growth mode is set. Operations that change the block or its count
 * advance m_nModification, by which an address kept elsewhere can be recognised as stale. When
 * elements change place, SuitDeplacement redirects the structure references to them, and
 * __SuitStockage informs the running loops registered in m_pclParcours.
 */
#include "vm/arrays/CObjetTableau.h"

#include "vm/arrays/CPourToutTableau.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "include/IObjetComposante.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/values/CMoney.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CompteMT.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr int kTAILLE_LIGNE_PILE = 16384;
constexpr int kUEL_TYPE_ELEMENT = 87;
// The internal error of an element of a shared array pushed.
constexpr int kIE_EMPILE_PARTAGE = 172;

// The result is false in every case, so a failing method can report and leave in one statement.
// With a null pclErreur the failure is silent, but it is still a failure for the caller.
template <typename... T>
bool bErreur(CXError* pclErreur, unsigned int nErreur, T... args) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, args...);
  return false;
}

// Static structures of the storage are referred to from outside by their
// reference objects (a dynamic structure over an element): whenever a run of
// them moves, from [nDebut, nFin) to nVers, the references follow it. The
// addresses are integers: the old block may already be gone.
void SuitDeplacement(const CTypeCommun& clType, std::uintptr_t nDebut, std::uintptr_t nFin, std::uintptr_t nVers) {
  // Elements of any type other than 36 have no such references, and an empty run or a move onto
  // itself changes nothing, so callers may pass these cases without testing them first.
  if (clType.wGetTypeMasque() != 36 || nFin <= nDebut || nDebut == nVers) return;
  STMAJReferenceStruct st;
  st.pDebut = reinterpret_cast<const unsigned char*>(nDebut);
  st.pFin = reinterpret_cast<const unsigned char*>(nFin);
  // The subtraction is done unsigned and then read as signed, so a move towards lower addresses
  // gives a negative distance: from 1000 to 904 gives -96.
  st.nDistance = static_cast<std::ptrdiff_t>(nVers - nDebut);
  CObjetStructureDynamique::s_MAJReferenceStructure(st);
}
std::uintptr_t nAdresse(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// One row of scratch space: on the stack up to 16384 bytes, else allocated.
class CLigneTemporaire {
 public:
  // The allocation can fail for a row above the limit; data() is then null, and callers must test
  // it before copying.
  explicit CLigneTemporaire(size_t n)
      : m_p(n <= sizeof m_aby ? m_aby : static_cast<unsigned char*>(std::malloc(n))) {}
  // The pointer itself tells where the row lives: only a block that is not the inline buffer came
  // from malloc.
  ~CLigneTemporaire() {
    if (m_p != m_aby) std::free(m_p);
  }
  // A copy would keep m_p on the other object's inline buffer, or free the same allocated block
  // twice.
  CLigneTemporaire(const CLigneTemporaire&) = delete;
  CLigneTemporaire& operator=(const CLigneTemporaire&) = delete;
  unsigned char* data() const { return m_p; }

 private:
  unsigned char m_aby[kTAILLE_LIGNE_PILE];
  unsigned char* m_p;
};

// The sections an array's access takes on this thread (bVerifieAcces /
// FinAcces).
thread_local std::vector<CReleasableWaitableRefMutex*> tls_tabSection;

}  // namespace

// ---- Section holders --------------------------------------------------------------------

void XISectionCritiqueRelease::Libere() noexcept {
  // Entries are set to null as they are given back, so a second call does nothing. The loop takes
  // p by reference for that reason.
  for (CReleasableWaitableRefMutex*& p : m_ap) {
    if (p != nullptr) {
      // Unlocking comes before Release because that reference may be the last one on the mutex.
      p->unlock();
      p->Release();
    }
    p = nullptr;
  }
}
// Precondition: the caller has already locked p; this method does not lock. It takes over the duty
// to unlock, and adds a reference so that the mutex outlives an array destroyed while its section
// is held. What the holder had before is unlocked first.
void XISectionCritiqueRelease::Tient(CReleasableWaitableRefMutex* p) noexcept {
  Libere();
  if (p != nullptr) p->AddRef();
  m_ap[0] = p;
}
// Same contract as Tient, for two sections: those that are not null must already be locked, and
// either may be null when its array needs no section.
void XISectionCritiqueReleaseDouble::TientDeux(CReleasableWaitableRefMutex* p1, CReleasableWaitableRefMutex* p2) noexcept {
  Libere();
  if (p1 != nullptr) p1->AddRef();
  if (p2 != nullptr) p2->AddRef();
  m_ap[0] = p1;
  m_ap[1] = p2;
}

// ---- Construction and release --------------------------------------------------------------

CObjetTableau::CObjetTableau(eARRAYTYPE eGenre) : m_eGenre(eGenre) {}

// Frees the raw block without ending the elements in it, since that needs the virtual machine.
// LibereReference therefore runs __LibereElements before it deletes the object. The Release gives
// back the array's own reference on the mutex, which a holder may still be keeping.
CObjetTableau::~CObjetTableau() {
  __VideTriMemorise();
  std::free(m_pbyStockage);
  m_pclSection->Release();
}

void CObjetTableau::vSetType(int wType) { SetTypeElement(CTypeCommun(static_cast<u16>(wType))); }

// At most one growth flag is set afterwards. Any mode other than 1 or 2 clears both, and an index
// past the end is then an error.
void CObjetTableau::SetModeAgrandissement(int eMode) {
  m_nFlags &= ~(kFLAG_AGRANDISSEMENT_1 | kFLAG_AGRANDISSEMENT_2);
  if (eMode == 1) m_nFlags |= kFLAG_AGRANDISSEMENT_1;
  if (eMode == 2) m_nFlags |= kFLAG_AGRANDISSEMENT_2;
}

void CObjetTableau::vAddRef() noexcept { AddRef(); }

// At zero the elements are ended while the object is still whole, then the object is destroyed. A
// caller must not touch the array after a return of 0.
i32 CObjetTableau::LibereReference(CVM* pclVM) {
  const i32 n = _nRetireReference();
  if (n == 0) {
    __LibereElements(pclVM);
    delete this;
  }
  // The count comes from the local variable: the object may already be gone here.
  return n;
}

// The dynamic_cast gives null when piVM is null or not a CVM, and that null is passed on as the
// virtual machine.
void CObjetTableau::vRelease(IVM* piVM) { LibereReference(dynamic_cast<CVM*>(piVM)); }

// Replaces the content, element type and dimensions of this array by those of the source. The
// order matters: the source is checked before anything here is released, so a null, freed or
// unallocated source leaves this array as it was.
bool CObjetTableau::vbCopie(IKLTableau* piAutre, IVM* piVM, CXError* pclErreur) {
  CVM* pclVM = dynamic_cast<CVM*>(piVM);
  CObjetTableau* pclSource = dynamic_cast<CObjetTableau*>(piAutre);
  // A copy onto itself must stop here, because the release below would destroy the very elements
  // to be copied.
  if (pclSource == this) return true;
  // This array may not be allocated yet (a new one): only the source is
  // checked, and read under its section.
  XISectionCritiqueRelease clSection;
  if (s_eValideAcces(pclSource, kDEMANDE_ERREUR, clSection, pclVM, pclErreur) != 0) return false;
  int anDim[kNB_DIM_MAX] = {};
  for (int i = 0; i < pclSource->nGetNbDim(); ++i) anDim[i] = pclSource->nGetDim(i);
  // The old elements are ended while the old element type is still in place; the new type is set
  // next, before the allocation, which computes its size from it.
  LibereTout_USC(pclVM);
  SetTypeElement(pclSource->clGetTypeElement());
  // Allocated with bInitialise at 0, since the copy below writes over blank memory. A fixed array
  // becomes an explicit one; the other kinds are kept.
  if (!bAllocDynamique(pclSource->nGetNbDim(), anDim, m_eGenre == ARRAY_FIXE ? ARRAY_EXPLICITE : m_eGenre, nullptr, 0,
                       pclVM, pclErreur)) {
    return false;
  }
  if (m_nNbElement == 0) return true;
  return CMemoireKL::bCopieMemoireVierge(m_pbyStockage, pclSource->m_pbyStockage, clGetTypeElement(), L"",
                                         &pclSource->clGetAttributs(), m_nNbElement, pclVM, pclErreur);
}

// Ends the elements, frees the block and informs the loops, but leaves m_wEtat alone: the callers
// choose the state that follows, or delete the object. In the freed and unallocated states there
// is nothing left to end, so a second call has no effect.
void CObjetTableau::__LibereElements(CVM* pclVM) {
  if (m_wEtat == kETAT_LIBERE || m_wEtat == kETAT_NON_ALLOUE) return;
  if (m_pbyStockage != nullptr && m_nNbElement > 0) {
    CMemoireKL::TermMemoireTableau(m_pbyStockage, clGetTypeElement(), nullptr, m_nNbElement, pclVM);
  }
  std::free(m_pbyStockage);
  m_pbyStockage = nullptr;
  m_nNbElement = 0;
  m_nCapacite = 0;
  // Advanced even though no block remains, so that an address remembered before the release is not
  // taken for current.
  ++m_nModification;
  __SuitStockage();
}

// ---- Running loops -----------------------------------------------------------------------------

void CObjetTableau::InscritParcours(CPourToutTableau* pcl) {
  // Loops are registered and removed under their own mutex, separate from the array's section. The
  // new loop goes to the head of the list.
  const std::lock_guard<std::mutex> verrou(m_mutexParcours);
  pcl->m_pclParcoursSuivant = m_pclParcours;
  m_pclParcours = pcl;
}

void CObjetTableau::RetireParcours(CPourToutTableau* pcl) {
  const std::lock_guard<std::mutex> verrou(m_mutexParcours);
  // pp points at the link that leads to the current loop, so removing the head needs no special
  // case. A loop that is not in the list is left unchanged.
  for (CPourToutTableau** pp = &m_pclParcours; *pp != nullptr; pp = &(*pp)->m_pclParcoursSuivant) {
    if (*pp == pcl) {
      *pp = pcl->m_pclParcoursSuivant;
      pcl->m_pclParcoursSuivant = nullptr;
      return;
    }
  }
}

void CObjetTableau::__SuitStockage() {
  // The mutex is held while SuitStockage runs on the loops. It is a std::mutex, not recursive, so
  // SuitStockage must not register or remove a loop on this array.
  const std::lock_guard<std::mutex> verrou(m_mutexParcours);
  for (CPourToutTableau* pcl = m_pclParcours; pcl != nullptr; pcl = pcl->m_pclParcoursSuivant) pcl->SuitStockage();
}

// Leaves the array in the freed state, which the access check reports with an error of its own. An
// array that was not allocated stays so, and does not become a freed one.
void CObjetTableau::Delete_USC(CVM* pclVM) {
  if (m_wEtat == kETAT_LIBERE || m_wEtat == kETAT_NON_ALLOUE) return;
  __LibereElements(pclVM);
  m_wEtat = kETAT_LIBERE;
}

// Goes back to the unallocated state from any state, the freed one included, so that the array can
// be allocated anew as vbCopie does.
void CObjetTableau::LibereTout_USC(CVM* pclVM) {
  __LibereElements(pclVM);
  m_wEtat = kETAT_NON_ALLOUE;
}

// ---- Capacity and allocation ----------------------------------------------------------------

i64 CObjetTableau::__nCapacite(i64 nBesoin, i64 nBase) const {
  i64 n;
  // Rule 1 multiplies the need by the factor, but adds at least m_nMinimum elements to nBase. With
  // factor 1.5, minimum 10, need 11 and base 10: the product gives 16, only 6 above the base, so
  // the capacity is 20. The other rule adds the minimum to the need.
  if (m_nRegle == 1) {
    const double d = std::trunc(static_cast<double>(nBesoin) * m_dFacteur);
    // Tested before the conversion, because converting a double outside the range of i64 is
    // undefined. Written as a negation so that NaN is refused too.
    if (!(d < 9.0e18)) return -1;
    const i64 f = static_cast<i64>(d);
    n = f - nBase >= m_nMinimum ? f : nBase + m_nMinimum;
    // A factor below 1 could give less than what is needed; the capacity must hold at least
    // nBesoin.
    n = std::max(n, nBesoin);
  } else {
    n = nBesoin + m_nMinimum;
  }
  // Counts are kept as i32, and the size in bytes must fit an i64. Both refusals return -1, which
  // callers report as a memory error.
  if (n > std::numeric_limits<i32>::max()) return -1;
  const i64 nTaille = nGetTailleElement();
  if (nTaille > 0 && n > std::numeric_limits<i64>::max() / nTaille) return -1;
  return n;
}

void CObjetTableau::__CalculePas(const int* pnDim, int nNbDim, i32* pnPas) const {
  // The stride of a dimension is the number of elements between two neighbours along it. For
  // dimensions {2, 3, 4} the strides are {12, 4, 1}, so the last index moves fastest and a row is
  // contiguous.
  i64 n = 1;
  for (int i = nNbDim - 1; i >= 0; --i) {
    pnPas[i] = static_cast<i32>(n);
    n *= pnDim[i];
  }
}

// Gives the array a new block for these dimensions. Whatever can fail is done on local variables
// first; members change only from SetDim on, so a failure leaves the array as it was. A count of 0
// dimensions is accepted and gives one element.
bool CObjetTableau::bAllocDynamique(int nNbDim, const int* pnDim, eARRAYTYPE eGenre,
                                    const CListeAttributCommun* pclAttributs, signed char bInitialise, CVM* pclVM,
                                    CXError* pclErreur) {
  if (nNbDim < 0 || nNbDim > kNB_DIM_MAX) return bErreur(pclErreur, ERR_VM_TABLEAU_NB_INDICE, kNB_DIM_MAX, nNbDim);
  i64 nNb = 1;
  for (int i = 0; i < nNbDim; ++i) {
    if (pnDim[i] < 0) return bErreur(pclErreur, ERR_VM_DIMENSION_NEGATIVE);
    nNb *= pnDim[i];
    // Checked at each step: both factors are at most the i32 maximum, so their product fits an
    // i64, which would not hold for the product of all the dimensions at once.
    if (nNb > std::numeric_limits<i32>::max()) return bErreur(pclErreur, ERR_VM_MEMOIRE_OPERATION);
  }
  const i64 nCapacite = __nCapacite(nNb, nNb);
  if (nCapacite < 0) return bErreur(pclErreur, ERR_VM_MEMOIRE_OPERATION);
  const size_t nTaille = static_cast<size_t>(std::max<i64>(nGetTailleElement(), 1));
  // At least one element of at least one byte is asked for, so an empty array still has a block,
  // and a null pointer means a failed allocation.
  auto* pby = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(std::max<i64>(nCapacite, 1)), nTaille));
  if (pby == nullptr) return bErreur(pclErreur, ERR_VM_MEMOIRE_OPERATION);
  if (bInitialise != 0 && nNb > 0 &&
      !CMemoireKL::bInitMemoireTableau(pby, clGetTypeElement(), L"", pclAttributs, static_cast<int>(nNb), 0, 0, pclVM,
                                       pclErreur)) {
    std::free(pby);
    return false;
  }
  SetDim(nNbDim, pnDim);
  __CalculePas(pnDim, nNbDim, m_anPas);
  // The old block is freed without ending its elements. A caller that reuses an allocated array
  // must end them first, as vbCopie does with LibereTout_USC.
  std::free(m_pbyStockage);
  m_pbyStockage = pby;
  m_nNbElement = static_cast<i32>(nNb);
  m_nCapacite = static_cast<i32>(nCapacite);
  ++m_nModification;
  m_eGenre = eGenre;
  m_wEtat = kETAT_VALIDE;
  __SuitStockage();
  // The flag is set when the attribute list holds this attribute, but is not cleared when it does
  // not: an allocation leaves an earlier flag in place.
  if (pclAttributs != nullptr &&
      pclAttributs->pclCherche(static_cast<IAttributExtension::ETypeAttribut>(19)) != nullptr) {
    m_nFlags |= kFLAG_GARDE_STOCKAGE;
  }
  return true;
}

// ---- Access check -----------------------------------------------------------------------------

namespace {
// A section is needed only while several threads run, and then if the caller asks for it or the
// array is marked as shared. The error and write demands do not by themselves cause a lock.
bool bBesoinSection(const CObjetTableau* pcl, unsigned int nDemande) {
  return pcl != nullptr && bMTEnCours() &&
         ((nDemande & CObjetTableau::kDEMANDE_SECTION) != 0 || (pcl->nGetFlags() & CObjetTableau::kFLAG_PARTAGE) != 0);
}
// Returns 0 for a valid array and 1 otherwise. The error distinguishes a freed array from one that
// is null or unallocated, and is written only on kDEMANDE_ERREUR, so a caller can probe silently.
int nEtat(const CObjetTableau* pcl, unsigned int nDemande, CXError* pclErreur) {
  const bool bErreurs = (nDemande & CObjetTableau::kDEMANDE_ERREUR) != 0;
  if (pcl != nullptr && pcl->wGetEtat() == CObjetTableau::kETAT_VALIDE) return 0;
  if (bErreurs) {
    bErreur(pclErreur, pcl != nullptr && pcl->wGetEtat() == CObjetTableau::kETAT_LIBERE ? ERR_VM_TABLEAU_LIBERE
                                                                                       : CObjetTableau::kERREUR_PAS_TABLEAU);
  }
  return 1;
}
}  // namespace

int CObjetTableau::s_eValideAcces(const CObjetTableau* pcl, unsigned int nDemande, XISectionCritiqueRelease& clSection,
                                  CVM*, CXError* pclErreur) {
  // The state is read after the lock, so another thread cannot free the array between the test and
  // the use. The section stays in clSection even when 1 is returned; the holder must give it back
  // in both cases.
  if (bBesoinSection(pcl, nDemande)) {
    CReleasableWaitableRefMutex* p = pcl->m_pclSection;
    p->lock();
    clSection.Tient(p);
  } else {
    clSection.Libere();
  }
  return nEtat(pcl, nDemande, pclErreur);
}

int CObjetTableau::s_eValideAcces(const CObjetTableau* pcl1, unsigned int nDemande1, const CObjetTableau* pcl2,
                                  unsigned int nDemande2, XISectionCritiqueReleaseDouble& clSection, CVM*,
                                  CXError* pclErreur) {
  // Returns 0 when both arrays are valid, 1 when the first is at fault and 3 when the second is.
  // Sections held from an earlier use are given back before new ones are taken, and those taken
  // remain in clSection when a state test fails.
  clSection.Libere();
  if (pcl1 == nullptr) return nEtat(nullptr, nDemande1, pclErreur);
  if (pcl2 == nullptr) return nEtat(nullptr, nDemande2, pclErreur) == 0 ? 0 : 3;
  CReleasableWaitableRefMutex* p1 = bBesoinSection(pcl1, nDemande1) ? pcl1->m_pclSection : nullptr;
  CReleasableWaitableRefMutex* p2 = bBesoinSection(pcl2, nDemande2) ? pcl2->m_pclSection : nullptr;
  // The locks are taken in the order of the arrays' addresses, whichever is passed first. Without
  // this, one thread copying A to B and another copying B to A could each wait for the other.
  if (p1 != nullptr && p2 != nullptr && pcl2 < pcl1) std::swap(p1, p2);
  // With a single section to take, it goes to the first place.
  if (p1 == nullptr) std::swap(p1, p2);
  if (p1 != nullptr) p1->lock();
  if (p2 != nullptr) p2->lock();
  clSection.TientDeux(p1, p2);
  if (nEtat(pcl1, nDemande1, pclErreur) != 0) return 1;
  if (nEtat(pcl2, nDemande2, pclErreur) != 0) return 3;
  return 0;
}

// On true, the caller must end the access with FinAcces on the same thread; on false it must not.
// The mutex is stacked without an added reference, so the caller has to keep the array alive until
// then.
bool CObjetTableau::bVerifieAcces(int nMode, CVM*, CXError* pclErreur) {
  const unsigned int nDemande = kDEMANDE_ERREUR | (nMode == kACCES_MODIFICATION ? kDEMANDE_ECRITURE : 0);
  if (bBesoinSection(this, nDemande)) {
    m_pclSection->lock();
    tls_tabSection.push_back(m_pclSection);
  } else {
    // A null entry is stacked when no lock is taken, so that FinAcces can remove one entry per
    // access without knowing whether it was locked.
    tls_tabSection.push_back(nullptr);
  }
  if (nEtat(this, nDemande, pclErreur) == 0) return true;
  FinAcces();  // a refused check leaves nothing held
  return false;
}

// Ends the latest access of this thread, whichever array it is called on: nested accesses must be
// closed in the reverse order of their opening. Without an open access it does nothing.
void CObjetTableau::FinAcces() {
  if (tls_tabSection.empty()) return;
  CReleasableWaitableRefMutex* p = tls_tabSection.back();
  tls_tabSection.pop_back();
  if (p != nullptr) p->unlock();
}

bool CObjetTableau::bSupprimeTout(bool bLignes, CVM* pclVM, CXError* pclErreur) {
  return bSupprimeTout_USC(bLignes ? 1 : 0, pclVM, pclErreur);
}

bool CObjetTableau::bRedimensionne(int nNbDim, const int* pnDim, CVM* pclVM, CXError* pclErreur) {
  return __bRedimensionne_USC(nNbDim, pnDim, pclVM, pclErreur);
}

// ---- Addressing ------------------------------------------------------------------------------

unsigned char* CObjetTableau::__pbyGetAdresseElement_USC(unsigned char* pbyBase, int nNbIndice, int nPremiereDim,
                                                         const int* pnIndice, int nBase, CVM* pclVM,
                                                         CXError* pclErreur) {
  // Computes the address of one element from as many indexes as the array has dimensions. nBase is
  // the value of the first index, 0 or 1 among the calls here, and nPremiereDim serves only to
  // number the dimension in the error.
  if (nNbIndice != nGetNbDim()) {
    bErreur(pclErreur, ERR_VM_TABLEAU_NB_INDICE, nGetNbDim(), nNbIndice);
    return nullptr;
  }
  unsigned char* pby = pbyBase != nullptr ? pbyBase : m_pbyStockage;
  // At most two passes: the first may enlarge the array, the second computes the address with the
  // new strides. An index still outside after that ends the search instead of resizing again.
  for (int nEssai = 0;; ++nEssai) {
    i64 nSomme = 0;
    bool bAgrandi = false;
    for (int i = 0; i < nNbIndice; ++i) {
      // Computed as i64 so that subtracting the base from the smallest int does not overflow. From
      // base 1, an index of 0 gives -1 and is refused as negative.
      const i64 p = static_cast<i64>(pnIndice[i]) - nBase;
      if (p < 0) {
        bErreur(pclErreur, ERR_VM_DIMENSION_NEGATIVE);
        return nullptr;
      }
      if (p >= nGetDim(i)) {
        if (nEssai > 0 || !__bAgrandissementAutomatique_USC(i, nPremiereDim + i, pnIndice, nBase, pclVM, pclErreur)) {
          return nullptr;
        }
        bAgrandi = true;
        break;
      }
      // For dimensions {3, 4}, with strides {4, 1}, indexes {2, 3} from 1 give 1 * 4 + 2 * 1 = 6,
      // the seventh element. The total counts elements; it is turned into bytes on return.
      nSomme += p * m_anPas[i];
    }
    if (bAgrandi) {
      // The address given by the caller in pbyBase is abandoned here as well, since it belonged to
      // the old block.
      pby = m_pbyStockage;  // the storage moved
      continue;
    }
    return pby + nSomme * nGetTailleElement();
  }
}

bool CObjetTableau::s_bEmpileElementSimple(CObjetTableau* pclTableau, i32 nIndice, CSLevel* pclNiveau) {
  // An array whose check would enter its section, or report, is left to
  // the general read; for the others the check enters nothing.
  if (pclTableau == nullptr || pclTableau->m_wEtat != kETAT_VALIDE || bBesoinSection(pclTableau, kDEMANDE_ERREUR)) {
    return false;
  }
  // Fast path for one-dimensional arrays. False means that the element was not handled, and no
  // error is written: the caller is expected to take the general read, which reports or enlarges
  // as needed.
  if (pclTableau->nGetNbDim() != 1 || pclTableau->m_pbyStockage == nullptr) return false;
  const i64 p = static_cast<i64>(nIndice) - 1;
  // An index past the end is not refused for good here: the array may have a growth mode, which
  // the general read applies.
  if (p < 0 || p >= pclTableau->nGetDim(0)) return false;
  const unsigned char* pby = pclTableau->m_pbyStockage + p * pclTableau->m_anPas[0] * pclTableau->nGetTailleElement();
  // The slot filled as the fill table fills these types.
  const CTypeCommun& clType = pclTableau->clGetTypeElement();
  switch (clType.wGetTypeMasque()) {
    case 1:
      return pclNiveau->bFill(pby, 1, &clType, nullptr);
    case 8: {
      i32 n;
      // Copied byte by byte, since the element's address need not be aligned for an i32.
      std::memcpy(&n, pby, sizeof n);
      pclNiveau->RemplitEntier(n);
      return true;
    }
    case 9: case 12:
      pclNiveau->RemplitEnPlace(clType.wGetTypeMasque(), pby, 8);
      return true;
    default:
      return false;
  }
}

unsigned char* CObjetTableau::__pbyGetAdresseElementType_USC(unsigned char* pbyBase, int nNbIndice,
                                                             const int* pnIndice, int nBase, u16 wType, CVM* pclVM,
                                                             CXError* pclErreur) {
  // The caller will use the memory as wType, so the element type must match exactly, with the null
  // flag masked; no conversion is attempted.
  if (clGetTypeElement().wGetTypeMasque() != wType) {
    CConversionInvalide(clGetTypeElement(), wType).RemplitErreur(pclErreur, kUEL_TYPE_ELEMENT);
    return nullptr;
  }
  return __pbyGetAdresseElement_USC(pbyBase, nNbIndice, 1, pnIndice, nBase, pclVM, pclErreur);
}

int CObjetTableau::nGetOffsetStructure(const unsigned char* pby) const {
  // Gives the position, from 0, of the element that contains the address, or -1 outside the stored
  // elements. The address may lie inside an element: with elements of 24 bytes, an address 50
  // bytes into the block gives 2.
  if (m_pbyStockage == nullptr || nGetTailleElement() <= 0 || pby < m_pbyStockage) return -1;
  const i64 n = (pby - m_pbyStockage) / nGetTailleElement();
  return n < m_nNbElement ? static_cast<int>(n) : -1;
}

// ---- Storage cores ---------------------------------------------------------------------------

unsigned char* CObjetTableau::__pbyInsereElements_USC(int nPosition, int nNb, CVM* pclVM, CXError* pclErreur) {
  // Opens room for nNb rows before row nPosition, counted from 0, and returns the address of the
  // first; -1 means after the last row. The count and the first dimension change only at the end,
  // so a failure on the way leaves the array's content as it was.
  const i64 nLignes = nGetNbLigne();
  if (nPosition == -1) nPosition = static_cast<int>(nLignes);
  // A position equal to the number of rows is accepted: it inserts after the last one.
  if (nPosition < 0 || nPosition > nLignes || nNb < 0 || nGetNbDim() == 0) {
    bErreur(pclErreur, ERR_VM_TABLEAU_INDICE, 1, static_cast<int>(nLignes), nPosition + 1);
    return nullptr;
  }
  const i64 nParLigne = nGetNbParLigne();
  const i64 nTaille = nGetTailleElement();
  const i64 nBesoin = static_cast<i64>(m_nNbElement) + static_cast<i64>(nNb) * nParLigne;
  if (nBesoin > std::numeric_limits<i32>::max() || nLignes + nNb > std::numeric_limits<i32>::max()) {
    bErreur(pclErreur, ERR_VM_MEMOIRE_OPERATION);
    return nullptr;
  }
  // These three are byte offsets: where the gap starts, how long it is, and where the elements
  // end. Inserting 2 rows at row 1 of a 5 by 2 array of 8-byte elements gives 16, 32 and 80: the
  // 64 bytes from 16 move to 48.
  const i64 nDebut = nPosition * nParLigne * nTaille;
  const i64 nOuverture = static_cast<i64>(nNb) * nParLigne * nTaille;
  const i64 nFin = static_cast<i64>(m_nNbElement) * nTaille;
  if (nBesoin > m_nCapacite) {
    // The storage grows in place where it can (a large block is remapped,
    // not copied: the small growth factor would otherwise copy and touch
    // the whole array again at every step); what lies past the elements is
    // zero, as in a new block. The elements are unchanged, so a failure
    // below leaves the array as it was, with its larger capacity.
    const i64 nCapacite = __nCapacite(nBesoin, m_nNbElement);
    const i64 nOctets = nCapacite < 0 ? -1 : std::max<i64>(nCapacite, 1) * std::max<i64>(nTaille, 1);
    // Kept as an integer before realloc, because the old pointer may not be used once the block
    // has moved.
    const std::uintptr_t nAncien = nAdresse(m_pbyStockage);
    auto* pbyNouveau =
        nOctets < 0 ? nullptr : static_cast<unsigned char*>(std::realloc(m_pbyStockage, static_cast<size_t>(nOctets)));
    // When realloc fails the old block is still allocated and m_pbyStockage still points to it, so
    // returning here loses nothing.
    if (pbyNouveau == nullptr) {
      bErreur(pclErreur, ERR_VM_MEMOIRE_OPERATION);
      return nullptr;
    }
    std::memset(pbyNouveau + nFin, 0, static_cast<size_t>(nOctets - nFin));
    // The whole old run is redirected to the new block first; the shift that opens the gap is then
    // reported as a second move, within that block.
    if (nAncien != 0) SuitDeplacement(clGetTypeElement(), nAncien, nAncien + nFin, nAdresse(pbyNouveau));
    m_pbyStockage = pbyNouveau;
    m_nCapacite = static_cast<i32>(nCapacite);
    __SuitStockage();  // the count is still the old one: each element is in the new block
  }
  if (nFin > nDebut) {
    std::memmove(m_pbyStockage + nDebut + nOuverture, m_pbyStockage + nDebut, static_cast<size_t>(nFin - nDebut));
    SuitDeplacement(clGetTypeElement(), nAdresse(m_pbyStockage + nDebut), nAdresse(m_pbyStockage + nFin),
                    nAdresse(m_pbyStockage + nDebut + nOuverture));
  }
  // The gap still holds the bytes of rows that have moved. They must be cleared, or the same
  // resources would appear to be owned twice.
  std::memset(m_pbyStockage + nDebut, 0, static_cast<size_t>(nOuverture));
  // Initialises the elements of the first inserted row; the further rows stay zero bytes.
  // __bRecopieElementsDansTableau_USC depends on this when it ends that one row before copying.
  if (nNb > 0 && !CMemoireKL::bInitMemoireTableau(m_pbyStockage + nDebut, clGetTypeElement(), L"", &clGetAttributs(),
                                                  static_cast<int>(nParLigne), 0, 0, pclVM, pclErreur)) {
    // Back as it was.
    if (nFin > nDebut) {
      std::memmove(m_pbyStockage + nDebut, m_pbyStockage + nDebut + nOuverture, static_cast<size_t>(nFin - nDebut));
      SuitDeplacement(clGetTypeElement(), nAdresse(m_pbyStockage + nDebut + nOuverture),
                      nAdresse(m_pbyStockage + nFin + nOuverture), nAdresse(m_pbyStockage + nDebut));
    }
    return nullptr;
  }
  SetDim(0, static_cast<int>(nLignes + nNb));
  m_nNbElement = static_cast<i32>(nBesoin);
  ++m_nModification;
  return m_pbyStockage + nDebut;
}

bool CObjetTableau::__bInitialise_USC(unsigned char* pbyNouveau, const unsigned char* pbyAncien, int nNiveau,
                                      const int* pnNouveau, const i32* pnPasNouveau, CVM* pclVM, CXError* pclErreur,
                                      bool& bEchecInit) {
  // Copies the part common to the old and new dimensions, level by level, then initialises what is
  // new. It reads the old dimensions and strides from the object, so it must run before SetDim.
  // From {2, 3} to {3, 2}, row 1 goes from old element 3 to new element 2, and the 2 elements from
  // 4 on are initialised.
  const i64 nTaille = nGetTailleElement();
  const int nCommun = std::min(pnNouveau[nNiveau], nGetDim(nNiveau));
  const bool bDernier = nNiveau == nGetNbDim() - 1;
  if (bDernier) {
    // On the last dimension neighbours are contiguous, so the common part is a single copy. The
    // bytes are copied and the old elements are left intact, which lets the caller give up by
    // freeing the new block.
    if (nCommun > 0) std::memcpy(pbyNouveau, pbyAncien, static_cast<size_t>(nCommun * nTaille));
  } else {
    for (int i = 0; i < nCommun; ++i) {
      if (!__bInitialise_USC(pbyNouveau + i * pnPasNouveau[nNiveau] * nTaille, pbyAncien + i * m_anPas[nNiveau] * nTaille,
                             nNiveau + 1, pnNouveau, pnPasNouveau, pclVM, pclErreur, bEchecInit)) {
        return false;
      }
    }
  }
  // New elements past the common extent.
  const i64 nNouveaux = static_cast<i64>(pnNouveau[nNiveau] - nCommun) * pnPasNouveau[nNiveau];
  if (nNouveaux > 0 &&
      !CMemoireKL::bInitMemoireTableau(pbyNouveau + nCommun * pnPasNouveau[nNiveau] * nTaille, clGetTypeElement(), L"",
                                       &clGetAttributs(), static_cast<int>(nNouveaux), 0, 0, pclVM, pclErreur)) {
    bEchecInit = true;
    return false;
  }
  return true;
}

namespace {
// Ends the old elements outside the common extent (after a successful
// resize).
void TermineHorsCommun(unsigned char* pbyAncien, int nNiveau, int nNbDim, const i32* pnAncien, const i32* pnPas,
                       const int* pnNouveau, i64 nTaille, const CTypeCommun& clType, CVM* pclVM) {
  // Walks the same common extent as the copy, and ends what falls outside it. From {2, 3} to {3,
  // 2}, it ends the third element of both rows, old elements 2 and 5. An element inside the extent
  // must not be ended: the new block now owns its resources.
  const int nCommun = std::min(pnNouveau[nNiveau], pnAncien[nNiveau]);
  if (nNiveau < nNbDim - 1) {
    for (int i = 0; i < nCommun; ++i) {
      TermineHorsCommun(pbyAncien + i * pnPas[nNiveau] * nTaille, nNiveau + 1, nNbDim, pnAncien, pnPas, pnNouveau,
                        nTaille, clType, pclVM);
    }
  }
  const i64 nAnciens = static_cast<i64>(pnAncien[nNiveau] - nCommun) * pnPas[nNiveau];
  if (nAnciens > 0) {
    CMemoireKL::TermMemoireTableau(pbyAncien + nCommun * pnPas[nNiveau] * nTaille, clType, nullptr,
                                   static_cast<int>(nAnciens), pclVM);
  }
}

// The references into the common extent follow its elements into the new
// block (the copies of __bInitialise_USC, walked again after its success).
void SuitCommun(const unsigned char* pbyAncien, const unsigned char* pbyNouveau, int nNiveau, int nNbDim,
                const i32* pnAncien, const i32* pnPasAncien, const int* pnNouveau, const i32* pnPasNouveau, i64 nTaille,
                const CTypeCommun& clType) {
  const int nCommun = std::min(pnNouveau[nNiveau], pnAncien[nNiveau]);
  // The strides differ between the two blocks, so the run of each innermost row is redirected
  // separately rather than the whole block at once.
  if (nNiveau == nNbDim - 1) {
    if (nCommun > 0) {
      SuitDeplacement(clType, nAdresse(pbyAncien), nAdresse(pbyAncien + nCommun * nTaille), nAdresse(pbyNouveau));
    }
    return;
  }
  for (int i = 0; i < nCommun; ++i) {
    SuitCommun(pbyAncien + i * pnPasAncien[nNiveau] * nTaille, pbyNouveau + i * pnPasNouveau[nNiveau] * nTaille,
               nNiveau + 1, nNbDim, pnAncien, pnPasAncien, pnNouveau, pnPasNouveau, nTaille, clType);
  }
}
}  // namespace

// Gives the array new sizes for the same number of dimensions, keeping each common element at its
// indexes. It goes through a new block, since a change of any dimension but the first alters the
// strides.
bool CObjetTableau::__bRedimensionne_USC(int nNbDim, const int* pnDim, CVM* pclVM, CXError* pclErreur) {
  if (nNbDim != nGetNbDim()) return bErreur(pclErreur, ERR_VM_TABLEAU_REDIM_DIMENSION);
  i64 nNb = 1;
  for (int i = 0; i < nNbDim; ++i) {
    if (pnDim[i] < 0) return bErreur(pclErreur, ERR_VM_DIMENSION_NEGATIVE);
    nNb *= pnDim[i];
    if (nNb > std::numeric_limits<i32>::max()) return bErreur(pclErreur, ERR_VM_MEMOIRE_OPERATION);
  }
  const i64 nCapacite = __nCapacite(nNb, nNb);
  const i64 nTaille = std::max<i64>(nGetTailleElement(), 1);
  auto* pbyNouveau = nCapacite < 0 ? nullptr
                                   : static_cast<unsigned char*>(std::calloc(static_cast<size_t>(std::max<i64>(nCapacite, 1)),
                                                                             static_cast<size_t>(nTaille)));
  if (pbyNouveau == nullptr) return bErreur(pclErreur, ERR_VM_MEMOIRE_OPERATION);
  i32 anPas[kNB_DIM_MAX] = {};
  __CalculePas(pnDim, nNbDim, anPas);
  bool bEchecInit = false;
  if (nNbDim > 0 && m_pbyStockage != nullptr &&
      !__bInitialise_USC(pbyNouveau, m_pbyStockage, 0, pnDim, anPas, pclVM, pclErreur, bEchecInit)) {
    // All or nothing: the copies were bytes, so only the new block goes.
    std::free(pbyNouveau);
    return false;
  }
  // Nothing can fail from here on. Only now may old elements be ended, as that cannot be undone.
  if (nNbDim > 0 && m_pbyStockage != nullptr) {
    // The old dimensions are copied because both walks below need them, together with the strides
    // still held in m_anPas.
    i32 anAncien[kNB_DIM_MAX] = {};
    for (int i = 0; i < nNbDim; ++i) anAncien[i] = nGetDim(i);
    TermineHorsCommun(m_pbyStockage, 0, nNbDim, anAncien, m_anPas, pnDim, nGetTailleElement(), clGetTypeElement(),
                      pclVM);
    // SuitDeplacement would ignore the other types anyway; the test spares them the walk through
    // all dimensions.
    if (clGetTypeElement().wGetTypeMasque() == 36) {
      SuitCommun(m_pbyStockage, pbyNouveau, 0, nNbDim, anAncien, m_anPas, pnDim, anPas, nGetTailleElement(),
                 clGetTypeElement());
    }
  }
  // Freed without ending the common elements: their bytes, and the resources they own, now belong
  // to the new block.
  std::free(m_pbyStockage);
  m_pbyStockage = pbyNouveau;
  m_nCapacite = static_cast<i32>(nCapacite);
  SetDim(nNbDim, pnDim);
  std::copy(anPas, anPas + kNB_DIM_MAX, m_anPas);
  m_nNbElement = static_cast<i32>(nNb);
  ++m_nModification;
  __SuitStockage();
  return true;
}

bool CObjetTableau::bChangeDimensionTableau_USC(int nNbDim, const int* pnDim, CVM* pclVM, CXError* pclErreur) {
  if (nNbDim < 1 || nNbDim > kNB_DIM_MAX) return bErreur(pclErreur, ERR_VM_TABLEAU_NB_INDICE, kNB_DIM_MAX, nNbDim);
  // With the same number of dimensions, elements keep their indexes. With a different number, they
  // keep their order in storage instead: from {2, 3} to {2, 2, 2} the six elements stay first and
  // two new ones follow; from {2, 3} to {4} the last two are ended.
  if (nNbDim == nGetNbDim()) return __bRedimensionne_USC(nNbDim, pnDim, pclVM, pclErreur);
  i64 nNb = 1;
  for (int i = 0; i < nNbDim; ++i) {
    if (pnDim[i] < 0) return bErreur(pclErreur, ERR_VM_DIMENSION_NEGATIVE);
    nNb *= pnDim[i];
    if (nNb > std::numeric_limits<i32>::max()) return bErreur(pclErreur, ERR_VM_MEMOIRE_OPERATION);
  }
  // Seen as one row of its elements (storage order is row-major, so the
  // order does not change), resized as one row, then given its new sizes.
  const int nAncien = nGetNbDim();
  i32 anAncien[kNB_DIM_MAX] = {};
  for (int i = 0; i < nAncien; ++i) anAncien[i] = nGetDim(i);
  i32 anPasAncien[kNB_DIM_MAX] = {};
  std::copy(m_anPas, m_anPas + kNB_DIM_MAX, anPasAncien);
  const int nLigne = m_nNbElement;
  SetDim(1, &nLigne);
  __CalculePas(&nLigne, 1, m_anPas);
  const int nNouveau = static_cast<int>(nNb);
  if (!__bRedimensionne_USC(1, &nNouveau, pclVM, pclErreur)) {
    // The failed resize has touched neither the block nor the count, so restoring the dimensions
    // and strides is enough.
    SetDim(nAncien, anAncien);
    std::copy(anPasAncien, anPasAncien + kNB_DIM_MAX, m_anPas);
    return false;
  }
  SetDim(nNbDim, pnDim);
  __CalculePas(pnDim, nNbDim, m_anPas);
  return true;
}

bool CObjetTableau::__bAgrandissementAutomatique_USC(int nDim, int nDimAffichee, const int* pnIndice, int nBase,
                                                     CVM* pclVM, CXError* pclErreur) {
  // Decides whether an index past the end may enlarge the array, for the caller that found
  // dimension nDim too short. On success the storage has moved and addresses must be computed
  // again.
  const int nNbDim = nGetNbDim();
  int anDim[kNB_DIM_MAX] = {};
  for (int i = 0; i < nNbDim; ++i) anDim[i] = nGetDim(i);
  // Mode 2 enlarges all dimensions that are too short, at once and by any amount. For dimensions
  // {3, 4}, indexes {5, 2} from 1 give {5, 4}; a dimension is not reduced.
  if ((m_nFlags & kFLAG_AGRANDISSEMENT_2) != 0) {
    for (int i = 0; i < nNbDim; ++i) {
      // Turns the index into the size that contains it, whatever the base. From base 0 the largest
      // int would need one more than an int can hold, hence the i64 and the test.
      const i64 n = static_cast<i64>(pnIndice[i]) + 1 - nBase;
      if (n > std::numeric_limits<i32>::max()) return bErreur(pclErreur, ERR_VM_MEMOIRE_OPERATION);
      anDim[i] = std::max(anDim[i], static_cast<int>(n));
    }
    return __bRedimensionne_USC(nNbDim, anDim, pclVM, pclErreur);
  }
  // Mode 1 adds a single position, and only just past the end of one dimension. For dimensions {3,
  // 4} from 1, indexes {4, 2} give {4, 4}, while {5, 2} leaves a hole and {4, 5} overruns two
  // dimensions: both are refused.
  if ((m_nFlags & kFLAG_AGRANDISSEMENT_1) != 0) {
    int nAuBout = 0;
    bool bHors = false;
    for (int i = 0; i < nNbDim; ++i) {
      const i64 p = static_cast<i64>(pnIndice[i]) - nBase;
      if (p == anDim[i]) {
        ++nAuBout;
      } else if (p < 0 || p > anDim[i]) {
        bHors = true;
      }
    }
    if (nAuBout == 1 && !bHors) {
      // nDim is the dimension that was counted: the caller stopped at the first index past its
      // end, and there is exactly one.
      ++anDim[nDim];
      return __bRedimensionne_USC(nNbDim, anDim, pclVM, pclErreur);
    }
  }
  // The index is shown counted from 1, whichever base the caller used.
  return bErreur(pclErreur, ERR_VM_TABLEAU_INDICE, nDimAffichee, nGetDim(nDim),
                 static_cast<int>(static_cast<i64>(pnIndice[nDim]) + 1 - nBase));
}

// Deletes one row, counted from 0. Its elements are ended before the following rows are moved over
// it, since their bytes are lost afterwards.
bool CObjetTableau::__bSupprimeElement_USC(int nLigne, CVM* pclVM, CXError* pclErreur) {
  const int nLignes = nGetNbLigne();
  if (nGetNbDim() == 0 || nLigne < 0 || nLigne >= nLignes) {
    return bErreur(pclErreur, ERR_VM_TABLEAU_INDICE, 1, nLignes, nLigne + 1);
  }
  const i64 nLigneOctets = static_cast<i64>(nGetNbParLigne()) * nGetTailleElement();
  unsigned char* pby = m_pbyStockage + nLigne * nLigneOctets;
  CMemoireKL::TermMemoireTableau(pby, clGetTypeElement(), nullptr, nGetNbParLigne(), pclVM);
  const i64 nApres = (static_cast<i64>(nLignes) - nLigne - 1) * nLigneOctets;
  if (nApres > 0) {
    std::memmove(pby, pby + nLigneOctets, static_cast<size_t>(nApres));
    SuitDeplacement(clGetTypeElement(), nAdresse(pby + nLigneOctets), nAdresse(pby + nLigneOctets + nApres),
                    nAdresse(pby));
  }
  // After the shift the last row is a byte copy of the one before it, or the ended row itself.
  // Clearing it keeps resources from being found twice; the capacity is not reduced.
  std::memset(m_pbyStockage + (nLignes - 1) * nLigneOctets, 0, static_cast<size_t>(nLigneOctets));
  SetDim(0, nLignes - 1);
  m_nNbElement -= nGetNbParLigne();
  ++m_nModification;
  __SuitStockage();  // a loop standing past the new count designates nothing
  return true;
}

// Exchanges the bytes of two rows, counted from 0, without copying or ending any element:
// ownership goes with the bytes. The block and the count stay the same, so m_nModification does
// not move.
bool CObjetTableau::__bEchangeElement_USC(int nA, int nB, CXError* pclErreur) {
  const int nLignes = nGetNbLigne();
  for (int n : {nA, nB}) {
    if (nGetNbDim() == 0 || n < 0 || n >= nLignes) return bErreur(pclErreur, ERR_VM_TABLEAU_INDICE, 1, nLignes, n + 1);
  }
  if (nA == nB) return true;
  const size_t nLigne = static_cast<size_t>(static_cast<i64>(nGetNbParLigne()) * nGetTailleElement());
  CLigneTemporaire tab(nLigne);
  if (tab.data() == nullptr) return bErreur(pclErreur, ERR_VM_MEMOIRE_OPERATION);
  unsigned char* a = m_pbyStockage + nA * nLigne;
  unsigned char* b = m_pbyStockage + nB * nLigne;
  std::memcpy(tab.data(), a, nLigne);
  std::memcpy(a, b, nLigne);
  std::memcpy(b, tab.data(), nLigne);
  // The references go the same way, through the scratch row (which nothing
  // else refers to).
  const CTypeCommun& clType = clGetTypeElement();
  // Three steps are needed. Redirecting a's references straight to b would mix them with those
  // already on b, and the next step would carry both groups to a.
  SuitDeplacement(clType, nAdresse(a), nAdresse(a + nLigne), nAdresse(tab.data()));
  SuitDeplacement(clType, nAdresse(b), nAdresse(b + nLigne), nAdresse(a));
  SuitDeplacement(clType, nAdresse(tab.data()), nAdresse(tab.data() + nLigne), nAdresse(b));
  return true;
}

// nVers is the row's final position, and the rows between shift by one. With rows A B C D, moving
// 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C.
bool CObjetTableau::__bDeplaceElement_USC(int nDe, int nVers, CXError* pclErreur) {
  const int nLignes = nGetNbLigne();
  for (int n : {nDe, nVers}) {
    if (nGetNbDim() == 0 || n < 0 || n >= nLignes) return bErreur(pclErreur, ERR_VM_TABLEAU_INDICE, 1, nLignes, n + 1);
  }
  if (nDe == nVers) return true;
  const size_t nLigne = static_cast<size_t>(static_cast<i64>(nGetNbParLigne()) * nGetTailleElement());
  CLigneTemporaire tab(nLigne);
  if (tab.data() == nullptr) return bErreur(pclErreur, ERR_VM_MEMOIRE_OPERATION);
  const CTypeCommun& clType = clGetTypeElement();
  unsigned char* const pby = m_pbyStockage;
  std::memcpy(tab.data(), pby + nDe * nLigne, nLigne);
  // The moving row's references are parked on the scratch row before the others shift, so that
  // they are not confused with those of the row that takes its place.
  SuitDeplacement(clType, nAdresse(pby + nDe * nLigne), nAdresse(pby + (nDe + 1) * nLigne), nAdresse(tab.data()));
  if (nDe < nVers) {
    std::memmove(pby + nDe * nLigne, pby + (nDe + 1) * nLigne, (nVers - nDe) * nLigne);
    SuitDeplacement(clType, nAdresse(pby + (nDe + 1) * nLigne), nAdresse(pby + (nVers + 1) * nLigne),
                    nAdresse(pby + nDe * nLigne));
  } else {
    // The ranges overlap when more than one row shifts, hence memmove; the row overwritten at nDe
    // is already in the scratch row.
    std::memmove(pby + (nVers + 1) * nLigne, pby + nVers * nLigne, (nDe - nVers) * nLigne);
    SuitDeplacement(clType, nAdresse(pby + nVers * nLigne), nAdresse(pby + nDe * nLigne),
                    nAdresse(pby + (nVers + 1) * nLigne));
  }
  std::memcpy(pby + nVers * nLigne, tab.data(), nLigne);
  SuitDeplacement(clType, nAdresse(tab.data()), nAdresse(tab.data() + nLigne), nAdresse(pby + nVers * nLigne));
  return true;
}

// Inserts copies of all the source's rows at nPosition. The element types must be identical and
// the dimensions after the first equal, so that a source row has the size of a row here; the
// number of rows is free.
bool CObjetTableau::__bRecopieElementsDansTableau_USC(CObjetTableau* pclSource, int nPosition, CVM* pclVM,
                                                      CXError* pclErreur) {
  if (!CTypeCommun::s_bIdentique(clGetTypeElement(), pclSource->clGetTypeElement())) {
    return bErreur(pclErreur, ERR_VM_TABLEAU_RECOPIE_TYPE);
  }
  if (pclSource->nGetNbDim() != nGetNbDim()) return bErreur(pclErreur, ERR_VM_TABLEAU_RECOPIE_TAILLE);
  for (int i = 1; i < nGetNbDim(); ++i) {
    if (pclSource->nGetDim(i) != nGetDim(i)) return bErreur(pclErreur, ERR_VM_TABLEAU_RECOPIE_TAILLE);
  }
  const int nNbSource = pclSource->m_nNbElement;
  if (nNbSource == 0 || pclSource->nGetNbLigne() == 0) return true;
  // The source's rows as they were (the source may be this array).
  const i64 nOctets = static_cast<i64>(nNbSource) * nGetTailleElement();
  // A byte copy, not a new set of elements: it owns nothing and is not ended. It is needed because
  // the insertion may shift or reallocate the very storage being read when the source is this
  // array.
  std::vector<unsigned char> tabCopie(pclSource->m_pbyStockage, pclSource->m_pbyStockage + nOctets);
  const int nLignesSource = pclSource->nGetNbLigne();
  unsigned char* pby = __pbyInsereElements_USC(nPosition, nLignesSource, pclVM, pclErreur);
  if (pby == nullptr) return false;
  // The first row was initialised by the insertion: the copy goes over
  // blank memory.
  CMemoireKL::TermMemoireTableau(pby, clGetTypeElement(), nullptr, nGetNbParLigne(), pclVM);
  std::memset(pby, 0, static_cast<size_t>(static_cast<i64>(nGetNbParLigne()) * nGetTailleElement()));
  // Makes true copies of the elements, so that both arrays own theirs.
  return CMemoireKL::bCopieMemoireVierge(pby, tabCopie.data(), clGetTypeElement(), L"", &clGetAttributs(), nNbSource,
                                         pclVM, pclErreur);
}

// ---- Text to array -----------------------------------------------------------------------------

bool CObjetTableau::__bChaineVersTableau_USC(const wchar_t* pszTexte, const wchar_t* pszSepLigne,
                                             const wchar_t* pszSepColonne, int nLignes, int nColonnes, CVM* pclVM,
                                             CXError* pclErreur) {
  // Fills a one- or two-dimensional array from text cut by a line and a column separator, to sizes
  // given by the caller. With separators ; and , the text 1,2;3 read as 2 by 2 gives 1 and 2, then
  // 3, and the last element keeps its initial value.
  const int nNbDim = nGetNbDim();
  if (nNbDim < 1 || nNbDim > 2) return bErreur(pclErreur, ERR_VM_TABLEAU_NB_INDICE, nNbDim, nNbDim == 0 ? 1 : 2);
  // The elements are released and reinitialised.
  int anZero[kNB_DIM_MAX] = {};
  // Resized to zero first: a direct resize would keep the old values in the common part, and they
  // would show wherever the text has no field.
  if (!__bRedimensionne_USC(nNbDim, anZero, pclVM, pclErreur)) return false;
  int anDim[2] = {nLignes, nColonnes};
  if (!__bRedimensionne_USC(nNbDim, anDim, pclVM, pclErreur)) return false;
  const CMemoireKL::EConvertibleChaine e = CMemoireKL::eTypeConvertibleChaine(clGetTypeElement());
  const std::wstring sTexte = pszTexte != nullptr ? pszTexte : L"";
  const std::wstring sLigne = pszSepLigne != nullptr ? pszSepLigne : L"";
  const std::wstring sColonne = pszSepColonne != nullptr ? pszSepColonne : L"";
  if (e == CMemoireKL::ECC_STRUCTURE) {
    // Each line goes to one structure, its fields to the members in order.
    if (nNbDim != 1) return bErreur(pclErreur, ERR_VM_TABLEAU_CHAINE_STRUCTURE);
    auto* pclClasse = dynamic_cast<CKLClass*>(clGetTypeElement().pclGetTypeStructure());
    if (pclClasse == nullptr) {
      CConversionInvalide(static_cast<u16>(16), clGetTypeElement()).RemplitErreur(pclErreur, kUEL_TYPE_ELEMENT);
      return false;
    }
    size_t nPos = 0;
    for (int r = 0; r < nLignes; ++r) {
      // The last line takes all the remaining text, further line separators included. An empty
      // separator also gives the whole remainder to the current line, since searching for an empty
      // string would match at once.
      size_t nFinLigne = r == nLignes - 1 || sLigne.empty() ? std::wstring::npos : sTexte.find(sLigne, nPos);
      if (nFinLigne == std::wstring::npos) nFinLigne = sTexte.size();
      // After the last line found, nPos stands past the end of the text by the length of the
      // separator. It is brought back to the end, because substr throws beyond it; the lines that
      // remain are then read as empty.
      const size_t nDebutLigne = std::min(nPos, sTexte.size());
      const std::wstring sLue = sTexte.substr(nDebutLigne, nFinLigne - nDebutLigne);
      unsigned char* pbyMembres = s_pbyMembresStructure(clGetTypeElement(), pbyGetAdresseStructure(r));
      // An element whose structure is absent has no members to fill: its line is passed over,
      // without error.
      if (pbyMembres != nullptr &&
          !pclClasse->bConvertitChaineEnMembresClasse(pbyMembres, sLue.c_str(), sColonne.c_str(), nColonnes, pclVM,
                                                      pclErreur)) {
        return false;
      }
      nPos = nFinLigne + sLigne.size();
    }
    return true;
  }
  if (static_cast<int>(e) != 0 && static_cast<int>(e) != 1) {
    CConversionInvalide(static_cast<u16>(16), clGetTypeElement()).RemplitErreur(pclErreur, kUEL_TYPE_ELEMENT);
    return false;
  }
  // A one-dimensional array takes one field per line, so the column separator is not searched for
  // and remains in the text.
  const int nCols = nNbDim == 2 ? nColonnes : 1;
  size_t nPos = 0;
  for (int r = 0; r < nLignes; ++r) {
    size_t nFinLigne = r == nLignes - 1 || sLigne.empty() ? std::wstring::npos : sTexte.find(sLigne, nPos);
    if (nFinLigne == std::wstring::npos) nFinLigne = sTexte.size();
    const size_t nDebutLigne = std::min(nPos, sTexte.size());
    size_t nChamp = nDebutLigne;
    for (int c = 0; c < nCols; ++c) {
      size_t nFinChamp = nFinLigne;
      bool bSuite = false;
      // The last column takes the rest of its line, separators included, like the last line with
      // the rest of the text.
      if (c < nCols - 1 && !sColonne.empty()) {
        // A separator wholly within the line, as the columns of the first
        // line are counted: the search goes no further, so that lines
        // shorter than the first are not each read to the end of the text,
        // and a separator that runs into the line's end cuts nothing.
        const std::wstring_view svLigne(sTexte.data() + nChamp, nFinLigne - nChamp);
        const size_t n = svLigne.find(sColonne);
        if (n != std::wstring_view::npos) {
          nFinChamp = nChamp + n;
          bSuite = true;
        }
      }
      const std::wstring sChamp = sTexte.substr(nChamp, nFinChamp - nChamp);
      const int anIndice[2] = {r, c};
      // The array was just resized to these very sizes, so the indexes lie inside it; no error is
      // asked for.
      unsigned char* pby = __pbyGetAdresseElement_USC(nullptr, nNbDim, 1, anIndice, 0, pclVM, nullptr);
      if (pby != nullptr) {
        CXYString<wchar_t> s(sChamp.c_str());
        CAny clValeur;
        clValeur.__SetType(16);
        clValeur.pclGetKind()->SetValue(&s);
        clValeur.SetFlags(0);
        CVariable* pclVar = CVariable::s_pclCreeVarTemp(clGetTypeElement(), pby, nullptr, &clGetAttributs(), 0);
        if (pclVar != nullptr) {
          // A field that the element type cannot take fails the reading
          // with the conversion's error; the fields before it stay.
          const bool bAffecte = pclVar->vbAffecteAny(clValeur, pclVM, pclErreur);
          // The temporary variable is released before the result is tested, so that it is given
          // back on failure too.
          pclVar->vRelease();
          if (!bAffecte) return false;
        }
      }
      // A line with fewer fields than columns ends here, and its remaining elements keep their
      // initial value. An empty line still assigns an empty text to its first element.
      if (!bSuite) break;
      nChamp = nFinChamp + sColonne.size();
    }
    nPos = nFinLigne + sLigne.size();
  }
  return true;
}

// ---- Shape checks ----------------------------------------------------------------------------

bool CObjetTableau::s_bDimensionsCompatibles(const CKLCommunArray& clDeclare, const CKLCommunArray& clDonne,
                                             CXError* pclErreur) {
  // The numbers of dimensions are compared first, as the loop below reads both shapes at the same
  // positions.
  if (clDeclare.nGetNbDim() != clDonne.nGetNbDim()) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_NB_DIMENSION, clDonne.nGetNbDim(), clDeclare.nGetNbDim());
    }
    return false;
  }
  for (int i = 0; i < clDeclare.nGetNbDim(); ++i) {
    // An open dimension accepts any size. Declared as {open, 3}, the shape {7, 3} is accepted,
    // while {7, 4} is refused with dimension 2, size 4 given and 3 declared.
    if (clDeclare.nGetDim(i) != CKLCommunArray::kDIM_OUVERTE && clDeclare.nGetDim(i) != clDonne.nGetDim(i)) {
      if (pclErreur != nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_DIMENSION, i + 1, clDonne.nGetDim(i), clDeclare.nGetDim(i));
      }
      return false;
    }
  }
  return true;
}

bool CObjetTableau::bVerifieDescription(const CKLCommunArray& clDescription, CXError* pclErreur) const {
  // A description without dimensions accepts any array, and its element type is not compared
  // either.
  if (clDescription.nGetNbDim() == 0) return true;
  if (!CTypeCommun::s_bIdentique(clDescription.clGetTypeElement(), clGetTypeElement())) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_TYPE_ELEMENT);
    return false;
  }
  return s_bDimensionsCompatibles(clDescription, *this, pclErreur);
}

unsigned char* CObjetTableau::s_pbyMembresStructure(const CTypeCommun& clType, unsigned char* pbyElement) {
  // With the 0x1000 bit the element holds a pointer to a dynamic structure, and the members are in
  // that object's memory; otherwise the element's own memory holds them. The result is null when
  // no structure is attached.
  if (pbyElement == nullptr || (clType.wGetTypeMasque() & 0x1000) == 0) return pbyElement;
  auto* pcl = static_cast<CObjetStructureDynamique*>(CMemoireKL::s_pLitPointeur(pbyElement));
  return pcl != nullptr ? pcl->pbyGetMemoire() : nullptr;
}

bool CObjetTableau::bEmpileElement_USC(unsigned char* pbyBase, int n, CSLevel* pclNiveau, CVM*, CXError* pclErreur) {
  // A shared array's element is never pushed over its memory: another
  // thread may move the storage under the slot.
  if ((m_nFlags & kFLAG_PARTAGE) != 0) {
    RemplitErreurInterne(pclErreur, kIE_EMPILE_PARTAGE, 0);
    return false;
  }
  // n counts elements from 0 in storage order, whatever the number of dimensions. In a 3 by 4
  // array, n = 6 is the third element of the second row.
  const i64 nTotal = static_cast<i64>(nGetNbLigne()) * nGetNbParLigne();
  unsigned char* pby = pbyBase != nullptr ? pbyBase : m_pbyStockage;
  if (pby == nullptr || n < 0 || n >= nTotal) {
    return bErreur(pclErreur, ERR_VM_TABLEAU_INDICE, 1, static_cast<int>(nTotal), n + 1);
  }
  const CTypeCommun& clType = clGetTypeElement();
  // The slot is filled with the full type word, not the masked one, so the null flag goes with it.
  return pclNiveau->bFill(pby + static_cast<i64>(n) * nGetTailleElement(), clType.wGetType(), &clType, pclErreur);
}

}  // namespace vj
