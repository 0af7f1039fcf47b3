#include "vm/code/CPlanDeclaration.h"

#include <memory>

#include "vm/Source/Conversion.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/CGestVar.h"
#include "vm/variables/CVariable.h"

namespace vj {

namespace {

constexpr u16 kPLAN_TYPE_PARAM = 50;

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
  for (int i = 0; i < L; ++i) {
    const CDescVariable& clDesc = clTraitement.clGetLocale(i);
    STEntree& st = pclPlan->m_tabEntree[static_cast<std::size_t>(i)];
    st.pclDesc = &clDesc;
    if (clDesc.m_pszNom == nullptr) {
      st.eGenre = GENRE_PARENT;
      continue;
    }
    // An untyped parameter: its value's size is known only at the call.
    if (clDesc.m_wType == kPLAN_TYPE_PARAM && clDesc.bParametre()) return nullptr;
    st.nParametre = clDesc.bParametre() ? clDesc.m_wParametre : -1;
    st.eGenre = GENRE_GENERAL;
    if (clDesc.m_pszNomStandard == nullptr) continue;
    const u16 wDeclare = static_cast<u16>(clDesc.m_wType & 0xFEFF);
    if (st.nParametre < 0) {
      if (!clDesc.bCompacte() || clDesc.m_pclAttributs != nullptr ||
          u64{clDesc.m_nOffsetCompact} + clDesc.m_nTaille > stBloc.nTailleZone) {
        continue;
      }
      st.eGenre = GENRE_LOCALE;
      st.bSpecial = (clDesc.m_dwFlags & CDescVariable::kFLAG_SPECIAL) != 0 || CVariable::s_bTypeSpecial(wDeclare);
      st.bInitMemoire = (clDesc.m_dwFlags & CDescVariable::kFLAG_INIT_MEMOIRE) != 0;
    } else {
      if (nTailleIdentite(wDeclare) == 0 || clDesc.m_clType.wGetTypeMasque() != wDeclare ||
          (clDesc.m_dwFlags & (CDescVariable::kFLAG_SPECIAL | CDescVariable::kFLAG_INIT_MEMOIRE)) != 0) {
        continue;
      }
      st.eGenre = GENRE_PARAMETRE;
      // Its place in the packed part when its value fits there, else the
      // zone's cursor.
      if (clDesc.bCompacte() && u64{clDesc.m_nOffsetCompact} + clDesc.m_nTaille <= stBloc.nDebutZone) {
        st.nOffsetParametre = clDesc.m_nOffsetCompact;
      }
    }
    pclPlan->m_tabNom[static_cast<std::size_t>(i)] = clDesc.m_pszNom;
    pclPlan->m_tabNom[static_cast<std::size_t>(L + i)] = clDesc.m_pszNomStandard;
  }
  return pclPlan.release();
}

}  // namespace vj
