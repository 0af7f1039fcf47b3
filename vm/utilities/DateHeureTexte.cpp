#include "vm/utilities/DateHeureTexte.h"

#include <climits>
#include <string>

#include "util/errors/MessageResources.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CXYString.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CDureeBase.h"
#include "util/values/DateChiffres.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;  // the machine library's own messages

using namespace datechiffres;

namespace {

constexpr int kCentiemesParJour = 8640000;
constexpr int kLongueurHeureCentieme = 8;

// An ASCII letter in upper case; any other character as it is.
wchar_t __cMajuscule(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// The mask holds, at its position, n copies of one of the letters given
// (compared without regard to case).
bool __bJeton(const STTraiteDate& st, int n, wchar_t c1, wchar_t c2) {
  const wchar_t c = __cMajuscule(st.pszMasque[st.nPosMasque]);
  if (c != c1 && c != c2) return false;
  for (int i = 1; i < n; ++i) {
    if (__cMajuscule(st.pszMasque[st.nPosMasque + i]) != c) return false;
  }
  return true;
}

void __Copie(wchar_t* pszCible, const wchar_t* pszSource, int n) {
  for (int i = 0; i < n; ++i) pszCible[i] = pszSource[i];
}

// The digits at the text's position form the token's n characters.
bool __bPrend(STTraiteDate& st, int n, wchar_t* pszCible) {
  if (st.nLongueurTexte - st.nPosTexte < n) {
    st.bEchec = true;
    return false;
  }
  __Copie(pszCible, st.pszTexte + st.nPosTexte, n);
  pszCible[n] = 0;
  st.nPosTexte += n;
  return true;
}

// The decimal number at the text's position (stopping at a non-digit).
int __nNombreIci(const STTraiteDate& st, int* pnChiffres) {
  return nLitChamp(st.pszTexte, st.nLongueurTexte, st.nPosTexte, 9, pnChiffres);
}

}  // namespace

// ---- Characters and numbers.

bool bCaractereNumerique(wchar_t c, bool bMoinsPermis) { return bChiffre(c) || (bMoinsPermis && c == L'-'); }

bool bChaineNumerique(const wchar_t* psz, int n, bool bMoinsPermis) {
  if (psz == nullptr) return n <= 0;
  for (int i = 0; i < n; ++i) {
    // The terminator is not a digit, so a short text stops the loop there.
    if (!bChiffre(psz[i]) && !(i == 0 && bMoinsPermis && psz[i] == L'-')) return false;
  }
  return true;
}

bool bChaineVersEntier(const wchar_t* psz, int* pnOut, bool bMoinsPermis) {
  if (psz == nullptr || !bCaractereNumerique(psz[0], bMoinsPermis)) return false;
  const bool bNegatif = psz[0] == L'-';
  long long n = 0;
  for (int i = bNegatif ? 1 : 0; bChiffre(psz[i]); ++i) {
    n = n * 10 + (psz[i] - L'0');
    if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;  // saturated
  }
  if (bNegatif) n = -n;
  *pnOut = n > INT_MAX ? INT_MAX : static_cast<int>(n);
  return true;
}

// ---- Calendar.

int nBissextille(int nAnnee) { return CDateTimeBase::__nBissextile(nAnnee); }

int nNombreDeJourDansLeMois(int nMois, int nAnnee) { return CDateTimeBase::s_nGetNbJourMois(nMois, nAnnee); }

bool bJourGregorien(int nJour, int nMois, int nAnnee, int* pnOut) {
  *pnOut = 0;
  if (nAnnee < 1 || nAnnee > 9999 || nMois < 1 || nMois > 12) return false;
  if (nJour < 1 || nJour > nNombreDeJourDansLeMois(nMois, nAnnee)) return false;
  return CDateTimeBase::__bDateVersEntier(nJour, nMois, nAnnee, pnOut, true);
}

// ---- Validity and splitting.

bool bDateVerif(const wchar_t* psz, int* pnAnnee, int* pnMois, int* pnJour) {
  if (nLongueurBornee(psz, kLongueurDate + 1) != kLongueurDate || !bChaineNumerique(psz, kLongueurDate, false)) {
    return false;
  }
  const int nAnnee = nLitChamp(psz, kLongueurDate, 0, 4);
  const int nMois = nLitChamp(psz, kLongueurDate, 4, 2);
  const int nJour = nLitChamp(psz, kLongueurDate, 6, 2);
  if (pnAnnee != nullptr) *pnAnnee = nAnnee;
  if (pnMois != nullptr) *pnMois = nMois;
  if (pnJour != nullptr) *pnJour = nJour;
  if (nAnnee < 1) return false;
  if (nAnnee == 1582 && nMois == 10 && nJour >= 5 && nJour <= 14) return false;
  if (nMois < 1 || nMois > 12) return false;
  return nJour >= 1 && nJour <= nNombreDeJourDansLeMois(nMois, nAnnee);
}

bool bDateValide(const wchar_t* psz) { return bDateVerif(psz, nullptr, nullptr, nullptr); }

bool bHeureVerif(const wchar_t* psz, int* pnHeure, int* pnMinute, int* pnSeconde, int* pnCentieme) {
  const int nLongueur = nLongueurBornee(psz, kLongueurHeureCentieme);
  if (!bChaineNumerique(psz, nLongueur, false)) return false;
  const int nCentieme = nLitChampComplete(psz, nLongueur, 6, 2);
  const int nSeconde = nLitChampComplete(psz, nLongueur, 4, 2);
  const int nMinute = nLitChampComplete(psz, nLongueur, 2, 2);
  const int nHeure = nLitChampComplete(psz, nLongueur, 0, 2);
  if (pnCentieme != nullptr) *pnCentieme = nCentieme;
  if (pnSeconde != nullptr) *pnSeconde = nSeconde;
  if (pnMinute != nullptr) *pnMinute = nMinute;
  if (pnHeure != nullptr) *pnHeure = nHeure;
  return nSeconde <= 59 && nMinute <= 59 && nHeure < 24;
}

bool bHeureValide(const wchar_t* psz) { return bHeureVerif(psz, nullptr, nullptr, nullptr, nullptr); }

bool bDateHeureValide(const wchar_t* psz) {
  wchar_t szDate[kLongueurDate + 1];
  wchar_t szHeure[kLongueurHeureCentieme + 1];
  return bExtraitDateHeure(psz, szDate, szHeure) && bDateValide(szDate) && bHeureValide(szHeure);
}

bool bExtraitDateHeure(const wchar_t* psz, wchar_t* pszDate, wchar_t* pszHeure) {
  const int nLongueur = nLongueurBornee(psz, kLongueurDate + kLongueurHeureCentieme);
  if (nLongueur < kLongueurDate) return false;
  __Copie(pszDate, psz, kLongueurDate);
  pszDate[kLongueurDate] = 0;
  __Copie(pszHeure, psz + kLongueurDate, nLongueur - kLongueurDate);
  pszHeure[nLongueur - kLongueurDate] = 0;
  return true;
}

// ---- Counts and differences.

bool bNbJour(const wchar_t* pszDate, int* pnOut) {
  int nAnnee = 0, nMois = 0, nJour = 0;
  return bDateVerif(pszDate, &nAnnee, &nMois, &nJour) && bJourGregorien(nJour, nMois, nAnnee, pnOut);
}

bool bNbCentieme(const wchar_t* pszHeure, int* pnOut) {
  int nHeure = 0, nMinute = 0, nSeconde = 0, nCentieme = 0;
  if (!bHeureVerif(pszHeure, &nHeure, &nMinute, &nSeconde, &nCentieme)) return false;
  *pnOut = nHeure * 360000 + nMinute * 6000 + nSeconde * 100 + nCentieme;
  return true;
}

bool bJourCentieme(const wchar_t* pszDateHeure, int* pnJour, int* pnCentieme) {
  wchar_t szDate[kLongueurDate + 1];
  wchar_t szHeure[kLongueurHeureCentieme + 1];
  return bExtraitDateHeure(pszDateHeure, szDate, szHeure) && bNbJour(szDate, pnJour) && bNbCentieme(szHeure, pnCentieme);
}

bool bHeureDifference(const wchar_t* pszHeure1, const wchar_t* pszHeure2, int* pnOut) {
  int n1 = 0, n2 = 0;
  if (!bNbCentieme(pszHeure1, &n1) || !bNbCentieme(pszHeure2, &n2)) return false;
  *pnOut = n2 - n1;
  return true;
}

bool bDateDifference(const wchar_t* pszDate1, const wchar_t* pszDate2, int* pnOut) {
  int n1 = 0, n2 = 0;
  if (!bNbJour(pszDate1, &n1) || !bNbJour(pszDate2, &n2)) return false;
  *pnOut = n2 - n1;
  return true;
}

bool bDateHeureDifference(const wchar_t* pszDateHeure1, const wchar_t* pszDateHeure2, wchar_t* pszOut) {
  int nJour1 = 0, nCentieme1 = 0, nJour2 = 0, nCentieme2 = 0;
  if (!bJourCentieme(pszDateHeure1, &nJour1, &nCentieme1) || !bJourCentieme(pszDateHeure2, &nJour2, &nCentieme2)) {
    return false;
  }
  // Exact in 64 bits: at most some 3.2e13 hundredths.
  const i64 d = (static_cast<i64>(nJour2) * kCentiemesParJour + nCentieme2) -
                (static_cast<i64>(nJour1) * kCentiemesParJour + nCentieme1);
  const u64 nMagnitude = static_cast<u64>(d < 0 ? -d : d);
  pszOut[0] = d < 0 ? L'-' : L'+';
  EcritChiffres(pszOut + 1, 7, nMagnitude / kCentiemesParJour);
  EcritChiffres(pszOut + 8, 2, nMagnitude % kCentiemesParJour / 360000);
  EcritChiffres(pszOut + 10, 2, nMagnitude % 360000 / 6000);
  EcritChiffres(pszOut + 12, 2, nMagnitude % 6000 / 100);
  EcritChiffres(pszOut + 14, 2, nMagnitude % 100);
  pszOut[16] = 0;
  return true;
}

// ---- Masks: formatting. The date text has its 8 characters.

bool bTraiteDateFormatAnnee4(STTraiteDate& st) {
  if (!__bJeton(st, 4, L'A', L'Y')) return false;
  __Copie(st.pszOut + st.nPosOut, st.pszTexte, 4);
  st.nPosOut += 4;
  st.nPosMasque += 4;
  return true;
}

bool bTraiteDateFormatAnnee2(STTraiteDate& st) {
  if (!__bJeton(st, 2, L'A', L'Y')) return false;
  __Copie(st.pszOut + st.nPosOut, st.pszTexte + 2, 2);
  st.nPosOut += 2;
  st.nPosMasque += 2;
  return true;
}

bool bTraiteDateFormatMois(STTraiteDate& st) {
  if (!__bJeton(st, 2, L'M', L'M')) return false;
  __Copie(st.pszOut + st.nPosOut, st.pszTexte + 4, 2);
  st.nPosOut += 2;
  st.nPosMasque += 2;
  return true;
}

bool bTraiteDateFormatJour(STTraiteDate& st) {
  if (!__bJeton(st, 2, L'J', L'D')) return false;
  __Copie(st.pszOut + st.nPosOut, st.pszTexte + 6, 2);
  st.nPosOut += 2;
  st.nPosMasque += 2;
  return true;
}

bool bTraiteDateFormatAutre(STTraiteDate& st) {
  st.pszOut[st.nPosOut++] = st.pszMasque[st.nPosMasque++];
  return true;
}

const PFN_bTraiteDate gpfnbTabTraiteDateFormat[5] = {bTraiteDateFormatAnnee4, bTraiteDateFormatAnnee2,
                                                     bTraiteDateFormatMois, bTraiteDateFormatJour,
                                                     bTraiteDateFormatAutre};

bool bDateVersChaine(const wchar_t* pszDate, const wchar_t* pszMasque, wchar_t* pszOut) {
  pszOut[0] = 0;
  if (nLongueurBornee(pszDate, kLongueurDate) < kLongueurDate) return false;
  STTraiteDate st{};
  st.pszTexte = pszDate;
  st.nLongueurTexte = kLongueurDate;
  st.pszMasque = pszMasque;
  st.pszOut = pszOut;
  while (pszMasque != nullptr && pszMasque[st.nPosMasque] != 0) {
    for (PFN_bTraiteDate pfn : gpfnbTabTraiteDateFormat) {
      if (pfn(st)) break;
    }
  }
  pszOut[st.nPosOut] = 0;
  return true;
}

// ---- Masks: reading.

bool bTraiteDateAnnee(STTraiteDate& st) {
  if (__bJeton(st, 4, L'A', L'Y')) {
    if (__bPrend(st, 4, st.szAnnee)) st.bAnnee = true;
    st.nPosMasque += 4;
    return true;
  }
  if (!__bJeton(st, 2, L'A', L'Y')) return false;
  // Without a month right after it, the two characters must be a number
  // 0-99 (a 0 written as such, not a non-digit).
  const int nSuite = st.nPosMasque + 2;
  const bool bMoisSuit = __cMajuscule(st.pszMasque[nSuite]) == L'M' && __cMajuscule(st.pszMasque[nSuite + 1]) == L'M';
  st.nPosMasque += 2;
  if (!bMoisSuit) {
    int nChiffres = 0;
    const int n = __nNombreIci(st, &nChiffres);
    if (nChiffres == 0 || n > 99) {
      st.bEchec = true;
      return true;
    }
  }
  wchar_t szDeux[3];
  if (!__bPrend(st, 2, szDeux)) return true;
  // Built in the caller's state, never in storage shared between calls.
  const int n = nLitChamp(szDeux, 2, 0, 2);
  EcritChiffres(st.szAnnee, 4, static_cast<u64>(n <= 50 ? 2000 + n : 1900 + n));
  st.szAnnee[4] = 0;
  st.bAnnee = true;
  return true;
}

bool bTraiteDateMois(STTraiteDate& st) {
  if (!__bJeton(st, 2, L'M', L'M')) return false;
  if (__bPrend(st, 2, st.szMois)) st.bMois = true;
  st.nPosMasque += 2;
  return true;
}

bool bTraiteDateJour(STTraiteDate& st) {
  if (!__bJeton(st, 2, L'J', L'D')) return false;
  st.nPosMasque += 2;
  if (st.nLongueurTexte - st.nPosTexte < 2 || __nNombreIci(st, nullptr) == 0) {
    st.bEchec = true;
    return true;
  }
  if (__bPrend(st, 2, st.szJour)) st.bJour = true;
  return true;
}

bool bTraiteDateAutre(STTraiteDate& st) {
  ++st.nPosMasque;
  if (st.nPosTexte < st.nLongueurTexte) ++st.nPosTexte;
  return true;
}

const PFN_bTraiteDate gpfnbTabTraiteDate[4] = {bTraiteDateAnnee, bTraiteDateMois, bTraiteDateJour, bTraiteDateAutre};

bool bChaineVersDate(const wchar_t* psz, const wchar_t* pszMasque, wchar_t* pszOut) {
  for (int i = 0; i <= kLongueurDate; ++i) pszOut[i] = 0;
  if (pszMasque == nullptr || pszMasque[0] == 0) return false;
  STTraiteDate st{};
  st.pszTexte = psz != nullptr ? psz : L"";
  st.nLongueurTexte = nTailleTexte(st.pszTexte);
  st.pszMasque = pszMasque;
  while (pszMasque[st.nPosMasque] != 0) {
    for (PFN_bTraiteDate pfn : gpfnbTabTraiteDate) {
      if (pfn(st)) break;
    }
    if (st.bEchec) return false;
  }
  if (!st.bAnnee || !st.bMois || !st.bJour) return false;
  __Copie(pszOut, st.szAnnee, 4);
  __Copie(pszOut + 4, st.szMois, 2);
  __Copie(pszOut + 6, st.szJour, 2);
  return true;
}

bool bChaineVersDateFormatDefaut(const wchar_t* psz, wchar_t* pszOut) {
  if (nLongueurBornee(psz, 10) < 10) return false;
  __Copie(pszOut, psz + 6, 4);
  __Copie(pszOut + 4, psz + 3, 2);
  __Copie(pszOut + 6, psz, 2);
  return true;
}

// ---- Durations through a mask.

namespace {

enum eLettreDuree { LETTRE_JOUR, LETTRE_HEURE, LETTRE_MINUTE, LETTRE_SECONDE, LETTRE_MILLI, NB_LETTRES };

struct STLettresDuree {
  wchar_t c[NB_LETTRES];
};

// Messages of the letters, in the order of eLettreDuree.
constexpr unsigned int kMessageLettreJour = 28577;

// The letters of the current language, loaded on every call (the language
// may change while the machine runs); a message that cannot be loaded
// keeps its default letter.
STLettresDuree __stLettresDuree() {
  STLettresDuree st{{L'J', L'H', L'M', L'S', L'L'}};
  for (int i = 0; i < NB_LETTRES; ++i) {
    wchar_t sz[16];
    if (DLLRES_nLoadString(&gstMyModuleInfo0, kMessageLettreJour + static_cast<unsigned int>(i), sz, 16) > 0 &&
        sz[0] != 0) {
      st.c[i] = sz[0];
    }
  }
  return st;
}

// Every occurrence of `motif`, left to right, replaced by `par`.
void __Remplace(std::wstring& s, const std::wstring& motif, const std::wstring& par) {
  if (motif.empty()) return;
  for (std::size_t p = s.find(motif); p != std::wstring::npos; p = s.find(motif, p + par.size())) {
    s.replace(p, motif.size(), par);
  }
}

std::wstring __Chiffres(u64 n, int nLargeur) {
  std::wstring s(static_cast<std::size_t>(nLargeur), L'0');
  EcritChiffres(s.data(), nLargeur, n);
  return s;
}

}  // namespace

int nDureeVersChaine(const CDureeBase* pclDuree, CXYString<wchar_t>* pclOut, const wchar_t* pszMasque) {
  const STLettresDuree stLettres = __stLettresDuree();
  const long long n = pclDuree->llGet();
  const u64 nMagnitude = n < 0 ? 0 - static_cast<u64>(n) : static_cast<u64>(n);
  const u64 nParJour = static_cast<u64>(kMilliParJour);
  const u64 nReste = nMagnitude % nParJour;
  const std::wstring sMilli = __Chiffres(nReste % 1000, 3);
  const std::wstring sJours = std::to_wstring(nMagnitude / nParJour);

  std::wstring s = pszMasque != nullptr ? pszMasque : L"";
  __Remplace(s, std::wstring(1, stLettres.c[LETTRE_JOUR]), sJours);
  __Remplace(s, L"D", sJours);
  __Remplace(s, std::wstring(2, stLettres.c[LETTRE_HEURE]), __Chiffres(nReste / 3600000, 2));
  __Remplace(s, std::wstring(2, stLettres.c[LETTRE_MINUTE]), __Chiffres(nReste / 60000 % 60, 2));
  __Remplace(s, std::wstring(2, stLettres.c[LETTRE_SECONDE]), __Chiffres(nReste / 1000 % 60, 2));
  const wchar_t cMilli = stLettres.c[LETTRE_MILLI];
  if (s.find(std::wstring(3, cMilli)) != std::wstring::npos) {
    __Remplace(s, std::wstring(3, cMilli), sMilli);
  } else if (s.find(std::wstring(2, cMilli)) != std::wstring::npos) {
    __Remplace(s, std::wstring(2, cMilli), sMilli.substr(0, 2));
  } else {
    __Remplace(s, std::wstring(1, cMilli), sMilli.substr(0, 1));
  }
  __Remplace(s, L"+", n < 0 ? L"-" : L"");
  if (s.size() > static_cast<std::size_t>(INT_MAX)) return STRMEM_ERR_TROP_LONG;
  return pclOut->nAffecteConversion(s.c_str(), static_cast<int>(s.size()));
}

int nChaineVersDuree(CDureeBase* pclDuree, const wchar_t* psz, const wchar_t* pszMasque) {
  const STLettresDuree stLettres = __stLettresDuree();
  if (psz == nullptr) psz = L"";
  if (pszMasque == nullptr) pszMasque = L"";
  int iTexte = nTailleTexte(psz) - 1;
  int iMasque = nTailleTexte(pszMasque) - 1;
  // The digits of the n characters ending at the text's position; places
  // before the text's start and non-digits read as 0.
  auto nLit = [&](int n) {
    int nValeur = 0;
    for (int i = iTexte - n + 1; i <= iTexte; ++i) nValeur = nValeur * 10 + ((i >= 0 && bChiffre(psz[i])) ? psz[i] - L'0' : 0);
    iTexte -= n;
    iMasque -= n;
    return nValeur;
  };
  // The mask has n copies of the letter ending at its position.
  auto bFin = [&](wchar_t c, int n) {
    if (iMasque - n + 1 < 0) return false;
    for (int i = 0; i < n; ++i) {
      if (pszMasque[iMasque - i] != c) return false;
    }
    return true;
  };
  u64 nJours = 0;
  int nHeures = 0, nMinutes = 0, nSecondes = 0, nMilli = 0;
  bool bNegatif = false;
  const wchar_t cMilli = stLettres.c[LETTRE_MILLI];
  while (iMasque >= 0) {
    if (bFin(cMilli, 3)) {
      nMilli = nLit(3);
    } else if (bFin(cMilli, 2)) {
      nMilli = nLit(2) * 10;
    } else if (bFin(cMilli, 1)) {
      nMilli = nLit(1) * 100;
    } else if (bFin(stLettres.c[LETTRE_SECONDE], 2)) {
      nSecondes = nLit(2);
    } else if (bFin(stLettres.c[LETTRE_MINUTE], 2)) {
      nMinutes = nLit(2);
    } else if (bFin(stLettres.c[LETTRE_HEURE], 2)) {
      nHeures = nLit(2);
    } else if (bFin(stLettres.c[LETTRE_JOUR], 1)) {
      int nDebut = iTexte;
      while (nDebut >= 0 && bChiffre(psz[nDebut])) --nDebut;
      for (int i = nDebut + 1; i <= iTexte; ++i) {
        nJours = nJours * 10 + static_cast<u64>(psz[i] - L'0');
        if (nJours > static_cast<u64>(LLONG_MAX / kMilliParJour)) return DATE_ERR_DUREE_INVALIDE;
      }
      iTexte = nDebut;
      --iMasque;
    } else if (pszMasque[iMasque] == L'+') {
      if (iTexte >= 0 && psz[iTexte] == L'-') {
        bNegatif = true;
        --iTexte;
      }
      --iMasque;
    } else {
      --iMasque;
      --iTexte;
    }
  }
  // At most some 9.2e18 for the days and 3.6e8 for the rest of the day.
  const u64 nReste = static_cast<u64>(nHeures) * kMilliParHeure + static_cast<u64>(nMinutes) * kMilliParMinute +
                     static_cast<u64>(nSecondes) * kMilliParSeconde + static_cast<u64>(nMilli);
  const u64 nPartieJours = nJours * static_cast<u64>(kMilliParJour);
  if (nReste > static_cast<u64>(LLONG_MAX) - nPartieJours) return DATE_ERR_DUREE_INVALIDE;
  const long long nValeur = static_cast<long long>(nPartieJours + nReste);
  pclDuree->Set(bNegatif ? -nValeur : nValeur);
  return DATE_OK;
}

bool bSessionTSE() { return false; }

}  // namespace vj
