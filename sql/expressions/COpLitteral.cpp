#include "sql/expressions/COpLitteral.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "db/items/CInfoType.h"
#include "sql/parser/LectureNombre.h"
#include "include/ICombinaisonVM.h"
#include "include/IDecimal.h"
#include "include/IEnumerationVM.h"
#include "include/IQBUtil.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/TexteDateSQL.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/any/CAnyOperateurs.h"
#include "util/any/CTabValParser.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/platform/Escapes.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// The largest 32-bit character: the last of every Unicode order.
constexpr wchar_t kCAR_MAX = static_cast<wchar_t>(0xFFFFFFFFu);

bool bTypeQuote(u16 w) {
  return (w >= 16 && w <= 26) || w == 81 || w == 110 || w == 128 || w == 129 || w == 134 || w == 135 || w == 136 ||
         w == 148 || w == 149;
}

// Whether the statement's reader of numbers takes this text for a real or a
// whole number, not a decimal: a decimal is what it makes of 16 to 38
// digits with a fraction, the exponent moving digits from one side of the
// point to the other, as in the parser's reading of a number.
bool bLuCommeReel(const char* p, const char* pFin) {
  long nI = 0, nF = 0, nX = 0;
  bool bFraction = false;
  for (; p < pFin && *p != 'e' && *p != 'E'; ++p) {
    if (*p == '.') {
      bFraction = true;
    } else if (*p >= '0' && *p <= '9') {
      ++(bFraction ? nF : nI);
    }
  }
  if (p < pFin) nX = std::strtol(std::string(p + 1, pFin).c_str(), nullptr, 10);
  DecaleChiffresNombre(&nI, &nF, nX);
  return eGenreNombre(nI, nF) != EGenreNombre::DECIMAL;
}

// A number written in SQL text must read back as the same value, through
// the parser's reading of numbers (wcstod for a real, the digits for a
// whole number):
// - a real: the language's text of a real keeps about 13 significant
//   digits, so that 1.00000000000001, given to saved code or sent in a
//   statement's text, would come back as 1. When the language's text does
//   not read back exactly, the shortest digits that do are written instead,
//   unless the parser would read them as a decimal (16 digits or more): the
//   literal read back would no longer be a real, and the language's text is
//   kept. An exact text stays as the language writes it. Infinities and
//   NaN have no SQL text (the parser refuses a number past the reals'
//   range): the writer below refuses them.
// - a duration: the language writes its days, hours, minutes, seconds and
//   milliseconds as one run of digits (1 day 02:03:04.005 is 1020304005),
//   which reads back as that many milliseconds; its count of milliseconds
//   is written instead, which a duration item and a number both read as the
//   same duration.
void NombreQuiSeRelit(const CAny& cl, CXYString<wchar_t>* psTexte) {
  const u16 w = cl.nGetTypeCode();
  if (w != 11 && w != 12 && w != 27) return;
  const void* p = cl.pGetValeur();
  if (p == nullptr) return;
  if (w == 27) {
    i64 llMs = 0;
    std::memcpy(&llMs, p, sizeof llMs);
    *psTexte = CXYString<wchar_t>(std::to_wstring(llMs).c_str());
    return;
  }
  double d = 0;
  float f = 0;
  if (w == 11) {
    std::memcpy(&f, p, sizeof f);
    d = f;
  } else {
    std::memcpy(&d, p, sizeof d);
  }
  if (!std::isfinite(d)) return;
  const wchar_t* psz = psTexte->pszGet();
  if (psz != nullptr && *psz != 0) {
    wchar_t* pszFin = nullptr;
    const double dLu = std::wcstod(psz, &pszFin);
    const bool bExact = w == 11 ? static_cast<float>(dLu) == f : dLu == d;
    if (pszFin != nullptr && *pszFin == 0 && bExact) return;
  }
  char sz[64];
  const std::to_chars_result r = w == 11 ? std::to_chars(sz, sz + sizeof sz, f) : std::to_chars(sz, sz + sizeof sz, d);
  if (r.ec != std::errc() || !bLuCommeReel(sz, r.ptr)) return;
  wchar_t szW[64];
  const std::size_t n = static_cast<std::size_t>(r.ptr - sz);
  for (std::size_t i = 0; i < n; ++i) szW[i] = static_cast<wchar_t>(sz[i]);
  szW[n] = 0;
  *psTexte = CXYString<wchar_t>(szW);
}

// The family of the literals' written text in the library's internal
// references.
constexpr unsigned kFAMILLE_TEXTE = 21;

// A real that is infinite or NaN: no SQL text reads back as it.
bool bSansTexteSQL(const CAny& cl) {
  const u16 w = cl.nGetTypeCode();
  const void* p = cl.pGetValeur();
  if ((w != 11 && w != 12) || p == nullptr) return false;
  double d = 0;
  if (w == 11) {
    float f = 0;
    std::memcpy(&f, p, sizeof f);
    d = f;
  } else {
    std::memcpy(&d, p, sizeof d);
  }
  return !std::isfinite(d);
}

int nChiffres(unsigned long long n) {
  int c = 1;
  while (n >= 10) {
    n /= 10;
    ++c;
  }
  return c;
}

void SetTexteW(CAny* pcl, const CXYString<wchar_t>& s) {
  pcl->__SetType(16);
  pcl->pclGetKind()->SetValue(&s);
  pcl->SetFlags(0);
}

}  // namespace

COpLitteral::COpLitteral() { m_eOp = op::kLITTERAL; m_clConvertie.SetNull(true); }

COpLitteral::COpLitteral(CAny* pclValeur, signed char bBorneSup) : m_bBorneSup(bBorneSup) {
  m_eOp = op::kLITTERAL;
  m_clConvertie.SetNull(true);
  if (pclValeur == nullptr) {
    pclValeur = new CAny();
    pclValeur->SetNull(true);
  }
  m_pclValeur = pclValeur;
  Retype();
}

COpLitteral::COpLitteral(const CAny& clValeur, signed char bBorneSup, signed char)
    : m_bBorneSup(bBorneSup), m_clValeurPropre(clValeur) {
  m_eOp = op::kLITTERAL;
  m_clConvertie.SetNull(true);
  m_pclValeur = &m_clValeurPropre;
  m_bValeurInterne = true;
  Retype();
}

COpLitteral::~COpLitteral() { delete m_pclValeurSup; }

void* COpLitteral::operator new(std::size_t nTaille) {
  // The class is final: every request is of its own size.
  (void)nTaille;
  return clRecycleurDe<COpLitteral, kMAX_LITTERAUX_LIBRES>().pAlloueOuLance();
}

void COpLitteral::operator delete(void* p) noexcept { clRecycleurDe<COpLitteral, kMAX_LITTERAUX_LIBRES>().Libere(p); }

void COpLitteral::Retype() {
  m_eTypeQB = 0;
  eGetTypeQB(nullptr, nullptr, nullptr);
}

void COpLitteral::__Convertit(CAny* pcl, u16 wType) const {
  if (pcl->nGetTypeCode() != wType) pcl->__nCastTo(wType, nullptr, 0);
}

// ---- Values.

CAny* COpLitteral::pclGetValeur() {
  if ((m_byFlagsA & kA_VALEUR_ENUMEREE) != 0 && !m_clConvertie.bEstNull()) return &m_clConvertie;
  return m_pclValeur;
}

void COpLitteral::Evalue(CAny* pclResultat) {
  CAny* pcl = pclGetValeur();
  if (pcl != pclResultat) *pclResultat = *pcl;
}

CAny* COpLitteral::pclGetValeurSupLike() {
  if (!m_bBorneSup) return pclGetValeur();
  if (m_pclValeurSup != nullptr) return m_pclValeurSup;
  auto* pclSup = new CAny();
  const u32 eType = eGetTypeQB(nullptr, m_piCommande, nullptr);
  if (eType == 39 || eType == 40) {
    CXYString<wchar_t> s;
    m_pclValeur->__nFillString(&s, nullptr);
    s.nConcat(&kCAR_MAX, 1);
    SetTexteW(pclSup, s);
  } else {
    CXYString<char> s;
    if (m_pclValeur->__nFillString(&s, nullptr) >= 100) {
      *pclSup = *m_pclValeur;
    } else {
      // The byte 0xFF follows every 8-bit text that begins with the prefix,
      // the empty one included.
      const char cMax = static_cast<char>(0xFF);
      s.nConcat(&cMax, 1);
      pclSup->__SetType(19);
      pclSup->pclGetKind()->SetValue(&s);
      pclSup->SetFlags(0);
      if (m_pclValeur->nGetTypeCode() != 17) __Convertit(pclSup, m_pclValeur->nGetTypeCode());
    }
  }
  m_pclValeurSup = pclSup;
  return m_pclValeurSup;
}

CAny* COpLitteral::pclGetValeurConvert2(COpExpression* pclComparaison, u16 wTypeCle, signed char bGauche,
                                        signed char bDirect, u16 wTypeKL, u32 eTypeQB) {
  if (!m_clConvertie.bEstNull() || m_clConvertie.nGetTypeCode() != 0) return &m_clConvertie;
  m_bGauche = bGauche;
  IQBUtil* piUtil = CSQLManager::s_piGetQBUtil();
  if (!bDirect) {
    CAny cl;
    signed char bSup = 0;
    if (m_bBorneSup && !bGauche) {
      const u32 e = eGetTypeQB(nullptr, m_piCommande, nullptr);
      if ((e == 39 || e == 40) && (m_wTypeCleComparaison & 0x03) == 0 && (wTypeCle & 0x03) == 0) {
        cl = *pclGetValeurSupLike();
      } else {
        cl = *m_pclValeur;
        bSup = 1;
      }
      __Convertit(&cl, wTypeKL);
    } else {
      cl = *m_pclValeur;
      __Convertit(&cl, wTypeKL);
      if (pclComparaison != nullptr) pclComparaison->PrepareValeurAvecEspace(&cl);
    }
    if (piUtil != nullptr) {
      piUtil->xCalculateGenericKeyValue(&m_clConvertie, &cl, eTypeQB, wTypeCle, bSup);
    } else {
      m_clConvertie = cl;
    }
  } else {
    m_clConvertie = m_bBorneSup ? *pclGetValeurSupLike() : *m_pclValeur;
    __Convertit(&m_clConvertie, wTypeKL);
    if (!bGauche && pclComparaison != nullptr) pclComparaison->PrepareValeurAvecEspace(&m_clConvertie);
  }
  if ((wTypeKL & 0xFF) == 1 && !m_clConvertie.bEstNull()) {
    long long n = 0;
    CAny clEntier(m_clConvertie);
    if (clEntier.__nCastTo(9, nullptr, 0) < 100 && clEntier.nGetINT_64(&n) == 0 && n > 1) {
      const bool b = true;
      m_clConvertie.__SetType(1);
      m_clConvertie.pclGetKind()->SetValue(&b);
      m_clConvertie.SetFlags(0);
    }
  }
  return &m_clConvertie;
}

bool COpLitteral::bCastToEnumeration(CCorrecteurSql* pclCorrecteur, IEnumerationVM* piEnumeration) {
  if (piEnumeration == nullptr) return true;
  CXYString<wchar_t> s;
  m_pclValeur->__nFillString(&s, nullptr);
  unsigned int n = 0;
  _CXErrorModule28 clErreur;
  if (!piEnumeration->vbChaineVersValeurQB(s.pszGet() != nullptr ? s.pszGet() : L"", &n, &clErreur)) {
    pclCorrecteur->pclGetErreur()->bLeveErreur(&clErreur, m_clTokenExpression.stGetPosition());
    return false;
  }
  m_eTypeQB = 42;
  if ((m_byFlagsA & kA_VALEUR_ENUMEREE) != 0) {
    m_clConvertie.__SetType(4);
    m_clConvertie.pclGetKind()->SetValue(&n);
    m_clConvertie.SetFlags(0);
  }
  return true;
}

bool COpLitteral::bCastToCombinaison(CCorrecteurSql* pclCorrecteur, ICombinaisonVM* piCombinaison) {
  if (piCombinaison == nullptr) return true;
  CXYString<wchar_t> s;
  m_pclValeur->__nFillString(&s, nullptr);
  const unsigned int nTaille = piCombinaison->vnGetTailleValeurQB();
  _CXErrorModule28 clErreur;
  u64 n = 0;
  CKLBIN clOctets;
  void* pItem = &n;
  if (nTaille > 8) {
    clOctets.nSetSize(static_cast<int>(nTaille), 0);
    pItem = clOctets.pbyGetBuffer();
  }
  const unsigned int nTailleItem = nTaille != 0 ? nTaille : static_cast<unsigned int>(sizeof n);
  if (!piCombinaison->vbChaineVersValeurQB(s.pszGet() != nullptr ? s.pszGet() : L"", pItem, nTailleItem, &clErreur)) {
    pclCorrecteur->pclGetErreur()->bLeveErreur(&clErreur, m_clTokenExpression.stGetPosition());
    return false;
  }
  m_eTypeQB = 43;
  if ((m_byFlagsA & kA_VALEUR_ENUMEREE) != 0) {
    if (nTaille > 8) {
      m_clConvertie.__SetType(28);
      m_clConvertie.pclGetKind()->SetValue(&clOctets);
    } else {
      m_clConvertie.__SetType(5);
      m_clConvertie.pclGetKind()->SetValue(&n);
    }
    m_clConvertie.SetFlags(0);
  }
  return true;
}

// ---- Type and size.

u32 COpLitteral::eGetTypeQB(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) {
  if (m_eTypeQB == 0 && m_pclValeur != nullptr) {
    const u16 w = m_pclValeur->nGetTypeCode();
    m_eTypeQB = w != 0 ? CGetType::klGetQBTypeFromKLType(w) : 0;
  }
  return m_eTypeQB;
}

u16 COpLitteral::vwGetKLType(CCorrecteurSql*) { return m_pclValeur->nGetTypeCode(); }

long COpLitteral::nGetTaillePhysique(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*,
                                     signed char bTerminateur) const {
  unsigned long n = 0;
  m_pclValeur->pclGetKind()->nGetUtilDataSize(&n);
  const u16 w = m_pclValeur->nGetTypeCode();
  if (bTerminateur) {
    if (w == 16 || w == 110) {
      n += 4;
    } else if ((w >= 17 && w <= 19) || (w >= 21 && w <= 23) || w == 128 || w == 129) {
      n += 1;
    }
  }
  if (w == 28) n += 2;
  return static_cast<long>(n);
}

void COpLitteral::InitializeIntegerAndDecimalPart(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) {
  __InitializeIntegerAndDecimalPart();
}

void COpLitteral::__InitializeIntegerAndDecimalPart() {
  const CAny& v = *m_pclValeur;
  const u16 w = v.nGetTypeCode();
  if (w == 0 && v.bEstNull()) {
    SetParties(0, 0);
  } else if (w >= 2 && w <= 9) {
    unsigned long long n = 0;
    if (w >= 6) {
      long long s = 0;
      CAny cl(v);
      cl.SetFlags(0);
      cl.nGetINT_64(&s);
      if (w == 9) std::memcpy(&s, cl.pGetValeur(), sizeof s);
      n = s < 0 ? static_cast<unsigned long long>(-(s + 1)) + 1 : static_cast<unsigned long long>(s);
    } else {
      CAny cl(v);
      cl.SetFlags(0);
      cl.nGetBitField_64(n);
    }
    SetParties(nChiffres(n), 0);
  } else if (w == 10) {
    SetParties(23, 6);
  } else if (w == 11 || w == 12) {
    CAny cl(v);
    cl.SetFlags(0);
    double d = 0;
    cl.nGetREAL(&d);
    d = std::fabs(d);
    const unsigned long long n = d >= 1.8e19 ? ~0ull : static_cast<unsigned long long>(d);
    const int e = nChiffres(n == ~0ull ? n : n + 1);
    SetParties(e, 38 - e);
  } else if (w == 13) {
    IDecimal* pi = *static_cast<IDecimal* const*>(v.pGetValeur());
    if (pi != nullptr) {
      SetParties(pi->nPrecision() - pi->nScale(), pi->nScale());
    } else {
      SetParties(-1, -1);
    }
  } else {
    SetParties(-1, -1);
  }
}

// ---- Checks.

namespace {

bool bTexteKL(u16 w) { return (w >= 16 && w <= 19) || (w >= 21 && w <= 23) || w == 110 || w == 134; }

}  // namespace

bool COpLitteral::s_bFractionPerdue(const CAny& v, u16 t) {
  const u16 w = v.nGetTypeCode();
  const bool bEntier = (t >= 2 && t <= 9) || t == 14;
  if (!bEntier || (w != 11 && w != 12 && w != 13) || v.bEstNull()) return false;
  CAny clReel(v);
  CAny clEntier(v);
  if (clReel.__nCastTo(12, nullptr, 0) >= 100 || clEntier.__nCastTo(t, nullptr, 0) >= 100 ||
      clEntier.__nCastTo(12, nullptr, 0) >= 100)
    return false;
  double d = 0, e = 0;
  return clReel.nGetREAL(&d) == 0 && clEntier.nGetREAL(&e) == 0 && d != e;
}

int COpLitteral::s_nHorsPlage(const CAny& v, u16 t) {
  // A value of the kind itself is within it.
  const u16 w = v.nGetTypeCode();
  if (w == t || t < 2 || t > 9 || v.bEstNull()) return 0;
  const bool bSigne = t >= 6;
  const int nBits = 8 << ((t - 2) % 4);
  if (w == 5) {
    unsigned long long u = 0;
    if (v.nGetBitField_64(u) != 0) return 0;
    const unsigned long long uMax = bSigne ? (1ull << (nBits - 1)) - 1 : nBits == 64 ? ~0ull : (1ull << nBits) - 1;
    return u > uMax ? 1 : 0;
  }
  if (w >= 1 && w <= 9) {
    long long n = 0;
    if (v.nGetINT_64(&n) != 0) return 0;
    if (nBits == 64) return !bSigne && n < 0 ? -1 : 0;
    const long long nMin = bSigne ? -(1ll << (nBits - 1)) : 0;
    const long long nMax = bSigne ? (1ll << (nBits - 1)) - 1 : (1ll << nBits) - 1;
    return n < nMin ? -1 : n > nMax ? 1 : 0;
  }
  if (w != 11 && w != 12 && w != 13) return 0;
  if (w == 13 && nBits == 64) {
    // A real holds neither end of an 8-byte range: 9223372036854775807 as
    // a decimal would read 2^63, past it. The conversion's own code says
    // whether the integer part overflows.
    CAny clEntier(v);
    const int n = clEntier.__nCastTo(bSigne ? 9 : 5, nullptr, 0);
    if (n == 0) return 0;
    if (n == 1) {
      IDecimal* pi = *static_cast<IDecimal* const*>(v.pGetValeur());
      return pi != nullptr && pi->bNegatif() ? -1 : 1;
    }
  }
  CAny clReel(v);
  double d = 0;
  if (clReel.__nCastTo(12, nullptr, 0) >= 100 || clReel.nGetREAL(&d) != 0 || std::isnan(d)) return 0;
  // The bounds as reals: the least exact, the greatest plus one a power of
  // two (exact where the greatest itself is not).
  const double dMin = bSigne ? -std::ldexp(1.0, nBits - 1) : 0.0;
  const double dFin = std::ldexp(1.0, bSigne ? nBits - 1 : nBits);
  if (d < dMin) return -1;
  return d >= dFin || (nBits < 64 && d > dFin - 1) ? 1 : 0;
}

bool COpLitteral::s_bNombreDuTexte(CAny* pclValeur) {
  if (pclValeur->bEstNull() || !bTexteKL(pclValeur->nGetTypeCode())) return false;
  CXYString<wchar_t> s;
  if (pclValeur->__nFillString(&s, nullptr) >= 100 || s.pszGet() == nullptr) return false;
  const wchar_t* p = s.pszGet();
  const wchar_t* q = p + s.nGetLongueur();
  const auto bBlanc = [](wchar_t c) { return c == L' ' || c == L'\t'; };
  const auto bChiffre = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
  while (p < q && bBlanc(*p)) ++p;
  while (q > p && bBlanc(q[-1])) --q;
  const wchar_t* r = p;
  if (r < q && (*r == L'+' || *r == L'-')) ++r;
  int nChiffres = 0;
  while (r < q && bChiffre(*r)) ++r, ++nChiffres;
  if (r < q && *r == L'.') {
    ++r;
    while (r < q && bChiffre(*r)) ++r, ++nChiffres;
  }
  if (nChiffres == 0) return false;
  bool bExposant = false;
  if (r < q && (*r == L'e' || *r == L'E')) {
    ++r;
    if (r < q && (*r == L'+' || *r == L'-')) ++r;
    if (r == q || !bChiffre(*r)) return false;
    while (r < q && bChiffre(*r)) ++r;
    bExposant = true;
  }
  if (r != q) return false;
  const std::wstring sNombre(*p == L'+' ? p + 1 : p, q);
  CAny clNombre;
  if (!bExposant && nChiffres <= 38) {
    const CXYString<wchar_t> sTexte(sNombre.c_str());
    clNombre.__SetType(16);
    clNombre.pclGetKind()->SetValue(&sTexte);
    clNombre.SetFlags(0);
    if (clNombre.__nCastTo(13, nullptr, 0) >= 100 || clNombre.nGetTypeCode() != 13) return false;
  } else {
    const double d = std::wcstod(sNombre.c_str(), nullptr);
    if (!std::isfinite(d)) return false;
    clNombre.__SetType(12);
    clNombre.pclGetKind()->SetValue(&d);
    clNombre.SetFlags(0);
  }
  *pclValeur = clNombre;
  return true;
}

int COpLitteral::s_nHorsPlageDuTexte(const CAny& v, u16 t) {
  if (t < 2 || t > 9 || v.bEstNull() || !bTexteKL(v.nGetTypeCode())) return s_nHorsPlage(v, t);
  CAny clNombre(v);
  return s_bNombreDuTexte(&clNombre) ? s_nHorsPlage(clNombre, t) : 1;
}

bool COpLitteral::s_bResteTelleQuelle(CAny* pclValeur, u16 t) {
  const bool bNombre = (t >= 2 && t <= 9) || t == 11 || t == 12 || t == 13;
  if (bNombre && !pclValeur->bEstNull() && bTexteKL(pclValeur->nGetTypeCode()) && !s_bNombreDuTexte(pclValeur))
    return true;
  return s_bValeurPerdue(*pclValeur, t);
}

void COpLitteral::s_GardeLargeur(CAny* pclValeur) {
  unsigned long long u = 0;
  // A decimal, not a real: the real nearest 2^63 is 2^63 itself, which the
  // greatest signed 8-byte value would equal once made a real.
  if (pclValeur->nGetTypeCode() == 5 && !pclValeur->bEstNull() && pclValeur->nGetBitField_64(u) == 0 &&
      u > static_cast<unsigned long long>(INT64_MAX))
    pclValeur->__nCastTo(13, nullptr, 0);
}

bool COpLitteral::bVerifie(CCorrecteurSql* pclCorrecteur, signed char) {
  if (m_piCommande != nullptr && m_piCommande->vbExecuteOnQuillbaseServer()) return true;
  const CCorrecteurSql::stContexteComparaison& st = pclCorrecteur->stGetContexte();
  if (st.eTypeGauche == 43 && st.piCombinaison != nullptr) return bCastToCombinaison(pclCorrecteur, st.piCombinaison);
  if (st.eTypeGauche == 42 && st.piEnumeration != nullptr) return bCastToEnumeration(pclCorrecteur, st.piEnumeration);
  if (st.eTypeGauche == 0) {
    eGetTypeQB(pclCorrecteur, m_piCommande, nullptr);
    return true;
  }
  const u16 wAvant = m_pclValeur->nGetTypeCode();
  s_ConvertitPourContexte(m_pclValeur, st, m_piCommande != nullptr && m_piCommande->vbExecuteExternal(), m_bBorneSup);
  // A value converted takes the item type of its new type.
  if (m_pclValeur->nGetTypeCode() != wAvant) m_eTypeQB = 0;
  eGetTypeQB(pclCorrecteur, m_piCommande, nullptr);
  return true;
}

void COpLitteral::s_ConvertitPourContexte(CAny* pclValeur, const CCorrecteurSql::stContexteComparaison& st,
                                          bool bExterne, signed char bBorneSup) {
  const CInfoType* pst = nullptr;
  const u16 t = st.bTypeKLConnu ? st.wTypeKLGauche : TYPERUB_bGetType(st.eTypeGauche, &pst) ? pst->wTypeKL : 0;
  CAny& v = *pclValeur;
  const auto Convertit = [&v](u16 wType) {
    if (v.nGetTypeCode() != wType) v.__nCastTo(wType, nullptr, 0);
  };
  if (v.nGetTypeCode() == 24) Convertit(128);
  if (v.nGetTypeCode() == 25) Convertit(129);
  if (t == 0) return;
  // A date text with dashes met by a date or date-time item: the digits
  // the item's conversion and a date's text comparison read (an external
  // engine is sent the text as it was written).
  if ((t == 26 || t == 128) && !bBorneSup && !bExterne) bTexteDateSQLEnChiffres(&v);
  const u16 w = v.nGetTypeCode();
  if (bExterne) {
    if (w != t && t != 128 && t != 129 && t != 26) Convertit(t);
  } else if (w != t) {
    if (s_bResteTelleQuelle(&v, t)) {
      // 1.5 compared with an integer item stays 1.5, and 4294967297 with a
      // 4-byte one is not 1: the comparison is made in the wider type, not
      // on the truncated or wrapped value.
      s_GardeLargeur(&v);
    } else if (t != 128 && t != 129 && t != 135 && t != 136 && !(t == 26 && bBorneSup)) {
      Convertit(t);
    } else if ((t == 26 || t == 128 || t == 129) && (w == 16 || w == 110)) {
      Convertit(19);
    }
  }
}

// ---- Text.

void COpLitteral::__BinaireVersSQL(CAny* pclValeur, CXYString<wchar_t>* pclSortie, int* pnPosition,
                                   unsigned* pnLongueur) {
  const int nDebut = pclSortie->nGetLongueur();
  if (pnPosition != nullptr) *pnPosition = nDebut;
  pclSortie->nConcat(L"UNHEX('", 7);
  if (pclValeur != nullptr && !pclValeur->bEstNull() && pclValeur->nGetTypeCode() == 28) {
    void* p = nullptr;
    unsigned long n = 0;
    pclValeur->pclGetKind()->nGetDataAdr(&p);
    pclValeur->pclGetKind()->nGetDataSize(&n);
    static constexpr wchar_t kHEX[] = L"0123456789ABCDEF";
    const auto* pby = static_cast<const unsigned char*>(p);
    for (unsigned long i = 0; pby != nullptr && i < n; ++i) {
      const wchar_t sz[2] = {kHEX[pby[i] >> 4], kHEX[pby[i] & 0x0F]};
      pclSortie->nConcat(sz, 2);
    }
  }
  pclSortie->nConcat(L"')", 2);
  if (pnPosition != nullptr && pnLongueur != nullptr) {
    *pnLongueur = static_cast<unsigned>(pclSortie->nGetLongueur() - nDebut);
  }
}

void COpLitteral::LiteralVersSQL(ICommandeForOp* piCommande, CAny* pclValeur, CXYString<wchar_t>* pclSortie,
                                 int* pnPosition, unsigned* pnLongueur, signed char bBorneSup) {
  if (pclValeur != nullptr && pclValeur->nGetTypeCode() == 28) {
    __BinaireVersSQL(pclValeur, pclSortie, pnPosition, pnLongueur);
    return;
  }
  pclSortie->nConcat(L" ", 1);
  const int nDebut = pclSortie->nGetLongueur();
  // NULL is written as the keyword whatever its type: an empty text in its
  // place would make the statement unreadable.
  if (pclValeur == nullptr || pclValeur->bEstNull()) {
    pclSortie->nConcat(L"NULL", 4);
    if (pnPosition != nullptr) *pnPosition = nDebut;
    if (pnLongueur != nullptr) *pnLongueur = 4;
    return;
  }
  const u16 w = pclValeur->nGetTypeCode();
  CXYString<wchar_t> sTexte;
  const int nTexte = pclValeur->__nFillString(&sTexte, nullptr);
  NombreQuiSeRelit(*pclValeur, &sTexte);
  const wchar_t* psz = sTexte.pszGet() != nullptr ? sTexte.pszGet() : L"";
  // A value whose text could not be made (no conversion bound, no memory)
  // is refused too: written empty, a number would vanish from the
  // statement (an argument dropped from its call, an operand from its
  // operation) and a quoted value become another one. A value of no type
  // at all has no text and is written as none, as the callers that put a
  // parameter's value in a text expect.
  if (nTexte >= 100 && *psz == 0 && w != 0) xThrowErrorSQL(kFAMILLE_TEXTE, 3, ERRSQL_NON_SUPPORTE);
  // A value the text cannot hold is refused rather than written as another
  // value or a name: an infinite real or NaN (no literal reads back as it;
  // the language's inf and nan are columns' names) and a text holding the
  // character 0 (written up to it, the statement would compare with its
  // start).
  if (bSansTexteSQL(*pclValeur)) xThrowErrorSQL(kFAMILLE_TEXTE, 1, ERRSQL_NON_SUPPORTE);
  if (static_cast<std::size_t>(std::max(sTexte.nGetLongueur(), 0)) > std::wcslen(psz))
    xThrowErrorSQL(kFAMILLE_TEXTE, 2, ERRSQL_NON_SUPPORTE);
  if (!bTypeQuote(w)) {
    pclSortie->nConcat(psz, static_cast<int>(std::wcslen(psz)));
  } else {
    const bool bPrefixe = (w == 16 || w == 110) && (piCommande == nullptr || !piCommande->vbIsTousLiterauxUnicode());
    pclSortie->nConcat(bPrefixe ? L"L'" : L"'", bPrefixe ? 2 : 1);
    wchar_t* pszEchappe = pszEscape(psz, 1, 1, 0, 0, 0, 0, 0, 0, L'\'', 0);
    pclSortie->nConcat(pszEchappe, static_cast<int>(std::wcslen(pszEchappe)));
    std::free(pszEchappe);
    pclSortie->nConcat(L"'", 1);
  }
  if (pnPosition != nullptr) *pnPosition = nDebut;
  if (pnLongueur != nullptr) *pnLongueur = static_cast<unsigned>(pclSortie->nGetLongueur() - nDebut);
  if (bBorneSup && bTypeQuote(w)) pclSortie->nConcat(L"+hMaxVal", 8);
}

void COpLitteral::LiteralVersTexteSQL(ICommandeForOp* piCommande, CAny* pclValeur, CXYString<wchar_t>* pclSortie,
                                      signed char bBorneSup) {
  CXYString<wchar_t> s;
  LiteralVersSQL(piCommande, pclValeur, &s, nullptr, nullptr, bBorneSup);
  const wchar_t* psz = s.pszGet() != nullptr ? s.pszGet() : L"";
  if (*psz == L' ') ++psz;
  pclSortie->nConcat(psz, static_cast<int>(std::wcslen(psz)));
  pclSortie->nConcat(L" ", 1);
}

bool COpLitteral::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess*) {
  LiteralVersTexteSQL(m_piCommande, m_pclValeur, pclSortie, m_bBorneSup);
  return true;
}

void COpLitteral::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  int nPosition = 0;
  unsigned nLongueur = 0;
  LiteralVersSQL(m_piCommande, m_pclValeur, pclSortie, &nPosition, &nLongueur, 0);
  if (pclValeurs == nullptr) return;
  CValParser* pcl = pclValeurs->pclAjoute();
  pcl->clValeur = *m_pclValeur;
  pcl->nDebut = nPosition;
  pcl->nLongueur = static_cast<i32>(nLongueur);
  pcl->nMot = 0;
}

// ---- Equality and copies.

bool COpLitteral::operator==(const COpExpression& other) const {
  // The EXISTS node shares the kind: only a literal's class answers.
  const auto* pclAutre = other.eGetOperateur() == op::kLITTERAL ? dynamic_cast<const COpLitteral*>(&other) : nullptr;
  if (pclAutre == nullptr) return false;
  const auto& clAutre = *pclAutre;
  const bool bNumerique = (m_byFlagsA & kA_VALEUR_ENUMEREE) != 0 && (clAutre.m_byFlagsA & kA_VALEUR_ENUMEREE) != 0;
  const CAny& a = bNumerique ? m_clConvertie : *m_pclValeur;
  const CAny& b = bNumerique ? clAutre.m_clConvertie : *clAutre.m_pclValeur;
  if (a.nGetTypeCode() != b.nGetTypeCode()) return false;
  if (a.bEstNull() || b.bEstNull()) return a.bEstNull() && b.bEstNull();
  signed char bEgal = 0;
  return nEgalite(a, b, &bEgal, 0) == 0 && bEgal != 0;
}

COpExpression* COpLitteral::Duplique(signed char, signed char) const {
  auto* pcl = new COpLitteral(*m_pclValeur, m_bBorneSup, 0);
  DuplicationVers(pcl);
  pcl->m_eTypeQB = m_eTypeQB;
  pcl->m_byFlagsA = static_cast<u8>((pcl->m_byFlagsA & ~kA_VALEUR_ENUMEREE) | (m_byFlagsA & kA_VALEUR_ENUMEREE));
  pcl->m_clConvertie = m_clConvertie;
  pcl->SetRequete(m_piCommande);
  return pcl;
}

void COpLitteral::vxCopyContext(CContext* pclContexte, COpExpression* pclSource, CHashTableBounce* pclCopies,
                                ICopyContextInfo* piInfo, unsigned nFlags) {
  COpExpression::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  auto* pclLit = static_cast<COpLitteral*>(pclSource);
  m_bBorneSup = pclLit->m_bBorneSup;
  m_clConvertie = pclLit->m_clConvertie;
  m_bGauche = pclLit->m_bGauche;
  if (pclLit->m_pclValeurSup != nullptr) m_pclValeurSup = new CAny(*pclLit->m_pclValeurSup);
}

COpExpression* COpLitteral::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                             ICopyContextInfo* piInfo, unsigned nFlags) {
  return s_pclCopieContexteDans<COpLitteral>(this, new COpLitteral(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj
