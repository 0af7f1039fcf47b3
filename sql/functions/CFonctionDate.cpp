/*
 * Computes the SQL date functions: current date and time, parts of a date, month and day shifts,
 * time zone changes, and texts read by a format. One node class serves them all, its operator code
 * picking the branch in each method. bVerifie checks the operands, then has eGetTypeQB record the
 * item type in m_eTypeQB; Evalue and nGetTaillePhysique read that field, so typing has to come
 * before them. Evalue converts the operands with the local helpers, computes on a CDateTimeBase
 * where a date is involved, and writes the answer through SetNatif or SetNull.
 */
#include "sql/functions/CFonctionDate.h"

#include <cwchar>
#include <cwctype>

#include "db/items/CInfoType.h"
#include "include/IQBUtil.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/TexteDateSQL.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// Operator codes handled by this node. A code added here also needs a case in eGetTypeQB,
// vwGetKLType and Evalue, whose defaults are type 0, type 50 and a NULL.
constexpr eOPEXPRESSION kSYSDATE = 97, kADD_MONTHS = 98, kLAST_DAY = 99, kMONTHS_BETWEEN = 100, kNEXT_DAY = 101,
                        kNEW_TIME = 102, kTO_DATE = 104, kCURRENT_DATE = 109, kDAY = 159, kDAYOFWEEK = 160,
                        kDAYOFMONTH = 161, kDAYOFYEAR = 162, kCURRENT_TIMESTAMP = 163, kCURRENT_TIMESTAMP_P = 164,
                        kGETDATE = 165, kGETUTCDATE = 166;

// The value is passed as a bare pointer, so T must be the C++ type behind wType: callers pair 26
// with CDateTimeBase, 12 with double, 3 with u16 and 2 with u8. The type is set first so that the
// kind asked to store the value is the new one.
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

// Works on a copy, so the caller's value keeps its type. A NULL, or a cast whose return code
// exceeds 99, gives a default CDateTimeBase instead of an error; callers recognise it by testing
// the month or the day.
CDateTimeBase clDateHeure(const CAny& cl) {
  CAny c(cl);
  bTexteDateSQLEnChiffres(&c);  // '2024-01-31' as the digits 20240131
  if (c.bEstNull() || (c.nGetTypeCode() != 26 && c.__nCastTo(26, nullptr, 0) > 99)) return CDateTimeBase();
  return *static_cast<const CDateTimeBase*>(c.pGetValeur());
}

// The value truncated to a 4-byte integer; 0 when it does not convert.
int nEntier32(const CAny& cl) {
  // The tests run in order: the REAL is read only once the copy holds type 12, and d != d is true
  // only for NaN, which also ends as 0.
  CAny c(cl);
  double d = 0;
  if (c.bEstNull() || (c.nGetTypeCode() != 12 && c.__nCastTo(12, nullptr, 0) > 99) || c.nGetREAL(&d) != 0 ||
      d != d) {
    return 0;
  }
  // Out-of-range values are clamped first, because converting such a double to int is undefined in
  // C++. In range, the cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (d >= 2147483647.0) return 2147483647;
  if (d <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(d);
}

// A NULL gives an empty string, so callers that must tell NULL from an empty text test bEstNull
// themselves.
CXYString<wchar_t> sTexte(const CAny& cl) {
  CXYString<wchar_t> s;
  if (!cl.bEstNull()) cl.__nFillString(&s, nullptr);
  return s;
}

// The pointer belongs to the string passed in and is valid only while that string lives.
const wchar_t* psz(const CXYString<wchar_t>& s) { return s.pszGet() != nullptr ? s.pszGet() : L""; }

bool bEgalI(const wchar_t* a, const wchar_t* b) {
  // The end marks are compared like other characters: a shorter text differs at its final 0, so
  // neither pointer runs past its end.
  for (;; ++a, ++b) {
    if (std::towupper(static_cast<wint_t>(*a)) != std::towupper(static_cast<wint_t>(*b))) return false;
    if (*a == 0) return true;
  }
}

// Whether the word begins the text, case ignored.
bool bCommencePar(const wchar_t* pszTexte, const wchar_t* pszMot) {
  for (; *pszMot != 0; ++pszTexte, ++pszMot) {
    if (std::towupper(static_cast<wint_t>(*pszTexte)) != std::towupper(static_cast<wint_t>(*pszMot))) return false;
  }
  return true;
}

// The row index is the day number, 0 for Sunday. NEXT_DAY subtracts nGetJourDeLaSemaine from it,
// so the rows must keep that numbering.
const wchar_t* const kJOURS[7][4] = {
    {L"dimanche", L"dim", L"sunday", L"sun"},    {L"lundi", L"lun", L"monday", L"mon"},
    {L"mardi", L"mar", L"tuesday", L"tue"},      {L"mercredi", L"mer", L"wednesday", L"wed"},
    {L"jeudi", L"jeu", L"thursday", L"thu"},     {L"vendredi", L"ven", L"friday", L"fri"},
    {L"samedi", L"sam", L"saturday", L"sat"},
};

// Row m holds month m + 1: French name, English name, English short form. French names are spelled
// without accents, and case folding does not remove accents, so an accented text does not match
// them.
const wchar_t* const kMOIS[12][3] = {
    {L"JANVIER", L"JANUARY", L"JAN"}, {L"FEVRIER", L"FEBRUARY", L"FEB"}, {L"MARS", L"MARCH", L"MAR"},
    {L"AVRIL", L"APRIL", L"APR"},     {L"MAI", L"MAY", L"MAY"},          {L"JUIN", L"JUNE", L"JUN"},
    {L"JUILLET", L"JULY", L"JUL"},    {L"AOUT", L"AUGUST", L"AUG"},      {L"SEPTEMBRE", L"SEPTEMBER", L"SEP"},
    {L"OCTOBRE", L"OCTOBER", L"OCT"}, {L"NOVEMBRE", L"NOVEMBER", L"NOV"}, {L"DECEMBRE", L"DECEMBER", L"DEC"},
};

// The parts TO_DATE reads.
struct stToDateInfo {
  int nAnnee, nMois, nJour, nHeure, nMinute, nSeconde, nMilli;
  bool bMeridien;  // AM or PM read
  bool bPM;
};

bool bChiffre(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Exactly n digits.
bool bLitChiffres(const wchar_t*& p, int n, int* pnValeur) {
  int v = 0;
  for (int i = 0; i < n; ++i) {
    if (!bChiffre(p[i])) return false;
    v = v * 10 + (p[i] - L'0');
  }
  p += n;
  *pnValeur = v;
  return true;
}

// One or two digits.
bool bLitUnOuDeux(const wchar_t*& p, int* pnValeur) {
  if (!bChiffre(p[0])) return false;
  // Reading p[1] is allowed here because p[0] is a digit, hence not the end mark.
  if (bChiffre(p[1])) return bLitChiffres(p, 2, pnValeur);
  return bLitChiffres(p, 1, pnValeur);
}

enum eELEMENT { E_YYYY, E_YYY, E_YY, E_Y, E_MM, E_MONTH, E_MON, E_DD, E_HH12, E_HH24, E_HH, E_AM, E_MI, E_SS, E_MS };
// Searched from the top, first match wins, so a longer word must stand before any word that begins
// it: YYYY before YYY, MONTH before MON, HH12 and HH24 before HH.
const struct {
  const wchar_t* pszMot;
  eELEMENT e;
} kELEMENTS[] = {
    {L"YYYY", E_YYYY}, {L"YYY", E_YYY}, {L"YY", E_YY},     {L"Y", E_Y},       {L"MM", E_MM},
    {L"MONTH", E_MONTH}, {L"MON", E_MON}, {L"DD", E_DD},   {L"HH12", E_HH12}, {L"HH24", E_HH24},
    {L"HH", E_HH},     {L"AM", E_AM},   {L"MI", E_MI},     {L"SS", E_SS},     {L"MS", E_MS},
};

// Reads one format element at p, stores it in pst and moves p past it. False means that the text
// does not fit; the caller then gives up the whole conversion.
bool bLitElement(eELEMENT e, const wchar_t*& p, stToDateInfo* pst, int nAnneeCourante) {
  int v = 0;
  switch (e) {
    case E_YYYY: case E_YYY: case E_YY: case E_Y: {
      const int n = e == E_YYYY ? 4 : e == E_YYY ? 3 : e == E_YY ? 2 : 1;
      if (!bLitChiffres(p, n, &v)) return false;
      int nPuissance = 1;
      for (int i = 0; i < n; ++i) nPuissance *= 10;
      // A short year replaces the last n digits of the current one. With 2024 as the current year,
      // YY reading 99 gives 2024 / 100 * 100 + 99 = 2099, and Y reading 7 gives 2027.
      pst->nAnnee = n == 4 ? v : nAnneeCourante / nPuissance * nPuissance + v;
      return true;
    }
    case E_MM:
      if (!bLitChiffres(p, 2, &v) || v < 1 || v > 12) return false;
      pst->nMois = v;
      return true;
    case E_MONTH: case E_MON: {
      // The longest name that begins the rest of the text, whatever
      // follows it ('15-FEB-2024' with 'DD-MON-YYYY'): MARCH before MAR,
      // JUNE before JUN.
      std::size_t nLongueur = 0;
      for (int m = 0; m < 12; ++m) {
        for (const wchar_t* pszNom : kMOIS[m]) {
          const std::size_t n = std::wcslen(pszNom);
          if (n > nLongueur && bCommencePar(p, pszNom)) {
            nLongueur = n;
            pst->nMois = m + 1;
          }
        }
      }
      if (nLongueur == 0) return false;
      p += nLongueur;
      return true;
    }
    case E_DD:
      // 31 is accepted for any month here, since the month may be read later in the format;
      // s_bToDate fits the day to the month at the end.
      if (!bLitChiffres(p, 2, &v) || v < 1 || v > 31) return false;
      pst->nJour = v;
      return true;
    case E_HH12:
      if (!bLitUnOuDeux(p, &v) || v < 1 || v > 12) return false;
      // Stored as read, 12 included; the shift to a 24-hour value waits until the whole format is
      // read, because AM or PM may come before or after the hour.
      pst->nHeure = v;
      return true;
    case E_HH24: case E_HH:
      if (!bLitUnOuDeux(p, &v) || v > 23) return false;
      pst->nHeure = v;
      return true;
    case E_AM:
      // Whatever follows it, as a month name.
      if (bCommencePar(p, L"AM")) {
        pst->bPM = false;
      } else if (bCommencePar(p, L"PM")) {
        pst->bPM = true;
      } else {
        return false;
      }
      pst->bMeridien = true;
      p += 2;
      return true;
    case E_MI: case E_SS:
      if (!bLitChiffres(p, 2, &v) || v > 59) return false;
      (e == E_MI ? pst->nMinute : pst->nSeconde) = v;
      return true;
    case E_MS: {
      int n = 0;
      while (n < 3 && p[n] != 0) ++n;
      int i = 0;
      while (i < n && bChiffre(p[i])) v = v * 10 + (p[i++] - L'0');
      // The scale follows the number of characters taken, three at most: a final '5' gives 500 and
      // '25' gives 250, while '250' stays as it is. An empty rest is accepted and gives 0.
      pst->nMilli = n == 1 ? v * 100 : n == 2 ? v * 10 : v;
      p += n;
      return true;
    }
  }
  return false;
}

// Recognises operands for which the date functions answer with type 14 instead of 34. Both text
// sizes amount to nine characters, 36 bytes being nine 32-bit ones.
bool bParNature(u32 t, long sz) { return t == 14 || (t == 2 && sz == 9) || (t == 39 && sz == 36); }

void Concat(CXYString<wchar_t>* pcl, const wchar_t* psz) { pcl->nConcat(psz, static_cast<int>(std::wcslen(psz))); }

}  // namespace

// Sorted by name, case significant.
const CFonctionDate::stFuseau CFonctionDate::ms_tabFuseaux[88] = {
    {L"ACDT", 1030},  {L"ACST", 930},   {L"ACT", -500},   {L"ADT", -300},   {L"AEDT", 1100},  {L"AEST", 1000},
    {L"AHST", -1000}, {L"AKDT", -800},  {L"AKST", -900},  {L"AMST", -300},  {L"AMT", -400},   {L"ART", -300},
    {L"AST", -400},   {L"AT", -200},    {L"AWST", 800},   {L"BDT", 800},    {L"BOT", -400},   {L"BRST", -200},
    {L"BRT", -300},   {L"BST", 100},    {L"BT", 300},     {L"CADT", 1030},  {L"CAST", 930},   {L"CAT", -1000},
    {L"CCT", 800},    {L"CDT", -500},   {L"CEST", 200},   {L"CET", 100},    {L"CST", -600},   {L"EADT", 1100},
    {L"EAST", 1000},  {L"EAT", 300},    {L"EDT", -400},   {L"EEST", 300},   {L"EET", 200},    {L"EST", -500},
    {L"FNST", -100},  {L"FNT", -200},   {L"FST", 200},    {L"FWT", 100},    {L"GB", 100},     {L"GMT", 0},
    {L"GST", 1000},   {L"HDT", -900},   {L"HST", -1000},  {L"IDLE", 1200},  {L"IDLW", -1200}, {L"IST", 530},
    {L"IT", 330},     {L"JAVT", 700},   {L"JST", 900},    {L"MDT", -600},   {L"MEST", 200},   {L"MESZ", 200},
    {L"MET", 100},    {L"METDST", 200}, {L"MEWT", 100},   {L"MEZ", 100},    {L"MSD", 300},    {L"MSK", 300},
    {L"MST", -700},   {L"NDT", -230},   {L"NFT", -330},   {L"NOVST", 600},  {L"NST", -330},   {L"NT", -1100},
    {L"NZDT", 1300},  {L"NZST", 1200},  {L"NZT", 1200},   {L"PDT", -700},   {L"PHT", 800},    {L"PST", -800},
    {L"ROK", 900},    {L"SAST", 200},   {L"SAT", -400},   {L"SST", 200},    {L"SWT", 100},    {L"UT", 0},
    {L"UTC", 0},      {L"WAT", -100},   {L"WEST", 0},     {L"WET", 0},      {L"WST", 800},    {L"YDT", -800},
    {L"YST", -900},   {L"ZP4", 400},    {L"ZP5", 500},    {L"ZP6", 600},
};

// Binary search, which relies on the table staying in wcscmp order. The result is in minutes; an
// unknown name gives 0, just as GMT does.
int CFonctionDate::s_nGetOffsetTimeZone(const wchar_t* pszNom) {
  int nBas = 0, nHaut = static_cast<int>(std::size(ms_tabFuseaux)) - 1;
  while (nBas <= nHaut) {
    const int n = (nBas + nHaut) / 2;
    const int c = std::wcscmp(pszNom, ms_tabFuseaux[n].pszNom);
    if (c == 0) {
      const int h = ms_tabFuseaux[n].nDecalage;
      // The table writes offsets as hours * 100 + minutes. The split is made on the absolute value
      // and the sign put back afterwards: -330 becomes 3 * 60 + 30 = 210, then -210.
      const int a = h < 0 ? -h : h;
      const int m = a / 100 * 60 + a % 100;
      return h < 0 ? -m : m;
    }
    if (c < 0) {
      nHaut = n - 1;
    } else {
      nBas = n + 1;
    }
  }
  return 0;
}

// Gives the row of the name in kJOURS, or -1 when no whole name matches; case is ignored.
int CFonctionDate::s_nJourDeNom(const wchar_t* pszNom) {
  for (int j = 0; j < 7; ++j) {
    for (const wchar_t* p : kJOURS[j]) {
      if (bEgalI(pszNom, p)) return j;
    }
  }
  return -1;
}

// Walks the format and the text side by side. The result is written only on success, and text left
// over once the format is used up is not looked at: '2024-01-31 10:00' read with 'YYYY-MM-DD'
// gives that day at midnight.
bool CFonctionDate::s_bToDate(const wchar_t* pszTexte, const wchar_t* pszFormat, const CDateTimeBase& clMaintenant,
                              CDateTimeBase* pclResultat) {
  // Parts missing from the format keep these defaults: current year and month, day 1, time zero.
  // So '14:30' with 'HH24:MI' is 14:30 on the first of the current month.
  stToDateInfo st{clMaintenant.nGetAnnee(), clMaintenant.nGetMois(), 1, 0, 0, 0, 0, false, false};
  const wchar_t* p = pszTexte;
  const wchar_t* f = pszFormat;
  while (*f != 0) {
    bool bElement = false;
    for (const auto& e : kELEMENTS) {
      if (!bCommencePar(f, e.pszMot)) continue;
      if (!bLitElement(e.e, p, &st, clMaintenant.nGetAnnee())) return false;
      f += std::wcslen(e.pszMot);
      bElement = true;
      break;
    }
    if (bElement) continue;
    // Any other format character stands for one character of the text.
    if (*p == 0) return false;
    ++p;
    ++f;
    // Needed because MS accepts an empty rest: without this test, '05.' read with 'SS.MS' would
    // succeed with 0 milliseconds instead of failing.
    if (*p == 0 && *f != 0) return false;
  }
  // 12 AM is midnight, 12 PM noon, 1 to 11 PM the afternoon.
  if (st.bMeridien) {
    if (st.bPM && st.nHeure < 12) st.nHeure += 12;
    if (!st.bPM && st.nHeure == 12) st.nHeure = 0;
  }
  if (st.nAnnee < 1 || st.nAnnee > 9999 || st.nMois < 1 || st.nMois > 12) return false;
  const int nLongueur = CDateTimeBase::s_nGetNbJourMois(st.nMois, st.nAnnee);
  // A day beyond the month's end is brought back to its last day: 31 with February 2024 becomes
  // 29.
  if (st.nJour > nLongueur) st.nJour = nLongueur;
  pclResultat->Set(st.nAnnee, st.nMois, st.nJour, st.nHeure, st.nMinute, st.nSeconde, st.nMilli);
  return true;
}

// The base class receives the first two operands; the third is held here, taken with s_pclPrend
// and given back with s_Libere in the destructor.
CFonctionDate::CFonctionDate(eOPEXPRESSION eOp, COpExpression* pclOp1, COpExpression* pclOp2,
                             COpExpression* pclOp3, ICommandeForOp* piCommande)
    : COpExpression(eOp, pclOp1, pclOp2, piCommande), m_pclOp3(s_pclPrend(pclOp3)) {}

CFonctionDate::~CFonctionDate() { s_Libere(m_pclOp3); }

// The functions that read the clock. vbConstant and vbOpDeterministic both rest on this list.
bool CFonctionDate::__bCourante() const {
  return m_eOp == kSYSDATE || m_eOp == kCURRENT_DATE || m_eOp == kCURRENT_TIMESTAMP ||
         m_eOp == kCURRENT_TIMESTAMP_P || m_eOp == kGETDATE || m_eOp == kGETUTCDATE;
}

// ---- Operands.

COpExpression** CFonctionDate::vppclGetOperande(unsigned int& n) {
  // The const form below must list the operands in the same order, so that an index means the same
  // operand in both.
  COpExpression** const tab[] = {&m_pclOp1, &m_pclOp2, &m_pclOp3};
  return s_ppclOperandeSuivant(tab, n);
}

const COpExpression* CFonctionDate::vpclGetOperande(unsigned int& n) const {
  const COpExpression* const tab[] = {m_pclOp1, m_pclOp2, m_pclOp3};
  return s_pclOperandeSuivant(tab, n);
}

// ---- Type.

u32 CFonctionDate::eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) {
  switch (m_eOp) {
    case kSYSDATE: case kNEW_TIME: case kTO_DATE: case kCURRENT_DATE: case kCURRENT_TIMESTAMP:
    case kCURRENT_TIMESTAMP_P: case kGETDATE: case kGETUTCDATE:
      m_eTypeQB = 34;
      break;
    case kMONTHS_BETWEEN: m_eTypeQB = 7; break;
    case kDAY: case kDAYOFWEEK: case kDAYOFMONTH: m_eTypeQB = 36; break;
    case kDAYOFYEAR: m_eTypeQB = 9; break;
    case kADD_MONTHS: case kLAST_DAY: case kNEXT_DAY: {
      // These three follow their first operand, whose type is asked first; the physical size is
      // fetched only for the two text types, where it decides.
      const u32 t = m_pclOp1 != nullptr ? m_pclOp1->eGetTypeQB(pclCorrecteur, piCommande, piAcces) : 0;
      const long sz = t == 2 || t == 39 ? m_pclOp1->nGetTaillePhysique(pclCorrecteur, piCommande, piAcces, 1) : 0;
      m_eTypeQB = bParNature(t, sz) ? 14 : 34;
      break;
    }
    default: m_eTypeQB = 0; break;
  }
  return m_eTypeQB;
}

// Value type matching eGetTypeQB's item type: 26 for 34, 12 for 7, 2 for 36, 3 for 9 and 128 for
// 14. The two switches must be changed together.
u16 CFonctionDate::vwGetKLType(CCorrecteurSql* pclCorrecteur) {
  switch (m_eOp) {
    case kSYSDATE: case kNEW_TIME: case kTO_DATE: case kCURRENT_DATE: case kCURRENT_TIMESTAMP:
    case kCURRENT_TIMESTAMP_P: case kGETDATE: case kGETUTCDATE:
      return 26;
    case kMONTHS_BETWEEN: return 12;
    case kDAY: case kDAYOFWEEK: case kDAYOFMONTH: return 2;
    case kDAYOFYEAR: return 3;
    case kADD_MONTHS: case kLAST_DAY: case kNEXT_DAY: {
      if (m_pclOp1 == nullptr) return 26;
      const u16 w = m_pclOp1->vwGetKLType(pclCorrecteur);
      if (w == 128) return 128;
      const bool bAnsi = w == 18 || w == 19, bUnicode = w == 16 || w == 110;
      if (!bAnsi && !bUnicode) return 26;
      const long sz = m_pclOp1->nGetTaillePhysique(pclCorrecteur, m_piCommande, nullptr, 1);
      return (bAnsi && sz == 9) || (bUnicode && sz == 36) ? 128 : 26;
    }
    default: return 50;
  }
}

long CFonctionDate::nGetTaillePhysique(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*, signed char) const {
  // Uses the type last stored by eGetTypeQB. Without a utility object, the size comes from the
  // type table, and an unknown type gives 0.
  if (IQBUtil* pi = CSQLManager::s_piGetQBUtil()) return pi->nQB6PhysicalItemSize(m_eTypeQB, 0, 0);
  const CInfoType* pst = nullptr;
  return TYPERUB_bGetType(m_eTypeQB, &pst) ? pst->nTaille : 0;
}

bool CFonctionDate::bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) {
  for (COpExpression* pcl : {m_pclOp1, m_pclOp2, m_pclOp3}) {
    if (pcl == nullptr) continue;
    // No operand is typed after what the function is compared with: the
    // text of TO_DATE compared with a date-time item is no date-time.
    if (pclCorrecteur != nullptr) pclCorrecteur->RAZContexte();
    if (!pcl->bVerifie(pclCorrecteur, bFlag)) return false;
    // Cleared again afterwards, so that what this operand left in the context does not reach the
    // code that follows.
    if (pclCorrecteur != nullptr) pclCorrecteur->RAZContexte();
  }
  // Done after the operands are checked, because the type of ADD_MONTHS, LAST_DAY and NEXT_DAY
  // depends on the first one.
  eGetTypeQB(pclCorrecteur, m_piCommande, nullptr);
  return true;
}

// A clock function counts as constant only when bFlag is not 0, although vbOpDeterministic answers
// false for it in either case.
bool CFonctionDate::vbConstant(signed char bFlag) const {
  if (__bCourante()) return bFlag != 0;
  return COpExpression::vbConstant(bFlag);
}

bool CFonctionDate::vbOpDeterministic() const { return !__bCourante(); }

// ---- Evaluation.

bool CFonctionDate::bEvalue() {
  EvalueDansNouvelleValeur();
  return true;
}

// Evaluates again at each call, so a clock function can give a new value each time.
CAny* CFonctionDate::pclGetValeur() {
  bEvalue();
  return m_pclValeur;
}

void CFonctionDate::Evalue(CAny* pclResultat) {
  // With no result object, the answer goes into this local and is dropped, but the operands are
  // still evaluated.
  CAny clLocal;
  CAny* v = pclResultat != nullptr ? pclResultat : &clLocal;
  CAny cl1, cl2;
  switch (m_eOp) {
    case kSYSDATE: case kCURRENT_DATE: case kCURRENT_TIMESTAMP: case kCURRENT_TIMESTAMP_P: case kGETDATE:
    case kGETUTCDATE: {
      CDateTimeBase cl;
      if (m_eOp == kGETUTCDATE) {
        cl.InitDateCouranteUTC();
      } else {
        cl.InitDateCourante();
      }
      if (m_eOp == kCURRENT_TIMESTAMP_P && m_pclOp1 != nullptr) {
        m_pclOp1->Evalue(&cl1);
        const int p = nEntier32(cl1);
        const int m = cl.nGetMilli();
        // The precision keeps that many decimals of the second by cutting, not rounding: 987 ms
        // becomes 0, 900 or 980 for 0, 1 or 2. A NULL or other precision leaves the milliseconds
        // alone.
        if (!cl1.bEstNull() && p >= 0 && p <= 2) cl.bModifieMilli(p == 0 ? 0 : p == 1 ? m - m % 100 : m - m % 10);
      }
      SetNatif(v, 26, cl);
      return;
    }
    case kDAY: case kDAYOFWEEK: case kDAYOFMONTH: case kDAYOFYEAR: {
      const u16 wType = m_eOp == kDAYOFYEAR ? 3 : 2;
      if (m_pclOp1 == nullptr) {
        SetNull(v, 3);
        return;
      }
      // The result object first receives the operand; clDateHeure copies out of it before it is
      // overwritten with the number.
      m_pclOp1->Evalue(v);
      if (v->bEstNull()) {
        SetNull(v, wType);
        return;
      }
      const CDateTimeBase cl = clDateHeure(*v);
      const int M = cl.nGetMois(), D = cl.nGetJour();
      // The month is tested before its length is asked for. An operand that is not a real date
      // ends here as NULL.
      if (M < 1 || M > 12 || D < 1 || D > CDateTimeBase::s_nGetNbJourMois(M, cl.nGetAnnee())) {
        SetNull(v, 3);
        return;
      }
      if (m_eOp == kDAYOFYEAR) {
        // A day of the year can reach 366, too large for the one byte used by the other three
        // functions.
        SetNatif(v, 3, static_cast<u16>(cl.nGetJourDansAnnee()));
      } else {
        SetNatif(v, 2, static_cast<u8>(m_eOp == kDAYOFWEEK ? cl.nGetJourDeLaSemaine() + 1 : D));
      }
      return;
    }
    case kMONTHS_BETWEEN: {
      if (m_pclOp1 != nullptr) m_pclOp1->Evalue(&cl1);
      if (m_pclOp2 != nullptr) m_pclOp2->Evalue(&cl2);
      const CDateTimeBase a = clDateHeure(cl1), b = clDateHeure(cl2);
      double m = (a.nGetMois() - b.nGetMois()) + 12.0 * (a.nGetAnnee() - b.nGetAnnee());
      const bool bFinA = a.nGetJour() == CDateTimeBase::s_nGetNbJourMois(a.nGetMois(), a.nGetAnnee());
      const bool bFinB = b.nGetJour() == CDateTimeBase::s_nGetNbJourMois(b.nGetMois(), b.nGetAnnee());
      // Whole months come from year and month alone; the days add a fraction over a fixed 31.
      // March 15 against March 1 gives 14 / 31, about 0.45. Equal days, or two month ends, add
      // nothing: March 31 against February 29, 2024 is exactly 1.
      if (a.nGetJour() != b.nGetJour() && !(bFinA && bFinB)) m += (a.nGetJour() - b.nGetJour()) / 31.0;
      SetNatif(v, 12, m);
      return;
    }
    case kNEW_TIME: {
      if (m_pclOp2 != nullptr) m_pclOp2->Evalue(&cl2);
      const CXYString<wchar_t> sSource = sTexte(cl2);
      CAny cl3;
      if (m_pclOp3 != nullptr) m_pclOp3->Evalue(&cl3);
      const CXYString<wchar_t> sCible = sTexte(cl3);
      // A zone not given: no date-time.
      if (sSource.nGetLongueur() == 0 || sCible.nGetLongueur() == 0) {
        SetNull(v, 26);
        return;
      }
      // Target minus source. From EST (-300 minutes) to PST (-480) the shift is -180, so noon
      // becomes 9 o'clock.
      const int nMinutes = s_nGetOffsetTimeZone(psz(sCible)) - s_nGetOffsetTimeZone(psz(sSource));
      if (m_pclOp1 != nullptr) m_pclOp1->Evalue(&cl1);
      CDateTimeBase cl = clDateHeure(cl1);
      cl.bDecaleMilli(static_cast<long long>(nMinutes) * kMilliParMinute);
      SetNatif(v, 26, cl);
      return;
    }
    case kTO_DATE: {
      if (m_pclOp1 != nullptr) m_pclOp1->Evalue(&cl1);
      if (m_pclOp2 != nullptr) m_pclOp2->Evalue(&cl2);
      CDateTimeBase clMaintenant;
      clMaintenant.InitDateCourante();
      CDateTimeBase cl;
      // The strings made by sTexte last until the end of this condition, so the pointers taken
      // from them hold throughout the s_bToDate call.
      if (cl1.bEstNull() || cl2.bEstNull() || !s_bToDate(psz(sTexte(cl1)), psz(sTexte(cl2)), clMaintenant, &cl)) {
        SetNull(v, 26);
        return;
      }
      SetNatif(v, 26, cl);
      return;
    }
    case kADD_MONTHS: case kLAST_DAY: case kNEXT_DAY: {
      if (m_pclOp1 != nullptr) m_pclOp1->Evalue(&cl1);
      CDateTimeBase cl = clDateHeure(cl1);
      if (m_eOp == kADD_MONTHS) {
        if (m_pclOp2 != nullptr) m_pclOp2->Evalue(&cl2);
        if (cl.nGetMois() != 0) {
          const int nJour = cl.nGetJour();
          // Noted before the shift, because a month end must stay a month end: February 29, 2024
          // plus one month lands on March 29 and is then moved to March 31.
          const bool bDernier = nJour == CDateTimeBase::s_nGetNbJourMois(cl.nGetMois(), cl.nGetAnnee());
          if (cl.bDecaleMois(nEntier32(cl2)) && bDernier) cl.bModifieJour(31);
        }
      } else if (m_eOp == kLAST_DAY) {
        if (!(cl.nGetJour() == 0 && cl.nGetMois() == 0 && cl.nGetAnnee() == 0 && cl.dwGetMilli() == 0)) {
          // 31 is asked for whatever the month, which relies on bModifieJour reducing it to the
          // month's length.
          cl.bModifieJour(31);
        }
      } else if (cl.nGetMois() != 0) {
        if (m_pclOp2 != nullptr) m_pclOp2->Evalue(&cl2);
        // A null day names no day: the answer is null, not the error of an
        // unknown name.
        if (m_pclOp2 == nullptr || cl2.bEstNull()) {
          SetNull(v, m_eTypeQB == 14 ? 128 : 26);
          return;
        }
        int n = 0;
        const u16 w = cl2.nGetTypeCode();
        // Types 2 to 15 are taken as day numbers, with 0 or 7 for Sunday, whereas DAYOFWEEK
        // answers 1 for Sunday. Anything else is read as a day name.
        if (!cl2.bEstNull() && w >= 2 && w <= 15) {
          n = nEntier32(cl2) % 7;
        } else {
          const CXYString<wchar_t> s = sTexte(cl2);
          n = s_nJourDeNom(psz(s));
          if (n < 0) xThrowErrorSQL(13, 1, ERRSQL_DATE, psz(s));
        }
        // Forward: a negative day number counts from the end of the week.
        const int k = ((n - cl.nGetJourDeLaSemaine()) % 7 + 7) % 7;
        // The answer is strictly later than the given date: when the day is already the one asked
        // for, the step is a full week.
        cl.bDecaleJour(k == 0 ? 7 : k);
      }
      SetNatif(v, 26, cl);
      // The date-time is written as type 26 first, then cast to 128 when eGetTypeQB recorded item
      // type 14 for this node.
      if (m_eTypeQB == 14) v->__nCastTo(128, nullptr, 0);
      return;
    }
    default:
      SetNull(v, 26);
      return;
  }
}

// ---- Text.

void CFonctionDate::__Texte(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces, CTabValParser* pclValeurs,
                            bool bNorme) const {
  if (bNorme) Concat(pclSortie, L" ");
  Concat(pclSortie, s_pszTexte(m_eOp));
  // These two are written without parentheses; the others get them even with no argument, as in
  // GETDATE().
  if (m_eOp == kSYSDATE || m_eOp == kCURRENT_DATE) {
    if (!bNorme) Concat(pclSortie, L" ");
    return;
  }
  Concat(pclSortie, L"(");
  bool bPremier = true;
  for (COpExpression* pcl : {m_pclOp1, m_pclOp2, m_pclOp3}) {
    // Stops at the first absent operand, so a third one is written only when the second exists.
    if (pcl == nullptr) break;
    if (!bPremier) Concat(pclSortie, L",");
    bPremier = false;
    if (bNorme) {
      pcl->vxNormalize(pclSortie, pclValeurs);
    } else {
      pcl->vbGetSQL(pclSortie, piAcces);
    }
  }
  if (!bPremier) Concat(pclSortie, L" ");
  Concat(pclSortie, L")");
}

bool CFonctionDate::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  __Texte(pclSortie, piAcces, nullptr, false);
  return true;
}

void CFonctionDate::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  __Texte(pclSortie, nullptr, pclValeurs, true);
}

// ---- Copies.

COpExpression* CFonctionDate::Duplique(signed char b1, signed char b2) const {
  // The copies are gathered in a zeroed array: if copying one operand throws, those already made
  // are deleted, and deleting the null entries does nothing.
  COpExpression* tab[3] = {};
  const COpExpression* tabSource[3] = {m_pclOp1, m_pclOp2, m_pclOp3};
  try {
    for (int i = 0; i < 3; ++i) tab[i] = tabSource[i] != nullptr ? tabSource[i]->Duplique(b1, b2) : nullptr;
  } catch (...) {
    for (COpExpression* pcl : tab) delete pcl;
    throw;
  }
  auto* pcl = new CFonctionDate(m_eOp, tab[0], tab[1], tab[2], m_piCommande);
  DuplicationVers(pcl);
  return pcl;
}

void CFonctionDate::vxCopyContext(CContext* pclContexte, CFonctionDate* pclSource, CHashTableBounce* pclCopies,
                                  ICopyContextInfo* piInfo, unsigned nFlags) {
  // The base call deals with what COpExpression holds; the third operand belongs to this class, so
  // it is copied here, through the same table of copies.
  COpExpression::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  if (pclSource->m_pclOp3 != nullptr) {
    m_pclOp3 = s_pclPrend(s_pclCopieOperande(pclSource->m_pclOp3, pclContexte, pclCopies, piInfo, nFlags));
  }
}

COpExpression* CFonctionDate::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                               ICopyContextInfo* piInfo, unsigned nFlags) {
  return s_pclCopieContexteDans<CFonctionDate>(this, new CFonctionDate(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj
