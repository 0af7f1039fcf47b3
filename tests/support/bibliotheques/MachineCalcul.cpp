// vjtestcalcul.dylib: a FAKE of the machine library, just enough of it for
// the tests of dynamic values. It is not the machine: its rules below are the
// tests' own and make no claim to be the language's.
//
// It carries its own copy of the utility library, as every real library
// does, and exports what libraries bind by name when the machine loads them:
//   nConversionDepassementExt  conversions among booleans (1), integers (2-9,
//                              14, 15), reals (11, 12), decimals (13), wide
//                              texts (16, 148, 149, 110) and 8-bit texts
//                              (19, 18); any other pair fails with 104;
//   FinConversion              releases what a conversion buffer holds;
//   pQueryProxy                102: the value factory, whose decimals are
//                              CDecimal objects on the heap;
//   Execution                  3053 sub-code 13: the string allocator, a
//                              CStrMemAlloc the library owns and that its own
//                              utility copy allocates through;
//   the 30 calculation names   comparisons (equal, greater, less, order) of
//                              numbers and of texts, the logical and/or/not
//                              of numbers, the five arithmetic operations and
//                              the negation of numbers; every other test
//                              answers 105, the result-type tables answer the
//                              type that the arithmetic would give.
// Fake rules: an integer result is type 8 when both operands are 32-bit at
// most (1, 2, 3, 6, 7, 8), else 9; a real operand makes it 12, a decimal 13;
// dividing integers gives a real; division by zero and overflow give 104.
// Type words given with flags are read by their low byte.
//
// For the tests it also exports TEST_nBlocsVivants (blocks of its allocator
// not yet released), TEST_nDecimauxVivants (decimals of its factory not yet
// given back) and, so that it can stand for a library that is handed the
// binding on, bInitKLConvFromVM / bInitKLCalcFromVM (binding its own utility
// copy) with TEST_pstAppelConversion / TEST_pstAppelCalcul (what they were
// last called with).
//
// Built a second time as vjtestcalculpartiel.dylib (VJ_TEST_CALCUL_PARTIEL):
// without "FinConversion", without "nEgaliteEx" (the eighth calculation name)
// and without the bInitKL entries, for the tests of missing names.
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "include/IStrMemAlloc.h"
#include "include/IVMFactory.h"
#include "include/STOCAW.h"
#include "util/any/LiaisonVM.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/XMalloc.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CStrMemAlloc.h"
#include "util/strings/CXYString.h"
#include "util/strings/CodePages.h"
#include "util/values/CDecimal.h"

// Serves conversions and calculations through one intermediate form. An exported entry cuts each
// type word to its low byte, bLit turns the raw operand into an STValeur, and nEcrit or a
// calculation helper turns that value into the requested or deduced type. The global gstMachine
// owns the string allocator and the decimal factory, and counts what each has given out. Results
// that hold a decimal, a string object or a heap text belong to the caller afterwards and need a
// matching release. Scalar results need none.
#define VJ_TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace vj;

// Codes below 100 mean that a result was produced, codes from 100 up that none was. The callers
// test r < 100 or r >= 100 rather than equality with kOK, so any new code must fall on the right
// side of that limit.
constexpr int kOK = 0;
constexpr int kNOTICE = 1;       // digits dropped
constexpr int kECHEC = 104;      // the fake's one failure of a conversion or computation
constexpr int kNON_OFFERT = 105; // the fake does not offer that operation

// ---- The library's own string allocator and value factory -------------------------

class CAllocateurCompte final : public IStrMemAlloc {
 public:
  // Goes up on a successful allocation and down on a release. Atomic, so that strings used on
  // several threads keep the count exact.
  std::atomic<int> nVivants{0};

  int vnGetVersionIStrMemAlloc() override { return m_clReel.vnGetVersionIStrMemAlloc(); }
  // Goes through the Ex form with no flags, so the block is counted there, once.
  int vnAllocStrMem(unsigned char** p, unsigned long n) override { return vnAllocStrMemEx(p, n, 0); }
  int vnReallocStrMem(unsigned char** p, unsigned long n) override { return vnReallocStrMemEx(p, n, 0); }
  void vReleaseStrMem(unsigned char* p) override {
    nVivants--;
    m_clReel.vReleaseStrMem(p);
  }
  int vnAllocStrMemEx(unsigned char** p, unsigned long n, unsigned int dwFlags) override {
    const int r = m_clReel.vnAllocStrMemEx(p, n, dwFlags);
    // A failed allocation leaves the count alone, as there will be no block to release.
    if (r == 0) nVivants++;
    return r;
  }
  int vnReallocStrMemEx(unsigned char** p, unsigned long n, unsigned int dwFlags) override {
    // Not counted: a block that is resized is still one block to release.
    return m_clReel.vnReallocStrMemEx(p, n, dwFlags);
  }

 private:
  CStrMemAlloc m_clReel;
};

// Makes and takes back the decimals that type 13 values point to. A value of that type is a
// pointer to such an object, not the object itself.
class CFabriqueDecimaux final : public IVMFactory {
 public:
  std::atomic<int> nVivants{0};

  IDecimal* piCreeDecimal(const IDecimal* piModele) override {
    // The nothrow form makes a lack of memory come back as null, which nEcritDecimal turns into
    // 104, rather than as an exception crossing the C entry points.
    auto* pcl = new (std::nothrow) CDecimal(38, 0);
    if (pcl == nullptr) return nullptr;
    if (piModele != nullptr) pcl->Set(piModele);
    nVivants++;
    return pcl;
  }
  void LibereDecimal(IDecimal* pi) override {
    if (pi == nullptr) return;
    nVivants--;
    // The cast holds only for objects made by piCreeDecimal. A decimal of another class must not
    // be given back here.
    delete static_cast<CDecimal*>(pi);
  }
  int nGetVersion() override { return 1; }
};

// Ties the allocator's registration to the life of the library. The members are built before the
// constructor's body runs and destroyed after the destructor's body, so ms_piStrMemAlloc never
// designates an allocator that is not yet built or already gone.
struct STMachine {
  CAllocateurCompte clAllocateur;
  CFabriqueDecimaux clFabrique;
  STMachine() { CInformationModule::ms_piStrMemAlloc = &clAllocateur; }
  ~STMachine() { CInformationModule::ms_piStrMemAlloc = nullptr; }
};
STMachine gstMachine;

// ---- Values as the fake reads them --------------------------------------------------

enum class eGenre { Entier, Reel, Decimal, Texte };

// One operand after reading. eG tells which of the fields below holds the value; the others keep
// their initial content and mean nothing.
struct STValeur {
  eGenre eG = eGenre::Entier;
  // 128 bits hold the signed and the unsigned 64-bit ranges together, so -1 of type 9 and
  // 18446744073709551615 of type 5 compare and add without one being reinterpreted as the other.
  __int128 n = 0;
  double d = 0;
  CDecimal clDecimal{38, 0};
  std::wstring s;
};

// Copies the bytes instead of dereferencing a cast pointer, so p need not be aligned for T. T must
// be trivially copyable; for the pointer types it is the pointer that is copied.
template <typename T>
T Lit(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename T>
void Ecrit(void* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// A null options block or a zero code page falls back on the current one. The calculations pass no
// options, so their 8-bit texts are read that way.
unsigned int nCodePage(const STOCAW* pst) {
  return pst != nullptr && pst->nCodePage != 0 ? pst->nCodePage : kCodePageCourant;
}

// Booleans count as integers here, which is why true + true is accepted and gives 2.
bool bEstEntier(int t) { return (t >= 1 && t <= 9) || t == 14 || t == 15; }
bool bEstNombre(int t) { return bEstEntier(t) || t == 11 || t == 12 || t == 13; }
bool bEstTexte(int t) { return t == 16 || t == 148 || t == 149 || t == 110 || t == 19 || t == 18; }

// Reads the operand of type t at p into v, and answers false for a null p or an unknown type. The
// integer cases do not set eG, so v must be freshly built: reusing one that held a text would
// leave it marked as a text.
bool bLit(const void* p, int t, const STOCAW* pst, STValeur& v) {
  if (p == nullptr) return false;
  switch (t) {
    // A boolean occupies four bytes, and any non-zero content is brought to 1 so that comparisons
    // and sums see only 0 or 1.
    case 1: v.n = Lit<std::int32_t>(p) != 0 ? 1 : 0; return true;
    case 2: v.n = Lit<std::uint8_t>(p); return true;
    case 3: v.n = Lit<std::uint16_t>(p); return true;
    case 4: v.n = Lit<std::uint32_t>(p); return true;
    case 5: case 14: v.n = Lit<std::uint64_t>(p); return true;
    case 6: v.n = Lit<std::int8_t>(p); return true;
    case 7: v.n = Lit<std::int16_t>(p); return true;
    case 8: v.n = Lit<std::int32_t>(p); return true;
    case 9: case 15: v.n = Lit<std::int64_t>(p); return true;
    case 11: v.eG = eGenre::Reel; v.d = Lit<float>(p); return true;
    case 12: v.eG = eGenre::Reel; v.d = Lit<double>(p); return true;
    case 13: {
      // p is the address of a pointer to the decimal. A null decimal fails the reading, whereas a
      // null text pointer (110 or 18) reads as an empty text.
      const auto* pi = Lit<const IDecimal*>(p);
      if (pi == nullptr) return false;
      v.eG = eGenre::Decimal;
      v.clDecimal.Set(pi);
      return true;
    }
    case 16: case 148: case 149: {
      // Here p is the address of the string object itself, unlike 110 and 18, where it is the
      // address of a character pointer. The stored length is used, not a search for the final
      // zero.
      const auto* pcl = static_cast<const CWString*>(p);
      v.eG = eGenre::Texte;
      v.s.assign(pcl->pszGet(), static_cast<std::size_t>(pcl->nGetLongueur()));
      return true;
    }
    case 110: {
      const auto* psz = Lit<const wchar_t*>(p);
      v.eG = eGenre::Texte;
      v.s = psz != nullptr ? psz : L"";
      return true;
    }
    case 19: case 18: {
      // Type 19 is a string object that knows its length, type 18 a pointer to zero-ended
      // characters that must be measured. Both are widened through the code page, so the rest of
      // the code handles wide text only.
      const CAString* pcl = t == 19 ? static_cast<const CAString*>(p) : nullptr;
      const char* psz = pcl != nullptr ? pcl->pszGet() : Lit<const char*>(p);
      const int nLongueur = pcl != nullptr ? pcl->nGetLongueur() : psz != nullptr ? static_cast<int>(std::strlen(psz)) : 0;
      CWString clLarge;
      if (clLarge.__nConversion(psz, nLongueur, 0, static_cast<int>(nCodePage(pst)), 0, nullptr) != 0) return false;
      v.eG = eGenre::Texte;
      v.s.assign(clLarge.pszGet(), static_cast<std::size_t>(clLarge.nGetLongueur()));
      return true;
    }
    default:
      return false;
  }
}

// The whole text is a number (blanks around it allowed).
bool bFinTexte(const wchar_t* pszFin) {
  while (std::iswspace(static_cast<wint_t>(*pszFin))) ++pszFin;
  // Anything but blanks before the final zero refuses the text: "42 " passes, "42 kg" does not.
  return *pszFin == 0;
}

// ---- Values as the fake writes them -------------------------------------------------

int nVersEntier(const STValeur& v, __int128& n) {
  switch (v.eG) {
    case eGenre::Entier: n = v.n; return kOK;
    case eGenre::Reel: {
      // Tested before the cast, because converting a NaN, an infinity or a value too large for the
      // integer type is undefined behaviour. Within the limit, the narrower range of the
      // destination is checked later by bDansBornes.
      if (!std::isfinite(v.d) || std::fabs(v.d) > 1.8e19) return kECHEC;
      n = static_cast<__int128>(std::trunc(v.d));
      // Truncation goes toward zero: 2.5 gives 2 and -2.5 gives -2, both with kNOTICE, while 3.0
      // gives 3 with kOK.
      return static_cast<double>(n) == v.d ? kOK : kNOTICE;
    }
    case eGenre::Decimal: {
      long long n64 = 0;
      const int r = v.clDecimal.nGetI8(&n64);
      // Bit 2 of the status is taken as a failure and bit 1 as dropped digits. The failure is
      // tested first, so it wins when both are set.
      if ((r & 2) != 0) return kECHEC;
      n = n64;
      return (r & 1) != 0 ? kNOTICE : kOK;
    }
    case eGenre::Texte: {
      if (v.s.empty()) return kECHEC;
      wchar_t* pszFin = nullptr;
      // wcstoll sets errno on overflow but does not clear it on success, so an older error would
      // otherwise make a good text fail.
      errno = 0;
      const long long n64 = std::wcstoll(v.s.c_str(), &pszFin, 10);
      // Refuses an overflow, a text without digits and trailing characters. "12.5" stops at the
      // point and fails, so a text with decimals does not convert to an integer, though nVersReel
      // accepts it.
      if (errno != 0 || pszFin == v.s.c_str() || !bFinTexte(pszFin)) return kECHEC;
      n = n64;
      return kOK;
    }
  }
  return kECHEC;
}

int nVersReel(const STValeur& v, double& d) {
  switch (v.eG) {
    case eGenre::Entier: d = static_cast<double>(v.n); return kOK;
    case eGenre::Reel: d = v.d; return kOK;
    // The status is not looked at: a decimal with more digits than a double can hold is rounded
    // without a notice.
    case eGenre::Decimal: v.clDecimal.nGetR8(&d); return kOK;
    case eGenre::Texte: {
      wchar_t* pszFin = nullptr;
      d = std::wcstod(v.s.c_str(), &pszFin);
      return pszFin == v.s.c_str() || !bFinTexte(pszFin) ? kECHEC : kOK;
    }
  }
  return kECHEC;
}

int nVersDecimal(const STValeur& v, CDecimal& cl) {
  int r = 0;
  switch (v.eG) {
    case eGenre::Entier:
      // Splitting by sign lets both 64-bit ranges through: -5 goes by the signed setter, and
      // 18446744073709551615 by the unsigned one, where a signed cast would have made it -1.
      r = v.n < 0 ? cl.nSetAndCastI8(static_cast<long long>(v.n)) : cl.nSetAndCastUI8(static_cast<unsigned long long>(v.n));
      break;
    case eGenre::Reel: r = cl.nSetAndCastR8(v.d); break;
    case eGenre::Decimal: cl = v.clDecimal; break;
    case eGenre::Texte: {
      double d = 0;
      if (nVersReel(v, d) != kOK) return kECHEC;   // refuse what is no number at all
      r = cl.nSetChaineDec(v.s.c_str());
      break;
    }
  }
  if ((r & 6) != 0) return kECHEC;
  return (r & 1) != 0 ? kNOTICE : kOK;
}

// True for a value other than zero; a text must be an integer.
int nVerite(const STValeur& v, bool& b) {
  // Shared by the conversion to boolean and, through nVrai, by the logical operations.
  switch (v.eG) {
    case eGenre::Entier: b = v.n != 0; return kOK;
    case eGenre::Reel: b = v.d != 0; return kOK;
    case eGenre::Decimal: {
      CDecimal cl = v.clDecimal;
      b = !CDecimal::__bIsZero(cl.pGetUtileData());
      return kOK;
    }
    case eGenre::Texte: {
      __int128 n = 0;
      // A notice would also count as a refusal here, but a text that parses gives kOK, so only
      // unusable texts stop: "0" is false, "7" is true, "yes" gives 104.
      if (nVersEntier(v, n) != kOK) return kECHEC;
      b = n != 0;
      return kOK;
    }
  }
  return kECHEC;
}

// Gives the one wide form from which nEcrit builds every kind of text.
std::wstring sTexte(const STValeur& v) {
  switch (v.eG) {
    case eGenre::Entier:
      // The unsigned overload is needed for values of type 5 above the signed maximum, which would
      // otherwise print as negative.
      return v.n < 0 ? std::to_wstring(static_cast<long long>(v.n)) : std::to_wstring(static_cast<unsigned long long>(v.n));
    case eGenre::Reel: {
      wchar_t sz[64];
      // Fifteen significant digits hide the binary rounding of a double: 0.1 + 0.2 is written
      // "0.3".
      std::swprintf(sz, 64, L"%.15g", v.d);
      return sz;
    }
    case eGenre::Decimal: {
      wchar_t sz[96] = {};
      CDecimal cl = v.clDecimal;
      cl.nVersChaine(sz, nullptr, 90);
      return sz;
    }
    case eGenre::Texte:
      return v.s;
  }
  return {};
}

bool bDansBornes(__int128 n, int t) {
  switch (t) {
    // A boolean is written as 0 or 1 whatever the number, so no value is out of range.
    case 1: return true;
    case 2: return n >= 0 && n <= 0xFF;
    case 3: return n >= 0 && n <= 0xFFFF;
    case 4: return n >= 0 && n <= 0xFFFFFFFFll;
    case 5: case 14: return n >= 0 && n <= static_cast<__int128>(std::numeric_limits<std::uint64_t>::max());
    case 6: return n >= -128 && n <= 127;
    case 7: return n >= -32768 && n <= 32767;
    case 8: return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
    default: return n >= std::numeric_limits<std::int64_t>::min() && n <= std::numeric_limits<std::int64_t>::max();
  }
}

// Narrows without checking, so callers test bDansBornes first; 300 written as type 2 would be
// stored as 44. The destination must have room for the size of type t.
void EcritEntier(void* p, int t, __int128 n) {
  switch (t) {
    case 1: Ecrit<std::int32_t>(p, n != 0 ? 1 : 0); break;
    case 2: Ecrit(p, static_cast<std::uint8_t>(n)); break;
    case 3: Ecrit(p, static_cast<std::uint16_t>(n)); break;
    case 4: Ecrit(p, static_cast<std::uint32_t>(n)); break;
    case 5: case 14: Ecrit(p, static_cast<std::uint64_t>(n)); break;
    case 6: Ecrit(p, static_cast<std::int8_t>(n)); break;
    case 7: Ecrit(p, static_cast<std::int16_t>(n)); break;
    case 8: Ecrit(p, static_cast<std::int32_t>(n)); break;
    default: Ecrit(p, static_cast<std::int64_t>(n)); break;
  }
}

// A new decimal of the factory holding cl, its pointer written at p.
int nEcritDecimal(void* p, const CDecimal& cl, int nStatut) {
  // The new object is counted by the factory until FinConversion gives it back. nStatut is the
  // status of the computation before it, passed on when the object could be made.
  IDecimal* pi = gstMachine.clFabrique.piCreeDecimal(&cl);
  if (pi == nullptr) return kECHEC;
  Ecrit(p, pi);
  return nStatut;
}

// Writes v as type t into the raw storage at p. Nothing already there is released, so p must not
// hold a live string or an owned pointer. On a failure code the destination is left unwritten.
int nEcrit(const STValeur& v, int t, void* p, const STOCAW* pst) {
  if (bEstEntier(t)) {
    // Handled before the other integers because it asks for truth and not for a number in range:
    // 256 or 0.5 becomes 1, where converting 0.5 to an integer first would give 0.
    if (t == 1) {
      bool b = false;
      if (nVerite(v, b) != kOK) return kECHEC;
      EcritEntier(p, 1, b ? 1 : 0);
      return kOK;
    }
    __int128 n = 0;
    const int r = nVersEntier(v, n);
    // kNOTICE passes and is returned after the write. For type 2, 2.5 stores 2 and answers 1,
    // while 300.5 is first cut to 300, found out of range and answers 104.
    if (r >= 100 || !bDansBornes(n, t)) return kECHEC;
    EcritEntier(p, t, n);
    return r;
  }
  if (t == 11 || t == 12) {
    double d = 0;
    if (nVersReel(v, d) != kOK) return kECHEC;
    if (t == 11) {
      // Only a finite value can overflow: 1e39 fails, while an infinity is representable as a
      // float and goes through.
      if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return kECHEC;
      Ecrit(p, static_cast<float>(d));
    } else {
      Ecrit(p, d);
    }
    return kOK;
  }
  if (t == 13) {
    CDecimal cl(38, 0);
    const int r = nVersDecimal(v, cl);
    return r >= 100 ? r : nEcritDecimal(p, cl, r);
  }
  if (!bEstTexte(t)) return kECHEC;
  const std::wstring s = sTexte(v);
  const int nLongueur = static_cast<int>(s.size());
  if (t == 16 || t == 148 || t == 149) {
    CWString cl;
    if (const int r = cl.nAffecteConversion(s.c_str(), nLongueur); r != 0) return r;
    // Builds the object in place, since p is raw storage and an assignment would need a string
    // already alive there. Its destructor runs only when FinConversion is called for this type.
    new (p) CWString(std::move(cl));
    return kOK;
  }
  if (t == 110) {
    // The extra character is the final zero, which c_str() supplies to the copy. The block comes
    // from the XMALLOC family because FinConversion frees it with XMALLOC_Del_.
    auto* psz = static_cast<wchar_t*>(XMALLOC_pNew_((s.size() + 1) * sizeof(wchar_t)));
    if (psz == nullptr) return 100;
    std::wmemcpy(psz, s.c_str(), s.size() + 1);
    Ecrit(p, psz);
    return kOK;
  }
  CAString cl;
  if (nLongueur > 0) {
    if (const int r = cl.nAffecteUTF32(s.c_str(), nLongueur, static_cast<int>(nCodePage(pst))); r != 0) return r;
  }
  if (t == 19) {
    new (p) CAString(std::move(cl));
    return kOK;
  }
  auto* psz = static_cast<char*>(XMALLOC_pNew_(static_cast<unsigned long>(cl.nGetLongueur()) + 1));
  // 100 is the answer for lack of memory, on the failing side of the limit that callers test.
  if (psz == nullptr) return 100;
  std::memcpy(psz, cl.pszGet(), static_cast<std::size_t>(cl.nGetLongueur()) + 1);
  Ecrit(p, psz);
  return kOK;
}

// ---- Calculations -------------------------------------------------------------------

int nTypeResultat(int tG, int tD) {
  if (!bEstNombre(tG) || !bEstNombre(tD)) return 0;
  // Decimal is tested before real, so 13 with 12 gives 13.
  if (tG == 13 || tD == 13) return 13;
  if (tG == 11 || tG == 12 || tD == 11 || tD == 12) return 12;
  // Type 4 is left out although it has 32 bits, since its upper half does not fit type 8. So 3
  // with 7 gives 8, but 4 with 2 gives 9.
  const auto bCourt = [](int t) { return (t >= 1 && t <= 3) || (t >= 6 && t <= 8); };
  return bCourt(tG) && bCourt(tD) ? 8 : 9;
}

// Order of two numbers or two texts: -1, 0, 1; 105 for other pairs.
int nOrdre(const void* pG, int tG, const void* pD, int tD, int& nOrdreSortie) {
  STValeur g, d;
  if (bEstTexte(tG) && bEstTexte(tD)) {
    if (!bLit(pG, tG, nullptr, g) || !bLit(pD, tD, nullptr, d)) return kECHEC;
    // Texts are ordered character by character, not by numeric value or language rules: "10" comes
    // before "9", and "a" differs from "A".
    const int n = g.s.compare(d.s);
    nOrdreSortie = (n > 0) - (n < 0);
    return kOK;
  }
  const int t = nTypeResultat(tG, tD);
  // A text against a number ends here with 105, before either operand is read.
  if (t == 0) return kNON_OFFERT;
  if (!bLit(pG, tG, nullptr, g) || !bLit(pD, tD, nullptr, d)) return kECHEC;
  if (t == 13) {
    CDecimal a(38, 0), b(38, 0);
    if (nVersDecimal(g, a) >= 100 || nVersDecimal(d, b) >= 100) return kECHEC;
    const int n = a.nCompare(&b);
    nOrdreSortie = (n > 0) - (n < 0);
  } else if (t == 12) {
    double a = 0, b = 0;
    // The statuses can be ignored because only a text can fail this conversion, and nTypeResultat
    // has already excluded texts.
    nVersReel(g, a);
    nVersReel(d, b);
    nOrdreSortie = (a > b) - (a < b);
  } else {
    nOrdreSortie = (g.n > d.n) - (g.n < d.n);
  }
  return kOK;
}

int nVrai(const void* p, int t, bool& b) {
  if (!bEstNombre(t)) return kNON_OFFERT;
  STValeur v;
  if (!bLit(p, t, nullptr, v)) return kECHEC;
  return nVerite(v, b);
}

enum class eOperation { Addition, Soustraction, Multiplication, Division, Modulo };

// Computes in the family given by nTypeResultat and stores both the value and its type. pResultat
// needs room for eight bytes whatever the operands: it may receive a 64-bit integer, a double or a
// pointer to a new decimal that the caller must release.
int nCalcule(eOperation eOp, const void* pG, int tG, const void* pD, int tD, void* pResultat,
             unsigned short* pnType) {
  int t = nTypeResultat(tG, tD);
  if (t == 0) return kNON_OFFERT;
  if (pResultat == nullptr || pnType == nullptr) return kECHEC;
  STValeur g, d;
  if (!bLit(pG, tG, nullptr, g) || !bLit(pD, tD, nullptr, d)) return kECHEC;
  // Dividing integers gives a real, so 7 / 2 is 3.5 of type 12. Decimals keep their own division.
  if (eOp == eOperation::Division && t != 13) t = 12;
  if (t == 13) {
    CDecimal a(38, 0), b(38, 0), r(38, 0);
    if (nVersDecimal(g, a) >= 100 || nVersDecimal(d, b) >= 100) return kECHEC;
    int n = 0;
    switch (eOp) {
      case eOperation::Addition: n = CDecimal::nAdd(&a, &b, &r); break;
      case eOperation::Soustraction: n = CDecimal::nSub(&a, &b, &r); break;
      case eOperation::Multiplication: n = CDecimal::nMul(&a, &b, &r); break;
      case eOperation::Division: n = CDecimal::nDiv(&a, &b, &r); break;
      case eOperation::Modulo: n = CDecimal::nMod(&a, &b, &r); break;
    }
    if ((n & 6) != 0) return kECHEC;
    *pnType = 13;
    return nEcritDecimal(pResultat, r, (n & 1) != 0 ? kNOTICE : kOK);
  }
  if (t == 12) {
    double a = 0, b = 0, r = 0;
    nVersReel(g, a);
    nVersReel(d, b);
    switch (eOp) {
      case eOperation::Addition: r = a + b; break;
      case eOperation::Soustraction: r = a - b; break;
      case eOperation::Multiplication: r = a * b; break;
      // The divisor is tested because floating-point division would give an infinity or a NaN
      // instead of failing.
      case eOperation::Division: if (b == 0) return kECHEC; r = a / b; break;
      case eOperation::Modulo: if (b == 0) return kECHEC; r = std::fmod(a, b); break;
    }
    *pnType = 12;
    Ecrit(pResultat, r);
    return kOK;
  }
  __int128 r = 0;
  switch (eOp) {
    case eOperation::Addition: r = g.n + d.n; break;
    case eOperation::Soustraction: r = g.n - d.n; break;
    case eOperation::Multiplication:
      // Two 64-bit magnitudes may pass the 128-bit range: an overflow, not a wrap.
      if (__builtin_mul_overflow(g.n, d.n, &r)) return kECHEC;
      break;
    case eOperation::Division: break;   // made real above
    // A zero divisor is undefined behaviour for integers. The remainder takes the sign of the left
    // operand: -7 modulo 3 gives -1.
    case eOperation::Modulo: if (d.n == 0) return kECHEC; r = g.n % d.n; break;
  }
  // The result widens instead of failing: 2147483647 + 1 of type 8 is stored as 2147483648 of type
  // 9. The 64-bit test comes after, so only what exceeds type 9 gives 104.
  if (t == 8 && !bDansBornes(r, 8)) t = 9;
  if (!bDansBornes(r, 9)) return kECHEC;
  *pnType = static_cast<unsigned short>(t);
  EcritEntier(pResultat, t, r);
  return kOK;
}

}  // namespace

// ---- Conversions ---------------------------------------------------------------------

VJ_TEST_EXPORT int nConversionDepassementExt(const void* pSource, unsigned short nTypeSource, void* pDestination,
                                             unsigned short nTypeDestination, unsigned int /*nOptions*/,
                                             const STOCAW* pstOptions) {
  if (pDestination == nullptr) return kECHEC;
  STValeur v;
  // The low byte alone chooses the type: 0x0110 is read as 16. A null source fails here, inside
  // bLit.
  if (!bLit(pSource, nTypeSource & 0xFF, pstOptions, v)) return kECHEC;
  return nEcrit(v, nTypeDestination & 0xFF, pDestination, pstOptions);
}

#ifndef VJ_TEST_CALCUL_PARTIEL
VJ_TEST_EXPORT void FinConversion(void* pValeur, unsigned short nType) {
  if (pValeur == nullptr) return;
  // Must mirror what nEcrit builds. Types 13, 18 and 110 hold a pointer to something on the heap;
  // 16, 148, 149, 19 and 28 are objects living in the buffer itself, so they are destroyed and the
  // buffer is not freed. Call it once per value, as the buffer is not reset. Scalars hold nothing
  // to release.
  switch (nType & 0xFF) {
    case 13: gstMachine.clFabrique.LibereDecimal(Lit<IDecimal*>(pValeur)); break;
    case 18: case 110: XMALLOC_Del_(Lit<void*>(pValeur)); break;
    case 16: case 148: case 149: std::destroy_at(static_cast<CWString*>(pValeur)); break;
    case 19: std::destroy_at(static_cast<CAString*>(pValeur)); break;
    case 28: std::destroy_at(static_cast<CKLBIN*>(pValeur)); break;
    default: break;
  }
}
#endif

VJ_TEST_EXPORT void* pQueryProxy(int nObjet) {
  // Cast to the interface before becoming void*, because the receiver can only cast the pointer
  // back to the type it had at that moment.
  return nObjet == IVMFactory::kOBJET_FACTORY ? static_cast<IVMFactory*>(&gstMachine.clFabrique) : nullptr;
}

VJ_TEST_EXPORT std::intptr_t Execution(int nCode, void* pParametre) {
  // The parameter is a small number carried in a pointer, so it is compared as an integer and
  // never dereferenced.
  if (nCode == 3053 && reinterpret_cast<std::intptr_t>(pParametre) == INFOVM_STR_MEM_ALLOC) {
    return reinterpret_cast<std::intptr_t>(static_cast<IStrMemAlloc*>(&gstMachine.clAllocateur));
  }
  return 0;
}

// ---- Calculations --------------------------------------------------------------------

VJ_TEST_EXPORT bool bCanCompareEx(unsigned short nTypeG, unsigned short nTypeD, unsigned int /*nOptions*/) {
  const int tG = nTypeG & 0xFF, tD = nTypeD & 0xFF;
  // Accepts the same pairs as nOrdre, so a yes here means that the comparison will not answer 105.
  return (bEstTexte(tG) && bEstTexte(tD)) || nTypeResultat(tG, tD) != 0;
}

// Announces a type from the operand types alone, without their values. An integer sum announced as
// 8 may still be stored as 9 by nCalcule when it overflows, so the type to trust for a value is
// the one written with it.
#define VJ_TYPE_OPERATION(nom, division)                                                  \
  VJ_TEST_EXPORT unsigned short nom(unsigned short nTypeG, unsigned short nTypeD, unsigned int) { \
    const int t = nTypeResultat(nTypeG & 0xFF, nTypeD & 0xFF);                                    \
    return static_cast<unsigned short>((division) && t != 0 && t != 13 ? 12 : t);                \
  }
VJ_TYPE_OPERATION(wAjouteEx, false)
VJ_TYPE_OPERATION(wSoustraitEx, false)
VJ_TYPE_OPERATION(wMultiplieEx, false)
VJ_TYPE_OPERATION(wDiviseEx, true)
VJ_TYPE_OPERATION(wModuloEx, false)
#undef VJ_TYPE_OPERATION

VJ_TEST_EXPORT int nComparaisonEx(const void* pG, unsigned short nTypeG, const void* pD, unsigned short nTypeD,
                                  int* pnOrdre, unsigned int, signed char*) {
  int n = 0;
  const int r = nOrdre(pG, nTypeG & 0xFF, pD, nTypeD & 0xFF, n);
  // On failure the caller's variable keeps its content, so the return code has to be looked at
  // first.
  if (r < 100 && pnOrdre != nullptr) *pnOrdre = n;
  return r;
}

// The condition is an expression on n, the order found by nOrdre (-1, 0 or 1), and is pasted into
// the function where that variable exists.
#define VJ_TEST_ORDRE(nom, condition)                                                                      \
  VJ_TEST_EXPORT int nom(const void* pG, unsigned short nTypeG, const void* pD, unsigned short nTypeD,    \
                         signed char* pb, unsigned int, signed char*) {                                    \
    int n = 0;                                                                                             \
    const int r = nOrdre(pG, nTypeG & 0xFF, pD, nTypeD & 0xFF, n);                                         \
    if (r < 100 && pb != nullptr) *pb = (condition) ? 1 : 0;                                               \
    return r;                                                                                              \
  }
#ifndef VJ_TEST_CALCUL_PARTIEL
VJ_TEST_ORDRE(nEgaliteEx, n == 0)
#endif
VJ_TEST_ORDRE(nSuperieurEx, n > 0)
VJ_TEST_ORDRE(nInferieurEx, n < 0)
#undef VJ_TEST_ORDRE

#define VJ_TEST_NON_OFFERT(nom)                                                                          \
  VJ_TEST_EXPORT int nom(const void*, unsigned short, const void*, unsigned short, signed char*, unsigned int, \
                         signed char*) {                                                                 \
    return kNON_OFFERT;                                                                                  \
  }
VJ_TEST_NON_OFFERT(nPresqueEgalEx)
VJ_TEST_NON_OFFERT(nSoupleEgalEx)
VJ_TEST_NON_OFFERT(nCommenceParEx)
VJ_TEST_NON_OFFERT(nCommenceParSoupleEx)
VJ_TEST_NON_OFFERT(nCommenceParTresSoupleEx)
VJ_TEST_NON_OFFERT(nContientEx)
VJ_TEST_NON_OFFERT(nContientSoupleEx)
VJ_TEST_NON_OFFERT(nContientTresSoupleEx)
VJ_TEST_NON_OFFERT(nTermineParEx)
VJ_TEST_NON_OFFERT(nTermineParSoupleEx)
VJ_TEST_NON_OFFERT(nTermineParTresSoupleEx)
#undef VJ_TEST_NON_OFFERT

#define VJ_TEST_LOGIQUE(nom, operation)                                                                   \
  VJ_TEST_EXPORT int nom(const void* pG, unsigned short nTypeG, const void* pD, unsigned short nTypeD,     \
                         signed char* pb, unsigned int, signed char*) {                                     \
    bool bG = false, bD = false;                                                                           \
    int r = nVrai(pG, nTypeG & 0xFF, bG);                                                                  \
    if (r < 100) r = nVrai(pD, nTypeD & 0xFF, bD);                                                         \
    if (r < 100 && pb != nullptr) *pb = (bG operation bD) ? 1 : 0;                                         \
    return r;                                                                                              \
  }
VJ_TEST_LOGIQUE(nETLogiqueEx, &&)
VJ_TEST_LOGIQUE(nOULogiqueEx, ||)
#undef VJ_TEST_LOGIQUE

VJ_TEST_EXPORT int nNONLogiqueEx(const void* p, unsigned short nType, signed char* pb, unsigned int, signed char*) {
  bool b = false;
  // Truth is offered for numbers only, so a text gives 105 here, even one like "1" that converts
  // to a boolean.
  const int r = nVrai(p, nType & 0xFF, b);
  if (r < 100 && pb != nullptr) *pb = b ? 0 : 1;
  return r;
}

VJ_TEST_EXPORT int nNegationEx(const void* p, unsigned short nType, void* pResultat, unsigned short* pnType,
                               unsigned int, signed char*) {
  const int t = nType & 0xFF;
  if (!bEstNombre(t)) return kNON_OFFERT;
  if (pResultat == nullptr || pnType == nullptr) return kECHEC;
  STValeur v;
  if (!bLit(p, t, nullptr, v)) return kECHEC;
  if (t == 13) {
    CDecimal cl = v.clDecimal;
    cl.nSetOpposite();
    *pnType = 13;
    return nEcritDecimal(pResultat, cl, kOK);
  }
  // A float stays a float, unlike in the two-operand calculations, where type 11 becomes 12.
  if (t == 11 || t == 12) {
    *pnType = static_cast<unsigned short>(t);
    if (t == 11) Ecrit(pResultat, static_cast<float>(-v.d));
    else Ecrit(pResultat, -v.d);
    return kOK;
  }
  const int tResultat = nTypeResultat(t, t);
  // Nothing widens here, unlike in nCalcule: the opposite of -2147483648 does not fit type 8 and
  // gives 104. An unsigned type 4 is already answered as type 9, so 4294967295 becomes
  // -4294967295.
  if (!bDansBornes(-v.n, tResultat)) return kECHEC;
  *pnType = static_cast<unsigned short>(tResultat);
  EcritEntier(pResultat, tResultat, -v.n);
  return kOK;
}

// Strips the flags from the type words, since nCalcule and the helpers below it compare bare type
// numbers.
#define VJ_TEST_ARITHMETIQUE(nom, operation)                                                                \
  VJ_TEST_EXPORT int nom(const void* pG, unsigned short nTypeG, const void* pD, unsigned short nTypeD,       \
                         void* pResultat, unsigned short* pnType, unsigned int, signed char*) {              \
    return nCalcule(eOperation::operation, pG, nTypeG & 0xFF, pD, nTypeD & 0xFF, pResultat, pnType);          \
  }
VJ_TEST_ARITHMETIQUE(nAdditionEx, Addition)
VJ_TEST_ARITHMETIQUE(nSoustractionEx, Soustraction)
VJ_TEST_ARITHMETIQUE(nMultiplicationEx, Multiplication)
VJ_TEST_ARITHMETIQUE(nDivisionEx, Division)
VJ_TEST_ARITHMETIQUE(nModuloEx, Modulo)
#undef VJ_TEST_ARITHMETIQUE

// ---- For the tests -------------------------------------------------------------------

VJ_TEST_EXPORT int TEST_nBlocsVivants() { return gstMachine.clAllocateur.nVivants; }
// Rises by one for each type 13 result, from a conversion or a calculation, and falls when it is
// released. A test can compare it before and after to find decimals not given back.
VJ_TEST_EXPORT int TEST_nDecimauxVivants() { return gstMachine.clFabrique.nVivants; }

#ifndef VJ_TEST_CALCUL_PARTIEL
namespace {
// What the binding entries were last called with, when the library stands
// for a library holding values that is handed the binding on.
struct STAppelInit {
  void* h = nullptr;
  int nVersion = 0;
  int nCompatibilite = 0;
  // Total since the library was loaded, not a property of the last call.
  int nAppels = 0;
};
STAppelInit gstAppelConversion;
STAppelInit gstAppelCalcul;
}  // namespace

VJ_TEST_EXPORT bool bInitKLConvFromVM(void* hVM, int nVersion, int nCompatibilite) {
  // The right side is evaluated before the assignment, so the old count is read before the record
  // is replaced. Recording comes before the binding, so a refused call is counted too.
  gstAppelConversion = {hVM, nVersion, nCompatibilite, gstAppelConversion.nAppels + 1};
  return vj::bInitKLConvFromVM(hVM, nVersion, nCompatibilite);
}

VJ_TEST_EXPORT bool bInitKLCalcFromVM(void* hVM, int nVersion, int nCompatibilite) {
  gstAppelCalcul = {hVM, nVersion, nCompatibilite, gstAppelCalcul.nAppels + 1};
  return vj::bInitKLCalcFromVM(hVM, nVersion, nCompatibilite);
}

// Gives the address of the live record, not a copy: a later binding call changes what the test
// sees through it, and the reader must use the same field layout as STAppelInit.
VJ_TEST_EXPORT const void* TEST_pstAppelConversion() { return &gstAppelConversion; }
VJ_TEST_EXPORT const void* TEST_pstAppelCalcul() { return &gstAppelCalcul; }
#endif
