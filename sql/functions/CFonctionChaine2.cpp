/*
 * Evaluates, types, checks, prints and copies the nodes of REPEAT, SPLIT_PART and the two forms of
 * CONVERT. The check ends by fixing the item type, which eGetTypeQB keeps in the node; Evalue
 * reads that type to choose narrow or wide text and then hands over to one routine per function.
 * These routines put the operand values into m_clValeur1 and m_clValeur2, so a nested use of the
 * same node would overwrite them. A null text, count, delimiter or code-page name gives a typed
 * null result. The base class carries two operands, so the methods that walk, check, replace or
 * copy operands add the third one here.
 */
#include "sql/functions/CFonctionChaine2.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>

#include "db/items/CInfoType.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpColonne.h"
#include "sql/functions/CFonctionChaine.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringLocale.h"

namespace vj {

namespace {

// The operators Evalue dispatches on; with another code it leaves the caller's value as it was.
constexpr eOPEXPRESSION kREPEAT = 123, kSPLIT_PART = 126, kCONVERT_USING = 157, kCONVERT = 158;

// pszNom must already be in the form s_nCodePage produces, lower-case letters and digits only. A
// row spelled with a dash or a capital could never be matched.
struct stNomCodePage {
  const char* pszNom;
  unsigned nCodePage;
};

// Sorted by name for the binary search.
constexpr stNomCodePage kTabNomsCodePages[] = {
    {"abc", 1258},          {"al32utf8", 65001},      {"alt", 866},          {"big5", 950},
    {"ee8mswin1250", 1250}, {"euccn", 20936},         {"eucjp", 20932},      {"euckr", 51949},
    {"gb18030", 54936},     {"gbk", 936},             {"iso88591", 28591},   {"iso885913", 28603},
    {"iso885915", 28605},   {"iso88592", 28592},      {"iso88593", 28593},   {"iso88594", 28594},
    {"iso88595", 28595},    {"iso88596", 28596},      {"iso88597", 28597},   {"iso88598", 28598},
    {"iso88599", 28599},    {"ja16sjistilde", 932},   {"johab", 1361},       {"koi8", 20866},
    {"koi8r", 20866},       {"koi8u", 21866},         {"latin1", 28591},     {"latin2", 28592},
    {"latin3", 28593},      {"latin4", 28594},        {"latin5", 28599},     {"latin7", 28603},
    {"latin9", 28605},      {"mskanji", 932},         {"shiftjis", 932},     {"sjis", 932},
    {"sqlascii", 20127},    {"tcvn", 1258},           {"tcvn5712", 1258},    {"uhc", 949},
    {"unicode", 65001},     {"us7ascii", 20127},      {"utf8", 65001},       {"vscii", 1258},
    {"we8ebcdic1047", 1047}, {"we8iso8859p1", 28591}, {"we8mswin1252", 1252}, {"win", 1251},
    {"win1250", 1250},      {"win1251", 1251},        {"win1252", 1252},     {"win1253", 1253},
    {"win1254", 1254},      {"win1255", 1255},        {"win1256", 1256},     {"win1257", 1257},
    {"win1258", 1258},      {"win866", 866},          {"win874", 874},       {"win932", 932},
    {"win936", 936},        {"win949", 949},          {"win950", 950},       {"windows1250", 1250},
    {"windows1251", 1251},  {"windows1252", 1252},    {"windows1253", 1253}, {"windows1254", 1254},
    {"windows1255", 1255},  {"windows1256", 1256},    {"windows1257", 1257}, {"windows1258", 1258},
    {"windows866", 866},    {"windows874", 874},      {"windows932", 932},   {"windows936", 936},
    {"windows949", 949},    {"windows950", 950},      {"zht16mswin950", 950},
};
// A new name has to be inserted at its strcmp place and this count raised with it. The assertion
// checks the count alone, not the order, and the binary search can miss names around a misplaced
// row.
static_assert(std::size(kTabNomsCodePages) == 79);

// Item types that nGetTaillePhysique reports as 8 whatever the operand's length, and that
// eGetTypeQB passes on unchanged from the first operand.
bool bMemoChaine2(u32 e) { return e == 15 || e == 16 || e == 18 || e == 29 || e == 30 || e == 40; }

void ConcatChaine2(CXYString<wchar_t>* pcl, const wchar_t* psz) { pcl->nConcat(psz, static_cast<int>(std::wcslen(psz))); }

// The type is set first because the kind object fetched next is the one that writes the value.
// SetValue receives only an address, so T must be the class that goes with wType: here
// CXYString<char> with 19, CXYString<wchar_t> with 16 and CKLBIN with 28.
template <class T>
void SetChaine2(CAny* v, u16 wType, const T& t) {
  v->__SetType(wType);
  v->pclGetKind()->SetValue(&t);
  v->SetFlags(0);
}

// The null still carries a type, so the result of a null argument has the same type as an ordinary
// result of that function.
void SetNullChaine2(CAny* v, u16 wType) {
  v->__SetType(wType);
  v->SetNull(true);
}

// The value as a signed number in 64 bits; 0 when it cannot be read.
long long nEntierChaine2(const CAny& cl) {
  // The cast changes the value it is applied to, so it works on a copy and the operand's value
  // keeps its type. The 0 returned on failure is then handled as a count or field number below 1:
  // REPEAT gives an empty text, SPLIT_PART a null.
  CAny c(cl);
  long long n = 0;
  if (c.__nCastTo(9, nullptr, 0) < 100 && c.nGetINT_64(&n) == 0) return n;
  return 0;
}

// A value that cannot be turned into text gives an empty string, not an error. The length comes
// from the string object, so the copy does not stop at a zero character.
template <class T>
std::basic_string<T> sTexteChaine2(const CAny& cl) {
  CXYString<T> s;
  if (cl.__nFillString(&s, nullptr) >= 100) return {};
  return std::basic_string<T>(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur()));
}

// The limit is in bytes, hence the multiplication by sizeof(T) before comparing. It also has to
// come before the conversion below, whose length argument is an int: past this test the size is
// known to fit one. An empty text skips the conversion and stores the empty CXYString.
template <class T>
void SetTexteChaine2(CAny* v, const std::basic_string<T>& s) {
  if (static_cast<unsigned long long>(s.size()) * sizeof(T) >
      static_cast<unsigned long long>(CFonctionChaine::kTAILLE_MAX_CHAINE))
    throw std::bad_alloc();
  CXYString<T> cl;
  if (!s.empty() && cl.nAffecteConversion(s.data(), static_cast<int>(s.size())) >= 100) throw std::bad_alloc();
  SetChaine2(v, sizeof(T) == 1 ? 19 : 16, cl);
}

// The code page a value names; an unknown name is the evaluation's error.
unsigned nCodePageDe(const CAny& cl) {
  // A name that cannot be read as text arrives here empty, matches no row of the table, and so
  // ends in the same error as an unknown name.
  const std::string s = sTexteChaine2<char>(cl);
  const unsigned n = CFonctionChaine2::s_nCodePage(s.c_str());
  if (n == 0) {
    CXYString<wchar_t> sNom;
    sNom.nAffecteConversionExplicite(CXYString<char>(s.c_str()), 1252);
    xThrowErrorSQL(20, 1, ERRSQL_PAGE_CODE, sNom.pszGet());
  }
  return n;
}

}  // namespace

// Bytes other than ASCII letters and digits are dropped, so "ISO-8859-15" becomes "iso885915" and
// gives 28605. A null pointer or a name made only of punctuation normalises to nothing and gives
// 0. What exceeds 127 kept characters is ignored, which cannot create a match because the names in
// the table are far shorter.
unsigned CFonctionChaine2::s_nCodePage(const char* pszNom) {
  char szNorme[128];
  std::size_t n = 0;
  for (const char* p = pszNom; p != nullptr && *p != 0 && n < sizeof(szNorme) - 1; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 'A' && c <= 'Z') szNorme[n++] = static_cast<char>(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) szNorme[n++] = static_cast<char>(c);
  }
  szNorme[n] = 0;
  const auto* pEnd = std::end(kTabNomsCodePages);
  const auto* p =
      std::lower_bound(std::begin(kTabNomsCodePages), pEnd, szNorme,
                       [](const stNomCodePage& st, const char* psz) { return std::strcmp(st.pszNom, psz) < 0; });
  // lower_bound only gives the first row not less than the name, so equality still has to be
  // tested: "latin6" stops at "latin7" and must give 0.
  return p != pEnd && std::strcmp(p->pszNom, szNorme) == 0 ? p->nCodePage : 0;
}

// Gives back the hold the constructor or vxCopyContext took on the third operand. The member is
// cleared first, so the node no longer points to the operand while it is being released.
CFonctionChaine2::~CFonctionChaine2() {
  COpExpression* pcl = m_pclOp3;
  m_pclOp3 = nullptr;
  s_Libere(pcl);
}

// ---- Operands.

COpExpression** CFonctionChaine2::__ppclPlace(unsigned int n) const {
  // The const cast lets the const and the modifiable walks share this one table of places. It
  // returns the address of the slot, not the operand, so that a caller can replace what the slot
  // holds; an index past 2 gives null.
  auto* pclThis = const_cast<CFonctionChaine2*>(this);
  switch (n) {
    case 0: return &pclThis->m_pclOp1;
    case 1: return &pclThis->m_pclOp2;
    case 2: return &pclThis->m_pclOp3;
    default: return nullptr;
  }
}

const COpExpression* CFonctionChaine2::vpclGetOperande(unsigned int& n) const {
  COpExpression** ppcl = s_ppclPlaceSuivante([this](unsigned int i) { return __ppclPlace(i); }, n);
  return ppcl != nullptr ? *ppcl : nullptr;
}

COpExpression** CFonctionChaine2::vppclGetOperande(unsigned int& n) {
  return s_ppclPlaceSuivante([this](unsigned int i) { return __ppclPlace(i); }, n);
}

// ---- Types and size.

u32 CFonctionChaine2::eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                 IDataAccessSqlOp* piAcces) {
  // 0 means not yet computed. The first call decides for the life of the value, and later calls
  // get the same answer even with another corrector or data access.
  if (m_eTypeQB != 0) return m_eTypeQB;
  if (m_eOp == kCONVERT || m_eOp == kCONVERT_USING) {
    m_eTypeQB = 30;
    return m_eTypeQB;
  }
  const u32 t = m_pclOp1 != nullptr ? m_pclOp1->eGetTypeQB(pclCorrecteur, piCommande, piAcces) : 0;
  // When the count is not constant the length of the result cannot be bounded beforehand, so the
  // type moves to one of the 8-byte ones: 39 becomes 40, 28 becomes 30, and anything outside these
  // two pairs becomes 29. With a constant count, the operand's type decides as it does for
  // SPLIT_PART.
  if (m_eOp == kREPEAT && (m_pclOp2 == nullptr || !m_pclOp2->vbConstant(1))) {
    m_eTypeQB = t == 39 || t == 40 ? 40 : t == 28 || t == 30 ? 30 : 29;
  } else if (bMemoChaine2(t) || t == 2 || t == 28 || t == 39) {
    m_eTypeQB = t;
  } else {
    // Other types are turned into text: type 2 when the converted text has a known maximum size,
    // 29 when it has none.
    m_eTypeQB = CGetType::nGetSizeMaxAfterStringAConversion(t) < 1 ? 29 : 2;
  }
  return m_eTypeQB;
}

// Follows the value type of the first operand: 16 and 110 both give 16, the type of the wide
// results built here.
u16 CFonctionChaine2::vwGetKLType(CCorrecteurSql* pclCorrecteur) {
  if (m_eOp == kCONVERT || m_eOp == kCONVERT_USING) return 28;
  const u16 w = m_pclOp1 != nullptr ? m_pclOp1->vwGetKLType(pclCorrecteur) : 0;
  return w == 16 || w == 110 ? 16 : w == 28 ? 28 : 19;
}

long CFonctionChaine2::nGetTaillePhysique(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                          IDataAccessSqlOp* piAcces, signed char bTerminateur) const {
  auto* pclThis = const_cast<CFonctionChaine2*>(this);
  const u32 e = pclThis->eGetTypeQB(pclCorrecteur, piCommande, piAcces);
  if (bMemoChaine2(e) || m_pclOp1 == nullptr) return 8;
  long long s = CGetType::nGetSizeMaxAfterStringAConversion(m_pclOp1->eGetTypeQB(pclCorrecteur, piCommande, piAcces));
  // A negative maximum means the type alone does not bound the text, so the operand is asked for
  // its own size, without terminator because one is added at the end.
  if (s < 0) s = m_pclOp1->nGetTaillePhysique(pclCorrecteur, piCommande, piAcces, 0);
  // Only a constant count gets this far, since a varying one has made the type one of those
  // answered by 8 above. An operand of 10 bytes repeated 3 times gives 30, then 31 with the
  // terminator. A null, unreadable, zero or negative count leaves the size of a single copy. The
  // count goes into a local value, so m_clValeur2 is not disturbed.
  if (m_eOp == kREPEAT && m_pclOp2 != nullptr) {
    CAny clCompte;
    m_pclOp2->Evalue(&clCompte);
    int n = 0;
    if (!clCompte.bEstNull() && clCompte.__nCastTo(8, nullptr, 0) < 100 && clCompte.nGetINT(&n) == 0 && n > 0) s *= n;
  }
  if (bTerminateur) s += e == 39 ? 4 : 1;
  // In 64 bits, then bounded: a size never wraps to a small one.
  return s > INT_MAX ? INT_MAX : static_cast<long>(s);
}

// ---- Check.

bool CFonctionChaine2::bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) {
  if (!COpExpression::bVerifie(pclCorrecteur, bFlag)) return false;
  // The third operand gets the same check, and the corrector's context is reset after it so that
  // nothing it left there reaches what is checked next.
  if (m_pclOp3 != nullptr) {
    if (!m_pclOp3->bVerifie(pclCorrecteur, bFlag)) return false;
    pclCorrecteur->RAZContexte();
  }
  if (m_eOp == kCONVERT || m_eOp == kCONVERT_USING) {
    // Only CONVERT has a code-page name as third operand; for CONVERT USING the null entry is
    // skipped. Names that are not literals are left to nCodePageDe at evaluation, and a null
    // literal passes because it simply makes the result null.
    for (COpExpression* pcl : {m_pclOp2, m_eOp == kCONVERT ? m_pclOp3 : nullptr}) {
      if (pcl == nullptr || pcl->eGetOperateur() != op::kLITTERAL) continue;
      CAny* pclValeur = pcl->pclGetValeur();
      if (pclValeur == nullptr || pclValeur->bEstNull()) continue;
      const std::string s = sTexteChaine2<char>(*pclValeur);
      if (s_nCodePage(s.c_str()) != 0) continue;
      CXYString<wchar_t> sNom;
      sNom.nAffecteConversionExplicite(CXYString<char>(s.c_str()), 1252);
      pclCorrecteur->pclGetErreur()->bLeveErreur(79, pcl->clGetTokenExpression().stGetPosition(), sNom.pszGet());
      return false;
    }
  }
  // Computes the type while the corrector is at hand. Evalue later asks for it with a null
  // corrector and then finds the kept value.
  eGetTypeQB(pclCorrecteur, m_piCommande, nullptr);
  return true;
}

// ---- Evaluation.

void CFonctionChaine2::__EvalueRepeat(CAny* pclResultat, bool bLarge) {
  const u16 wType = bLarge ? 16 : 19;
  m_pclOp1->Evalue(&m_clValeur1);
  m_pclOp2->Evalue(&m_clValeur2);
  if (m_clValeur1.bEstNull() || m_clValeur2.bEstNull()) return SetNullChaine2(pclResultat, wType);
  const long long n = nEntierChaine2(m_clValeur2);
  // The argument of the lambda serves only to carry the character type, so one body builds both
  // the narrow and the wide result.
  auto Repete = [&](auto cType) {
    using T = decltype(cType);
    const std::basic_string<T> s = sTexteChaine2<T>(m_clValeur1);
    std::basic_string<T> sSortie;
    // A count below 1 gives an empty text, not a null. Testing for an empty text here also spares
    // a loop of n turns that would append nothing.
    if (n >= 1 && !s.empty()) {
      // n times the length, in 64 bits: past the longest string, the
      // allocation error.
      const unsigned long long nTotal = static_cast<unsigned long long>(n) * s.size();
      if (nTotal > static_cast<unsigned long long>(CFonctionChaine::kTAILLE_MAX_CHAINE) / sizeof(T))
        throw std::bad_alloc();
      sSortie.reserve(static_cast<std::size_t>(nTotal));
      for (long long i = 0; i < n; ++i) sSortie.append(s);
    }
    SetTexteChaine2(pclResultat, sSortie);
  };
  if (bLarge) Repete(wchar_t{});
  else Repete(char{});
}

void CFonctionChaine2::__EvalueSplitPart(CAny* pclResultat, bool bLarge) {
  const u16 wType = bLarge ? 16 : 19;
  m_pclOp1->Evalue(&m_clValeur1);
  m_pclOp2->Evalue(&m_clValeur2);
  if (m_clValeur1.bEstNull() || m_clValeur2.bEstNull() || m_pclOp3 == nullptr) return SetNullChaine2(pclResultat, wType);
  // The caller's value serves as scratch for the field number, which saves a third operand value.
  // It must be read into k before anything is written to the result.
  m_pclOp3->Evalue(pclResultat);
  if (pclResultat->bEstNull()) return SetNullChaine2(pclResultat, wType);
  const long long k = nEntierChaine2(*pclResultat);
  if (k < 1) return SetNullChaine2(pclResultat, wType);
  auto Extrait = [&](auto cType) {
    using T = decltype(cType);
    const std::basic_string<T> s = sTexteChaine2<T>(m_clValeur1);
    const std::basic_string<T> sSep = sTexteChaine2<T>(m_clValeur2);
    std::basic_string<T> sChamp;
    // An empty delimiter cuts nothing: field 1 is the whole text and later fields are empty. It
    // needs its own branch because find would match it at nDebut each time and the search would
    // not move forward.
    if (sSep.empty()) {
      if (k == 1) sChamp = s;
    } else {
      std::size_t nDebut = 0;
      // With "a,b,c", delimiter "," and k = 2, the first turn finds 1 and moves nDebut to 2, the
      // second finds 3 and takes one character, "b". For k = 3 no delimiter follows, so the field
      // runs to the end, "c". For k = 4 the loop stops at the third turn and the field stays
      // empty, not null.
      for (long long i = 1;; ++i) {
        const std::size_t nFin = s.find(sSep, nDebut);
        if (i == k) {
          sChamp = s.substr(nDebut, nFin == std::basic_string<T>::npos ? std::basic_string<T>::npos : nFin - nDebut);
          break;
        }
        if (nFin == std::basic_string<T>::npos) break;
        nDebut = nFin + sSep.size();
      }
    }
    SetTexteChaine2(pclResultat, sChamp);
  };
  if (bLarge) Extrait(wchar_t{});
  else Extrait(char{});
}

void CFonctionChaine2::__EvalueConvert(CAny* pclResultat) {
  m_pclOp1->Evalue(&m_clValeur1);
  m_pclOp2->Evalue(&m_clValeur2);
  if (m_clValeur1.bEstNull() || m_clValeur2.bEstNull()) return SetNullChaine2(pclResultat, 28);
  unsigned nSource = 0;
  // The second operand is the target for USING but the source for CONVERT, so the page read here
  // is moved to nSource below when a third operand gives the real target. CONVERT(x, 'latin1',
  // 'utf8') first has nCible = 28591, then nSource = 28591 and nCible = 65001.
  unsigned nCible = nCodePageDe(m_clValeur2);
  if (m_eOp == kCONVERT) {
    if (m_pclOp3 == nullptr) return SetNullChaine2(pclResultat, 28);
    // m_clValeur2 is reused for the target name, which is possible only because the source name
    // has already been reduced to its number.
    m_pclOp3->Evalue(&m_clValeur2);
    if (m_clValeur2.bEstNull()) return SetNullChaine2(pclResultat, 28);
    nSource = nCible;
    nCible = nCodePageDe(m_clValeur2);
  } else {
    nSource = static_cast<unsigned>(STR_nGetCurrentCodePage());
  }
  const u16 wType = m_clValeur1.nGetTypeCode();
  // For USING, the operand's item type counts as well as the type of the value: an operand of type
  // 39 or 40 is read as wide text even when its value came in another form.
  const u32 eOperande = m_pclOp1->eGetTypeQB();
  // Wide text is Unicode whatever the source named: its characters are
  // encoded into the target.
  const bool bUnicode = wType == 16 || wType == 110 || (m_eOp == kCONVERT_USING && (eOperande == 39 || eOperande == 40));
  CKLBIN clResultat;
  if (bUnicode) {
    const std::wstring s = sTexteChaine2<wchar_t>(m_clValeur1);
    // An empty text is not converted and gives an empty binary value, so it cannot raise the
    // conversion error.
    if (!s.empty() &&
        clResultat.nAffecteToANSI(s.data(), static_cast<int>(s.size()), static_cast<int>(nCible), 0, nullptr, nullptr,
                                  0) >= 100)
      xThrowErrorSQL(20, 2, ERRSQL_PAGE_CODE, std::to_wstring(nCible).c_str());
  } else {
    std::string sOctets;
    // A binary value gives its bytes as they are, with nSource telling how to read them; another
    // value is first written out as 8-bit text. A binary value without a buffer counts as empty.
    if (wType == 28) {
      const CKLBIN& cl = *static_cast<const CKLBIN*>(m_clValeur1.pGetValeur());
      if (cl.pbyGet() != nullptr)
        sOctets.assign(reinterpret_cast<const char*>(cl.pbyGet()), static_cast<std::size_t>(cl.nGetTaille()));
    } else {
      sOctets = sTexteChaine2<char>(m_clValeur1);
    }
    if (!sOctets.empty() &&
        clResultat.nAffecteANSIToANSI(sOctets.data(), static_cast<int>(sOctets.size()), static_cast<int>(nSource),
                                      static_cast<int>(nCible)) >= 100)
      xThrowErrorSQL(20, 2, ERRSQL_PAGE_CODE, std::to_wstring(nSource).c_str());
  }
  SetChaine2(pclResultat, 28, clResultat);
}

void CFonctionChaine2::Evalue(CAny* pclResultat) {
  // With a missing operand the caller's value is left untouched, neither set to null nor given a
  // type.
  if (m_pclOp1 == nullptr || m_pclOp2 == nullptr) return;
  const u32 e = eGetTypeQB(nullptr, m_piCommande, nullptr);
  const bool bLarge = e == 39 || e == 40;
  switch (m_eOp) {
    case kREPEAT: __EvalueRepeat(pclResultat, bLarge); return;
    case kSPLIT_PART: __EvalueSplitPart(pclResultat, bLarge); return;
    case kCONVERT: case kCONVERT_USING: __EvalueConvert(pclResultat); return;
    default: return;
  }
}

// The node's value is created at the first evaluation and reused afterwards. A null result still
// returns true, so the caller has to look at the value itself.
bool CFonctionChaine2::bEvalue() {
  if (m_pclValeur == nullptr) m_pclValeur = new CAny();
  Evalue(m_pclValeur);
  return true;
}

// Each call evaluates again, and the pointer returned is the node's own value: the next call
// overwrites what it points to.
CAny* CFonctionChaine2::pclGetValeur() {
  bEvalue();
  return m_pclValeur;
}

// ---- Text.

void CFonctionChaine2::__Texte(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces, CTabValParser* pclValeurs,
                               bool bNormal) const {
  // Both renderings share this body: the normalised text uses pclValeurs, the SQL text uses
  // piAcces, and the caller passes null for the one not used.
  auto Op = [&](COpExpression* pcl) {
    if (pcl == nullptr) return;
    if (bNormal) pcl->vxNormalize(pclSortie, pclValeurs);
    else pcl->vbGetSQL(pclSortie, piAcces);
  };
  ConcatChaine2(pclSortie, s_pszTexte(m_eOp));
  ConcatChaine2(pclSortie, L"(");
  Op(m_pclOp1);
  // The separator is the only thing that tells the USING form apart in the operand list; a third
  // operand, when there is one, follows after a comma.
  ConcatChaine2(pclSortie, m_eOp == kCONVERT_USING ? L" USING " : L",");
  Op(m_pclOp2);
  if (m_pclOp3 != nullptr) {
    ConcatChaine2(pclSortie, L",");
    Op(m_pclOp3);
  }
  ConcatChaine2(pclSortie, L" )");
}

bool CFonctionChaine2::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  __Texte(pclSortie, piAcces, nullptr, false);
  return true;
}

void CFonctionChaine2::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  ConcatChaine2(pclSortie, L" ");
  __Texte(pclSortie, nullptr, pclValeurs, true);
}

// ---- Equality, parameters, key columns.

bool CFonctionChaine2::operator==(const COpExpression& other) const {
  if (m_eOp != other.eGetOperateur()) return false;
  const auto* pcl = dynamic_cast<const CFonctionChaine2*>(&other);
  if (pcl == nullptr) return false;
  // Two missing operands are equal, a missing one and a present one are not. The order of operands
  // counts.
  auto Egaux = [](const COpExpression* a, const COpExpression* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return *a == *b;
  };
  return Egaux(m_pclOp1, pcl->m_pclOp1) && Egaux(m_pclOp2, pcl->m_pclOp2) && Egaux(m_pclOp3, pcl->m_pclOp3);
}

COpExpression* CFonctionChaine2::pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                                      signed char bFlag) {
  // The base goes first, and its failure leaves the third operand untouched. That operand is
  // passed by the address of its slot because replacing a parameter may put another node there; a
  // slot left empty counts as a failure too.
  if (COpExpression::pclRemplaceParametre(clParametres, pclErreur, bFlag) == nullptr) return nullptr;
  if (m_pclOp3 != nullptr &&
      (!bRemplaceParametreComplet(&m_pclOp3, clParametres, pclErreur, bFlag) || m_pclOp3 == nullptr))
    return nullptr;
  return this;
}

COpColonne* CFonctionChaine2::pclGetBestColonne(IDataAccess* piAcces) {
  COpColonne* pcl = COpExpression::pclGetBestColonne(piAcces);
  // The best column of the base's operands competes with that of the third, so a column used only
  // there is still considered.
  if (m_pclOp3 != nullptr) pcl = COpColonne::sBestColonne(pcl, m_pclOp3->pclGetBestColonne(piAcces), piAcces);
  return pcl;
}

void CFonctionChaine2::vxAjouteBorneInfiniePourChaqueColonne(IDataAccess* piAcces, CPreFilter* pclFiltre,
                                                             CHashTableBounce* pclDejaVus) {
  COpExpression::vxAjouteBorneInfiniePourChaqueColonne(piAcces, pclFiltre, pclDejaVus);
  if (m_pclOp3 != nullptr) m_pclOp3->vxAjouteBorneInfiniePourChaqueColonne(piAcces, pclFiltre, pclDejaVus);
}

// ---- Copies.

COpExpression* CFonctionChaine2::Duplique(signed char b1, signed char b2) const {
  // Each duplicate is held here until the new node holds it, so that a
  // failure part way frees what was made.
  COpExpression* tab[3] = {m_pclOp1, m_pclOp2, m_pclOp3};
  // The slots start null, so a failure at the second duplicate releases the first and finds
  // nothing in the others.
  COpExpression* tabDoubles[3] = {};
  CFonctionChaine2* pcl = nullptr;
  try {
    for (int i = 0; i < 3; ++i) {
      if (tab[i] != nullptr) tabDoubles[i] = s_pclPrend(tab[i]->Duplique(b1, b2));
    }
    pcl = new CFonctionChaine2(m_eOp, tabDoubles[0], tabDoubles[1], tabDoubles[2], m_piCommande);
  } catch (...) {
    for (COpExpression* pclDouble : tabDoubles) s_Libere(pclDouble);
    throw;
  }
  // The new node's constructor has taken its own hold on the operands, so the holds taken here are
  // given back on success as well; keeping them would leak the duplicates.
  for (COpExpression* pclDouble : tabDoubles) s_Libere(pclDouble);
  DuplicationVers(pcl);
  return pcl;
}

void CFonctionChaine2::vxCopyContext(CContext* pclContexte, CFonctionChaine2* pclSource, CHashTableBounce* pclCopies,
                                     ICopyContextInfo* piInfo, unsigned nFlags) {
  COpExpression::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  // The slot is overwritten without releasing what it held, so the node must still be without a
  // third operand, as the newly built one in vxpclCopyContext is. The copy goes through pclCopies
  // like the rest of the context copy.
  m_pclOp3 = s_pclPrend(s_pclCopieOperande(pclSource->m_pclOp3, pclContexte, pclCopies, piInfo, nFlags));
}

COpExpression* CFonctionChaine2::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                  ICopyContextInfo* piInfo, unsigned nFlags) {
  return s_pclCopieContexteDans<CFonctionChaine2>(this, new CFonctionChaine2(), pclContexte, pclCopies, piInfo,
                                                  nFlags);
}

}  // namespace vj
