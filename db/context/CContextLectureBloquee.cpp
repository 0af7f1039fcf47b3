// The reads and searches that name their lock: each is one of the browse or
// search routines with the lock option fixed (a write lock, or no lock at
// all whatever the lock period asks). The searches are generic, as the
// plain ones.
#include "db/context/CContext.h"

namespace vj {

namespace {

// Turns a lock choice carried by the method name into option bits and forwards the call to a
// shared routine. Browsing goes through __bParseTable, where a kPARSE_ constant gives the
// direction; searching goes through __bSearch, with the value given either as raw memory or as a
// CAny. The arguments pass through unchecked and the routine's result comes back as it is. No
// state is kept here, and callers cannot add options of their own.
constexpr u32 kCTXLB_BLOQUE = CContext::kOPTION_BLOCAGE_ECRITURE;
constexpr u32 kCTXLB_SANS_BLOQUER = CContext::kOPTION_SANS_BLOCAGE;
// The generic bit and the lock bit share one option word, so a search has to pass the combined
// constant. Passing kCTXLB_BLOQUE alone would still ask for the lock but lose the generic search.
constexpr u32 kCTXLB_RECHERCHE_BLOQUE = CContext::kOPTION_RECHERCHE_GENERIQUE | kCTXLB_BLOQUE;
constexpr u32 kCTXLB_RECHERCHE_SANS_BLOQUER = CContext::kOPTION_RECHERCHE_GENERIQUE | kCTXLB_SANS_BLOQUER;

}  // namespace

// The browse methods differ only in the kPARSE_ direction and the lock constant. A change to the
// other arguments has to be made in the whole family, or first, last, next and previous stop
// behaving alike.
bool CContext::bHLitPremierBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_PREMIER, 1, true, kCTXLB_BLOQUE);
}
bool CContext::bHLitPremierSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_PREMIER, 1, true, kCTXLB_SANS_BLOQUER);
}
bool CContext::bHLitDernierBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_DERNIER, 1, true, kCTXLB_BLOQUE);
}
bool CContext::bHLitDernierSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_DERNIER, 1, true, kCTXLB_SANS_BLOQUER);
}
bool CContext::bHLitSuivantBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_SUIVANT, 1, true, kCTXLB_BLOQUE);
}
bool CContext::bHLitSuivantSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_SUIVANT, 1, true, kCTXLB_SANS_BLOQUER);
}
bool CContext::bHLitPrecedentBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_PRECEDENT, 1, true, kCTXLB_BLOQUE);
}
bool CContext::bHLitPrecedentSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_PRECEDENT, 1, true, kCTXLB_SANS_BLOQUER);
}

// nTaille must describe the memory at pValeur, since neither is checked before the search gets
// them. The true after the size is what sets the bHLitRecherche methods apart from the bHRecherche
// ones, which pass false there.
bool CContext::bHLitRechercheBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                                    int nTaille) {
  return __bSearch(pszFichier, pszRubrique, pValeur, nTaille, true, kCTXLB_RECHERCHE_BLOQUE, true);
}
bool CContext::bHLitRechercheSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                                         int nTaille) {
  return __bSearch(pszFichier, pszRubrique, pValeur, nTaille, true, kCTXLB_RECHERCHE_SANS_BLOQUER, true);
}
bool CContext::bHRechercheBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                                 int nTaille) {
  return __bSearch(pszFichier, pszRubrique, pValeur, nTaille, false, kCTXLB_RECHERCHE_BLOQUE, true);
}
bool CContext::bHRechercheSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                                      int nTaille) {
  return __bSearch(pszFichier, pszRubrique, pValeur, nTaille, false, kCTXLB_RECHERCHE_SANS_BLOQUER, true);
}

// A CAny needs no separate size. Adding one at the call would select the overload above, because a
// CAny pointer converts silently to const void*, and the object's own bytes would be taken as the
// value.
bool CContext::bHLitRechercheBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur) {
  return __bSearch(pszFichier, pszRubrique, pclValeur, true, kCTXLB_RECHERCHE_BLOQUE, true);
}
bool CContext::bHLitRechercheSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                         const CAny* pclValeur) {
  return __bSearch(pszFichier, pszRubrique, pclValeur, true, kCTXLB_RECHERCHE_SANS_BLOQUER, true);
}
bool CContext::bHRechercheBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur) {
  return __bSearch(pszFichier, pszRubrique, pclValeur, false, kCTXLB_RECHERCHE_BLOQUE, true);
}
bool CContext::bHRechercheSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur) {
  return __bSearch(pszFichier, pszRubrique, pclValeur, false, kCTXLB_RECHERCHE_SANS_BLOQUER, true);
}

}  // namespace vj
