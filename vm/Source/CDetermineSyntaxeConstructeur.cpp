#include "vm/Source/CDetermineSyntaxeConstructeur.h"

#include "include/STKLFonction.h"
#include "vm/components/CClasseDINO.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

CDetermineSyntaxeConstructeur::CDetermineSyntaxeConstructeur(CClasseDINOExec* pclClasse, int nParam)
    : m_pclClasse(pclClasse) {
  m_nComposante = pclClasse->nGetComposante();
  const STKLOClasse* pst = pclClasse->pstGetClasse();
  m_nNbSyntaxe = pst != nullptr ? static_cast<int>(pst->nNbConstructeur) : 0;
  m_ptabSyntaxe = pst != nullptr ? static_cast<const STKLSyntaxe*>(pst->ptabConstructeur) : nullptr;
  m_nNbParam = nParam;
}

void CDetermineSyntaxeConstructeur::vRemplitErreur(CXError& clErreur) {
  const wchar_t* pszNom = m_pclClasse->vpszGetNom();
  clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_SYNTAXE_INTROUVABLE, pszNom != nullptr ? pszNom : L"");
}

}  // namespace vj
