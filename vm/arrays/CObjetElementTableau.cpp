/*
 * Provides views on single array elements that survive a resize of the array, and picks the object
 * that represents a value held in typed memory. A view keeps the array, its indexes, the element's
 * address and the array's modification count at the time that address was found. Operations on it
 * enter through one common frame, which checks access to a shared array and finds the address
 * again when the count has moved, then call the inherited variable code. The array's accessor
 * functions create these views, whose memory is recycled through per-thread free lists.
 */
#include "vm/arrays/CObjetElementTableau.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CKLClass.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CFaceTableauVariant.h"
#include "vm/classes/CObjetClasse.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/types/CMemoireKL.h"
#include "vm/utilities/CRecyclageThread.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

// ---- Recycling ------------------------------------------------------------------------------------

std::atomic<unsigned int> CObjetElementTableau::ms_dwIndexRecycleur{recyclage::POOL_ELEMENT_TABLEAU};
std::atomic<unsigned int> CObjetElementTableau::ms_dwIndexTlsTabRecycleur{0};

// The pool number is stored first because allocation and release read it to find their list. The
// calling thread's list, if it exists, is emptied and given its limit at once. A maximum of 0 or
// less becomes 0, which turns recycling off: a released block then finds the list already full and
// goes to the heap.
void CObjetElementTableau::InitRecyclage(unsigned int nPool, unsigned int nCleThread, int nMaximum) {
  ms_dwIndexRecycleur.store(nPool, std::memory_order_relaxed);
  ms_dwIndexTlsTabRecycleur.store(nCleThread, std::memory_order_relaxed);
  CRecyclageThread::s_SetMaximum(nPool, nMaximum);
  if (STPoolRecyclage* pst = CRecyclageThread::s_pstGetPool(nPool)) {
    CRecyclageThread::s_VidePool(pst);
    pst->nMax = nMaximum > 0 ? static_cast<u32>(nMaximum) : 0;
  }
}

namespace {

// The calling thread's free list of the class's pool.
STPoolRecyclage* pstPoolDuThread() {
  // Relaxed order is enough, as the index is a plain number that publishes no other data. The
  // result may be null, and the callers test for it.
  return CRecyclageThread::s_pstGetPool(CObjetElementTableau::ms_dwIndexRecycleur.load(std::memory_order_relaxed));
}

}  // namespace

// Empties the list of the calling thread alone; blocks kept by other threads stay where they are.
// The parameter is not used.
void CObjetElementTableau::TermRecyclage(signed char) {
  if (STPoolRecyclage* pst = pstPoolDuThread()) CRecyclageThread::s_VidePool(pst);
}

// Takes the head of the free list, or the heap when the list is empty or absent. The size test
// keeps the blocks interchangeable: an object of another size must not receive a block cut for
// this class.
void* CObjetElementTableau::operator new(std::size_t n) {
  STPoolRecyclage* pst = n == sizeof(CObjetElementTableau) ? pstPoolDuThread() : nullptr;
  if (pst != nullptr && pst->pTete != nullptr) {
    void* p = pst->pTete;
    // A free block stores the address of the next one in its own first bytes, so the list needs no
    // memory besides the blocks. The link must be read before the block is handed out and
    // overwritten.
    pst->pTete = *static_cast<void**>(p);
    --pst->nNb;
    return p;
  }
  return ::operator new(n);
}

// Puts the block on the list of the thread that deletes it, whichever thread allocated it. Both
// routes are valid for a block, since the ones on the list came from the global operator new in
// the first place.
void CObjetElementTableau::operator delete(void* p, std::size_t n) noexcept {
  if (p == nullptr) return;
  STPoolRecyclage* pst = n == sizeof(CObjetElementTableau) ? pstPoolDuThread() : nullptr;
  // With a limit of 2 and two blocks already kept, a third goes back to the heap. A size that
  // differs from the class's also ends here, through the null pool.
  if (pst == nullptr || pst->nNb >= pst->nMax) {
    ::operator delete(p);
    return;
  }
  *static_cast<void**>(p) = pst->pTete;
  // The old head has just been written into the block, so it can now become the head; in the
  // opposite order the rest of the list would be lost.
  pst->pTete = p;
  ++pst->nNb;
}

// ---- Life ------------------------------------------------------------------------------------------

CObjetElementTableau::CObjetElementTableau(CObjetTableau* pclTableau, unsigned char* pbyElement, int nNbIndice,
                                           const int* pnIndice, bool bVerrou)
    : CVariableSpecial(kFLAGS_TEMPORAIRE_ELEMENT, pclTableau->clGetTypeElement(), pbyElement, nullptr,
                       &pclTableau->clGetAttributs()),
      m_pclTableau(pclTableau),
      m_nModification(pclTableau->nGetCompteurModification()),
      m_nNbIndice(nNbIndice < 0 ? 0 : (nNbIndice > kNB_INDICE_MAX ? kNB_INDICE_MAX : nNbIndice)),
      m_bVerrou(bVerrou) {
  // Taken after the initialisers have read the array's type, attributes and modification count, so
  // the caller must hold the array during construction. The address passed in must be current too,
  // because the count noted with it is the present one.
  m_pclTableau->vAddRef();
  // Copies the bounded number of indexes: a negative count has become 0 and copies nothing, and a
  // count above kNB_INDICE_MAX keeps the leading ones. The copy lets callers pass the address of a
  // local.
  std::memcpy(m_anIndice, pnIndice, sizeof(i32) * static_cast<size_t>(m_nNbIndice));
}

CObjetElementTableau::~CObjetElementTableau() { m_pclTableau->LibereReference(nullptr); }

CGeneriqueObjet* CObjetElementTableau::vpiCopie() {
  auto* pcl = new CObjetElementTableau(m_pclTableau, m_pbyMemoire, m_nNbIndice, m_anIndice, m_bVerrou);
  // The constructor stamped the copy with the array's present count, but the address copied may be
  // older. If this view dates from count 5 and the array is at 7, a copy marked 7 would use a
  // stale address; marked 5, it looks the element up again on first use.
  pcl->m_nModification = m_nModification;
  return pcl;
}

// ---- The frame ----------------------------------------------------------------------------------------

bool CObjetElementTableau::__bEntre(XISectionCritiqueRelease& clSection, CVM* pclVM, CXError* pclErreur) {
  // Access comes before the count test, so that for a shared array the test and the operation that
  // follows run under the same hold. The section belongs to the caller for that reason: it must
  // outlive this call.
  if (m_bVerrou &&
      CObjetTableau::s_eValideAcces(m_pclTableau, CObjetTableau::kDEMANDE_ERREUR, clSection, pclVM, pclErreur) != 0) {
    return false;
  }
  // An equal count means the storage has not moved, and the saved address is used without a
  // lookup.
  if (m_pclTableau->nGetCompteurModification() != m_nModification) {
    // The array freed or released under the view (its storage gone, its
    // sizes kept): the access check's error, the old storage never touched.
    if (m_pclTableau->wGetEtat() != CObjetTableau::kETAT_VALIDE) {
      // The error object is optional, as vOperationReflexion enters without one; the refusal
      // itself is carried by the false returned below.
      if (pclErreur != nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo0, m_pclTableau->wGetEtat() == CObjetTableau::kETAT_LIBERE
                                                        ? static_cast<unsigned int>(ERR_VM_TABLEAU_LIBERE)
                                                        : CObjetTableau::kERREUR_PAS_TABLEAU);
      }
      return false;
    }
    // Looks up the saved indexes, so the view follows a position and not a value: a view on index
    // 3 designates whatever is at index 3 now.
    unsigned char* pby =
        m_pclTableau->__pbyGetAdresseElement_USC(nullptr, m_nNbIndice, 1, m_anIndice, 1, pclVM, pclErreur);
    // When the index no longer exists, the old address and count are both kept. The counts still
    // differ, so the next operation tries the lookup again instead of using the old address.
    if (pby == nullptr) return false;
    m_pbyMemoire = pby;
    // Updated together with the address: the pair states that this address was right at this
    // count.
    m_nModification = m_pclTableau->nGetCompteurModification();
  }
  return true;
}

// Each operation: the frame, then the variable's own (V) or the special
// variable's (S); the access given back when the holder goes.
#define VJ_CADRE(echec)                            \
  XISectionCritiqueRelease clSection;              \
  if (!__bEntre(clSection, pclVM, pclErreur)) return echec

// Has no failure value to return, so the frame is written out. When entry is refused, clNom is
// left as it was received.
void CObjetElementTableau::vRemplitNomType(CTString& clNom, CVM* pclVM, CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (!__bEntre(clSection, pclVM, pclErreur)) return;
  CVariable::vRemplitNomType(clNom, pclVM, pclErreur);
}
int CObjetElementTableau::vnGetSize(CVM* pclVM, CXError* pclErreur) {
  // A refused entry is reported as size 0.
  VJ_CADRE(0);
  return CVariable::vnGetSize(pclVM, pclErreur);
}
bool CObjetElementTableau::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  // The frame has to come first, since it may replace the address that the inherited code works
  // on. It declares the section as a local of this method, so a shared array stays held during the
  // call below.
  VJ_CADRE(false);
  return CVariableSpecial::vbAffecte(pclNiveau, pclVM, pclErreur, nFlags);
}
bool CObjetElementTableau::vbAffecteSousElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM,
                                                CXError* pclErreur) {
  // clIndices are indices into the element's own value; the indexes that locate the element in the
  // array were dealt with by the frame.
  VJ_CADRE(false);
  return CVariableSpecial::vbAffecteSousElement(pclNiveau, clIndices, pclVM, pclErreur);
}
bool CObjetElementTableau::vbAffecteAny(const CAny& clValeur, CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(false);
  return CVariableSpecial::vbAffecteAny(clValeur, pclVM, pclErreur);
}
bool CObjetElementTableau::vbAffecteValeurAny(const CAny& clValeur, STAccesIndice* pstIndice, CVM* pclVM,
                                              CXError* pclErreur) {
  VJ_CADRE(false);
  return CVariableSpecial::vbAffecteValeurAny(clValeur, pstIndice, pclVM, pclErreur);
}
bool CObjetElementTableau::vbRecupereValeurAny(CAny& clValeur, STAccesIndice* pstIndice, CVM* pclVM,
                                               CXError* pclErreur) {
  // On a refused entry clValeur is not written, so the result must be tested before it is read.
  VJ_CADRE(false);
  return CVariableSpecial::vbRecupereValeurAny(clValeur, pstIndice, pclVM, pclErreur);
}
bool CObjetElementTableau::vbForceCopie(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(false);
  return CVariableSpecial::vbForceCopie(pclNiveau, pclVM, pclErreur);
}
bool CObjetElementTableau::vbReferenceElement(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(false);
  return CVariableSpecial::vbReferenceElement(pclNiveau, pclVM, pclErreur);
}
bool CObjetElementTableau::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  VJ_CADRE(false);
  return CVariableSpecial::vbEmpile(pclNiveau, pclVM, pclErreur, nFlags);
}
bool CObjetElementTableau::vbEmpileSousElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM,
                                               CXError* pclErreur) {
  VJ_CADRE(false);
  return CVariableSpecial::vbEmpileSousElement(pclNiveau, clIndices, pclVM, pclErreur);
}
bool CObjetElementTableau::vbRecupereDoubleGRF(double* pdValeur, STAccesIndice* pstIndice, CVM* pclVM,
                                               CXError* pclErreur) {
  VJ_CADRE(false);
  return CVariableSpecial::vbRecupereDoubleGRF(pdValeur, pstIndice, pclVM, pclErreur);
}
bool CObjetElementTableau::vbRecupereChaineGRF(CXYString<wchar_t>* pclValeur, STAccesIndice* pstIndice, CVM* pclVM,
                                               CXError* pclErreur) {
  VJ_CADRE(false);
  return CVariableSpecial::vbRecupereChaineGRF(pclValeur, pstIndice, pclVM, pclErreur);
}
bool CObjetElementTableau::vbIncremente(CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(false);
  // The qualified name matters twice: an unqualified call would come back to this method without
  // end, and naming CVariable goes past an override in CVariableSpecial, if there is one.
  return CVariable::vbIncremente(pclVM, pclErreur);
}
bool CObjetElementTableau::vbDecremente(CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(false);
  return CVariable::vbDecremente(pclVM, pclErreur);
}
bool CObjetElementTableau::vbIncrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(false);
  return CVariable::vbIncrementeValeur(pclNiveau, pclVM, pclErreur);
}
bool CObjetElementTableau::vbDecrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(false);
  return CVariable::vbDecrementeValeur(pclNiveau, pclVM, pclErreur);
}
CGeneriqueObjet* CObjetElementTableau::vpclCreeProprieteIndice(int nPropriete, CVM* pclVM, CXError* pclErreur) {
  // The hold ends when this method returns: it covers the making of the property object, not later
  // uses of it.
  VJ_CADRE(nullptr);
  return CVariableSpecial::vpclCreeProprieteIndice(nPropriete, pclVM, pclErreur);
}
CGeneriqueObjet* CObjetElementTableau::vpclCreeProprieteGenerique(STProprieteGenerique& stPropriete, CVM* pclVM,
                                                                  CXError* pclErreur) {
  VJ_CADRE(nullptr);
  return CVariableSpecial::vpclCreeProprieteGenerique(stPropriete, pclVM, pclErreur);
}
CGeneriqueObjet* CObjetElementTableau::vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM,
                                                                CXError* pclErreur) {
  VJ_CADRE(nullptr);
  return CVariable::vpclGetSousElementIndice(clIndices, pclVM, pclErreur);
}
CGeneriqueObjet* CObjetElementTableau::vpclGetSousElementNom(const CNomStandard& clNom, CVM* pclVM,
                                                             CXError* pclErreur) {
  VJ_CADRE(nullptr);
  return CVariable::vpclGetSousElementNom(clNom, pclVM, pclErreur);
}
STObjetDerriere<CObjetTableau> CObjetElementTableau::vpclGetTableau(CVM* pclVM, CXError* pclErreur) {
  // The failure value is an empty, value-initialised structure, as the return type is not a plain
  // pointer.
  VJ_CADRE(STObjetDerriere<CObjetTableau>{});
  return CVariable::vpclGetTableau(pclVM, pclErreur);
}
STObjetDerriere<CObjetAssociatif> CObjetElementTableau::vpclGetTableauAssoc(CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(STObjetDerriere<CObjetAssociatif>{});
  return CVariable::vpclGetTableauAssoc(pclVM, pclErreur);
}
CObjetConteneur* CObjetElementTableau::vpclGetConteneurBase(CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(nullptr);
  return CVariable::vpclGetConteneurBase(pclVM, pclErreur);
}
bool CObjetElementTableau::vbGetAdresse(unsigned char*& pbyAdresse, CVM* pclVM, CXError* pclErreur) {
  // The raw address given out does not follow the array as the view does. Once the array is
  // resized, it must be asked for again.
  VJ_CADRE(false);
  return CVariable::vbGetAdresse(pbyAdresse, pclVM, pclErreur);
}
unsigned char* CObjetElementTableau::vpbyGetAdresseReelle(CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(nullptr);
  return CVariable::vpbyGetAdresseReelle(pclVM, pclErreur);
}
IObjetAPCode* CObjetElementTableau::vpiGetObjetAPCode(CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(nullptr);
  return CVariable::vpiGetObjetAPCode(pclVM, pclErreur);
}
int CObjetElementTableau::veGetObjetAPCode(IObjetAPCode** ppi, CVM* pclVM, CXError* pclErreur) {
  // A refused entry answers kVE_ECHEC and leaves the out pointer unwritten.
  VJ_CADRE(static_cast<int>(kVE_ECHEC));
  return CVariable::veGetObjetAPCode(ppi, pclVM, pclErreur);
}
bool CObjetElementTableau::vbIsNull(signed char& bNull, CVM* pclVM, CXError* pclErreur) {
  // false means that the question could not be answered, not that the value is non-null; bNull is
  // then unwritten.
  VJ_CADRE(false);
  return CVariable::vbIsNull(bNull, pclVM, pclErreur);
}
bool CObjetElementTableau::vbConversionBinaire(CKLBIN* pclBinaire, CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(false);
  return CVariable::vbConversionBinaire(pclBinaire, pclVM, pclErreur);
}
bool CObjetElementTableau::vbLibereDynamique(CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(false);
  return CVariable::vbLibereDynamique(pclVM, pclErreur);
}
int CObjetElementTableau::vnSerialiseValeur(CSimpleBuffer* pclBuffer, unsigned int nOptions, CVM* pclVM,
                                            CXError* pclErreur, int* pnForme) {
  // On a refused entry the result is 0 and neither the buffer nor pnForme is touched.
  VJ_CADRE(0);
  return CVariable::vnSerialiseValeur(pclBuffer, nOptions, pclVM, pclErreur, pnForme);
}
int CObjetElementTableau::vnDeserialiseValeur(const CSimpleBuffer* pclBuffer, unsigned int nOptions, CVM* pclVM,
                                              CXError* pclErreur, int* pnForme) {
  VJ_CADRE(0);
  return CVariable::vnDeserialiseValeur(pclBuffer, nOptions, pclVM, pclErreur, pnForme);
}
bool CObjetElementTableau::vbAffecteFormat(const unsigned char* pby, unsigned long nTaille, const wchar_t* pszFormat,
                                           CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(false);
  return CVariable::vbAffecteFormat(pby, nTaille, pszFormat, pclVM, pclErreur);
}
bool CObjetElementTableau::vbRecupereFormat(const unsigned char** ppby, unsigned long* pnTaille,
                                            const wchar_t* pszFormat, CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(false);
  return CVariable::vbRecupereFormat(ppby, pnTaille, pszFormat, pclVM, pclErreur);
}
bool CObjetElementTableau::vbAffecteBIN(const unsigned char* pby, unsigned long nTaille, CVM* pclVM,
                                        CXError* pclErreur) {
  VJ_CADRE(false);
  return CVariable::vbAffecteBIN(pby, nTaille, pclVM, pclErreur);
}
bool CObjetElementTableau::vbRecupereBIN(const unsigned char** ppby, unsigned long* pnTaille, CVM* pclVM,
                                         CXError* pclErreur) {
  // The out pointer and size keep their previous content when entry is refused.
  VJ_CADRE(false);
  return CVariable::vbRecupereBIN(ppby, pnTaille, pclVM, pclErreur);
}
int CObjetElementTableau::veGetInstance(CInstanceClasse*& pclInstance, CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(static_cast<int>(kVE_ECHEC));
  return CVariable::veGetInstance(pclInstance, pclVM, pclErreur);
}
CObjetDINO* CObjetElementTableau::vpclAsCObjetDINO(CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(nullptr);
  return CVariable::vpclAsCObjetDINO(pclVM, pclErreur);
}
CObjetDINO* CObjetElementTableau::vpclGetObjetDINO(CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(nullptr);
  return CVariable::vpclGetObjetDINO(pclVM, pclErreur);
}
bool CObjetElementTableau::vbRAZMemoire(int nOptions, CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(false);
  return CVariable::vbRAZMemoire(nOptions, pclVM, pclErreur);
}
int CObjetElementTableau::veCompareTableauValeur(const STTabAny& tabValeurs, CTString* pclTexte, CVM* pclVM,
                                                 CXError* pclErreur) {
  // Uses the comparison's own failure value, so that a refused entry is not mistaken for a
  // comparison result.
  VJ_CADRE(CObjetTableau::kCOMPARAISON_ECHEC);
  return CVariable::veCompareTableauValeur(tabValeurs, pclTexte, pclVM, pclErreur);
}
bool CObjetElementTableau::vbGetInterfaceGenerique(unsigned int nInterface, IInterfaceObjetBase*& pi, CVM* pclVM,
                                                   CXError* pclErreur) {
  VJ_CADRE(false);
  return CVariable::vbGetInterfaceGenerique(nInterface, pi, pclVM, pclErreur);
}
int CObjetElementTableau::veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM* pclVM,
                                               CXError* pclErreur) {
  VJ_CADRE(static_cast<int>(kVE_ECHEC));
  return CVariableSpecial::veConstruitGenerique(pclConstructeur, pclVM, pclErreur);
}
bool CObjetElementTableau::vbCreeInstance(CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(false);
  return CVariable::vbCreeInstance(clInstance, pclVM, pclErreur);
}
bool CObjetElementTableau::vbCreeInstanceSousElement(CManipuleInstance& clInstance, CIndiceSubElem& clIndices,
                                                     CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(false);
  return CVariableSpecial::vbCreeInstanceSousElement(clInstance, clIndices, pclVM, pclErreur);
}
IObjetBase* CObjetElementTableau::vpiGetIObjetBase(CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(nullptr);
  return CVariable::vpiGetIObjetBase(pclVM, pclErreur);
}
CLiaisonSource* CObjetElementTableau::vpclGetLiaisonSource(CVM* pclVM, CXError* pclErreur) {
  VJ_CADRE(nullptr);
  return CVariable::vpclGetLiaisonSource(pclVM, pclErreur);
}
CGeneriqueAccesPropriete* CObjetElementTableau::vpclConstruitPropriete(const CNomStandard& clNom,
                                                                       EOperateurPropriete eOperateur, CVM* pclVM,
                                                                       CXError* pclErreur) {
  VJ_CADRE(nullptr);
  return CVariable::vpclConstruitPropriete(clNom, eOperateur, pclVM, pclErreur);
}
// The signature carries neither a machine nor an error, so the frame is entered with null for
// both. A refused entry is therefore silent and leaves clOperation unchanged.
void CObjetElementTableau::vOperationReflexion(COperationReflexion& clOperation) {
  CVM* pclVM = nullptr;
  CXError* pclErreur = nullptr;
  XISectionCritiqueRelease clSection;
  if (!__bEntre(clSection, pclVM, pclErreur)) return;
  CVariable::vOperationReflexion(clOperation);
}

#undef VJ_CADRE

// ---- The element accessor of arrays ------------------------------------------------------------------

template <typename T>
T* CObjetTableau::__pclGetAccesseurElement_USC(unsigned char* pbyBase, int nNbIndice, int nPremiereDim,
                                               const int* pnIndice, CVM* pclVM, CXError* pclErreur) {
  // The address is found first, so indexes that designate no element end here with null and no
  // view is created.
  unsigned char* pby = __pbyGetAdresseElement_USC(pbyBase, nNbIndice, nPremiereDim, pnIndice, 1, pclVM, pclErreur);
  if (pby == nullptr) return nullptr;
  CGeneriqueObjet* pcl = __pclCreeAccesseurElement(pby, nNbIndice, pnIndice);
  if constexpr (std::is_same_v<T, CGeneriqueObjet>) {
    return pcl;
  } else {
    // The cast relies on __pclCreeAccesseurElement returning a CObjetElementTableau, which is a
    // variable; another kind of accessor there would break it.
    auto* pclVariable = static_cast<CVariable*>(pcl);
    IObjetBase* pi = pclVariable->vpiGetObjetBase();
    // Drops the reference received at creation, leaving the caller with the face alone. The face
    // must be obtained before this, while the view is still held.
    pcl->vRelease();
    return pi;
  }
}

// The shared flag is read once, here: it decides for the view's whole life whether its operations
// go through the access check. The caller receives the new view's reference.
CGeneriqueObjet* CObjetTableau::__pclCreeAccesseurElement(unsigned char* pby, int nNbIndice, const int* pnIndice) {
  // Always a view that follows its indexes: a plain temporary over the
  // element's memory would be left pointing into freed storage once the
  // array grows, shrinks or is resized while the object is held.
  return new CObjetElementTableau(this, pby, nNbIndice, pnIndice, (m_nFlags & kFLAG_PARTAGE) != 0);
}

// The template's body is in this source file, so other sources can link only to the instances made
// here. A further type would need its own line, and a branch above that returns it.
template CGeneriqueObjet* CObjetTableau::__pclGetAccesseurElement_USC<CGeneriqueObjet>(unsigned char*, int, int,
                                                                                      const int*, CVM*, CXError*);
template IObjetBase* CObjetTableau::__pclGetAccesseurElement_USC<IObjetBase>(unsigned char*, int, int, const int*,
                                                                            CVM*, CXError*);

// ---- The object of a value in typed memory ---------------------------------------------------------

namespace {

// Chooses the object by the masked type code. A non-null result carries a reference that the
// caller must release, whether the object is new or already existed. pclExistant matters in the
// default case alone; the other types ignore it.
CGeneriqueObjet* pclGetObjet(unsigned char* pbyMemoire, CInfoEx* pclInfoEx, const CTypeCommun& clType,
                             const CListeAttributCommun* pclAttributs, CGeneriqueObjet* pclExistant) {
  const u16 w = clType.wGetTypeMasque();
  switch (w) {
    // The structure lies directly in the memory given: no pointer is read from it, and the object
    // refers to that place. A type whose structure is not a CKLClass gives null.
    case 36: {
      auto* pclClasse = dynamic_cast<CKLClass*>(clType.pclGetTypeStructure());
      if (pclClasse == nullptr || pbyMemoire == nullptr) return nullptr;
      return CObjetStructureDynamique::s_pclReferenceStructureStatique(pbyMemoire, pclClasse);
    }
    // 37 is 0x25, so 0x1025 is the same code with bit 0x1000 added; the pair 111 (0x6F) and 0x106F
    // below is built alike.
    case 37:
    case 0x1025: {
      if (pbyMemoire == nullptr) return nullptr;
      auto* pclInstance = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pbyMemoire));
      if (pclInstance == nullptr) return nullptr;
      CKLManipClass* pclManipulateur = nullptr;
      // The slot holds two pointers in a row, the instance and then its manipulator. With 8-byte
      // pointers they occupy bytes 0 to 7 and 8 to 15. An empty instance pointer has already
      // returned null above, so no object is made for it.
      std::memcpy(&pclManipulateur, pbyMemoire + sizeof(void*), sizeof pclManipulateur);
      auto* pcl = new CObjetClasse();
      pcl->_SetInstanceClasse(pclInstance, pclManipulateur, CManipuleInstance::kREFERENCE_FORTE);
      return pcl;
    }
    case 111:
    case 0x106F: {
      // The memory holds a pointer to a counted object, which is returned itself with one more
      // reference, not wrapped. The pointer must have been stored as this exact class, because the
      // cast makes no adjustment.
      auto* pcl = pbyMemoire != nullptr ? static_cast<CObjetDINO*>(CMemoireKL::s_pLitPointeur(pbyMemoire)) : nullptr;
      if (pcl != nullptr) pcl->vAddRef();
      return pcl;
    }
    case CTypeCommun::kTYPE_STRUCTURE_DYN: {
      auto* pcl = pbyMemoire != nullptr
                      ? static_cast<CObjetStructureDynamique*>(CMemoireKL::s_pLitPointeur(pbyMemoire))
                      : nullptr;
      if (pcl != nullptr) pcl->vAddRef();
      return pcl;
    }
    case CTypeCommun::kTYPE_TABLEAU_DYN:
      // An array not yet allocated has no object. An allocated one is given as a temporary
      // variable over the slot, not as the array itself.
      if (pbyMemoire == nullptr || CMemoireKL::s_pLitPointeur(pbyMemoire) == nullptr) return nullptr;
      return CVariable::s_pclCreeVarTemp(clType, pbyMemoire, pclInfoEx, pclAttributs, 0);
    default:
      // An object the caller already has for this value is preferred to a new temporary. The added
      // reference makes both outcomes alike for whoever releases the result.
      if (pclExistant != nullptr) {
        pclExistant->vAddRef();
        return pclExistant;
      }
      return CVariable::s_pclCreeVarTemp(clType, pbyMemoire, pclInfoEx, pclAttributs, 0);
  }
}

}  // namespace

template <>
CGeneriqueObjet* gpclGet<CGeneriqueObjet>(unsigned char* pbyMemoire, CInfoEx* pclInfoEx, const CTypeCommun& clType,
                                          const CListeAttributCommun* pclAttributs, CGeneriqueObjet* pclExistant) {
  return pclGetObjet(pbyMemoire, pclInfoEx, clType, pclAttributs, pclExistant);
}

template <>
IObjetBase* gpclGet<IObjetBase>(unsigned char* pbyMemoire, CInfoEx* pclInfoEx, const CTypeCommun& clType,
                                const CListeAttributCommun* pclAttributs, CGeneriqueObjet* pclExistant) {
  // Handled before the general path, which would answer with a temporary variable over the slot
  // where the array's own face is wanted.
  if (clType.wGetTypeMasque() == CTypeCommun::kTYPE_TABLEAU_DYN) {
    // The array's own object-base face, holding one reference on it.
    auto* pclTableau =
        pbyMemoire != nullptr ? static_cast<CObjetTableau*>(CMemoireKL::s_pLitPointeur(pbyMemoire)) : nullptr;
    if (pclTableau == nullptr) return nullptr;
    pclTableau->vAddRef();
    return new CFaceTableauVariant(pclTableau);
  }
  CGeneriqueObjet* pcl = pclGetObjet(pbyMemoire, pclInfoEx, clType, pclAttributs, pclExistant);
  if (pcl == nullptr) return nullptr;
  // Called without machine or error, so a failure shows only as a null result.
  IObjetBase* pi = pcl->vpiGetIObjetBase(nullptr, nullptr);
  // The face holds its own reference, so the intermediate object's can go; this also frees a
  // temporary for which no face was obtained.
  pcl->vRelease();
  return pi;
}

CGeneriqueObjet* CObjetTableau::vpclGetElement_USC(int n, CVM* pclVM, CXError* pclErreur) {
  // Callers count from 0 while the accessor counts from 1: n = 0 asks for index 1, n = 4 for index
  // 5. Passing the local's address is fine because the view copies its indexes.
  const int nIndice = n + 1;
  return __pclGetAccesseurElement_USC<CGeneriqueObjet>(nullptr, 1, 1, &nIndice, pclVM, pclErreur);
}

}  // namespace vj
