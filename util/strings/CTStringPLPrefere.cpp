// The lookups of a multi-language string that fall back to preferred
// languages, and the preferred-language table.
#include <new>

#include "util/strings/CListeLangue.h"
#include "util/strings/CTStringPL.h"

namespace vj {

namespace {

// Every language falls back to English (UK), then English (US), except
// those of the table in the constructor below.
struct CTablePreferee {
  u32 tab[kNB_LANGUES_PREFEREES][5] = {};
  constexpr CTablePreferee() {
    for (int e = 1; e < kNB_LANGUES_PREFEREES; ++e) Ligne(e, LANGUE_ANGLAIS, LANGUE_ANGLAIS_US);
    Ligne(LANGUE_ANGLAIS, LANGUE_ANGLAIS_US);
    Ligne(LANGUE_ANGLAIS_US, LANGUE_ANGLAIS);
    Ligne(LANGUE_FRANCAIS_CANADA, LANGUE_FRANCAIS, LANGUE_ANGLAIS_US, LANGUE_ANGLAIS);
    Ligne(LANGUE_PORTUGAIS, LANGUE_PORTUGAIS_BRESIL, LANGUE_ANGLAIS, LANGUE_ANGLAIS_US);
    Ligne(LANGUE_PORTUGAIS_BRESIL, LANGUE_PORTUGAIS, LANGUE_ANGLAIS, LANGUE_ANGLAIS_US);
    Ligne(34, 35, LANGUE_ANGLAIS, LANGUE_ANGLAIS_US);  // the two Chinese scripts
    Ligne(35, 34, LANGUE_ANGLAIS, LANGUE_ANGLAIS_US);
    Ligne(57, LANGUE_ESPAGNOL, LANGUE_ANGLAIS, LANGUE_ANGLAIS_US);
  }
  constexpr void Ligne(int e, u32 a, u32 b = 0, u32 c = 0) {
    tab[e][0] = a;
    tab[e][1] = b;
    tab[e][2] = c;
    tab[e][3] = 0;
    tab[e][4] = 0;
  }
};

constexpr CTablePreferee kTablePreferee;

// Tries e, then the languages of its row in order, until one suits.
template <class F>
bool bPremierEssai(eLANGUE e, F bConvient) {
  if (bConvient(e)) return true;
  if (e < 0 || e >= kNB_LANGUES_PREFEREES) return false;
  for (u32 f : kTablePreferee.tab[e]) {
    if (f == 0) return false;
    if (bConvient(static_cast<eLANGUE>(f))) return true;
  }
  return false;
}

}  // namespace

const u32 (&geTabLanguePreferee)[kNB_LANGUES_PREFEREES][5] = kTablePreferee.tab;

int CTStringPL::_nIndiceLanguePrefere(eLANGUE e) const {
  int nIndice = -1;
  bPremierEssai(e, [&](eLANGUE f) { return (nIndice = _nIndiceLangue(f)) >= 0; });
  return nIndice;
}

CTStringML* CTStringPL::pczGetChaineLangueOuPrefere(eLANGUE e) const {
  const int i = _nIndiceLanguePrefere(e);
  return i >= 0 ? pclGetLangue(i) : nullptr;
}

const wchar_t* CTStringPL::pszRecupLibelleDeLangueOuPrefere(eLANGUE e) const {
  const CTStringML* pcl = pczGetChaineLangueOuPrefere(e);
  return pcl != nullptr ? pcl->pszGet() : L"";
}

int CTStringPL::_nIndiceLangueLibelleNonVide(eLANGUE e) const {
  int nIndice = -1;
  const auto bNonVide = [&](int i) { return i >= 0 && !pclGetLangue(i)->clTexte().bEstVide(); };
  if (e != LANGUE_AUCUNE && bPremierEssai(e, [&](eLANGUE f) { return bNonVide(nIndice = _nIndiceLangue(f)); })) {
    return nIndice;
  }
  for (int i = 0; i < nGetNbLangue(); ++i) {
    if (bNonVide(i)) return i;
  }
  return -1;
}

const wchar_t* CTStringPL::pszRecupLibelleNonVide(eLANGUE* peTrouvee, eLANGUE e) const {
  const int i = _nIndiceLangueLibelleNonVide(e);
  if (i < 0) return nullptr;
  if (peTrouvee != nullptr) *peTrouvee = pclGetLangue(i)->eGetLangue();
  return pclGetLangue(i)->pszGet();
}

void CTStringPL::SupprimeTouteLangueLibelleVide() {
  for (int i = nGetNbLangue() - 1; i >= 0; --i) {
    if (pclGetLangue(i)->clTexte().bEstVide()) bEnleveLangueParIndice(i);
  }
}

bool CTStringPL::SynchronisePrefere(const CListeLangue* pcl) {
  if (pcl == nullptr) return true;
  Synchronise_EnleveLangue(pcl);
  bool bOk = true;
  for (int k = 0; k < pcl->nGetNbLangue(); ++k) {
    const eLANGUE e = pcl->eGetLangue(k);
    if (_nIndiceLangue(e) >= 0) continue;
    // The entries come from the allocation hooks, which throw: an entry that
    // cannot be made is left out.
    try {
      __Ajoute(__AllocLangue(CTString(pszRecupLibelleDeLangueOuPrefere(e)), e));
    } catch (const std::bad_alloc&) {
      bOk = false;
    }
  }
  Synchronise_TrieLangue(pcl);
  return bOk;
}

}  // namespace vj
