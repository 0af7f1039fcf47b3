/*
 * Computes value sizes after a conversion and converts values for SQL. Sizes come from the
 * target's fixed size when there is one, else from the source's bytes or widest text form. Casts
 * are left to CAny, except an image memo asked as binary: nContenuMemoImage first gathers its
 * bytes in a separate buffer, and only then is the value changed.
 */
#include "sql/parser/TypesQB.h"

#include <new>

#include "db/items/CInfoType.h"
#include "include/IImageKL.h"
#include "include/IQBContextExtended.h"
#include "sql/parser/TypeAgrege.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFileNoms.h"
#include "util/strings/CKLBIN.h"
#include "util/values/CKLMemoImage.h"

namespace vj {

namespace {

constexpr u32 kUNICODE = 39;
constexpr u16 kKIND_MEMO_IMAGE = 30;
constexpr u16 kKIND_BINAIRE = 28;
constexpr u16 kKIND_REFERENCE_BINAIRE = 29;
constexpr int kOK = 0;
constexpr int kNUL = 103;
constexpr int kSANS_CONTENU = 105;
constexpr int kMEMO_ILLISIBLE = 114;
constexpr int kIMAGE_NON_ENCODEE = 999;
// The version of the picture interface from which it writes its bytes.
constexpr int kVERSION_IMAGE_ECRITURE = 8;

// The content of an image memo as a binary buffer, from the first source
// that applies: its loaded data, its picture, the memo of its record, its
// file. kOK or the status of the failure.
int nContenuMemoImage(CKLMemoImage& clMemo, CKLBIN& clBin) {
  const u32 dwEtat = clMemo.dwGetEtat();
  if ((dwEtat & CKLMemoImage::kETAT_BINDATA) != 0) {
    const CKLBIN& cl = clMemo.clGetBinData();
    // Loaded but empty data is a success that leaves clBin empty; no other source is tried.
    if (!cl.bEstVide() && clBin.nAssignInit(cl.pbyGet(), cl.nGetTaille()) != 0) throw std::bad_alloc();
    return kOK;
  }
  // The flag alone is not enough: without a picture object the next source is tried.
  if ((dwEtat & CKLMemoImage::kETAT_KLIMAGE) != 0 && clMemo.piGetKLImage() != nullptr) {
    IImageKL* pi = clMemo.piGetKLImage();
    // The version is tested first, so bEcritKLBIN is never called on an older interface.
    if (pi->nGetVersionInterface() < kVERSION_IMAGE_ECRITURE || !pi->bEcritKLBIN(clBin)) return kIMAGE_NON_ENCODEE;
    return kOK;
  }
  if (clMemo.pGetContexteQB() != nullptr) {
    // The cast is unchecked, so the context must really be an IQBContextExtended. From here every
    // path returns or throws, and the file is not tried.
    auto* pi = static_cast<IQBContextExtended*>(clMemo.pGetContexteQB());
    CAny clLu;
    if (!pi->bGetMemoDataRecNum(clMemo.pszGetNomTable(), clMemo.pszGetNomRubrique(), clMemo.llGetNumEnr(), &clLu))
      return kMEMO_ILLISIBLE;
    if (clLu.nGetTypeCode() == kKIND_BINAIRE) {
      return clLu.pclGetKind()->nFillBuffer(&clBin) >= 100 ? kSANS_CONTENU : kOK;
    }
    if (clLu.nGetTypeCode() == kKIND_REFERENCE_BINAIRE) {
      void* p = nullptr;
      unsigned long n = 0;
      if (clLu.pclGetKind()->nGetDataAdr(&p) >= 100 || clLu.pclGetKind()->nGetDataSize(&n) >= 100)
        return kSANS_CONTENU;
      // Copied because the address belongs to clLu, which dies on return. A null address or a zero
      // size is a success with an empty buffer.
      if (p != nullptr && n > 0 && clBin.nAssignInit(static_cast<const unsigned char*>(p), static_cast<int>(n)) != 0)
        throw std::bad_alloc();
      return kOK;
    }
    return kSANS_CONTENU;
  }
  const wchar_t* pszNom = clMemo.pszGetNomImage();
  if (pszNom == nullptr || *pszNom == L'\0') return kSANS_CONTENU;
  try {
    // Loading reports failure by throwing; a CXError becomes a status here.
    CDiskFileNoms::xChargeFichier(clBin, pszNom);
  } catch (const CXError&) {
    return kSANS_CONTENU;
  }
  return kOK;
}

}  // namespace

// The order of the tests matters: 41 to 41 keeps nTaille, while another type to 41 gives 16. Ten
// bytes of type 2 become 20 in type 39, and 20 bytes of 39 become 10 in type 2.
int nGetSizeAfterConversion(u32 eCible, u32 eSource, unsigned nTaille, signed char bExtra) {
  const int nFixe = nQBTypeToSize(eCible);
  if (nFixe != kTAILLE_VARIABLE) return nFixe;
  const int n = static_cast<int>(nTaille);
  if (eCible == eSource) return n;
  if (eCible == 41) return 16;
  if (eSource == kUNICODE) return n / 2;
  switch (eSource) {
    case 2: case 10: case 11: case 14: case 28: return eCible == kUNICODE ? n * 2 : n;
    default: break;
  }
  const int nTexte = CGetType::nGetSizeMaxAfterStringAConversion(static_cast<eQBTYPES>(eSource));
  if (nTexte < 0) return n;
  // With a widest form of 11 characters, bExtra makes 12, or 24 bytes into Unicode.
  const int nAvecExtra = nTexte + (bExtra != 0 ? 1 : 0);
  return eCible == kUNICODE ? nAvecExtra * 2 : nAvecExtra;
}

int nSQLCastAny(CAny& clValeur, u16 wKind) {
  if (clValeur.nGetTypeCode() != kKIND_MEMO_IMAGE || (wKind != kKIND_BINAIRE && wKind != kKIND_REFERENCE_BINAIRE))
    return clValeur.__nCastTo(wKind, nullptr, 1);
  const u16 wType = clValeur.nGetType();
  if ((wType & CAny::kFLAG_NULL) != 0) return kNUL;
  // Null was answered just above, so this catches the other flags of the high byte.
  if ((wType & 0xFF00 & ~CAny::kFLAG_NULL) != 0) return kSANS_CONTENU;
  void* p = nullptr;
  const int nLecture = clValeur.pclGetKind()->nFillBuffer(&p);
  if (nLecture >= 100) return nLecture;
  if (p == nullptr) return kSANS_CONTENU;
  CKLBIN clBin;
  // The untyped pointer goes back through CVJUnknown before the downcast, so that the compiler can
  // adjust the address to the derived object.
  const int n = nContenuMemoImage(*static_cast<CKLMemoImage*>(static_cast<CVJUnknown*>(p)), clBin);
  if (n != kOK) return n;
  // The memo goes with the change of type: its content is already copied.
  clValeur.__SetType(kKIND_BINAIRE);
  clValeur.pclGetKind()->SetValue(&clBin);
  clValeur.SetFlags(0);
  return kOK;
}

long long nGetInterger64FromAny(const CAny& clValeur) {
  // The cast works in place, so it is done on a copy.
  CAny cl(clValeur);
  cl.__nCastTo(9, nullptr, 0);
  // The type includes the flag bits, so this one test rejects a null value as well as a failed
  // conversion.
  if (cl.nGetType() != 9) return -1;
  long long ll = -1;
  return cl.nGetINT_64(&ll) == 0 ? ll : -1;
}

}  // namespace vj
