/*
 * Answers questions about a command line held either as one text or as an argument vector. The
 * factories choose the form from the count, and the 8-bit factory converts its input first. The
 * text form scans its line again for each question, while the vector form looks at the start of
 * each argument and builds a whole line only when asked. Both forms take their names through
 * sMotif and bCommencePar, so names are cut and compared alike.
 */
#include "vm/startup/CLigneCommande.h"

#include <cwchar>
#include <cwctype>
#include <string>

namespace vj {

namespace {

bool bBlanc(wchar_t c) { return c == L' ' || (c >= 9 && c <= 13); }

bool bEgalI(wchar_t a, wchar_t b) { return std::towupper(static_cast<wint_t>(a)) == std::towupper(static_cast<wint_t>(b)); }

// The option's marker and name, the name cut to its usable length.
std::wstring sMotif(wchar_t cMarque, const wchar_t* pszNom) {
  std::wstring s(1, cMarque);
  std::wstring sNom = pszNom != nullptr ? pszNom : L"";
  // Only the name is cut, so the motif holds at most 80 characters with its marker.
  if (sNom.size() > static_cast<std::size_t>(CLigneCommande::kLONGUEUR_NOM_MAX)) {
    sNom.resize(CLigneCommande::kLONGUEUR_NOM_MAX);
  }
  return s + sNom;
}

// Whether the text at p begins with the motif, without regard to case.
bool bCommencePar(const wchar_t* p, const std::wstring& sMotif) {
  for (wchar_t c : sMotif) {
    // The test for the terminator stops the walk when the text is shorter than the motif.
    if (*p == 0 || !bEgalI(*p, c)) return false;
    ++p;
  }
  return true;
}

// The next hit of the motif in the line from nDepart; npos when none.
std::size_t nCherche(const std::wstring& sLigne, const std::wstring& sMotif, std::size_t nDepart) {
  // The bound is written as a sum because the sizes are unsigned: a subtraction would wrap when
  // the motif is longer than the line.
  for (std::size_t i = nDepart; i + sMotif.size() <= sLigne.size(); ++i) {
    if (bCommencePar(sLigne.c_str() + i, sMotif)) return i;
  }
  return std::wstring::npos;
}

}  // namespace

// ---- Creation.

CLigneCommande* CLigneCommande::s_pclCreeLigneCommande(const STLigneCommandeW& st) {
  if (st.nArgc == -1) return new CLigneCommandeChaine(st.pszLigne);
  // The const_cast only fits the constructor's type; with false as the last argument, the
  // destructor leaves the caller's vector alone.
  return new CLigneCommandeArgument(st.nArgc, const_cast<wchar_t**>(st.ppszArgv), false);
}

CLigneCommande* CLigneCommande::s_pclCreeLigneCommande(const wchar_t* pszLigne) {
  return new CLigneCommandeChaine(pszLigne);
}

CLigneCommande* CLigneCommande::s_pclCreeLigneCommande(const STLigneCommandeA& st) {
  if (st.nArgc == -1) {
    CTString str;
    if (st.pszLigne != nullptr) str.SetANSIEx(st.pszLigne, -1, 1252);
    return new CLigneCommandeChaine(str.pszGet());
  }
  // A negative count other than -1, or a missing vector, gives an empty owned vector, so the loop
  // below never reads a null array.
  const i32 n = st.nArgc < 0 || st.ppszArgv == nullptr ? 0 : st.nArgc;
  // The extra slot takes the closing null pointer; the destructor frees the n texts before it,
  // then the array.
  auto** ppsz = new wchar_t*[static_cast<std::size_t>(n) + 1];
  for (i32 i = 0; i < n; ++i) {
    CTString str;
    const char* psz = st.ppszArgv != nullptr ? st.ppszArgv[i] : nullptr;
    if (psz != nullptr) str.SetANSIEx(psz, -1, 1252);
    const std::size_t nLongueur = std::wcslen(str.pszGet());
    ppsz[i] = new wchar_t[nLongueur + 1];
    std::wmemcpy(ppsz[i], str.pszGet(), nLongueur + 1);
  }
  ppsz[n] = nullptr;
  return new CLigneCommandeArgument(n, ppsz, true);
}

// ---- One line of text.

bool CLigneCommandeChaine::vbOption(const wchar_t* pszNom) {
  const std::wstring sLigne = m_strLigne.pszGet();
  for (wchar_t cMarque : {L'/', L'-'}) {
    const std::wstring sM = sMotif(cMarque, pszNom);
    // A refused hit moves the search on by one character, since it may only be the start of a
    // longer name. Looking for "debug" in "/debugger /debug", the hit at 0 is followed by "g" and
    // refused, and the one at 10 ends the line and counts.
    for (std::size_t i = nCherche(sLigne, sM, 0); i != std::wstring::npos; i = nCherche(sLigne, sM, i + 1)) {
      const wchar_t c = sLigne.c_str()[i + sM.size()];
      if (c == 0 || c == L'=' || bBlanc(c)) return true;
    }
  }
  return false;
}

bool CLigneCommandeChaine::vbGetOption(CTString& strValeur, const wchar_t* pszNom, const wchar_t* pszDefaut) {
  const std::wstring sLigne = m_strLigne.pszGet();
  // The whole line is searched for the "/" form before the "-" form, so "-a=1 /a=2" gives 2 for
  // "a".
  for (wchar_t cMarque : {L'/', L'-'}) {
    const std::wstring sM = sMotif(cMarque, pszNom);
    for (std::size_t i = nCherche(sLigne, sM, 0); i != std::wstring::npos; i = nCherche(sLigne, sM, i + 1)) {
      std::size_t j = i + sM.size();
      if (j >= sLigne.size() || sLigne[j] != L'=') continue;
      ++j;
      if (j < sLigne.size() && (sLigne[j] == L'\'' || sLigne[j] == L'"')) {
        // The value ends at the same kind of quote that opened it, so the other kind may stand
        // inside. With /f="a b", j is 3 and the closing quote is at 7, which gives the 3
        // characters a b.
        const std::size_t nFin = sLigne.find(sLigne[j], j + 1);
        if (nFin == std::wstring::npos) continue;  // a quote never closed does not count
        strValeur.Set(sLigne.c_str() + j + 1, static_cast<unsigned long>(nFin - j - 1));
        return true;
      }
      // Without quotes the value runs to the next space or the end of the line; a space right
      // after "=" gives an empty value and still true.
      std::size_t nFin = sLigne.find(L' ', j);
      if (nFin == std::wstring::npos) nFin = sLigne.size();
      strValeur.Set(sLigne.c_str() + j, static_cast<unsigned long>(nFin - j));
      return true;
    }
  }
  strValeur = pszDefaut;
  return false;
}

bool CLigneCommandeChaine::vbGetOption(CTString& strValeur, int nIndice) {
  strValeur.Vide();
  if (nIndice < 0) return false;
  const std::wstring sLigne = m_strLigne.pszGet();
  std::size_t i = 0;
  // Words are not indexed beforehand: each pass reads one word into strValeur over the last, and
  // the pass numbered nIndice leaves the answer.
  for (int n = 0; n <= nIndice; ++n) {
    while (i < sLigne.size() && sLigne[i] == L' ') ++i;
    if (i >= sLigne.size()) {
      // An earlier pass may have left its word here, so it is emptied before the failure is
      // reported.
      strValeur.Vide();
      return false;
    }
    std::size_t nDebut = i;
    std::size_t nFin;
    if (sLigne[i] == L'"') {
      const std::size_t nFerme = sLigne.find(L'"', i + 1);
      if (nFerme == std::wstring::npos) {
        strValeur.Vide();
        return false;
      }
      nDebut = i + 1;
      nFin = nFerme;
      // The quotes are left out of the word, but the position must move past the closing one, or
      // the next pass would take it for an opening quote.
      i = nFerme + 1;
    } else {
      while (i < sLigne.size() && sLigne[i] != L' ' && sLigne[i] != L'"') ++i;
      if (i < sLigne.size() && sLigne[i] == L'"') {
        // "name=" then a quoted text: one parameter, quotes kept.
        const std::size_t nFerme = sLigne.find(L'"', i + 1);
        if (nFerme == std::wstring::npos) {
          strValeur.Vide();
          return false;
        }
        // Spaces inside the quotes do not split the word: /f="a b" c gives /f="a b" at position 0
        // and c at position 1.
        i = nFerme + 1;
      }
      nFin = i;
    }
    strValeur.Set(sLigne.c_str() + nDebut, static_cast<unsigned long>(nFin - nDebut));
  }
  return true;
}

// ---- Argument vector.

CLigneCommandeArgument::~CLigneCommandeArgument() {
  // A borrowed vector belongs to the caller. An owned one must come from new[], both the array and
  // each text, to match the deletes below.
  if (!m_bProprietaire || m_ppszArgv == nullptr) return;
  for (i32 i = 0; i < m_nArgc; ++i) delete[] m_ppszArgv[i];
  delete[] m_ppszArgv;
}

void CLigneCommandeArgument::__s_ConstruitArgument(CTString& strOut, const wchar_t* pszArgument,
                                                   bool bGuillemetsTout) {
  const wchar_t* psz = pszArgument != nullptr ? pszArgument : L"";
  const wchar_t* pszEspace = std::wcschr(psz, L' ');
  if (pszEspace == nullptr) {
    strOut.Add(psz);
    return;
  }
  const wchar_t* pszEgal = std::wcschr(psz, L'=');
  // The "=" must come before the first space to count as a name's end: /f=a b becomes /f="a b",
  // while a b=c is treated as plain text with a space.
  if (pszEgal != nullptr && pszEgal < pszEspace) {
    strOut.Add(psz, static_cast<int>(pszEgal - psz + 1));
    strOut.Add(L'"');
    strOut.Add(pszEgal + 1);
    strOut.Add(L'"');
  } else if (bGuillemetsTout) {
    strOut.Add(L'"');
    strOut.Add(psz);
    strOut.Add(L'"');
  } else {
    strOut.Add(psz);
  }
}

const wchar_t* CLigneCommandeArgument::vpszGetLigneCommande() {
  std::lock_guard<std::mutex> verrou(m_clMutexLigne);
  // An empty cached line means not built yet. Once it has content it is not rebuilt, so the
  // pointer returned stays good after the lock is released.
  if (m_strLigne.bEstVide()) {
    // No fixed cap: the whole vector is rebuilt, however long.
    CTString str;
    for (i32 i = 0; i < m_nArgc; ++i) {
      if (i > 0) str.Add(L' ');
      __s_ConstruitArgument(str, m_ppszArgv[i], true);
    }
    m_strLigne.Transfert(str);
  }
  return m_strLigne.pszGet();
}

bool CLigneCommandeArgument::vbOption(const wchar_t* pszNom) {
  for (wchar_t cMarque : {L'/', L'-'}) {
    const std::wstring sM = sMotif(cMarque, pszNom);
    for (i32 i = 0; i < m_nArgc; ++i) {
      const wchar_t* psz = m_ppszArgv[i] != nullptr ? m_ppszArgv[i] : L"";
      if (!bCommencePar(psz, sM)) continue;
      // The motif matched in full, so this index is at worst the terminator. A longer name such as
      // "/debugger" is refused here for "debug".
      const wchar_t c = psz[sM.size()];
      if (c == 0 || c == L'=') return true;
    }
  }
  return false;
}

bool CLigneCommandeArgument::vbGetOption(CTString& strValeur, const wchar_t* pszNom, const wchar_t* pszDefaut) {
  // The motif is built only for its cut name and its marker dropped, as either marker is accepted
  // in one pass; the first matching argument in vector order wins.
  const std::wstring sNom = sMotif(L'/', pszNom).substr(1);
  for (i32 i = 0; i < m_nArgc; ++i) {
    const wchar_t* psz = m_ppszArgv[i] != nullptr ? m_ppszArgv[i] : L"";
    if (psz[0] != L'-' && psz[0] != L'/') continue;
    if (!bCommencePar(psz + 1, sNom) || psz[1 + sNom.size()] != L'=') continue;
    // Skips the marker, the name and "=": for "/f=12" the offset is 3 and the value "12". The rest
    // of the argument is taken whole, spaces and quotes included.
    strValeur = psz + 2 + sNom.size();
    return true;
  }
  strValeur = pszDefaut;
  return false;
}

bool CLigneCommandeArgument::vbGetOption(CTString& strValeur, int nIndice) {
  strValeur.Vide();
  if (nIndice < 0 || nIndice >= m_nArgc) return false;
  // With false, an argument with a space comes back without added quotes, unless "=" precedes the
  // space; then the value is quoted, as the text form returns it.
  __s_ConstruitArgument(strValeur, m_ppszArgv[nIndice], false);
  return true;
}

}  // namespace vj
