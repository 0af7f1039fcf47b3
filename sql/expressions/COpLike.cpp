/*
 * Evaluates LIKE and NOT LIKE, whose pattern is either a text held as written between its quotes
 * or an expression still waiting for its value. pclRemplaceParametre turns such an expression into
 * text and must run before Evalue, which throws on a pattern that has no text yet. The first
 * evaluation that needs it prepares the pattern for 8-bit or for wide matching and keeps the
 * result in the node, so later rows only convert, map and match their own text. vbApresLiaison can
 * replace the node by plain comparisons when the column's key compares texts as this LIKE does.
 * The remaining methods write the node back as text, compare it and copy it.
 */
#include "sql/expressions/COpLike.h"

#include <cstdlib>
#include <cwchar>
#include <memory>
#include <vector>

#include "include/IQBUtil.h"
#include "include/IUnicodeManager.h"
#include "db/items/CItem.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/expressions/COpParametre.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "sql/parser/TypesQB.h"
#include "util/any/CTabValParser.h"
#include "util/platform/Escapes.h"
#include "util/strings/CXYString.h"
#include "util/strings/CodePages.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {

namespace {

// The target usually still holds the tested value, since Evalue uses its result as working
// storage. Type, value and flags are therefore all set again.
void SetBooleen(CAny* pcl, bool b) {
  pcl->__SetType(1);
  *static_cast<i32*>(pcl->pGetValeur()) = b ? 1 : 0;
  pcl->SetFlags(0);
}

// A literal holding the pattern text (type 110).
COpExpression* pclLitteralFormat(const std::wstring& s) {
  auto* pcl = new CAny();
  pcl->__SetType(110);
  // The length is in bytes and leaves out the terminator: "ab%" gives 3 * sizeof(wchar_t).
  pcl->pclGetKind()->SetValue(s.c_str(), static_cast<unsigned long>(s.size() * sizeof(wchar_t)));
  pcl->SetFlags(0);
  auto* pclLitteral = new COpLitteral(pcl, 0);
  // The literal is returned with one reference already taken for the caller; the destructor of
  // COpLike gives it back.
  pclLitteral->dwAddRef();
  return pclLitteral;
}

}  // namespace

// ---- Construction.

COpLike::COpLike(COpExpression* pclTeste, bool bLike, const wchar_t* pszFormat, ICommandeForOp* piCommande,
                 bool bCaseSensitive, eOPEXPRESSION eSpecial)
    : COpExpression(op::kLIKE, pclTeste, nullptr, piCommande), m_bCaseSensitive(bCaseSensitive), m_eSpecial(eSpecial) {
  if (!bLike) m_byFlagsB |= kB_NEGATION;
  // The text is stored unread. That is why the constructor that delegates here can set the escape
  // character afterwards: the pattern is first interpreted in __bPrepare.
  __InitFormat(pszFormat);
}

COpLike::COpLike(COpExpression* pclTeste, bool bLike, const wchar_t* pszFormat, wchar_t cEscape,
                 ICommandeForOp* piCommande, bool bCaseSensitive, eOPEXPRESSION eSpecial)
    : COpLike(pclTeste, bLike, pszFormat, piCommande, bCaseSensitive, eSpecial) {
  m_cEscape = cEscape;
  m_bEscapeDonne = true;
}

COpLike::COpLike(COpExpression* pclTeste, bool bLike, COpExpression* pclFormat, ICommandeForOp* piCommande,
                 bool bCaseSensitive, eOPEXPRESSION eSpecial)
    : COpExpression(op::kLIKE, pclTeste, nullptr, piCommande),
      m_bCaseSensitive(bCaseSensitive),
      m_pclFormatExpression(s_pclPrend(pclFormat)),
      m_eSpecial(eSpecial) {
  // m_bAFormat is not set here, so the node cannot be evaluated until pclRemplaceParametre has
  // produced a text.
  if (!bLike) m_byFlagsB |= kB_NEGATION;
}

COpLike::COpLike(COpExpression* pclTeste, bool bLike, COpExpression* pclFormat, wchar_t cEscape,
                 ICommandeForOp* piCommande, bool bCaseSensitive, eOPEXPRESSION eSpecial)
    : COpLike(pclTeste, bLike, pclFormat, piCommande, bCaseSensitive, eSpecial) {
  m_cEscape = cEscape;
  m_bEscapeDonne = true;
}

COpLike::COpLike() { m_eOp = op::kLIKE; }

COpLike::~COpLike() {
  // A node built from a text owns a literal, one built from an expression owns that expression;
  // each is released here.
  s_Libere(m_pclFormatExpression);
  if (m_pclFormatLitteral != nullptr) m_pclFormatLitteral->dwRelease();
}

void COpLike::__InitFormat(const wchar_t* pszFormat) {
  // A null pointer leaves the node without a pattern, which differs from an empty text: "" is a
  // real pattern and matches only an empty value.
  if (pszFormat == nullptr) return;
  m_bAFormat = true;
  m_sFormat = pszFormat;
  m_pclFormatLitteral = pclLitteralFormat(m_sFormat);
}

void COpLike::SetPositionFormat(CInfoToken* pcl) {
  if (m_pclFormatLitteral == nullptr || pcl == nullptr) return;
  // Works on a copy, so the caller's token keeps its line numbers while the literal's are zero.
  // Nothing happens when the pattern is an expression, as there is no literal to place.
  CInfoToken cl = *pcl;
  cl.nLigneDebut = cl.nLigneFin = 0;
  m_pclFormatLitteral->SetTokenExpression(&cl);
}

COpLitteral* COpLike::pclLikeFormatExpression() const { return static_cast<COpLitteral*>(m_pclFormatLitteral); }

// Cursor 0 the tested expression, 1 the pattern literal, else the pattern
// expression.
const COpExpression* COpLike::vpclGetOperande(unsigned int& n) const {
  // The cursor moves on even when a slot is empty, and the same call then tries the next slot.
  // Without a tested expression, a call with n = 0 returns the pattern and leaves n at 2, so null
  // means only that the iteration is over.
  if (n == 0) {
    ++n;
    if (m_pclOp1 != nullptr) return m_pclOp1;
  }
  if (n == 1) {
    ++n;
    if (m_pclFormatLitteral != nullptr) return m_pclFormatLitteral;
    if (m_pclFormatExpression != nullptr) return m_pclFormatExpression;
  }
  return nullptr;
}

// Same order as the const form, but gives the address of the slot so that the caller can put
// another expression in its place. The two must stay in step.
COpExpression** COpLike::vppclGetOperande(unsigned int& n) {
  if (n == 0) {
    ++n;
    if (m_pclOp1 != nullptr) return &m_pclOp1;
  }
  if (n == 1) {
    ++n;
    if (m_pclFormatLitteral != nullptr) return &m_pclFormatLitteral;
    if (m_pclFormatExpression != nullptr) return &m_pclFormatExpression;
  }
  return nullptr;
}

// ---- Matching.

template <typename T>
COpLike::eMATCH COpLike::s_eMatch(const T* t, const T* tFin, const T* p, const T* pFin, T e) {
  // Walks text and pattern together and recurses only after a %. kMISMATCH means that a later
  // start in the text may still succeed; kABORT means that the text ran out first, so no later
  // start can. Text "aab" with "%ab": the start at 0 fails on the second character, the start at 1
  // matches.
  while (t < tFin && p < pFin) {
    const T c = *p;
    // An escape counts only before %, _ or itself; before another character, or at the end of the
    // pattern, it is an ordinary character. This test must come before the wildcard test, or an
    // escaped % would be read as a wildcard.
    if (c == e && p + 1 < pFin && (p[1] == T('%') || p[1] == T('_') || p[1] == e)) {
      if (*t != p[1]) return kMISMATCH;
      ++t;
      p += 2;
      continue;
    }
    if (c == T('%')) {
      while (p < pFin && *p == T('%')) ++p;
      // A % that ends the pattern accepts whatever is left of the text.
      if (p == pFin) return kMATCH;
      const T d = *p;
      // The next pattern character serves as a quick filter for possible starts. It cannot when it
      // is _ (any character fits) or the escape (the character to find is the one after it), so
      // then each position is tried.
      const bool bToute = d == e || d == T('_');
      for (; t < tFin; ++t) {
        if (!bToute && *t != d) continue;
        const eMATCH r = s_eMatch(t, tFin, p, pFin, e);
        // kABORT is passed straight up. Text "ab" with "%abc": the start at 0 uses up the text
        // with "c" still to match, and a start at 1 would have even less text.
        if (r != kMISMATCH) return r;
      }
      return kABORT;
    }
    if (c != T('_') && c != *t) return kMISMATCH;
    ++t;
    ++p;
  }
  // The pattern is used up but text remains: an earlier % may still absorb more, hence kMISMATCH
  // and not kABORT.
  if (t < tFin) return kMISMATCH;
  while (p < pFin && *p == T('%')) ++p;
  // With the text used up, only % can still match, since it accepts nothing at all. Anything else
  // left in the pattern is a kABORT.
  return p < pFin ? kABORT : kMATCH;
}

template <typename T>
bool COpLike::s_bMotifContient(const std::basic_string<T>& sMotif, T e, std::basic_string<T>* psAiguille) {
  // Recognises patterns of the form %needle%, which a plain substring search answers without the
  // recursive match. The needle may hold escaped wildcards but no free _ and no free % inside.
  const std::size_t n = sMotif.size();
  // With % as the escape a run of % is no run of wildcards (%% is one
  // literal %): only the recursive match reads such a pattern.
  if (e == T('%')) return false;
  if (n == 0 || sMotif[0] != T('%') || sMotif[n - 1] != T('%')) return false;
  std::size_t i = 0;
  while (i < n && sMotif[i] == T('%')) ++i;
  const std::size_t nDebut = i;
  while (i < n && sMotif[i] != T('%')) {
    if (sMotif[i] == e && i + 1 < n) {
      i += 2;
      continue;
    }
    if (sMotif[i] == T('_')) return false;
    ++i;
  }
  const std::size_t nFin = i;
  // Only % may follow the run, and at least one.
  if (nDebut != n && nFin == n) return false;
  for (; i < n; ++i) {
    if (sMotif[i] != T('%')) return false;
  }
  if (psAiguille != nullptr) {
    std::basic_string<T> s = sMotif.substr(nDebut, nFin - nDebut);
    PurgeEscape(s.data(), e);
    // The escapes are removed in place, so the string's size is taken again from its terminator.
    s.resize(std::char_traits<T>::length(s.c_str()));
    *psAiguille = s;
  }
  return true;
}

// The templates are defined in this source file, so the two character widths are instantiated here
// for callers elsewhere.
template COpLike::eMATCH COpLike::s_eMatch<char>(const char*, const char*, const char*, const char*, char);
template COpLike::eMATCH COpLike::s_eMatch<wchar_t>(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                                                    wchar_t);
template bool COpLike::s_bMotifContient<char>(const std::string&, char, std::string*);
template bool COpLike::s_bMotifContient<wchar_t>(const std::wstring&, wchar_t, std::wstring*);

// ---- Mapping to capitals without accents.

std::wstring COpLike::__sMappe(const std::wstring& s) {
  // Uses the library's Unicode manager when there is one, else the standard map table. Text and
  // pattern both pass through here, which keeps them comparable.
  IQBUtil* piUtil = CSQLManager::s_piGetQBUtil();
  IUnicodeManager* piUnicode = piUtil != nullptr ? piUtil->piGetUnicodeManager() : nullptr;
  if (piUnicode != nullptr) {
    const unsigned n = static_cast<unsigned>(s.size());
    const int nTaille = piUnicode->nMapStringSizeW(s.c_str(), n, false, true, IUnicodeManager::CASE_MAJUSCULE);
    // The size is asked for first because mapping may change the length. The extra zeroed element
    // keeps the buffer terminated, which the construction from tab.data() relies on.
    std::vector<wchar_t> tab(static_cast<std::size_t>(nTaille > 0 ? nTaille : 0) + 1, 0);
    piUnicode->MapStringW(tab.data(), static_cast<unsigned>(tab.size()), s.c_str(), n, false, true,
                          IUnicodeManager::CASE_MAJUSCULE);
    return std::wstring(tab.data());
  }
  wchar_t* psz = nullptr;
  STR_nCreateMapString(STRMAP_STANDARD, &psz, s.c_str());
  if (psz == nullptr) throw std::bad_alloc();
  std::wstring r(psz);
  // The map function allocates the buffer and leaves it to the caller, who releases it with free.
  std::free(psz);
  return r;
}

std::string COpLike::__sMappe(const std::string& s) {
  char* psz = nullptr;
  STR_nCreateMapString(STRMAP_STANDARD, &psz, s.c_str());
  if (psz == nullptr) throw std::bad_alloc();
  std::string r(psz);
  std::free(psz);
  return r;
}

template <typename T>
std::basic_string<T> COpLike::__sMappeMotif(const std::basic_string<T>& s, T e) {
  // Maps only the literal runs between wildcards; the wildcards and the escapes before them are
  // copied unchanged. This lets s_eMatch read the mapped pattern with the same escape character as
  // the written one.
  std::basic_string<T> r;
  std::basic_string<T> sSuite;
  r.reserve(s.size() + 4);
  const auto Vide = [&] {
    if (sSuite.empty()) return;
    for (const T c : __sMappe(sSuite)) {
      // Mapping can turn an ordinary letter into the escape character, which then has to be
      // doubled to stay a literal. With 'A' as the escape, 'xa%' becomes 'XAA%': X, a literal A,
      // then the wildcard. Undoubled, 'XA%' would ask for a literal percent sign.
      if (c == e) r.push_back(e);
      r.push_back(c);
    }
    sSuite.clear();
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const T c = s[i];
    const T d = i + 1 < s.size() ? s[i + 1] : T(0);
    // As the match reads them: an escape before %, _ or itself first.
    if (c == e && i + 1 < s.size() && (d == T('%') || d == T('_') || d == e)) {
      ++i;
      if (d == e) {
        sSuite.push_back(e);  // a literal escape character, mapped as text
        continue;
      }
      // The pending run is flushed before the wildcard is written, otherwise the order of the
      // pattern would change.
      Vide();
      r.push_back(e);
      r.push_back(d);
    } else if (c == T('%') || c == T('_')) {
      Vide();
      r.push_back(c);
    } else {
      sSuite.push_back(c);
    }
  }
  // Text after the last wildcard is still pending here.
  Vide();
  return r;
}

template std::string COpLike::__sMappeMotif<char>(const std::string&, char);
template std::wstring COpLike::__sMappeMotif<wchar_t>(const std::wstring&, wchar_t);

namespace {

std::wstring TexteLarge(const CAny& cl) {
  CXYString<wchar_t> s;
  cl.__nFillString(&s, nullptr);
  // Built from the reported length, not up to the terminator, so a zero character inside the value
  // is kept.
  return std::wstring(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur()));
}

std::string Texte8(const CAny& cl) {
  CXYString<char> s;
  cl.__nFillString(&s, nullptr);
  return std::string(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur()));
}

// Code pages in which one character may take several bytes: UTF-8 and the
// Asian pages (double-byte, EUC, GB18030, ISO-2022-JP).
bool bPageMultiOctet(unsigned int nPage) {
  switch (nPage) {
    case 932: case 936: case 949: case 950: case 1361: case 20932: case 20936: case 50220: case 51949:
    case 54936: case 65001:
      return true;
    default:
      return false;
  }
}

// The characters of an 8-bit text of that code page; false when its bytes
// do not convert (the text is then matched byte by byte).
bool bTexteDePage(const std::string& s8, unsigned int nPage, std::wstring* ps) {
  ps->clear();
  // An empty text is settled first, because MultiByteToWideChar fails on a length of zero and the
  // text would be taken for one that does not convert.
  if (s8.empty()) return true;
  const int n8 = static_cast<int>(s8.size());
  // The first call only measures; the second must fill exactly that many characters.
  const int n = MultiByteToWideChar(nPage, kMBStrict, s8.data(), n8, nullptr, 0);
  if (n <= 0) return false;
  ps->resize(static_cast<std::size_t>(n));
  if (MultiByteToWideChar(nPage, kMBStrict, s8.data(), n8, ps->data(), n) != n) return false;
  return true;
}

// The pattern text in the width of the match: 8-bit in the current code
// page.
void Convertit(const std::wstring& s, std::wstring* ps) { *ps = s; }
void Convertit(const std::wstring& s, std::string* ps) {
  const CXYString<wchar_t> sLarge(s.c_str());
  CAny cl;
  cl.__SetType(16);
  cl.pclGetKind()->SetValue(&sLarge);
  cl.SetFlags(0);
  *ps = Texte8(cl);
}

}  // namespace

std::wstring COpLike::s_sMotifDuTexte(const std::wstring& sEntreQuotes, wchar_t e) {
  std::wstring s = sEntreQuotes;
  // Doubled backslashes in the written text become one when another character is the escape:
  // 'a\\b' is then a, one backslash, b. With the backslash as escape the pair is left alone,
  // because the match itself reads it as one literal backslash.
  if (e != L'\\') {
    std::wstring t;
    t.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
      t.push_back(s[i]);
      // Skipping the second of a pair means that four backslashes give two, not one.
      if (s[i] == L'\\' && i + 1 < s.size() && s[i + 1] == L'\\') ++i;
    }
    s = t;
  }
  PurgeQuote(s.data(), 1);
  // Quotes are purged in place, so the size is taken again from the terminator.
  s.resize(std::char_traits<wchar_t>::length(s.c_str()));
  return s;
}

template <typename T>
bool COpLike::__bPrepare(std::basic_string<T>* psMotif, T* pcEscape, bool* pbContient) {
  std::basic_string<T> s;
  Convertit(s_sMotifDuTexte(m_sFormat, m_cEscape), &s);
  T e;
  {
    // The escape goes through the same conversion as the pattern, so the two compare equal in the
    // 8-bit form. Only the first unit is kept, and an empty conversion falls back to the
    // backslash.
    std::basic_string<T> sEscape;
    Convertit(std::wstring(1, m_cEscape), &sEscape);
    e = sEscape.empty() ? T('\\') : sEscape[0];
  }
  std::basic_string<T> sAiguille;
  *pbContient = s_bMotifContient(s, e, &sAiguille);
  // From here on the pattern is a bare needle, to be searched for and not matched; *pbContient
  // must stay with it.
  if (*pbContient) s = sAiguille;
  // A needle holds no escape: mapped whole. Otherwise the escapes are read
  // in the pattern as written, before mapping: mapping the escape with the
  // pattern made a capital of an escape letter an escape too ('xA%' ESCAPE
  // 'a' a literal %), and the letter itself no escape when mapping changed
  // it apart from the pattern's.
  if (!m_bCaseSensitive) s = *pbContient ? __sMappe(s) : __sMappeMotif(s, e);
  *psMotif = s;
  *pcEscape = e;
  // The callers store this result in their prepared flag, which keeps the work from being done
  // again on the next row.
  return true;
}

template <typename T>
bool COpLike::__bCorrespond(const std::basic_string<T>& sTexte, const std::basic_string<T>& sMotif, T cEscape,
                            bool bContient) const {
  // An empty needle, from a pattern of only %, is found at position 0 of any text, the empty one
  // included.
  if (bContient) return sTexte.find(sMotif) != std::basic_string<T>::npos;
  const T* t = sTexte.data();
  const T* p = sMotif.data();
  return s_eMatch(t, t + sTexte.size(), p, p + sMotif.size(), cEscape) == kMATCH;
}

// ---- Evaluation.

void COpLike::Evalue(CAny* pclResultat) {
  // Without a tested expression the answer is false, for NOT LIKE as well, since the negation is
  // applied only at the end.
  if (m_pclOp1 == nullptr) return SetBooleen(pclResultat, false);
  m_pclOp1->Evalue(pclResultat);
  // Leaves before the negation is applied, so NOT LIKE on a NULL value or with a NULL pattern is
  // NULL too and not true.
  if (pclResultat->bEstNull() || pclResultat->nGetTypeCode() == 0 || m_bMotifNull)
    return _SetResultatBOOLNull(pclResultat, nullptr);
  // A pattern still an expression was never replaced by its value.
  if (!m_bAFormat) xThrowErrorSQL(35, 203, ERRSQL_INTERNE, L"LIKE pattern without value");
  bool bResultat;
  const u32 eType = m_pclOp1->eGetTypeQB();
  if (eType == 39 || eType == 40) {
    std::wstring s = TexteLarge(*pclResultat);
    if (!m_bCaseSensitive) s = __sMappe(s);
    // Prepared at the first row that needs the wide form. Code that changes m_sFormat later has to
    // reset the flag, as pclRemplaceParametre does, or the old pattern would go on being matched.
    if (!m_bPrepareW) m_bPrepareW = __bPrepare(&m_sMotifW, &m_cEscapeW, &m_bContientW);
    bResultat = __bCorrespond(s, m_sMotifW, m_cEscapeW, m_bContientW);
  } else {
    std::string s = Texte8(*pclResultat);
    // In a code page whose characters take several bytes, the text is
    // matched as its characters against the wide pattern: `_` stands for one
    // character, not one byte, and no byte inside a character (a second byte
    // 0x5C or 0x5F of a double-byte character) reads as the escape or a
    // wildcard.
    const unsigned int nPage = nGetCodePageCourant();
    std::wstring sLarge;
    // One node may use both prepared forms: in a multi-byte page, a row whose bytes do not convert
    // falls through to the byte match, while the other rows use the wide pattern.
    if (bPageMultiOctet(nPage) && bTexteDePage(s, nPage, &sLarge)) {
      if (!m_bCaseSensitive) sLarge = __sMappe(sLarge);
      if (!m_bPrepareW) m_bPrepareW = __bPrepare(&m_sMotifW, &m_cEscapeW, &m_bContientW);
      bResultat = __bCorrespond(sLarge, m_sMotifW, m_cEscapeW, m_bContientW);
    } else {
      if (!m_bCaseSensitive) s = __sMappe(s);
      if (!m_bPrepare8) m_bPrepare8 = __bPrepare(&m_sMotif8, &m_cEscape8, &m_bContient8);
      bResultat = __bCorrespond(s, m_sMotif8, m_cEscape8, m_bContient8);
    }
  }
  SetBooleen(pclResultat, bNegation() ? !bResultat : bResultat);
}

bool COpLike::bEvalue() {
  // The unique_ptr frees the value if Evalue throws; after that, ownership passes to SetValeur.
  auto pcl = std::make_unique<CAny>();
  Evalue(pcl.get());
  SetValeur(pcl.release());
  return true;
}

// ---- Parameters.

COpExpression* COpLike::pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                             signed char bFlag) {
  // A null return tells the caller that this node no longer stands, either because a replacement
  // failed or because an operand dropped out.
  if (m_pclOp1 != nullptr && !bRemplaceParametreComplet(&m_pclOp1, clParametres, pclErreur, bFlag)) return nullptr;
  if (m_pclOp1 == nullptr) return nullptr;
  if (m_pclFormatExpression == nullptr) return this;
  // The kind is read before the replacement, which may put another expression in the slot where
  // the parameter was. An expression that is not a parameter counts as kind 0, its value being the
  // whole pattern.
  const int eGenre = m_pclFormatExpression->eGetOperateur() == op::kPARAMETRE
                         ? static_cast<const COpParametre*>(m_pclFormatExpression)->nGetTypeParametre()
                         : 0;
  if (!bRemplaceParametreComplet(&m_pclFormatExpression, clParametres, pclErreur, bFlag)) return nullptr;
  if (m_pclFormatExpression == nullptr) return nullptr;  // no value: the LIKE drops out
  const CAny* pclValeur = m_pclFormatExpression->pclGetValeur();
  if (pclValeur == nullptr || pclValeur->bEstNull()) {
    // A NULL pattern: every result is NULL, as for any NULL operand.
    m_bAFormat = true;
    m_sFormat.clear();
    m_bMotifNull = true;
    s_Libere(m_pclFormatExpression);
    m_pclFormatExpression = nullptr;
    return this;
  }
  // The pattern is a text from now on, whose fixed part nobody computed:
  // the binding leaves it a LIKE.
  m_eForme = kFORME_AUCUNE;
  const std::wstring sValeur = TexteLarge(*pclValeur);
  const bool bEntre = eGenre == 1 || eGenre == 2 || eGenre == 3;
  // Room for each character to be escaped, plus the terminator: a value of 5 characters gets 12
  // elements.
  std::vector<wchar_t> tab(sValeur.size() * 2 + 2, 0);
  Escape(sValeur.c_str(), tab.data(), 1, m_cEscape != L'\\', 1, bEntre, bEntre, 1, bEntre, 1, L'\\', m_cEscape);
  const std::wstring sEchappe(tab.data());
  // The kind says where the % go around the value. For 'ab', kinds 0 and 4 give 'ab', 1 gives
  // 'ab%', 2 gives '%ab%' and 3 gives '%ab'.
  switch (eGenre) {
    case 0: case 4: m_sFormat = sEchappe; break;
    case 1: m_sFormat = sEchappe + L"%"; break;
    case 2: m_sFormat = L"%" + sEchappe + L"%"; break;
    case 3: m_sFormat = L"%" + sEchappe; break;
    default: m_sFormat.clear(); break;
  }
  // Any other kind leaves the node without a pattern, and Evalue then throws.
  m_bAFormat = eGenre >= 0 && eGenre <= 4;
  s_Libere(m_pclFormatExpression);
  m_pclFormatExpression = nullptr;
  // The prepared forms belong to the former text, so the next evaluation has to build them again.
  m_bPrepare8 = m_bPrepareW = false;
  return this;
}

// ---- The rewrite for the local engine.

void COpLike::SetFormeIndexable(eFORME e, const CAny* pclFixe) {
  m_eForme = e;
  if (pclFixe != nullptr) {
    m_clFixe = *pclFixe;
  } else {
    // A null pointer clears the fixed part of an earlier call, so that it cannot be combined with
    // the new form.
    m_clFixe = CAny();
  }
}

bool COpLike::s_bCleCommeLike(u16 wTypeCle, bool bCaseSensitive) {
  constexpr u16 kCLE = CItem::kCLE_PRIMAIRE | CItem::kCLE_UNIQUE | CItem::kCLE_DOUBLONS | CItem::kCLE_COMPOSEE;
  constexpr u16 kIGNORE = CItem::kCLE_IGNORE_CASSE | CItem::kCLE_IGNORE_ACCENTS | CItem::kCLE_IGNORE_PONCTUATION;
  if ((wTypeCle & kCLE) == 0) return false;
  const u16 wVoulu = bCaseSensitive ? 0 : static_cast<u16>(CItem::kCLE_IGNORE_CASSE | CItem::kCLE_IGNORE_ACCENTS);
  // The match must be exact both ways. A LIKE that is not case-sensitive ignores case and accents
  // but not punctuation, so it needs a key with exactly those two bits; a case-sensitive LIKE
  // needs a key with none of the three. Otherwise a key range would select other rows than the
  // LIKE.
  return (wTypeCle & kIGNORE) == wVoulu;
}

bool COpLike::vbApresLiaison(CCorrecteurSql* pclCorrecteur, signed char bFlag, COpExpression** ppclRemplacant) {
  *ppclRemplacant = nullptr;
  // Returning true with no replacement keeps the LIKE as it is, and false is kept for a failed
  // verification. The rewrite applies only to a bare text column whose key compares in the same
  // way.
  if (m_eForme == kFORME_AUCUNE || m_pclOp1 == nullptr || m_pclOp1->eGetOperateur() != op::kCOLONNE) return true;
  if (!bIsQBTypeTexte(m_pclOp1->eGetTypeQB(pclCorrecteur, m_piCommande, nullptr))) return true;
  if (!s_bCleCommeLike(m_pclOp1->vwGetTypeCleColonne(pclCorrecteur), m_bCaseSensitive)) return true;
  const bool bPositif = !bNegation();
  // The two ends: a text's fixed part (P, and P+ its LIKE upper bound) or
  // copies of the parameter.
  COpExpression* pclBas = nullptr;
  COpExpression* pclHaut = nullptr;
  if (m_pclFormatExpression != nullptr) {
    if (m_pclFormatExpression->eGetOperateur() != op::kPARAMETRE) return true;
    // NOT LIKE {p}% stays: its range is not a parameter's.
    if (m_eForme == kFORME_PREFIXE && !bPositif) return true;
    pclBas = m_pclFormatExpression->Duplique(0, 0);
    if (m_eForme == kFORME_PREFIXE) {
      pclHaut = m_pclFormatExpression->Duplique(0, 0);
      // The same parameter supplies both ends; this mark makes the second copy give the upper
      // bound instead of the value itself.
      static_cast<COpParametre*>(pclHaut)->SetBorneSupLike(true);
    }
  } else {
    if (!m_bAFormat || m_bMotifNull || m_clFixe.nGetTypeCode() == 0) return true;
    pclBas = new COpLitteral(m_clFixe, 0, 0);
    CXYString<wchar_t> sFixe;
    m_clFixe.__nFillString(&sFixe, nullptr);
    // An empty prefix has no upper bound: value >= '' (value < '').
    if (m_eForme == kFORME_PREFIXE && sFixe.nGetLongueur() > 0) pclHaut = new COpLitteral(m_clFixe, 1, 0);
  }
  COpExpression* pcl = nullptr;
  // A pattern without wildcards is a plain equality, or an inequality for NOT LIKE.
  if (m_eForme == kFORME_EGALITE) {
    pcl = new COpExpression(bPositif ? op::kEGAL : op::kDIFFERENT, m_pclOp1, pclBas, m_piCommande);
  } else if (pclHaut == nullptr) {
    pcl = new COpExpression(bPositif ? op::kSUP_EGAL : op::kINFERIEUR, m_pclOp1, pclBas, m_piCommande);
  } else {
    // (V >= P) AND (value < P+); NOT LIKE: (V < P) OR (value >= P+).
    auto* pclG = new COpExpression(bPositif ? op::kSUP_EGAL : op::kINFERIEUR, m_pclOp1->Duplique(0, 0), pclBas,
                                   m_piCommande);
    // One comparison takes a copy of the tested expression and the other the original, so the same
    // node never sits under both.
    auto* pclD = new COpExpression(bPositif ? op::kINFERIEUR : op::kSUP_EGAL, m_pclOp1, pclHaut, m_piCommande);
    // The new nodes carry the positions of the LIKE in the statement, as they have none of their
    // own.
    pclG->SetTokenExpression(&m_clTokenExpression);
    pclD->SetTokenExpression(&m_clTokenExpression);
    pcl = new COpExpression(bPositif ? op::kET : op::kOU, pclG, pclD, m_piCommande);
  }
  pcl->SetTokenExpression(&m_clTokenExpression);
  pcl->SetTokenOp(&m_clTokenOp);
  pcl->SetRequete(m_piCommande);
  // The reference is taken before verification, so the release on failure has something to give
  // back; on success it passes to the caller.
  pcl->dwAddRef();
  if (!pcl->bVerifie(pclCorrecteur, bFlag)) {
    pcl->dwRelease();
    return false;
  }
  *ppclRemplacant = pcl;
  return true;
}

// ---- Text.

void COpLike::__EcritEscape(CXYString<wchar_t>* pclSortie) const {
  // The character as a string of the statements writes it: a quote
  // doubled.
  pclSortie->nConcat(L"ESCAPE '", 8);
  pclSortie->nConcat(&m_cEscape, 1);
  if (m_cEscape == L'\'') pclSortie->nConcat(&m_cEscape, 1);
  pclSortie->nConcat(L"'", 1);
}

bool COpLike::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  // No blank is added between the tested expression and the operator, whereas this node ends its
  // own text with one.
  if (m_pclOp1 != nullptr) m_pclOp1->vbGetSQL(pclSortie, piAcces);
  if (bNegation()) pclSortie->nConcat(L"NOT ", 4);
  // A pattern that is a parameter not yet given is written as the
  // parameter, its % kept ({p}%): the text reads back to the same LIKE.
  if (!m_bAFormat && m_pclFormatExpression != nullptr && m_pclFormatExpression->eGetOperateur() == op::kPARAMETRE) {
    pclSortie->nConcat(L"LIKE ", 5);
    if (!m_pclFormatExpression->vbGetSQL(pclSortie, piAcces)) return false;
    // The clause is written only for an escape that was given and is not the backslash.
    if (m_bEscapeDonne && m_cEscape != L'\\') {
      __EcritEscape(pclSortie);
      pclSortie->nConcat(L" ", 1);
    }
    return true;
  }
  pclSortie->nConcat(L"LIKE '", 6);
  // The pattern is kept as it stood between its quotes, so it goes out unchanged, with no new
  // quoting.
  if (m_bAFormat) pclSortie->nConcat(m_sFormat.c_str(), static_cast<int>(m_sFormat.size()));
  pclSortie->nConcat(L"'", 1);
  if (m_bEscapeDonne && m_cEscape != L'\\') {
    pclSortie->nConcat(L" ", 1);
    __EcritEscape(pclSortie);
  }
  pclSortie->nConcat(L" ", 1);
  return true;
}

void COpLike::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  if (m_pclOp1 != nullptr) m_pclOp1->vxNormalize(pclSortie, pclValeurs);
  pclSortie->nConcat(bNegation() ? L" NOT LIKE " : L" LIKE ", bNegation() ? 10 : 6);
  pclSortie->nConcat(L" '", 2);
  if (m_bAFormat) pclSortie->nConcat(m_sFormat.c_str(), static_cast<int>(m_sFormat.size()));
  pclSortie->nConcat(L"'", 1);
  if (m_bEscapeDonne && m_cEscape != L'\\') {
    pclSortie->nConcat(L" ", 1);
    __EcritEscape(pclSortie);
  }
  // The text is complete at this point; the rest records the pattern as a value for callers that
  // collect them.
  if (pclValeurs == nullptr) return;
  int nPosition = 0;
  if (pclValeurs->nGetNombre() > 0) {
    const CValParser* pclDernier = (*pclValeurs)[pclValeurs->nGetNombre() - 1];
    // The position is counted from the end of the value before it: after one at 10 of length 5, it
    // is 16 for LIKE and 17 for NOT LIKE. The first value gets 0.
    nPosition = pclDernier->nDebut + pclDernier->nLongueur + (bNegation() ? 2 : 1);
  }
  CValParser* pcl = pclValeurs->pclAjoute();
  pcl->clValeur.__SetType(110);
  pcl->clValeur.pclGetKind()->SetValue(m_sFormat.c_str(), static_cast<unsigned long>(m_sFormat.size() * sizeof(wchar_t)));
  pcl->clValeur.SetFlags(0);
  pcl->nDebut = nPosition;
  // The length includes the two quotes: 'ab%' counts 5.
  pcl->nLongueur = static_cast<i32>(m_sFormat.size()) + 2;
}

bool COpLike::operator==(const COpExpression& other) const {
  if (!COpExpression::operator==(other)) return false;
  const auto* pcl = dynamic_cast<const COpLike*>(&other);
  // An escape that was given is not equal to the same one left implicit, so LIKE 'a' and LIKE 'a'
  // ESCAPE '\' are different nodes.
  if (pcl == nullptr || pcl->bNegation() != bNegation() || pcl->m_bEscapeDonne != m_bEscapeDonne) return false;
  if (m_bEscapeDonne && pcl->m_cEscape != m_cEscape) return false;
  if (pcl->m_bCaseSensitive != m_bCaseSensitive) return false;
  const std::wstring s1 = m_bAFormat ? m_sFormat : std::wstring();
  const std::wstring s2 = pcl->m_bAFormat ? pcl->m_sFormat : std::wstring();
  return s1 == s2;
}

// ---- Copies.

COpExpression* COpLike::Duplique(signed char b1, signed char b2) const {
  // As the pattern: a copy for another access binds the tested columns anew.
  COpExpression* pclTeste = m_pclOp1 != nullptr ? m_pclOp1->Duplique(b1, b2) : nullptr;
  COpLike* pcl;
  // The constructors expect "is LIKE", hence the inverted negation. The prepared patterns are not
  // handed on, so the copy prepares its own at its first evaluation.
  if (m_pclFormatExpression != nullptr) {
    COpExpression* pclFormat = m_pclFormatExpression->Duplique(b1, b2);
    pcl = m_bEscapeDonne ? new COpLike(pclTeste, !bNegation(), pclFormat, m_cEscape, m_piCommande, m_bCaseSensitive,
                                       m_eSpecial)
                         : new COpLike(pclTeste, !bNegation(), pclFormat, m_piCommande, m_bCaseSensitive, m_eSpecial);
  } else {
    const wchar_t* psz = m_bAFormat ? m_sFormat.c_str() : nullptr;
    pcl = m_bEscapeDonne ? new COpLike(pclTeste, !bNegation(), psz, m_cEscape, m_piCommande, m_bCaseSensitive,
                                       m_eSpecial)
                         : new COpLike(pclTeste, !bNegation(), psz, m_piCommande, m_bCaseSensitive, m_eSpecial);
  }
  // These fields have no constructor parameter. Without m_bMotifNull, the copy of a NULL pattern
  // would compare with an empty text instead of giving NULL.
  pcl->m_bMotifNull = m_bMotifNull;
  pcl->m_eForme = m_eForme;
  pcl->m_clFixe = m_clFixe;
  if (m_pclFormatLitteral != nullptr && pcl->m_pclFormatLitteral != nullptr)
    pcl->m_pclFormatLitteral->SetTokenExpression(&m_pclFormatLitteral->clGetTokenExpression());
  DuplicationVers(pcl);
  return pcl;
}

COpExpression* COpLike::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                         unsigned nFlags) {
  return s_pclCopieContexteDans<COpLike>(this, new COpLike(), pclContexte, pclCopies, piInfo, nFlags);
}

void COpLike::vxCopyContext(CContext* pclContexte, COpLike* pclSource, CHashTableBounce* pclCopies,
                            ICopyContextInfo* piInfo, unsigned nFlags) {
  COpExpression::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  m_cEscape = pclSource->m_cEscape;
  m_bEscapeDonne = pclSource->m_bEscapeDonne;
  m_bCaseSensitive = pclSource->m_bCaseSensitive;
  m_eSpecial = pclSource->m_eSpecial;
  m_bAFormat = pclSource->m_bAFormat;
  m_sFormat = pclSource->m_sFormat;
  m_bMotifNull = pclSource->m_bMotifNull;
  // Unlike Duplique, this copy takes over the prepared patterns. Each flag has to travel with its
  // pattern, escape and needle mark, because a set flag makes Evalue use the other three without
  // building them.
  m_bPrepare8 = pclSource->m_bPrepare8;
  m_bContient8 = pclSource->m_bContient8;
  m_cEscape8 = pclSource->m_cEscape8;
  m_sMotif8 = pclSource->m_sMotif8;
  m_bPrepareW = pclSource->m_bPrepareW;
  m_bContientW = pclSource->m_bContientW;
  m_cEscapeW = pclSource->m_cEscapeW;
  m_sMotifW = pclSource->m_sMotifW;
  m_eForme = pclSource->m_eForme;
  m_clFixe = pclSource->m_clFixe;
  // The copy holds a pattern expression of its own with its own reference, which its destructor
  // releases.
  if (pclSource->m_pclFormatExpression != nullptr)
    m_pclFormatExpression = s_pclPrend(pclSource->m_pclFormatExpression->Duplique(0, 0));
}

}  // namespace vj
