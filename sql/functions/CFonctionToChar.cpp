// TO_CHAR: the node, its check, the parsing of the models and the NLS text.
// The formatting itself is in CFonctionToCharFormat.cpp.
#include "sql/functions/CFonctionToChar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <new>
#include <string>
#include <vector>

#include "include/ILocalizedSymbols.h"
#include "include/IQBUtil.h"
#include "include/IUnicodeManager.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/TexteDateSQL.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "util/strings/CXYStringConversion.h"
#include "util/strings/StringLocale.h"

namespace vj {

namespace {
namespace tochar {

void Ajoute(CXYString<wchar_t>* pcl, const wchar_t* psz) { pcl->nConcat(psz, static_cast<int>(std::wcslen(psz))); }

// The keywords of the date models, searched in this order (first match).
struct stMotDate {
  // In capitals; bLettreEgale lets the model use either case.
  const char* pszMot;
  // Words written alike share a code, such as YY and RR (34), HH and HH12 (12) or AM and PM (2).
  u8 nCode;
};
// A word has to stand before its own prefixes. If D came before DAY, the model DAY would be read
// as D, and the rest, AY, would match nothing and fail the model. The bound must equal the number
// of rows: a larger one would leave rows with a null word, which the search would dereference.
constexpr stMotDate tabDateKeyWord[47] = {
    {"Y,YYY", 28}, {"YYYY", 32}, {"YYY", 33}, {"YY", 34},   {"YEAR", 29}, {"Y", 35},    {"X", 38},
    {"WW", 36},    {"W", 37},    {"SYYYY", 31}, {"SYEAR", 30}, {"SSSSS", 27}, {"SS", 26},  {"SCC", 5},
    {"RR", 34},    {"RM", 25},   {"Q", 24},    {"P.M.", 3},  {"PM", 2},    {"MONTH", 23}, {"MON", 22},
    {"MM", 21},    {"MI", 20},   {"J", 19},    {"IYYY", 15}, {"IYY", 16},  {"IY", 17},    {"IW", 14},
    {"I", 18},     {"HH24", 13}, {"HH12", 12}, {"HH", 12},   {"FX", 40},   {"FM", 40},    {"FF", 11},
    {"DY", 10},    {"DDD", 9},   {"DD", 8},    {"DAY", 7},   {"D", 6},     {"CC", 4},     {"B.C.", 1},
    {"BC", 0},     {"A.M.", 3},  {"A.D.", 1},  {"AM", 2},    {"AD", 0},
};
// The characters of a text element are not in the element but in the data block behind the
// elements.
constexpr u8 kCODE_TEXTE = 39;
// A word with this code is accepted and skipped: it adds no element.
constexpr u8 kCODE_RIEN = 40;
// This element takes one byte of the data block, its precision.
constexpr u8 kCODE_FF = 11;

// Whether an element of that code may carry a suffix.
bool bSuffixePermis(unsigned nCode) {
  // Where a suffix is refused, its letters are left for the next element. No keyword begins with
  // T, so DDTH is a day with a suffix while MONTHTH fails the whole model.
  switch (nCode) {
    case 0: case 1: case 2: case 3: case 7: case 10: case 11: case 22: case 23: case 25: case 29: case 30: case 38:
    case 39: case 40:
      return false;
    default:
      return true;
  }
}

// Characters an element adds to the declared size (the longest names from
// the model, FF its precision, text elements their length: given apart).
unsigned nTailleElement(unsigned nCode, const CFonctionToChar::CDateParsing& cl) {
  // Indexed by element code, so a new code needs its entry here. The zeros at 7, 10, 22 and 23 are
  // never read, since the switch answers for these codes; the zero at 11 stands for FF, whose
  // precision the caller adds. The spelled years 29 and 30 add nothing here and get a long type in
  // eGetTypeQB instead.
  static constexpr u8 tab[39] = {2, 4, 2, 4, 2, 2, 1, 0, 2, 3, 0, 0, 2, 2, 2, 4, 3, 2, 1, 7,
                                 2, 2, 0, 0, 1, 4, 2, 5, 5, 0, 0, 4, 4, 3, 2, 1, 2, 1, 1};
  switch (nCode) {
    case 7: return cl.nJourMax;
    case 10: return cl.nJourAbregeMax;
    case 22: return cl.nMoisAbregeMax;
    case 23: return cl.nMoisMax;
    default: return nCode < 39 ? tab[nCode] : 0;
  }
}

bool bLettreEgale(wchar_t cModele, char cMot) {
  // Only the capitals A to Z match in both cases (+32 gives the small letter); digits, commas and
  // points must be equal. The model's terminator equals no character of a keyword, so a comparison
  // stops at the end of the model without a length test.
  if (cMot >= 'A' && cMot <= 'Z') return cModele == static_cast<wchar_t>(cMot) || cModele == static_cast<wchar_t>(cMot + 32);
  return cModele == static_cast<wchar_t>(cMot);
}

// The length matched by the suffix at p (0 when none) and its code.
int nSuffixe(const wchar_t* p, unsigned* pnSuffixe) {
  auto bMot = [p](const char* psz) {
    for (int i = 0; psz[i] != 0; ++i) {
      if (!bLettreEgale(p[i], psz[i])) return false;
    }
    return true;
  };
  // The double suffixes are tried before the single ones. Otherwise DDSPTH would take SP alone and
  // leave TH, which is no element, and the model would fail.
  if (bMot("SPTH") || bMot("THSP")) {
    *pnSuffixe = 5;
    return 4;
  }
  if (bMot("SP")) {
    *pnSuffixe = 3;
    return 2;
  }
  if (bMot("TH")) {
    *pnSuffixe = 1;
    return 2;
  }
  return 0;
}

// The wide text of a value (empty for null).
CXYString<wchar_t> sTexteDe(const CAny& cl) {
  CXYString<wchar_t> s;
  if (!cl.bEstNull()) cl.__nFillString(&s, nullptr);
  return s;
}

// These three tests take the type code already reduced to its low byte. Their ranges do not
// overlap, so the order in which __bVerifieFormat tries them does not matter.
bool bTypeNombre(unsigned t) { return t >= 2 && t <= 15; }
bool bTypeDate(unsigned t) { return (t >= 24 && t <= 27) || t == 128 || t == 129; }
bool bTypeTexte(unsigned t) { return t == 16 || t == 18 || t == 19 || t == 110; }

void LibereSymboles(ILocalizedSymbols*& pi) {
  // The pointer is passed by reference and set to null, so a second call on the same member
  // releases nothing twice.
  if (pi != nullptr) pi->Release();
  pi = nullptr;
}

IUnicodeManager* piUnicode() {
  // A manager that is absent or throws gives null. The NLS check then goes on with built-in
  // symbols instead of failing.
  try {
    IQBUtil* piUtil = CSQLManager::s_piGetQBUtil();
    return piUtil != nullptr ? piUtil->piGetUnicodeManager() : nullptr;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace tochar
}  // namespace

// ---- The models.

CFonctionToChar::CNumberParsing* CFonctionToChar::CNumberParsing::s_pclCree(std::size_t nGroupes) {
  // One block holds the struct and the tail of szGroupes. The terminator lies in the struct's own
  // part of that array, which is why callers pass the length of the group text without it. The
  // struct is constructed in place because it has string members.
  void* p = std::calloc(1, sizeof(CNumberParsing) + nGroupes);
  if (p == nullptr) throw std::bad_alloc();
  auto* pcl = ::new (p) CNumberParsing{};
  return pcl;
}

void CFonctionToChar::CNumberParsing::s_Libere(CNumberParsing* pcl) {
  if (pcl == nullptr) return;
  // The memory comes from calloc, so the destructor is called by hand, for the strings, and the
  // block goes back with free; delete would not match.
  pcl->~CNumberParsing();
  std::free(pcl);
}

CFonctionToChar::CNumberParsing* CFonctionToChar::CNumberParsing::pclDuplique() const {
  // Copied field by field because the currency strings cannot be copied as raw bytes. A field
  // added to the struct has to be added here too, or duplicated nodes lose it.
  const char* pszG = &szGroupes[0];
  const std::size_t n = std::strlen(pszG);
  CNumberParsing* pcl = s_pclCree(n);
  pcl->nDecimal = nDecimal;
  pcl->nSigne = nSigne;
  pcl->nMonnaie = nMonnaie;
  pcl->bBlancSiZero = bBlancSiZero;
  pcl->bScientifique = bScientifique;
  pcl->bScientifiqueZero = bScientifiqueZero;
  pcl->bHexa = bHexa;
  pcl->bHexaMinuscule = bHexaMinuscule;
  pcl->bRomain = bRomain;
  pcl->bRomainMinuscule = bRomainMinuscule;
  pcl->bFM = bFM;
  pcl->bDollar = bDollar;
  pcl->bUnicode = bUnicode;
  pcl->nPuissance10 = nPuissance10;
  pcl->nMinDecimales = nMinDecimales;
  pcl->nMaxDecimales = nMaxDecimales;
  pcl->nMinEntiers = nMinEntiers;
  pcl->nEntiers = nEntiers;
  pcl->sMonnaieLocale = sMonnaieLocale;
  pcl->sMonnaieISO = sMonnaieISO;
  std::memcpy(&pcl->szGroupes[0], pszG, n + 1);
  return pcl;
}

CFonctionToChar::CDateParsing* CFonctionToChar::CDateParsing::s_pclCree(u32 nElements, u32 nDonnees) {
  // The elements come first, then the data bytes. nTailleDonnees records both parts together,
  // since pclDuplique copies by it: the default date model, with 5 elements of 2 bytes and 16 data
  // bytes, has 26.
  const std::size_t nOctets = nElements * sizeof(CFormatDate) + nDonnees;
  void* p = std::calloc(1, sizeof(CDateParsing) + nOctets);
  if (p == nullptr) throw std::bad_alloc();
  auto* pcl = ::new (p) CDateParsing{};
  pcl->nTailleDonnees = static_cast<u32>(nOctets);
  pcl->nElements = nElements;
  // Lengths of the longest English names, Wednesday and September with 9 letters and 3 for the
  // short forms. __bVerifieNLS replaces them when it has loaded the symbols of a language.
  pcl->nJourMax = 9;
  pcl->nJourAbregeMax = 3;
  pcl->nMoisMax = 9;
  pcl->nMoisAbregeMax = 3;
  return pcl;
}

// No destructor runs here and pclDuplique copies raw bytes, so this struct must not get a member
// that owns something, such as a string.
void CFonctionToChar::CDateParsing::s_Libere(CDateParsing* pcl) { std::free(pcl); }

CFonctionToChar::CDateParsing* CFonctionToChar::CDateParsing::pclDuplique() const {
  void* p = std::malloc(sizeof(CDateParsing) + nTailleDonnees);
  if (p == nullptr) throw std::bad_alloc();
  std::memcpy(p, this, sizeof(CDateParsing) + nTailleDonnees);
  return static_cast<CDateParsing*>(p);
}

// ---- The node.

CFonctionToChar::CFonctionToChar(COpExpression* pclValeur, COpExpression* pclFormat, COpExpression* pclNLS,
                                 ICommandeForOp* piCommande)
    : COpExpression(kTO_CHAR_NOMBRE, pclValeur, pclFormat, piCommande), m_pclNLS(s_pclPrend(pclNLS)) {}

CFonctionToChar::~CFonctionToChar() {
  // The NLS operand, the reference on the symbols and the model are this class's additions to the
  // base node, so they are given back here.
  s_Libere(m_pclNLS);
  tochar::LibereSymboles(m_piSymboles);
  __LibereModele();
}

void CFonctionToChar::__LibereModele() {
  // At most one of the two models is normally set, and both calls accept null. The kept type was
  // derived from the model, so it is dropped too. m_eOp is left alone: callers that build a new
  // model set it themselves.
  CNumberParsing::s_Libere(m_pclNombre);
  CDateParsing::s_Libere(m_pclDate);
  m_pclNombre = nullptr;
  m_pclDate = nullptr;
  m_eTypeQB = 0;
}

COpExpression** CFonctionToChar::vppclGetOperande(unsigned int& n) {
  // Value, format, NLS: the const variant below lists the same order, so a position n means the
  // same operand in both.
  COpExpression** const tab[] = {&m_pclOp1, &m_pclOp2, &m_pclNLS};
  return s_ppclOperandeSuivant(tab, n);
}

const COpExpression* CFonctionToChar::vpclGetOperande(unsigned int& n) const {
  const COpExpression* const tab[] = {m_pclOp1, m_pclOp2, m_pclNLS};
  return s_pclOperandeSuivant(tab, n);
}

bool CFonctionToChar::operator==(const COpExpression& other) const {
  if (!COpExpression::operator==(other)) return false;
  const auto* pcl = dynamic_cast<const CFonctionToChar*>(&other);
  if (pcl == nullptr) return false;
  // With one NLS operand missing, the pointers are equal only if both are missing; the dereference
  // below is reached only with two operands.
  if (m_pclNLS == nullptr || pcl->m_pclNLS == nullptr) return m_pclNLS == pcl->m_pclNLS;
  return *m_pclNLS == *pcl->m_pclNLS;
}

// ---- Type and size.

u32 CFonctionToChar::eGetTypeQB(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) {
  // The type is computed once per model; __LibereModele and __bVerifieNLS reset it to 0 to have it
  // computed again.
  if (m_eTypeQB != 0) return m_eTypeQB;
  if (m_eOp == kTO_CHAR_DATE && m_pclDate != nullptr) {
    bool bLong = false;
    const CDateParsing::CFormatDate* p = m_pclDate->pElements();
    for (u32 i = 0; i < m_pclDate->nElements; ++i) {
      // The spelled years (29, 30) and the suffixes produce words that nGetTaillePhysique does not
      // count, so one such element moves the whole result to the long types, 29 or 40, in place of
      // 2 or 39.
      if (p[i].nCode == 29 || p[i].nCode == 30 || p[i].nSuffixe != 0) bLong = true;
    }
    const bool bUnicode = m_pclDate->bUnicode != 0;
    m_eTypeQB = bLong ? (bUnicode ? 40 : 29) : (bUnicode ? 39 : 2);
    return m_eTypeQB;
  }
  // This answer is not stored in m_eTypeQB, so the real type is still computed once the model
  // exists.
  if (m_pclNombre == nullptr) return 2;  // until a deferred model is built
  m_eTypeQB = m_pclNombre->bUnicode ? 39 : 2;
  return m_eTypeQB;
}

u16 CFonctionToChar::vwGetKLType(CCorrecteurSql*) {
  // Without a model the answer is 19, the 8-bit text. The Unicode flag read here is the one Evalue
  // uses to choose the form of its result, so the two agree once the model is built.
  const bool bUnicode = m_eOp == kTO_CHAR_DATE ? m_pclDate != nullptr && m_pclDate->bUnicode != 0
                                               : m_pclNombre != nullptr && m_pclNombre->bUnicode != 0;
  return bUnicode ? 16 : 19;
}

long CFonctionToChar::nGetTaillePhysique(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*, signed char) const {
  // Counts characters first and turns them into bytes at the end. The default date model gives 2 +
  // 1 + 9 + 1 + 4 = 17 characters, so 18 bytes with the terminator, or 72 when Unicode.
  long n = 0;
  bool bUnicode = false;
  if (m_eOp == kTO_CHAR_DATE && m_pclDate != nullptr) {
    bUnicode = m_pclDate->bUnicode != 0;
    const CDateParsing::CFormatDate* p = m_pclDate->pElements();
    const unsigned char* pDonnees = m_pclDate->pDonnees();
    // The cursor walks the data in the order in which the parser wrote it: one byte for FF, and
    // for a text 4 bytes per character up to a zero. An element that skipped its share would shift
    // the reading of those after it.
    std::size_t nCurseur = 0;
    for (u32 i = 0; i < m_pclDate->nElements; ++i) {
      if (p[i].nCode == tochar::kCODE_FF) {
        n += pDonnees[nCurseur++];
      } else if (p[i].nCode == tochar::kCODE_TEXTE) {
        for (;;) {
          u32 c = 0;
          // Copied with memcpy because a one-byte FF precision before the text can leave the
          // characters unaligned.
          std::memcpy(&c, pDonnees + nCurseur, 4);
          nCurseur += 4;
          if (c == 0) break;
          ++n;
        }
      } else {
        n += tochar::nTailleElement(p[i].nCode, *m_pclDate);
        if (p[i].nCode == 31) ++n;  // the blank before the year
      }
    }
  } else if (m_pclNombre != nullptr) {
    const CNumberParsing& m = *m_pclNombre;
    bUnicode = m.bUnicode != 0;
    if (m.bRomain) {
      // The longest Roman numeral below 4000, MMMDCCCLXXXVIII (3888), has 15 letters.
      n = 15;
    } else if (m.bScientifique) {
      n = static_cast<long>(m.nMaxDecimales) + 6;
    } else {
      // For 9,999.99 this branch counts 4 digits, 2 decimals and the point, then 1 separator,
      // making 8. The sign's 2 bring it to 10, and the terminator makes 11 bytes.
      n = m.nEntiers;
      if (!m.bHexa) n += static_cast<long>(m.nMaxDecimales) + 1;
      n += m.nPuissance10;
      for (const char* g = &m.szGroupes[0]; *g != 0; ++g) {
        if (*g == ',' || *g == 'g') ++n;
      }
    }
    n += m.nSigne == 3 ? 3 : 2;
    if (m.bDollar) ++n;
    if (m.nDecimal == 3) n += m.sMonnaieISO.nGetLongueur();
    if (m.nDecimal == 4 || m.nDecimal == 5) n += m.sMonnaieLocale.nGetLongueur();
    // A currency at the start or the end, padded unless in fill mode.
    if (m.nMonnaie == 1 || m.nMonnaie == 4) n += std::max(7, m.sMonnaieISO.nGetLongueur());
    if (m.nMonnaie == 2 || m.nMonnaie == 3 || m.nMonnaie == 5 || m.nMonnaie == 6)
      n += std::max(10, m.sMonnaieLocale.nGetLongueur());
  }
  return bUnicode ? 4 * n + 4 : n + 1;
}

// ---- The check.

bool CFonctionToChar::__bLeve(CCorrecteurSql* pclCorrecteur, int nEntree) {
  // During the check the error goes to the corrector's error object with the position of this
  // expression. At evaluation there is no corrector: the entry is kept for __xPrepareModele, which
  // throws it. The result is always false, so that callers can return this call directly.
  if (pclCorrecteur != nullptr) {
    if (CGestionErreur* pcl = pclCorrecteur->pclGetErreur()) pcl->bLeveErreur(nEntree, m_clTokenExpression.stGetPosition());
  } else {
    m_nErreurDifferee = nEntree;
  }
  return false;
}

bool CFonctionToChar::bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) {
  // No operand is typed after what TO_CHAR is compared with: the value
  // '1.46' beside an integer item is not 1.
  if (pclCorrecteur != nullptr) pclCorrecteur->RAZContexte();
  for (COpExpression* pcl : {m_pclOp1, m_pclOp2, m_pclNLS}) {
    if (pcl == nullptr) continue;
    if (!pcl->bVerifie(pclCorrecteur, bFlag)) return false;
    // Cleared again after each operand, so that what one operand's check may leave in the context
    // does not type the next one.
    if (pclCorrecteur != nullptr) pclCorrecteur->RAZContexte();
  }
  // A parameter keeps one value for a whole run: it counts as constant here,
  // and the model waits for that value (below).
  auto bConstant = [](const COpExpression* pcl) {
    // A missing operand counts as constant, since format and NLS are optional.
    return pcl == nullptr || pcl->eGetOperateur() == op::kPARAMETRE || pcl->vbConstant(1);
  };
  // The model is parsed once and then serves for each evaluation, so a format or NLS text that
  // could change from row to row is refused.
  if (!bConstant(m_pclOp2) || !bConstant(m_pclNLS)) {
    return __bLeve(pclCorrecteur, kERREUR_NON_CONSTANT);
  }
  for (COpExpression* pcl : {m_pclOp1, m_pclOp2, m_pclNLS}) {
    // With a parameter as operand the check succeeds without a model. Evalue finds none and builds
    // it from the values then known.
    if (pcl != nullptr && pcl->eGetOperateur() == op::kPARAMETRE) return true;
  }
  // Without a value operand the type is 0, which belongs to none of the families, so
  // __bVerifieFormat ends in the model error.
  const u16 t = m_pclOp1 != nullptr ? static_cast<u16>(m_pclOp1->vwGetKLType(pclCorrecteur) & 0xFF) : 0;
  return __bVerifieFormat(pclCorrecteur, t) && __bVerifieNLS(pclCorrecteur);
}

bool CFonctionToChar::__bVerifieFormat(CCorrecteurSql* pclCorrecteur, u16 t) {
  // The old model goes first, so the method can run again on the same node, by a new check or at
  // evaluation.
  __LibereModele();
  m_eOp = kTO_CHAR_NOMBRE;
  if (m_pclOp2 != nullptr) {
    CAny clFormat;
    m_pclOp2->Evalue(&clFormat);
    const CXYString<wchar_t> sModele = tochar::sTexteDe(clFormat);
    bool bOk = false;
    if (tochar::bTypeNombre(t)) {
      bOk = __bParseFormatNumber(sModele);
    } else if (tochar::bTypeDate(t)) {
      bOk = __bParseFormatDate(sModele);
      m_eOp = kTO_CHAR_DATE;
    } else if (tochar::bTypeTexte(t)) {
      // A text value may hold a number or a date, so the format decides, the number model being
      // tried first. With YYYY-MM-DD the number parser meets a second d and gives up, and the date
      // parser takes over. The number parser sets m_pclNombre only when it succeeds, so the two
      // models are never both left behind.
      bOk = __bParseFormatNumber(sModele);
      if (!bOk) {
        bOk = __bParseFormatDate(sModele);
        m_eOp = kTO_CHAR_DATE;
      }
    }
    if (!bOk) {
      // A refused format leaves the node in its starting state, without a model and of the number
      // kind, whichever parser was tried last.
      __LibereModele();
      m_eOp = kTO_CHAR_NOMBRE;
      return __bLeve(pclCorrecteur, kERREUR_MODELE);
    }
    return true;
  }
  // Without a format a text is treated like a number, unlike above, where its format can also make
  // it a date.
  if ((t >= 2 && t <= 16) || t == 18 || t == 19 || t == 110) {
    __DefaultNumberFormat();
    return true;
  }
  if (tochar::bTypeDate(t)) {
    __DefaultDateFormat();
    m_eOp = kTO_CHAR_DATE;
    return true;
  }
  return __bLeve(pclCorrecteur, kERREUR_MODELE);
}

void CFonctionToChar::__DefaultNumberFormat() {
  m_pclNombre = CNumberParsing::s_pclCree(0);
  // 1000 positions on each side act as no practical limit, and fill mode with no minimum of
  // decimals asks for no padding. The declared size follows: 1000 + 1000 + 1 + 2 for the sign + 1
  // = 2004 bytes.
  m_pclNombre->nMaxDecimales = 1000;
  m_pclNombre->nEntiers = 1000;
  m_pclNombre->bFM = 1;
}

void CFonctionToChar::__DefaultDateFormat() {
  // DD, " ", MONTH, " ", YYYY: two texts of one character and a terminator.
  m_pclDate = CDateParsing::s_pclCree(5, 16);
  CDateParsing::CFormatDate* p = m_pclDate->pElements();
  const u8 tabCodes[5] = {8, tochar::kCODE_TEXTE, 23, tochar::kCODE_TEXTE, 32};
  // Case 0 is what the parser records for a keyword in capitals, and suffix 0 means none.
  for (int i = 0; i < 5; ++i) p[i] = CDateParsing::CFormatDate{tabCodes[i], 0, 0};
  unsigned char* pDonnees = m_pclDate->pDonnees();
  const u32 tab[4] = {L' ', 0, L' ', 0};
  std::memcpy(pDonnees, tab, sizeof tab);
}

bool CFonctionToChar::__bParseFormatNumber(const CXYString<wchar_t>& sModele) {
  // The model as 8-bit text, its letters lowered; the original is kept for
  // the case of rn.
  std::string sOrigine;
  // The parser strips signs, FM, EEEE, B and $ from the text step by step, until digit positions,
  // separators and a currency or decimal mark are left to be checked. A failure returns before
  // m_pclNombre is set, so nothing has to be undone.
  for (const wchar_t* p = sModele.pszGet(); *p != 0; ++p) {
    if (*p > 0x7F) return false;  // no element has such a character
    sOrigine += static_cast<char>(*p);
  }
  std::string s = sOrigine;
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  auto bDebut = [&s](const char* psz) { return s.compare(0, std::strlen(psz), psz) == 0; };
  auto bFin = [&s](const char* psz) {
    const std::size_t n = std::strlen(psz);
    return s.size() >= n && s.compare(s.size() - n, n, psz) == 0;
  };
  unsigned nDecimal = 0, nSigne = 0, nMonnaie = 0;
  bool bFM = false, bScientifique = false;
  if (bDebut("fm")) {
    bFM = true;
    s.erase(0, 2);
  }
  struct stSigne {
    const char* pszMot;
    bool bDebut;
    unsigned nGenre;
  };
  // Each sign found is cut off before the next row is tried, and a second one fails: S999S loses
  // its first S, then finds the last with nSigne already 5. The kinds are 5 and 4 for S before and
  // after, 2 and 1 for MI, 3 for PR.
  static constexpr stSigne tabSignes[5] = {{"s", true, 5}, {"s", false, 4}, {"mi", true, 2}, {"mi", false, 1},
                                           {"pr", false, 3}};
  for (const stSigne& st : tabSignes) {
    const bool b = st.bDebut ? bDebut(st.pszMot) : bFin(st.pszMot);
    if (!b) continue;
    if (nSigne != 0) return false;
    nSigne = st.nGenre;
    const std::size_t n = std::strlen(st.pszMot);
    s.erase(st.bDebut ? 0 : s.size() - n, n);
  }
  // Signs at the ends are gone by now, so one still present stands inside the model, as in 9S9.
  if (s.find('s') != std::string::npos || s.find("mi") != std::string::npos || s.find("pr") != std::string::npos)
    return false;
  // FM may also follow a leading sign: SFM999 starts with FM only after the S has been cut off.
  if (bDebut("fm")) {
    bFM = true;
    s.erase(0, 2);
  }
  // Tested after the trailing signs are removed, so that 9.9EEEEMI is recognised too.
  if (bFin("eeee")) {
    bScientifique = true;
    s.erase(s.size() - 4);
  }
  // RN has to be the whole remaining model. The case of its r alone decides between small and
  // capital numerals, and is read from the untouched text because s has been lowered.
  if (s == "rn") {
    if (bScientifique || nSigne != 0) return false;
    m_pclNombre = CNumberParsing::s_pclCree(0);
    m_pclNombre->bRomain = 1;
    m_pclNombre->bRomainMinuscule =
        sOrigine.find("rn") != std::string::npos || sOrigine.find("rN") != std::string::npos ? 1 : 0;
    m_pclNombre->bFM = bFM;
    return true;
  }
  bool bB = false, bDollar = false;
  std::size_t nPosDecimale = std::string::npos;
  int nMonnaies = 0;
  char cMonnaie = 0;
  std::size_t nPosMonnaie = std::string::npos;
  // Each of these may occur once. B and $ are mere flags, whose place does not count, so they are
  // erased; the others stay in s because their place is examined below.
  for (const char c : {'b', '$', 'd', '.', 'c', 'l', 'u'}) {
    const std::size_t n = s.find(c);
    if (n == std::string::npos) continue;
    if (s.find(c, n + 1) != std::string::npos) return false;
    switch (c) {
      case 'b': bB = true; s.erase(n, 1); break;
      case '$': bDollar = true; s.erase(n, 1); break;
      default:
        if (c == 'c' || c == 'l' || c == 'u') {
          ++nMonnaies;
          cMonnaie = c;
        }
        break;
    }
  }
  if (nMonnaies > 1) return false;
  if (cMonnaie != 0) {
    nPosMonnaie = s.find(cMonnaie);
    const unsigned nRang = cMonnaie == 'c' ? 0 : cMonnaie == 'u' ? 1 : 2;
    // A currency at an end is kept as such, while one between digits takes the place of the
    // decimal point. L999 gives nMonnaie 3, 999C gives 4, and 99U99 gives nDecimal 5 with the
    // split at index 2.
    if (nPosMonnaie == 0) {
      nMonnaie = 1 + nRang;  // 1 C, 2 U, 3 L
    } else if (nPosMonnaie == s.size() - 1 && s.size() > 1) {
      nMonnaie = 4 + nRang;  // 4 C, 5 U, 6 L
    } else {
      nDecimal = cMonnaie == 'c' ? 3 : cMonnaie == 'l' ? 4 : 5;
      nPosDecimale = nPosMonnaie;
    }
  }
  const std::size_t nPoint = s.find('.');
  const std::size_t nD = s.find('d');
  if (nPoint != std::string::npos && nD != std::string::npos) return false;
  // A currency inside the model is already the decimal mark, so a point or D beside it is refused.
  if (nDecimal != 0 && (nPoint != std::string::npos || nD != std::string::npos)) return false;
  if (nPoint != std::string::npos) {
    nDecimal = 1;
    nPosDecimale = nPoint;
  } else if (nD != std::string::npos) {
    nDecimal = 2;
    nPosDecimale = nD;
  }
  const bool bHexa = s.find('x') != std::string::npos;
  if (bHexa && (nMonnaie != 0 || nSigne != 0 || nDecimal != 0)) return false;
  std::string sEntier = nPosDecimale == std::string::npos ? s : s.substr(0, nPosDecimale);
  std::string sDecimal = nPosDecimale == std::string::npos ? std::string() : s.substr(nPosDecimale + 1);
  auto SansMonnaie = [](std::string& t) {
    std::string r;
    for (const char c : t) {
      if (c != 'c' && c != 'l' && c != 'u') r += c;
    }
    t = r;
  };
  // A currency at either end is still in the text here. L999.99 splits into l999 and 99, and the
  // letter must go before the digits are checked.
  SansMonnaie(sEntier);
  SansMonnaie(sDecimal);

  u32 nEntiers = 0, nMinEntiers = 0, nMaxDecimales = 0, nMinDecimales = 0, nPuissance = 0;
  bool bZeroScientifique = false;
  std::string sGroupes;
  if (bHexa) {
    if (bScientifique) return false;
    const std::size_t nX = sEntier.find('x');
    for (std::size_t i = 0; i < sEntier.size(); ++i) {
      if (sEntier[i] != '0' && sEntier[i] != 'x') return false;
      // Zeros may only lead: 0XXX is accepted with 4 positions and a minimum of 4, XXXX has 4 with
      // a minimum of 0, and X0X fails.
      if (sEntier[i] == '0' && i > nX) return false;
    }
    if (!sDecimal.empty()) return false;
    nEntiers = static_cast<u32>(sEntier.size());
    nMinEntiers = sEntier.find('0') != std::string::npos ? nEntiers : 0;
  } else {
    std::size_t nDernierZero = std::string::npos;
    for (std::size_t i = 0; i < sDecimal.size(); ++i) {
      if (sDecimal[i] != '0' && sDecimal[i] != '9') return false;
      if (sDecimal[i] == '0') nDernierZero = i;
    }
    nMaxDecimales = static_cast<u32>(sDecimal.size());
    // Without FM all decimals are kept. With it the last 0 sets the minimum: in FM9.9099 the
    // decimals 9099 have their last 0 at index 1, so at least 2 and at most 4 are written.
    nMinDecimales = !bFM ? nMaxDecimales : nDernierZero == std::string::npos ? 0 : static_cast<u32>(nDernierZero + 1);
    const std::size_t nV = sEntier.find('v');
    // The 9s after V count powers of ten and are then cut off, so they are not counted as integer
    // positions: 99V999 leaves 99 and a power of 3.
    if (nV != std::string::npos) {
      for (std::size_t i = nV + 1; i < sEntier.size(); ++i) {
        if (sEntier[i] != '9') return false;
      }
      nPuissance = static_cast<u32>(sEntier.size() - nV - 1);
      sEntier.erase(nV);
    }
    if (bScientifique) {
      // The scientific form needs at least one digit position and allows no separators. nEntiers
      // stays 0 and the group text empty; only whether the first digit is 0 is kept.
      if (sEntier.empty() || (sEntier[0] != '0' && sEntier[0] != '9')) return false;
      for (const char c : sEntier) {
        if (c != '0' && c != '9') return false;
      }
      bZeroScientifique = sEntier[0] == '0';
    } else {
      bool bZero = false;
      for (const char c : sEntier) {
        if (c != '0' && c != '9' && c != ',' && c != 'g') return false;
        if (c == '0') bZero = true;
        if (c == '0' || c == '9') {
          ++nEntiers;
          // From the first 0 on, each digit position is a required one: 9,099 has 4 positions, of
          // which 3 are the minimum.
          if (bZero) ++nMinEntiers;
        }
      }
      // Kept from right to left, so that index 0 is the units position: 9,099 becomes 990,9.
      sGroupes.assign(sEntier.rbegin(), sEntier.rend());
    }
    // The digits shifted in by V have to be present even for a small value, so 99V999 raises its
    // minimum from 0 to 3.
    if (nPuissance != 0 && nMinEntiers < nPuissance) nMinEntiers = nPuissance;
  }
  CNumberParsing* pcl = CNumberParsing::s_pclCree(sGroupes.size());
  pcl->nDecimal = nDecimal;
  pcl->nSigne = nSigne;
  pcl->nMonnaie = nMonnaie;
  pcl->bBlancSiZero = bB;
  pcl->bScientifique = bScientifique;
  pcl->bScientifiqueZero = bZeroScientifique;
  pcl->bHexa = bHexa;
  pcl->bHexaMinuscule = sOrigine.find('x') != std::string::npos;
  pcl->bFM = bFM;
  pcl->bDollar = bDollar;
  pcl->nPuissance10 = nPuissance;
  pcl->nMinDecimales = nMinDecimales;
  pcl->nMaxDecimales = nMaxDecimales;
  pcl->nMinEntiers = nMinEntiers;
  pcl->nEntiers = nEntiers;
  std::memcpy(&pcl->szGroupes[0], sGroupes.c_str(), sGroupes.size() + 1);
  m_pclNombre = pcl;
  return true;
}

bool CFonctionToChar::__bParseFormatDate(const CXYString<wchar_t>& sModele) {
  // First pass: the elements and data bytes, and every failure; the second
  // fills a block of that size.
  std::vector<CDateParsing::CFormatDate> tabElements;
  std::vector<unsigned char> tabDonnees;
  bool bUnicode = false, bFM = false;
  auto AjouteCaractere = [&tabDonnees](u32 c) {
    unsigned char ab[4];
    std::memcpy(ab, &c, 4);
    tabDonnees.insert(tabDonnees.end(), ab, ab + 4);
  };
  const wchar_t* p = sModele.pszGet();
  for (;;) {
    // Tested before the punctuation case, which would take the quote itself as a text of one
    // character. A quote that is never closed fails the model; an empty pair gives a text holding
    // only its terminator.
    if (*p == L'"') {
      const wchar_t* pFin = std::wcschr(p + 1, L'"');
      if (pFin == nullptr) return false;
      for (const wchar_t* q = p + 1; q < pFin; ++q) {
        if (static_cast<u32>(*q) > 0x7F) bUnicode = true;
        AjouteCaractere(static_cast<u32>(*q));
      }
      AjouteCaractere(0);
      tabElements.push_back({tochar::kCODE_TEXTE, 0, 0});
      p = pFin + 1;
      continue;
    }
    if (*p == 0) break;
    // A single punctuation mark or blank outside quotes becomes a text element of its own, with 8
    // data bytes: the character and a zero. The comma of Y,YYY does not come here, because that
    // keyword is matched from its Y.
    if (std::iswpunct(static_cast<wint_t>(*p)) || std::iswspace(static_cast<wint_t>(*p))) {
      if (static_cast<u32>(*p) > 0x7F) bUnicode = true;
      AjouteCaractere(static_cast<u32>(*p));
      AjouteCaractere(0);
      tabElements.push_back({tochar::kCODE_TEXTE, 0, 0});
      ++p;
      continue;
    }
    // Handled before the keyword search because it sets a flag for the whole model, wherever it
    // stands, and adds no element.
    if (tochar::bLettreEgale(p[0], 'F') && tochar::bLettreEgale(p[1], 'M')) {
      bFM = true;
      p += 2;
      continue;
    }
    const tochar::stMotDate* pstMot = nullptr;
    std::size_t nLong = 0;
    for (const tochar::stMotDate& st : tochar::tabDateKeyWord) {
      std::size_t i = 0;
      while (st.pszMot[i] != 0 && tochar::bLettreEgale(p[i], st.pszMot[i])) ++i;
      if (st.pszMot[i] == 0) {
        pstMot = &st;
        nLong = i;
        break;
      }
    }
    if (pstMot == nullptr) return false;
    unsigned nCasse = 0;
    // The first two letters give the case: month is 1, Month is 2 and MONTH stays 0.
    if (std::iswlower(static_cast<wint_t>(p[0]))) {
      nCasse = 1;
    } else if (p[1] != 0 && std::iswlower(static_cast<wint_t>(p[1]))) {
      nCasse = 2;
    }
    p += nLong;
    if (pstMot->nCode == tochar::kCODE_RIEN) continue;  // FX
    if (pstMot->nCode == tochar::kCODE_FF) {
      unsigned char nPrecision = 6;
      // FF alone means 6 digits and FF3 means 3; FF0 is refused. The precision goes into the data
      // at the place that matches the element's rank, where readers of the data expect it.
      if (*p == L'0') return false;
      if (*p >= L'1' && *p <= L'9') nPrecision = static_cast<unsigned char>(*p++ - L'0');
      tabDonnees.push_back(nPrecision);
    }
    unsigned nSuffixe = 0;
    if (tochar::bSuffixePermis(pstMot->nCode)) p += tochar::nSuffixe(p, &nSuffixe);
    tabElements.push_back({pstMot->nCode, static_cast<u16>(nCasse), static_cast<u16>(nSuffixe)});
  }
  // Each failure has returned by now, so the block just allocated cannot leak.
  CDateParsing* pcl =
      CDateParsing::s_pclCree(static_cast<u32>(tabElements.size()), static_cast<u32>(tabDonnees.size()));
  // The guards avoid passing memcpy the null pointer an empty vector may give. The size counts 2
  // bytes per element, so it depends on CFormatDate keeping that size.
  if (!tabElements.empty()) std::memcpy(pcl->pElements(), tabElements.data(), tabElements.size() * 2);
  if (!tabDonnees.empty()) std::memcpy(pcl->pDonnees(), tabDonnees.data(), tabDonnees.size());
  pcl->bUnicode = bUnicode;
  pcl->bFM = bFM;
  m_pclDate = pcl;
  return true;
}

// ---- The NLS parameters.

bool __bNLSValue(const CXYString<wchar_t>& sTexte, const wchar_t* pszNom, bool& bTrouve, CXYString<wchar_t>& sValeur) {
  // Two answers are given: false means that the parameter is there but malformed, while an absent
  // one returns true with bTrouve false.
  bTrouve = false;
  const std::wstring s(sTexte.pszGet());
  const std::size_t nNom = std::wcslen(pszNom);
  std::size_t nPos = std::wstring::npos;
  // The name is searched anywhere in the text and must be given in capitals, since only the text
  // is raised. That works because none of the four names is contained in another: NLS_ISO_CURRENCY
  // does not include NLS_CURRENCY.
  for (std::size_t i = 0; i + nNom <= s.size(); ++i) {
    std::size_t k = 0;
    while (k < nNom && std::towupper(static_cast<wint_t>(s[i + k])) == static_cast<wint_t>(pszNom[k])) ++k;
    if (k == nNom) {
      nPos = i;
      break;
    }
  }
  if (nPos == std::wstring::npos) return true;
  std::size_t i = nPos + nNom;
  auto Blancs = [&] {
    while (i < s.size() && (s[i] == L' ' || s[i] == L'\t')) ++i;
  };
  Blancs();
  if (i >= s.size() || s[i] != L'=') return false;
  ++i;
  Blancs();
  std::wstring sVal;
  if (i < s.size() && s[i] == L'\'') {
    const std::size_t nFin = s.find(L'\'', i + 1);
    if (nFin == std::wstring::npos) return false;
    sVal = s.substr(i + 1, nFin - i - 1);
  } else if (i < s.size()) {
    // Without quotes the value runs to the end of the text, including whatever follows it.
    sVal = s.substr(i);
  }
  bTrouve = true;
  sValeur = CXYString<wchar_t>(sVal.c_str(), static_cast<int>(sVal.size()));
  return true;
}

bool CFonctionToChar::__bVerifieNLS(CCorrecteurSql* pclCorrecteur) {
  static const wchar_t* const tabNoms[4] = {L"NLS_DATE_LANGUAGE", L"NLS_CURRENCY", L"NLS_ISO_CURRENCY",
                                            L"NLS_NUMERIC_CHARACTERS"};
  bool tabTrouve[4] = {};
  CXYString<wchar_t> tabValeur[4];
  if (m_pclNLS != nullptr) {
    CAny clNLS;
    m_pclNLS->Evalue(&clNLS);
    const CXYString<wchar_t> sNLS = tochar::sTexteDe(clNLS);
    for (int i = 0; i < 4; ++i) {
      if (!__bNLSValue(sNLS, tabNoms[i], tabTrouve[i], tabValeur[i])) return __bLeve(pclCorrecteur, kERREUR_NLS);
    }
    // Exactly two characters, the decimal separator and then the group separator: for a value of
    // ,. the decimal is the comma.
    if (tabTrouve[3] && tabValeur[3].nGetLongueur() != 2) return __bLeve(pclCorrecteur, kERREUR_NLS);
  }
  const bool bLangueDonnee = tabTrouve[0], bMonnaieDonnee = tabTrouve[1], bISODonnee = tabTrouve[2],
             bCaracteresDonnes = tabTrouve[3];

  // 1. What the model needs.
  bool bLangue = false, bCaracteres = false, bISO = false, bLocale = false;
  if (m_eOp == kTO_CHAR_DATE && m_pclDate != nullptr) {
    const CDateParsing::CFormatDate* p = m_pclDate->pElements();
    for (u32 i = 0; i < m_pclDate->nElements; ++i) {
      switch (p[i].nCode) {
        // Names, eras and spelled years depend on the language; Y,YYY (28) and X (38) only on the
        // numeric characters.
        case 0: case 1: case 7: case 10: case 22: case 23: case 29: case 30: bLangue = true; break;
        case 28: case 38: bCaracteres = true; break;
        default: break;
      }
      if (p[i].nSuffixe != 0 && p[i].nCode != 28 && p[i].nCode != 38) bLangue = true;
    }
  } else if (m_pclNombre != nullptr) {
    const CNumberParsing& m = *m_pclNombre;
    // The group text was lowered by the parser, hence g. A plain comma or point in the model is
    // written as such and needs no symbols.
    bCaracteres = m.nDecimal == 2 || std::strchr(&m.szGroupes[0], 'g') != nullptr;
    bISO = m.nDecimal == 3 || m.nMonnaie == 1 || m.nMonnaie == 4;
    bLocale = m.nDecimal == 4 || m.nDecimal == 5 || m.nMonnaie == 2 || m.nMonnaie == 3 || m.nMonnaie == 5 ||
              m.nMonnaie == 6;
  }
  // 2. The symbols.
  const bool bSymboles = bLangue || (bCaracteres && !bCaracteresDonnes) || (bLocale && !bMonnaieDonnee) ||
                         (bISO && !bISODonnee);
  // The symbols are loaded only if the model uses something the NLS text does not supply. 999D99
  // with its numeric characters given needs none.
  if (bSymboles) {
    ILocalizedSymbols* piNouveaux = nullptr;
    if (IUnicodeManager* piManager = tochar::piUnicode()) {
      if (!bLangueDonnee) {
        piNouveaux = piManager->piGetLocalizedSymbols(STR_nGetSafeCurrentLCID(), nullptr);
      } else {
        const CXYString<char> sLangue = PCWSTR_To_CAString(tabValeur[0].pszGet(), 1252);
        const char* pszLocale = piManager->GetLocaleNameFromEnglishLanguage(sLangue.pszGet());
        // An unknown language returns before the node's present symbols are released, so they stay
        // as they were.
        if (pszLocale == nullptr) return __bLeve(pclCorrecteur, kERREUR_NLS);
        piNouveaux = piManager->piGetLocalizedSymbols(pszLocale, nullptr);
      }
    }
    // The new reference is taken over by the node without AddRef. It may be null when there is no
    // manager, and the defaults below then apply.
    tochar::LibereSymboles(m_piSymboles);
    m_piSymboles = piNouveaux;
  }
  // 4. The numeric characters.
  if (bCaracteres) {
    if (bCaracteresDonnes) {
      m_cDecimal = tabValeur[3].pszGet()[0];
      m_cGroupe = tabValeur[3].pszGet()[1];
    } else if (m_piSymboles == nullptr) {
      // The order of preference is the NLS text, then the symbols, then the point and comma. From
      // the symbols only the first character of each separator is used.
      m_cDecimal = L'.';
      m_cGroupe = L',';
    } else {
      m_cDecimal = m_piSymboles->getDecimalSeparator().pszGet()[0];
      m_cGroupe = m_piSymboles->getGroupingSeparator().pszGet()[0];
    }
  }
  // 5. The local currency.
  if (bLocale && m_pclNombre != nullptr) {
    m_pclNombre->sMonnaieLocale = bMonnaieDonnee            ? tabValeur[1]
                                  : m_piSymboles == nullptr ? CXYString<wchar_t>(L"$")
                                                            : m_piSymboles->getCurrencySymbol();
  }
  // 6. The ISO currency.
  if (bISO && m_pclNombre != nullptr) {
    CXYString<wchar_t> sCode(L"USD");
    if (!bISODonnee) {
      if (m_piSymboles != nullptr) sCode = m_piSymboles->getCurrencyISO4217Code();
    } else if (IUnicodeManager* piManager = tochar::piUnicode()) {
      const CXYString<char> sPays = PCWSTR_To_CAString(tabValeur[2].pszGet(), 1252);
      const char* pszLocale = piManager->GetLocaleNameFromEnglishCountry(sPays.pszGet());
      if (pszLocale == nullptr) return __bLeve(pclCorrecteur, kERREUR_NLS);
      // The country's symbols serve only for their currency code and are released at once, as
      // m_piSymboles belongs to the language. Without a manager or symbols the code stays USD.
      if (ILocalizedSymbols* pi = piManager->piGetLocalizedSymbols(pszLocale, nullptr)) {
        sCode = pi->getCurrencyISO4217Code();
        pi->Release();
      }
    }
    m_pclNombre->sMonnaieISO = sCode;
  }
  // 7. The longest names of a date model.
  if (bSymboles && m_eOp == kTO_CHAR_DATE && m_pclDate != nullptr) {
    if (m_piSymboles == nullptr) {
      m_pclDate->nJourMax = 9;
      m_pclDate->nJourAbregeMax = 3;
      m_pclDate->nMoisMax = 9;
      m_pclDate->nMoisAbregeMax = 3;
    } else {
      int nAbrege = 0, nComplet = 0;
      bool bASCIIJours = true, bASCIIMois = true;
      m_piSymboles->getMaxSizeOfWeekday(nullptr, &nAbrege, &nComplet, &bASCIIJours);
      // The maxima are stored in single bytes, so the lengths are limited to 0 to 255; a plain
      // cast would turn 256 into 0.
      auto Octet = [](int n) { return static_cast<u8>(n < 0 ? 0 : n > 255 ? 255 : n); };
      m_pclDate->nJourAbregeMax = Octet(nAbrege);
      m_pclDate->nJourMax = Octet(nComplet);
      m_piSymboles->getMaxSizeOfMonth(nullptr, &nAbrege, &nComplet, &bASCIIMois);
      m_pclDate->nMoisAbregeMax = Octet(nAbrege);
      m_pclDate->nMoisMax = Octet(nComplet);
      // One name outside ASCII makes the whole result Unicode, whatever characters the model
      // itself has.
      if (!bASCIIJours || !bASCIIMois) m_pclDate->bUnicode = 1;
    }
  }
  // The Unicode flag may just have changed, so a type computed earlier no longer holds.
  m_eTypeQB = 0;
  return true;
}

// ---- Evaluation.

void CFonctionToChar::__xPrepareModele(const CAny& clValeur) {
  // Cleared first, so that the error thrown below belongs to this attempt.
  m_nErreurDifferee = 0;
  u16 t = clValeur.nGetTypeCode();
  // The type of the operand's expression wins over that of the value at hand. A parameter is
  // excepted, as its value decides, and so is an operand that gives 0.
  if (m_pclOp1 != nullptr && m_pclOp1->eGetOperateur() != op::kPARAMETRE) {
    const u16 w = static_cast<u16>(m_pclOp1->vwGetKLType(nullptr) & 0xFF);
    if (w != 0) t = w;
  }
  if (__bVerifieFormat(nullptr, t) && __bVerifieNLS(nullptr)) return;
  // The NLS text can fail after the format has already built its model. Freeing it keeps a later
  // evaluation from running with a model whose symbols were never set.
  __LibereModele();
  CGestionErreur clGestion(TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr);
  clGestion.bLeveErreur(m_nErreurDifferee != 0 ? m_nErreurDifferee : kERREUR_MODELE,
                        m_clTokenExpression.stGetPosition());
  xThrowErrorSQL(&clGestion, 36, 113, ERRSQL_MESSAGE, clGestion.pszGetMessage());
}

void CFonctionToChar::Evalue(CAny* pclResultat) {
  if (m_pclOp1 != nullptr) {
    // The operand is evaluated into the result itself, which is overwritten with the text at the
    // end. Both branches below work on a copy, so converting the value does not disturb it.
    m_pclOp1->Evalue(pclResultat);
  } else {
    *pclResultat = CAny();
    pclResultat->SetNull(true);
  }
  // Happens at the first evaluation after a deferred check; later ones reuse the model. On failure
  // it throws, so the code below has a model.
  if (!bAModele()) __xPrepareModele(*pclResultat);
  std::wstring s;
  if (m_eOp == kTO_CHAR_DATE) {
    CAny cl(*pclResultat);
    bTexteDateSQLEnChiffres(&cl);  // '2024-01-31' as the digits 20240131
    CDateTimeBase clDate;
    // A cast result below 100 counts as success, but null and type are tested once more after it
    // before the value is read as a date. If a test fails, clDate keeps its default state and is
    // formatted as such.
    if (!cl.bEstNull() && (cl.nGetTypeCode() == 26 || cl.__nCastTo(26, nullptr, 0) < 100) && !cl.bEstNull() &&
        cl.nGetTypeCode() == 26) {
      clDate = *static_cast<const CDateTimeBase*>(cl.pGetValeur());
    }
    s = __FormatDate(clDate);
  } else {
    bool bVide = false;
    CAny cl(*pclResultat);
    s = __FormatNumber(cl, bVide);
  }
  const bool bUnicode = m_eOp == kTO_CHAR_DATE ? m_pclDate->bUnicode != 0 : m_pclNombre->bUnicode != 0;
  if (!bUnicode) {
    pclResultat->__nSetString(s.c_str(), static_cast<int>(s.size()), nullptr);
    return;
  }
  const CXYString<wchar_t> sTexte(s.c_str(), static_cast<int>(s.size()));
  // The type is set before the wide text is stored, and the flags left by the operand's value are
  // cleared last.
  pclResultat->__SetType(16);
  pclResultat->pclGetKind()->SetValue(&sTexte);
  pclResultat->SetFlags(0);
}

bool CFonctionToChar::bEvalue() {
  EvalueDansNouvelleValeur();
  return true;
}

CAny* CFonctionToChar::pclGetValeur() {
  bEvalue();
  return m_pclValeur;
}

COpExpression* CFonctionToChar::pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                                     signed char bFlag) {
  for (COpExpression** pp : {&m_pclOp1, &m_pclOp2, &m_pclNLS}) {
    // The address of the member is passed on because an operand may be replaced by another node.
    // If one fails, null is returned, and the operands handled before it keep their replacements.
    if (*pp == nullptr) continue;
    if (!bRemplaceParametreComplet(pp, clParametres, pclErreur, bFlag)) return nullptr;
    if (*pp == nullptr) return nullptr;
  }
  return this;
}

// ---- Text.

void CFonctionToChar::__Texte(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces, CTabValParser* pclValeurs,
                              bool bNorme) const {
  tochar::Ajoute(pclSortie, bNorme ? L" TO_CHAR(" : L"TO_CHAR( ");
  bool bPremier = true;
  for (COpExpression* pcl : {m_pclOp1, m_pclOp2, m_pclNLS}) {
    // Arguments are known by position, so writing stops at the first missing one. Going on would
    // put the NLS text in the place of the format.
    if (pcl == nullptr) break;
    if (!bPremier) tochar::Ajoute(pclSortie, L" , ");
    bPremier = false;
    if (bNorme) {
      pcl->vxNormalize(pclSortie, pclValeurs);
    } else {
      pcl->vbGetSQL(pclSortie, piAcces);
    }
  }
  tochar::Ajoute(pclSortie, bNorme ? L" )" : L" ) ");
}

bool CFonctionToChar::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  __Texte(pclSortie, piAcces, nullptr, false);
  return true;
}

void CFonctionToChar::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  __Texte(pclSortie, nullptr, pclValeurs, true);
}

// ---- Copies.

void CFonctionToChar::__CopieMemberFrom(const CFonctionToChar* pclSource) {
  // The source must be another node, since the target's model is freed before anything is copied.
  // Operands are not handled here; both callers copy them first.
  __LibereModele();
  m_eOp = pclSource->m_eOp;
  m_cDecimal = pclSource->m_cDecimal;
  m_cGroupe = pclSource->m_cGroupe;
  tochar::LibereSymboles(m_piSymboles);
  m_piSymboles = pclSource->m_piSymboles;
  // Both nodes now hold the same symbols and each releases them in its destructor, so the copy
  // needs its own reference.
  if (m_piSymboles != nullptr) m_piSymboles->AddRef();
  if (pclSource->m_pclNombre != nullptr) m_pclNombre = pclSource->m_pclNombre->pclDuplique();
  if (pclSource->m_pclDate != nullptr) m_pclDate = pclSource->m_pclDate->pclDuplique();
  // Set after __LibereModele, which zeroes it.
  m_eTypeQB = pclSource->m_eTypeQB;
}

COpExpression* CFonctionToChar::Duplique(signed char b1, signed char b2) const {
  COpExpression* tab[3] = {};
  const COpExpression* tabSource[3] = {m_pclOp1, m_pclOp2, m_pclNLS};
  try {
    for (int i = 0; i < 3; ++i) tab[i] = tabSource[i] != nullptr ? tabSource[i]->Duplique(b1, b2) : nullptr;
  } catch (...) {
    // If copying one operand throws, those already made have no owner yet. The array starts as
    // nulls, so deleting all three is harmless.
    for (COpExpression* pcl : tab) delete pcl;
    throw;
  }
  auto* pcl = new CFonctionToChar(tab[0], tab[1], tab[2], m_piCommande);
  DuplicationVers(pcl);
  // The constructor makes a number node without a model; this call gives it the kind, model and
  // symbols of the source, so the copy needs no new check.
  pcl->__CopieMemberFrom(this);
  return pcl;
}

void CFonctionToChar::vxCopyContext(CContext* pclContexte, CFonctionToChar* pclSource, CHashTableBounce* pclCopies,
                                    ICopyContextInfo* piInfo, unsigned nFlags) {
  COpExpression::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  // The NLS operand is unknown to the base class, so it is copied here, through the same table of
  // copies as the other operands.
  if (pclSource->m_pclNLS != nullptr) {
    m_pclNLS = s_pclPrend(s_pclCopieOperande(pclSource->m_pclNLS, pclContexte, pclCopies, piInfo, nFlags));
  }
  __CopieMemberFrom(pclSource);
}

COpExpression* CFonctionToChar::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                 ICopyContextInfo* piInfo, unsigned nFlags) {
  // Starts from an empty node, which vxCopyContext above fills from this one.
  return s_pclCopieContexteDans<CFonctionToChar>(this, new CFonctionToChar(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj
