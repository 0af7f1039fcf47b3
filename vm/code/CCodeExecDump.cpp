// The debug dump record of a frame (layout in CCodeExec.h).
#include "vm/Source/CDebogageErreur.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CElementExecution.h"
#include "vm/startup/CDumpBuffer.h"

namespace vj {

namespace {
CTString strTexte(const wchar_t* psz) {
  CTString s;
  s.Set(psz != nullptr ? psz : L"");
  return s;
}
}  // namespace

int CCodeExec::eSauveDumpDebogage(CDumpBuffer& clBuffer) {
  vLoadDebugInfo();
  // Code without a description (compiled at run time) has no element here.
  CCodeInfo* pclDescription = m_pclTraitement != nullptr ? m_pclTraitement->pclGetDescription() : nullptr;
  CElementExecution* pclElement = pclDescription != nullptr ? pclDescription->m_pclElement : nullptr;
  // The element word and the project debug identifier, both only for an
  // element that has a GUID.
  u32 dwMot = 0;
  CTString strIdentifiant;
  if (pclElement != nullptr) {
    CTString strGUID;
    pclElement->GetGUID(strGUID);
    if (strGUID.pszGet() != nullptr && strGUID.pszGet()[0] != L'\0') {
      dwMot = pclElement->m_dwMotElement;
      ConstruitGUIDProjetDebogage(&strIdentifiant, strGUID.pszGet());
    }
  }
  const unsigned int nExterne = clBuffer.nDebutSection();
  {
    const unsigned int nIdentite = clBuffer.nDebutSection();
    clBuffer << vqwGetIdObjet() << vdwGetIdCode();
    clBuffer << strTexte(vpszGetLibelle()) << strTexte(vpszGetNomParent()) << strTexte(vpszGetNomInterneCode());
    clBuffer << vdwGetTypeFichier() << dwMot << strIdentifiant;
    clBuffer << static_cast<u32>(vnGetLigneCourante(true));
    clBuffer.SauveUtilisationObjet(m_pclVM);
    clBuffer.SauveUtilisationObjet(vpclGetGestVarCol(nullptr));
    clBuffer.SauveUtilisationObjet(pclElement);
    clBuffer.FinSection(nIdentite);
  }
  clBuffer.SauveUtilisationObjet(pclElement);
  const int e = CGestVar::eSauveDumpDebogage(clBuffer, pclElement);
  clBuffer.FinSection(nExterne);
  return e;
}

}  // namespace vj
