// The value services of arrays: fixed arrays (34, the elements in their
// owner's memory, the description in the type) and dynamic arrays (4130,
// the array object at the memory). What variables, slots and typed memory
// ask of them: their access check, element count and storage, one element
// by its indices (as a value object, pushed, assigned or holding an
// instance), a list of values copied in, and the allocation of a declared
// array variable from its run-time dimensions.
//
// Indices count from 1 in the first dimension first. A list of fewer
// indices than dimensions is user error 2303, an index below 1 is 2329, an
// index past a fixed dimension 2304; a dynamic array grows by its own rule
// when it may. A list of more indices than dimensions designates a
// sub-element of the element: the element's value object is asked for it
// with the remaining indices.
#include <cstring>

#include "include/IObjetBase.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/STTabAny.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/arrays/CPorteurValeur.h"
#include "vm/arrays/CPourToutTableau.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CKLCommunArray.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInfoVariable.h"
#include "vm/variables/CVariable.h"

namespace vj {

// Gives fixed arrays and dynamic arrays one set of services. An element or list request is first
// turned into an STVueTableau, which holds the description, the storage and, for a dynamic array,
// the object. The code then branches on that object: a dynamic array works through its own
// methods, mostly under an access check, while a fixed one goes through static CObjetTableau
// functions that receive its description and memory. Storage addresses are short-lived, because
// growth or another thread can move a dynamic array's block; they are read once access is held and
// read again after a step that may grow the array.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTABLEAU_DYN = CTypeCommun::kTYPE_TABLEAU_DYN;

// The pointer must be that of the CObjetTableau itself. An IKLTableau pointer is another face of
// the object and has to go through s_pclDepuisInterface, as vpGetObjetTableau does.
CObjetTableau* pclTableau(void* p) { return static_cast<CObjetTableau*>(p); }

// Returns false in all cases, so that a caller can report and fail in one statement. A null error
// object loses the message but not the failure. The extra arguments are the values passed along
// with the error number.
template <typename... T>
bool bErreur(CXError* pclErreur, unsigned int nErreur, T... args) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, args...);
  return false;
}

// The elements an access reaches: the description, the storage and the
// count; the dynamic array itself when there is one.
struct STVueTableau {
  // For a dynamic array this is the array object itself seen through its base class, so it follows
  // the array's current dimensions. The view owns nothing and takes no reference.
  const CKLCommunArray* pclDescription = nullptr;
  // Null marks a fixed array; the functions below test this field to choose between the object's
  // methods and the static ones.
  CObjetTableau* pclObjet = nullptr;
  // The address at the moment the view was filled. It goes stale when a dynamic array's storage
  // moves.
  unsigned char* pbyStockage = nullptr;
};

// Fills the view without any access check or reference. False means that there is nothing to work
// on: a null dynamic array, a type that carries no array description, or a fixed array without
// memory. The view may then be partly filled and must not be used.
bool bVue(u16 wType, void* pObjet, unsigned char* pbyMemoire, const CTypeCommun& clType, STVueTableau& st) {
  if (wType == kTABLEAU_DYN) {
    if (pObjet == nullptr) return false;
    st.pclObjet = pclTableau(pObjet);
    st.pclDescription = st.pclObjet;
    // A null storage does not make the view fail for a dynamic array, unlike the fixed case, which
    // requires memory.
    st.pbyStockage = st.pclObjet->pbyGetStockage();
    return true;
  }
  st.pclDescription = dynamic_cast<const CKLCommunArray*>(clType.pclGetTypeStructure());
  st.pbyStockage = pbyMemoire;
  return st.pclDescription != nullptr && pbyMemoire != nullptr;
}

// The element count of a description (the product of its sizes, 1 with
// none); 0 when a size is negative or the product does not fit.
int nNbElementDescription(const CKLCommunArray* pcl) {
  // The product is kept in 64 bits and tested after each multiplication, so two factors of at most
  // 0x7FFFFFFF cannot overflow it. Sizes 3 and 4 give 12; 65536 and 65536 give 4294967296, above
  // the limit, hence 0. A dimension of size 0 also gives 0.
  i64 n = 1;
  for (int i = 0; i < pcl->nGetNbDim(); ++i) {
    if (pcl->nGetDim(i) < 0) return 0;
    n *= pcl->nGetDim(i);
    if (n > 0x7FFFFFFF) return 0;
  }
  return static_cast<int>(n);
}

}  // namespace

// ---- Access, count, storage -----------------------------------------------------------------------

int CServicesValeurVM::__eValideAccesTableau(void* pObjet, unsigned int nAcces, CVM* pclVM, CXError* pclErreur) {
  CObjetTableau* pcl = pclTableau(pObjet);
  // A null array has no section to enter, so the static check produces the refusal, with an error
  // when bit 0x1 asks for it.
  if (pcl == nullptr) {
    XISectionCritiqueRelease clSection;
    return CObjetTableau::s_eValideAcces(nullptr, nAcces & 0x1, clSection, pclVM, pclErreur);
  }
  // Bit 0x2 chooses a modification access, otherwise the access is 1; bit 0x1 decides whether the
  // error object is passed on. So 0x3 is a reported write access, 0x1 a reported read, and 0 a
  // silent read. A result of 0 opens an access that __FinAccesTableau has to close.
  return pcl->bVerifieAcces((nAcces & 0x2) != 0 ? CObjetTableau::kACCES_MODIFICATION : 1, pclVM,
                            (nAcces & 0x1) != 0 ? pclErreur : nullptr)
             ? 0
             : 1;
}

void CServicesValeurVM::__FinAccesTableau(void* pObjet) {
  // Called once for each access granted by __eValideAccesTableau; a null array never had one to
  // end.
  if (pObjet != nullptr) pclTableau(pObjet)->FinAcces();
}

int CServicesValeurVM::vnGetNbElementTableau(void* pTableau) {
  // Reads the count with no access check of its own, unlike __nGetNbElementTableauAcces.
  return pTableau != nullptr ? pclTableau(pTableau)->nGetNbElement() : 0;
}

unsigned char* CServicesValeurVM::vpbyGetDonneesTableau(void* pTableau) {
  // The address is lent and holds until the array's storage moves or goes; a caller should ask
  // again after an operation that can resize the array.
  return pTableau != nullptr ? pclTableau(pTableau)->pbyGetStockage() : nullptr;
}

bool CServicesValeurVM::vbTableauDynamique(void* pTableau) {
  if (pTableau == nullptr) return false;
  const auto e = pclTableau(pTableau)->eGetGenre();
  // Arrays of the kind ARRAY_AUTOMATIQUE, such as those vpCreeTableauAutomatique makes, answer
  // false, and so does a null pointer.
  return e == CObjetTableau::ARRAY_EXPLICITE || e == CObjetTableau::ARRAY_VARIANT;
}

const CTypeCommun* CServicesValeurVM::vpclGetTypeElementTableau(void* pTableau) {
  return pTableau != nullptr ? &pclTableau(pTableau)->clGetTypeElement() : nullptr;
}

int CServicesValeurVM::__nGetNbElementTableauAcces(void* pObjet) {
  CObjetTableau* pcl = pclTableau(pObjet);
  if (pcl == nullptr) return 0;
  XISectionCritiqueRelease clSection;
  // The demand 0 asks for no error, so a refused access silently counts as 0 elements and cannot
  // be told from an empty array. The holder is still alive while the count is read on the next
  // line.
  if (CObjetTableau::s_eValideAcces(pcl, 0, clSection, nullptr, nullptr) != 0) return 0;
  return pcl->nGetNbElement();
}

// ---- Dynamic arrays of a declared type ------------------------------------------------------------------

void* CServicesValeurVM::vpCreeTableauAutomatique(const CTypeCommun& clType, const CListeAttributCommun* pclAttributs,
                                                  CVM* pclVM, CXError* pclErreur) {
  const auto* pclDescription = dynamic_cast<const CKLCommunArray*>(clType.pclGetTypeStructure());
  if (pclDescription == nullptr) {
    bErreur(pclErreur, ERR_VM_MODULE_INVALIDE);
    return nullptr;
  }
  auto* pcl = new CObjetTableau(CObjetTableau::ARRAY_AUTOMATIQUE);
  // This reference is the one that vRelease gives back when the allocation fails, and the one the
  // caller receives when it succeeds.
  pcl->vAddRef();
  // The description must be copied before the allocation below, which reads the number of
  // dimensions and their sizes from the new object itself.
  pcl->Duplique(pclDescription);
  // The flags are copied separately, and they exist only when the declared structure is itself a
  // CObjetTableau. vbCopieSurAffectation reads kFLAG_AFFECTATION from such flags.
  if (const auto* pclSource = dynamic_cast<const CObjetTableau*>(pclDescription)) pcl->SetFlags(pclSource->nGetFlags());
  if (!pcl->bAllocDynamique(pcl->nGetNbDim(), pcl->pnGetDims(), CObjetTableau::ARRAY_AUTOMATIQUE, pclAttributs, 1,
                            pclVM, pclErreur)) {
    pcl->vRelease();
    return nullptr;
  }
  return pcl;
}

CBaseTypeStructure* CServicesValeurVM::vpclDupliqueTableau(void* pTableau, CVM*) {
  if (pTableau == nullptr) return nullptr;
  // The duplicate becomes an ARRAY_EXPLICITE whatever the kind of the source. Unlike
  // vpCreeTableauAutomatique, this function takes no reference on the new object.
  auto* pcl = new CObjetTableau(CObjetTableau::ARRAY_EXPLICITE);
  pcl->Duplique(pclTableau(pTableau));
  return pcl;
}

bool CServicesValeurVM::vbRAZTableau(void* pTableau, CVM* pclVM, CXError* pclErreur) {
  // A null array gives false without an error being set.
  return pTableau != nullptr && pclTableau(pTableau)->bSupprimeTout(false, pclVM, pclErreur);
}

bool CServicesValeurVM::vbCopieSurAffectation(const CTypeCommun& clType) {
  // The cast asks for a CObjetTableau, which carries flags; a structure of another kind, or none,
  // therefore answers false.
  const auto* pcl = dynamic_cast<const CObjetTableau*>(clType.pclGetTypeStructure());
  return pcl != nullptr && (pcl->nGetFlags() & CObjetTableau::kFLAG_AFFECTATION) != 0;
}

// The source's elements into the destination, which takes the source's
// sizes; the element types must be the same (2333).
bool CServicesValeurVM::vbCopieTableauHeterogene(void* pDestination, void* pSource, const wchar_t* pszNom,
                                                 CVM* pclVM, CXError* pclErreur) {
  CObjetTableau* pclD = pclTableau(pDestination);
  CObjetTableau* pclS = pclTableau(pSource);
  if (pclD == nullptr || pclS == nullptr) {
    return CServicesValeur::vbCopieTableauHeterogene(pDestination, pSource, pszNom, pclVM, pclErreur);
  }
  // An array copied onto itself succeeds at once; otherwise it would be resized while also being
  // the source.
  return pclD == pclS || pclD->bCopieHeterogene_USC(pclS, pclVM, pclErreur);
}

void* CServicesValeurVM::vpGetObjetTableau(void* piTableau) {
  if (piTableau == nullptr) return nullptr;
  // The pointer received is the interface face of the array, which is converted to the object's
  // own address. The reference added next belongs to the caller, who must release it.
  CObjetTableau* pcl = CObjetTableau::s_pclDepuisInterface(static_cast<IKLTableau*>(piTableau));
  pcl->vAddRef();
  return pcl;
}

void* CServicesValeurVM::vpGetTableauPorteur(const CAny& clValeur) { return CPorteurValeur::s_pGetTableau(clValeur); }

bool CServicesValeurVM::vbLibereTableauPorteur(CAny& clValeur, CVM* pclVM) {
  return CPorteurValeur::s_bLibereTableau(clValeur, pclVM);
}

bool CServicesValeurVM::vbCopieTableau(void* pDestination, void* pSource, const wchar_t* pszNom, CVM* pclVM,
                                       CXError* pclErreur) {
  CObjetTableau* pclD = pclTableau(pDestination);
  CObjetTableau* pclS = pclTableau(pSource);
  if (pclD == nullptr || pclS == nullptr) return false;
  // Tested before the resize, which would otherwise act on the array being read.
  if (pclD == pclS) return true;
  if (!CTypeCommun::s_bIdentique(pclD->clGetTypeElement(), pclS->clGetTypeElement())) {
    return bErreur(pclErreur, ERR_VM_TABLEAU_RECOPIE_TYPE);
  }
  // The destination takes the source's shape first, so both hold the same number of elements in
  // the copies below. A failure further on does not restore the old shape.
  if (!pclD->bChangeDimensionTableau_USC(pclS->nGetNbDim(), pclS->pnGetDims(), pclVM, pclErreur)) return false;
  const i64 nTaille = pclS->nGetTailleElement();
  // Elements of a plain number type, packed: what the copy of each one
  // does (its bytes, nothing to release or take), in one copy.
  const CTypeCommun& clElement = pclS->clGetTypeElement();
  // One block copy needs an element type with nothing to do at its end and a distance between
  // elements equal to the value's size. Ten 4-byte numbers placed 4 bytes apart are then moved as
  // 40 bytes. An element that owns something, or is spaced wider than its value, goes through the
  // loop.
  if (CMemoireKL::s_bFinSansEffet(clElement.wGetTypeMasque()) && clElement.nGetSize() == nTaille && nTaille > 0) {
    // An empty array may have no storage, and memmove must not be given null addresses even for a
    // length of 0.
    if (pclS->nGetNbElement() > 0) {
      std::memmove(pclD->pbyGetStockage(), pclS->pbyGetStockage(),
                   static_cast<std::size_t>(pclS->nGetNbElement()) * static_cast<std::size_t>(nTaille));
    }
    return true;
  }
  for (int i = 0; i < pclS->nGetNbElement(); ++i) {
    // The storage addresses and the count are read again for each element rather than kept across
    // the copies. nTaille is a 64-bit value, so the offset does not overflow an int.
    if (!CMemoireKL::bCopieMemoire(pclD->pbyGetStockage() + i * nTaille, pclS->pbyGetStockage() + i * nTaille,
                                   pclS->clGetTypeElement(), nullptr, pszNom, pclVM, pclErreur)) {
      // The elements already copied stay in the destination; nothing is rolled back.
      return false;
    }
  }
  return true;
}

// ---- Fixed arrays held inline ----------------------------------------------------------------------

bool CServicesValeurVM::vbInitTableauFixe(unsigned char* pby, const CTypeCommun& clType, const wchar_t* pszNom,
                                          CVM* pclVM, CXError* pclErreur) {
  const auto* pcl = dynamic_cast<const CKLCommunArray*>(clType.pclGetTypeStructure());
  if (pcl == nullptr || pby == nullptr) return false;
  // The count comes from the description alone. Sizes that are negative or too large together give
  // 0 elements, and vTermTableauFixe computes its count in the same way.
  return CMemoireKL::bInitMemoireTableau(pby, pcl->clGetTypeElement(), pszNom, &pcl->clGetAttributs(),
                                         nNbElementDescription(pcl), 1, 0, pclVM, pclErreur);
}

void CServicesValeurVM::vTermTableauFixe(unsigned char* pby, const CTypeCommun& clType, CVM* pclVM) {
  const auto* pcl = dynamic_cast<const CKLCommunArray*>(clType.pclGetTypeStructure());
  if (pcl == nullptr || pby == nullptr) return;
  // clType must be the description the elements were made with: a 2 by 3 array ends 6 elements.
  // This is why vbAlloueTableauVariable ends the old elements before it changes the type.
  CMemoireKL::TermMemoireTableau(pby, pcl->clGetTypeElement(), nullptr, nNbElementDescription(pcl), pclVM);
}

bool CServicesValeurVM::vbCopieTableauFixe(unsigned char* pbyDestination, unsigned char* pbySource,
                                           const CTypeCommun& clType, const wchar_t* pszNom, CVM* pclVM,
                                           CXError* pclErreur) {
  const auto* pcl = dynamic_cast<const CKLCommunArray*>(clType.pclGetTypeStructure());
  if (pcl == nullptr || pbyDestination == nullptr || pbySource == nullptr) return false;
  // Copying a block onto itself would have each element replaced by itself, so it is answered
  // without touching the memory.
  if (pbyDestination == pbySource) return true;
  const i64 nTaille = pcl->nGetTailleElement();
  const int nNb = nNbElementDescription(pcl);
  for (int i = 0; i < nNb; ++i) {
    // One description serves for both blocks, so source and destination must have the shape and
    // the element type that clType gives. The copy runs in position order and stops at the first
    // failure, leaving the earlier elements copied.
    if (!CMemoireKL::bCopieMemoire(pbyDestination + i * nTaille, pbySource + i * nTaille, pcl->clGetTypeElement(),
                                   nullptr, pszNom, pclVM, pclErreur)) {
      return false;
    }
  }
  return true;
}

// ---- One element --------------------------------------------------------------------------------------

int CServicesValeurVM::__eOperationElementTableau(EOperationElement eOperation, u16 wType, void* pObjet,
                                                  unsigned char* pbyMemoire, const CTypeCommun& clType,
                                                  CIndiceSubElem& clIndices, CSLevel* pclNiveau,
                                                  CGeneriqueObjet** ppclElement, CManipuleInstance* pclInstance,
                                                  CVM* pclVM, CXError* pclErreur) {
  STVueTableau st;
  // Results of this function: 0 done, 1 failed, 2 when the list has more indices than the array
  // has dimensions and the request was not for an object.
  if (!bVue(wType, pObjet, pbyMemoire, clType, st)) {
    bErreur(pclErreur, ERR_VM_SOUS_ELEMENT);
    return 1;
  }
  // This request is answered before the access check below: the object accessors receive the array
  // and the indices and do the whole search themselves.
  if (eOperation == ELEMENT_OBJET) {
    // The element as a value object: the array's own accessors.
    *ppclElement = st.pclObjet != nullptr
                       ? CObjetTableau::s_pclGetSousElement(st.pclObjet, clIndices, pclVM, pclErreur)
                       : CObjetTableau::pclGetSousElement(*st.pclDescription, st.pbyStockage, clIndices, pclVM,
                                                          pclErreur);
    // A failure leaves null in the caller's pointer as well as giving 1.
    return *ppclElement != nullptr ? 0 : 1;
  }
  // A dynamic array reached from a slot is checked here too (the section
  // is recursive: a caller's check is not disturbed).
  XISectionCritiqueRelease clSection;
  if (st.pclObjet != nullptr) {
    // Assigning asks for write access in addition to error reports; pushing a value and creating
    // an instance ask for access without the write demand.
    const unsigned int nDemande = CObjetTableau::kDEMANDE_ERREUR |
                                  (eOperation == ELEMENT_AFFECTE ? CObjetTableau::kDEMANDE_ECRITURE : 0u);
    if (CObjetTableau::s_eValideAcces(st.pclObjet, nDemande, clSection, pclVM, pclErreur) != 0) return 1;
  }
  const int nDim = st.pclDescription->nGetNbDim();
  // A structure of this array assigned to one of its elements: its place is
  // taken before the element is found (which may grow and move the
  // storage) and its address set again after.
  int nOffsetSource = -1;
  // Both sides must be structures (36) and the array dynamic: only then can the value on the stack
  // level be an address inside the very block that the search for the element may move.
  const bool bStructure = eOperation == ELEMENT_AFFECTE && st.pclObjet != nullptr &&
                          st.pclDescription->clGetTypeElement().wGetTypeMasque() == 36 &&
                          pclNiveau->wGetTypeMasque() == 36;
  // A negative result means that the structure does not lie in this array; its address is then
  // left alone below.
  if (bStructure) nOffsetSource = st.pclObjet->nGetOffsetStructure(static_cast<unsigned char*>(pclNiveau->pGetPointeur()));
  unsigned char* pby = nullptr;
  // Finding the element of a dynamic array can enlarge it, so storage addresses taken earlier are
  // not to be used after this call. The code 1 is a failure, and 3 reports indices left over once
  // the dimensions are used.
  const int eAdresse =
      st.pclObjet != nullptr
          ? st.pclObjet->eGetAdresseElement_USC(pby, nullptr, clIndices, 1, pclVM, pclErreur)
          : CObjetTableau::eGetAdresseElement_USC(*st.pclDescription, pby, st.pbyStockage, clIndices, 1, pclVM,
                                                  pclErreur);
  if (eAdresse == 1) return 1;
  const int* pnIndice = nullptr;
  // pnIndice points at integers lent by clIndices, one per dimension, and is read further down
  // when an instance is created in the element.
  clIndices.eGetTabIndiceEntier(nDim, pnIndice, pclVM, pclErreur);  // converted once: the same list
  // More indices than dimensions: the variable runs the root behaviour.
  if (eAdresse == 3) return 2;
  if (st.pclObjet != nullptr) st.pbyStockage = st.pclObjet->pbyGetStockage();  // growth may move it
  // Done after the growth and before the assignment reads the level. Suppose the source is the
  // structure of element 2 and assigning to element 9 moves the block: the level would still hold
  // the address in the old block, and this gives it the same place in the new one.
  if (bStructure && nOffsetSource >= 0) pclNiveau->SetPointeur(st.pclObjet->pbyGetAdresseStructure(nOffsetSource));
  const CTypeCommun& clElement = st.pclDescription->clGetTypeElement();
  // The attributes are declared once for the array and apply to whichever element is reached.
  const CListeAttributCommun* pclAttributs = &st.pclDescription->clGetAttributs();
  bool b = false;
  switch (eOperation) {
    case ELEMENT_OBJET:
      break;  // answered above
    case ELEMENT_EMPILE: b = CVariableSpecial::s_bEmpileSousElement(pclNiveau, pby, clElement, pclAttributs, pclVM, pclErreur); break;
    case ELEMENT_AFFECTE: b = CVariableSpecial::s_bAffecteSousElement(pclNiveau, pby, clElement, pclAttributs, pclVM, pclErreur); break;
    case ELEMENT_INSTANCE: {
      // The instance is described by a null name and the integer indices of its element, since an
      // element has no variable name of its own.
      const CInfoVariable clInfo(nullptr, nDim, pnIndice);
      b = CVariable::s_bCreeInstance(*pclInstance, pby, clElement, clInfo, pclErreur);
      break;
    }
  }
  return b ? 0 : 1;
}

bool CServicesValeurVM::vbEmpileElementRang(u16 wType, void* pObjet, unsigned char* pbyMemoire,
                                            const CTypeCommun& clType, int nRang, CSLevel* pclNiveau, CVM* pclVM,
                                            CXError* pclErreur) {
  STVueTableau st;
  // nRang is a linear position counted from 0 across all dimensions, not an index written in the
  // language.
  if (!bVue(wType, pObjet, pbyMemoire, clType, st)) return bErreur(pclErreur, ERR_VM_SOUS_ELEMENT);
  XISectionCritiqueRelease clSection;
  int nNb = 0;
  if (st.pclObjet != nullptr) {
    if (CObjetTableau::s_eValideAcces(st.pclObjet, CObjetTableau::kDEMANDE_ERREUR, clSection, pclVM, pclErreur) != 0) {
      return false;
    }
    // Read again now that access is granted: the address bVue took was read before the check, and
    // another thread could have moved the storage in between.
    st.pbyStockage = st.pclObjet->pbyGetStockage();
    nNb = st.pclObjet->nGetNbElement();
  } else {
    // A fixed array has no object to ask, so its count is the product of the sizes in its
    // description.
    nNb = nNbElementDescription(st.pclDescription);
  }
  // The message speaks in indices that count from 1. For 5 elements and a rank of 5, the bounds
  // reported are 1 and 5 and the offending index is 6.
  if (nRang < 0 || nRang >= nNb) return bErreur(pclErreur, ERR_VM_TABLEAU_INDICE, 1, nNb, nRang + 1);
  // The rank is widened to 64 bits before it is multiplied by the element size, so the byte offset
  // of a large array does not overflow an int.
  return CVariableSpecial::s_bEmpileSousElement(pclNiveau,
                                                st.pbyStockage + static_cast<i64>(nRang) * st.pclDescription->nGetTailleElement(),
                                                st.pclDescription->clGetTypeElement(),
                                                &st.pclDescription->clGetAttributs(), pclVM, pclErreur);
}

// ---- Lists of values ------------------------------------------------------------------------------------

bool CServicesValeurVM::__bCopieListeTableau(u16 wType, void* pObjet, unsigned char* pbyMemoire,
                                             const CTypeCommun& clType, const STTabAny& tab, bool bConserve,
                                             const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur) {
  STVueTableau st;
  // No access check is made in this function: vbCopieListeAny opens and closes one around the call
  // for a dynamic array.
  if (!bVue(wType, pObjet, pbyMemoire, clType, st)) return bErreur(pclErreur, ERR_VM_VARIABLE_INDISPONIBLE, pszNom);
  // A dynamic array copies through its own method and can manage its storage; the static form
  // below receives just a description and the memory it has to fill.
  if (st.pclObjet != nullptr) return st.pclObjet->bCopieValeur_USC(tab, bConserve, 1, pszNom, pclVM, pclErreur);
  return CObjetTableau::bCopieValeur_USC(*st.pclDescription, st.pbyStockage, tab, bConserve, 1, pszNom, pclVM,
                                         pclErreur);
}

bool CServicesValeurVM::vbCopieValeurTableau(u16 wType, void* pTableau, const CTypeCommun& clType,
                                             CSLevel* pclListe, bool bConserve, const wchar_t* pszNom, CVM* pclVM,
                                             CXError* pclErreur) {
  // A view over the values of the stack level, not a copy, so the level must keep them until the
  // list has been copied.
  STTabAny st;
  st.pclTab = static_cast<CAny*>(pclListe->pGetPointeur());
  st.nNb = pclListe->nGetCompte();
  // 34: the fixed array's memory; 4130: the array object.
  return __bCopieListeTableau(wType, wType == 34 ? nullptr : pTableau,
                              wType == 34 ? static_cast<unsigned char*>(pTableau) : nullptr, clType, st, bConserve,
                              pszNom, pclVM, pclErreur);
}

// ---- Declared arrays given their dimensions at run time ----------------------------------------------

bool CServicesValeurVM::vbAlloueTableauVariable(unsigned char* pbyMemoire, CTypeCommun& clType,
                                                const CListeAttributCommun* pclAttributs, CSLevel* tabDimension,
                                                int n, const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur) {
  const u16 w = clType.wGetTypeMasque();
  if (w == kTABLEAU_DYN) {
    const auto* pclSource = dynamic_cast<const CObjetTableau*>(clType.pclGetTypeStructure());
    if (pclSource == nullptr) return bErreur(pclErreur, ERR_VM_VARIABLE_INDISPONIBLE, pszNom);
    // The new array is fully built before the variable's memory is touched: if this fails, the
    // variable still holds its old array.
    CObjetTableau* pclNouveau =
        CObjetTableau::s_pclConstruitTableau(*pclSource, tabDimension, n, pclAttributs, pclVM, pclErreur);
    if (pclNouveau == nullptr) return false;
    // The order matters. The old pointer is read, the new one is stored, and the old array is
    // released last, so whatever its release runs already finds the new array in the variable. No
    // reference is added, as the one from the construction passes to the memory.
    void* pAncien = CMemoireKL::s_pLitPointeur(pbyMemoire);
    CMemoireKL::s_EcritPointeur(pbyMemoire, pclNouveau);
    // A variable that had no array yet holds null and has nothing to release.
    if (pAncien != nullptr) pclTableau(pAncien)->LibereReference(pclVM);
    return true;
  }
  if (w == 62) {
    const auto* pclSource = dynamic_cast<const CAssociatifCommun*>(clType.pclGetTypeStructure());
    if (pclSource == nullptr) return bErreur(pclErreur, ERR_VM_VARIABLE_INDISPONIBLE, pszNom);
    // Same sequence as for dynamic arrays: build first, then swap the pointers, then release the
    // old array, so that a failed construction changes nothing.
    CObjetAssociatif* pclNouveau =
        CObjetAssociatif::s_pclConstruitTableauVariable(*pclSource, tabDimension, n, pclVM, pclErreur);
    if (pclNouveau == nullptr) return false;
    void* pAncien = CMemoireKL::s_pLitPointeur(pbyMemoire);
    CMemoireKL::s_EcritPointeur(pbyMemoire, pclNouveau);
    if (pAncien != nullptr) static_cast<CObjetAssociatif*>(pAncien)->LibereReference(pclVM);
    return true;
  }
  if (w == 34) {
    // The new description is prepared in a separate type because the old one in clType is still
    // needed to end the existing elements. When a size goes from 3 to 10, 3 elements must be
    // ended, not 10.
    CTypeCommun clNouveau;
    clNouveau.Copy(clType);
    // A refusal of the new dimensions returns while the old type and its elements are still
    // intact.
    if (!gbPrepareDescription(clNouveau, clType, tabDimension, n, pclVM, pclErreur)) return false;
    // The inline elements were made for the old sizes: they end, the
    // type takes the new description and the new elements are made.
    CMemoireKL::TermMemoire(pbyMemoire, clType, nullptr, 1, 0, pclVM);
    // From here on the type has its new sizes and the old elements are gone; if the initialisation
    // that follows fails, the previous content does not come back.
    clType = clNouveau;
    return CObjetTableau::bInitStatique(clType, pbyMemoire, pszNom, pclAttributs, pclVM, pclErreur);
  }
  return CServicesValeur::vbAlloueTableauVariable(pbyMemoire, clType, pclAttributs, tabDimension, n, pszNom, pclVM,
                                                  pclErreur);
}

// ---- FOR EACH ---------------------------------------------------------------------------------------------

CGeneriquePourTout* CServicesValeurVM::vpclCreePourToutTableauFixe(unsigned char* pbyMemoire, const CTypeCommun& clType,
                                                                  STInfoInitParcours& stInfo, CVM* pclVM,
                                                                  CXError* pclErreur) {
  // The iterator over a fixed array keeps the address it is given and takes no copy of the
  // elements, so pbyMemoire must outlast the loop. A type without an array description is passed
  // on as null.
  return CObjetTableau::pclCreePourToutFixe(dynamic_cast<const CKLCommunArray*>(clType.pclGetTypeStructure()),
                                            pbyMemoire, stInfo, pclVM, pclErreur);
}

CGeneriquePourTout* CServicesValeurVM::__pclCreePourToutTableau(void* pObjet, STInfoInitParcours& stInfo, CVM* pclVM) {
  // Array loops follow moves of the storage, so no address is taken here; the object itself is
  // handed over.
  return CObjetTableau::s_pclCreePourTout(pclTableau(pObjet), stInfo, pclVM);
}

// ---- Elements through access records, generic construction ----------------------------------------------

int CServicesValeurVM::veOperationValeurAny(EOperationValeurAny eOperation, u16 wType, void* pObjet,
                                            unsigned char* pbyMemoire, const CTypeCommun& clType,
                                            STAccesIndice* pstIndice, CAny* pclValeur, CXYString<wchar_t>* pclChaine,
                                            double* pdValeur, CXError* pclErreur) {
  STVueTableau st;
  // Unlike the other entries that use bVue, a failed view is not reported here but handed to the
  // base class with the same arguments.
  if (!bVue(wType, pObjet, pbyMemoire, clType, st)) {
    return CServicesValeur::veOperationValeurAny(eOperation, wType, pObjet, pbyMemoire, clType, pstIndice, pclValeur,
                                                 pclChaine, pdValeur, pclErreur);
  }
  XISectionCritiqueRelease clSection;
  if (st.pclObjet != nullptr) {
    // Just VALEUR_AFFECTE changes the array and asks for write access. The three reading
    // operations share the plain demand.
    const unsigned int nDemande = CObjetTableau::kDEMANDE_ERREUR |
                                  (eOperation == VALEUR_AFFECTE ? CObjetTableau::kDEMANDE_ECRITURE : 0u);
    if (CObjetTableau::s_eValideAcces(st.pclObjet, nDemande, clSection, nullptr, pclErreur) != 0) return 1;
    // The storage is read again under the access just granted, because the address in the view
    // dates from before the check.
    st.pbyStockage = st.pclObjet->pbyGetStockage();
  }
  bool b = false;
  CObjetTableau* pcl = st.pclObjet;  // a dynamic array works on its own storage
  // Each operation uses its own argument: pclValeur for VALEUR_AFFECTE and VALEUR_RECUPERE,
  // pclChaine for VALEUR_CHAINE, pdValeur for VALEUR_DOUBLE. The others are not touched. An
  // operation outside these four leaves b false and gives 1.
  switch (eOperation) {
    case VALEUR_AFFECTE:
      b = pcl != nullptr ? pcl->bAffecteValeur_USC(*pclValeur, pstIndice, pclErreur)
                         : CObjetTableau::bAffecteValeur_USC(*st.pclDescription, st.pbyStockage, *pclValeur, pstIndice,
                                                             pclErreur);
      break;
    case VALEUR_RECUPERE:
      b = pcl != nullptr ? pcl->bRecupereValeur_USC(*pclValeur, pstIndice, pclErreur)
                         : CObjetTableau::bRecupereValeur_USC(*st.pclDescription, st.pbyStockage, *pclValeur,
                                                              pstIndice, pclErreur);
      break;
    case VALEUR_CHAINE:
      b = pcl != nullptr ? pcl->bRecupereChaineGRF_USC(pclChaine, pstIndice, pclErreur)
                         : CObjetTableau::bRecupereChaineGRF_USC(*st.pclDescription, st.pbyStockage, pclChaine,
                                                                 pstIndice, pclErreur);
      break;
    case VALEUR_DOUBLE:
      b = pcl != nullptr ? pcl->bRecupereDoubleGRF_USC(pdValeur, pstIndice, pclErreur)
                         : CObjetTableau::bRecupereDoubleGRF_USC(*st.pclDescription, st.pbyStockage, pdValeur,
                                                                 pstIndice, pclErreur);
      break;
  }
  return b ? 0 : 1;
}

int CServicesValeurVM::veConstruitGeneriqueValeur(u16 wType, void* pObjet, unsigned char* pbyMemoire,
                                                  const CTypeCommun& clType, const wchar_t* pszNom,
                                                  CConstructeurGenerique* pclConstructeur, CVM* pclVM,
                                                  CXError* pclErreur) {
  // The name is given before the value, so that the constructor already has it when the type's own
  // call below runs.
  if (pszNom != nullptr) pclConstructeur->vSetNomVariable(pszNom);
  switch (wType) {
    case 34:
      return pclConstructeur->veTableauFixe(dynamic_cast<const CKLCommunArray*>(clType.pclGetTypeStructure()),
                                            pbyMemoire);
    case 36:
      return pclConstructeur->veObjetStructureStatique(pbyMemoire, clType.pclGetTypeStructure());
    case 37:
    case 0x1025:
    case 0x4025:
      // Without a name, 0x1025 and 0x4025 are left as not taken, whereas 37 goes to eObjetClasse
      // with or without one.
      if (pszNom == nullptr && wType != 37) return CConstructeurGenerique::VUE_NON_PRISE;
      return pclConstructeur->eObjetClasse(static_cast<CInstanceClasse*>(pObjet));
    case 62:
      // A null object of a type handled here is refused, which differs from VUE_NON_PRISE, the
      // answer for a type this function does not take at all.
      return pObjet != nullptr ? pclConstructeur->veTableauAssociatif(static_cast<CObjetAssociatif*>(pObjet))
                               : CConstructeurGenerique::VUE_REFUSEE;
    case 109: {
      // An accessor value: the slot holds its object's IObjetBase face; the
      // object hands itself to the constructor.
      CGeneriqueObjet* pcl = pObjet != nullptr ? static_cast<IObjetBase*>(pObjet)->vpclGetCGeneriqueObjet() : nullptr;
      // Covers both an empty slot and an object that hands out no generic object.
      if (pcl == nullptr) return CConstructeurGenerique::VUE_REFUSEE;
      // The result is kept so that the reference obtained from vpclGetCGeneriqueObjet can be
      // released after the construction, whatever its outcome.
      const int e = pcl->veConstruitGenerique(pclConstructeur, pclVM, pclErreur);
      pcl->vRelease();
      return e;
    }
    case 111:
    case 0x106F:
      // The pointer goes on as it is, null included, unlike the cases for 62 and 113, which refuse
      // a null object here.
      return pclConstructeur->eObjetDINO(static_cast<CObjetDINO*>(pObjet));
    case 113:
      return pObjet != nullptr
                 ? static_cast<CObjetConteneur*>(pObjet)->veConstruitGenerique(pclConstructeur, pclVM, pclErreur)
                 : CConstructeurGenerique::VUE_REFUSEE;
    case kTABLEAU_DYN:
      // No array: the constructor's own check reports it.
      return pObjet != nullptr ? static_cast<CObjetTableau*>(pObjet)->veConstruitGenerique(pclConstructeur)
                               : pclConstructeur->veTableau(nullptr);
    case CTypeCommun::kTYPE_STRUCTURE_DYN:
      return pclConstructeur->eObjetStructureDynamique(static_cast<CObjetStructureDynamique*>(pObjet));
    default:
      // Tells the caller that the type was not handled. A name given above has already been set on
      // the constructor by then.
      return CConstructeurGenerique::VUE_NON_PRISE;
  }
}

int CServicesValeurVM::veCompareTableauValeur(void* pTableau, const STTabAny& tabValeurs, CTString* pclTexte,
                                              CVM* pclVM, CXError* pclErreur) {
  return CObjetTableau::s_eCompareTableauValeur(static_cast<CObjetTableau*>(pTableau), tabValeurs, pclTexte, pclVM,
                                                pclErreur);
}

}  // namespace vj
