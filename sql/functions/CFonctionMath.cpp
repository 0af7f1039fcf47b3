/*
 * Types, checks and evaluates the numeric functions, ROUND and TRUNC on dates, and the functions
 * without operands such as RANDOM and UUID. bVerifie has to come before evaluation: it settles the
 * result type, decides whether ROUND or TRUNC works on a date, and fetches the table manager, and
 * Evalue relies on these stored answers. Evalue first serves the functions without operands, then
 * hands dates, rounding and absolute values to their own methods, and computes the others on
 * doubles. eGetTypeQB and vwGetKLType describe the result in two different code systems and have
 * to be changed together.
 */
#include "sql/functions/CFonctionMath.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <limits>

#include "include/IDecimal.h"
#include "include/ITableManager.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/TexteDateSQL.h"
#include "sql/module/Alea.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/platform/WinGuid.h"
#include "util/strings/CXYString.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CMoney.h"

namespace vj {

namespace {

constexpr eOPEXPRESSION kSIN = 34, kCOS = 35, kTAN = 36, kACOS = 37, kASIN = 38, kATAN = 39, kROUND = 59,
                        kSQRT = 60, kABS = 61, kEXP = 62, kFLOOR = 63, kLN = 64, kLOG = 65, kMOD = 66, kPI = 67,
                        kPOWER = 68, kSIGN = 69, kTRUNC = 70, kLOG10 = 71, kCEILING = 72, kCEIL = 110, kCBRT = 111,
                        kDEGREES = 112, kDIV = 113, kRADIANS = 114, kRANDOM = 115, kUUID = 116,
                        kLAST_INSERT_ID = 117, kATAN2 = 134, kRAND = 170;

constexpr double kPI_VALEUR = 3.141592653589793;
// The bits of the function state: the unit of the format cached, resolved.
constexpr u8 kFORMAT_CACHE = 0x01, kFORMAT_RESOLU = 0x02;

// Codes 18 and 19 are 8-bit texts, 16 and 110 Unicode ones; vwGetKLType compares their sizes with
// different constants.
bool bEstTexteKL(u16 w) { return w == 16 || w == 18 || w == 19 || w == 110; }

// Only the address of t reaches SetValue, so T must be the C++ type stored under wType: double for
// 12, long long for 9, CXYString<char> for 19. The type is set first because it decides which kind
// object receives the value.
template <class T>
void SetNatif(CAny* v, u16 wType, const T& t) {
  v->__SetType(wType);
  v->pclGetKind()->SetValue(&t);
  v->SetFlags(0);
}

void SetNull(CAny* v, u16 wType) {
  v->__SetType(wType);
  v->SetNull(true);
}

// The value as an 8-byte real; false when it does not convert.
bool bReel(const CAny& cl, double* pd) {
  // The cast is done on a copy, so the caller's value keeps its type. A cast result up to 99 is
  // accepted and a higher one counts as failure.
  CAny c(cl);
  if (c.nGetTypeCode() != 12 && c.__nCastTo(12, nullptr, 0) > 99) return false;
  return c.nGetREAL(pd) == 0;
}

// The value truncated to a 4-byte signed integer, saturated; 0 when it does
// not convert.
int nEntier32(const CAny& cl) {
  double d = 0;
  if (!bReel(cl, &d) || std::isnan(d)) return 0;
  d = std::trunc(d);
  // The limits are tested before the cast, because converting an out-of-range double to int is
  // undefined. 2.9 gives 2, -2.9 gives -2 and 3e9 gives 2147483647.
  if (d >= 2147483647.0) return std::numeric_limits<int>::max();
  if (d <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(d);
}

// The value as a date-time; the empty date-time when it does not convert.
CDateTimeBase clDateHeure(const CAny& cl) {
  CAny c(cl);
  bTexteDateSQLEnChiffres(&c);  // '2024-01-31' as the digits 20240131
  if (c.bEstNull() || (c.nGetTypeCode() != 26 && c.__nCastTo(26, nullptr, 0) > 99)) return CDateTimeBase();
  // Returned by value, since the storage pointed to ends with the local copy.
  return *static_cast<const CDateTimeBase*>(c.pGetValeur());
}

CDateTimeBase clMinuit(int nAnnee, int nMois, int nJour) {
  CDateTimeBase cl;
  cl.Set(nAnnee, nMois, nJour, 0, 0, 0, 0);
  return cl;
}

// Moves to the nearest day with the weekday of the reference: back by k
// days, or (rounding) forward by 7 - k when k > 3.
CDateTimeBase clSemaine(CDateTimeBase cl, const CDateTimeBase& clReference, bool bArrondi) {
  // Adding 7 keeps the remainder within 0 to 6. With weekday 1 and a reference weekday of 3, k is
  // (1 - 3 + 7) % 7 = 5: truncation goes back 5 days, rounding goes forward 2.
  const int k = (cl.nGetJourDeLaSemaine() - clReference.nGetJourDeLaSemaine() + 7) % 7;
  // The time is dropped before the shift, so the result is at midnight.
  cl = clMinuit(cl.nGetAnnee(), cl.nGetMois(), cl.nGetJour());
  if (bArrondi && k > 3) {
    cl.bDecaleJour(7 - k);
  } else {
    cl.bDecaleJour(-k);
  }
  return cl;
}

// Compares without regard to case and returns -1, 0 or 1. s_nUniteFormat depends on this order
// being the one in which ms_tabFormats is sorted.
int nCompareMot(const wchar_t* a, const wchar_t* b) {
  for (;; ++a, ++b) {
    const wint_t ca = std::towupper(static_cast<wint_t>(*a)), cb = std::towupper(static_cast<wint_t>(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

}  // namespace

// Sorted by word; "IY" stands twice.
const CFonctionMath::stFormatDate CFonctionMath::ms_tabFormats[31] = {
    {L"CC", 0},    {L"D", 9},     {L"DAY", 9},   {L"DD", 8},    {L"DDD", 8},   {L"DY", 9},    {L"HH", 10},
    {L"HH12", 10}, {L"HH24", 10}, {L"I", 2},     {L"IW", 6},    {L"IY", 2},    {L"IY", 2},    {L"IYYY", 2},
    {L"J", 8},     {L"MI", 11},   {L"MM", 4},    {L"MON", 4},   {L"MONTH", 4}, {L"Q", 3},     {L"RM", 4},
    {L"SCC", 0},   {L"SYEAR", 1}, {L"SYYYY", 1}, {L"W", 7},     {L"WW", 5},    {L"Y", 1},     {L"YEAR", 1},
    {L"YY", 1},    {L"YYY", 1},   {L"YYYY", 1},
};

// Binary search, so a word added to ms_tabFormats must go in its sorted place or it may not be
// found. "mon" is compared with MI, SYYYY, Q and then MON, which gives unit 4. A null or unknown
// word gives 8, the day.
int CFonctionMath::s_nUniteFormat(const wchar_t* pszMot) {
  if (pszMot == nullptr) return 8;
  int nBas = 0, nHaut = static_cast<int>(std::size(ms_tabFormats)) - 1;
  while (nBas <= nHaut) {
    const int n = (nBas + nHaut) / 2;
    const int c = nCompareMot(pszMot, ms_tabFormats[n].pszMot);
    if (c == 0) return ms_tabFormats[n].nUnite;
    if (c < 0) {
      nHaut = n - 1;
    } else {
      nBas = n + 1;
    }
  }
  return 8;
}

// Expects a date with a real month; __EvalueDate keeps dates with month 0 away from here. Units 10
// and 11 shift the original date-time, while the others rebuild a date at midnight.
CDateTimeBase CFonctionMath::s_clArrondiDate(const CDateTimeBase& clDate, int nUnite, bool bArrondi) {
  const int Y = clDate.nGetAnnee(), M = clDate.nGetMois(), D = clDate.nGetJour();
  const u32 T = clDate.dwGetMilli();
  CDateTimeBase cl = clDate;
  switch (nUnite) {
    case 0: {
      // First year of the century, counted from the year 1: 2001 and 2024 both give 2001, while
      // 2000 gives 1901.
      const int c = (Y + 99) / 100 * 100 - 99;
      return clMinuit(bArrondi && Y - c > 50 ? c + 100 : c, 1, 1);
    }
    case 1: return clMinuit(bArrondi && M >= 7 ? Y + 1 : Y, 1, 1);
    case 2: return clMinuit(bArrondi && M >= 7 ? Y : Y - 1, 12, 31);
    case 3: {
      // First month of the quarter: month 5 gives 4 / 3 * 3 + 1 = 4. Rounding goes up from the
      // 16th of the second month, so 15 May gives 1 April and 16 May gives 1 July. From 16
      // November q + 3 is 13, hence the step to 1 January of the next year.
      const int q = (M - 1) / 3 * 3 + 1;
      if (!bArrondi || M == q || (M == q + 1 && D < 16)) return clMinuit(Y, q, 1);
      return q + 3 > 12 ? clMinuit(Y + 1, 1, 1) : clMinuit(Y, q + 3, 1);
    }
    case 4:
      // December has no following month in the same year, so its second half rounds to 1 January
      // of the next one.
      if (bArrondi && D >= 16) return M == 12 ? clMinuit(Y + 1, 1, 1) : clMinuit(Y, M + 1, 1);
      return clMinuit(Y, M, 1);
    // clSemaine uses only the weekday of its reference, so these weeks begin on whatever weekday 1
    // January falls on; unit 7 does the same with the first of the month.
    case 5: return clSemaine(cl, clMinuit(Y, 1, 1), bArrondi);
    case 6: return clSemaine(cl, clMinuit(Y - 1, 12, 31), bArrondi);
    case 7: return clSemaine(cl, clMinuit(Y, M, 1), bArrondi);
    case 9: {
      const int w = clDate.nGetJourDeLaSemaine();
      cl = clMinuit(Y, M, D);
      // Weeks begin on weekday 1, and weekday 0 closes them. 43200000 ms is noon, so rounding
      // turns at noon of weekday 4: before it the date goes back 3 days, from then on it goes
      // forward 8 - 4 = 4. Weekday 0 goes forward 1 day when rounding, or back 6 when truncating.
      const bool bSuivant = bArrondi && (w == 0 || w > 4 || (w == 4 && T >= 43200000));
      if (bSuivant) {
        cl.bDecaleJour(w == 0 ? 1 : 8 - w);
      } else {
        cl.bDecaleJour(-((w + 6) % 7));
      }
      return cl;
    }
    case 10: {
      // 1860000 ms is 31 minutes: when rounding, 10:30:59 gives 10:00 and 10:31:00 gives 11:00.
      // Shifting the full date-time lets 23:45 pass to midnight of the next day.
      const u32 nReste = T % kMilliParHeure;
      cl.bDecaleMilli(bArrondi && nReste >= 1860000 ? static_cast<long long>(kMilliParHeure) - nReste
                                                      : -static_cast<long long>(nReste));
      return cl;
    }
    case 11: {
      // Same method within the minute, with the turn at 31 seconds.
      const u32 nReste = T % kMilliParMinute;
      cl.bDecaleMilli(bArrondi && nReste >= 31000 ? static_cast<long long>(kMilliParMinute) - nReste
                                                    : -static_cast<long long>(nReste));
      return cl;
    }
    default:
      cl = clMinuit(Y, M, D);
      // From noon on, rounding gives the next day; the shift takes care of month and year ends.
      if (bArrondi && T >= 43200000) cl.bDecaleJour(1);
      return cl;
  }
}

// ---- Type.

u32 CFonctionMath::eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) {
  // The type is computed once and kept. Zero means not yet known, so an operation that ends with 0
  // is examined again at each call.
  if (m_eTypeQB != 0) return m_eTypeQB;
  if (m_pclOp1 == nullptr) {
    switch (m_eOp) {
      case kPI: case kRANDOM: case kRAND: m_eTypeQB = 7; break;
      case kUUID: m_eTypeQB = 2; break;
      case kLAST_INSERT_ID: m_eTypeQB = 25; break;
      default: m_eTypeQB = 0; break;
    }
    return m_eTypeQB;
  }
  const u32 t1 = m_pclOp1->eGetTypeQB(pclCorrecteur, piCommande, piAcces);
  switch (m_eOp) {
    case kSIN: case kCOS: case kTAN: case kACOS: case kASIN: case kATAN: case kSQRT: case kEXP: case kLN: case kLOG:
    case kMOD: case kPI: case kPOWER: case kSIGN: case kLOG10: case kCBRT: case kDEGREES: case kDIV: case kRADIANS:
    case kATAN2:
      m_eTypeQB = 7;
      break;
    // These keep the types 41 and 17 of their operand, which vwGetKLType calls 13 and 10, and turn
    // other types into the real 7.
    case kABS: case kFLOOR: case kCEILING: case kCEIL: m_eTypeQB = t1 == 41 ? 41 : t1 == 17 ? 17 : 7; break;
    case kROUND: {
      const u32 t2 = m_pclOp2 != nullptr ? m_pclOp2->eGetTypeQB(pclCorrecteur, piCommande, piAcces) : 0;
      // The size includes the terminator. A text counts as a date by its size alone: 9 is eight
      // digits such as 20240131, 18 is seventeen characters, and 36 and 72 are the same lengths at
      // four bytes a character.
      const long sz = t1 == 2 || t1 == 39 ? m_pclOp1->nGetTaillePhysique(pclCorrecteur, piCommande, piAcces, 1) : 0;
      const bool bFormat = m_pclOp2 == nullptr || t2 == 2;
      if (t1 == 14 || t1 == 34) {
        m_eTypeQB = t1;
      } else if (t1 == 2 && (sz == 9 || sz == 18) && bFormat) {
        m_eTypeQB = sz == 9 ? 14 : 34;
      } else if (t1 == 39 && (sz == 36 || sz == 72) && bFormat) {
        m_eTypeQB = sz == 36 ? 14 : 34;
      } else {
        m_eTypeQB = t1 == 41 ? 41 : t1 == 17 ? 17 : 7;
      }
      break;
    }
    case kTRUNC:
      if (t1 == 34 || t1 == 14) {
        // A date operand keeps its type, with or without a format.
        m_eTypeQB = t1;
      } else if (t1 != 2 || m_pclOp2 == nullptr) {
        m_eTypeQB = 7;
      } else {
        m_eTypeQB = m_pclOp1->nGetTaillePhysique(pclCorrecteur, piCommande, piAcces, 1) == 9 ? 14 : 34;
      }
      break;
    default: m_eTypeQB = 0; break;
  }
  return m_eTypeQB;
}

// Follows the same cases as eGetTypeQB in the other codes: 7 there is 12 here, 41 is 13, 17 is 10,
// 14 is 128, 34 is 26 and 25 is 9. Nothing is cached in this method.
u16 CFonctionMath::vwGetKLType(CCorrecteurSql* pclCorrecteur) {
  if (m_pclOp1 == nullptr) {
    switch (m_eOp) {
      case kPI: case kRANDOM: case kRAND: return 12;
      case kUUID: return 19;
      case kLAST_INSERT_ID: return 9;
      default: return 50;
    }
  }
  const u16 w = m_pclOp1->vwGetKLType(pclCorrecteur);
  // The size matters only for telling dates among texts, so other operands are not asked for it.
  const long sz = bEstTexteKL(w) ? m_pclOp1->nGetTaillePhysique(pclCorrecteur, m_piCommande, nullptr, 1) : 0;
  switch (m_eOp) {
    case kSIN: case kCOS: case kTAN: case kACOS: case kASIN: case kATAN: case kSQRT: case kEXP: case kLN: case kLOG:
    case kMOD: case kPI: case kPOWER: case kSIGN: case kLOG10: case kCBRT: case kDEGREES: case kDIV: case kRADIANS:
    case kATAN2:
      return 12;
    case kABS: case kFLOOR: case kCEILING: case kCEIL: return w == 13 ? 13 : w == 10 ? 10 : 12;
    case kROUND: {
      const bool bFormat = m_pclOp2 == nullptr || bEstTexteKL(m_pclOp2->vwGetKLType(pclCorrecteur));
      const bool bAnsi = (w == 18 || w == 19) && (sz == 9 || sz == 18) && bFormat;
      const bool bUnicode = (w == 16 || w == 110) && (sz == 36 || sz == 72) && bFormat;
      if (w == 26 || w == 128) return w;
      if (bAnsi) return sz == 9 ? 128 : 26;
      if (bUnicode) return sz == 36 ? 128 : 26;
      return w == 10 ? 10 : w == 13 ? 13 : 12;
    }
    case kTRUNC:
      if (w == 128 || w == 26) return w;
      if (!bEstTexteKL(w) || m_pclOp2 == nullptr) return 12;
      if ((w == 18 || w == 19) && sz == 9) return 128;
      if ((w == 16 || w == 110) && sz == 36) return 128;
      return 26;
    default: return 50;
  }
}

long CFonctionMath::nGetTaillePhysique(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                       IDataAccessSqlOp* piAcces, signed char bTerminateur) const {
  // 32 hexadecimal digits, 4 hyphens and a terminator.
  if (m_eOp == kUUID) return 37;
  return COpExpression::nGetTaillePhysique(pclCorrecteur, piCommande, piAcces, bTerminateur);
}

void CFonctionMath::InitializeIntegerAndDecimalPart(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                                    IDataAccessSqlOp* piAcces) {
  // The functions whose result can stay an exact decimal; the other cases leave the digit counts
  // to the base class.
  const bool bArrondi = m_eOp == kABS || m_eOp == kFLOOR || m_eOp == kCEILING || m_eOp == kCEIL ||
                        (m_eOp == kROUND && !m_bModeDate);
  if (!bArrondi || m_pclOp1 == nullptr || eGetTypeQB(pclCorrecteur, piCommande, piAcces) != 41) {
    COpExpression::InitializeIntegerAndDecimalPart(pclCorrecteur, piCommande, piAcces);
    return;
  }
  m_pclOp1->InitializeIntegerAndDecimalPart(pclCorrecteur, piCommande, piAcces);
  int nEntiere = m_pclOp1->nGetPartieEntiere(), nDecimale = m_pclOp1->nGetPartieDecimale();
  // Integer and decimal digits together are held to 38, and the decimals give way: 30 and 12
  // become 30 and 8.
  if (nEntiere + nDecimale >= 39) nDecimale = 38 - nEntiere;
  SetParties(nEntiere, nDecimale);
}

// ---- Check.

bool CFonctionMath::bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) {
  u32 t1 = 0;
  // Neither operand is typed after what the function is compared with
  // (CEILING('1.4') beside an integer item is not CEILING(1)), nor the
  // second after the first (a date's format word is no date).
  if (pclCorrecteur != nullptr) pclCorrecteur->RAZContexte();
  if (m_pclOp1 != nullptr) {
    if (!m_pclOp1->bVerifie(pclCorrecteur, bFlag)) return false;
    t1 = m_pclOp1->eGetTypeQB(pclCorrecteur, m_piCommande, nullptr);
  }
  const bool bDateOuArrondi = m_eOp == kROUND || m_eOp == kTRUNC;
  if (pclCorrecteur != nullptr) pclCorrecteur->RAZContexte();
  if (m_pclOp2 != nullptr && !m_pclOp2->bVerifie(pclCorrecteur, bFlag)) return false;
  // Called for its effect: the type is now cached in m_eTypeQB, which __EvalueDate reads without
  // computing it.
  eGetTypeQB(pclCorrecteur, m_piCommande, nullptr);
  if (bDateOuArrondi && m_pclOp1 != nullptr) {
    const u32 t2 = m_pclOp2 != nullptr ? m_pclOp2->eGetTypeQB(pclCorrecteur, m_piCommande, nullptr) : 0;
    const long sz = t1 == 2 ? m_pclOp1->nGetTaillePhysique(pclCorrecteur, m_piCommande, nullptr, 1) : 0;
    // Evalue picks the date path from this flag alone. ROUND('20240131', 'MM') sets it, since the
    // text has size 9 and the second operand is a text; ROUND('123', 1) does not and stays
    // numeric.
    m_bModeDate = t1 == 14 || t1 == 34 || (t1 == 2 && t2 == 2 && (sz == 9 || sz == 18));
  }
  // Kept for evaluation, where LAST_INSERT_ID gives 0 if there is no table manager.
  if (m_eOp == kLAST_INSERT_ID && m_piCommande != nullptr) m_piTableManager = m_piCommande->vpiGetTableManager();
  return true;
}

// These four can give a different value at each call although their operands have not changed.
bool CFonctionMath::vbOpDeterministic() const {
  return m_eOp != kRANDOM && m_eOp != kRAND && m_eOp != kUUID && m_eOp != kLAST_INSERT_ID;
}

// ---- Evaluation.

bool CFonctionMath::bEvalue() {
  // One cell serves all evaluations of the node; pclGetValeur returns this same cell after
  // refilling it.
  if (m_pclValeur == nullptr) m_pclValeur = new CAny();
  Evalue(m_pclValeur);
  return true;
}

CAny* CFonctionMath::pclGetValeur() {
  bEvalue();
  return m_pclValeur;
}

// The number of decimals is evaluated first, in a cell of its own, because v then receives the
// operand and is rounded there. A null, negative or unconvertible count becomes 0.
void CFonctionMath::__EvalueArrondi(CAny* v) {
  int d = 0;
  if (m_pclOp2 != nullptr) {
    CAny cl;
    m_pclOp2->Evalue(&cl);
    if (!cl.bEstNull()) d = nEntier32(cl);
  }
  if (d < 0) d = 0;
  m_pclOp1->Evalue(v);
  const u16 w = v->nGetTypeCode();
  if (v->bEstNull() || w == 0) {
    // A null result keeps the numeric type of its operand when it is 10, 12 or 13, and otherwise
    // becomes a null real.
    SetNull(v, w == 10 || w == 12 || w == 13 ? w : 12);
    return;
  }
  // The cell holds a pointer to the decimal, which is rounded in place, so the result keeps type
  // 13 without passing through a double.
  if (w == 13) {
    if (IDecimal* pi = *static_cast<IDecimal**>(v->pGetValeur())) {
      const IDecimal::eTYPEARRONDI e =
          m_eOp == kROUND ? IDecimal::TA_PROCHE : m_eOp == kFLOOR ? IDecimal::TA_INF : IDecimal::TA_SUP;
      pi->nArronditInfSup(d, e);
    }
    return;
  }
  if (w == 10) {
    // With 6 decimals or more the amount is left as it is.
    if (d < 6) {
      auto* pst = static_cast<CMoney*>(v->pGetValeur());
      const short n = static_cast<short>(d);
      if (m_eOp == kROUND) {
        pstArrMonetaire(pst, n);
      } else if (m_eOp == kFLOOR) {
        pstArrMonetaireInf(pst, n);
      } else {
        pstArrMonetaireSup(pst, n);
      }
    }
    return;
  }
  double x = 0;
  if (!bReel(*v, &x)) {
    SetNull(v, 12);
    return;
  }
  // The scale factor is capped at 10 to the power 10.
  if (d > 10) d = 10;
  const double f = d < 1 ? 1.0 : std::pow(10.0, d);
  const double xf = x * f;
  double r = x;
  // A value whose scaled form is not finite has no digits to drop.
  if (std::isfinite(xf)) {
    if (m_eOp == kROUND) {
      // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The negative side works on the
      // absolute value because floor(-2.5 + 0.5) would give -2.
      r = x >= 0 ? std::floor(xf + 0.5) / f : -(std::floor(std::fabs(xf) + 0.5) / f);
    } else if (m_eOp == kFLOOR) {
      r = std::floor(xf) / f;
    } else {
      r = std::ceil(xf) / f;
    }
  }
  SetNatif(v, 12, r);
}

// Decimals and money amounts are changed in place and keep their type; the rest becomes a real.
void CFonctionMath::__EvalueAbs(CAny* v) {
  m_pclOp1->Evalue(v);
  const u16 w = v->nGetTypeCode();
  if (v->bEstNull() || w == 0) {
    SetNull(v, w == 10 || w == 12 || w == 13 ? w : 12);
    return;
  }
  if (w == 13) {
    if (IDecimal* pi = *static_cast<IDecimal**>(v->pGetValeur())) pi->nSetAbs();
    return;
  }
  if (w == 10) {
    pstAbsMonetaire(static_cast<CMoney*>(v->pGetValeur()));
    return;
  }
  double x = 0;
  if (!bReel(*v, &x)) {
    SetNull(v, 12);
    return;
  }
  SetNatif(v, 12, std::fabs(x));
}

// Two bits record the state: kFORMAT_RESOLU says the operand has been examined, kFORMAT_CACHE that
// m_nUniteDate can be used. A constant format is thus read once, while a variable one sets only
// the first bit and is evaluated at each call.
int CFonctionMath::__nUniteDate() {
  if ((m_byFlagsA & kFORMAT_RESOLU) == 0) {
    if (m_pclOp2 == nullptr) {
      m_nUniteDate = 8;
      m_byFlagsA |= kFORMAT_CACHE;
    } else if (m_pclOp2->vbConstant(1)) {
      CAny cl;
      m_pclOp2->Evalue(&cl);
      CXYString<wchar_t> s;
      cl.__nFillString(&s, nullptr);
      m_nUniteDate = s_nUniteFormat(s.pszGet() != nullptr ? s.pszGet() : L"");
      m_byFlagsA |= kFORMAT_CACHE;
    }
    m_byFlagsA |= kFORMAT_RESOLU;
  }
  if ((m_byFlagsA & kFORMAT_CACHE) != 0) return m_nUniteDate;
  CAny cl;
  // m_pclOp2 is not null here, since a missing format sets the cache bit above.
  m_pclOp2->Evalue(&cl);
  CXYString<wchar_t> s;
  cl.__nFillString(&s, nullptr);
  return s_nUniteFormat(s.pszGet() != nullptr ? s.pszGet() : L"");
}

void CFonctionMath::__EvalueDate(CAny* v) {
  m_pclOp1->Evalue(v);
  const CDateTimeBase clDate = clDateHeure(*v);
  const int nUnite = __nUniteDate();
  // A value without a date part (the empty date-time among them) has no
  // calendar unit to round to: it stays as it is.
  const CDateTimeBase cl = clDate.nGetMois() == 0 ? clDate : s_clArrondiDate(clDate, nUnite, m_eOp == kROUND);
  SetNatif(v, 26, cl);
  // The rounding works on date-times; when the type announced for the function is 14, the result
  // is brought to the matching code 128.
  if (m_eTypeQB == 14) v->__nCastTo(128, nullptr, 0);
}

void CFonctionMath::Evalue(CAny* pclResultat) {
  CAny clLocal;
  CAny* v = pclResultat != nullptr ? pclResultat : &clLocal;
  switch (m_eOp) {
    case kRANDOM: case kRAND: {
      const double x = static_cast<double>(alea_AdditiveLagged()) / 4294967295.0;
      // A draw equal to the divisor would give exactly 1.0; it becomes 0 so that the result stays
      // below 1.
      SetNatif(v, 12, x >= 1.0 ? 0.0 : x);
      return;
    }
    case kUUID: {
      _GUID st{};
      UuidCreate(&st);
      // Room for the 36 characters and the terminator.
      char sz[40];
      std::snprintf(sz, sizeof sz, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", static_cast<unsigned>(st.Data1),
                    static_cast<unsigned>(st.Data2), static_cast<unsigned>(st.Data3), st.Data4[0], st.Data4[1],
                    st.Data4[2], st.Data4[3], st.Data4[4], st.Data4[5], st.Data4[6], st.Data4[7]);
      SetNatif(v, 19, CXYString<char>(sz));
      return;
    }
    case kLAST_INSERT_ID: {
      const long long n = m_piTableManager != nullptr ? m_piTableManager->vllGetLastInsertIdAuto() : 0;
      SetNatif(v, 9, n);
      return;
    }
    case kPI:
      SetNatif(v, 12, kPI_VALEUR);
      return;
    default: break;
  }
  if (m_pclOp1 == nullptr) {
    SetNull(v, 12);
    return;
  }
  // Tested before the general rounding, which would also accept ROUND and treat the date as a
  // number.
  if (m_bModeDate && (m_eOp == kROUND || m_eOp == kTRUNC)) {
    __EvalueDate(v);
    return;
  }
  if (m_eOp == kROUND || m_eOp == kFLOOR || m_eOp == kCEILING || m_eOp == kCEIL) {
    __EvalueArrondi(v);
    return;
  }
  if (m_eOp == kABS) {
    __EvalueAbs(v);
    return;
  }
  m_pclOp1->Evalue(v);
  double x = 0;
  if (v->bEstNull() || !bReel(*v, &x)) {
    SetNull(v, 12);
    return;
  }
  // A second operand that is missing, null or not convertible counts as 0, except that a null one
  // makes ATAN2 null. A null divisor therefore makes MOD null through its zero test, and a null
  // exponent makes POWER give 1.
  double y = 0;
  if (m_pclOp2 != nullptr) {
    CAny cl;
    m_pclOp2->Evalue(&cl);
    if (cl.bEstNull()) {
      if (m_eOp == kATAN2) {
        SetNull(v, 12);
        return;
      }
    } else if (!bReel(cl, &y)) {
      y = 0;
    }
  }
  double r = 0;
  switch (m_eOp) {
    case kSIN: r = std::sin(x); break;
    case kCOS: r = std::cos(x); break;
    case kTAN: r = std::tan(x); break;
    case kACOS: r = std::acos(x); break;
    case kASIN: r = std::asin(x); break;
    case kATAN: r = std::atan(x); break;
    case kSQRT: r = std::sqrt(x); break;
    case kEXP: r = std::exp(x); break;
    // With two operands the first is the base: LOG(10, 100) is log(100) / log(10) = 2. With one it
    // is the natural logarithm.
    case kLN: case kLOG: r = m_pclOp2 != nullptr ? std::log(y) / std::log(x) : std::log(x); break;
    case kLOG10: r = std::log10(x); break;
    case kMOD: {
      // Both truncated toward zero; the sign of the dividend.
      const double a = std::trunc(x), b = std::trunc(y);
      // Tested before the integer remainder, where a zero divisor would be undefined. The test
      // follows the truncation, so a divisor of 0.5 also gives null.
      if (b == 0 || std::isnan(a) || std::isnan(b)) {
        SetNull(v, 12);
        return;
      }
      // Below 2 to the power 31 both fit a long long and the remainder is exact: MOD(-7, 3) is -1.
      // Larger or infinite values go to fmod, as they might not survive the conversion.
      if (std::fabs(a) < 2147483648.0 && std::fabs(b) < 2147483648.0) {
        const long long n = static_cast<long long>(a) % static_cast<long long>(b);
        r = static_cast<double>(n);
      } else {
        r = std::fmod(a, b);
      }
      break;
    }
    case kPOWER: {
      // Only the whole part of the exponent counts: POWER(2, 2.9) is 4.
      const double n = std::trunc(y);
      r = std::pow(x, std::isnan(n) ? 0.0 : n);
      break;
    }
    case kSIGN: r = x > 0 ? 1.0 : x == 0 ? 0.0 : -1.0; break;
    case kTRUNC: r = std::trunc(x); break;
    // pow of a negative number with a fractional exponent is NaN, so the root is taken of -x and
    // the sign put back: -8 gives about -2.
    case kCBRT: r = x > 0 ? std::pow(x, 0.3333333333333333) : -std::pow(-x, 0.3333333333333333); break;
    case kDEGREES: r = x * 180.0 / kPI_VALEUR; break;
    case kRADIANS: r = x * kPI_VALEUR / 180.0; break;
    // A zero divisor gives 0 here, where MOD gives null.
    case kDIV: r = y == 0 ? 0.0 : x / y; break;
    // The first operand is the ordinate, the second the abscissa.
    case kATAN2: r = std::atan2(x, y); break;
    default: SetNull(v, 12); return;
  }
  SetNatif(v, 12, r);
}

// ---- Text.

bool CFonctionMath::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  // The text is appended to what pclSortie already holds, so operands nest by writing into the
  // same string in turn.
  const wchar_t* psz = s_pszTexte(m_eOp);
  pclSortie->nConcat(psz, static_cast<int>(std::wcslen(psz)));
  pclSortie->nConcat(L"( ", 2);
  if (m_pclOp1 != nullptr) m_pclOp1->vbGetSQL(pclSortie, piAcces);
  if (m_pclOp2 != nullptr) {
    pclSortie->nConcat(L", ", 2);
    m_pclOp2->vbGetSQL(pclSortie, piAcces);
  }
  pclSortie->nConcat(L") ", 2);
  return true;
}

void CFonctionMath::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  const wchar_t* psz = s_pszTexte(m_eOp);
  pclSortie->nConcat(L" ", 1);
  pclSortie->nConcat(psz, static_cast<int>(std::wcslen(psz)));
  pclSortie->nConcat(L"(", 1);
  if (m_pclOp1 != nullptr) m_pclOp1->vxNormalize(pclSortie, pclValeurs);
  // A missing second operand leaves out the comma as well.
  if (m_pclOp2 != nullptr) {
    pclSortie->nConcat(L",", 1);
    m_pclOp2->vxNormalize(pclSortie, pclValeurs);
  }
  pclSortie->nConcat(L" )", 2);
}

// ---- Copies.

COpExpression* CFonctionMath::Duplique(signed char b1, signed char b2) const {
  COpExpression* pcl1 = m_pclOp1 != nullptr ? m_pclOp1->Duplique(b1, b2) : nullptr;
  COpExpression* pcl2 = nullptr;
  try {
    pcl2 = m_pclOp2 != nullptr ? m_pclOp2->Duplique(b1, b2) : nullptr;
  } catch (...) {
    // Until the new node takes it over, the first duplicate belongs to nobody else and would leak
    // if duplicating the second operand threw.
    if (pcl1 != nullptr) delete pcl1;
    throw;
  }
  auto* pcl = new CFonctionMath(m_eOp, pcl1, pcl2, m_piCommande);
  DuplicationVers(pcl);
  pcl->m_bModeDate = m_bModeDate;
  // Both nodes point to the same table manager; only the pointer is copied.
  pcl->m_piTableManager = m_piTableManager;
  pcl->m_nUniteDate = m_nUniteDate;
  return pcl;
}

void CFonctionMath::vxCopyContext(CContext* pclContexte, CFonctionMath* pclSource, CHashTableBounce* pclCopies,
                                  ICopyContextInfo* piInfo, unsigned nFlags) {
  // The base part is copied first, then the fields specific to this class. A field added to the
  // class has to be added here and in Duplique too, or the copy loses what bVerifie settled.
  COpExpression::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  m_bModeDate = pclSource->m_bModeDate;
  m_piTableManager = pclSource->m_piTableManager;
  m_nUniteDate = pclSource->m_nUniteDate;
}

COpExpression* CFonctionMath::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                               ICopyContextInfo* piInfo, unsigned nFlags) {
  // The template argument is this class, which has a vxCopyContext of its own taking a
  // CFonctionMath as source.
  return s_pclCopieContexteDans<CFonctionMath>(this, new CFonctionMath(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj
