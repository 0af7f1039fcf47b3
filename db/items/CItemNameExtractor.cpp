/*
 * Reads a comma or CR LF separated text of item names into the caller's vector, then optionally
 * checks it. An extraction lends the vector and the source to members for its own duration: the
 * parser cuts the text into ranges, each range is unquoted, compared with the names already kept
 * and appended, and the check then expands "*" and looks each name up. A guard object hands the
 * members back and empties the vector when an exception leaves early. Sort lists go through the
 * plain extraction first and have their signs taken off afterwards.
 */
#include "db/items/CItemNameExtractor.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <string_view>

#include "db/access/CDataAccess.h"
#include "db/access/IDataAccessForTable.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/manager/CNomCompare.h"
#include "db/module/ErreursQB.h"

namespace vj {

namespace {

constexpr unsigned kNOMS_FICHIER = 15;

bool NomsBlanc(wchar_t c) { return c == L' ' || c == L'\t'; }

// Not empty, no blank or tab at either end.
bool NomsLogiqueValide(const std::wstring& s) {
  return !s.empty() && !NomsBlanc(s.front()) && !NomsBlanc(s.back());
}

// Clears the list the extractor fills while the guard is armed, and forgets
// the list and the source in every case.
class CNomsGarde {
 public:
  // Takes the addresses of the extractor's two pointers, not their values, so that the destructor
  // can set the members themselves back to null.
  CNomsGarde(std::vector<std::wstring>** ppTab, const IDataAccessForTable** ppSource)
      : m_ppTab(ppTab), m_ppSource(ppSource) {}
  ~CNomsGarde() {
    if (!m_bFini && *m_ppTab != nullptr) (*m_ppTab)->clear();
    *m_ppTab = nullptr;
    *m_ppSource = nullptr;
  }
  // Must be the last step of an extraction: anything that throws after it would leave a partly
  // filled list with the caller.
  void Fini() { m_bFini = true; }

 private:
  std::vector<std::wstring>** m_ppTab;
  const IDataAccessForTable** m_ppSource;
  bool m_bFini = false;
};

}  // namespace

// The position counts from 1: in "'a' 'b'" the second opening quote is at offset 4 and is reported
// as 5.
void CItemNameExtractor::__xThrowSyntax(unsigned nPoint, const wchar_t* pszTexte, const wchar_t* p) {
  xThrowError(kNOMS_FICHIER, nPoint, 72315, static_cast<int>(p - pszTexte) + 1, p);
}

// One pass with three flags: a name is open, it is quoted, or a quoted name has closed and a
// separator must follow. Names are kept as ranges of the source text, so "a b , c" gives "a b" and
// "c". Nothing is kept between two commas, so "a,,b" gives two names. A null text gives none.
void CItemNameExtractor::__xMakeItemNameList(const wchar_t* pszTexte) {
  if (pszTexte == nullptr) return;
  bool bOuvert = false;
  bool bQuote = false;
  bool bSeparateurAttendu = false;
  const wchar_t* pDebut = nullptr;
  const wchar_t* pDernier = nullptr;  // last significant character of an unquoted name
  const wchar_t* pOuverture = nullptr;
  for (const wchar_t* p = pszTexte; *p != 0; ++p) {
    const wchar_t c = *p;
    if (bOuvert && bQuote) {
      if (c != L'\'') continue;
      if (p[1] == L'\'') {  // a doubled quote stands for one
        ++p;
        continue;
      }
      __xKeepItemName(pDebut, p);
      bOuvert = false;
      bQuote = false;
      bSeparateurAttendu = true;
      continue;
    }
    if (NomsBlanc(c)) {
      if (bOuvert || !bSeparateurAttendu) continue;
      // Blanks after a closing quote may lead only to the end, a comma or a CR. p stops one short
      // of q because the loop's own increment then lands on q.
      const wchar_t* q = p;
      while (NomsBlanc(*q)) ++q;
      if (*q != 0 && *q != L',' && *q != L'\r') __xThrowSyntax(3, pszTexte, q);
      p = q - 1;
      continue;
    }
    if (c == L',' || (c == L'\r' && p[1] == L'\n')) {
      if (c == L'\r') ++p;
      // Ends the range just after the last significant character, which drops the blanks before
      // the separator while keeping those inside the name.
      if (bOuvert) __xKeepItemName(pDebut, pDernier + 1);
      bOuvert = false;
      bSeparateurAttendu = false;
      continue;
    }
    if (c == L'\r') continue;  // a CR alone is skipped
    if (c == L'\'') {
      if (bOuvert) __xThrowSyntax(2, pszTexte, p);
      if (bSeparateurAttendu) __xThrowSyntax(1, pszTexte, p);
      bOuvert = true;
      bQuote = true;
      pOuverture = p;
      pDebut = p + 1;
      continue;
    }
    if (!bOuvert) {
      if (bSeparateurAttendu) __xThrowSyntax(4, pszTexte, p);
      bOuvert = true;
      pDebut = p;
    }
    pDernier = p;
  }
  if (bOuvert) {
    // The text ran out inside quotes, so the error points at the opening quote rather than at the
    // end.
    if (bQuote) __xThrowSyntax(5, pszTexte, pOuverture);
    __xKeepItemName(pDebut, pDernier + 1);
  }
}

// Copies the half-open range, writing one quote for two: c''d becomes c'd. Quotes can occur here
// only in a quoted name, since the parser refuses them in an unquoted one. An empty range, as from
// '', adds nothing.
void CItemNameExtractor::__xKeepItemName(const wchar_t* pDebut, const wchar_t* pFin) {
  if (pFin <= pDebut) return;
  std::wstring s;
  s.reserve(static_cast<std::size_t>(pFin - pDebut));
  for (const wchar_t* p = pDebut; p < pFin; ++p) {
    s.push_back(*p);
    if (*p == L'\'' && p + 1 < pFin && p[1] == L'\'') ++p;
  }
  // Compared before it is appended, otherwise the name would meet itself in the list.
  __xCheckDuplicatesItemName(s);
  m_pTab->push_back(std::move(s));
}

// The "*" rule holds even with the duplicates check off. Testing the front is enough, because "*"
// can enter only an empty list and then blocks the next name: "a,*" fails at "*", "*,a" fails at
// "a". Duplicates are found by exact comparison, case included.
void CItemNameExtractor::__xCheckDuplicatesItemName(const std::wstring& sNom) const {
  if (!m_pTab->empty() && (sNom == L"*" || m_pTab->front() == L"*")) xThrowError(kNOMS_FICHIER, 7, 72301);
  if (!m_bDuplicatesCheck) return;
  for (const std::wstring& s : *m_pTab) {
    if (s == sNom) xThrowError(kNOMS_FICHIER, 6, 72316, sNom.c_str());
  }
}

// A list of explicit names is left as it is. Without a source, "*" is removed and the list stays
// empty.
void CItemNameExtractor::__xExpandItemNameList(bool bSkipComposed, bool bIncludeHidden) {
  if (!m_pTab->empty() && m_pTab->front() != L"*") return;
  m_pTab->clear();
  if (m_pclSource == nullptr) return;
  const int n = m_pclSource->vnGetNumItem();
  // A negative count would turn into a huge size when cast, hence the floor of 0.
  m_pTab->reserve(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) {
    const CItem* pcl = m_pclSource->vpclGetItemByIndice(i);
    if (pcl == nullptr || (pcl->bHidden() && !bIncludeHidden) || (bSkipComposed && pcl->bComposedKey())) continue;
    if (*pcl->pszGetName() == 0) continue;
    m_pTab->emplace_back(pcl->pszGetName());
  }
}

template <class F>
bool CItemNameExtractor::__xbCheckFormes(const CDataAccess* pclAcces, std::size_t nNoms, F fNom, bool bIncludeHidden) {
  // The access's own search (its item values by their NAMEs' compared
  // form), each name's form made once. Its answer is a function of the
  // form alone (the entry at the place given is taken only when its key is
  // the form, and the table holds each key once): item values found apart
  // are found by forms apart, and the list's forms are distinct without
  // their comparison. Two names finding one value compare their forms.
  const CItemData* apclValeurs[kFORMES_MAX];
  // An empty list answers false, like one too long for the arrays.
  bool bDistincts = nNoms != 0 && nNoms <= kFORMES_MAX;
  bool bValeursDistinctes = true;
  for (std::size_t i = 0; i < nNoms; ++i) {
    const wchar_t* psz = fNom(i);
    if (!CItem::bValidItemNameSyntax(psz)) xThrowError(kNOMS_FICHIER, 8, 71016, psz);
    const CNomCompare clForme(psz);
    // The i-th name most often the i-th of the access's table of names.
    const CItemData* pclValeur = pclAcces->pclGetItemDataByNAME(clForme.psz(), i);
    const CItem* pcl = pclValeur != nullptr ? pclValeur->pclGetItem() : nullptr;
    if (pcl == nullptr || (pcl->bHidden() && !bIncludeHidden)) xThrowError(kNOMS_FICHIER, 10, 71905, psz);
    // Once distinctness is given up the loop still runs on, since the remaining names must be
    // checked for errors.
    if (!bDistincts) continue;
    if (clForme.sv().size() >= CNomCompare::kEN_PLACE) {
      bDistincts = false;
      continue;
    }
    // Comparing the values' addresses is the cheap test; one repeat is enough to call for the
    // comparison of forms below.
    for (std::size_t j = 0; j < i && bValeursDistinctes; ++j)
      if (apclValeurs[j] == pclValeur) bValeursDistinctes = false;
    apclValeurs[i] = pclValeur;
  }
  if (!bDistincts || bValeursDistinctes) return bDistincts;
  // The forms made again (each short, as seen above) and compared.
  wchar_t aszFormes[kFORMES_MAX][CNomCompare::kEN_PLACE];
  std::size_t anFormes[kFORMES_MAX];
  // Reached only with at most kFORMES_MAX names, each form shorter than kEN_PLACE, so every copy
  // fits. The copies carry no terminator; their lengths are in anFormes.
  for (std::size_t i = 0; i < nNoms; ++i) {
    const CNomCompare clForme(fNom(i));
    const std::wstring_view sForme = clForme.sv();
    for (std::size_t j = 0; j < i; ++j)
      if (std::wstring_view(aszFormes[j], anFormes[j]) == sForme) return false;
    std::wmemcpy(aszFormes[i], sForme.data(), sForme.size());
    anFormes[i] = sForme.size();
  }
  return true;
}

// Expansion comes first so that the expanded names are checked too. The search by forms is used
// only if the access registered is the very source of this extraction; otherwise each name goes
// through the source's own search, with the same errors in the same order.
void CItemNameExtractor::__xCheckItemName(bool bSkipComposed, bool bIncludeHidden) {
  __xExpandItemNameList(bSkipComposed, bIncludeHidden);
  if (m_pbFormesDistinctes != nullptr) *m_pbFormesDistinctes = false;
  if (m_pclAccesFormes != nullptr && m_pclAccesFormes == m_pclSource) {
    const std::vector<std::wstring>& tab = *m_pTab;
    const bool bDistincts = __xbCheckFormes(m_pclAccesFormes, tab.size(),
                                            [&tab](std::size_t i) { return tab[i].c_str(); }, bIncludeHidden);
    if (m_pbFormesDistinctes != nullptr) *m_pbFormesDistinctes = bDistincts;
    return;
  }
  for (const std::wstring& s : *m_pTab) {
    if (!CItem::bValidItemNameSyntax(s.c_str())) xThrowError(kNOMS_FICHIER, 8, 71016, s.c_str());
    // Without a source no item is found, so the first name of a non-empty list is refused.
    const CItem* pcl = m_pclSource != nullptr ? m_pclSource->vpclGetItemByName(s.c_str()) : nullptr;
    if (pcl == nullptr || (pcl->bHidden() && !bIncludeHidden)) xThrowError(kNOMS_FICHIER, 10, 71905, s.c_str());
  }
}

bool CItemNameExtractor::xbCheckEveryItem(const CDataAccess* pclSource, const std::vector<CItem*>& tabItems,
                                          bool bIncludeHidden) {
  return __xbCheckFormes(pclSource, tabItems.size(), [&tabItems](std::size_t i) { return tabItems[i]->pszGetName(); },
                         bIncludeHidden);
}

void CItemNameExtractor::__xCheckItemNameSyntaxe() const {
  for (const std::wstring& s : *m_pTab) {
    if (!CItem::bValidItemNameSyntax(s.c_str())) xThrowError(kNOMS_FICHIER, 9, 71016, s.c_str());
  }
}

void CItemNameExtractor::xExtraction(const IDataAccessForTable* pclSource, const wchar_t* pszTexte,
                                     std::vector<std::wstring>* pTab, bool bCheck, bool bDuplicatesCheck,
                                     bool bSkipComposed, bool bIncludeHidden) {
  m_pTab = pTab;
  m_pclSource = pclSource;
  m_bDuplicatesCheck = bDuplicatesCheck;
  // Declared before stOubli, hence destroyed after it: the forms setting is dropped first, then
  // the list and source are released.
  CNomsGarde clGarde(&m_pTab, &m_pclSource);
  // The forms' road serves this extraction alone.
  struct SOubli {
    CItemNameExtractor* p;
    ~SOubli() { p->SetFormesDistinctes(nullptr, nullptr); }
  } stOubli{this};
  // Answered false at once, so that an unchecked or failed extraction leaves no earlier answer
  // standing.
  if (m_pbFormesDistinctes != nullptr) *m_pbFormesDistinctes = false;
  pTab->clear();
  __xMakeItemNameList(pszTexte);
  if (bCheck) __xCheckItemName(bSkipComposed, bIncludeHidden);
  clGarde.Fini();
}

// Uses the duplicates setting as it stands, which an earlier extraction with a source may have
// replaced by its own argument.
void CItemNameExtractor::xExtraction(const wchar_t* pszTexte, std::vector<std::wstring>* pTab, bool bCheckSyntax) {
  m_pTab = pTab;
  CNomsGarde clGarde(&m_pTab, &m_pclSource);
  pTab->clear();
  __xMakeItemNameList(pszTexte);
  if (bCheckSyntax) __xCheckItemNameSyntaxe();
  clGarde.Fini();
}

void CItemNameExtractor::xExtraction(const IDataAccessForTable* pclSource, const wchar_t* pszTexte,
                                     std::vector<_stITEMNAMEORDERED>* pTab, bool bCheckExists) {
  std::vector<std::wstring> tabNoms;
  // Emptied before the parse, which lies outside the try block: if it throws, the caller's list is
  // already empty.
  pTab->clear();
  xExtraction(pszTexte, &tabNoms, false);
  try {
    for (std::wstring& s : tabNoms) {
      _stITEMNAMEORDERED st;
      st.eOrdre = kORDRE_ASCENDANT;
      // Reading s[0] needs a non-empty name, which __xKeepItemName ensures. "-d" becomes "d" with
      // 1011; a name without a sign is ascending.
      if (s[0] == L'+' || s[0] == L'-') {
        st.eOrdre = s[0] == L'+' ? kORDRE_ASCENDANT : kORDRE_DESCENDANT;
        s.erase(0, 1);
      }
      // Tested once the sign is off: "+" alone leaves an empty name and "+ d" leaves " d", both
      // refused.
      if (!NomsLogiqueValide(s)) xThrowError(kNOMS_FICHIER, 11, 72113, s.c_str());
      if (bCheckExists && (pclSource == nullptr || pclSource->vpclGetItemByName(s.c_str()) == nullptr)) {
        xThrowError(kNOMS_FICHIER, 12, 71905, s.c_str());
      }
      st.sNom = std::move(s);
      pTab->push_back(std::move(st));
    }
  } catch (...) {
    pTab->clear();
    throw;
  }
}

}  // namespace vj
