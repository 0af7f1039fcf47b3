/*
 * Splits textual paths into names, each with the operator that leads to it, and reads a
 * description of several lines built from such paths. bDeserialise puts the root and each line's
 * source in one standard form, compares them to find how many leading names to drop, then lets a
 * property object split source and target. Renaming relies on the same form and prefix comparison,
 * so "." and "::" are alike to it. A successful split ends with an empty name and OP_FIN, which
 * count as an element and are kept when names are removed.
 */
#include "vm/objects/CDescriptionLiaison.h"

#include <cwchar>

#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {

namespace {

// The text in its comparison form (case and accents aside).
std::wstring sCompare(const wchar_t* p, std::size_t n) {
  if (n == 0) return std::wstring();
  // The mapped text may be longer than the original, so the buffer is generous: 5 characters get
  // 28 places.
  std::wstring s(n * 4 + 8, L'\0');
  const int nLg = STR_nMapStringEx(STRMAP_STANDARD, s.data(), static_cast<unsigned long>(s.size()), p,
                                   static_cast<long>(n));
  // When the mapping fails the text itself is used, and the comparison becomes exact.
  if (nLg <= 0) return std::wstring(p, n);
  s.resize(static_cast<std::size_t>(nLg) < s.size() ? static_cast<std::size_t>(nLg) : s.size());
  while (!s.empty() && s.back() == L'\0') s.pop_back();
  return s;
}

// The text is cut to the prefix's length before mapping: "Client.Nom" starts with "CLIENT". So
// does "Clients", so the callers must check the character that follows.
bool bMemePrefixe(const std::wstring& sTexte, const std::wstring& sPrefixe) {
  if (sTexte.size() < sPrefixe.size()) return false;
  return sCompare(sTexte.data(), sPrefixe.size()) == sCompare(sPrefixe.data(), sPrefixe.size());
}

// The element as stored: without its quotes when it is exactly one quoted part.
std::wstring sElement(const wchar_t* p, std::size_t n) {
  // Quotes at both ends are not enough. "a.b" in quotes is stored as a.b, but in "a"x"b" the inner
  // quotes show several parts and the text is kept whole.
  if (n >= 2 && p[0] == L'"' && p[n - 1] == L'"') {
    bool bUnePartie = true;
    for (std::size_t i = 1; i + 1 < n; ++i) {
      if (p[i] == L'"') {
        bUnePartie = false;
        break;
      }
    }
    if (bUnePartie) return std::wstring(p + 1, n - 2);
  }
  return std::wstring(p, n);
}

}  // namespace

// Traced on "A..B:C[1]": A with OP_PROPRIETE, B with OP_PROPRIETE_GENERIQUE, C with
// OP_DEUX_POINTS, [1] with OP_INDICE, then the terminator. A failed split leaves both lists empty,
// without even the terminator.
bool CDescriptionProprieteLiaison::__s_bDecoupeChaine(const wchar_t* pszTexte, STChemin& stChemin) {
  stChemin.tabNom.clear();
  stChemin.tabOperateur.clear();
  const wchar_t* p = pszTexte != nullptr ? pszTexte : L"";
  if (*p == L':') ++p;
  // Null, an empty text and ":" alone are valid paths that hold only the terminator.
  if (*p != L'\0') {
    int nOperateur = OP_PROPRIETE;
    const wchar_t* pDebut = p;
    for (;;) {
      // The end of the current element: the next separator outside quotes
      // (an element that starts with "[" does not end at that "[").
      const wchar_t* q = pDebut;
      if (*q == L'[') ++q;
      bool bGuillemet = false;
      while (*q != L'\0') {
        if (*q == L'"') {
          // A quote that is never closed carries the element to the end of the text, separators
          // included.
          bGuillemet = !bGuillemet;
        } else if (!bGuillemet && (*q == L'.' || *q == L':' || *q == L'[')) {
          break;
        }
        ++q;
      }
      // An empty element, or one that is only an empty quoted part (""),
      // names nothing: the path does not split.
      std::wstring sNom = q == pDebut ? std::wstring() : sElement(pDebut, static_cast<std::size_t>(q - pDebut));
      if (sNom.empty()) {
        stChemin.tabNom.clear();
        stChemin.tabOperateur.clear();
        return false;
      }
      stChemin.tabNom.push_back(std::move(sNom));
      // nOperateur was set by the separator before this name, so both lists share one index.
      stChemin.tabOperateur.push_back(nOperateur);
      if (*q == L'\0') break;
      // The double separators are tested before the single ones; otherwise the second character
      // would begin the next element, which would be empty and make the split fail.
      if (q[0] == L'.' && q[1] == L'.') {
        nOperateur = OP_PROPRIETE_GENERIQUE;
        pDebut = q + 2;
      } else if (q[0] == L'.') {
        nOperateur = OP_PROPRIETE;
        pDebut = q + 1;
      } else if (q[0] == L':' && q[1] == L':') {
        nOperateur = OP_PROPRIETE;
        pDebut = q + 2;
      } else if (q[0] == L':') {
        nOperateur = OP_DEUX_POINTS;
        pDebut = q + 1;
      } else {
        nOperateur = OP_INDICE;
        pDebut = q;  // the "[" belongs to the element
      }
      if (*pDebut == L'\0') {  // a separator at the end
        stChemin.tabNom.clear();
        stChemin.tabOperateur.clear();
        return false;
      }
    }
  }
  stChemin.tabNom.emplace_back();
  stChemin.tabOperateur.push_back(OP_FIN);
  return true;
}

bool CDescriptionProprieteLiaison::__s_bDecoupeNomProprieteAvecObjet(const wchar_t* pszTexte, std::wstring& sObjet,
                                                                     STChemin& stChemin) {
  sObjet.clear();
  if (!__s_bDecoupeChaine(pszTexte, stChemin)) return false;
  // The count includes the terminator, so more than 1 means at least one name. "Fen.Champ" gives
  // the object Fen and the path Champ; "Champ" alone gives the object Champ and an empty path.
  if (stChemin.nGetNbElement() > 1) {
    sObjet = stChemin.tabNom.front();
    __s_Retire(stChemin, 1);
  }
  return true;
}

void CDescriptionProprieteLiaison::__s_Retire(STChemin& stChemin, int n) {
  // The terminator always stays.
  const int nMax = stChemin.nGetNbElement() - 1;
  // Asking to drop 5 names from "A.B" drops 2. After a failed split nMax is -1 and nothing is
  // touched.
  if (n > nMax) n = nMax;
  if (n <= 0) return;
  stChemin.tabNom.erase(stChemin.tabNom.begin(), stChemin.tabNom.begin() + n);
  stChemin.tabOperateur.erase(stChemin.tabOperateur.begin(), stChemin.tabOperateur.begin() + n);
}

bool CDescriptionProprieteLiaison::bDecoupeNomPropriete(const wchar_t* pszTexte) {
  m_sSource = pszTexte != nullptr ? pszTexte : L"";
  return __s_bDecoupeChaine(pszTexte, m_stSource);
}

bool CDescriptionProprieteLiaison::bDecoupeNomPropriete(const wchar_t* pszSource, const wchar_t* pszCible,
                                                        int nSaute) {
  m_sSource = pszSource != nullptr ? pszSource : L"";
  // A negative nSaute is not a count: it means that the first name is the object's and goes to
  // m_sNomObjet. From 0 up, that many leading names are dropped and m_sNomObjet is left as it was.
  if (nSaute >= 0) {
    if (!__s_bDecoupeChaine(pszSource, m_stSource)) return false;
    __s_Retire(m_stSource, nSaute);
  } else if (!__s_bDecoupeNomProprieteAvecObjet(pszSource, m_sNomObjet, m_stSource)) {
    return false;
  }
  return __s_bDecoupeChaine(pszCible, m_stCible);
}

bool CDescriptionProprieteLiaison::bDecoupeNomElement(const wchar_t* pszTexte) {
  m_sSource = pszTexte != nullptr ? pszTexte : L"";
  return __s_bDecoupeNomProprieteAvecObjet(pszTexte, m_sNomObjet, m_stSource);
}

// The path is not split again: the new text and the n names dropped must agree, and that is up to
// the caller.
void CDescriptionProprieteLiaison::ModifieSource(const wchar_t* pszTexte, int n) {
  m_sSource = pszTexte != nullptr ? pszTexte : L"";
  __s_Retire(m_stSource, n);
}

// ":A::B[2].C" becomes "A.B[2].C" with a depth of 3, one for each separator and each "[", so the
// number of names is the depth plus 1. A null or empty text gives a depth of -1, and a negative
// length means up to the terminating zero.
int CDescriptionLiaison::__s_nStandardiseLiaison(const wchar_t* pszTexte, int nLongueur, std::wstring& sResultat,
                                                 int& nProfondeur) {
  sResultat.clear();
  nProfondeur = -1;
  if (pszTexte == nullptr || nLongueur == 0 || pszTexte[0] == L'\0') return 0;
  const std::size_t nFin = nLongueur < 0 ? std::wcslen(pszTexte) : static_cast<std::size_t>(nLongueur);
  std::size_t i = 0;
  if (pszTexte[0] == L':') ++i;
  nProfondeur = 0;
  while (i < nFin && pszTexte[i] != L'\0') {
    const wchar_t c = pszTexte[i];
    if (c == L'.' || c == L':') {
      sResultat.push_back(L'.');
      ++nProfondeur;
      i += (i + 1 < nFin && pszTexte[i + 1] == c) ? 2 : 1;
      continue;
    }
    if (c == L'[') ++nProfondeur;
    sResultat.push_back(c);
    ++i;
  }
  return static_cast<int>(sResultat.size());
}

bool CDescriptionLiaison::bDeserialise(const wchar_t* pszRacine, const wchar_t* pszDescription) {
  m_tabPropriete.clear();
  std::wstring sRacine;
  int nProfondeur = -1;
  const int nL = __s_nStandardiseLiaison(pszRacine, -1, sRacine, nProfondeur);

  const std::wstring sDescription = pszDescription != nullptr ? pszDescription : L"";
  std::size_t nDebut = 0;
  while (nDebut < sDescription.size()) {
    std::size_t nFinLigne = sDescription.find(L"\r\n", nDebut);
    if (nFinLigne == std::wstring::npos) nFinLigne = sDescription.size();
    const std::wstring sLigne = sDescription.substr(nDebut, nFinLigne - nDebut);
    // Skips the two characters of the line end. After a last line without one, this passes the end
    // of the text and the loop stops.
    nDebut = nFinLigne + 2;

    // Fields in order: source, target, source option, target option. There is at least one, even
    // on an empty line, so tabChamp[0] exists; a missing target is read as empty and missing
    // options are not set.
    std::vector<std::wstring> tabChamp;
    for (std::size_t n = 0;;) {
      const std::size_t t = sLigne.find(L'\t', n);
      tabChamp.push_back(sLigne.substr(n, t == std::wstring::npos ? std::wstring::npos : t - n));
      if (t == std::wstring::npos) break;
      n = t + 1;
    }

    std::wstring sSource;
    int nProfSource = -1;
    __s_nStandardiseLiaison(tabChamp[0].c_str(), -1, sSource, nProfSource);
    // Without a root it stays -1 and the first name becomes the object. A source outside the root
    // keeps its whole path with 0. With the root "Fen.Table", of depth 1, "Fen.Table.Col" drops 2
    // names and leaves Col.
    int nSaute = -1;
    if (nL > 0) {
      if (!bMemePrefixe(sSource, sRacine)) {
        nSaute = 0;
      } else {
        const wchar_t cSuite = sSource.size() > sRacine.size() ? sSource[sRacine.size()] : L'\0';
        // The root must end where a name ends: "Fen.Tableau" begins with "Fen.Table" but continues
        // with "a", which makes the whole reading fail. Entries from earlier lines stay in the
        // list.
        if (cSuite != L'\0' && cSuite != L'.' && cSuite != L':') return false;
        nSaute = nProfondeur + 1;
      }
    }
    auto pcl = std::make_unique<CDescriptionProprieteLiaison>();
    if (!pcl->bDecoupeNomPropriete(tabChamp[0].c_str(), tabChamp.size() > 1 ? tabChamp[1].c_str() : L"", nSaute)) {
      return false;
    }
    if (tabChamp.size() > 2) pcl->SetOptionSource(tabChamp[2].c_str());
    if (tabChamp.size() > 3) pcl->SetOptionCible(tabChamp[3].c_str());
    m_tabPropriete.push_back(std::move(pcl));
  }
  return true;
}

std::wstring CDescriptionLiaison::s_RenommeLiaisonSource(const wchar_t* pszNom, const wchar_t* pszAncien,
                                                         const wchar_t* pszNouveau) {
  std::wstring sNom;
  std::wstring sAncien;
  int nProfondeur = 0;
  __s_nStandardiseLiaison(pszNom, -1, sNom, nProfondeur);
  __s_nStandardiseLiaison(pszAncien, -1, sAncien, nProfondeur);
  // Renaming "Client" to "Tiers" turns "Client::Nom" into "Tiers.Nom", since the rest is taken
  // from the standard form. "ClientId" does not match, because a "." or the end must follow the
  // old name, and it comes back exactly as given.
  if (!sAncien.empty() && bMemePrefixe(sNom, sAncien) &&
      (sNom.size() == sAncien.size() || sNom[sAncien.size()] == L'.')) {
    return std::wstring(pszNouveau != nullptr ? pszNouveau : L"") + sNom.substr(sAncien.size());
  }
  return pszNom != nullptr ? pszNom : L"";
}

}  // namespace vj
