// Filling a slot: the table of per-type entries (m_gpTabType) that turns the
// memory of a type into the slot form, and the pushes of objects.
//
//   entry (types)                 source memory            slot after filling (type, owner)
//   EMPTY 0                       -                        0, 0 (value area untouched)
//   BOOL 1                        u32                      1, word 0 = 0 or 1, 0
//   UI1 2, UI2 3 / I1 6, I2 7, I4 8   u8, u16 / i8, i16, i32   8 zero- / sign-extended, 0
//   UI4 4, HWND 15 / UIX 14       u32 / 8 bytes            same type, 0
//   UI8 5, I8 9, R8 12, 26, 27, 150   8 bytes              same type, 0
//   R4 11 / CY 10 / RECTANGLE 151 4 / 10 / 16 bytes        same type, 0
//   CARA 17 / CARW 81             byte / u32               17 / 81 and a zero after, 0
//   DECIMAL 13                    IDecimal*                13, a factory copy, 1
//   DSTRW 16 / DSTRA 19           fixed buffer (descriptor with a length) or shared string
//                                                          16 / 19, new or shared string (empty: null), 1
//   PSTRA 18, ASCIIZ 23, FIXE 22, PASCAL 21               19, a new copy, 1
//   SQLQUERYW 20 / SQLQUERYA 134  shared wide / 8-bit      16, shared / converted from 1252, 1
//   DATEW 24, TIMEW 25, DATEA 128, TIMEA 129              same type, 8 / 9 characters (time padded
//                                                          with zero digits) and a zero, 0
//   BIN 28                        n bytes (descriptor 28 of size n) or a shared block   28, 1
//   MEMOIMG 30                    image memo or null       30, the object (a new one for null) counted, 1
//   ANY 31, 73 / ANY_ARR 82       CAny / CKLANYArray        as bConvertTypeANY (82: its first element)
//   INT_ARR 64 / DSTRX_ARR 58     CKLINTArray / string array   8 / 16, the first element
//   ARR 34                        descriptor 34 / 0x1022   34 (description, word 0 = 0) / 0x1022 counted, 1
//   TABLEAU 112                   array interface          0x1022, the array object counted, 1
//   STRUCT 36                     descriptor 36 / 0x1024   36 (memory address) / 0x1024 (object counted;
//                                                          none: null, word 1 = 1 when it had no data)
//   OBJ 37                        instance, manipulator    EmpileObjetUtilisateur (2414 for none)
//   DINO 111 / IOBJACODE 57       component interface / control interface
//   TYPE_CHAMP 138, OBJET_PROC 61, 53-55, 70, 136   counted objects (70, 136 may be null), 1
//   POLICE 65                     font                     65 counted, 1
//   ENUMERATION 135               enumeration value        135, 0
//   148, 149                      shared string            same type shared, 1
//   INTERNE_1 51 / INTERNE_2 52   -                        19: one byte 0xFF (flags 1) / four zero bytes
//   OBJET_BASE 108, 141-143       IObjetBase* or null      by the object's family (null: 0x0108)
#include <array>
#include <cstring>
#include <cwchar>

#include "include/IDecimal.h"
#include "include/IObjetAPCode.h"
#include "include/IObjetAPCodeOBJ.h"
#include "include/IObjetBase.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/CXYStringArray.h"
#include "util/strings/STTabAny.h"
#include "util/strings/StrBlock.h"
#include "util/values/CKLMemoImage.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/classes/CObjetClasse.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CServicesValeur.h"
#include "vm/utilities/CKLArray.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

// Turns the memory of a typed value into the form held by a stack slot. bFill takes the low byte
// of the type, finds a member function in m_gpTabType and calls it to write the slot's type, owner
// flag and value area. Source memory is untyped, so a filler reads it in the layout its code
// implies, and some need the type descriptor to choose between two layouts. bConvertTypeANY goes
// back through the same table for the content of a dynamic value, while OBJET_BASE chooses by the
// object's family. Counted values must have a reference for the slot before it is marked as owner.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// The low byte is 8, the integer type, so the slot still looks up as an integer under the 0xFF
// mask. It is used for a null that has no type of its own.
constexpr u16 kNULL_ENTIER = 0x0108;
// Stands for a missing descriptor in ConvertTypeKLT_FIXE, where a length of 0 is a real length and
// cannot serve as the mark.
constexpr u32 kLONGUEUR_JUSQUA_ZERO = 0xFFFFFFFFu;

// Families of the objects of OBJET_BASE.
constexpr int kFAMILLE_CHAMP = 1;
constexpr int kFAMILLE_ENUMERATION = 16;
constexpr int kFAMILLE_COMBINAISON = 17;
constexpr int kFAMILLE_PROCEDURE = 19;


}  // namespace

// ---- Helpers --------------------------------------------------------------------------------------

void CSLevel::__SetChaineW(const wchar_t* psz, int n) {
  // Builds a new string in a local object and hands its buffer to the slot. A null pointer or a
  // length of 0 or less leaves the local string empty.
  CXYString<wchar_t> cl;
  if (psz != nullptr && n > 0) cl.nAffecteConversion(psz, n);
  void* p = cl.pszGetBuffer();
  // The reference for the slot is taken while cl still holds the buffer. Without it the block
  // would go when cl is destroyed on return, and the slot would keep a dangling pointer.
  strblock::Partage(p);
  SetTypeSimple(16, true);
  SetPointeur(p);
}

// The 8-bit counterpart of __SetChaineW, with the same sharing before cl is destroyed. Here n
// counts bytes, and the slot becomes type 19.
void CSLevel::__SetChaineA(const char* psz, int n) {
  CXYString<char> cl;
  if (psz != nullptr && n > 0) cl.nAffecteConversion(psz, n);
  void* p = cl.pszGetBuffer();
  strblock::Partage(p);
  SetTypeSimple(19, true);
  SetPointeur(p);
}

// ---- Numbers and characters ---------------------------------------------------------------------

bool CSLevel::ConvertTypeKLT_EMPTY(const void*, const CTypeCommun*, CXError*) {
  // The source is not read, which lets bFill accept a null source for type 0.
  SetTypeSimple(0, false);
  return true;
}

bool CSLevel::ConvertTypeKLT_BOOL(const void* pSource, const CTypeCommun*, CXError*) {
  u32 n;
  std::memcpy(&n, pSource, sizeof n);
  SetTypeSimple(1, false);
  // All eight bytes are cleared before the low four are written, so nothing of the previous value
  // remains beside the 0 or 1. Any non-zero source counts as true: 256 becomes 1.
  Ecrit<u64>(0);
  Ecrit<i32>(n != 0 ? 1 : 0);
  return true;
}

// T carries the width and the sign of the source, and the cast to i32 extends it accordingly. The
// byte 0xFF gives 255 when T is u8 and -1 when T is i8.
template <typename T>
bool CSLevel::ConvertTypeKLT_Entier(const void* pSource, const CTypeCommun*, CXError*) {
  T v;
  std::memcpy(&v, pSource, sizeof v);
  RemplitEntier(static_cast<i32>(v));
  return true;
}

// W is the type written to the slot and N the number of bytes copied. Both are fixed in the table,
// so the descriptor is not consulted and the source must have N readable bytes.
template <u16 W, int N>
bool CSLevel::ConvertTypeKLT_EnPlace(const void* pSource, const CTypeCommun*, CXError*) {
  RemplitEnPlace(W, pSource, N);
  return true;
}

bool CSLevel::ConvertTypeKLT_CARA(const void* pSource, const CTypeCommun*, CXError*) {
  SetTypeSimple(17, false);
  // Clearing first puts a zero after the character, so the value area can also be read as a
  // one-character string.
  std::memset(m_abyValeur, 0, 8);
  m_abyValeur[0] = *static_cast<const unsigned char*>(pSource);
  return true;
}

// The character is read as 32 bits, and the zero written at offset 4 ends it as a string of 32-bit
// units.
bool CSLevel::ConvertTypeKLT_CARW(const void* pSource, const CTypeCommun*, CXError*) {
  u32 c;
  std::memcpy(&c, pSource, sizeof c);
  SetTypeSimple(81, false);
  Ecrit<u32>(c, 0);
  Ecrit<u32>(0, 4);
  return true;
}

bool CSLevel::ConvertTypeKLT_DECIMAL(const void* pSource, const CTypeCommun*, CXError* pclErreur) {
  // The source holds a pointer to a decimal, not its digits. The slot gets a copy made by the
  // factory, so it does not depend on the source object's lifetime.
  auto* pi = static_cast<const IDecimal*>(CMemoireKL::s_pLitPointeur(pSource));
  IDecimal* piCopie = gpiVMFactory != nullptr ? gpiVMFactory->piCreeDecimal(pi) : nullptr;
  if (piCopie == nullptr) {
    RemplitErreurInterne(pclErreur, 155, 13);
    // The slot becomes empty and without owner, so that later code does not try to release a
    // decimal that was not created.
    SetTypeSimple(0, false);
    return false;
  }
  SetTypeSimple(13, true);
  SetPointeur(piCopie);
  return true;
}

// Unlike ConvertTypeKLT_DECIMAL, this reads the raw bytes of a decimal rather than a pointer to an
// object. The descriptor's extra value packs two numbers, bits 8 to 15 passed first and bits 0 to
// 7 second: 0x1206 gives 18 and 6.
void CSLevel::FillDecimal(const void* pbyDecimal, const CTypeCommun& clType) {
  IDecimal* pi = gpiVMFactory != nullptr ? gpiVMFactory->piCreeDecimal(nullptr) : nullptr;
  const u32 nExtra = clType.dwGetExtra();
  if (pi != nullptr) pi->FromMemory(pbyDecimal, static_cast<int>((nExtra >> 8) & 0xFF), static_cast<int>(nExtra & 0xFF));
  SetTypeSimple(13, true);
  SetPointeur(pi);
}

// ---- Strings ---------------------------------------------------------------------------------------

bool CSLevel::ConvertTypeKLT_DSTRW(const void* pSource, const CTypeCommun* pclType, CXError*) {
  // A type 16 descriptor with a length means that the characters lie directly in the source, so
  // they are copied. The length limits the search for the zero: with 10, "abc" gives 3 characters,
  // and a full buffer with no zero gives 10.
  if (pclType != nullptr && pclType->wGetTypeMasque() == 16 && pclType->dwGetExtra() != 0) {
    const auto* psz = static_cast<const wchar_t*>(pSource);
    __SetChaineW(psz, static_cast<int>(wcsnlen(psz, pclType->dwGetExtra())));
    return true;
  }
  // Without such a length the source holds a pointer to a string block, which is shared instead of
  // copied.
  RemplitPartage(16, CMemoireKL::s_pLitPointeur(pSource));
  return true;
}

bool CSLevel::ConvertTypeKLT_DSTRA(const void* pSource, const CTypeCommun* pclType, CXError*) {
  // The descriptor must itself say 19 for the source to be read as characters. With another type,
  // a zero length or no descriptor, the source is taken as a pointer to a shared string.
  if (pclType != nullptr && pclType->wGetTypeMasque() == 19 && pclType->dwGetExtra() != 0) {
    const auto* psz = static_cast<const char*>(pSource);
    __SetChaineA(psz, static_cast<int>(strnlen(psz, pclType->dwGetExtra())));
    return true;
  }
  RemplitPartage(19, CMemoireKL::s_pLitPointeur(pSource));
  return true;
}

// The source holds the address of the characters, which must end with a zero. A null address gives
// an empty string.
bool CSLevel::ConvertTypeKLT_PSTRA(const void* pSource, const CTypeCommun*, CXError*) {
  const auto* psz = static_cast<const char*>(CMemoireKL::s_pLitPointeur(pSource));
  __SetChaineA(psz, psz != nullptr ? static_cast<int>(std::strlen(psz)) : 0);
  return true;
}

bool CSLevel::ConvertTypeKLT_ASCIIZ(const void* pSource, const CTypeCommun* pclType, CXError*) {
  const auto* psz = static_cast<const char*>(pSource);
  // A length of 0, or no descriptor, means that the text runs to its zero; otherwise the length is
  // a limit, so a field of 5 bytes without a zero gives 5 characters.
  const u32 n = pclType != nullptr ? pclType->dwGetExtra() : 0;
  __SetChaineA(psz, static_cast<int>(n > 0 ? strnlen(psz, n) : std::strlen(psz)));
  return true;
}

bool CSLevel::ConvertTypeKLT_FIXE(const void* pSource, const CTypeCommun* pclType, CXError*) {
  // The field's bytes up to its first zero.
  const auto* psz = static_cast<const char*>(pSource);
  // Only a missing descriptor makes the search unlimited. An extra value of 0 is a field of no
  // length and gives an empty string, whereas ConvertTypeKLT_ASCIIZ treats 0 as no limit.
  const u32 n = pclType != nullptr ? pclType->dwGetExtra() : kLONGUEUR_JUSQUA_ZERO;
  __SetChaineA(psz, static_cast<int>(n == kLONGUEUR_JUSQUA_ZERO ? std::strlen(psz) : strnlen(psz, n)));
  return true;
}

bool CSLevel::ConvertTypeKLT_PASCAL(const void* pSource, const CTypeCommun* pclType, CXError*) {
  // The length byte, then the field's N characters: a length byte past N
  // (memory not written by an assignment) reads the N.
  const auto* pby = static_cast<const unsigned char*>(pSource);
  const u32 nExtra = pclType != nullptr ? pclType->dwGetExtra() : 0;
  // With N at 10, a length byte of 4 gives 4 characters and a length byte of 200 gives 10. With N
  // at 0 or no descriptor, the length byte decides alone.
  __SetChaineA(reinterpret_cast<const char*>(pby + 1), static_cast<int>(nExtra != 0 && pby[0] > nExtra ? nExtra : pby[0]));
  return true;
}

// The block is shared as it is, but the slot is typed 16, so the query text is afterwards handled
// as an ordinary wide string.
bool CSLevel::ConvertTypeKLT_SQLQUERYW(const void* pSource, const CTypeCommun*, CXError*) {
  void* p = CMemoireKL::s_pLitPointeur(pSource);
  strblock::Partage(p);
  SetTypeSimple(16, true);
  SetPointeur(p);
  return true;
}

bool CSLevel::ConvertTypeKLT_SQLQUERYA(const void* pSource, const CTypeCommun*, CXError*) {
  const auto* psz = static_cast<const char*>(CMemoireKL::s_pLitPointeur(pSource));
  CXYString<wchar_t> cl;
  // 1252 is the Windows code page of the source bytes, so 0x80 becomes U+20AC, the euro sign. A
  // null source skips the conversion and leaves an empty string.
  if (psz != nullptr) cl.__nConversion(psz, -1, 0, 1252, 0, nullptr);
  void* p = cl.pszGetBuffer();
  // The converted buffer belongs to cl, so the slot needs its own reference before cl is
  // destroyed.
  strblock::Partage(p);
  SetTypeSimple(16, true);
  SetPointeur(p);
  return true;
}

// T is the character type, W the slot type and N the greatest number of characters kept. The value
// area must have room for N + 1 characters of T, which makes ten for a time.
template <typename T, u16 W, int N>
bool CSLevel::ConvertTypeKLT_DateHeure(const void* pSource, const CTypeCommun*, CXError*) {
  // Dates keep their first 8 characters at most; times their first 9,
  // padded with zero digits.
  const auto* psz = static_cast<const T*>(pSource);
  SetTypeSimple(W, false);
  std::memset(m_abyValeur, 0, sizeof m_abyValeur);
  T* pszCible = reinterpret_cast<T*>(m_abyValeur);
  int i = 0;
  for (; i < N && psz[i] != 0; ++i) pszCible[i] = psz[i];
  // Only times are padded: "1230" becomes "123000000", while a date shorter than 8 characters
  // stays short.
  if (N == 9) {
    for (; i < N; ++i) pszCible[i] = static_cast<T>('0');
  }
  // Here i is the number of characters kept, and exactly 9 for a time, so the zero falls just
  // after the last one.
  pszCible[i] = 0;
  return true;
}

bool CSLevel::ConvertTypeKLT_DATEW(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur) {
  return ConvertTypeKLT_DateHeure<wchar_t, 24, 8>(pSource, pclType, pclErreur);
}
bool CSLevel::ConvertTypeKLT_TIMEW(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur) {
  return ConvertTypeKLT_DateHeure<wchar_t, 25, 9>(pSource, pclType, pclErreur);
}
bool CSLevel::ConvertTypeKLT_DATEA(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur) {
  return ConvertTypeKLT_DateHeure<char, 128, 8>(pSource, pclType, pclErreur);
}
bool CSLevel::ConvertTypeKLT_TIMEA(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur) {
  return ConvertTypeKLT_DateHeure<char, 129, 9>(pSource, pclType, pclErreur);
}

bool CSLevel::ConvertTypeKLT_BIN(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur) {
  CKLBIN cl;
  // A type 28 descriptor with a size means that the source is the raw bytes, copied in that
  // number. Otherwise the source is taken as a CKLBIN object and assigned from it.
  if (pclType != nullptr && pclType->wGetTypeMasque() == 28 && pclType->dwGetExtra() != 0) {
    // A non-zero result from nAssign is a failure; the slot is then left empty and not marked as
    // owner.
    if (cl.nAssign(static_cast<const unsigned char*>(pSource), static_cast<int>(pclType->dwGetExtra()), 0) != 0) {
      RemplitErreurInterne(pclErreur, 155, 28);
      SetTypeSimple(0, false);
      return false;
    }
  } else {
    cl.Assign(static_cast<const CKLBIN*>(pSource), -1);
  }
  void* p = cl.pbyGetBuffer();
  // Shared for the slot before the local cl gives up its hold on the block.
  strblock::Partage(p);
  SetTypeSimple(28, true);
  SetPointeur(p);
  return true;
}

bool CSLevel::ConvertTypeKLT_MEMOIMG(const void* pSource, const CTypeCommun*, CXError*) {
  auto* pcl = static_cast<CVJUnknown*>(CMemoireKL::s_pLitPointeur(pSource));
  // A null memo is replaced by a new object, so a slot filled here always has an object behind
  // type 30.
  if (pcl == nullptr) pcl = new CKLMemoImage();
  pcl->dwAddRef();
  SetTypeSimple(30, true);
  SetPointeur(pcl);
  return true;
}

// ---- Dynamic values and simple arrays -----------------------------------------------------------------

bool CSLevel::ConvertTypeKLT_ANY(const void* pSource, const CTypeCommun*, CXError* pclErreur) {
  // The source is the CAny itself and not a pointer to one, unlike the array entry that follows.
  return bConvertTypeANY(static_cast<const CAny*>(pSource), pclErreur);
}

bool CSLevel::ConvertTypeKLT_ANY_ARR(const void* pSource, const CTypeCommun*, CXError* pclErreur) {
  auto* pcl = static_cast<CKLANYArray*>(CMemoireKL::s_pLitPointeur(pSource));
  // Only the first element is used. A missing array passes null on, which produces an empty slot
  // and counts as success.
  return bConvertTypeANY(pcl != nullptr ? pcl->pclAccesElement(0) : nullptr, pclErreur);
}

bool CSLevel::ConvertTypeKLT_INT_ARR(const void* pSource, const CTypeCommun*, CXError*) {
  auto* pcl = static_cast<CKLINTArray*>(CMemoireKL::s_pLitPointeur(pSource));
  // A missing array reads as 0, so the result is an ordinary integer slot and not a null one.
  const i32 n = pcl != nullptr ? *pcl->pclAccesElement(0) : 0;
  SetTypeSimple(8, false);
  Ecrit<u64>(0);
  Ecrit<i32>(n);
  return true;
}

bool CSLevel::ConvertTypeKLT_DSTRX_ARR(const void* pSource, const CTypeCommun*, CXError*) {
  auto* pcl = static_cast<CXYStringArray<wchar_t>*>(CMemoireKL::s_pLitPointeur(pSource));
  // The first element's buffer is shared with the slot, so the text stays available if the array
  // later lets it go. A missing array gives a null pointer, the form of an empty string.
  void* p = pcl != nullptr ? pcl->xAccesElement(0).pszGetBuffer() : nullptr;
  strblock::Partage(p);
  SetTypeSimple(16, true);
  SetPointeur(p);
  return true;
}

// Fills the slot from the content of a dynamic value. A missing value, an array and an untyped
// value are settled first; the rest goes through the table with a null descriptor, so the fillers
// that require one, such as those of types 34 and 36, fail here.
bool CSLevel::bConvertTypeANY(const CAny* pclValeur, CXError* pclErreur) {
  if (pclValeur == nullptr) {
    SetTypeSimple(0, false);
    std::memset(m_abyValeur, 0, sizeof m_abyValeur);
    return true;
  }
  const u16 w = pclValeur->nGetTypeCode();
  if (w == kTYPE_TABLEAU_ANY) {
    STTabAny tab;
    // This copies only the array's descriptor to a local; the values it designates are handled by
    // CopieTableauValeur.
    std::memcpy(&tab, pclValeur->pGetValeur(), sizeof tab);
    CopieTableauValeur(tab);
    return true;
  }
  // A dynamic value that exists but has no type becomes a null integer, whereas a missing one
  // above becomes type 0. Code that tests the slot type can tell the two apart.
  if (w == 0) {
    SetTypeSimple(kNULL_ENTIER, false);
    Ecrit<u64>(0);
    return true;
  }
  // The code is used directly as an index, without the 0xFF mask of bFill, so it has to lie below
  // kNB_TYPES.
  const PFN_Remplit pfn = m_gpTabType[w];
  // The dynamic value's own kinds are never read again as a value of the
  // slot's memory (a 31 inside a 31 would loop).
  if (pfn == nullptr || w == 31 || w == 73 || !(this->*pfn)(pclValeur->pGetValeur(), nullptr, pclErreur)) {
    SetTypeSimple(0, false);
    return false;
  }
  // Added after the filler has run, because the filler writes the slot's type itself and would
  // wipe out a flag set earlier.
  if (pclValeur->bEstNull()) m_clType.SetType(static_cast<u16>(m_clType.wGetType() | CTypeCommun::kFLAG_NULL));
  return true;
}

// ---- Arrays and structures ---------------------------------------------------------------------------------

bool CSLevel::ConvertTypeKLT_ARR(const void* pSource, const CTypeCommun* pclType, CXError*) {
  // Both array forms arrive through entry 34, since 0x1022 & 0xFF is 0x22, or 34. Only the
  // descriptor tells them apart, so there is no way to go on without it.
  if (pclType == nullptr) return false;
  if (pclType->wGetTypeMasque() == 34) {
    SetTypeSimple(34, true);
    m_clType.SetTypeStructure(pclType->pclGetTypeStructure());
    // For the fixed array only the description is recorded. The source address is not stored, and
    // word 0 is left at zero.
    Ecrit<u64>(0);
    return true;
  }
  if (pclType->wGetTypeMasque() == CTypeCommun::kTYPE_TABLEAU_DYN) {
    void* p = CMemoireKL::s_pLitPointeur(pSource);
    // The reference is taken before the slot is marked as owner. A null array is accepted and
    // keeps the dynamic array type.
    if (p != nullptr) gpclServicesValeur->vAjouteReference(CTypeCommun::kTYPE_TABLEAU_DYN, p);
    SetTypeSimple(CTypeCommun::kTYPE_TABLEAU_DYN, true);
    SetPointeur(p);
    return true;
  }
  return false;
}

bool CSLevel::ConvertTypeKLT_TABLEAU(const void* pSource, const CTypeCommun*, CXError*) {
  void* pi = CMemoireKL::s_pLitPointeur(pSource);
  // The source is an array interface, from which the value services give the array object. No
  // reference is added here, so the one the slot owns has to come with that object.
  void* p = pi != nullptr ? gpclServicesValeur->vpGetObjetTableau(pi) : nullptr;
  SetTypeSimple(CTypeCommun::kTYPE_TABLEAU_DYN, true);
  SetPointeur(p);
  return true;
}

bool CSLevel::ConvertTypeKLT_STRUCT(const void* pSource, const CTypeCommun* pclType, CXError*) {
  if (pclType == nullptr) return false;
  if (pclType->wGetTypeMasque() == 36) {
    // Copying the whole descriptor brings the structure's description along, and SetType then
    // leaves the bare code 36 without flags.
    m_clType.Copy(*pclType);
    m_clType.SetType(36);
    m_bProprietaire = 1;
    // The slot points at the source memory and does not copy it, so that memory has to outlive the
    // slot's use, and a write through the slot changes it.
    SetPointeur(pSource);
    return true;
  }
  if (pclType->wGetTypeMasque() == CTypeCommun::kTYPE_STRUCTURE_DYN) {
    void* p = CMemoireKL::s_pLitPointeur(pSource);
    SetTypeSimple(CTypeCommun::kTYPE_STRUCTURE_DYN, true);
    // Word 1 is cleared first so that it separates two kinds of null: 0 when there was no
    // structure, 1 when there was one without data.
    Ecrit<u64>(0, kOFFSET_MOT1);
    if (p == nullptr) {
      SetPointeur(nullptr);
    } else if (!gpclServicesValeur->vbValide(CTypeCommun::kTYPE_STRUCTURE_DYN, p)) {
      // A structure that existed without data: null, word 1 says so.
      SetPointeur(nullptr);
      Ecrit<u32>(1, kOFFSET_MOT1);
    } else {
      gpclServicesValeur->vAjouteReference(CTypeCommun::kTYPE_STRUCTURE_DYN, p);
      SetPointeur(p);
    }
    return true;
  }
  return false;
}

// Only the address is kept. pMemoire must stay valid as long as the slot refers to it, although
// the slot is marked as owner.
void CSLevel::EmpileObjetStructure(void* pMemoire, CBaseTypeStructure* pclClasse) {
  SetTypeSimple(36, true);
  m_clType.SetTypeStructure(pclClasse);
  SetPointeur(pMemoire);
}

// ---- Class instances and native objects ------------------------------------------------------------------

bool CSLevel::ConvertTypeKLT_OBJ(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur) {
  // bFill lets a null source through for type 37 so that this message can name the class. The name
  // is empty when the descriptor's structure is not a CKLCommunClass.
  if (pSource == nullptr) {
    if (pclType != nullptr && pclType->wGetTypeMasque() == 37 && pclErreur != nullptr) {
      const auto* pclClasse = dynamic_cast<const CKLCommunClass*>(pclType->pclGetTypeStructure());
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INSTANCE_INEXISTANTE,
                              pclClasse != nullptr ? pclClasse->clGetNom().pszGet() : L"");
    }
    SetTypeSimple(0, false);
    return false;
  }
  auto* pclInstance = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pSource));
  // The source is two pointers side by side, the instance and then its manipulator, so the second
  // starts one pointer further, at byte 8 on a 64-bit build.
  const auto* pbySource = static_cast<const unsigned char*>(pSource);
  auto* pclManipulateur = static_cast<CKLManipClass*>(CMemoireKL::s_pLitPointeur(pbySource + sizeof(void*)));
  EmpileObjetUtilisateur(pclInstance, pclManipulateur);
  return true;
}

void CSLevel::EmpileObjetUtilisateur(CInstanceClasse* pclInstance, CKLManipClass* pclManipulateur) {
  CKLClass* pclClasse = pclInstance != nullptr ? pclInstance->pclGetClasse() : nullptr;
  // An instance that is missing or has no class still gives a slot of type 37, but with both words
  // null and no ownership, so there is nothing to release later.
  if (pclInstance == nullptr || pclClasse == nullptr) {
    SetTypeSimple(37, false);
    SetPointeur(nullptr);
    Ecrit<void*>(nullptr, kOFFSET_MOT1);
    return;
  }
  // Without a given manipulator, the one of the instance's own class is used, so word 1 is filled
  // for a usable instance.
  if (pclManipulateur == nullptr) pclManipulateur = pclClasse->pclGetManipulateur();
  pclInstance->AjouteReference();
  SetTypeSimple(37, true);
  // The type comes from the manipulator's class and not from the instance's. When the two differ,
  // the slot is seen as the class through which the instance is handled.
  m_clType.SetTypeStructure(pclManipulateur->pclGetClasse());
  SetPointeur(pclInstance);
  Ecrit<void*>(pclManipulateur, kOFFSET_MOT1);
}

// The slot takes a reference of its own through the overload above, so clInstance can end without
// affecting it.
void CSLevel::EmpileObjetUtilisateur(const CManipuleInstance& clInstance) {
  EmpileObjetUtilisateur(clInstance.pclGetInstance(), clInstance.pclGetManipulateur());
}

// Takes over the caller's reference: the slot is marked as owner but none is added here. A null
// object keeps type 111, without a class.
void CSLevel::EmpileObjetDINO(CObjetDINO* pclObjet) {
  SetTypeSimple(111, true);
  if (pclObjet != nullptr) {
    m_clType.SetTypeStructure(const_cast<CBaseTypeStructure*>(gpclServicesValeur->vpclGetClasseDINO(pclObjet)));
  }
  SetPointeur(pclObjet);
}

void CSLevel::EmpileObjetComposante(void* piComposante) {
  // The source form is a component interface, and the slot wants the machine's object for it. A
  // null interface still gives a slot of type 111, with a null pointer.
  void* p = piComposante != nullptr ? gpclServicesValeur->vpGetObjetDINO(piComposante) : nullptr;
  EmpileObjetDINO(static_cast<CObjetDINO*>(p));
}

bool CSLevel::ConvertTypeKLT_DINO(const void* pSource, const CTypeCommun*, CXError*) {
  EmpileObjetComposante(CMemoireKL::s_pLitPointeur(pSource));
  return true;
}

void CSLevel::EmpileChamp(IObjetAPCode* piObjet) {
  void* p = piObjet != nullptr ? gpclServicesValeur->vpCreeAccesChamp(piObjet) : nullptr;
  // A null control and a refused access both end as a null integer. The method returns nothing, so
  // a caller that must know the outcome has to look at the slot's type.
  if (p == nullptr) {
    SetTypeSimple(kNULL_ENTIER, false);
    Ecrit<u64>(0);
    return;
  }
  SetTypeSimple(138, true);
  SetPointeur(p);
}

bool CSLevel::ConvertTypeKLT_IOBJACODE(const void* pSource, const CTypeCommun*, CXError*) {
  // Succeeds in both cases: a missing control has already been turned into a null integer by
  // EmpileChamp.
  EmpileChamp(static_cast<IObjetAPCode*>(CMemoireKL::s_pLitPointeur(pSource)));
  return true;
}

// ---- Counted objects ------------------------------------------------------------------------------------

template <u16 W, bool bNullAccepte>
bool CSLevel::ConvertTypeKLT_Objet(const void* pSource, const CTypeCommun*, CXError*) {
  // W selects both the kind of reference counting and the slot type, so the pointer in the source
  // must really be of that kind.
  void* p = CMemoireKL::s_pLitPointeur(pSource);
  if (p != nullptr) gpclServicesValeur->vAjouteReference(W, p);
  SetTypeSimple(W, true);
  SetPointeur(p);
  // The slot is already typed W when a null is refused. With a null source, type 53 returns false
  // and type 70 returns true, so the caller must go by the result and not by the slot.
  return p != nullptr || bNullAccepte;
}

bool CSLevel::ConvertTypeKLT_POLICE(const void* pSource, const CTypeCommun*, CXError*) {
  auto* pcl = static_cast<CVJUnknown*>(CMemoireKL::s_pLitPointeur(pSource));
  // The font counts its own references, so this does not go through the value services. A null
  // font is accepted.
  if (pcl != nullptr) pcl->dwAddRef();
  SetTypeSimple(65, true);
  SetPointeur(pcl);
  return true;
}

// The slot only borrows the value: no reference is taken and the owner flag stays 0, so the
// enumeration value must outlive the slot.
bool CSLevel::ConvertTypeKLT_ENUMERATION(const void* pSource, const CTypeCommun*, CXError*) {
  SetTypeSimple(135, false);
  SetPointeur(CMemoireKL::s_pLitPointeur(pSource));
  return true;
}

bool CSLevel::ConvertTypeKLT_COMBINAISON(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur) {
  return ConvertTypeKLT_Objet<136, true>(pSource, pclType, pclErreur);
}

// The type stays W and does not become 16, so later code still sees an enumeration string,
// although the block is shared like any other.
template <u16 W>
bool CSLevel::ConvertTypeKLT_ChaineEnumeration(const void* pSource, const CTypeCommun*, CXError*) {
  void* p = CMemoireKL::s_pLitPointeur(pSource);
  strblock::Partage(p);
  SetTypeSimple(W, true);
  SetPointeur(p);
  return true;
}

// Builds a fixed value and ignores the source, which is why bFill accepts a null source for 51 and
// 52.
bool CSLevel::ConvertTypeKLT_INTERNE_1(const void*, const CTypeCommun*, CXError*) {
  const char c = static_cast<char>(0xFF);
  CXYString<char> cl(&c, 1);
  cl.SetFlags(1);
  void* p = cl.pszGetBuffer();
  strblock::Partage(p);
  SetTypeSimple(19, true);
  SetPointeur(p);
  return true;
}

bool CSLevel::ConvertTypeKLT_INTERNE_2(const void*, const CTypeCommun*, CXError*) {
  const char sz[4] = {0, 0, 0, 0};
  // The length is given explicitly because the content is all zeros: counting up to the first zero
  // would give 0 characters and not 4.
  CXYString<char> cl(sz, 4);
  void* p = cl.pszGetBuffer();
  strblock::Partage(p);
  SetTypeSimple(19, true);
  SetPointeur(p);
  return true;
}

bool CSLevel::ConvertTypeKLT_OBJET_BASE(const void* pSource, const CTypeCommun*, CXError*) {
  auto* pi = static_cast<IObjetBase*>(CMemoireKL::s_pLitPointeur(pSource));
  // A null object is a valid value here and gives a null integer with success.
  if (pi == nullptr) {
    SetTypeSimple(kNULL_ENTIER, false);
    Ecrit<u64>(0);
    return true;
  }
  // The family decides the slot type and also who holds the reference, so a new case has to settle
  // both.
  switch (pi->veGetFamille()) {
    case kFAMILLE_CHAMP: {
      // The control's interface is the object's window-control form, an
      // interface object of the user-interface component.
      IObjetAPCode* piObjet = pi->vpiGetIObjetAPCodeOBJ();
      EmpileChamp(piObjet);
      // The interface obtained above is released only once EmpileChamp has used it, and only if
      // there was one.
      if (piObjet != nullptr) piObjet->vRelease();
      return true;
    }
    case kFAMILLE_ENUMERATION:
      SetTypeSimple(135, false);
      SetPointeur(pi);
      return true;
    case kFAMILLE_COMBINAISON:
      // The slot becomes an owner of the combination, so it needs this reference. The enumeration
      // case just above takes none and leaves the owner flag at 0.
      pi->vAddRef();
      SetTypeSimple(136, true);
      SetPointeur(pi);
      return true;
    case kFAMILLE_PROCEDURE: {
      void* p = gpclServicesValeur->vpCreeProcedureObjet(pi);
      // A refused procedure leaves an empty slot and returns false, while the control case reports
      // success even without a control.
      if (p == nullptr) {
        SetTypeSimple(0, false);
        return false;
      }
      SetTypeSimple(61, true);
      SetPointeur(p);
      return true;
    }
    case CObjetMultiValeur::kFAMILLE:
      // The cast relies on the family number alone, so only CObjetMultiValeur objects may answer
      // with it.
      CopieValeurMultiple(static_cast<CObjetMultiValeur*>(pi));
      return true;
    default: {
      // A class instance held as an object: the slot designates the
      // instance (one reference of its own).
      if (CObjetClasse* pclObjetClasse = pi->vpclGetCObjetClasse(); pclObjetClasse != nullptr) {
        EmpileObjetUtilisateur(pclObjetClasse->clGetInstance());
        // The instance has received its own reference from EmpileObjetUtilisateur, so the class
        // object can be let go without losing it.
        pclObjetClasse->vRelease();
        return true;
      }
      // An array held as an object (its face in a variant): the slot
      // designates the array (one reference of its own).
      if (void* pTableau = pi->vpclGetCObjetTableau(); pTableau != nullptr) {
        // The slot's reference is added here, and the pointer obtained is not released, unlike the
        // class object above and the generic object below.
        gpclServicesValeur->vAjouteReference(CTypeCommun::kTYPE_TABLEAU_DYN, pTableau);
        SetTypeSimple(CTypeCommun::kTYPE_TABLEAU_DYN, true);
        SetPointeur(pTableau);
        return true;
      }
      CGeneriqueObjet* pcl = pi->vpclGetCGeneriqueObjet();
      if (pcl == nullptr) {
        SetTypeSimple(0, false);
        return false;
      }
      // The object writes the slot itself. The result is kept aside so that the object is released
      // on failure as well as on success.
      const bool b = pcl->vbEmpileDirect(this);
      pcl->vRelease();
      return b;
    }
  }
}

// ---- The table -------------------------------------------------------------------------------------------------

const std::array<CSLevel::PFN_Remplit, CTypeCommun::kNB_TYPES> CSLevel::m_gpTabType = [] {
  // The braces set the whole table to null, so a type with no line below has no filler and bFill
  // refuses it. bFill can index up to 255, so kNB_TYPES must cover the full low byte.
  std::array<PFN_Remplit, CTypeCommun::kNB_TYPES> t{};
  t[0] = &CSLevel::ConvertTypeKLT_EMPTY;
  t[1] = &CSLevel::ConvertTypeKLT_BOOL;
  t[2] = &CSLevel::ConvertTypeKLT_Entier<u8>;
  t[3] = &CSLevel::ConvertTypeKLT_Entier<u16>;
  // Type 4 keeps its own code because values above 2147483647 do not fit the signed 32-bit integer
  // of type 8, to which the narrower integers are reduced.
  t[4] = &CSLevel::ConvertTypeKLT_EnPlace<4, 4>;
  t[5] = &CSLevel::ConvertTypeKLT_EnPlace<5, 8>;
  t[6] = &CSLevel::ConvertTypeKLT_Entier<i8>;
  t[7] = &CSLevel::ConvertTypeKLT_Entier<i16>;
  t[8] = &CSLevel::ConvertTypeKLT_Entier<i32>;
  t[9] = &CSLevel::ConvertTypeKLT_EnPlace<9, 8>;
  // Ten bytes are more than one 8-byte word, so clearing or copying only word 0 of such a slot
  // would lose part of the value.
  t[10] = &CSLevel::ConvertTypeKLT_EnPlace<10, 10>;
  t[11] = &CSLevel::ConvertTypeKLT_EnPlace<11, 4>;
  t[12] = &CSLevel::ConvertTypeKLT_EnPlace<12, 8>;
  t[13] = &CSLevel::ConvertTypeKLT_DECIMAL;
  t[14] = &CSLevel::ConvertTypeKLT_EnPlace<14, 8>;  // pointer-wide on this build
  t[15] = &CSLevel::ConvertTypeKLT_EnPlace<15, 4>;
  t[16] = &CSLevel::ConvertTypeKLT_DSTRW;
  t[17] = &CSLevel::ConvertTypeKLT_CARA;
  t[18] = &CSLevel::ConvertTypeKLT_PSTRA;
  t[19] = &CSLevel::ConvertTypeKLT_DSTRA;
  t[20] = &CSLevel::ConvertTypeKLT_SQLQUERYW;
  t[21] = &CSLevel::ConvertTypeKLT_PASCAL;
  t[22] = &CSLevel::ConvertTypeKLT_FIXE;
  t[23] = &CSLevel::ConvertTypeKLT_ASCIIZ;
  t[24] = &CSLevel::ConvertTypeKLT_DATEW;
  t[25] = &CSLevel::ConvertTypeKLT_TIMEW;
  t[26] = &CSLevel::ConvertTypeKLT_EnPlace<26, 8>;
  t[27] = &CSLevel::ConvertTypeKLT_EnPlace<27, 8>;
  t[28] = &CSLevel::ConvertTypeKLT_BIN;
  t[30] = &CSLevel::ConvertTypeKLT_MEMOIMG;
  t[31] = &CSLevel::ConvertTypeKLT_ANY;
  t[34] = &CSLevel::ConvertTypeKLT_ARR;
  // The dynamic structure also arrives here, since 0x1024 & 0xFF is 36; the filler separates the
  // two forms by the descriptor.
  t[36] = &CSLevel::ConvertTypeKLT_STRUCT;
  t[37] = &CSLevel::ConvertTypeKLT_OBJ;
  t[51] = &CSLevel::ConvertTypeKLT_INTERNE_1;
  t[52] = &CSLevel::ConvertTypeKLT_INTERNE_2;
  t[53] = &CSLevel::ConvertTypeKLT_Objet<53, false>;
  t[54] = &CSLevel::ConvertTypeKLT_Objet<54, false>;
  t[55] = &CSLevel::ConvertTypeKLT_Objet<55, false>;
  t[57] = &CSLevel::ConvertTypeKLT_IOBJACODE;
  t[58] = &CSLevel::ConvertTypeKLT_DSTRX_ARR;
  t[61] = &CSLevel::ConvertTypeKLT_Objet<61, false>;
  t[64] = &CSLevel::ConvertTypeKLT_INT_ARR;
  t[65] = &CSLevel::ConvertTypeKLT_POLICE;
  t[70] = &CSLevel::ConvertTypeKLT_Objet<70, true>;
  t[73] = &CSLevel::ConvertTypeKLT_ANY;
  t[81] = &CSLevel::ConvertTypeKLT_CARW;
  t[82] = &CSLevel::ConvertTypeKLT_ANY_ARR;
  t[108] = &CSLevel::ConvertTypeKLT_OBJET_BASE;
  t[111] = &CSLevel::ConvertTypeKLT_DINO;
  t[112] = &CSLevel::ConvertTypeKLT_TABLEAU;
  t[128] = &CSLevel::ConvertTypeKLT_DATEA;
  t[129] = &CSLevel::ConvertTypeKLT_TIMEA;
  t[134] = &CSLevel::ConvertTypeKLT_SQLQUERYA;
  t[135] = &CSLevel::ConvertTypeKLT_ENUMERATION;
  t[136] = &CSLevel::ConvertTypeKLT_COMBINAISON;
  t[138] = &CSLevel::ConvertTypeKLT_Objet<138, false>;
  // These codes read the source as the same object interface as 108. The object's family, and not
  // the code used to get here, decides the resulting slot type.
  t[141] = &CSLevel::ConvertTypeKLT_OBJET_BASE;
  t[142] = &CSLevel::ConvertTypeKLT_OBJET_BASE;
  t[143] = &CSLevel::ConvertTypeKLT_OBJET_BASE;
  t[148] = &CSLevel::ConvertTypeKLT_ChaineEnumeration<148>;
  t[149] = &CSLevel::ConvertTypeKLT_ChaineEnumeration<149>;
  t[150] = &CSLevel::ConvertTypeKLT_EnPlace<150, 8>;
  // This is the largest of the in-place copies, so the value area must have at least 16 bytes.
  t[151] = &CSLevel::ConvertTypeKLT_EnPlace<151, 16>;
  return t;
}();

// The entry point for filling from typed memory. wType may carry bits above its low byte, which
// are masked off for the lookup: 0x1022 finds entry 34. The descriptor is passed on unchanged,
// because the low byte alone cannot separate a fixed form from a dynamic one.
bool CSLevel::bFill(const void* pSource, u16 wType, const CTypeCommun* pclType, CXError* pclErreur) {
  const PFN_Remplit pfn = m_gpTabType[wType & 0xFF];
  // A null source is refused except for the types whose fillers cope with it: 0, 51 and 52 do not
  // read it, and 37 reports an error for it. The slot is untouched when this test fails.
  if (pfn == nullptr || (pSource == nullptr && (wType & 0xFF) != 0 && (wType & 0xFF) != 37 &&
                         (wType & 0xFF) != 51 && (wType & 0xFF) != 52)) {
    return false;
  }
  // At this point the filler may already have changed the slot, so after false its old content
  // cannot be relied on.
  if (!(this->*pfn)(pSource, pclType, pclErreur)) return false;
  // The null mark of the requested type is put back last, because the fillers write a type without
  // it.
  if ((wType & CTypeCommun::kFLAG_NULL) != 0) m_clType.SetType(static_cast<u16>(m_clType.wGetType() | CTypeCommun::kFLAG_NULL));
  return true;
}

}  // namespace vj
