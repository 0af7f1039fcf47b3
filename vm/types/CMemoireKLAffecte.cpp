// Typed memory: assignment from values of other types, the element access
// of the simple arrays, and the reading of memory as a dynamic value.
//
// Targets by layout:
//   22 FIXE(N)     N bytes, padded with spaces, no zero
//   21 PASCAL(N)   length byte (at most N), then the characters
//   16 / 19 (N)    N wide / 8-bit characters and a zero
//   28 (N)         N bytes, the bytes beyond the value left as they were
//   16, 19, 28     (extra 0) a shared string or block
//   13             packed decimal of the extra word's precision and scale
// A text longer than its field is cut (code 2, a possible warning 1172).
//
// A new shared string or block is made before the one the target held is
// released: a failed conversion leaves the target as it was, and a value
// assigned to itself is not freed before it is read.
#include <cstring>
#include <cwchar>

#include "include/IDecimal.h"
#include "include/IObjetBase.h"
#include "include/STOCAW.h"
#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/any/LiaisonVM.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/CXYStringArray.h"
#include "util/strings/STTabAny.h"
#include "util/strings/StrBlock.h"
#include "util/values/CDecimal.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CServicesValeur.h"
#include "vm/types/CTypeCommun.h"
#include "vm/utilities/CKLArray.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// In this file a code below 100 means the value was assigned and 100 or more means failure. Code 2
// is therefore a success whose text or block lost its end, and callers that test for failure must
// compare with 100, not with zero.
constexpr int kCODE_TRONCATURE = 2;


// A cut text or block: the machine may report it as a warning of the
// current code.
void SignaleTroncature(CVM* pclVM) {
  // With no machine, or when the machine does not ask for this warning, nothing is signalled. The
  // cut still shows in the code that nGarde sets.
  if (pclVM == nullptr || !pclVM->AppelMacro_bWarningAnomalie()) return;
  CXError clAvertissement(&gstMyModuleInfo0);
  clAvertissement.SetUserError(&gstMyModuleInfo0, ERR_VM_TRONCATURE);
  pclVM->SignaleWarningExecutionCodeCourant(&clAvertissement);
}

// The characters of a source text: read in place, or a temporary shared
// string made by the conversion (released with the object).
template <typename T>
struct STTexte {
  STTexte() = default;
  // Copying is forbidden because two objects holding the same pTemporaire would each release it.
  STTexte(const STTexte&) = delete;
  STTexte& operator=(const STTexte&) = delete;
  // This runs on every way out of a caller, early failure returns included. The characters at p
  // may lie inside pTemporaire, so they must be copied while the object is still in scope.
  ~STTexte() { strblock::Libere(pTemporaire); }
  const T* p = nullptr;
  int n = 0;  // characters
  void* pTemporaire = nullptr;
};

// The header counts bytes, so the length is divided by the character size: 12 bytes are 12
// characters of one byte or 3 characters of four bytes. A null block is an empty text and has no
// header to read.
int nLongueurBloc(const void* p, int nTailleCaractere) {
  return p != nullptr ? static_cast<int>(strblock::Header(p)->nLength) / nTailleCaractere : 0;
}

// The value's shared form (16, 19, 28 with extra 0): a new reference on the
// source's block, or a new block made by the conversion. The code.
int nVersBloc(const void* pSource, const CTypeCommun& clSource, const CTypeCommun& clBloc, unsigned int nOptions,
              const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur, void*& pBloc) {
  // The conversion below receives the address of this pointer as its target, so it must not find
  // an old value there.
  pBloc = nullptr;
  // Sharing needs the same type and no fixed size. A source of type 16 with extra 20 holds its
  // characters in place, not a block pointer, and has to go through the conversion even for a
  // target of type 16.
  if (clSource.wGetTypeMasque() == clBloc.wGetTypeMasque() && clSource.dwGetExtra() == 0) {
    pBloc = CMemoireKL::s_pLitPointeur(pSource);
    // The added reference belongs to the caller, who either hands it to a target through
    // RemplaceBloc or gives it back as nAffecteBIN does.
    strblock::Partage(pBloc);
    return 0;
  }
  return CVM::s_nConvertirDepassement(pSource, clSource, &pBloc, clBloc, nOptions, pstOptions, pclVM, pclErreur);
}

// Finds the 8-bit characters of a source without copying when it can. In the two in-place cases
// st.p points into the source's own memory, so it stays good only while that memory is unchanged;
// otherwise st owns the converted string. The code comes from the conversion, or is 0 when none
// was needed.
int nTexteA(const void* pSource, const CTypeCommun& clSource, unsigned int nOptions, const STOCAW* pstOptions,
            CVM* pclVM, CXError* pclErreur, STTexte<char>& st) {
  const u16 w = clSource.wGetTypeMasque();
  const u32 nExtra = clSource.dwGetExtra();
  if (w == 19 && nExtra == 0) {
    st.p = static_cast<const char*>(CMemoireKL::s_pLitPointeur(pSource));
    // The length comes from the block's header, not from a search for a zero, so a zero inside a
    // shared string does not end it.
    st.n = nLongueurBloc(st.p, 1);
    return 0;
  }
  if (w == 19 || w == 23) {
    // In place: at most the field's characters.
    st.p = static_cast<const char*>(pSource);
    // A field of 10 holding "abc" and a zero gives 3, and one filled to the end without a zero
    // gives 10. With no size given the text must end with a zero, since nothing else stops the
    // search.
    st.n = static_cast<int>(nExtra > 0 ? strnlen(st.p, nExtra) : std::strlen(st.p));
    return 0;
  }
  const int nCode = CVM::s_nConvertirDepassement(pSource, clSource, &st.pTemporaire, CTypeCommun::TypeDSTRA, nOptions,
                                                 pstOptions, pclVM, pclErreur);
  if (nCode >= 100) return nCode;
  st.p = static_cast<const char*>(st.pTemporaire);
  st.n = nLongueurBloc(st.p, 1);
  return nCode;
}

// Wide counterpart of nTexteA, with the same ownership rules. Only type 16 is read in place; 8-bit
// sources, type 23 included, are widened by the conversion into a temporary string.
int nTexteW(const void* pSource, const CTypeCommun& clSource, unsigned int nOptions, const STOCAW* pstOptions,
            CVM* pclVM, CXError* pclErreur, STTexte<wchar_t>& st) {
  const u16 w = clSource.wGetTypeMasque();
  const u32 nExtra = clSource.dwGetExtra();
  if (w == 16 && nExtra == 0) {
    st.p = static_cast<const wchar_t*>(CMemoireKL::s_pLitPointeur(pSource));
    st.n = nLongueurBloc(st.p, static_cast<int>(sizeof(wchar_t)));
    return 0;
  }
  if (w == 16) {
    st.p = static_cast<const wchar_t*>(pSource);
    // The extra word of a type 16 field counts characters, not bytes, which is why it goes to
    // wcsnlen undivided.
    st.n = static_cast<int>(wcsnlen(st.p, nExtra));
    return 0;
  }
  const int nCode = CVM::s_nConvertirDepassement(pSource, clSource, &st.pTemporaire, CTypeCommun::TypeDSTRW, nOptions,
                                                 pstOptions, pclVM, pclErreur);
  if (nCode >= 100) return nCode;
  st.p = static_cast<const wchar_t*>(st.pTemporaire);
  st.n = nLongueurBloc(st.p, static_cast<int>(sizeof(wchar_t)));
  return nCode;
}

// Keeps at most nCapacite of n units: the count kept; the code becomes 2
// (and the warning is signalled) when something is cut.
int nGarde(int n, int nCapacite, int& nCode, CVM* pclVM) {
  // When everything fits, nCode is left alone so that a code set by the earlier conversion
  // survives. With n at 12 and a capacity of 8 the result is 8 and the code becomes 2; with n at 5
  // the result is 5.
  if (n <= nCapacite) return n;
  nCode = kCODE_TRONCATURE;
  SignaleTroncature(pclVM);
  // A negative capacity keeps nothing. Callers use the result as a copy size and as an index, so
  // it must not go below zero.
  return nCapacite < 0 ? 0 : nCapacite;
}

// Replaces the shared block a target holds by a new one (reference taken
// over), releasing the old one after.
void RemplaceBloc(void* pCible, void* pNouveau) {
  // The old pointer is read before it is overwritten and released last. When a string is assigned
  // to itself both pointers are the same block: the count goes from 1 to 2 in nVersBloc and back
  // to 1 here, never reaching zero.
  void* pAncien = CMemoireKL::s_pLitPointeur(pCible);
  CMemoireKL::s_EcritPointeur(pCible, pNouveau);
  strblock::Libere(pAncien);
}

// Common path of the three shared targets (16, 19 and 28 without a size). The target is written
// only once the new block exists.
int nAffecteBloc(const void* pSource, const CTypeCommun& clSource, void* pCible, const CTypeCommun& clBloc,
                 unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur) {
  void* pNouveau = nullptr;
  const int nCode = nVersBloc(pSource, clSource, clBloc, nOptions, pstOptions, pclVM, pclErreur, pNouveau);
  if (nCode < 100) RemplaceBloc(pCible, pNouveau);
  return nCode;
}

// The global factory comes first and the one registered with the conversion link is the fallback.
// The result can be null, so callers test it before use.
IVMFactory* piFabrique() { return gpiVMFactory != nullptr ? gpiVMFactory : gstLiaisonConversion.piFactory; }

}  // namespace

// ---- Strings and blocks -----------------------------------------------------------------------------

int CMemoireKL::nAffecteFIXE(const void* pSource, const CTypeCommun& clSource, void* pCible,
                             const CTypeCommun& clCible, unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM,
                             CXError* pclErreur) {
  STTexte<char> st;
  int nCode = nTexteA(pSource, clSource, nOptions, pstOptions, pclVM, pclErreur, st);
  if (nCode >= 100) return nCode;
  const int nCapacite = static_cast<int>(clCible.dwGetExtra());
  // The cut is decided before the first byte is written, and nCode may change from the
  // conversion's code to 2 here.
  const int n = nGarde(st.n, nCapacite, nCode, pclVM);
  auto* pby = static_cast<char*>(pCible);
  // The source can be read in place and may overlap the target, as when part of a field is
  // assigned to the field itself. That needs memmove; memcpy would be undefined there.
  if (n > 0) std::memmove(pby, st.p, static_cast<std::size_t>(n));
  // "abc" assigned to a field of 5 becomes "abc" and two spaces. No zero is written, so readers
  // must rely on the field's size.
  if (nCapacite > n) std::memset(pby + n, ' ', static_cast<std::size_t>(nCapacite - n));
  return nCode;
}

int CMemoireKL::nAffectePASCAL(const void* pSource, const CTypeCommun& clSource, void* pCible,
                               const CTypeCommun& clCible, unsigned int nOptions, const STOCAW* pstOptions,
                               CVM* pclVM, CXError* pclErreur) {
  STTexte<char> st;
  int nCode = nTexteA(pSource, clSource, nOptions, pstOptions, pclVM, pclErreur, st);
  if (nCode >= 100) return nCode;
  // The length byte holds at most 255, whatever the field's size.
  const int nCapacite = static_cast<int>(clCible.dwGetExtra() < 255 ? clCible.dwGetExtra() : 255);
  const int n = nGarde(st.n, nCapacite, nCode, pclVM);
  auto* pby = static_cast<unsigned char*>(pCible);
  // The characters move before the length byte is written. If the source text starts at the
  // target's own address, writing the length first would destroy its first character.
  if (n > 0) std::memmove(pby + 1, st.p, static_cast<std::size_t>(n));
  // nGarde has kept n at 255 or less, so the cast loses nothing. In a field of 5, "abc" gives the
  // byte 3 and the three letters, and the last two bytes keep their old content.
  pby[0] = static_cast<unsigned char>(n);
  return nCode;
}

int CMemoireKL::nAffecteBIN(const void* pSource, const CTypeCommun& clSource, void* pCible, const CTypeCommun& clCible,
                            unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur) {
  const int nCapacite = static_cast<int>(clCible.dwGetExtra());
  // A size of zero means the target holds a pointer to a shared block, not bytes in place. Copying
  // bytes there would overwrite the pointer, so this case has to leave first.
  if (nCapacite == 0) {
    return nAffecteBloc(pSource, clSource, pCible, CTypeCommun::TypeBIN, nOptions, pstOptions, pclVM, pclErreur);
  }
  void* pBloc = nullptr;
  int nCode = nVersBloc(pSource, clSource, CTypeCommun::TypeBIN, nOptions, pstOptions, pclVM, pclErreur, pBloc);
  if (nCode >= 100) return nCode;
  // The block is first obtained whole and then cut to the field: 20 bytes into a field of 16 copy
  // 16 and return 2.
  const int n = nGarde(nLongueurBloc(pBloc, 1), nCapacite, nCode, pclVM);
  if (n > 0) std::memmove(pCible, pBloc, static_cast<std::size_t>(n));
  // Gives back the reference that nVersBloc took or created. It must follow the copy, because a
  // converted block may have no other owner.
  strblock::Libere(pBloc);
  return nCode;
}

int CMemoireKL::nAffecteDSTRW(const void* pSource, const CTypeCommun& clSource, void* pCible,
                              const CTypeCommun& clCible, unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM,
                              CXError* pclErreur) {
  const u32 nCapacite = clCible.dwGetExtra();
  // The extra word selects the layout: zero means a pointer to a shared string, any other value a
  // field of that many characters. The two overloads share a name, and the int capacity selects
  // the one that writes in place.
  if (nCapacite == 0) {
    return nAffecteBloc(pSource, clSource, pCible, CTypeCommun::TypeDSTRW, nOptions, pstOptions, pclVM, pclErreur);
  }
  return nAffecteDSTRW(pSource, clSource, pCible, static_cast<int>(nCapacite), nOptions, pstOptions, pclVM, pclErreur);
}

int CMemoireKL::nAffecteDSTRA(const void* pSource, const CTypeCommun& clSource, void* pCible,
                              const CTypeCommun& clCible, unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM,
                              CXError* pclErreur) {
  const u32 nCapacite = clCible.dwGetExtra();
  if (nCapacite == 0) {
    return nAffecteBloc(pSource, clSource, pCible, CTypeCommun::TypeDSTRA, nOptions, pstOptions, pclVM, pclErreur);
  }
  return nAffecteDSTRA(pSource, clSource, pCible, static_cast<int>(nCapacite), nOptions, pstOptions, pclVM, pclErreur);
}

// nCapacite counts characters without the final zero, so the target needs room for nCapacite + 1
// wide characters. With a capacity of 3, "abcde" writes "abc" and puts the zero at index 3.
int CMemoireKL::nAffecteDSTRW(const void* pSource, const CTypeCommun& clSource, void* pCible, int nCapacite,
                              unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur) {
  STTexte<wchar_t> st;
  int nCode = nTexteW(pSource, clSource, nOptions, pstOptions, pclVM, pclErreur, st);
  if (nCode >= 100) return nCode;
  const int n = nGarde(st.n, nCapacite, nCode, pclVM);
  auto* psz = static_cast<wchar_t*>(pCible);
  if (n > 0) std::memmove(psz, st.p, static_cast<std::size_t>(n) * sizeof(wchar_t));
  // The zero is written after the move because source and target may overlap, and an earlier zero
  // could replace a character not yet read.
  psz[n] = 0;
  return nCode;
}

// Same contract as the wide overload: room for nCapacite + 1 bytes is needed, and the zero comes
// after the characters kept.
int CMemoireKL::nAffecteDSTRA(const void* pSource, const CTypeCommun& clSource, void* pCible, int nCapacite,
                              unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur) {
  STTexte<char> st;
  int nCode = nTexteA(pSource, clSource, nOptions, pstOptions, pclVM, pclErreur, st);
  if (nCode >= 100) return nCode;
  const int n = nGarde(st.n, nCapacite, nCode, pclVM);
  auto* psz = static_cast<char*>(pCible);
  if (n > 0) std::memmove(psz, st.p, static_cast<std::size_t>(n));
  psz[n] = 0;
  return nCode;
}

// ---- Other scalar targets ---------------------------------------------------------------------------------

bool CMemoireKL::bAffecteDECIMAL(const void* pSource, const CTypeCommun& clSource, void* pCible,
                                 const CTypeCommun& clCible, unsigned int nOptions, const STOCAW* pstOptions,
                                 CVM* pclVM, CXError* pclErreur) {
  // The conversion to type 13 delivers a decimal object, not packed bytes. The digits reach the
  // target only through nToMemory, so a failed conversion leaves it untouched.
  IDecimal* pi = nullptr;
  if (CVM::s_nConvertirDepassement(pSource, clSource, &pi, clCible, nOptions, pstOptions, pclVM, pclErreur) >= 100) {
    return false;
  }
  if (pi == nullptr) return true;
  const u32 nExtra = clCible.dwGetExtra();
  // The extra word holds the precision in bits 8 to 15 and the scale in bits 0 to 7: 0x0A02 means
  // precision 10 and scale 2.
  pi->nToMemory(pCible, static_cast<int>((nExtra >> 8) & 0xFF), static_cast<int>(nExtra & 0xFF));
  // The object is owned here after the conversion and goes back through the factory, once its
  // value has been written to the target.
  if (IVMFactory* piFactory = piFabrique()) piFactory->LibereDecimal(pi);
  return true;
}

bool CMemoireKL::bAffecteDATETIME(const void* pSource, const CTypeCommun& clSource, void* pCible,
                                  const CTypeCommun& clCible, unsigned int nOptions, const STOCAW* pstOptions,
                                  CVM* pclVM, CXError* pclErreur) {
  // Adds bit 0x04 to the caller's options, which the other date and time assignments below do not.
  // The conversion writes straight into the target.
  return CVM::s_nConvertirDepassement(pSource, clSource, pCible, clCible, nOptions | 0x04, pstOptions, pclVM,
                                      pclErreur) < 100;
}

bool CMemoireKL::bAffecteTIMEW(const void* pSource, const CTypeCommun& clSource, void* pCible,
                               const CTypeCommun& clCible, unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM,
                               CXError* pclErreur) {
  // The conversion writes directly into pCible, with no intermediate copy. Any code below 100
  // becomes true, so a caller cannot tell a plain success from one with a remark.
  return CVM::s_nConvertirDepassement(pSource, clSource, pCible, clCible, nOptions, pstOptions, pclVM, pclErreur) < 100;
}

bool CMemoireKL::bAffecteTIMEA(const void* pSource, const CTypeCommun& clSource, void* pCible,
                               const CTypeCommun& clCible, unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM,
                               CXError* pclErreur) {
  return CVM::s_nConvertirDepassement(pSource, clSource, pCible, clCible, nOptions, pstOptions, pclVM, pclErreur) < 100;
}

bool CMemoireKL::bAffecteDATEW(const void* pSource, const CTypeCommun& clSource, void* pCible,
                               const CTypeCommun& clCible, unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM,
                               CXError* pclErreur) {
  return CVM::s_nConvertirDepassement(pSource, clSource, pCible, clCible, nOptions, pstOptions, pclVM, pclErreur) < 100;
}

bool CMemoireKL::bAffecteDATEA(const void* pSource, const CTypeCommun& clSource, void* pCible,
                               const CTypeCommun& clCible, unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM,
                               CXError* pclErreur) {
  return CVM::s_nConvertirDepassement(pSource, clSource, pCible, clCible, nOptions, pstOptions, pclVM, pclErreur) < 100;
}

bool CMemoireKL::bAffecteCARW(const void* pSource, const CTypeCommun& clSource, void* pCible, unsigned int nOptions,
                              const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur) {
  // The conversion gets a buffer as large as a stack value, and only the character's 4 bytes are
  // copied out. The target's neighbours are thus never written, and a failure leaves the target as
  // it was.
  unsigned char aby[CSLevel::kTAILLE_VALEUR] = {};
  if (CVM::s_nConvertirDepassement(pSource, clSource, aby, CTypeCommun::TypeCARW, nOptions, pstOptions, pclVM,
                                   pclErreur) >= 100) {
    return false;
  }
  std::memcpy(pCible, aby, 4);
  return true;
}

bool CMemoireKL::bAffecteCARA(const void* pSource, const CTypeCommun& clSource, void* pCible, unsigned int nOptions,
                              const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur) {
  unsigned char aby[CSLevel::kTAILLE_VALEUR] = {};
  if (CVM::s_nConvertirDepassement(pSource, clSource, aby, CTypeCommun::TypeCARA, nOptions, pstOptions, pclVM,
                                   pclErreur) >= 100) {
    return false;
  }
  // Only one byte belongs to the target, however much of the buffer the conversion filled.
  std::memcpy(pCible, aby, 1);
  return true;
}

// ---- Simple arrays ------------------------------------------------------------------------------------

// An array of values or integers that could not grow to the index.
static bool bErreurMemoireTableau(CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMOIRE_OPERATION);
  return false;
}

// Turns a program index, counted from 1, into a position counted from 0: 1 gives 0 and 5 gives 4.
// The index -1 is accepted and means the first position, while 0 or -2 sets the error and returns
// -1. No upper bound is tested here; that is left to the element accessors.
int CMemoireKL::nVerifieIndiceTableauSimple(int nIndice, CXError* pclErreur) {
  if (nIndice == -1) return 0;
  if (nIndice < 1) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INDICE_TABLEAU);
    return -1;
  }
  return nIndice - 1;
}

bool CMemoireKL::bEmpileDSTRX_ARR(CSLevel* pclNiveau, void* pTableau, int nIndice, CXError* pclErreur) {
  const int i = nVerifieIndiceTableauSimple(nIndice, pclErreur);
  if (i < 0 || pTableau == nullptr) return false;
  CXYString<wchar_t>& cl = static_cast<CXYStringArray<wchar_t>*>(pTableau)->xAccesElement(i);
  void* p = cl.pszGetBuffer();
  // The stack level takes its own reference, so the array can later replace this element while the
  // level still reads the text.
  strblock::Partage(p);
  pclNiveau->SetTypeSimple(16, true);
  pclNiveau->SetPointeur(p);
  return true;
}

bool CMemoireKL::bEmpileINT_ARR(CSLevel* pclNiveau, void* pTableau, int nIndice, CXError* pclErreur) {
  const int i = nVerifieIndiceTableauSimple(nIndice, pclErreur);
  if (i < 0 || pTableau == nullptr) return false;
  const i32* pn = static_cast<CKLINTArray*>(pTableau)->pclAccesElement(i);
  if (pn == nullptr) return bErreurMemoireTableau(pclErreur);
  pclNiveau->SetTypeSimple(8, false);
  // All 8 bytes are cleared before the 4-byte integer is written, so nothing of the level's former
  // value remains beside it.
  pclNiveau->Ecrit<u64>(0);
  pclNiveau->Ecrit<i32>(*pn);
  return true;
}

bool CMemoireKL::bEmpileANY_ARR(CSLevel* pclNiveau, void* pTableau, int nIndice, CXError* pclErreur) {
  const int i = nVerifieIndiceTableauSimple(nIndice, pclErreur);
  if (i < 0 || pTableau == nullptr) return false;
  CAny* pcl = static_cast<CKLANYArray*>(pTableau)->pclAccesElement(i);
  if (pcl == nullptr) return bErreurMemoireTableau(pclErreur);
  // The level takes its type from the element, since each element of this array can hold a
  // different one.
  return pclNiveau->bConvertTypeANY(pcl, pclErreur);
}

bool CMemoireKL::bAffecteDSTRX_ARR(CSLevel* pclNiveau, void* pTableau, int nIndice, const STOCAW* pstOptions,
                                   CVM* pclVM, CXError* pclErreur) {
  const int i = nVerifieIndiceTableauSimple(nIndice, pclErreur);
  if (i < 0 || pTableau == nullptr) return false;
  void* pNouveau = nullptr;
  // The conversion comes before the array is accessed, so a value that cannot become a string
  // leaves the array alone.
  if (nVersBloc(pclNiveau->pbyGetValeur(), pclNiveau->clGetType(), CTypeCommun::TypeDSTRW, 1, pstOptions, pclVM,
                pclErreur, pNouveau) >= 100) {
    return false;
  }
  CXYString<wchar_t>& cl = static_cast<CXYStringArray<wchar_t>*>(pTableau)->xAccesElement(i);
  // The element is treated as a plain slot holding one block pointer. This relies on
  // CXYString<wchar_t> starting with its buffer pointer; a change to that layout would break the
  // assignment.
  RemplaceBloc(&cl, pNouveau);
  return true;
}

bool CMemoireKL::bAffecteINT_ARR(CSLevel* pclNiveau, void* pTableau, int nIndice, const STOCAW* pstOptions,
                                 CVM* pclVM, CXError* pclErreur) {
  const int i = nVerifieIndiceTableauSimple(nIndice, pclErreur);
  if (i < 0 || pTableau == nullptr) return false;
  i32 n = 0;
  // A value already of type 8 is read directly. Every other type is converted into n first, so a
  // failure returns before the element is looked up.
  if (pclNiveau->wGetTypeMasque() == 8) {
    n = pclNiveau->Lit<i32>();
  } else if (CVM::s_nConvertirDepassement(pclNiveau->pbyGetValeur(), pclNiveau->clGetType(), &n,
                                          CTypeCommun::TypeI4, 1, pstOptions, pclVM, pclErreur) >= 100) {
    return false;
  }
  i32* pn = static_cast<CKLINTArray*>(pTableau)->pclAccesElement(i);
  if (pn == nullptr) return bErreurMemoireTableau(pclErreur);
  *pn = n;
  return true;
}

bool CMemoireKL::bAffecteANY_ARR(CSLevel* pclNiveau, void* pTableau, int nIndice, CVM* pclVM, CXError* pclErreur) {
  const int i = nVerifieIndiceTableauSimple(nIndice, pclErreur);
  if (i < 0 || pTableau == nullptr) return false;
  // The value is completed in a local before the element is fetched. A failure then leaves the
  // array alone, and the element's address is not held while other code runs.
  CAny clValeur;
  if (!pclNiveau->bGetValeurAny(clValeur, 0, pclVM, pclErreur)) return false;
  CAny* pcl = static_cast<CKLANYArray*>(pTableau)->pclAccesElement(i);
  if (pcl == nullptr) return bErreurMemoireTableau(pclErreur);
  *pcl = clValeur;
  return true;
}

// ---- Conversions --------------------------------------------------------------------------------------------

CMemoireKL::EConvertibleChaine CMemoireKL::eTypeConvertibleChaine(const CTypeCommun& clType) {
  const u16 w = clType.wGetTypeMasque();
  switch (w) {
    case 13: case 21: case 22: case 23:
      return ECC_TEMPORAIRE;
    case 16: case 19: case 28:
      // The same type falls in two classes: a 16 without a size already is a shared string and is
      // direct, whereas a 16 with extra 20 is a field in place and needs a temporary one.
      return clType.dwGetExtra() != 0 ? ECC_TEMPORAIRE : ECC_DIRECT;
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 14:
    case 15: case 17: case 24: case 25: case 26: case 27: case 81: case 128: case 129:
      return ECC_DIRECT;
    case 36: case CTypeCommun::kTYPE_STRUCTURE_DYN:
      return ECC_STRUCTURE;
    default:
      return ECC_NON;
  }
}

namespace {

// The value becomes type w holding an object (one reference taken by the
// value; the caller's own reference is given back).
void AnyObjet(CAny& clValeur, u16 w, IObjetBase* pi) {
  // The type is set first because the kind object that receives the value depends on it.
  clValeur.__SetType(w);
  clValeur.pclGetKind()->SetValue(pi);
  // The release must follow SetValue: if the caller's reference were the only one, giving it back
  // earlier would destroy the object before the value took its own.
  if (pi != nullptr) pi->vRelease();
}

// The 8-bit date or time text in place, as wide characters.
void TexteLarge(const void* p, int nMax, wchar_t* psz) {
  const auto* pby = static_cast<const unsigned char*>(p);
  int i = 0;
  // psz needs room for nMax + 1 characters. Reading through unsigned char keeps bytes above 127
  // positive when they are widened.
  for (; i < nMax && pby[i] != 0; ++i) psz[i] = pby[i];
  psz[i] = 0;
}

}  // namespace

// Fills clValeur from a typed place. kANY_NIVEAU tells what p is: the value area of a stack level,
// where many types are pointers, or plain memory, where they lie in place. A type that makes no
// sense in the given form returns ECA_NON_CONVERTI. Cases that break reach the common ending;
// those that return early skip it.
CMemoireKL::EConvToAny CMemoireKL::eConvToAny(const void* p, const CTypeCommun& clType, CAny& clValeur, int nOptions,
                                              CXError* pclErreur) {
  const bool bNiveau = (nOptions & kANY_NIVEAU) != 0;
  const u16 w = clType.wGetTypeMasque();
  const u32 nExtra = clType.dwGetExtra();
  const auto* pby = static_cast<const unsigned char*>(p);
  CServicesValeur& s = *gpclServicesValeur;

  switch (w) {
    case 37: case CTypeCommun::kTYPE_INSTANCE_DYN: case CTypeCommun::kTYPE_INSTANCE_PTR:
    case CTypeCommun::kTYPE_STRUCTURE_DYN: case CTypeCommun::kTYPE_TABLEAU_DYN: case 113: case 62:
    case 36: {
      // These three array types are accepted only from a stack level.
      if ((w == CTypeCommun::kTYPE_TABLEAU_DYN || w == 113 || w == 62) && !bNiveau) return ECA_NON_CONVERTI;
      // A static structure reached through a slot: the slot holds its address.
      const unsigned char* pbyValeur =
          w == 36 && bNiveau ? static_cast<const unsigned char*>(CMemoireKL::s_pLitPointeur(p)) : pby;
      IObjetBase* pi = nullptr;
      if (!s.vbGetObjetBase(pbyValeur, clType, pi)) return ECA_NON_CONVERTI;
      AnyObjet(clValeur, 108, pi);
      break;
    }
    case 111: {
      void* pObjet = CMemoireKL::s_pLitPointeur(p);
      // A null object counts as done, and clValeur stays as the caller passed it.
      if (pObjet == nullptr) return ECA_FAIT;
      if (!s.vbObjetDINOVersAny(pObjet, clValeur)) return ECA_NON_CONVERTI;
      break;
    }
    case 110: case 18: {
      if (!bNiveau) return ECA_NON_CONVERTI;
      const void* psz = CMemoireKL::s_pLitPointeur(p);
      // The type is set even when the text pointer is null, so the result is then a string value
      // to which no text was given.
      clValeur.__SetType(w == 110 ? 16 : 19);
      if (psz != nullptr) {
        if (w == 110) {
          clValeur.pclGetKind()->SetValueFromUNICODE(psz);
        } else {
          clValeur.pclGetKind()->SetValueFromANSI(psz);
        }
      }
      break;
    }
    case CSLevel::kTYPE_TABLEAU_ANY: {
      if (!bNiveau) return ECA_NON_CONVERTI;
      // Always copied: the slot keeps its own array and ends it, so a value
      // sharing it would free it a second time.
      int n = 0;
      // The element count sits in the level beside the pointer and is read by memcpy, which needs
      // no alignment. A negative count is passed on as 0.
      std::memcpy(&n, pby + CSLevel::kOFFSET_MOT1, sizeof n);
      clValeur.__SetType(CSLevel::kTYPE_TABLEAU_ANY);
      clValeur.pclGetKind()->SetValue(CMemoireKL::s_pLitPointeur(p), static_cast<unsigned long>(n > 0 ? n : 0));
      break;
    }
    case CSLevel::kTYPE_MULTI_TYPE: {
      auto* pclNiveau = static_cast<CSLevel*>(CMemoireKL::s_pLitPointeur(p));
      if (pclNiveau == nullptr) return ECA_NON_CONVERTI;
      // Here p leads to another level. Type 138 is first pushed as a field into a temporary level,
      // which is then converted like any other.
      if (pclNiveau->wGetTypeMasque() == 138) {
        CSLevel clTemp;
        const bool b = s.vbEmpileChamp(pclNiveau->pGetPointeur(), &clTemp, nullptr, pclErreur) &&
                       eConvToAny(clTemp.pbyGetValeur(), clTemp.clGetType(), clValeur, nOptions | kANY_NIVEAU,
                                  pclErreur) == ECA_FAIT;
        // The temporary level is purged on success and failure alike, and only after the
        // conversion, which reads from it.
        clTemp.PurgeEtVide(nullptr);
        return b ? ECA_FAIT : ECA_NON_CONVERTI;
      }
      // The inner value lives in a level whatever the outer one was, so kANY_NIVEAU is added. An
      // inner ECA_ECHEC is returned as ECA_NON_CONVERTI.
      return eConvToAny(pclNiveau->pbyGetValeur(), pclNiveau->clGetType(), clValeur, nOptions | kANY_NIVEAU,
                        pclErreur) == ECA_FAIT
                 ? ECA_FAIT
                 : ECA_NON_CONVERTI;
    }
    case 144:
      return ECA_NON_CONVERTI;
    case 61: {
      // Needs both a stack level and the caller's explicit kANY_PROCEDURE. Once allowed, a missing
      // object is a failure, not merely an unconvertible type.
      if (!bNiveau || (nOptions & kANY_PROCEDURE) == 0) return ECA_NON_CONVERTI;
      IObjetBase* pi = s.vpiGetTraitementUnique(CMemoireKL::s_pLitPointeur(p), pclErreur);
      if (pi == nullptr) return ECA_ECHEC;
      AnyObjet(clValeur, 108, pi);
      break;
    }
    case 65: case 30:
      if (!bNiveau) return ECA_NON_CONVERTI;
      clValeur.__SetType(w);
      clValeur.pclGetKind()->SetValue(CMemoireKL::s_pLitPointeur(p));
      break;
    case 70: {
      if (!bNiveau) return ECA_NON_CONVERTI;
      void* pDescription = CMemoireKL::s_pLitPointeur(p);
      if (pDescription == nullptr) return ECA_FAIT;
      CXYString<wchar_t> clNom;
      if (!s.vbNomDescriptionConnexion(pDescription, clNom)) return ECA_NON_CONVERTI;
      clValeur.__SetType(16);
      clValeur.pclGetKind()->SetValue(&clNom);
      break;
    }
    case 128: case 129: {
      // The text is 8 characters for type 128 and 9 for 129, so the 10 places below leave room for
      // the final zero, already there from the initialisation. The option keeps the 8-bit type;
      // otherwise the text is widened and the type becomes 24 or 25.
      const int nMax = w == 128 ? 8 : 9;
      if ((nOptions & kANY_DATE_ANSI) != 0) {
        char sz[10] = {};
        std::memcpy(sz, p, static_cast<std::size_t>(nMax));
        clValeur.__SetType(w);
        clValeur.pclGetKind()->SetValue(sz);
      } else {
        wchar_t sz[10] = {};
        TexteLarge(p, nMax, sz);
        clValeur.__SetType(w == 128 ? 24 : 25);
        clValeur.pclGetKind()->SetValue(sz);
      }
      break;
    }
    case 135: case 136:
      clValeur.__SetType(w);
      clValeur.pclGetKind()->SetValue(CMemoireKL::s_pLitPointeur(p));
      break;
    case 13: {
      if (clValeur.__SetType(13) != 0) {
        RemplitErreurInterne(pclErreur, kLIEU_INTERNE, 13);
        return ECA_ECHEC;
      }
      // A level holds a pointer to a decimal object, while plain memory holds packed digits. With
      // a null pointer the value keeps the state __SetType gave it.
      if (bNiveau) {
        if (const void* pi = CMemoireKL::s_pLitPointeur(p)) clValeur.pclGetKind()->SetValue(pi);
      } else {
        const int nPrecision = static_cast<int>((nExtra >> 8) & 0xFF);
        // An extra word of 0x1206 gives precision 18 and scale 6. A precision of 0 builds the
        // object with the maximum precision instead.
        CDecimal cl(nPrecision > 0 ? nPrecision : CDecimal::kPRECISION_MAX, static_cast<int>(nExtra & 0xFF));
        cl.FromMemory(p, nPrecision, static_cast<int>(nExtra & 0xFF));
        unsigned char abyPSB[18];
        cl.GetPSB(abyPSB);
        clValeur.pclGetKind()->SetValue(abyPSB, sizeof abyPSB);
      }
      break;
    }
    case 16: case 19: case 28:
      if (nExtra == 0) {
        clValeur.__SetType(w);
        // p is the address of the slot that holds the block pointer, not the block itself;
        // SetValue receives it as such.
        clValeur.pclGetKind()->SetValue(p);
      } else {
        if (bNiveau) return ECA_NON_CONVERTI;
        clValeur.__SetType(w);
        unsigned long n = nExtra;
        // The length is passed in bytes: "abc" in a type 16 field gives 3 times the size of
        // wchar_t. Type 19 stops at its zero too, but type 28 passes the whole field, since a zero
        // byte is ordinary data there.
        if (w == 16) n = static_cast<unsigned long>(wcsnlen(static_cast<const wchar_t*>(p), nExtra)) * sizeof(wchar_t);
        if (w == 19) n = static_cast<unsigned long>(strnlen(static_cast<const char*>(p), nExtra));
        clValeur.pclGetKind()->SetValue(p, n);
      }
      break;
    case 21: case 22: case 23: {
      if (bNiveau) return ECA_NON_CONVERTI;
      const char* psz = static_cast<const char*>(p);
      unsigned long n = nExtra;
      if (w == 21) {
        // The length byte is limited by the field: a stored 200 in a field of 10 reads 10
        // characters. The text itself starts one byte further on.
        n = pby[0] < nExtra ? pby[0] : nExtra;
        ++psz;
      }
      if (w == 23) n = static_cast<unsigned long>(strnlen(psz, nExtra));
      // All three layouts become an ordinary 8-bit string. For type 22 n is still the field's
      // size, so its padding spaces are part of the value.
      clValeur.__SetType(19);
      clValeur.pclGetKind()->SetValue(psz, n);
      break;
    }
    case 31:
      if (bNiveau) return ECA_NON_CONVERTI;
      // When p already is the value to fill, there is nothing to copy and the assignment to itself
      // is skipped.
      if (static_cast<const void*>(&clValeur) != p) clValeur = *static_cast<const CAny*>(p);
      break;
    default: {
      clValeur.__SetType(w);
      // A type code of 0 after __SetType means the dynamic value did not take the type. That is
      // the right result for type 0 itself and a refusal for every other.
      if (clValeur.nGetTypeCode() == 0) return w == 0 ? ECA_FAIT : ECA_NON_CONVERTI;
      clValeur.pclGetKind()->SetValue(p);
      break;
    }
  }
  // Ends every case that breaks: old flags are dropped first, then the null mark is taken from the
  // source type. A nested conversion does this in its own call, with the inner level's type.
  clValeur.SetFlags(0);
  if (clType.bNull()) clValeur.SetNull(true);
  return ECA_FAIT;
}

bool CMemoireKL::bConvToI4(const CAny& clValeur, int& nValeur, CVM* pclVM, CXError* pclErreur) {
  int n = 0;
  // Zero from nGetINT means the value could be read directly as an integer. Only otherwise is the
  // general conversion tried, and nValeur is written only on success.
  if (clValeur.nGetINT(&n) == 0) {
    nValeur = n;
    return true;
  }
  // Only the low 8 bits of the type are kept, so a type word of 0x0110 is converted as type 16.
  const CTypeCommun clType(static_cast<u16>(clValeur.nGetType() & 0xFF));
  i32 nConverti = 0;
  if (CVM::s_nConvertirDepassement(clValeur.pGetValeur(), clType, &nConverti, CTypeCommun::TypeI4, 0, nullptr, pclVM,
                                   pclErreur) >= 100) {
    return false;
  }
  nValeur = nConverti;
  return true;
}

bool CMemoireKL::bConv_DECIMAL_Memoire_PCXSTR(const void* p, const CTypeCommun& clType, wchar_t* psz) {
  const u32 nExtra = clType.dwGetExtra();
  CDecimal cl(CDecimal::kPRECISION_MAX, 0);
  cl.FromMemory(p, static_cast<int>((nExtra >> 8) & 0xFF), static_cast<int>(nExtra & 0xFF));
  // The limit passed is one less than kTAILLE_TEXTE_DECIMAL, the constant by which callers should
  // size psz. Results 0 and 1 both count as success.
  const int n = cl.nConvertChaine(psz, 1, 0x66, 0, -1, kTAILLE_TEXTE_DECIMAL - 1);
  return n == 0 || n == 1;
}

}  // namespace vj
