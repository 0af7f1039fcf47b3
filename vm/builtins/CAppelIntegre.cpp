/*
 * Reads the arguments of a built-in call that are pointers or pointer-sized, and finds the body
 * bound to a method name. Both readers check the index and the table, then settle the kind that
 * has no element, and only then go through pElement, which hides whether the element comes from
 * the table or from a recipe's cell. The name search needs no call object: it works on one index
 * merged from the families' tables.
 */
#include "vm/builtins/CAppelIntegre.h"

#include <string_view>
#include <unordered_map>

#include "include/IKLLibrary.h"
#include "vm/Source/CVM.h"

namespace vj {

CVM* CAppelIntegre::pclVM() const {
  return m_pstAppel != nullptr ? static_cast<CVM*>(m_pstAppel->piVM) : nullptr;
}

std::intptr_t CAppelIntegre::nSysteme(int i) const {
  if (i < 0 || i >= m_nNbArgument || m_ptabArgument == nullptr) return 0;
  const STArgumentStub& st = m_ptabArgument[i];
  // Tested before pElement, which answers null for a constant: a constant 5 would otherwise read
  // as 0.
  if (st.e == STArgumentStub::CONSTANTE) return static_cast<std::intptr_t>(st.nConstante);
  const void* p = pElement(i);
  return p != nullptr ? *static_cast<const std::intptr_t*>(p) : 0;
}

const wchar_t* CAppelIntegre::pszTexte(int i) const {
  if (i < 0 || i >= m_nNbArgument || m_ptabArgument == nullptr) return nullptr;
  // pElement gives null for this kind too, so the empty text must be answered here to stay
  // distinct from a missing argument.
  if (m_ptabArgument[i].e == STArgumentStub::TEXTE_VIDE) return L"";
  const void* p = pElement(i);
  return p != nullptr ? *static_cast<const wchar_t* const*>(p) : nullptr;
}

const STMethodeIntegree* CTableMethodesIntegrees::s_pstCherche(const char* pszNom) {
  // Built once (thread-safe static), read-only afterwards.
  static const std::unordered_map<std::string_view, const STMethodeIntegree*> tab = [] {
    std::unordered_map<std::string_view, const STMethodeIntegree*> t;
    // One family per line.
    const std::span<const STMethodeIntegree> tabFamille[] = {
        MethodesModes(),
        MethodesErreurs(),
        MethodesLog(),
        MethodesExtraction(),
        MethodesRecherche(),
        MethodesChamps(),
        MethodesRemplace(),
        MethodesForme(),
        MethodesCasse(),
        MethodesMots(),
        MethodesConversion(),
        MethodesNatif(),
        MethodesChrono(),
        MethodesAssertion(),
        MethodesNation(),
        MethodesRepertoire(),
        MethodesCode(),
        MethodesComposant(),
        MethodesFin(),
        MethodesConstruit(),
        MethodesThread(),
        MethodesSynchro(),
        MethodesConteneur(),
        MethodesReflexion(),
        MethodesEnumeration(),
        MethodesSerialise(),
    };
    for (std::span<const STMethodeIntegree> famille : tabFamille) {
      // Keys and values point into the families' tables, which must therefore outlive the index.
      // emplace keeps the first entry of a duplicated name, so the family order above decides.
      for (const STMethodeIntegree& st : famille) t.emplace(st.pszNom, &st);
    }
    return t;
  }();
  // A string_view cannot be built from a null pointer.
  if (pszNom == nullptr) return nullptr;
  auto it = tab.find(pszNom);
  return it != tab.end() ? it->second : nullptr;
}

}  // namespace vj
