/*
 * Rewrites a text's letters or their order, and works out the type, size, SQL text and copies of
 * the node that does it. Both forms of _vbGetEval find the operand's text in *pcl and leave the
 * result there, the wide form for Unicode text and the narrow one for 8-bit text. Each step builds
 * its result in a local string and moves it into *pcl at the end, so a step that throws leaves
 * *pcl as the step before left it. INITCAP is the one function made of two steps: small letters
 * first, then the capitals.
 */
#include "sql/functions/CFonctionChaineModifCaseReverse.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "db/items/CInfoType.h"
#include "include/ILocale.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {

namespace {

constexpr eOPEXPRESSION kUPPER = 45, kLOWER = 46, kUCASE = 118, kLCASE = 119, kREVERSE = 122, kINITCAP = 145;

// White space and punctuation end a word (the C library's classes).
bool bSeparateurMot(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) || std::iswpunct(static_cast<wint_t>(c)); }

void ConcatCasse(CXYString<wchar_t>* pcl, const wchar_t* psz) { pcl->nConcat(psz, static_cast<int>(std::wcslen(psz))); }

// The 8-bit text mapped in place, one byte for one (mode 1 upper case, 256
// lower case).
void MappeCasse(CXYString<char>* pcl, unsigned int nMode) {
  const int n = pcl->nGetLongueur();
  if (n == 0) return;
  std::string s(pcl->pszGet(), static_cast<std::size_t>(n));
  // The terminator is mapped with the text, so "abc" is handed over as 4 bytes. The clamp keeps it
  // out of the result: a returned 4 becomes 3, and a zero or negative return gives an empty text.
  s.push_back(0);
  const int nEcrits = STR_nMapStringEx(nMode, s.data(), static_cast<unsigned long>(s.size()), s.data(), -1);
  const int nLg = std::clamp(nEcrits, 0, n);
  CXYString<char> sSortie;
  if (nLg > 0 && sSortie.nAffecteConversion(s.data(), nLg) >= 100) throw std::bad_alloc();
  *pcl = std::move(sSortie);
}

// The text mapped by the locale's full case mapping, through the form that
// hands back a new buffer of the library's own (the in-place form builds
// the string inside the Unicode library, where it may not reach this
// library's strings).
void MappeLocale(ILocale* piLocale, CXYString<wchar_t>* pcl, bool bMajuscule) {
  // The locale's calls take no length, so the text goes in as a terminated copy and the result is
  // measured by its own terminator.
  const std::wstring s(pcl->pszGet(), static_cast<std::size_t>(pcl->nGetLongueur()));
  wchar_t* p = bMajuscule ? piLocale->ToUpper(s.c_str()) : piLocale->ToLower(s.c_str());
  if (p == nullptr) throw std::bad_alloc();
  CXYString<wchar_t> sSortie;
  const int n = static_cast<int>(std::wcslen(p));
  // The error is held until the library's buffer has been given back with MemFree; throwing here
  // at once would leak it.
  const int nErreur = n > 0 ? sSortie.nAffecteConversion(p, n) : 0;
  piLocale->MemFree(p);
  if (nErreur >= 100) throw std::bad_alloc();
  *pcl = std::move(sSortie);
}

}  // namespace

u32 CFonctionChaineModifCaseReverse::eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                                IDataAccessSqlOp* piAcces) {
  if (m_pclOp1 == nullptr) {
    m_eTypeQB = 29;
    return m_eTypeQB;
  }
  const u32 t1 = m_pclOp1->eGetTypeQB(pclCorrecteur, piCommande, piAcces);
  // Types 28, 29 and 30 all become 29, the Unicode types 39 and 40 pass through unchanged, and
  // every other type gives 2.
  m_eTypeQB = t1 == 28 || t1 == 29 || t1 == 30 ? 29 : t1 == 39 || t1 == 40 ? t1 : 2;
  return m_eTypeQB;
}

long CFonctionChaineModifCaseReverse::nGetTaillePhysique(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                                         IDataAccessSqlOp* piAcces, signed char bTerminateur) const {
  if (m_pclOp1 == nullptr) return 8;
  const int n =
      CGetType::nGetSizeMaxAfterStringAConversion(m_pclOp1->eGetTypeQB(pclCorrecteur, piCommande, piAcces));
  // Zero counts as a known size and gives 1. Just a negative size falls through to the operand's
  // own physical size.
  if (n >= 0) return n + 1;
  return m_pclOp1->nGetTaillePhysique(pclCorrecteur, piCommande, piAcces, bTerminateur);
}

// ---- Evaluation.

bool CFonctionChaineModifCaseReverse::_vbGetEval(CXYString<wchar_t>* pcl) const {
  // REVERSE is dealt with before the locale is looked for, so it works where neither the operand
  // nor the statement has one.
  if (m_eOp == kREVERSE) {
    const int n = pcl->nGetLongueur();
    if (n < 2) return false;
    std::wstring s(pcl->pszGet(), static_cast<std::size_t>(n));
    std::reverse(s.begin(), s.end());
    CXYString<wchar_t> sSortie;
    if (sSortie.nAffecteConversion(s.data(), n) >= 100) throw std::bad_alloc();
    *pcl = std::move(sSortie);
    return false;
  }
  ILocale* piLocale = m_pclOp1 != nullptr ? m_pclOp1->xpiGetCollator() : nullptr;
  if (piLocale == nullptr && m_piCommande != nullptr) piLocale = m_piCommande->piGetGlobalCollator();
  // This has to leave by throwing, since piLocale is dereferenced without a further test below.
  if (piLocale == nullptr) xThrowErrorSQL(11, 1, ERRSQL_UNICODE);
  if (m_eOp == kUPPER || m_eOp == kUCASE) {
    MappeLocale(piLocale, pcl, true);
    return false;
  }
  // LOWER, LCASE and INITCAP all come through here. INITCAP goes on from the lowered text: "hELLO
  // wORLD" is "hello world" at this point and ends as "Hello World".
  MappeLocale(piLocale, pcl, false);
  if (m_eOp != kINITCAP) return false;
  const std::wstring s(pcl->pszGet(), static_cast<std::size_t>(pcl->nGetLongueur()));
  std::wstring sSortie;
  sSortie.reserve(s.size());
  bool bDansMot = false;
  for (wchar_t c : s) {
    // Whatever is not a separator belongs to a word, digits included: "3rd day" gives "3rd Day",
    // because the 3 has already opened the word when the r is reached. An apostrophe is
    // punctuation, so "o'neil" gives "O'Neil".
    if (bSeparateurMot(c)) {
      bDansMot = false;
      sSortie.push_back(c);
    } else if (bDansMot) {
      sSortie.push_back(c);
    } else {
      // The locale's full mapping, which may give several characters.
      CXYString<wchar_t> sCaractere(&c, 1);
      MappeLocale(piLocale, &sCaractere, true);
      sSortie.append(sCaractere.pszGet(), static_cast<std::size_t>(sCaractere.nGetLongueur()));
      bDansMot = true;
    }
  }
  CXYString<wchar_t> sResultat;
  if (!sSortie.empty() && sResultat.nAffecteConversion(sSortie.data(), static_cast<int>(sSortie.size())) >= 100)
    throw std::bad_alloc();
  *pcl = std::move(sResultat);
  return false;
}

bool CFonctionChaineModifCaseReverse::_vbGetEval(CXYString<char>* pcl) const {
  switch (m_eOp) {
    case kUPPER: case kUCASE: MappeCasse(pcl, STRMAP_MAJUSCULE); return false;
    case kLOWER: case kLCASE: MappeCasse(pcl, STRMAP_MINUSCULE); return false;
    case kINITCAP: {
      if (pcl->nGetLongueur() == 0) return false;
      MappeCasse(pcl, STRMAP_MINUSCULE);
      // One code page serves both conversions; reading the bytes with one and writing them with
      // another would change the letters outside ASCII.
      const int nCodePage = STR_nGetCurrentCodePage();
      CXYString<wchar_t> sLarge;
      if (sLarge.nAffecteConversionExplicite(*pcl, nCodePage) >= 100) throw std::bad_alloc();
      std::wstring s(sLarge.pszGet(), static_cast<std::size_t>(sLarge.nGetLongueur()));
      bool bDansMot = false;
      for (wchar_t& c : s) {
        if (bSeparateurMot(c)) {
          bDansMot = false;
        } else {
          if (!bDansMot) {
            // Preset to the character itself, so that a mapping that writes nothing keeps it; a
            // mapping to zero is refused below for the same reason. One character replaces one
            // here, unlike in the wide form.
            wchar_t cMajuscule = c;
            STR_nMapCharEx(STRMAP_MAJUSCULE, &cMajuscule, c);
            if (cMajuscule != 0) c = cMajuscule;
          }
          bDansMot = true;
        }
      }
      const CXYString<wchar_t> sMappe(s.data(), static_cast<int>(s.size()));
      CXYString<char> sSortie;
      if (sSortie.nAffecteConversionExplicite(sMappe, nCodePage) >= 100) throw std::bad_alloc();
      *pcl = std::move(sSortie);
      return false;
    }
    case kREVERSE: {
      const int n = pcl->nGetLongueur();
      if (n < 2) return false;
      std::string s(pcl->pszGet(), static_cast<std::size_t>(n));
      std::reverse(s.begin(), s.end());
      CXYString<char> sSortie;
      if (sSortie.nAffecteConversion(s.data(), n) >= 100) throw std::bad_alloc();
      *pcl = std::move(sSortie);
      return false;
    }
    // An operator that is none of the six leaves the text as it came.
    default: return false;
  }
}

// ---- Text.

bool CFonctionChaineModifCaseReverse::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  ConcatCasse(pclSortie, s_pszTexte(m_eOp));
  ConcatCasse(pclSortie, L"( ");
  // When the operand fails, what has been written so far stays in the output, without the closing
  // parenthesis.
  if (m_pclOp1 != nullptr && !m_pclOp1->vbGetSQL(pclSortie, piAcces)) return false;
  ConcatCasse(pclSortie, L" ) ");
  return true;
}

// The operand is written in place, so that the places its literals record
// count from the start of the whole normal form.
void CFonctionChaineModifCaseReverse::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  ConcatCasse(pclSortie, L" ");
  ConcatCasse(pclSortie, s_pszTexte(m_eOp));
  ConcatCasse(pclSortie, L"(");
  if (m_pclOp1 != nullptr) m_pclOp1->vxNormalize(pclSortie, pclValeurs);
  ConcatCasse(pclSortie, L")");
}

// ---- Copies.

COpExpression* CFonctionChaineModifCaseReverse::Duplique(signed char b1, signed char b2) const {
  return _pclDupliqueSurOp1(
      b1, b2, [&](COpExpression* pcl1) { return new CFonctionChaineModifCaseReverse(m_eOp, pcl1, m_piCommande); });
}

void CFonctionChaineModifCaseReverse::vxCopyContext(CContext* pclContexte, CFonctionChaineModifCaseReverse* pclSource,
                                                    CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                                    unsigned nFlags) {
  // This class adds no field, so the base copy is enough; a field added later must be copied here.
  CFonctionChaine::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
}

COpExpression* CFonctionChaineModifCaseReverse::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                                 ICopyContextInfo* piInfo, unsigned nFlags) {
  return s_pclCopieContexteDans<CFonctionChaineModifCaseReverse>(this, new CFonctionChaineModifCaseReverse(),
                                                                 pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj
