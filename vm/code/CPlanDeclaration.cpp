#include "vm/code/CPlanDeclaration.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "vm/Source/Conversion.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/FormatCode.h"
#include "vm/code/CGestVar.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CVariable.h"

namespace vj {

namespace {

constexpr u16 kPLAN_TYPE_PARAM = 50;
// The attribute that gives a variable its own mutex.
constexpr auto kPLAN_ATTRIBUT_SECTION = IAttributExtension::ETypeAttribut{36};

std::atomic<u64> g_nSeriePlan{0};

// A dynamic string (wide or 8-bit, without a fixed capacity): its memory
// holds a shared block's address.
bool bChaineDynamique(const CDescVariable& clDesc) {
  const u16 w = clDesc.m_clType.wGetTypeMasque();
  return (w == 16 || w == 19) && clDesc.m_clType.dwGetExtra() == 0;
}

}  // namespace

CPlanDeclaration* CPlanDeclaration::s_pclCree(const CCodeTraitement& clTraitement) {
  const int L = clTraitement.nGetNbLocale();
  const int P = clTraitement.nGetNbParamMax();
  auto pclPlan = std::make_unique<CPlanDeclaration>();
  // The block of a call that passes at most the declared parameters: its
  // zone is the locals' own.
  if (!CGestVar::s_bDisposition(L, clTraitement.nGetNbLocaleSection(), clTraitement.nGetTailleLocale(),
                                clTraitement.nGetTailleCompacteLocale(), P, pclPlan->m_stDisposition)) {
    return nullptr;
  }
  const STDispositionBloc& stBloc = pclPlan->m_stDisposition;
  pclPlan->m_tabEntree.resize(static_cast<std::size_t>(L));
  pclPlan->m_tabNom.assign(2 * static_cast<std::size_t>(L), nullptr);
  bool bDirect = stBloc.nNbSection == 0;
  bool bGardables = true;
  int nNbParametreDirect = 0;
  for (int i = 0; i < L; ++i) {
    const CDescVariable& clDesc = clTraitement.clGetLocale(i);
    STEntree& st = pclPlan->m_tabEntree[static_cast<std::size_t>(i)];
    st.pclDesc = &clDesc;
    // (A dynamic string's end gives its block back, which the kept end
    // does for them.)
    const bool bChaine = bChaineDynamique(clDesc);
    if (clDesc.m_clType.dwGetExtra() != 0 ||
        (!CMemoireKL::s_bFinSansEffet(clDesc.m_clType.wGetTypeMasque()) && !bChaine)) {
      bGardables = false;
    }
    if (clDesc.m_pszNom == nullptr) {
      st.eGenre = GENRE_PARENT;
      bDirect = false;
      continue;
    }
    // An untyped parameter: its value's size is known only at the call.
    if (clDesc.m_wType == kPLAN_TYPE_PARAM && clDesc.bParametre()) return nullptr;
    st.nParametre = clDesc.bParametre() ? clDesc.m_wParametre : -1;
    st.eGenre = GENRE_GENERAL;
    if (clDesc.m_pszNomStandard == nullptr) {
      bDirect = false;
      continue;
    }
    const u16 wDeclare = static_cast<u16>(clDesc.m_wType & 0xFEFF);
    if (st.nParametre < 0) {
      // (Its attributes are the description's, as the general road gives
      // them, unless they give it a mutex of its own.)
      if (!clDesc.bCompacte() ||
          (clDesc.m_pclAttributs != nullptr && clDesc.m_pclAttributs->pclCherche(kPLAN_ATTRIBUT_SECTION) != nullptr) ||
          u64{clDesc.m_nOffsetCompact} + clDesc.m_nTaille > stBloc.nTailleZone) {
        bDirect = false;
        continue;
      }
      st.eGenre = GENRE_LOCALE;
      st.bSpecial = (clDesc.m_dwFlags & CDescVariable::kFLAG_SPECIAL) != 0 || CVariable::s_bTypeSpecial(wDeclare);
      st.bInitMemoire = (clDesc.m_dwFlags & CDescVariable::kFLAG_INIT_MEMOIRE) != 0;
      if (st.bInitMemoire) bDirect = false;
    } else if (bChaine && clDesc.m_clType.wGetTypeMasque() == wDeclare &&
               (clDesc.m_dwFlags & CDescVariable::kFLAG_INIT_MEMOIRE) == 0) {
      // A dynamic string: a passed string of its type shares its block.
      st.eGenre = GENRE_CHAINE;
      st.wDeclare = wDeclare;
      st.bSpecial = (clDesc.m_dwFlags & CDescVariable::kFLAG_SPECIAL) != 0 || CVariable::s_bTypeSpecial(wDeclare);
      if (clDesc.bCompacte() && clDesc.m_nTaille >= sizeof(void*) &&
          u64{clDesc.m_nOffsetCompact} + clDesc.m_nTaille <= stBloc.nDebutZone) {
        st.nOffsetParametre = clDesc.m_nOffsetCompact;
      }
      if (st.nOffsetParametre < 0 || st.nParametre >= stBloc.nNbParametre) bDirect = false;
      nNbParametreDirect = std::max(nNbParametreDirect, st.nParametre + 1);
    } else {
      if (nTailleIdentite(wDeclare) == 0 || clDesc.m_clType.wGetTypeMasque() != wDeclare ||
          (clDesc.m_dwFlags & (CDescVariable::kFLAG_SPECIAL | CDescVariable::kFLAG_INIT_MEMOIRE)) != 0) {
        bDirect = false;
        continue;
      }
      st.eGenre = GENRE_PARAMETRE;
      st.wDeclare = wDeclare;
      st.nTaille = static_cast<u8>(nTailleIdentite(wDeclare));
      // Its place in the packed part when its value fits there, else the
      // zone's cursor.
      if (clDesc.bCompacte() && u64{clDesc.m_nOffsetCompact} + clDesc.m_nTaille <= stBloc.nDebutZone) {
        st.nOffsetParametre = clDesc.m_nOffsetCompact;
      }
      // (The size of its value fits the place the description gives it.)
      if (st.nOffsetParametre < 0 || st.nTaille > clDesc.m_nTaille || st.nParametre >= stBloc.nNbParametre) {
        bDirect = false;
      }
      nNbParametreDirect = std::max(nNbParametreDirect, st.nParametre + 1);
    }
    pclPlan->m_tabNom[static_cast<std::size_t>(i)] = clDesc.m_pszNom;
    pclPlan->m_tabNom[static_cast<std::size_t>(L + i)] = clDesc.m_pszNomStandard;
  }
  // The strings' values, each a block's address at its variable's place
  // (a local's own place holding one).
  if (bDirect && bGardables) {
    for (const STEntree& st : pclPlan->m_tabEntree) {
      if (!bChaineDynamique(*st.pclDesc)) continue;
      if (st.eGenre != GENRE_CHAINE && (st.eGenre != GENRE_LOCALE || st.pclDesc->m_nTaille < sizeof(void*))) {
        bGardables = false;
      }
      pclPlan->m_bChaines = true;
    }
  }
  pclPlan->m_bDirect = bDirect;
  pclPlan->m_bObjetsGardables = bDirect && bGardables;
  pclPlan->m_nSerie = g_nSeriePlan.fetch_add(1, std::memory_order_relaxed) + 1;
  pclPlan->m_nNbParametreDirect = nNbParametreDirect;
  // (Each parameter received by one variable of its own.)
  std::vector<bool> tabRecu(static_cast<std::size_t>(P), false);
  bool bRecuUnique = true;
  for (const STEntree& st : pclPlan->m_tabEntree) {
    if (st.eGenre != GENRE_PARAMETRE && st.eGenre != GENRE_CHAINE) continue;
    if (st.nParametre < 0 || st.nParametre >= P || tabRecu[static_cast<std::size_t>(st.nParametre)]) {
      bRecuUnique = false;
      break;
    }
    tabRecu[static_cast<std::size_t>(st.nParametre)] = true;
  }
  const bool bRecuComplet = bRecuUnique && std::find(tabRecu.begin(), tabRecu.end(), false) == tabRecu.end();
  if (pclPlan->m_bObjetsGardables && bRecuComplet && stBloc.nNbParametre == P &&
      !clTraitement.bParametreOptionnel() &&
      !clTraitement.bGlobale() && clTraitement.bBesoinVariable() &&
      clTraitement.byGetFlagsTraitement() != formatcode::kFLAGS_SANS_DECLARATION) {
    // (A plan that makes strings serves by its own count, so that the
    // numbers' test of the count finds none: its road is out of line.)
    (pclPlan->m_bChaines ? pclPlan->m_nNbParametreReprisChaines : pclPlan->m_nNbParametreRepris) = P;
    // (Such a call passes P parameters: parameter p's slot is the
    // (P - p + 1)th below the top one.)
    pclPlan->m_tabReprise.reserve(static_cast<std::size_t>(L));
    // (The parameters first, numbers and strings in their order, then the
    // locals.)
    for (const bool bParametres : {true, false}) {
      for (int i = 0; i < L; ++i) {
        const STEntree& st = pclPlan->m_tabEntree[static_cast<std::size_t>(i)];
        const bool bParametre = st.eGenre == GENRE_PARAMETRE || st.eGenre == GENRE_CHAINE;
        if (bParametre != bParametres) continue;
        STReprise& stReprise = pclPlan->m_tabReprise.emplace_back();
        stReprise.nVariable = static_cast<u32>(i);
        if (!bParametre) continue;
        stReprise.nParametre = static_cast<u32>(st.nParametre);
        stReprise.nPlace = -static_cast<i64>(sizeof(CSLevel)) * (P - st.nParametre + 1);
        stReprise.nOffset = static_cast<u32>(st.nOffsetParametre);
        stReprise.wDeclare = st.wDeclare;
        stReprise.nTaille = st.nTaille;
        stReprise.bChaine = st.eGenre == GENRE_CHAINE;
        if (stReprise.bChaine) continue;
        // (A parameter's object is a plain variable of its declared type,
        // its memory at its place in the zone: __eDeclarePlanNeuf.)
        // (The null flag off in the description's word as in its type's:
        // the object's type word is then 8 alone.)
        if (pclPlan->m_nLocaleEntier4Reprise == kSANS_LOCALE_ENTIER4 && st.pclDesc->m_wType == 8 &&
            st.pclDesc->m_clType.wGetType() == 8) {
          pclPlan->m_nLocaleEntier4Reprise = static_cast<u32>(i);
          pclPlan->m_nOffsetEntier4Reprise = stReprise.nOffset;
        }
      }
    }
    // The words the locals' values cover (the larger of the description's
    // size and its type's, inside the zone), merged, then cut into runs.
    std::vector<std::pair<u64, u64>> tabMots;
    for (const STEntree& st : pclPlan->m_tabEntree) {
      if (st.eGenre != GENRE_LOCALE) continue;
      const u64 nDebut = st.pclDesc->m_nOffsetCompact;
      const u64 nTaille = std::max<u64>(st.pclDesc->m_nTaille, std::max(st.pclDesc->m_clType.nGetSize(), 0));
      const u64 nFin = std::min(nDebut + nTaille, stBloc.nOffVariable);
      if (nFin > nDebut) tabMots.emplace_back(nDebut / 8, (nFin + 7) / 8);
    }
    std::sort(tabMots.begin(), tabMots.end());
    for (std::size_t k = 0; k < tabMots.size();) {
      u64 nDebut = tabMots[k].first;
      u64 nFin = tabMots[k].second;
      for (++k; k < tabMots.size() && tabMots[k].first <= nFin; ++k) nFin = std::max(nFin, tabMots[k].second);
      for (; nDebut < nFin; nDebut += kMOTS_ZERO_MAX) {
        pclPlan->m_tabZeroReprise.push_back(
            {static_cast<u32>(8 * nDebut), static_cast<u32>(std::min<u64>(kMOTS_ZERO_MAX, nFin - nDebut))});
      }
    }
  }
  return pclPlan.release();
}

}  // namespace vj
