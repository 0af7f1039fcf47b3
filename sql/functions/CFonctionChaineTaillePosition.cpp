/*
 * Measures a text or finds another text in it, and gives a 32-bit whole number or NULL. Evalue
 * reads operand 1 into the result value, copies it out as wide or narrow text, and lets __nCalcule
 * or, for PATINDEX, __nPatIndex work out the number. The second operand goes through __pclSeconde,
 * which evaluates it unless its value was folded at construction; start and occurrence go through
 * __bNombre. A folded start or occurrence lives only in its number, with a null operand, and
 * copying, comparing and writing the node all rely on that pairing. Evaluation writes members, so
 * a node cannot be evaluated by two threads at once.
 */
#include "sql/functions/CFonctionChaineTaillePosition.h"

#include <climits>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpColonne.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/platform/WinString.h"
#include "util/strings/CXYString.h"
#include "util/strings/CXYStringConversion.h"
#include "util/strings/StringLocale.h"
#include "util/strings/UnicodeForms.h"
#include "vm/utilities/CRegExp.h"

namespace vj {

namespace {

constexpr eOPEXPRESSION kLENGTH = 54, kLEN = 55, kINSTR = 56, kPATINDEX = 57, kCHARACTER_LENGTH = 77,
                        kCHAR_LENGTH = 78, kOCTET_LENGTH = 79, kPOSITION = 89, kFIND_IN_SET = 148;

// The default gives an empty name, so an unknown operator is written as a bare pair of parentheses
// around operand 1.
const wchar_t* pszNomTaillePosition(eOPEXPRESSION e) {
  switch (e) {
    case kLENGTH: return L"LENGTH";
    case kLEN: return L"LEN";
    case kCHARACTER_LENGTH: return L"CHARACTER_LENGTH";
    case kCHAR_LENGTH: return L"CHAR_LENGTH";
    case kOCTET_LENGTH: return L"OCTET_LENGTH";
    case kINSTR: return L"INSTR";
    case kPOSITION: return L"POSITION";
    case kPATINDEX: return L"PATINDEX";
    case kFIND_IN_SET: return L"FIND_IN_SET";
    default: return L"";
  }
}

void ConcatTaillePosition(CXYString<wchar_t>* pcl, const wchar_t* psz) {
  pcl->nConcat(psz, static_cast<int>(std::wcslen(psz)));
}

// The value, converted in place, as a whole number held in 32 bits; false
// when it is NULL or does not read as one. It is read in 64 bits and a
// number beyond 32 bits is bounded to them: no text is that long, so the
// bound gives the same answer, where a wrapped number would not.
bool bEntierTaillePosition(CAny* v, int* pn) {
  // NULL is turned away before the cast, which changes the value in place.
  if (v->bEstNull() || v->nGetTypeCode() == 0) return false;
  if (v->__nCastTo(9, nullptr, 0) >= 100) return false;
  // The type is looked at again after the cast: a cast that reports no error but leaves some other
  // type is also refused.
  const u16 w = v->nGetType();
  if (w != 1 && w != 4 && w != 8 && w != 9) return false;
  long long n = 0;
  // A start of 5000000000 becomes 2147483647 and so lies past the end of the text, while its low
  // 32 bits alone would read as 705032704. When false is returned, *pn has not been touched.
  if (v->nGetINT_64(&n) != 0) return false;
  *pn = n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : static_cast<int>(n);
  return true;
}

// A value that cannot be converted gives an empty text here, not an error. NULL has to be tested
// by the caller beforehand, as the returned string cannot tell it from an empty text.
template <class T>
std::basic_string<T> sTexteDe(const CAny& cl) {
  CXYString<T> s;
  if (cl.__nFillString(&s, nullptr) >= 100) return {};
  return std::basic_string<T>(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur()));
}

// Two overloads under one name let the template code in __nCalcule compare either character type
// without a branch of its own.
int nCompareCasse(const char* a, const char* b, std::size_t n, bool bSansCasse) {
  return bSansCasse ? strncasecmp(a, b, n) : std::strncmp(a, b, n);
}
int nCompareCasse(const wchar_t* a, const wchar_t* b, std::size_t n, bool bSansCasse) {
  return bSansCasse ? vj::wcsncasecmp(a, b, n) : std::wcsncmp(a, b, n);
}

}  // namespace

// ---- Construction and destruction.

CFonctionChaineTaillePosition::CFonctionChaineTaillePosition(eOPEXPRESSION eOp, COpExpression* pclOp1,
                                                             COpExpression* pclSecond, COpExpression* pclDebut,
                                                             COpExpression* pclOccurrence,
                                                             ICommandeForOp* piCommande)
    : CFonctionChaine(eOp, pclOp1, piCommande), m_pclSecond(s_pclPrend(pclSecond)), m_pclDebut(s_pclPrend(pclDebut)),
      m_pclOccurrence(s_pclPrend(pclOccurrence)) {
  // The second operand is evaluated once, yet kept as well: the SQL text, the normal form and the
  // equality test are still made from the operand, not from its value.
  if (m_pclSecond != nullptr && m_pclSecond->vbConstant(1)) {
    m_pclSecond->Evalue(&m_clSeconde);
    m_bSecondReplie = true;
  }
  // A constant that reads as a whole number is folded; a NULL or unreadable
  // one is kept, and gives NULL as it would per row.
  auto Replie = [this](COpExpression** ppcl, int* pn) {
    // Unlike the second operand, a folded number's operand is released and set to null. That null
    // is what later tells __bNombre and __Texte to use the number.
    if (*ppcl == nullptr || !(*ppcl)->vbConstant(1)) return;
    (*ppcl)->Evalue(&m_clNombre);
    int n = 0;
    if (!bEntierTaillePosition(&m_clNombre, &n)) return;
    *pn = n;
    s_Libere(*ppcl);
    *ppcl = nullptr;
  };
  Replie(&m_pclDebut, &m_nDebut);
  Replie(&m_pclOccurrence, &m_nOccurrence);
  // Missing, zero and negative starts all become 1, as do such occurrences. The search relies on
  // it: it subtracts 1 from the start and converts the result to an unsigned type.
  if (m_nDebut < 1) m_nDebut = 1;
  if (m_nOccurrence < 1) m_nOccurrence = 1;
  // The scratch value is emptied, so that the node does not hold on to the last constant it read.
  m_clNombre = CAny();
}

CFonctionChaineTaillePosition::CFonctionChaineTaillePosition(eOPEXPRESSION eOp, COpExpression* pclOp1,
                                                             COpExpression* pclSecond, const CAny* pclValeurSeconde,
                                                             COpExpression* pclDebut, int nDebut,
                                                             COpExpression* pclOccurrence, int nOccurrence,
                                                             ICommandeForOp* piCommande)
    : CFonctionChaine(eOp, pclOp1, piCommande), m_pclSecond(s_pclPrend(pclSecond)), m_nDebut(nDebut),
      m_pclDebut(s_pclPrend(pclDebut)), m_nOccurrence(nOccurrence), m_pclOccurrence(s_pclPrend(pclOccurrence)) {
  // Takes a state that is already folded, as Duplique passes it: nothing is evaluated and the
  // numbers are not bounded again, so the caller must give numbers of at least 1. A null
  // pclValeurSeconde means that the second operand is to be evaluated for each row.
  if (pclValeurSeconde != nullptr) {
    m_clSeconde = *pclValeurSeconde;
    m_bSecondReplie = true;
  }
}

CFonctionChaineTaillePosition::~CFonctionChaineTaillePosition() {
  // The members are cleared before the first release, so nothing that runs during a release can
  // reach an operand through this node. Operand 1 is not in the table, as this class does not
  // release it.
  COpExpression* tab[3] = {m_pclSecond, m_pclDebut, m_pclOccurrence};
  m_pclSecond = m_pclDebut = m_pclOccurrence = nullptr;
  for (COpExpression* pcl : tab) s_Libere(pcl);
}

// ---- Operands: PATINDEX and POSITION walk the second operand first, as
// their texts write it.

COpExpression** CFonctionChaineTaillePosition::__ppclPlace(unsigned int n) const {
  // The const and the non-const walk share this function, hence the cast. It hands out the address
  // of the member, so that a caller of vppclGetOperande can put another operand in its place.
  auto* pclThis = const_cast<CFonctionChaineTaillePosition*>(this);
  const bool bSecondDabord = m_eOp == kPATINDEX || m_eOp == kPOSITION;
  switch (n) {
    case 0: return bSecondDabord ? &pclThis->m_pclSecond : &pclThis->m_pclOp1;
    case 1: return bSecondDabord ? &pclThis->m_pclOp1 : &pclThis->m_pclSecond;
    case 2: return &pclThis->m_pclDebut;
    case 3: return &pclThis->m_pclOccurrence;
    default: return nullptr;
  }
}

const COpExpression* CFonctionChaineTaillePosition::vpclGetOperande(unsigned int& n) const {
  COpExpression** ppcl = s_ppclPlaceSuivante([this](unsigned int i) { return __ppclPlace(i); }, n);
  return ppcl != nullptr ? *ppcl : nullptr;
}

COpExpression** CFonctionChaineTaillePosition::vppclGetOperande(unsigned int& n) {
  return s_ppclPlaceSuivante([this](unsigned int i) { return __ppclPlace(i); }, n);
}

// ---- Check.

bool CFonctionChaineTaillePosition::bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) {
  // With a command executed on the server, nothing is checked here: neither the operands nor the
  // type below are looked at.
  if (m_piCommande != nullptr && m_piCommande->vbExecuteOnQuillbaseServer()) return true;
  if (!COpExpression::bVerifie(pclCorrecteur, bFlag)) return false;
  // The corrector's context is reset after each operand, so that what one operand left there does
  // not affect the check of the next.
  pclCorrecteur->RAZContexte();
  for (COpExpression* pcl : {m_pclSecond, m_pclDebut, m_pclOccurrence}) {
    if (pcl == nullptr) continue;
    if (!pcl->bVerifie(pclCorrecteur, bFlag)) return false;
    pclCorrecteur->RAZContexte();
  }
  eGetTypeQB(pclCorrecteur, m_piCommande, nullptr);
  return true;
}

// ---- Evaluation.

bool CFonctionChaineTaillePosition::__bNombre(COpExpression* pclOp, int* pn) {
  // No operand means that the number was folded, and *pn already holds it. Otherwise the row's
  // number is written to *pn with a floor of 1, so 0 and -3 both read as 1. On false, *pn still
  // holds the number of an earlier row, so the caller must give NULL and not use it.
  if (pclOp == nullptr) return true;
  pclOp->Evalue(&m_clNombre);
  int n = 0;
  if (!bEntierTaillePosition(&m_clNombre, &n)) return false;
  *pn = n < 1 ? 1 : n;
  return true;
}

CAny* CFonctionChaineTaillePosition::__pclSeconde() {
  // A folded value must not be evaluated again. With no second operand at all, m_clSeconde is
  // returned as it stands.
  if (!m_bSecondReplie && m_pclSecond != nullptr) m_pclSecond->Evalue(&m_clSeconde);
  return &m_clSeconde;
}

template <class T>
unsigned CFonctionChaineTaillePosition::__nCalcule(const std::basic_string<T>& s, bool* pbNull) {
  switch (m_eOp) {
    case kLENGTH: case kLEN: case kCHARACTER_LENGTH: case kCHAR_LENGTH:
      return static_cast<unsigned>(s.size());
    case kOCTET_LENGTH:
      // A Unicode character counts for 2 bytes whatever the size of wchar_t: "abc" gives 6 as
      // Unicode text and 3 as 8-bit text.
      return static_cast<unsigned>(sizeof(T) == 1 ? s.size() : 2 * s.size());
    case kINSTR: case kPOSITION: {
      const CAny* pclSeconde = __pclSeconde();
      // The tests stop at the first NULL, so a NULL searched text leaves the start and the
      // occurrence unread for that row.
      if (pclSeconde->bEstNull() || !__bNombre(m_pclDebut, &m_nDebut) || !__bNombre(m_pclOccurrence, &m_nOccurrence)) {
        *pbNull = true;
        return 0;
      }
      const std::basic_string<T> sSous = sTexteDe<T>(*pclSeconde);
      const std::size_t n = s.size();
      std::size_t p = static_cast<std::size_t>(m_nDebut - 1);
      for (int i = 0; i < m_nOccurrence; ++i) {
        // Tested before every search, so a start past the end gives 0, and an empty searched text
        // is not found at the very end: in "ab" it has occurrences 1 and 2, and a third gives 0.
        if (n <= p) return 0;
        const std::size_t m = s.find(sSous, p);
        if (m == std::basic_string<T>::npos) return 0;
        // p is at once the position counted from 1 and the place where the next search begins, so
        // occurrences may overlap. For the second "bc" in "abcabc", p goes 0, 2, 5 and the result
        // is 5; for the second "aa" in "aaa" it is 2.
        p = m + 1;
      }
      return static_cast<unsigned>(p);
    }
    case kFIND_IN_SET: {
      const CAny* pclSeconde = __pclSeconde();
      if (pclSeconde->bEstNull()) {
        *pbNull = true;
        return 0;
      }
      const std::basic_string<T> sItem = sTexteDe<T>(*pclSeconde);
      // Bit 0x80 of the operand's key type selects the comparison without case. It is read from
      // operand 1, the list, and not from the item.
      const bool bSansCasse = m_pclOp1 != nullptr && (m_pclOp1->wGetTypeCle() & 0x80) != 0;
      std::size_t nDebut = 0;
      for (unsigned nRang = 1;; ++nRang) {
        // The last element has no comma after it and ends with the text. For the list "a,bb,c" and
        // the item "bb", the first element fails on its length, the second runs from 2 to 4 and
        // gives rank 2.
        std::size_t nFin = s.find(static_cast<T>(','), nDebut);
        if (nFin == std::basic_string<T>::npos) nFin = s.size();
        // Lengths are compared first, so "b" does not match "bb". An item that contains a comma
        // can match nothing, since no element contains one. An empty item matches an empty
        // element, and an empty list has one such element, of rank 1.
        if (nFin - nDebut == sItem.size() &&
            nCompareCasse(s.data() + nDebut, sItem.data(), sItem.size(), bSansCasse) == 0)
          return nRang;
        if (nFin >= s.size()) return 0;
        nDebut = nFin + 1;
      }
    }
    default: return 0;
  }
}

void CFonctionChaineTaillePosition::Evalue(CAny* pclResultat) {
  // Without an operand the caller's value is left untouched, not set to NULL.
  if (m_pclOp1 == nullptr) return;
  m_pclOp1->Evalue(pclResultat);
  if (pclResultat->bEstNull()) {
    // A NULL text gives a NULL that already has the result's numeric type, and the other operands
    // are not evaluated.
    pclResultat->__SetType(4);
    pclResultat->SetNull(true);
    return;
  }
  // The operand's declared type, not the type of the value just read, decides whether the text is
  // handled as wide or as 8-bit characters.
  const u32 e = m_pclOp1->eGetTypeQB();
  bool bNull = false;
  unsigned n = 0;
  if (e == 39 || e == 40) {
    const std::wstring s = sTexteDe<wchar_t>(*pclResultat);
    n = m_eOp == kPATINDEX ? __nPatIndex({}, &s, &bNull) : __nCalcule(s, &bNull);
  } else {
    const std::string s = sTexteDe<char>(*pclResultat);
    n = m_eOp == kPATINDEX ? __nPatIndex(s, nullptr, &bNull) : __nCalcule(s, &bNull);
  }
  // The text has been copied out by now, so the same value can be retyped to carry the number.
  pclResultat->__SetType(4);
  pclResultat->pclGetKind()->SetValue(&n);
  pclResultat->SetFlags(0);
  // NULL is marked last, after the value and the flags have been written.
  if (bNull) pclResultat->SetNull(true);
}

bool CFonctionChaineTaillePosition::bEvalue() {
  // The value is made at the first evaluation and used again for the following rows.
  if (m_pclValeur == nullptr) m_pclValeur = new CAny();
  Evalue(m_pclValeur);
  return true;
}

// ---- PATINDEX.

std::string CFonctionChaineTaillePosition::s_sExpressionPatIndex(const std::string& sMotif) {
  // Brackets and the characters the expressions read as operators stand
  // for themselves, each as a bracket expression.
  std::string s;
  // The two passes cannot be swapped: the second writes "." and "*" as operators, which the first
  // would turn into literals. "100%.a_" becomes "100%[.]a_", then "100.*[.]a.".
  s.reserve(sMotif.size() * 3);
  for (char c : sMotif) {
    switch (c) {
      case '[': s += "[[]"; break;
      case ']': s += "[]]"; break;
      case '+': s += "[+]"; break;
      case '.': s += "[.]"; break;
      case '*': s += "[*]"; break;
      case '(': s += "[(]"; break;
      case ')': s += "[)]"; break;
      default: s += c; break;
    }
  }
  // % and _ unless escaped: a backslash passes on with the character that
  // follows it.
  std::string sExpression;
  sExpression.reserve(s.size() * 2);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\\') {
      sExpression += c;
      if (i + 1 >= s.size()) break;
      sExpression += s[++i];
    } else if (c == '%') {
      sExpression += ".*";
    } else if (c == '_') {
      sExpression += '.';
    } else {
      sExpression += c;
    }
  }
  return sExpression;
}

unsigned CFonctionChaineTaillePosition::s_nPatIndex(const std::string& sSujet, const std::string& sExpression,
                                                    bool bUTF8) {
  // An empty pattern matches just an empty text, and then gives 1.
  if (sExpression.empty()) return sSujet.empty() ? 1 : 0;
  // The expressions and the subject are cut at a zero byte, as the
  // matcher reads them.
  const std::string sTexte(sSujet.c_str());
  {
    CRegExp clExpression;
    if (clExpression.nCompile(sExpression.c_str()) != 0 || !clExpression.bMatch(sTexte.c_str())) return 0;
  }
  // In an expression built by s_sExpressionPatIndex, a leading ".*" can come only from a leading
  // %, as a literal point or star is in brackets. Without it, a text that matches does so from its
  // first character, hence 1.
  if (sExpression.size() < 2 || sExpression.compare(0, 2, ".*") != 0) return 1;
  const std::string sReste = sExpression.substr(2);
  // The pattern was % alone, which matches at the first place, even in an empty text.
  if (sReste.empty()) return 1;
  CRegExp clReste;
  clReste.nCompile(sReste.c_str());
  const int nLg = static_cast<int>(sTexte.size());
  unsigned nPosition = 1;
  int i = 0;
  while (i < nLg) {
    // The rest of the pattern is tried at each character in turn. With "%b%" on "xabc" the rest is
    // "b.*"; it fails at offsets 0 and 1 and matches at 2, so the result is 3.
    if (clReste.nMatch(sTexte.c_str(), i, nLg) != -1) break;
    int nPas = 1;
    if (bUTF8) {
      nPas = UTF8Len(sTexte.c_str() + i);
      // A length that is below 1 or runs past the end counts as one byte, so the loop always
      // advances and i never passes nLg. The offset moves by bytes and the position by characters:
      // in "éb" the b is at offset 2 and position 2.
      if (nPas < 1 || nPas > nLg - i) nPas = 1;
    }
    i += nPas;
    ++nPosition;
  }
  return i < nLg ? nPosition : 0;
}

unsigned CFonctionChaineTaillePosition::__nPatIndex(const std::string& s8, const std::wstring* psLarge, bool* pbNull) {
  CAny* pclMotif = __pclSeconde();
  if (pclMotif->bEstNull()) {
    *pbNull = true;
    return 0;
  }
  const u16 wType = pclMotif->nGetTypeCode();
  // Pattern and subject must reach the matcher in the same encoding. If either is Unicode, both
  // are turned into UTF-8; if neither is, the bytes go through as they are and each byte counts as
  // one position.
  const bool bMotifUnicode = wType == 16 || wType == 110;
  std::string sMotif;
  bool bUTF8 = false;
  if (bMotifUnicode) {
    const std::wstring s = sTexteDe<wchar_t>(*pclMotif);
    CXYString<char> sUTF8;
    sUTF8.nAffecteToUTF8(s.c_str(), static_cast<int>(s.size()), 0);
    sMotif.assign(sUTF8.pszGet(), static_cast<std::size_t>(sUTF8.nGetLongueur()));
    bUTF8 = true;
  } else {
    sMotif = sTexteDe<char>(*pclMotif);
    if (psLarge != nullptr) {
      const CXYString<char> sUTF8 = PCASTR_To_UTF8(sMotif.c_str(), STR_nGetCurrentCodePage());
      sMotif.assign(sUTF8.pszGet(), static_cast<std::size_t>(sUTF8.nGetLongueur()));
      bUTF8 = true;
    }
  }
  const std::string sExpression = s_sExpressionPatIndex(sMotif);
  std::string sSujet;
  if (psLarge != nullptr) {
    CXYString<char> sUTF8;
    sUTF8.nAffecteToUTF8(psLarge->c_str(), static_cast<int>(psLarge->size()), 0);
    // A wide subject always comes with bUTF8 set, by one branch or the other above. s8 is then
    // empty and is not read.
    sSujet.assign(sUTF8.pszGet(), static_cast<std::size_t>(sUTF8.nGetLongueur()));
  } else if (bUTF8) {
    const CXYString<char> sUTF8 = PCASTR_To_UTF8(s8.c_str(), STR_nGetCurrentCodePage());
    sSujet.assign(sUTF8.pszGet(), static_cast<std::size_t>(sUTF8.nGetLongueur()));
  } else {
    sSujet = s8;
  }
  return s_nPatIndex(sSujet, sExpression, bUTF8);
}

// ---- Text.

void CFonctionChaineTaillePosition::__Texte(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces,
                                            CTabValParser* pclValeurs, bool bNormal) const {
  auto Op = [&](COpExpression* pcl) {
    if (bNormal) pcl->vxNormalize(pclSortie, pclValeurs);
    else pcl->vbGetSQL(pclSortie, piAcces);
  };
  auto S1 = [&] {
    if (m_pclOp1 != nullptr) Op(m_pclOp1);
  };
  auto S2 = [&] {
    // Only the SQL text gets an empty literal for a missing second operand; the normal form leaves
    // the place blank.
    if (m_pclSecond != nullptr) Op(m_pclSecond);
    else if (!bNormal) ConcatTaillePosition(pclSortie, L"''");
  };
  // A kept operand is written in preference to the number, which may be just the last row's. A
  // folded number is written after bounding, so INSTR(t, 'b') comes back as INSTR(t, 'b', 1, 1).
  auto Nombre = [&](COpExpression* pcl, int n) {
    if (pcl != nullptr) Op(pcl);
    else ConcatTaillePosition(pclSortie, std::to_wstring(n).c_str());
  };
  ConcatTaillePosition(pclSortie, pszNomTaillePosition(m_eOp));
  ConcatTaillePosition(pclSortie, L"(");
  switch (m_eOp) {
    case kINSTR:
      S1();
      ConcatTaillePosition(pclSortie, L", ");
      S2();
      ConcatTaillePosition(pclSortie, L", ");
      Nombre(m_pclDebut, m_nDebut);
      ConcatTaillePosition(pclSortie, L", ");
      Nombre(m_pclOccurrence, m_nOccurrence);
      break;
    case kPOSITION:
      S2();
      ConcatTaillePosition(pclSortie, L" IN ");
      S1();
      ConcatTaillePosition(pclSortie, L", ");
      Nombre(m_pclDebut, m_nDebut);
      break;
    case kPATINDEX: case kFIND_IN_SET:
      S2();
      ConcatTaillePosition(pclSortie, L", ");
      S1();
      break;
    default: S1(); break;
  }
  ConcatTaillePosition(pclSortie, L") ");
}

bool CFonctionChaineTaillePosition::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  __Texte(pclSortie, piAcces, nullptr, false);
  return true;
}

void CFonctionChaineTaillePosition::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  __Texte(pclSortie, nullptr, pclValeurs, true);
}

// ---- Equality, key columns, parameters.

bool CFonctionChaineTaillePosition::operator==(const COpExpression& other) const {
  if (m_eOp != other.eGetOperateur()) return false;
  const auto* pcl = dynamic_cast<const CFonctionChaineTaillePosition*>(&other);
  if (pcl == nullptr) return false;
  // Two missing operands are equal; a missing one and a present one are not.
  auto Egaux = [](const COpExpression* a, const COpExpression* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return *a == *b;
  };
  // The numbers count only where the operand is null. With a kept operand the number is what the
  // last evaluated row left, and comparing it would make equal expressions differ.
  return Egaux(m_pclOp1, pcl->m_pclOp1) && Egaux(m_pclSecond, pcl->m_pclSecond) &&
         Egaux(m_pclDebut, pcl->m_pclDebut) && Egaux(m_pclOccurrence, pcl->m_pclOccurrence) &&
         (m_pclDebut != nullptr || m_nDebut == pcl->m_nDebut) &&
         (m_pclOccurrence != nullptr || m_nOccurrence == pcl->m_nOccurrence);
}

COpColonne* CFonctionChaineTaillePosition::pclGetBestColonne(IDataAccess* piAcces) {
  COpColonne* pclMeilleure = COpExpression::pclGetBestColonne(piAcces);
  // A folded second operand is a constant and is passed over.
  for (COpExpression* pcl : {m_bSecondReplie ? nullptr : m_pclSecond, m_pclDebut, m_pclOccurrence}) {
    if (pcl != nullptr) pclMeilleure = COpColonne::sBestColonne(pclMeilleure, pcl->pclGetBestColonne(piAcces), piAcces);
  }
  return pclMeilleure;
}

void CFonctionChaineTaillePosition::vxAjouteBorneInfiniePourChaqueColonne(IDataAccess* piAcces,
                                                                          CPreFilter* pclFiltre,
                                                                          CHashTableBounce* pclDejaVus) {
  COpExpression::vxAjouteBorneInfiniePourChaqueColonne(piAcces, pclFiltre, pclDejaVus);
  for (COpExpression* pcl : {m_bSecondReplie ? nullptr : m_pclSecond, m_pclDebut, m_pclOccurrence}) {
    if (pcl != nullptr) pcl->vxAjouteBorneInfiniePourChaqueColonne(piAcces, pclFiltre, pclDejaVus);
  }
}

COpExpression* CFonctionChaineTaillePosition::pclRemplaceParametre(CParameterValueSet& clParametres,
                                                                   CGestionErreur* pclErreur, signed char bFlag) {
  if (COpExpression::pclRemplaceParametre(clParametres, pclErreur, bFlag) == nullptr) return nullptr;
  // The addresses of the members are walked, not their values, because a replacement may put
  // another node in the member.
  for (COpExpression** ppcl : {&m_pclSecond, &m_pclDebut, &m_pclOccurrence}) {
    if (*ppcl == nullptr) continue;
    if (!bRemplaceParametreComplet(ppcl, clParametres, pclErreur, bFlag) || *ppcl == nullptr) return nullptr;
  }
  return this;
}

// ---- Copies.

COpExpression* CFonctionChaineTaillePosition::Duplique(signed char b1, signed char b2) const {
  // Each duplicate is held here until the new node holds it, so that a
  // failure part way frees what was made.
  COpExpression* tab[4] = {m_pclOp1, m_pclSecond, m_pclDebut, m_pclOccurrence};
  // The table starts out all null, so the cleanup can run over all four places however far the
  // loop got.
  COpExpression* tabDoubles[4] = {};
  CFonctionChaineTaillePosition* pcl = nullptr;
  try {
    for (int i = 0; i < 4; ++i) {
      if (tab[i] != nullptr) tabDoubles[i] = s_pclPrend(tab[i]->Duplique(b1, b2));
    }
    // The folded value is handed over, so the duplicate does not evaluate the constant again.
    pcl = new CFonctionChaineTaillePosition(m_eOp, tabDoubles[0], tabDoubles[1],
                                            m_bSecondReplie ? &m_clSeconde : nullptr, tabDoubles[2], m_nDebut,
                                            tabDoubles[3], m_nOccurrence, m_piCommande);
  } catch (...) {
    for (COpExpression* pclDouble : tabDoubles) s_Libere(pclDouble);
    throw;
  }
  // The new node has its own hold on the duplicates by now, and the local one is dropped.
  for (COpExpression* pclDouble : tabDoubles) s_Libere(pclDouble);
  DuplicationVers(pcl);
  return pcl;
}

void CFonctionChaineTaillePosition::vxCopyContext(CContext* pclContexte, CFonctionChaineTaillePosition* pclSource,
                                                  CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                                  unsigned nFlags) {
  CFonctionChaine::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  // The flag and the numbers must be copied along with the operands: a folded start has no
  // operand, so its number is the only trace of it.
  if (pclSource != this) m_clSeconde = pclSource->m_clSeconde;
  m_bSecondReplie = pclSource->m_bSecondReplie;
  m_nDebut = pclSource->m_nDebut;
  m_nOccurrence = pclSource->m_nOccurrence;
  m_pclSecond = s_pclPrend(s_pclCopieOperande(pclSource->m_pclSecond, pclContexte, pclCopies, piInfo, nFlags));
  m_pclDebut = s_pclPrend(s_pclCopieOperande(pclSource->m_pclDebut, pclContexte, pclCopies, piInfo, nFlags));
  m_pclOccurrence =
      s_pclPrend(s_pclCopieOperande(pclSource->m_pclOccurrence, pclContexte, pclCopies, piInfo, nFlags));
}

COpExpression* CFonctionChaineTaillePosition::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                               ICopyContextInfo* piInfo, unsigned nFlags) {
  return s_pclCopieContexteDans<CFonctionChaineTaillePosition>(this, new CFonctionChaineTaillePosition(), pclContexte,
                                                               pclCopies, piInfo, nFlags);
}

}  // namespace vj
