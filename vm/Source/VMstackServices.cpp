// Slot services for property values and dynamic values: a slot read as the
// value of a property of a declared type, a dynamic value put into a slot
// as such a value, and the object or value of a slot as a dynamic value.
#include <cwchar>

#include "include/STOCAW.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/CodePages.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/components/CObjetDINO.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/objects/CObjetStructureStatique.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

namespace {

// Place number carried by both invalid-conversion errors raised here, one when a property is read
// into a dynamic value and one when a dynamic value is written to a slot.
constexpr int kLIEU_PROPRIETE = 59;

// The code page of the 8-bit side of a string property type; 0 for a type
// that is no string.
unsigned int nCodePageChaine(u16 wType) {
  // Types 126 and 127 are strings whose code page is 0, while a type outside the list gives -2 as
  // unsigned. bTypeChaine depends on that difference, so 0 must not be tested as "no string".
  switch (wType) {
    case 121: case 122: return kCodePageWindows1252;
    case 126: case 127: return 0;
    case 130: case 131: return kCodePageCourant;
    default: return static_cast<unsigned int>(-2);
  }
}
bool bTypeChaine(u16 wType) { return nCodePageChaine(wType) != static_cast<unsigned int>(-2); }

}  // namespace

bool CSLevel::bGetValeurProprieteAny(CAny& clValeur, u16 wType, CVM* pclVM, CXError* pclErreur) {
  switch (wType) {
    // These three types take the object or value as it stands: no cast follows, and a multi-type
    // slot is resolved without regard to wType.
    case 73: case 111: case 133:
      return bGetObjetOuValeurAny(clValeur, 0, pclVM, pclErreur);
    default:
      break;
  }
  // Has to come before the type is copied below, so that an error names the type of the resolved
  // value and not the multi-type.
  if (wGetTypeMasque() == kTYPE_MULTI_TYPE) EmpileValeurMultiTypeParType(CTypeCommun(wType), pclVM);
  const CTypeCommun clSource(m_clType);
  if (!bGetValeurAny(clValeur, 0, pclVM, pclErreur)) return false;
  // Type 31 accepts whatever was read, so the cast is skipped.
  if (wType == 31) return true;
  u16 wCible = wType;
  STOCAW stOptions;
  if (bTypeChaine(wType)) {
    // The machine's mode picks the width and wType only the code page: type 121 gives target 19 in
    // ANSI mode and 16 otherwise, with the Windows-1252 page in the options both times.
    wCible = CVM::s_bModeAnsi(pclVM) ? 19 : 16;
    stOptions.nCodePage = nCodePageChaine(wType);
  }
  // A result of 100 or more is a failure; lower codes are accepted.
  if (clValeur.__nCastTo(wCible, &stOptions, 0) >= 100) {
    CConversionInvalide(clSource, CTypeCommun(wCible)).RemplitErreur(pclErreur, kLIEU_PROPRIETE);
    return false;
  }
  return true;
}

// String types pass through a wide text first, then are narrowed if the machine is in ANSI mode.
// For the others wType is not handed on.
bool CSLevel::bSetValeurProprieteAny(const CAny& clValeur, u16 wType, CVM* pclVM, CXError* pclErreur) {
  if (!bTypeChaine(wType)) return bConvertTypeANY(&clValeur, pclErreur);
  CXYString<wchar_t> s;
  // A null value skips the conversion and leaves s empty, so it is stored as an empty text and not
  // refused.
  if (!clValeur.bEstNull() && clValeur.__nFillString(&s, nullptr) >= 100) {
    CConversionInvalide(static_cast<u16>(clValeur.nGetTypeCode()), CTypeCommun::TypeDSTRW.wGetType())
        .RemplitErreur(pclErreur, kLIEU_PROPRIETE);
    return false;
  }
  if (!CVM::s_bModeAnsi(pclVM)) return bFill(&s, 16, nullptr, pclErreur);
  CXYString<char> sa;
  // An empty text needs no conversion: sa stays empty and the slot still gets type 19.
  if (!s.bEstVide()) {
    sa.__nConversion(s.pszGet(), s.nGetLongueur(), 0, static_cast<int>(nCodePageChaine(wType)), 0,
                     nullptr);
  }
  return bFill(&sa, 19, nullptr, pclErreur);
}

void CSLevel::Push_CodePage(const wchar_t* psz, bool bAnsi, unsigned int nCodePage) {
  // A null pointer counts as length 0, so null and "" both fill the slot with an empty string of
  // the chosen width.
  const int n = psz != nullptr ? static_cast<int>(std::wcslen(psz)) : 0;
  if (bAnsi) {
    CXYString<char> sa;
    if (n > 0) sa.__nConversion(psz, n, 0, static_cast<int>(nCodePage), 0, nullptr);
    bFill(&sa, 19, nullptr, nullptr);
    return;
  }
  CXYString<wchar_t> s;
  if (n > 0) s = CXYString<wchar_t>(psz, n);
  bFill(&s, 16, nullptr, nullptr);
}

bool CSLevel::bPrepareValeurPropriete(u16 wType, CVM* pclVM, CXError* pclErreur) {
  if (ePrepareValeur(0, pclVM, pclErreur) == 0) return false;
  if (wType == 31 || wType == 73) return true;
  // String types aim at the wide type 16 whatever the machine's mode, unlike
  // bGetValeurProprieteAny. For type 130, a slot of type 16 returns at once and one of type 19 is
  // converted.
  const u16 wCible = bTypeChaine(wType) ? 16 : wType;
  if (wGetTypeMasque() == wCible) return true;
  return bConvertit(wCible, pclVM, pclErreur);
}

bool CSLevel::bGetObjetOuValeurAny(CAny& clValeur, int nOptions, CVM* pclVM, CXError* pclErreur) {
  if (wGetTypeMasque() == kTYPE_MULTI_TYPE) EmpileValeurMultiType(pclVM);
  return bGetValeurAny(clValeur, nOptions, pclVM, pclErreur);
}

// Differs from bGetObjetOuValeurAny in that the structures, instances, arrays and other objects
// listed are cloned into clValeur.
bool CSLevel::bCopieObjetOuValeurAny(CAny& clValeur, int nOptions, CVM* pclVM, CXError* pclErreur) {
  if (wGetTypeMasque() == kTYPE_MULTI_TYPE) EmpileValeurMultiType(pclVM);
  // The type and pointer used by the switch are read after this step, since preparing may change
  // the slot.
  if (ePrepareValeur(0, pclVM, pclErreur) == 0) return false;
  switch (wGetTypeMasque()) {
    case CTypeCommun::kTYPE_STRUCTURE_DYN:
      return CObjetStructureDynamique::s_bCloneVersVariant(static_cast<CObjetStructureDynamique*>(pGetPointeur()),
                                                           clValeur, false, pclVM, pclErreur);
    case 37:
      // An instance slot uses two words: the object pointer, and the class pointer at
      // kOFFSET_MOT1, which the clone also needs.
      return CInstanceClasse::s_bCloneVersVariant(static_cast<CInstanceClasse*>(pGetPointeur()),
                                                  Lit<CKLManipClass*>(kOFFSET_MOT1), clValeur, 0, pclVM, pclErreur);
    case 36:
      return CObjetStructureStatique::s_bCloneVersVariant(static_cast<unsigned char*>(pGetPointeur()), m_clType,
                                                          clValeur, pclVM, pclErreur);
    case 62:
      return CObjetAssociatif::s_bCloneVersVariant(static_cast<CObjetAssociatif*>(pGetPointeur()), clValeur, false,
                                                   L"", pclVM, pclErreur);
    case 113:
      return CObjetConteneur::s_bCloneVersVariant(static_cast<CObjetConteneur*>(pGetPointeur()), clValeur, false,
                                                  pclVM, pclErreur);
    case 111:
      return CObjetDINO::s_bCloneVersVariant(static_cast<CObjetDINO*>(pGetPointeur()), clValeur, 0, pclVM, pclErreur);
    case CTypeCommun::kTYPE_TABLEAU_DYN:
      return CObjetTableau::s_bCloneVersVariant(static_cast<CObjetTableau*>(pGetPointeur()), clValeur, 0, pclVM,
                                                pclErreur);
    default:
      // nOptions matters only here; the clone calls above pass fixed options or none.
      return bGetValeurAny(clValeur, nOptions, pclVM, pclErreur);
  }
}

}  // namespace vj
