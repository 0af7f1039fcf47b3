/*
 * Finds the memo forms in one left-to-right pass: VJMS_Scan tests each offset for the keyword as a
 * whole word, and bForme then reads the bracketed argument behind it. Offsets stay below the text
 * length throughout. Occurrences collect in the scanner's vector, and VJMS_pstOccurrence lends out
 * the address of an element, so a pointer it gave is dead after the next scan or VJMS_Free.
 */
#include "sql/module/ScanMemoSQL.h"

#include <cwchar>
#include <cwctype>
#include <new>
#include <vector>

namespace vj {

struct STVJMSEtat {
  std::vector<STVJMSOccurrence> tab;
};

namespace {

constexpr wchar_t kMOT[] = L"VJMEMOBINAIRE";
constexpr int kLONGUEUR_MOT = 13;

bool bCaractereNom(wchar_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0 || c == L'_'; }

int nPasseEspaces(const wchar_t* psz, int n, int nLongueur) {
  while (n < nLongueur && std::iswspace(static_cast<wint_t>(psz[n])) != 0) ++n;
  return n;
}

// The quoted string at n (its quote there): the position after its closing
// quote, the text with each doubled quote single; -1 when it does not end.
int nChaine(const wchar_t* psz, int n, int nLongueur, std::wstring* ps) {
  // Starts past the opening quote. For 'a''b' at offset 0 the text becomes a'b and the result is
  // 6.
  for (++n; n < nLongueur; ++n) {
    if (psz[n] != L'\'') {
      ps->push_back(psz[n]);
    } else if (n + 1 < nLongueur && psz[n + 1] == L'\'') {
      ps->push_back(L'\'');
      ++n;
    } else {
      return n + 1;
    }
  }
  return -1;
}

// The form whose word starts at nDebut: true with the occurrence filled.
bool bForme(const wchar_t* psz, int nDebut, int nLongueur, STVJMSOccurrence* pst) {
  int n = nPasseEspaces(psz, nDebut + kLONGUEUR_MOT, nLongueur);
  if (n >= nLongueur || psz[n] != L'(') return false;
  n = nPasseEspaces(psz, n + 1, nLongueur);
  if (n >= nLongueur) return false;
  std::wstring s;
  int nGenre = 0;
  if (psz[n] == L'\'') {
    nGenre = 1;
    n = nChaine(psz, n, nLongueur, &s);
  } else if ((psz[n] == L'N' || psz[n] == L'n') && n + 1 < nLongueur && psz[n + 1] == L'\'') {
    nGenre = 2;
    n = nChaine(psz, n + 1, nLongueur, &s);
  } else if (psz[n] == L'0' && n + 1 < nLongueur && (psz[n + 1] == L'x' || psz[n + 1] == L'X')) {
    nGenre = 3;
    for (n += 2; n < nLongueur && std::iswxdigit(static_cast<wint_t>(psz[n])) != 0; ++n) s.push_back(psz[n]);
    if (s.empty()) return false;
  } else {
    return false;
  }
  // Tested before the offset is used again: the -1 of an unended string would make nPasseEspaces
  // read before the text.
  if (n < 0) return false;
  n = nPasseEspaces(psz, n, nLongueur);
  if (n >= nLongueur || psz[n] != L')') return false;
  pst->nGenre = nGenre;
  pst->nDebut = nDebut;
  pst->nFin = n;
  pst->sTexte = std::move(s);
  return true;
}

}  // namespace

STVJMSEtat* VJMS_Alloc() { return new (std::nothrow) STVJMSEtat; }

int VJMS_Scan(STVJMSEtat* pst, const wchar_t* pszTexte) {
  if (pst == nullptr) return 0;
  pst->tab.clear();
  if (pszTexte == nullptr) return 0;
  const int nLongueur = static_cast<int>(std::wcslen(pszTexte));
  for (int n = 0; n + kLONGUEUR_MOT <= nLongueur; ++n) {
    bool bMot = n == 0 || !bCaractereNom(pszTexte[n - 1]);
    for (int i = 0; bMot && i < kLONGUEUR_MOT; ++i)
      bMot = std::towupper(static_cast<wint_t>(pszTexte[n + i])) == static_cast<wint_t>(kMOT[i]);
    if (!bMot || (n + kLONGUEUR_MOT < nLongueur && bCaractereNom(pszTexte[n + kLONGUEUR_MOT]))) continue;
    STVJMSOccurrence st;
    // After a broken form the search resumes one character further on, so a whole form standing
    // inside its text is still found.
    if (!bForme(pszTexte, n, nLongueur, &st)) continue;
    // Continues after the closing bracket, so the keyword inside an argument's text is not taken
    // for a second form. VJMEMOBINAIRE('a') at 0 ends at 17 and the loop's increment resumes at
    // 18.
    n = st.nFin;
    pst->tab.push_back(std::move(st));
  }
  return static_cast<int>(pst->tab.size());
}

const STVJMSOccurrence* VJMS_pstOccurrence(const STVJMSEtat* pst, int n) {
  if (pst == nullptr || n < 0 || n >= static_cast<int>(pst->tab.size())) return nullptr;
  return &pst->tab[static_cast<std::size_t>(n)];
}

void VJMS_Free(STVJMSEtat* pst) { delete pst; }

}  // namespace vj
