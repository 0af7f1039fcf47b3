/*
 * Matches a name against the element variable of the FOR EACH in progress, using the key the frame
 * keeps for that local.
 */
#include "vm/code/CContexteBoucle.h"

#include <cwchar>

#include "include/CNomStandard.h"
#include "vm/code/CCodeExec.h"
#include "vm/objects/CGeneriqueObjet.h"

namespace vj {

CGeneriqueObjet* CContexteBoucle::pclGetIterateurLocal(const CNomStandard& clNom, const CCodeExec& clFrame) const {
  // Only a FOR EACH with an element variable has one.
  if (m_pclIterateur == nullptr || m_nVariable == kAUCUNE_VARIABLE) return nullptr;
  const int i = static_cast<int>(m_nVariable);
  const wchar_t* pszCle = clFrame.pszGetCle(i);
  const wchar_t* pszNom = clNom.pszGetNomStandard();
  // The comparison is exact and case-sensitive, so both names must already share one standard
  // form.
  if (pszCle == nullptr || pszNom == nullptr || std::wcscmp(pszCle, pszNom) != 0) return nullptr;
  CGeneriqueObjet* pcl = clFrame.pclGetVariable(i);
  if (pcl != nullptr) pcl->vAddRef();
  return pcl;
}

}  // namespace vj
