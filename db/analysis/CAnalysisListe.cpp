// The analysis's part of the listing functions: the description texts of
// its tables and connections, and the lists of description entries the
// table manager completes with them. A failing operation leaves a list as it
// was (completion) or empty (groups), its partial texts freed.
#include <cstring>
#include <cwchar>
#include <string>

#include "db/analysis/CAnalysis.h"
#include "db/tablemanager/CTableManager.h"

namespace vj {

// Returns a copy that the caller owns and must free with delete[]. The extra element carries the
// terminator, so even an empty text gives a valid array of one character.
static wchar_t* AnalysisListe_Texte(const std::wstring& s) {
  auto* p = new wchar_t[s.size() + 1];
  std::wmemcpy(p, s.c_str(), s.size() + 1);
  return p;
}

wchar_t* CAnalysis::_xpszMakeTableStringDescription(CVJDInfoFichier* pFichier, u32 nOptions) const {
  std::wstring s = pFichier->pszGetNom();
  // Without kOPTION_DETAIL the text is the bare name; with it, three more fields follow in a fixed
  // order, separated by tabs.
  if ((nOptions & kOPTION_DETAIL) != 0) {
    s += L'\t';
    s += pFichier->pszGetAbr();
    s += L'\t';
    s += pFichier->pszGetLibelle();
    s += L'\t';
    s += pFichier->pszGetNomPhysique();
  }
  return AnalysisListe_Texte(s);
}

// The password is no field of the text.
wchar_t* CAnalysis::_xpszMakeConnectionStringDescription(const CVJDInfoConnexion& clCnx, u32 nOptions,
                                                         const wchar_t* pszSeparateur) const {
  std::wstring s = clCnx.pszGetNom();
  if ((nOptions & kOPTION_DETAIL) != 0) {
    const wchar_t* pszSep = pszSeparateur != nullptr ? pszSeparateur : L"\t";
    // A null field is written as empty but keeps its separator, so later fields hold their
    // position: with ";" and no user name, connection C1 on database B starts "C1;;B;".
    for (const wchar_t* psz : {clCnx.pszGetUserName(), clCnx.pszGetDataBase(), _pszGetProviderName(clCnx),
                               clCnx.pszGetExtendedInfo()}) {
      s += pszSep;
      s += psz != nullptr ? psz : L"";
    }
  }
  return AnalysisListe_Texte(s);
}

wchar_t* CAnalysis::_xpszGetTableDescription(i64 hJeton, u32 nOptions) {
  CVJDInfoFichier* p = nullptr;
  // The code below uses p unconditionally, so a token that finds no table must leave through this
  // throw.
  if (!xbGetInfoFichier(hJeton, &p)) __xThrowErreur(1, 8, nullptr, 70101, pszGetOpenFileName());
  struct SLibere {
    CVJDInfoFichier* p;
    // Releases the record on every way out. The returned text is built before this destructor
    // runs, so it can still read the record.
    ~SLibere() { p->Release(); }
  } clLibere{p};
  return _xpszMakeTableStringDescription(p, nOptions);
}

wchar_t* CAnalysis::_xpszGetTableDescription(u32 nIndice, u32 nOptions) {
  CVJDInfoFichier* p = nullptr;
  // The range is tested before narrowing to u16: 65536 would otherwise become 0 and describe the
  // first table.
  if (nIndice > 0xFFFF || !xbGetInfoFichier(static_cast<u16>(nIndice), &p))
    __xThrowErreur(1, 8, nullptr, 70101, pszGetOpenFileName());
  struct SLibere {
    CVJDInfoFichier* p;
    ~SLibere() { p->Release(); }
  } clLibere{p};
  return _xpszMakeTableStringDescription(p, nOptions);
}

// Each call advances the caller's cursor by one connection. Running out of connections is an error
// here and not an end signal, so the caller has to know the count beforehand.
wchar_t* CAnalysis::_xpszGetConnectionDescription(void** ppCurseur, u32 nOptions, const wchar_t* pszSeparateur) {
  CVJDInfoConnexion clCnx(this);
  if (!xbEnumNextConnexion(ppCurseur, &clCnx)) __xThrowErreur(1, 13, nullptr, 70101, pszGetOpenFileName());
  return _xpszMakeConnectionStringDescription(clCnx, nOptions, pszSeparateur);
}

// Frees the texts and the array, but not the servers that entries point to. Entries not yet filled
// are accepted as long as their text is null.
void CAnalysis::s_FreeListe(_stTABLEDESCRIPTION* pListe, u32 n) {
  if (pListe == nullptr) return;
  for (u32 i = 0; i < n; ++i) delete[] pListe[i].pszDescription;
  delete[] pListe;
}

// The list grown (or made) to n entries, the first nGardes moved over.
static CAnalysis::_stTABLEDESCRIPTION* AnalysisListe_Agrandit(CAnalysis::_stTABLEDESCRIPTION* pAncienne, u32 nGardes,
                                                              u32 n) {
  // The parentheses zero the new entries, which lets a cleanup delete texts that were never set.
  // The copy is shallow: both arrays then point to the same texts, so only one of them may free
  // these.
  auto* p = new CAnalysis::_stTABLEDESCRIPTION[n]();
  if (pAncienne != nullptr && nGardes != 0) std::memcpy(p, pAncienne, nGardes * sizeof(*p));
  return p;
}

void CAnalysis::xCompleteObjectList(int eKind, u32 nOptions, _stTABLEDESCRIPTION** ppListe, u32 nDebut,
                                    u32* pnNombre, CTableManager* pclManager, bool bSansServeur,
                                    const wchar_t* pszSeparateur) {
  if (eKind != OBJECTLIST_TABLE && eKind != OBJECTLIST_CONNEXION) {
    *pnNombre = 0;
    return;
  }
  // The count handed back is that of the entries added, not the length of the list. With nDebut 3
  // and n 2, the new array has 5 entries, 3 and 4 are filled here, and *pnNombre is 2.
  const auto n = static_cast<u32>(nGetNbElement(eKind));
  *pnNombre = n;
  if (n == 0) return;
  _stTABLEDESCRIPTION* pAncienne = *ppListe;
  _stTABLEDESCRIPTION* pListe = AnalysisListe_Agrandit(pAncienne, nDebut, nDebut + n);
  u32 k = 0;
  try {
    void* pCurseur = eKind == OBJECTLIST_CONNEXION ? StartEnumConnexion() : nullptr;
    for (; k < n; ++k) {
      _stTABLEDESCRIPTION& st = pListe[nDebut + k];
      if (eKind == OBJECTLIST_CONNEXION) {
        st.pszDescription = _xpszGetConnectionDescription(&pCurseur, nOptions, pszSeparateur);
        st.pclServer = nullptr;
        continue;
      }
      st.pszDescription = _xpszGetTableDescription(k, nOptions);
      st.pclServer =
          !bSansServeur && pclManager != nullptr ? pclManager->xpclGetQBServer(st.pszDescription, false) : nullptr;
    }
  } catch (...) {
    // Entry k is included because its text may already exist when the server lookup throws.
    // Entries before nDebut are skipped: their texts still belong to the old list, which *ppListe
    // keeps.
    for (u32 i = 0; i <= k && i < n; ++i) delete[] pListe[nDebut + i].pszDescription;
    delete[] pListe;
    *pnNombre = 0;
    throw;
  }
  // Only the old array goes; its texts now belong to the new one, so s_FreeListe would be wrong
  // here.
  delete[] pAncienne;
  *ppListe = pListe;
}

void CAnalysis::xListTableOfGroup(CVJDInfoGroupe* pGroupe, u32 nOptions, _stTABLEDESCRIPTION** ppListe,
                                  u32* pnNombre, CTableManager* pclManager, bool bSansServeur) {
  const stVJDGROUPE& stG = pGroupe->stGet();
  // A copy, so that appending the other tables leaves the group's own record unchanged.
  std::vector<i64> tab = stG.tabFichiers;
  if ((nOptions & kOPTION_AUTRES_TABLES) != 0) tab.insert(tab.end(), stG.tabAutres.begin(), stG.tabAutres.end());
  const auto n = static_cast<u32>(tab.size());
  *pnNombre = n;
  if (n == 0) return;
  *ppListe = new _stTABLEDESCRIPTION[n]();
  u32 k = 0;
  try {
    for (; k < n; ++k) {
      _stTABLEDESCRIPTION& st = (*ppListe)[k];
      // The i64 element selects the overload that takes a token, not the one that takes an index.
      st.pszDescription = _xpszGetTableDescription(tab[k], nOptions);
      st.pclServer =
          !bSansServeur && pclManager != nullptr ? pclManager->xpclGetQBServer(st.pszDescription, false) : nullptr;
    }
  } catch (...) {
    // Counts entry k too, whose text may be set before the server lookup fails.
    s_FreeListe(*ppListe, k < n ? k + 1 : n);
    *ppListe = nullptr;
    *pnNombre = 0;
    throw;
  }
}

}  // namespace vj
