/*
 * Evaluates, types, sizes and writes back the SQL functions that cut, trim, pad, replace or join
 * text, branching on one operator code. Building from separate operands folds constant counts and
 * positions into m_nVal1 and m_nVal2 and drops their operands, so a null operand later means that
 * the number is already in the field. The result type is computed once, cached, and drives the
 * size. Evaluation receives the first operand's text, reads the others through __bNombre and
 * __bTexte, and overwrites that text with the result. These const methods write to shared scratch
 * values and numbers, so evaluating an object changes its state.
 */
#include "sql/functions/CFonctionChaineExtraction.h"

#include <climits>
#include <cwchar>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpColonne.h"
#include "sql/functions/CParameterList.h"
#include "sql/parser/TypesQB.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/strings/CXYString.h"
#include "util/strings/CodePages.h"

namespace vj {

namespace {

// The FROM forms have codes of their own although they evaluate like the comma forms: the code
// alone tells __Texte which syntax to write back, and the walk of operands which one comes first.
constexpr eOPEXPRESSION kLEFT = 42, kRIGHT = 43, kMID = 44, kSUBSTR = 50, kSUBSTRING = 51, kLTRIM = 52, kRTRIM = 53,
                        kMID_FROM = 75, kSUBSTRING_FROM = 76, kTRIM = 80, kTRIM_BOTH = 81, kTRIM_LEADING = 82,
                        kTRIM_TRAILING = 83, kREPLACE = 84, kTRANSLATE = 85, kLPAD = 86, kRPAD = 87, kCONCAT = 88,
                        kBTRIM = 146, kOVERLAY = 147, kCONCAT_OP = 149;

// These five share folding, sizing and evaluation. Operand 2 is the start and operand 3 the
// optional length.
bool bFamilleMid(eOPEXPRESSION e) {
  return e == kMID || e == kSUBSTR || e == kSUBSTRING || e == kMID_FROM || e == kSUBSTRING_FROM;
}
// TRIM (... FROM ...): the trim text comes first in the text.
bool bTrimFrom(eOPEXPRESSION e) { return e == kTRIM_BOTH || e == kTRIM_LEADING || e == kTRIM_TRAILING; }
// Works on the codes that eGetTypeQB returns. Code 40 belongs both here and to the Unicode group,
// so code that needs a width per character tests for a memo first.
bool bMemoExtraction(u32 e) { return e == 15 || e == 16 || e == 18 || e == 29 || e == 30 || e == 40; }
bool bUnicodeExtraction(u32 e) { return e == 39 || e == 40; }

// The || operator has no name here and would give the empty text; vbGetSQL and vxNormalize write
// it themselves before they ask for a name.
const wchar_t* pszNomExtraction(eOPEXPRESSION e) {
  switch (e) {
    case kLEFT: return L"LEFT";
    case kRIGHT: return L"RIGHT";
    case kMID: case kMID_FROM: return L"MID";
    case kSUBSTR: return L"SUBSTR";
    case kSUBSTRING: case kSUBSTRING_FROM: return L"SUBSTRING";
    case kLTRIM: return L"LTRIM";
    case kRTRIM: return L"RTRIM";
    case kBTRIM: return L"BTRIM";
    case kTRIM: case kTRIM_BOTH: case kTRIM_LEADING: case kTRIM_TRAILING: return L"TRIM";
    case kREPLACE: return L"REPLACE";
    case kTRANSLATE: return L"TRANSLATE";
    case kLPAD: return L"LPAD";
    case kRPAD: return L"RPAD";
    case kCONCAT: return L"CONCAT";
    case kOVERLAY: return L"OVERLAY";
    default: return L"";
  }
}

// The value, converted in place, as a whole number held in 32 bits; false
// when it is NULL or does not read as one. It is read in 64 bits and a
// number beyond 32 bits is bounded to them: no text is that long, so the
// bound gives the same answer, where a wrapped number would not.
bool bLitEntier32(CAny* v, int* pn) {
  // NULL is refused before the cast, since the cast works on the value itself. On each false
  // return *pn keeps what it held, which lets callers pass a field directly.
  if (v->bEstNull() || v->nGetTypeCode() == 0) return false;
  if (v->__nCastTo(9, nullptr, 0) >= 100) return false;
  const u16 w = v->nGetType();
  if (w != 1 && w != 4 && w != 8 && w != 9) return false;
  long long n = 0;
  // Read wide, then bounded: 5000000000 gives 2147483647, where a plain cut to 32 bits would give
  // 705032704 and shorten the result of LEFT.
  if (v->nGetINT_64(&n) != 0) return false;
  *pn = n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : static_cast<int>(n);
  return true;
}

void ConcatExtraction(CXYString<wchar_t>* pcl, const wchar_t* psz) { pcl->nConcat(psz, static_cast<int>(std::wcslen(psz))); }
void ConcatNombreExtraction(CXYString<wchar_t>* pcl, int n) { ConcatExtraction(pcl, std::to_wstring(n).c_str()); }

// The text becomes the string; past the longest string, the allocation
// error.
template <class T>
void Affecte(CXYString<T>* pcl, const T* p, std::size_t n) {
  // The limit is in bytes, so wide characters reach it at a smaller count. The product is taken in
  // 64 bits so that it cannot wrap below the limit, and the test also makes the later cast of n to
  // int valid.
  if (static_cast<unsigned long long>(n) * sizeof(T) > static_cast<unsigned long long>(CFonctionChaine::kTAILLE_MAX_CHAINE))
    throw std::bad_alloc();
  // Built aside and moved in at the end: if the conversion fails, the caller's string still holds
  // its earlier text. With n at 0 the fresh string is assigned as it is, without a conversion.
  CXYString<T> s;
  if (n > 0 && s.nAffecteConversion(p, static_cast<int>(n)) >= 100) throw std::bad_alloc();
  *pcl = std::move(s);
}

// Same limit and same exception as the pointer form, which does the work.
template <class T>
void Affecte(CXYString<T>* pcl, const std::basic_string<T>& s) {
  Affecte(pcl, s.data(), s.size());
}

// A linear search, run once per character trimmed; the order and the duplicates of the set make no
// difference.
template <class T>
bool bDans(const std::basic_string<T>& s, T c) {
  return s.find(c) != std::basic_string<T>::npos;
}

// Over an 8-bit text, the places of a Unicode text read in its 8-bit form
// (pclValeur, evaluated) whose character has no place in the code page:
// such a character occurs in no 8-bit text, where its 8-bit form ("?")
// would match the text's own. Empty for an 8-bit value; *pnLongueur (when
// given) the Unicode text's length.
std::vector<std::size_t> tabSansPlace8Bits(CAny* pclValeur, std::size_t* pnLongueur = nullptr) {
  // Places are pushed in rising order, which the TRANSLATE case relies on when it walks them
  // beside its text. An empty result can also mean that the value could not be read.
  std::vector<std::size_t> tab;
  if (pnLongueur != nullptr) *pnLongueur = 0;
  const u16 w = pclValeur->nGetTypeCode();
  if (w != 16 && w != 110) return tab;
  CXYString<wchar_t> s;
  if (pclValeur->__nFillString(&s, nullptr) >= 100 || s.pszGet() == nullptr) return tab;
  // Set before the scan, so the length is known even when every character has a place.
  if (pnLongueur != nullptr) *pnLongueur = static_cast<std::size_t>(s.nGetLongueur());
  const int nCodePage = static_cast<int>(nGetCodePageCourant());
  for (int i = 0; i < s.nGetLongueur(); ++i) {
    const wchar_t c = s.pszGet()[i];
    CXYString<char> s8;
    CXYString<wchar_t> sRetour;
    // The character must survive the trip to the code page and back. Testing the first conversion
    // alone would not be enough, because a character without a place can still convert with
    // success, to a substitute such as "?".
    const bool bPlace = s8.nAffecteUTF32(&c, 1, nCodePage) < 100 && s8.nGetLongueur() == 1 &&
                        sRetour.nAffecteConversionExplicite(s8, nCodePage) < 100 && sRetour.nGetLongueur() == 1 &&
                        sRetour.pszGet()[0] == c;
    if (!bPlace) tab.push_back(static_cast<std::size_t>(i));
  }
  return tab;
}

// Maps each character of a to the one at the same place in b. The first occurrence in a wins, and
// a character with no counterpart is dropped: "banana" with a = "an" and b = "o" gives "booo".
template <class T>
void Traduit(std::basic_string<T>* ps, const std::basic_string<T>& a, const std::basic_string<T>& b) {
  std::basic_string<T> sSortie;
  sSortie.reserve(ps->size());
  // The scan costs about f * n steps, the table about f + n with a heavier step. With one or two
  // characters to map the scan is taken at any length; with three, up to a text of 6 (18 <= 18),
  // and from 7 on (21 > 20) the table is.
  const unsigned long long n = ps->size();
  const unsigned long long f = a.size();
  // Counted in 64 bits: a product that wraps would choose the scan for the
  // largest texts.
  if (f * n <= 2 * (f + n)) {
    for (T c : *ps) {
      // The find returns the first place in a, the same rule as the table's, so both branches give
      // the same text.
      const std::size_t k = a.find(c);
      if (k == std::basic_string<T>::npos) sSortie.push_back(c);
      else if (k < b.size()) sSortie.push_back(b[k]);
    }
  } else {
    // Each character of a at its first place: its counterpart, or -1 for
    // a character dropped.
    std::unordered_map<T, long long> tabMap;
    tabMap.reserve(a.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
      // emplace leaves an existing key alone, so the first occurrence wins. The counterpart goes
      // through the unsigned type because a signed char of value 0xFF would otherwise widen to -1
      // and be taken for a dropped character.
      tabMap.emplace(a[k], k < b.size() ? static_cast<long long>(static_cast<std::make_unsigned_t<T>>(b[k])) : -1);
    }
    for (T c : *ps) {
      const auto it = tabMap.find(c);
      if (it == tabMap.end()) sSortie.push_back(c);
      else if (it->second >= 0) sSortie.push_back(static_cast<T>(it->second));
    }
  }
  *ps = std::move(sSortie);
}

}  // namespace

// ---- Construction and destruction.

CFonctionChaineExtraction::CFonctionChaineExtraction(eOPEXPRESSION eOp, COpExpression* pclOp1, COpExpression* pclOp2,
                                                     COpExpression* pclOp3, COpExpression* pclOp4,
                                                     ICommandeForOp* piCommande)
    : CFonctionChaine(eOp, pclOp1, pclOp2, piCommande), m_pclOp3(s_pclPrend(pclOp3)), m_pclOp4(s_pclPrend(pclOp4)) {
  // Folding runs last, once operands 3 and 4 are in their fields, because it may release them.
  __Replie();
}

// Used with a list of arguments. Nothing is folded here, as the list holds texts and no counts.
// The list becomes this object's own and is deleted by the destructor.
CFonctionChaineExtraction::CFonctionChaineExtraction(eOPEXPRESSION eOp, COpExpression* pclOp1,
                                                     CParameterList* pclListe, ICommandeForOp* piCommande)
    : CFonctionChaine(eOp, pclOp1, piCommande), m_pclListe(pclListe) {}

// Takes the numbers as the source holds them, with no second folding: an operand the source folded
// away is null there, and its number is the one trace left of it.
CFonctionChaineExtraction::CFonctionChaineExtraction(const CFonctionChaineExtraction* pclSource, signed char bFlag,
                                                     COpExpression* pclOp1, ICommandeForOp* piCommande)
    : CFonctionChaine(pclSource->m_eOp, pclOp1, piCommande), m_nVal1(pclSource->m_nVal1),
      m_nVal2(pclSource->m_nVal2), m_bLongueur(pclSource->m_bLongueur) {
  // Operands are copied one at a time and each copy may throw. The list comes last, so when an
  // exception is caught no list has been stored yet and operands 3 and 4 are the ones to release;
  // operand 2 belongs to the base part, whose destructor does run.
  try {
    if (pclSource->m_pclOp2 != nullptr) SetOperande2(pclSource->m_pclOp2->Duplique(0, bFlag));
    if (pclSource->m_pclOp3 != nullptr) m_pclOp3 = s_pclPrend(pclSource->m_pclOp3->Duplique(0, bFlag));
    if (pclSource->m_pclOp4 != nullptr) m_pclOp4 = s_pclPrend(pclSource->m_pclOp4->Duplique(0, bFlag));
    if (pclSource->m_pclListe != nullptr) m_pclListe = pclSource->m_pclListe->Duplique(0, bFlag);
  } catch (...) {
    // No destructor runs for a failed constructor: what was taken goes here.
    s_Libere(m_pclOp3);
    s_Libere(m_pclOp4);
    m_pclOp3 = m_pclOp4 = nullptr;
    throw;
  }
}

// The fields are cleared before the release, so that the object at no time points to an operand
// already given up.
CFonctionChaineExtraction::~CFonctionChaineExtraction() {
  COpExpression* pcl3 = m_pclOp3;
  COpExpression* pcl4 = m_pclOp4;
  m_pclOp3 = nullptr;
  m_pclOp4 = nullptr;
  s_Libere(pcl3);
  s_Libere(pcl4);
  delete m_pclListe;
  m_pclListe = nullptr;
}

// A constant that reads as a whole number becomes the number and its
// operand goes; a NULL or unreadable one stays, so that the call gives
// NULL and is written back as given.
void CFonctionChaineExtraction::__Replie() {
  // Evaluates into the shared scratch value m_clNombre. On false neither the number nor the
  // operand changes, so the caller keeps the operand and evaluates it for each row.
  auto Replie = [this](COpExpression* pcl, int* pn) {
    if (pcl == nullptr || !pcl->vbConstant(1)) return false;
    pcl->Evalue(&m_clNombre);
    int n = 0;
    if (!bLitEntier32(&m_clNombre, &n)) return false;
    *pn = n;
    return true;
  };
  // LEFT(x, 3) ends with m_nVal1 = 3 and a null operand 2. The type and the size read that null as
  // a count known in advance.
  if (m_eOp == kLEFT || m_eOp == kRIGHT || m_eOp == kLPAD || m_eOp == kRPAD) {
    int n = 0;
    if (Replie(m_pclOp2, &n)) {
      m_nVal1 = n;
      SetOperande2(nullptr);
    }
  } else if (bFamilleMid(m_eOp)) {
    int n = 0;
    if (Replie(m_pclOp2, &n)) {
      m_nVal1 = n;
      SetOperande2(nullptr);
    }
    if (m_pclOp3 != nullptr) {
      // Recorded before the folding: once operand 3 is gone, nothing else would tell a given
      // length from an absent one.
      m_bLongueur = true;
      if (Replie(m_pclOp3, &n)) {
        m_nVal2 = n;
        s_Libere(m_pclOp3);
        m_pclOp3 = nullptr;
      }
    }
  } else if (m_eOp == kOVERLAY) {
    // Operand 2 is the text to place, so the start is operand 3 and the length operand 4, one
    // further than for MID.
    int n = 0;
    if (Replie(m_pclOp3, &n)) {
      m_nVal1 = n;
      s_Libere(m_pclOp3);
      m_pclOp3 = nullptr;
    }
    if (m_pclOp4 != nullptr) {
      m_bLongueur = true;
      if (Replie(m_pclOp4, &n)) {
        m_nVal2 = n;
        s_Libere(m_pclOp4);
        m_pclOp4 = nullptr;
      }
    }
  }
  // Lets go of the last constant read; the scratch value is used again from scratch at evaluation.
  m_clNombre = CAny();
}

// ---- Operands.

// The slot at a place of the walk: for TRIM (... FROM ...) operand 2
// before operand 1, as in the text; then the list's entries. Null past the
// end.
COpExpression** CFonctionChaineExtraction::__ppclPlace(unsigned int n) const {
  // One function serves both the const and the modifiable walk. The slot itself is returned, so a
  // caller can replace the operand in it.
  auto* pclThis = const_cast<CFonctionChaineExtraction*>(this);
  if (n < 4) {
    // Indexed by place, the value being the operand's number. An absent operand still has its
    // slot, which holds null; places keep their meaning whatever is missing.
    static constexpr int kOrdre[4] = {1, 2, 3, 4};
    static constexpr int kOrdreFrom[4] = {2, 1, 3, 4};
    switch ((bTrimFrom(m_eOp) ? kOrdreFrom : kOrdre)[n]) {
      case 1: return &pclThis->m_pclOp1;
      case 2: return &pclThis->m_pclOp2;
      case 3: return &pclThis->m_pclOp3;
      default: return &pclThis->m_pclOp4;
    }
  }
  // Place 4 is the list's entry 0. Without a list, every place from 4 on is past the end.
  return m_pclListe != nullptr ? m_pclListe->ppclGetSlot(static_cast<int>(n - 4)) : nullptr;
}

// Reads through the same walk as vppclGetOperande, so the two agree on what each place holds.
const COpExpression* CFonctionChaineExtraction::vpclGetOperande(unsigned int& n) const {
  COpExpression** ppcl = s_ppclPlaceSuivante([this](unsigned int i) { return __ppclPlace(i); }, n);
  return ppcl != nullptr ? *ppcl : nullptr;
}

COpExpression** CFonctionChaineExtraction::vppclGetOperande(unsigned int& n) {
  return s_ppclPlaceSuivante([this](unsigned int i) { return __ppclPlace(i); }, n);
}

// ---- Type and size.

u32 CFonctionChaineExtraction::eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                          IDataAccessSqlOp* piAcces) {
  // Zero means not computed yet. The answer is kept from the first call, so whatever changes an
  // operand's type must put the field back to 0, as bVerifie does.
  if (m_eTypeQB != 0) return m_eTypeQB;
  const u32 t1 = m_pclOp1 != nullptr ? m_pclOp1->eGetTypeQB(pclCorrecteur, piCommande, piAcces) : 0;
  const u32 tS = bUnicodeExtraction(t1) ? 39 : 2;
  // The texts that CONCAT joins, that REPLACE puts in and that OVERLAY
  // places go into the result as they are: a Unicode one makes it Unicode,
  // as either side of "||" does, where the first text's 8-bit width lost
  // every character of theirs outside the code page.
  bool bInsereUnicode = false;
  auto Insere = [&](COpExpression* pcl) {
    if (pcl != nullptr && bUnicodeExtraction(pcl->eGetTypeQB(pclCorrecteur, piCommande, piAcces))) bInsereUnicode = true;
  };
  // The first text is not passed here since t1 already counts in tM.
  if (m_eOp == kCONCAT && m_pclListe != nullptr) {
    for (int i = 0; i < m_pclListe->nGetNbParameter(); ++i) Insere(m_pclListe->pclGetParameter(i));
  } else if (m_eOp == kREPLACE || m_eOp == kTRANSLATE) {
    // The replacement alone matters: the searched text, operand 2, does not go into the result and
    // cannot widen it.
    Insere(m_pclOp3);
  } else if (m_eOp == kOVERLAY) {
    Insere(m_pclOp2);
  }
  const u32 tM = bUnicodeExtraction(t1) || bInsereUnicode ? 40 : 29;
  // The type of a part of the first text: 39 stays 39, a memo gives 29 or 40, and a type that is
  // neither text nor memo gives 2.
  const u32 tSousChaine = t1 == 2 || t1 == 28 || t1 == 39 ? tS : bMemoExtraction(t1) ? tM : 2;
  u32 e = 40;
  switch (m_eOp) {
    case kREPLACE: case kCONCAT: case kOVERLAY: e = tM; break;
    // A constant width bounds the result, so a non-memo type is enough; a width read per row has
    // no bound known here and gives a memo.
    case kLPAD: case kRPAD: e = m_pclOp2 == nullptr ? tS : tM; break;
    case kLTRIM: case kRTRIM: case kTRIM: case kTRIM_BOTH: case kTRIM_LEADING: case kTRIM_TRAILING:
    case kTRANSLATE: case kBTRIM:
      e = t1 == 29 || t1 == 30 ? 29 : t1 == 39 ? 39 : t1 == 40 ? 40 : 2;
      // Unicode replacement characters of TRANSLATE make the result so.
      if (bInsereUnicode) e = e == 29 ? 40 : e == 2 ? 39 : e;
      break;
    // With a constant count even a part of a memo is short enough to leave the memo types.
    // Otherwise the part may be as long as the text, and follows its type.
    case kLEFT: case kRIGHT: e = m_pclOp2 == nullptr ? tS : tSousChaine; break;
    case kMID: case kSUBSTR: case kSUBSTRING: case kMID_FROM: case kSUBSTRING_FROM:
      // Only a constant length bounds the part; a constant start does not, since the rest of the
      // text may be of any length.
      e = m_bLongueur && m_pclOp3 == nullptr ? tS : tSousChaine;
      break;
    case kCONCAT_OP: {
      const u32 t2 = m_pclOp2 != nullptr ? m_pclOp2->eGetTypeQB(pclCorrecteur, piCommande, piAcces) : 0;
      const bool bU = bUnicodeExtraction(t1) || bUnicodeExtraction(t2);
      // A memo on either side makes a memo and Unicode on either side makes Unicode,
      // independently: types 2 and 39 give 39, types 29 and 39 give 40.
      e = !bMemoExtraction(t1) && !bMemoExtraction(t2) ? (bU ? 39 : 2) : (bU ? 40 : 29);
      break;
    }
    default: break;
  }
  m_eTypeQB = e;
  return m_eTypeQB;
}

long CFonctionChaineExtraction::nGetTaillePhysique(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                                   IDataAccessSqlOp* piAcces, signed char bTerminateur) const {
  auto* pclThis = const_cast<CFonctionChaineExtraction*>(this);
  const u32 t = pclThis->eGetTypeQB(pclCorrecteur, piCommande, piAcces);
  // A memo takes the same fixed room whatever its text. REPLACE, CONCAT and OVERLAY leave here, as
  // do LPAD and RPAD with a width read per row, so the cases below deal with bounded texts.
  if (bMemoExtraction(t)) return 8;
  // Sizes are in bytes: z counts the terminator as one more character and w is the bytes per
  // character. LEFT(x, 10) with a terminator takes (10 + 1) * 1 = 11 in type 2 and (10 + 1) * 4 =
  // 44 in type 39.
  const long long z = bTerminateur ? 1 : 0;
  const long long w = bUnicodeExtraction(t) ? 4 : 1;
  // The operand's own size, restated in the type of the result, which may be wider than the
  // operand's.
  auto Conv = [&](COpExpression* pcl, signed char b) -> long long {
    if (pcl == nullptr) return 0;
    const u32 tx = pcl->eGetTypeQB(pclCorrecteur, piCommande, piAcces);
    const long nx = pcl->nGetTaillePhysique(pclCorrecteur, piCommande, piAcces, b);
    return nGetSizeAfterConversion(t, tx, static_cast<unsigned>(nx), b);
  };
  // Negative folded numbers give empty results: no room.
  auto Positif = [](long long n) { return n > 0 ? n : 0; };
  // A folded count or length whose room passes the longest string (the
  // 32-bit size of an item) takes the room of the text it cuts, which no
  // part of it passes: the room a count read per row gets.
  auto Borne = [&](long long nPlace) {
    // A memo's own size says nothing of the length of its text, so it cannot serve as the bound
    // and the computed room stays.
    if (nPlace <= kTAILLE_MAX_CHAINE || m_pclOp1 == nullptr ||
        bMemoExtraction(m_pclOp1->eGetTypeQB(pclCorrecteur, piCommande, piAcces)))
      return nPlace;
    const long long c = Conv(m_pclOp1, bTerminateur);
    return c > 0 && c < nPlace ? c : nPlace;
  };
  long long n = 0;
  switch (m_eOp) {
    case kLTRIM: case kRTRIM: case kTRIM: case kTRIM_BOTH: case kTRIM_LEADING: case kTRIM_TRAILING:
    case kTRANSLATE: case kBTRIM:
      n = Conv(m_pclOp1, bTerminateur);
      break;
    // The terminator is asked for on one side only; the joined text has just one.
    case kCONCAT_OP: n = Conv(m_pclOp2, 0) + Conv(m_pclOp1, bTerminateur); break;
    case kLEFT: case kRIGHT:
      n = m_pclOp2 == nullptr ? Borne((Positif(m_nVal1) + z) * w) : Conv(m_pclOp1, bTerminateur);
      break;
    case kLPAD: case kRPAD: n = (Positif(m_nVal1) + z) * w; break;
    case kMID: case kSUBSTR: case kSUBSTRING: case kMID_FROM: case kSUBSTRING_FROM: {
      if (m_bLongueur && m_pclOp3 == nullptr) {
        n = Borne((Positif(m_nVal2) + z) * w);
        break;
      }
      const long long c = Conv(m_pclOp1, bTerminateur);
      // A constant start takes off the characters before it: an 8-bit text of room 21 cut from 5
      // needs 21 + 1 - 5 = 17. A start of 0 or 1 removes nothing, and a negative one counts from
      // the end and depends on the row, so both keep the full room.
      n = m_pclOp2 == nullptr && m_nVal1 > 1 ? Positif(c + 1 - m_nVal1) : c;
      break;
    }
    default: n = 0; break;
  }
  // long has 32 bits on some platforms, Windows among them, so the 64-bit sum is bounded before
  // the cast.
  return n > LONG_MAX ? LONG_MAX : static_cast<long>(n);
}

// ---- Check.

bool CFonctionChaineExtraction::bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) {
  // The check is left out entirely when the command runs on the server, and the type is then not
  // computed here either.
  if (m_piCommande != nullptr && m_piCommande->vbExecuteOnQuillbaseServer()) return true;
  if (!COpExpression::bVerifie(pclCorrecteur, bFlag)) return false;
  pclCorrecteur->RAZContexte();
  // An absent operand passes. The corrector's context is reset after each operand that does, so
  // the next one starts from a cleared context.
  auto Verifie = [&](COpExpression* pcl) {
    if (pcl == nullptr) return true;
    if (!pcl->bVerifie(pclCorrecteur, bFlag)) return false;
    pclCorrecteur->RAZContexte();
    return true;
  };
  if (!Verifie(m_pclOp3) || !Verifie(m_pclOp4)) return false;
  const int nNb = m_pclListe != nullptr ? m_pclListe->nGetNbParameter() : 0;
  for (int i = 0; i < nNb; ++i) {
    if (!Verifie(m_pclListe->pclGetParameter(i))) return false;
  }
  // The width follows texts checked only now: the type the base check
  // computed before them is computed again.
  if (m_eOp == kCONCAT || m_eOp == kREPLACE || m_eOp == kTRANSLATE || m_eOp == kOVERLAY) m_eTypeQB = 0;
  // Called for its effect: the type is now in the cache for later calls.
  eGetTypeQB(pclCorrecteur, m_piCommande, nullptr);
  return true;
}

// ---- Evaluation.

bool CFonctionChaineExtraction::__bNombre(COpExpression* pclOp, int* pn) const {
  // A null operand was folded or not given, so *pn already holds the right number and must be left
  // alone. False means that the call gives NULL.
  if (pclOp == nullptr) return true;
  pclOp->Evalue(&m_clNombre);
  return bLitEntier32(&m_clNombre, pn);
}

template <class T>
bool CFonctionChaineExtraction::__bTexte(COpExpression* pclOp, CAny* pclValeur, std::basic_string<T>* ps,
                                         bool bTesteNull) const {
  // False has one meaning, a NULL that the caller tests for. An absent operand or a value that
  // cannot be read as text gives the empty text and true. The evaluated value stays in pclValeur,
  // where tabSansPlace8Bits can still look at its Unicode form.
  ps->clear();
  if (pclOp == nullptr) return true;
  pclOp->Evalue(pclValeur);
  if (pclValeur->bEstNull()) {
    if (bTesteNull) return false;
    return true;  // an untested NULL reads as the empty text
  }
  CXYString<T> s;
  if (pclValeur->__nFillString(&s, nullptr) < 100) ps->assign(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur()));
  return true;
}

bool CFonctionChaineExtraction::_vbGetEval(CXYString<char>* pcl) const { return __bGetEval(pcl); }
bool CFonctionChaineExtraction::_vbGetEval(CXYString<wchar_t>* pcl) const { return __bGetEval(pcl); }

// On entry pcl holds the text of operand 1, which is not evaluated here. True means that the
// result is NULL; false means that pcl holds the result, which may be the text as it came.
template <class T>
bool CFonctionChaineExtraction::__bGetEval(CXYString<T>* pcl) const {
  using S = std::basic_string<T>;
  // A working copy, since pcl is overwritten by the result.
  S s(pcl->pszGet(), static_cast<std::size_t>(pcl->nGetLongueur()));
  const long long nLg = static_cast<long long>(s.size());
  // The empty text is a result, not a NULL, hence false.
  auto Vide = [pcl]() {
    pcl->Vide();
    return false;
  };
  switch (m_eOp) {
    case kLEFT: case kRIGHT: {
      // A count read per row is stored over the last one. With a folded count the call is skipped
      // and the field is used as it is.
      if (m_pclOp2 != nullptr && !__bNombre(m_pclOp2, &m_nVal1)) return true;
      const long long n = m_nVal1;
      if (n <= 0) return Vide();
      // The whole text is asked for, so nothing is written. Past this test n is below the length,
      // which keeps nLg - n positive: RIGHT of "abcdef" with 2 takes from place 4, "ef".
      if (n >= nLg) return false;
      Affecte(pcl, m_eOp == kLEFT ? s.substr(0, static_cast<std::size_t>(n)) : s.substr(static_cast<std::size_t>(nLg - n)));
      return false;
    }
    case kMID: case kSUBSTR: case kSUBSTRING: case kMID_FROM: case kSUBSTRING_FROM: {
      // Both numbers are read before the length is tested, so a NULL start or length gives NULL
      // even for an empty text.
      if (m_pclOp2 != nullptr && !__bNombre(m_pclOp2, &m_nVal1)) return true;
      if (m_pclOp3 != nullptr && !__bNombre(m_pclOp3, &m_nVal2)) return true;
      if (nLg == 0) return false;
      const long long p = m_nVal1;
      // Turns the start, counted from 1, into a place counted from 0. Zero reads as 1, and a
      // negative start counts from the end: over "abcde", -2 gives 3 and so "de", while -7 gives
      // -2, which is outside and gives the empty text.
      const long long i = p >= 1 ? p - 1 : p == 0 ? 0 : p + nLg;
      if ((!m_bLongueur || m_nVal2 > 0) && i >= 0 && i < nLg) {
        // substr cuts a length that runs past the end, so only a length of zero or less needs the
        // test above.
        const std::size_t n = m_bLongueur ? static_cast<std::size_t>(m_nVal2) : S::npos;
        Affecte(pcl, s.substr(static_cast<std::size_t>(i), n));
        return false;
      }
      return Vide();
    }
    // The second text is a set of characters here, in no order: BTRIM of "xyabcx" with "yx" gives
    // "abc". TRIM below removes the text as a whole instead.
    case kLTRIM: case kRTRIM: case kBTRIM: {
      S sJeu;
      if (m_pclOp2 != nullptr) {
        if (!__bTexte(m_pclOp2, &m_clTexte2, &sJeu, true)) return true;
      } else {
        sJeu.assign(1, static_cast<T>(' '));
      }
      // With no character to remove the text stays as it came.
      if (sJeu.empty() || s.empty()) return false;
      std::size_t nDebut = 0;
      std::size_t nFin = s.size();
      if (m_eOp != kRTRIM) {
        while (nDebut < nFin && bDans(sJeu, s[nDebut])) ++nDebut;
      }
      if (m_eOp != kLTRIM) {
        while (nFin > nDebut && bDans(sJeu, s[nFin - 1])) --nFin;
      }
      // Every character was in the set. The end scan stops at nDebut, so the two places can meet
      // but not cross.
      if (nDebut == nFin) return Vide();
      if (nDebut != 0 || nFin != s.size()) Affecte(pcl, s.data() + nDebut, nFin - nDebut);
      return false;
    }
    // Removes whole copies of the trim text, the leading ones first. The order shows when copies
    // overlap: "ababa" trimmed of "aba" on both sides loses its first three characters and gives
    // "ba".
    case kTRIM: case kTRIM_BOTH: case kTRIM_LEADING: case kTRIM_TRAILING: {
      S sTexte;
      if (m_pclOp2 != nullptr) {
        if (!__bTexte(m_pclOp2, &m_clTexte2, &sTexte, true)) return true;
      } else {
        sTexte.assign(1, static_cast<T>(' '));
      }
      // The empty trim text must leave here: with k at 0 the loops below would match without
      // advancing and would not end.
      if (s.empty() || sTexte.empty()) return false;
      // A copy is removed only if k characters remain between the two places, so "ababa" trimmed
      // of "ab" stops at "a".
      const std::size_t k = sTexte.size();
      std::size_t nDebut = 0;
      std::size_t nFin = s.size();
      if (m_eOp != kTRIM_TRAILING) {
        while (nFin - nDebut >= k && s.compare(nDebut, k, sTexte) == 0) nDebut += k;
      }
      if (m_eOp != kTRIM_LEADING) {
        while (nFin - nDebut >= k && s.compare(nFin - k, k, sTexte) == 0) nFin -= k;
      }
      if (nDebut == nFin) return Vide();
      if (nDebut != 0 || nFin != s.size()) Affecte(pcl, s.data() + nDebut, nFin - nDebut);
      return false;
    }
    case kREPLACE: {
      S sCherche, sRemplace;
      if (m_pclOp2 == nullptr) return false;
      if (!__bTexte(m_pclOp2, &m_clTexte2, &sCherche, true)) return true;
      // A searched Unicode text with a character that an 8-bit text cannot
      // hold is found in none.
      if constexpr (sizeof(T) == 1) {
        // m_clTexte2 still holds the value that __bTexte has just evaluated, so this must follow
        // that call.
        if (!tabSansPlace8Bits(&m_clTexte2).empty()) return false;
      }
      // Nothing to replace: the text is the result as it came, untouched.
      if (s.empty() || sCherche.empty() || s.find(sCherche) == S::npos) return false;
      // Evaluated only once a match is known. A NULL replacement is not tested and reads as empty,
      // so the matches are simply removed.
      __bTexte(m_pclOp3, &m_clTexte3, &sRemplace, false);
      S sSortie;
      // nDe is the place in the source text after the last match. The search goes on from there
      // and not in the output, so a replacement is not searched again and matches do not overlap:
      // "aaa" with "aa" replaced by "b" gives "ba".
      std::size_t nDe = 0;
      for (;;) {
        const std::size_t k = s.find(sCherche, nDe);
        if (k == S::npos) break;
        sSortie.append(s, nDe, k - nDe);
        sSortie.append(sRemplace);
        nDe = k + sCherche.size();
        // Tested at each match so that a replacement longer than the searched text cannot grow the
        // output far beyond the limit. It counts characters; Affecte applies the limit in bytes.
        if (sSortie.size() > static_cast<std::size_t>(kTAILLE_MAX_CHAINE)) throw std::bad_alloc();
      }
      // The text after the last match, possibly empty.
      sSortie.append(s, nDe, S::npos);
      Affecte(pcl, sSortie);
      return false;
    }
    case kTRANSLATE: {
      S a, b;
      if (m_pclOp2 == nullptr) return false;
      if (!__bTexte(m_pclOp2, &m_clTexte2, &a, true)) return true;
      if (s.empty() || a.empty()) return false;
      __bTexte(m_pclOp3, &m_clTexte3, &b, false);
      // Over an 8-bit text, a character to map that the text cannot hold
      // maps nothing: it goes with its counterpart, the others keep theirs.
      if constexpr (sizeof(T) == 1) {
        std::size_t nLarge = 0;
        const std::vector<std::size_t> tabSans = tabSansPlace8Bits(&m_clTexte2, &nLarge);
        // The places were counted in the Unicode text. They fit the 8-bit text only if both have
        // the same length; otherwise a is used as converted.
        if (!tabSans.empty() && a.size() == nLarge) {
          S a2, b2;
          std::size_t j = 0;
          for (std::size_t k = 0; k < a.size(); ++k) {
            if (j < tabSans.size() && tabSans[j] == k) {
              // Both sides skip the place together. If the second of three characters has no place
              // and b is "123", a keeps its first and third and b becomes "13", so the third still
              // maps to "3".
              ++j;
              continue;
            }
            a2.push_back(a[k]);
            // b may be shorter than a. What it lacks is at its end, so the pairs kept stay aligned
            // and the characters without a counterpart are still dropped.
            if (k < b.size()) b2.push_back(b[k]);
          }
          // No character to map can occur in this text, which is therefore the result.
          if (a2.empty()) return false;
          a.swap(a2);
          b.swap(b2);
        }
      }
      Traduit(&s, a, b);
      if (s.empty()) return Vide();
      Affecte(pcl, s);
      return false;
    }
    case kLPAD: case kRPAD: {
      if (m_pclOp2 != nullptr && !__bNombre(m_pclOp2, &m_nVal1)) return true;
      S sPad;
      if (m_pclOp3 != nullptr && !__bTexte(m_pclOp3, &m_clTexte3, &sPad, true)) return true;
      // An absent or empty padding becomes one space. The filling loop needs at least one
      // character to advance.
      if (sPad.empty()) sPad.assign(1, static_cast<T>(' '));
      const long long n = m_nVal1;
      if (n < 1) return Vide();
      // A text longer than the width is cut, and on the right for both operators: LPAD of "abcdef"
      // to 4 gives "abcd".
      if (nLg >= n) {
        if (nLg > n) Affecte(pcl, s.data(), static_cast<std::size_t>(n));
        return false;
      }
      // Room for n characters, counted in 64 bits.
      if (static_cast<unsigned long long>(n) * sizeof(T) > static_cast<unsigned long long>(kTAILLE_MAX_CHAINE))
        throw std::bad_alloc();
      // The characters to add, at least 1 here since the text is shorter than n.
      const std::size_t d = static_cast<std::size_t>(n - nLg);
      S sRemplissage;
      // Whole copies of the padding, then the start of one more. LPAD of "ab" to 7 with "xyz" has
      // d = 5: "xyz" and then "xy", for the result "xyzxyab".
      sRemplissage.reserve(d);
      while (sRemplissage.size() + sPad.size() <= d) sRemplissage.append(sPad);
      sRemplissage.append(sPad, 0, d - sRemplissage.size());
      Affecte(pcl, m_eOp == kLPAD ? sRemplissage + s : s + sRemplissage);
      return false;
    }
    case kCONCAT: {
      const int nNb = m_pclListe != nullptr ? m_pclListe->nGetNbParameter() : 0;
      for (int i = 0; i < nNb; ++i) {
        COpExpression* pclArgument = m_pclListe->pclGetParameter(i);
        if (pclArgument == nullptr) continue;
        S sArgument;
        // One NULL argument makes the whole result NULL, and those after it are not evaluated. The
        // texts joined so far are in s, so pcl is emptied on its own.
        if (!__bTexte(pclArgument, &m_clNombre, &sArgument, true)) {
          pcl->Vide();
          return true;
        }
        s.append(sArgument);
        // Tested after each argument, in bytes, so that the joining stops at the first one to pass
        // the limit and not after the last.
        if (s.size() * sizeof(T) > static_cast<std::size_t>(kTAILLE_MAX_CHAINE)) throw std::bad_alloc();
      }
      Affecte(pcl, s);
      return false;
    }
    case kCONCAT_OP: {
      S sDroite;
      // NULL on the right gives NULL, as for an argument of CONCAT.
      if (!__bTexte(m_pclOp2, &m_clNombre, &sDroite, true)) {
        pcl->Vide();
        return true;
      }
      Affecte(pcl, s + sDroite);
      return false;
    }
    case kOVERLAY: {
      S r;
      if (!__bTexte(m_pclOp2, &m_clTexte2, &r, true)) return true;
      if (m_pclOp3 != nullptr && !__bNombre(m_pclOp3, &m_nVal1)) return true;
      if (m_pclOp4 != nullptr && !__bNombre(m_pclOp4, &m_nVal2)) return true;
      // A negative length stands for none given, and as many characters are replaced as are
      // placed. Over "abcdef", "XY" from 3 gives "abXYef"; with a length of 0 nothing is removed
      // and it gives "abXYcdef".
      const long long l = m_nVal2 < 0 ? static_cast<long long>(r.size()) : m_nVal2;
      // A start before the text counts as 1, so p - 1 below is not negative.
      if (m_nVal1 < 1) m_nVal1 = 1;
      const long long p = m_nVal1;
      // The start is beyond the last character, so the text is added at the end with no filling
      // between. Otherwise p - 1 is a valid place, and replace itself cuts a length that runs past
      // the end.
      if (nLg < p) {
        s.append(r);
      } else {
        s.replace(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(l), r);
      }
      Affecte(pcl, s);
      return false;
    }
    default: return Vide();
  }
}

// ---- Text.

void CFonctionChaineExtraction::__Texte(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces,
                                        CTabValParser* pclValeurs, bool bNormal) const {
  // Each operand written in place, in the text's order, so that the places
  // its literals record count from the start of the whole text.
  auto Op = [&](COpExpression* pcl) {
    if (pcl == nullptr) return;
    // The two forms differ only in the call made on each operand. Each uses one of piAcces and
    // pclValeurs, and the callers pass null for the other.
    if (bNormal) pcl->vxNormalize(pclSortie, pclValeurs);
    else pcl->vbGetSQL(pclSortie, piAcces);
  };
  // A folded operand is written back as its number, in the place where the operand stood.
  auto OpOuNombre = [&](COpExpression* pcl, int n) {
    if (pcl != nullptr) Op(pcl);
    else ConcatNombreExtraction(pclSortie, n);
  };
  auto OpOu = [&](COpExpression* pcl, const wchar_t* psz) {
    if (pcl != nullptr) Op(pcl);
    else ConcatExtraction(pclSortie, psz);
  };
  switch (m_eOp) {
    case kLTRIM: case kRTRIM: case kTRIM: case kBTRIM:
      ConcatExtraction(pclSortie, L"(");
      Op(m_pclOp1);
      if (m_pclOp2 != nullptr) {
        ConcatExtraction(pclSortie, L", ");
        Op(m_pclOp2);
      }
      ConcatExtraction(pclSortie, L")");
      return;
    case kTRIM_BOTH: case kTRIM_LEADING: case kTRIM_TRAILING:
      ConcatExtraction(pclSortie, m_eOp == kTRIM_BOTH ? L"(BOTH " : m_eOp == kTRIM_LEADING ? L"(LEADING " : L"(TRAILING ");
      // The space written is the default that evaluation uses when no trim text is given. Operand
      // 2 comes before operand 1, the same order as in __ppclPlace.
      OpOu(m_pclOp2, L"' '");
      ConcatExtraction(pclSortie, L" FROM ");
      Op(m_pclOp1);
      ConcatExtraction(pclSortie, L")");
      return;
    case kCONCAT: {
      ConcatExtraction(pclSortie, L"(");
      Op(m_pclOp1);
      // The first text is operand 1 and the list holds the rest, so each entry is preceded by a
      // comma.
      const int nNb = m_pclListe != nullptr ? m_pclListe->nGetNbParameter() : 0;
      for (int i = 0; i < nNb; ++i) {
        ConcatExtraction(pclSortie, L",");
        Op(m_pclListe->pclGetParameter(i));
      }
      ConcatExtraction(pclSortie, L")");
      return;
    }
    case kLPAD: case kRPAD:
      ConcatExtraction(pclSortie, L"(");
      Op(m_pclOp1);
      ConcatExtraction(pclSortie, L",");
      OpOuNombre(m_pclOp2, m_nVal1);
      ConcatExtraction(pclSortie, L",");
      // The padding is written even when absent, as the space that evaluation would use.
      OpOu(m_pclOp3, L"' '");
      ConcatExtraction(pclSortie, L")");
      return;
    case kOVERLAY:
      ConcatExtraction(pclSortie, L"(");
      Op(m_pclOp1);
      ConcatExtraction(pclSortie, L" PLACING ");
      Op(m_pclOp2);
      ConcatExtraction(pclSortie, L" FROM ");
      OpOuNombre(m_pclOp3, m_nVal1);
      // The value -1 with no operand marks a length that was not given, and the FOR part is then
      // left out.
      if (m_pclOp4 != nullptr || m_nVal2 != -1) {
        ConcatExtraction(pclSortie, L" FOR  ");
        OpOuNombre(m_pclOp4, m_nVal2);
      }
      ConcatExtraction(pclSortie, L")");
      return;
    default: {
      // LEFT and RIGHT have no third part and stop at two. For the MID family m_bLongueur keeps
      // the length in the text after operand 3 has been folded.
      const bool bTrois = m_bLongueur || m_nVal2 != -1 || m_pclOp3 != nullptr;
      const bool bFrom = m_eOp == kMID_FROM || m_eOp == kSUBSTRING_FROM;
      // Operands 2 and 3 of these two are texts and are not folded, so an absent one is written as
      // an empty literal and not as a number.
      const bool bTexteVide = m_eOp == kREPLACE || m_eOp == kTRANSLATE;
      auto Argument = [&](COpExpression* pcl, int n) {
        if (bTexteVide) OpOu(pcl, L"''");
        else OpOuNombre(pcl, n);
      };
      ConcatExtraction(pclSortie, L"(");
      Op(m_pclOp1);
      ConcatExtraction(pclSortie, bFrom ? L" FROM " : L",");
      Argument(m_pclOp2, m_nVal1);
      if (bTrois) {
        ConcatExtraction(pclSortie, bFrom ? L" FOR " : L",");
        Argument(m_pclOp3, m_nVal2);
      }
      ConcatExtraction(pclSortie, L")");
      return;
    }
  }
}

bool CFonctionChaineExtraction::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  if (m_eOp == kCONCAT_OP) {
    // In parentheses, as every binary operator: "||" binds less than the
    // arithmetic, and a + (b || c) written bare would read back as
    // (a + b) || c.
    ConcatExtraction(pclSortie, L"( ");
    if (m_pclOp1 != nullptr) m_pclOp1->vbGetSQL(pclSortie, piAcces);
    ConcatExtraction(pclSortie, L"|| ");
    if (m_pclOp2 != nullptr) m_pclOp2->vbGetSQL(pclSortie, piAcces);
    ConcatExtraction(pclSortie, L") ");
    return true;
  }
  // The name and the opening parenthesis touch, and the blank comes after the call; the normalised
  // form puts it before.
  ConcatExtraction(pclSortie, pszNomExtraction(m_eOp));
  __Texte(pclSortie, piAcces, nullptr, false);
  ConcatExtraction(pclSortie, L" ");
  return true;
}

void CFonctionChaineExtraction::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  if (m_eOp == kCONCAT_OP) {
    // The normalised condition is parsed again (and sent to other
    // drivers): parenthesised as the SQL text is.
    ConcatExtraction(pclSortie, L" (");
    if (m_pclOp1 != nullptr) m_pclOp1->vxNormalize(pclSortie, pclValeurs);
    ConcatExtraction(pclSortie, L" ||");
    if (m_pclOp2 != nullptr) m_pclOp2->vxNormalize(pclSortie, pclValeurs);
    ConcatExtraction(pclSortie, L" )");
    return;
  }
  ConcatExtraction(pclSortie, L" ");
  ConcatExtraction(pclSortie, pszNomExtraction(m_eOp));
  // Literals met on the way are handed to pclValeurs through the operands, with no data access
  // needed.
  __Texte(pclSortie, nullptr, pclValeurs, true);
}

// ---- Equality, key columns, parameters.

bool CFonctionChaineExtraction::operator==(const COpExpression& other) const {
  // The code is compared first, so MID(x, 2) and MID(x FROM 2) are different expressions although
  // they give the same text.
  if (m_eOp != other.eGetOperateur()) return false;
  const auto* pcl = dynamic_cast<const CFonctionChaineExtraction*>(&other);
  if (pcl == nullptr) return false;
  // Two absent operands are equal, an absent and a present one are not.
  auto Egaux = [](const COpExpression* a, const COpExpression* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return *a == *b;
  };
  if (!Egaux(m_pclOp1, pcl->m_pclOp1) || !Egaux(m_pclOp2, pcl->m_pclOp2) || !Egaux(m_pclOp3, pcl->m_pclOp3) ||
      !Egaux(m_pclOp4, pcl->m_pclOp4))
    return false;
  // Folded operands are null on both sides, so LEFT(x, 3) and LEFT(x, 4) differ by these numbers
  // alone.
  if (m_nVal1 != pcl->m_nVal1 || m_nVal2 != pcl->m_nVal2) return false;
  if (m_pclListe == nullptr || pcl->m_pclListe == nullptr) return m_pclListe == pcl->m_pclListe;
  const int nNb = m_pclListe->nGetNbParameter();
  if (nNb != pcl->m_pclListe->nGetNbParameter()) return false;
  // Compared place by place: the same arguments in another order are not equal.
  for (int i = 0; i < nNb; ++i) {
    if (!Egaux(m_pclListe->pclGetParameter(i), pcl->m_pclListe->pclGetParameter(i))) return false;
  }
  return true;
}

// Starts from the column that the base class finds, then sets each further operand's candidate
// against the best so far.
COpColonne* CFonctionChaineExtraction::pclGetBestColonne(IDataAccess* piAcces) {
  COpColonne* pclMeilleure = COpExpression::pclGetBestColonne(piAcces);
  auto Fusionne = [&](COpExpression* pcl) {
    if (pcl != nullptr) pclMeilleure = COpColonne::sBestColonne(pclMeilleure, pcl->pclGetBestColonne(piAcces), piAcces);
  };
  Fusionne(m_pclOp3);
  Fusionne(m_pclOp4);
  const int nNb = m_pclListe != nullptr ? m_pclListe->nGetNbParameter() : 0;
  for (int i = 0; i < nNb; ++i) Fusionne(m_pclListe->pclGetParameter(i));
  return pclMeilleure;
}

// The base call comes first, then the operands this class adds. The same pclDejaVus goes to all of
// them, so they share one record for the whole expression.
void CFonctionChaineExtraction::vxAjouteBorneInfiniePourChaqueColonne(IDataAccess* piAcces, CPreFilter* pclFiltre,
                                                                      CHashTableBounce* pclDejaVus) {
  COpExpression::vxAjouteBorneInfiniePourChaqueColonne(piAcces, pclFiltre, pclDejaVus);
  if (m_pclOp3 != nullptr) m_pclOp3->vxAjouteBorneInfiniePourChaqueColonne(piAcces, pclFiltre, pclDejaVus);
  if (m_pclOp4 != nullptr) m_pclOp4->vxAjouteBorneInfiniePourChaqueColonne(piAcces, pclFiltre, pclDejaVus);
  const int nNb = m_pclListe != nullptr ? m_pclListe->nGetNbParameter() : 0;
  for (int i = 0; i < nNb; ++i) {
    if (COpExpression* pcl = m_pclListe->pclGetParameter(i))
      pcl->vxAjouteBorneInfiniePourChaqueColonne(piAcces, pclFiltre, pclDejaVus);
  }
}

// Null means failure, and operands replaced before the failure stay replaced. Nothing is folded
// again here: a count that becomes a constant remains an operand and is evaluated per row.
COpExpression* CFonctionChaineExtraction::pclRemplaceParametre(CParameterValueSet& clParametres,
                                                               CGestionErreur* pclErreur, signed char bFlag) {
  if (COpExpression::pclRemplaceParametre(clParametres, pclErreur, bFlag) == nullptr) return nullptr;
  // Works on the slot, since the replacement may put another expression in it. An absent operand
  // is no failure, but a slot left null by the replacement is.
  auto Remplace = [&](COpExpression** ppcl) {
    if (*ppcl == nullptr) return true;
    return bRemplaceParametreComplet(ppcl, clParametres, pclErreur, bFlag) && *ppcl != nullptr;
  };
  if (!Remplace(&m_pclOp3) || !Remplace(&m_pclOp4)) return nullptr;
  const int nNb = m_pclListe != nullptr ? m_pclListe->nGetNbParameter() : 0;
  for (int i = 0; i < nNb; ++i) {
    if (!Remplace(m_pclListe->ppclGetSlot(i))) return nullptr;
  }
  return this;
}

// ---- Copies.

COpExpression* CFonctionChaineExtraction::Duplique(signed char b1, signed char b2) const {
  // The helper supplies the copy of operand 1 and the copying constructor does the rest, with b2
  // passed on to the other operands.
  return _pclDupliqueSurOp1(b1, b2, [&](COpExpression* pcl1) {
    return new CFonctionChaineExtraction(this, b2, pcl1, m_piCommande);
  });
}

// Meant for a freshly built object: operands 3 and 4 and the list are stored over the fields
// without releasing what they held.
void CFonctionChaineExtraction::vxCopyContext(CContext* pclContexte, CFonctionChaineExtraction* pclSource,
                                              CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                              unsigned nFlags) {
  CFonctionChaine::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  // Copied with the operands because a folded count exists only as its number, and m_bLongueur
  // tells whether the second one counts.
  m_nVal1 = pclSource->m_nVal1;
  m_nVal2 = pclSource->m_nVal2;
  m_bLongueur = pclSource->m_bLongueur;
  m_pclOp3 = s_pclPrend(s_pclCopieOperande(pclSource->m_pclOp3, pclContexte, pclCopies, piInfo, nFlags));
  m_pclOp4 = s_pclPrend(s_pclCopieOperande(pclSource->m_pclOp4, pclContexte, pclCopies, piInfo, nFlags));
  if (pclSource->m_pclListe != nullptr) {
    m_pclListe = pclSource->m_pclListe->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    // The source has a list, so a null copy is a failure; carrying on would silently turn CONCAT
    // into its first text.
    if (m_pclListe == nullptr) throw std::bad_alloc();
  }
}

COpExpression* CFonctionChaineExtraction::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                           ICopyContextInfo* piInfo, unsigned nFlags) {
  // The target starts empty and is filled from this object by vxCopyContext.
  return s_pclCopieContexteDans<CFonctionChaineExtraction>(this, new CFonctionChaineExtraction(), pclContexte,
                                                           pclCopies, piInfo, nFlags);
}

}  // namespace vj
