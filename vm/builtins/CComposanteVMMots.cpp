// Character types, words and lines: CaractType, CaractOccurrenceType,
// MotOccurrence, MotVersTableau, PositionVersLigne and LigneVersPosition. One classifier
// (nCaractType) and one word splitter (CDecoupeMot) serve them all.
#include "vm/builtins/CDecoupeMot.h"

#include <cstring>

#include "util/errors/CXError.h"
#include "util/strings/StringMap.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/builtins/ChaineIntegre.h"
#include "vm/module/CComposanteVM.h"

namespace vj {

using namespace chaine;

namespace {

constexpr int kTYPE_BLANC = 0x1;
constexpr int kTYPE_PONCTUATION = 0x2;
constexpr int kTYPE_CHIFFRE = 0x10;
constexpr int kTYPE_LETTRE = 0x100;
constexpr int kTYPE_MINUSCULE = 0x500;  // the upper-case letter's bits: it has a lower-case form
constexpr int kTYPE_MAJUSCULE = 0x300;  // the lower-case letter's bits: it has an upper-case form
constexpr int kTYPE_ACCENT = 0x900;
constexpr unsigned int kMAP_LOCALE_COURANTE = 0x10000000;

// The character c mapped alone: its one character, or 0 when the mapping
// gives none (-1 when it gives several).
long nMappe(unsigned int nMode, wchar_t c) {
  wchar_t sz[4] = {};
  const int n = STR_nMapStringEx(kMAP_LOCALE_COURANTE | nMode, sz, 4, &c, 1);
  if (n <= 0) return 0;
  return n == 1 ? static_cast<long>(sz[0]) : -1;
}

// The line ends LF and CR LF as a list of the list search (LF first).
constexpr wchar_t kLF[] = L"\n";
constexpr wchar_t kCRLF[] = L"\r\n";
const wchar_t* const gtabFinLigne[] = {kLF, kCRLF};
constexpr int gtabLongueurFinLigne[] = {1, 2};

// The next line end from 1-based nDebut: its 1-based position and length;
// 0 when none.
int nFinLigne(const wchar_t* p, int n, int nDebut, int& nLongueur) {
  int k = -1;
  const int r = CVM::__s_nPositionTabOptimise(p, n, gtabFinLigne, gtabLongueurFinLigne, 2, nDebut, 0, k);
  nLongueur = r > 0 ? gtabLongueurFinLigne[k] : 0;
  return r;
}

int nLongueurDe(const CXYString<wchar_t>& str) { return str.bEstVide() ? 0 : str.nGetLongueur(); }

}  // namespace

bool CDecoupeMot::bDecoupeMot(const wchar_t* psz, int n) {
  auto bMot = [](wchar_t c) { return (CComposanteVM::nCaractType(c) & (kTYPE_LETTRE | kTYPE_CHIFFRE)) != 0; };
  int i = 0;
  while (i < n) {
    while (i < n && !bMot(psz[i])) ++i;
    if (i >= n) break;
    const int d = i;
    while (i < n && bMot(psz[i])) ++i;
    if (!__vbSignaleMot(psz + d, i - d)) return false;
  }
  return true;
}

bool CMotVersTableau::__vbSignaleMot(const wchar_t* psz, int n) {
  // The word in a stack slot that owns it, appended, then the slot purged.
  CSLevel clNiveau;
  CXYString<wchar_t> strMot(psz, n);
  clNiveau.SetTypeSimple(16, true);
  std::memcpy(clNiveau.pbyGetValeur(), static_cast<void*>(&strMot), sizeof strMot);
  std::memset(static_cast<void*>(&strMot), 0, sizeof strMot);  // the reference passes to the slot
  int nPosition = -1;
  const bool b = m_pclTableau->pbyInsereElement_USC(nPosition, &clNiveau, m_pclVM, m_pclErreur) != nullptr;
  clNiveau.Purge(m_pclVM);
  return b;
}

int CComposanteVM::nCaractType(wchar_t c) {
  if (c == 0) return 0;
  if ((c >= 9 && c <= 13) || c == 32) return kTYPE_BLANC;
  if ((c >= L'0' && c <= L'9') || (c >= 0xFF10 && c <= 0xFF19)) return kTYPE_CHIFFRE;
  int t = 0;
  const long nMin = nMappe(0x100, c);
  if (nMin > 0 && nMin != static_cast<long>(c)) t = kTYPE_MINUSCULE;
  const long nMaj = nMappe(0x1, c);
  if (nMaj > 0 && nMaj != static_cast<long>(c)) t |= kTYPE_MAJUSCULE;
  const long nSans = nMappe(0x2, c);
  if (nSans > 0 && nSans != static_cast<long>(c)) t |= kTYPE_ACCENT;
  const long nPonct = nMappe(0x4, c);
  if (nPonct == 0) return t | kTYPE_PONCTUATION;
  if (nPonct == static_cast<long>(c)) return t != 0 ? t : kTYPE_LETTRE;
  return t | kTYPE_PONCTUATION;
}

i32 CComposanteVM::CaractType(const wchar_t* pszCaractere) {
  return pszCaractere != nullptr ? nCaractType(pszCaractere[0]) : 0;
}

i32 CComposanteVM::CaractOccurrenceType(const CXYString<wchar_t>& strTexte, int nType) {
  const int n = nLongueurDe(strTexte);
  int nCompte = 0;
  for (int i = 0; i < n; ++i) {
    if ((nCaractType(strTexte.pszGet()[i]) & nType) == nType) ++nCompte;
  }
  return nCompte;
}

i32 CComposanteVM::MotOccurrence(const CXYString<wchar_t>& strTexte) {
  CCompteMot cl;
  cl.bDecoupeMot(strTexte.pszGet(), nLongueurDe(strTexte));
  return cl.nGetNombre();
}

void CComposanteVM::MotVersTableau(const CXYString<wchar_t>& strTexte, CObjetTableau* pclTableau) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  XISectionCritiqueRelease clSection;
  if (CObjetTableau::s_eValideAcces(pclTableau, CObjetTableau::kDEMANDE_ERREUR | CObjetTableau::kDEMANDE_ECRITURE,
                                    clSection, pclVM, pclErreur) != 0) {
    return;
  }
  // A fixed array cannot take the words: refused before its elements go.
  if (pclTableau->eGetGenre() == CObjetTableau::ARRAY_FIXE) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_FIXE_AJOUT);
    return;
  }
  const int eSection = __eDebutSectionCritiqueKL(clSection.pclGetSection(0) != nullptr);
  if (eSection == 0) return;
  if (pclTableau->bSupprimeTout_USC(0, pclVM, pclErreur)) {
    CMotVersTableau clDecoupe(pclTableau, pclVM, pclErreur);
    clDecoupe.bDecoupeMot(strTexte.pszGet(), nLongueurDe(strTexte));
  }
  if (eSection == 2 && pclVM != nullptr) pclVM->FinSectionCritiqueKL();
}

i32 CComposanteVM::PositionVersLigne(const CXYString<wchar_t>& strTexte, int nPosition) {
  const int n = nLongueurDe(strTexte);
  if (n == 0 || nPosition < 1 || nPosition > n) return 0;
  int nLigne = 1;
  for (int nDebut = 1; nDebut <= n; ++nLigne) {
    int nLongueur = 0;
    const int r = nFinLigne(strTexte.pszGet(), n, nDebut, nLongueur);
    if (r == 0 || r + nLongueur - 1 >= nPosition) return nLigne;
    nDebut = r + nLongueur;
  }
  return nLigne;
}

i32 CComposanteVM::LigneVersPosition(const CXYString<wchar_t>& strTexte, int nLigne) {
  if (nLigne < 1) return 0;
  const int n = nLongueurDe(strTexte);
  int nDebut = 1;
  int nPasses = 0;
  for (;;) {
    if (nPasses == nLigne - 1 && nDebut <= n) return nDebut;
    int nLongueur = 0;
    const int r = nDebut <= n ? nFinLigne(strTexte.pszGet(), n, nDebut, nLongueur) : 0;
    if (r == 0) break;
    nDebut = r + nLongueur;
    ++nPasses;
    if (nDebut > n) return 0;
  }
  return nPasses == nLigne - 1 ? nDebut : 0;
}

// ---- The methods' table ------------------------------------------------------------------

namespace {

// A text kept as a shared string: the argument designates the string.
const CXYString<wchar_t>& strArgument(const CAppelIntegre& cl, int i) {
  static const CXYString<wchar_t> kVide;
  const void* p = cl.pElement(i);
  return p != nullptr ? *static_cast<const CXYString<wchar_t>*>(p) : kVide;
}

const STMethodeIntegree gtabMots[] = {
    {"CaractType", [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().CaractType(cl.pszTexte(0))); }},
    {"CaractOccurrenceType",
     [](CAppelIntegre& cl) {
       cl.SetEntier(cl.clComposante().CaractOccurrenceType(strArgument(cl, 0), cl.nEntier(1)));
     }},
    {"MotOccurrence", [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().MotOccurrence(strArgument(cl, 0))); }},
    {"MotVersTableau",
     [](CAppelIntegre& cl) {
       // The cell holds the array's own interface (null without an array).
       cl.clComposante().MotVersTableau(strArgument(cl, 0),
                                        CObjetTableau::s_pclDepuisInterface(static_cast<IKLTableau*>(cl.pPointeur(1))));
     }},
    {"PositionVersLigne",
     [](CAppelIntegre& cl) {
       cl.SetEntier(cl.clComposante().PositionVersLigne(strArgument(cl, 0), cl.nEntier(1)));
     }},
    {"LigneVersPosition",
     [](CAppelIntegre& cl) {
       cl.SetEntier(cl.clComposante().LigneVersPosition(strArgument(cl, 0), cl.nEntier(1)));
     }},
};

}  // namespace

std::span<const STMethodeIntegree> MethodesMots() { return gtabMots; }

}  // namespace vj
