// Val (the numeric value of a text) and the text encoding built-ins
// (UTF-8, ANSI code pages, Unicode, OEM).
//
// Val reads reals in the C locale whatever the process locale. A failed
// or refused encoding gives the end-of-text marker of the result's width,
// so that a caller tells it from an empty text.
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

#include "util/any/CAny.h"
#include "util/strings/CodePages.h"
#include "vm/Source/CVM.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/builtins/ChaineIntegre.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/module/CComposanteVM.h"

namespace vj {

using namespace chaine;

namespace {

// Reads numbers out of texts and moves texts between encodings for the calling program. A call
// enters through the table at the end, whose lambdas fetch the arguments, fill in defaults and run
// a method of the component. The UTF-8, ANSI and Unicode methods work through a wide text: the
// source bytes are decoded to it, or it is encoded to the target code page, and RendA or RendW
// turns the success flag and the text into the result. Val picks the type of its result from the
// form and size of the number it reads.
constexpr u16 kANY_I4 = 8;
constexpr u16 kANY_I8 = 9;
constexpr u16 kANY_UI8 = 5;
constexpr u16 kANY_DECIMAL = 13;
constexpr u16 kANY_R8 = 12;
constexpr int kCODE_PAGE_UTF8 = 65001;
// A status of __nConversion below this value counts as success: 99 passes, 100 does not.
constexpr int kSTATUT_ECHEC = 100;

// SetValue goes through the kind object of the value, so the type must be set before it. The value
// travels as a bare address, so V has to match nType: i32 with kANY_I4, i64 with kANY_I8, u64 with
// kANY_UI8, double with kANY_R8.
template <typename V>
void SetValeur(CAny& cl, u16 nType, V v) {
  cl.__SetType(nType);
  cl.pclGetKind()->SetValue(&v);
  cl.SetFlags(0);
}

// ---- Val -------------------------------------------------------------------------------------

// The text of a view up to its terminator, as 8-bit ASCII for the number
// readers (a character beyond ASCII ends any number, so it becomes 0x7F).
template <typename T>
std::string sAscii(const T* psz) {
  std::string s;
  // Where char is signed, a byte such as 0xE9 widens to 0xFFFFFFE9, which is still not below 0x80,
  // so one test serves narrow and wide characters.
  for (; *psz != 0; ++psz) s.push_back(static_cast<u32>(*psz) < 0x80 ? static_cast<char>(*psz) : '\x7F');
  return s;
}

// Reads digits from the left and stops at the first character that is not a digit of the base:
// "1Fz" in base 16 gives 1, then 31, and stops at z (35). No sign or blank is skipped, so "-5"
// gives 0, as does an empty text.
template <typename T>
void __ValGenerique(const T* psz, int nBase, CAny& cl) {
  u64 n = 0;
  for (; *psz != 0; ++psz) {
    const u32 c = static_cast<u32>(*psz);
    int d = -1;
    if (c >= '0' && c <= '9') d = static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'z') d = static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'Z') d = static_cast<int>(c - 'A' + 10);
    // Letters reach 35 at most, so bases above 36 gain no further digits. With a base of 0 or less
    // even the digit 0 stops the loop and the result is 0.
    if (d < 0 || d >= nBase) break;
    n = n * static_cast<u64>(nBase) + static_cast<u64>(d);  // wraps in 64 bits
  }
  // The range test runs on the signed reading of the 64 bits. "FFFFFFFF" in base 16 is 4294967295
  // and needs the 64-bit type, while sixteen F digits read as -1 and come back as a 32-bit
  // integer.
  const auto v = static_cast<i64>(n);
  if (v >= INT32_MIN && v <= INT32_MAX) {
    SetValeur(cl, kANY_I4, static_cast<i32>(v));
  } else {
    SetValeur(cl, kANY_I8, v);
  }
}

// Digits compared as numbers (no leading zeros).
int nCompareChiffres(const std::string& a, const std::string& b) {
  // Without leading zeros a longer number is the larger one, so "99" is below "100"; at equal
  // length the text order is the numeric order.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

// The longest numeric prefix counts, so "12abc" gives 12 and a text without a number gives 0. The
// exponent letter d is accepted as e: "1d3" is read as "1e3" and gives 1000.
double dReel(const std::string& s) {
  // Made once, on the first call, and kept for the later ones; if it could not be made, strtod
  // reads in the process locale.
  static locale_t gLocaleC = newlocale(LC_ALL_MASK, "C", nullptr);
  std::string sCopie = s;
  for (char& c : sCopie) {
    if (c == 'd') c = 'e';
    if (c == 'D') c = 'E';
  }
  return gLocaleC != nullptr ? strtod_l(sCopie.c_str(), nullptr, gLocaleC) : std::strtod(sCopie.c_str(), nullptr);
}

// Tries the exact types from narrow to wide and falls back to a real. Only an optional minus
// followed by digits up to the end counts as an integer: "12" gives a 64-bit integer, but "12 ",
// "+12" and "12.0" give a real, and so does an empty text. Unlike __ValGenerique it gives no
// 32-bit integer, even for small numbers.
template <typename T>
void __ValDecimal(const T* psz, CAny& cl) {
  const std::string s = sAscii(psz);
  const bool bMoins = !s.empty() && s[0] == '-';
  const std::string sChiffres = s.substr(bMoins ? 1 : 0);
  const bool bEntier = !sChiffres.empty() && sChiffres.find_first_not_of("0123456789") == std::string::npos;
  if (bEntier) {
    // For a text of zeros the search finds nothing and min brings the start back to the size, so
    // substr gives an empty text instead of throwing. "007" becomes "7", and "-0" ends as the
    // integer 0.
    std::string sSansZero = sChiffres.substr(std::min(sChiffres.find_first_not_of('0'), sChiffres.size()));
    if (sSansZero.empty()) {
      SetValeur(cl, kANY_I8, i64{0});
      return;
    }
    // Within the signed 64-bit range: a 64-bit integer.
    const int nSigne = nCompareChiffres(sSansZero, bMoins ? "9223372036854775808" : "9223372036854775807");
    if (nSigne <= 0) {
      const u64 n = std::strtoull(sSansZero.c_str(), nullptr, 10);
      // The negation is done in unsigned arithmetic because 9223372036854775808, the magnitude of
      // the lowest value, has no positive signed form; 0 - n gives the right bits for it too.
      SetValeur(cl, kANY_I8, bMoins ? static_cast<i64>(0 - n) : static_cast<i64>(n));
      return;
    }
    // Only positive numbers have this extra range, 9223372036854775808 to 18446744073709551615; a
    // negative one past the signed range goes on to the decimal.
    if (!bMoins && nCompareChiffres(sSansZero, "18446744073709551615") <= 0) {
      SetValeur(cl, kANY_UI8, static_cast<u64>(std::strtoull(sSansZero.c_str(), nullptr, 10)));
      return;
    }
    // A decimal of up to 38 digits.
    if (sSansZero.size() <= 38 && cl.__SetType(kANY_DECIMAL) == 0) {
      // For this type the value area holds a pointer to the decimal object, which memcpy reads
      // out. The object parses s itself, with its sign and leading zeros, though the 38-digit
      // limit was counted without them. A refusal falls through to the real.
      IDecimal* pi = nullptr;
      std::memcpy(&pi, cl.pGetValeur(), sizeof pi);
      const std::wstring sLarge(s.begin(), s.end());
      if (pi != nullptr && pi->nSetAndCastChaineDec(sLarge.c_str()) < 2) {
        cl.SetFlags(0);
        return;
      }
    }
  }
  SetValeur(cl, kANY_R8, dReel(s));
}

// T must be the character type of the view, since it selects which of the two string accessors is
// used.
template <typename T>
void ValSelon(const STManipAUB* pst, int nBase, CAny& cl) {
  const T* psz;
  if constexpr (std::is_same_v<T, wchar_t>) {
    psz = pst->pszGetStringW();
  } else {
    psz = pst->pszGetStringA();
  }
  if (nBase == 10) {
    __ValDecimal(psz, cl);
  } else {
    __ValGenerique(psz, nBase, cl);
  }
}

// A view of another kind, a buffer for instance, leaves cl as the caller passed it.
void ValBase(const STManipAUB* pst, int nBase, CAny& cl) {
  if (nTypeVue(pst) == kUNICODE) ValSelon<wchar_t>(pst, nBase, cl);
  if (nTypeVue(pst) == kANSI) ValSelon<char>(pst, nBase, cl);
}

// ---- Encodings --------------------------------------------------------------------------------

// The UTF-8 bytes of an ANSI text or a buffer as a wide text; false for
// another kind or a failure.
bool bDecodeUTF8(const STManipAUB* pst, CXYString<wchar_t>& s) {
  const u16 nType = nTypeVue(pst);
  if (nType != kANSI && nType != kBINAIRE) return false;
  const STTexte<char> t = stTexte<char>(pst->pValeur);
  // An empty source succeeds with s left empty and never reaches the converter, so it gives an
  // empty text and not the marker.
  if (t.n == 0) return true;
  return s.__nConversion(t.p, t.n, 0, kCODE_PAGE_UTF8, 0, nullptr) < kSTATUT_ECHEC;
}

// With n at 0 the pointer is not read, so callers pass 0 for an empty string whatever pszGet
// returns for it.
bool bEncode(const wchar_t* p, int n, unsigned int nCodePage, int nFlags, const char* pszRemplacement,
             CXYString<char>& s) {
  if (n == 0) return true;
  return s.__nConversion(p, n, 0, static_cast<int>(nCodePage), nFlags, pszRemplacement) < kSTATUT_ECHEC;
}

void RendA(CResultatStub& cl, bool bReussi, const CXYString<char>& s) {
  if (bReussi) {
    cl.SetChaineA(s, kANSI);
  } else {
    SetTexte(cl, kANSI, kEOT_A, 1);
  }
}
void RendW(CResultatStub& cl, bool bReussi, const CXYString<wchar_t>& s) {
  if (bReussi) {
    cl.SetChaine(s, kUNICODE);
  } else {
    SetTexte(cl, kUNICODE, kEOT_W, 1);
  }
}

}  // namespace

void CComposanteVM::Val(const STManipAUB* pstTexte, int nBase, CAny& clResultat) {
  ValBase(pstTexte, nBase, clResultat);
}

// Only the first character of the format counts: o or O means base 8, x or X base 16. A null or
// empty format, like one starting with another letter, means base 10.
void CComposanteVM::Val(const STManipAUB* pstTexte, const wchar_t* pszFormat, CAny& clResultat) {
  const wchar_t c = pszFormat != nullptr ? pszFormat[0] : 0;
  ValBase(pstTexte, c == L'o' || c == L'O' ? 8 : c == L'x' || c == L'X' ? 16 : 10, clResultat);
}

// Charsets 3 and 255 stand aside for nDefaut, and this comes before the test on 127 so that a
// default of 127 also becomes 0. A number the charset lookup answers with 0 is taken as a code
// page itself, which lets callers pass either kind.
unsigned int CComposanteVM::__s_AdapteCodePage(int nCharset, int nDefaut) {
  if (nCharset == 3 || nCharset == 255) nCharset = nDefaut;
  if (nCharset == 127) nCharset = 0;
  const unsigned int n = dwGetCodePageFromCharset(nCharset);
  return n != 0 ? n : static_cast<unsigned int>(nCharset);
}

namespace {
int nAlphabet(CContexteGlobalClient* pcl) { return pcl != nullptr ? pcl->nGetAlphabet() : 0; }
}  // namespace

// The type of the result depends on the calling machine: ANSI in nCharset's code page when
// vbCompatibleAlgo16 holds, otherwise Unicode, also when there is no machine. nCharset has no
// effect on the Unicode answer.
void CComposanteVM::UTF8VersChaine(const STManipAUB* pstTexte, int nCharset, CResultatStub& clResultat) {
  CXYString<wchar_t> s;
  const bool bDecode = bDecodeUTF8(pstTexte, s);
  CVM* pclVM = __pclVMAppel();
  if (pclVM != nullptr && pclVM->vbCompatibleAlgo16()) {
    CXYString<char> a;
    const unsigned int nCodePage = __s_AdapteCodePage(nCharset, nAlphabet(__pclContexteGlobalClient()));
    const bool b = bDecode && bEncode(s.pszGet(), s.bEstVide() ? 0 : s.nGetLongueur(), nCodePage, 0, nullptr, a);
    RendA(clResultat, b, a);
    return;
  }
  RendW(clResultat, bDecode, s);
}

void CComposanteVM::UTF8VersAnsi(const STManipAUB* pstTexte, int nCharset, CResultatStub& clResultat) {
  const unsigned int nCodePage = __s_AdapteCodePage(nCharset, nAlphabet(__pclContexteGlobalClient()));
  CXYString<wchar_t> s;
  CXYString<char> a;
  // The encoding runs only if the decoding succeeded; a failure of either step gives the marker.
  const bool b = bDecodeUTF8(pstTexte, s) &&
                 bEncode(s.pszGet(), s.bEstVide() ? 0 : s.nGetLongueur(), nCodePage, 0, nullptr, a);
  RendA(clResultat, b, a);
}

void CComposanteVM::UTF8VersUnicode(const STManipAUB* pstTexte, CResultatStub& clResultat) {
  CXYString<wchar_t> s;
  // s is bound by reference and the decoding ends before RendW's body starts, so the order in
  // which the arguments are evaluated does not matter.
  RendW(clResultat, bDecodeUTF8(pstTexte, s), s);
}

// A Unicode text is encoded directly and ignores nCharset. An ANSI text is first widened from
// nCharset's code page. A buffer is refused, because b stays false.
void CComposanteVM::ChaineVersUTF8(const STManipAUB* pstTexte, int nCharset, CResultatStub& clResultat) {
  const u16 nType = nTypeVue(pstTexte);
  CXYString<char> a;
  bool b = false;
  if (nType == kUNICODE) {
    const STTexte<wchar_t> t = stTexte<wchar_t>(pstTexte->pValeur);
    b = bEncode(t.p, t.n, kCODE_PAGE_UTF8, 0, nullptr, a);
  } else if (nType == kANSI) {
    const STTexte<char> t = stTexte<char>(pstTexte->pValeur);
    const unsigned int nCodePage = __s_AdapteCodePage(nCharset, nAlphabet(__pclContexteGlobalClient()));
    CXYString<wchar_t> s;
    b = t.n == 0 || (s.__nConversion(t.p, t.n, 0, static_cast<int>(nCodePage), 0, nullptr) < kSTATUT_ECHEC &&
                     bEncode(s.pszGet(), s.bEstVide() ? 0 : s.nGetLongueur(), kCODE_PAGE_UTF8, 0, nullptr, a));
  }
  RendA(clResultat, b, a);
}

void CComposanteVM::UnicodeVersAnsi(const STManipAUB* pstTexte, int nCharset, const char* pszRemplacement, int nFlags,
                                    CResultatStub& clResultat) {
  const unsigned int nCodePage = __s_AdapteCodePage(nCharset, nAlphabet(__pclContexteGlobalClient()));
  const u16 nType = nTypeVue(pstTexte);
  CXYString<char> a;
  bool b = false;
  if (nType == kUNICODE || nType == kBINAIRE) {
    // A buffer is taken as wide characters (the bytes past the last whole one dropped).
    const STTexte<wchar_t> t = stTexte<wchar_t>(pstTexte->pValeur);
    b = bEncode(t.p, t.n, nCodePage, nFlags, pszRemplacement, a);
  }
  RendA(clResultat, b, a);
}

// Takes an ANSI text or a buffer. nFlags goes to the converter unchanged, and an empty source
// skips the converter and succeeds.
void CComposanteVM::AnsiVersUnicode(const STManipAUB* pstTexte, int nCharset, int nFlags, CResultatStub& clResultat) {
  const unsigned int nCodePage = __s_AdapteCodePage(nCharset, nAlphabet(__pclContexteGlobalClient()));
  const u16 nType = nTypeVue(pstTexte);
  CXYString<wchar_t> s;
  bool b = false;
  if (nType == kANSI || nType == kBINAIRE) {
    const STTexte<char> t = stTexte<char>(pstTexte->pValeur);
    b = t.n == 0 || s.__nConversion(t.p, t.n, 0, static_cast<int>(nCodePage), nFlags, nullptr) < kSTATUT_ECHEC;
  }
  RendW(clResultat, b, s);
}

CXYString<char> CComposanteVM::OemVersAnsi(const char* pszTexte) {
  return pszTexte != nullptr && pszTexte[0] != 0 ? CXYString<char>(pszTexte) : CXYString<char>();
}

// Shares its whole treatment with OemVersAnsi, so a change there changes both directions.
CXYString<char> CComposanteVM::AnsiVersOem(const char* pszTexte) { return OemVersAnsi(pszTexte); }

// ---- The methods' table ------------------------------------------------------------------

namespace {

// The default of 255 that the table passes for a charset makes __s_AdapteCodePage use the alphabet
// of the client context.
int nOuDefaut(const CAppelIntegre& cl, int i, int nDefaut) { return cl.nNbArgument() > i ? cl.nEntier(i) : nDefaut; }

// An 8-bit text argument (a view of kind 19 or 28) up to its first zero;
// null for another kind.
const char* pszTexteA(const CAppelIntegre& cl, int i) {
  const STManipAUB* pst = cl.pstVue(i);
  return pst != nullptr && (pst->nType == kANSI || pst->nType == kBINAIRE) ? pst->pszGetStringA() : nullptr;
}

// The 8-bit text that an OEM conversion receives: an ANSI text or a
// buffer as it is, a Unicode text in the current code page.
CXYString<char> sTexteOem(const CAppelIntegre& cl, int i) {
  const STManipAUB* pst = cl.pstVue(i);
  CXYString<char> s;
  if (nTypeVue(pst) == kUNICODE) {
    const STTexte<wchar_t> t = stTexte<wchar_t>(pst->pValeur);
    if (t.n > 0) s.__nConversion(t.p, t.n, 0, static_cast<int>(nGetCodePageCourant()), 0, nullptr);
  } else if (const char* psz = pszTexteA(cl, i); psz != nullptr) {
    s = CXYString<char>(psz);
  }
  return s;
}

const STMethodeIntegree gtabConversion[] = {
    {"Val",
     [](CAppelIntegre& cl) {
       CAny& clAny = cl.clResultat().clSetAny();
       // Syntax 1 passes a format text, any other a numeric base that is 10 when left out.
       if (cl.nSyntaxe() == 1) {
         cl.clComposante().Val(cl.pstVue(0), cl.pszTexte(1), clAny);
       } else {
         cl.clComposante().Val(cl.pstVue(0), nOuDefaut(cl, 1, 10), clAny);
       }
     }},
    {"UTF8VersChaine",
     [](CAppelIntegre& cl) { cl.clComposante().UTF8VersChaine(cl.pstVue(0), nOuDefaut(cl, 1, 255), cl.clResultat()); }},
    {"UTF8VersAnsi",
     [](CAppelIntegre& cl) { cl.clComposante().UTF8VersAnsi(cl.pstVue(0), nOuDefaut(cl, 1, 255), cl.clResultat()); }},
    {"UTF8VersUnicode", [](CAppelIntegre& cl) { cl.clComposante().UTF8VersUnicode(cl.pstVue(0), cl.clResultat()); }},
    {"ChaineVersUTF8",
     [](CAppelIntegre& cl) { cl.clComposante().ChaineVersUTF8(cl.pstVue(0), nOuDefaut(cl, 1, 255), cl.clResultat()); }},
    {"UnicodeVersAnsi",
     [](CAppelIntegre& cl) {
       // The replacement text must be 8-bit: a Unicode one reaches the method as null.
       cl.clComposante().UnicodeVersAnsi(cl.pstVue(0), nOuDefaut(cl, 1, 255), pszTexteA(cl, 2), nOuDefaut(cl, 3, 0),
                                         cl.clResultat());
     }},
    {"AnsiVersUnicode",
     [](CAppelIntegre& cl) {
       cl.clComposante().AnsiVersUnicode(cl.pstVue(0), nOuDefaut(cl, 1, 255), nOuDefaut(cl, 2, 0), cl.clResultat());
     }},
    {"OemVersAnsi",
     [](CAppelIntegre& cl) { cl.clResultat().SetChaineA(cl.clComposante().OemVersAnsi(sTexteOem(cl, 0).pszGet())); }},
    {"AnsiVersOem",
     [](CAppelIntegre& cl) { cl.clResultat().SetChaineA(cl.clComposante().AnsiVersOem(sTexteOem(cl, 0).pszGet())); }},
};

}  // namespace

std::span<const STMethodeIntegree> MethodesConversion() { return gtabConversion; }

}  // namespace vj
