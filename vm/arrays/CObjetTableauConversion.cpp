// The native forms of an array's elements that native calls receive: wide
// texts, 32-bit integers, dynamic values and tagged texts.
#include <memory>
#include <vector>

#include "include/STManipAUB.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYStringArray.h"
#include "util/strings/STTabAny.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CMemoireKL.h"
#include "vm/utilities/CKLArray.h"
#include "vm/types/NomType.h"

namespace vj {

// Turns an array's raw storage into the separate containers that native calls take. Each _USC
// member first has bValeurs read the elements into a flat list of CAny, then hands that list to a
// builder. The text, integer and dynamic-value builders are static and see only the list, so they
// need no array description. The tagged form is instead built by the machine. A null result means
// failure, while an array without elements still goes through its builder with an empty list.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kDSTRW = 16;
constexpr u16 kI4 = 8;

// The elements at pData read as dynamic values; false with the error filled.
bool bValeurs(const CKLCommunArray& clDescription, const unsigned char* pData, std::vector<CAny>& tab,
              CXError* pclErreur) {
  tab.clear();
  // Null storage counts as success with no values, so callers go on to build an empty result.
  if (pData == nullptr) return true;
  // Sizes 3 and 4 give 1 * 3 * 4 = 12 values; a description without dimensions, or with a zero or
  // negative size, gives 0.
  i64 nNb = clDescription.nGetNbDim() > 0 ? 1 : 0;
  for (int i = 0; i < clDescription.nGetNbDim(); ++i) nNb *= clDescription.nGetDim(i) > 0 ? clDescription.nGetDim(i) : 0;
  tab.resize(static_cast<std::size_t>(nNb));
  const int nTaille = clDescription.nGetTailleElement();
  for (i64 i = 0; i < nNb; ++i) {
    if (CMemoireKL::eConvToAny(pData + i * nTaille, clDescription.clGetTypeElement(), tab[static_cast<std::size_t>(i)],
                               0, pclErreur) != CMemoireKL::ECA_FAIT) {
      // A failed conversion may leave the error empty; the general one is set only then, so that a
      // more precise error is kept.
      if (pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
        PoseErreurNonConvertible(pclErreur, clDescription.clGetTypeElement(), pData + i * nTaille);
      }
      return false;
    }
  }
  return true;
}

}  // namespace

CXYStringArray<wchar_t>* CObjetTableau::s_pclWStringArray(const CAny* tab, int nNb, CVM* pclVM, CXError* pclErreur) {
  auto pclTableau = std::make_unique<CXYStringArray<wchar_t>>();
  for (int i = 0; i < nNb; ++i) {
    CSLevel clTexte;
    // A result of 100 or more is treated as failure; the unique_ptr then frees the partly filled
    // array.
    if (CVM::s_nConvertirDepassement(tab[i].pGetValeur(), CTypeCommun(tab[i].nGetTypeCode()), clTexte.pbyGetValeur(),
                                     CTypeCommun(kDSTRW), 1, nullptr, pclVM, pclErreur) >= 100) {
      return nullptr;
    }
    // The conversion was given only the address of the value bytes, so the level's type is set
    // here, before its pointer is read.
    clTexte.SetTypeSimple(kDSTRW, true);
    if (const auto* psz = static_cast<const wchar_t*>(clTexte.pGetPointeur())) {
      pclTableau->xAccesElement(i).nAffecteConversion(psz, -1);
    } else {
      // Accessing the element without assigning it keeps a null text's place, so later texts stay
      // at their own index.
      pclTableau->xAccesElement(i);
    }
    clTexte.Purge(pclVM);
  }
  return pclTableau.release();
}

CKLINTArray* CObjetTableau::s_pclINTArray(const CAny* tab, int nNb, CVM* pclVM, CXError* pclErreur) {
  auto pclTableau = std::make_unique<CKLINTArray>();
  for (int i = 0; i < nNb; ++i) {
    i32* pn = pclTableau->pclAccesElement(i);
    // The integer is converted directly into its slot, hence the null test before the call.
    if (pn == nullptr || CVM::s_nConvertirDepassement(tab[i].pGetValeur(), CTypeCommun(tab[i].nGetTypeCode()), pn,
                                                      CTypeCommun(kI4), 1, nullptr, pclVM, pclErreur) >= 100) {
      return nullptr;
    }
  }
  return pclTableau.release();
}

// Values are copied with their own types, which is why neither the machine nor an error is needed.
CKLANYArray* CObjetTableau::s_pclANYArray(const CAny* tab, int nNb) {
  auto pclTableau = std::make_unique<CKLANYArray>();
  for (int i = 0; i < nNb; ++i) {
    CAny* pcl = pclTableau->pclAccesElement(i);
    if (pcl == nullptr) return nullptr;
    *pcl = tab[i];
  }
  return pclTableau.release();
}

CXYStringArray<wchar_t>* CObjetTableau::pclConvertitWStringArray_USC(unsigned char* pData, CVM* pclVM,
                                                                    CXError* pclErreur) const {
  std::vector<CAny> tab;
  if (!bValeurs(*this, pData, tab, pclErreur)) return nullptr;
  return s_pclWStringArray(tab.data(), static_cast<int>(tab.size()), pclVM, pclErreur);
}

CKLINTArray* CObjetTableau::pclConvertitINTArray_USC(unsigned char* pData, CVM* pclVM, CXError* pclErreur) const {
  std::vector<CAny> tab;
  if (!bValeurs(*this, pData, tab, pclErreur)) return nullptr;
  return s_pclINTArray(tab.data(), static_cast<int>(tab.size()), pclVM, pclErreur);
}

CKLANYArray* CObjetTableau::pclConvertitANYArray_USC(unsigned char* pData, CXError* pclErreur) const {
  std::vector<CAny> tab;
  if (!bValeurs(*this, pData, tab, pclErreur)) return nullptr;
  return s_pclANYArray(tab.data(), static_cast<int>(tab.size()));
}

STManipAUB* CObjetTableau::pstConvertitAUBArray_USC(unsigned char* pData, const CTypeCommun& clTypeChaine, CVM* pclVM,
                                                    CXError* pclErreur) const {
  std::vector<CAny> tab;
  if (!bValeurs(*this, pData, tab, pclErreur) || pclVM == nullptr) return nullptr;
  // The list's form: the machine builds it (strings and buffers shared,
  // other values converted to the string type).
  CSLevel clListe;
  // STTabAny is built on tab's own buffer, so tab must stay unchanged until the machine has built
  // the result.
  clListe.CopieTableauValeur(STTabAny{tab.data(), static_cast<int>(tab.size())});
  STManipAUB* pst = pclVM->__pstConstruitTableauChaine(&clListe, clTypeChaine);
  if (clListe.bProprietaire()) clListe.Purge(pclVM);
  // The build call takes no error argument; its error is fetched from the machine, unless the
  // caller already passed that same object.
  if (pst == nullptr && pclErreur != nullptr && pclErreur != pclVM->pclGetErreur()) pclErreur->Copy(pclVM->pclGetErreur());
  return pst;
}

}  // namespace vj
