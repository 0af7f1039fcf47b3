#include "vm/startup/CTabInfoVJM.h"

#include "util/buffers/CVJBuffer.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/project/SectionProjet.h"

namespace vj {

void CTabInfoVJM::Deserialise(CVJBuffer& cl) {
  using namespace projet;
  Vide();
  const u32 n = xLitU32(cl);
  for (u32 i = 0; i < n; ++i) {
    const u32 eLangue = xLitU32(cl);
    CTString s;
    xLitChaine(cl, s);
    if (!s.bEstVide()) AjouteInfoVJM(static_cast<eLANGUE>(eLangue), s.pszGet());
  }
}

void CTabInfoVJM::Serialise(CVJBuffer& cl) const {
  cl << static_cast<u32>(m_tab.size());
  for (const STInfoVJM& e : m_tab) {
    cl << static_cast<u32>(e.eLangue);
    cl.SetString(e.sFichier.pszGet());
  }
}

void CTabInfoVJM::AjouteInfoVJM(eLANGUE eLangue, const wchar_t* pszFichier) {
  for (STInfoVJM& e : m_tab) {
    if (e.eLangue == eLangue) {
      e.sFichier = pszFichier;
      return;
    }
  }
  m_tab.push_back({eLangue, CTString(pszFichier)});
}

const wchar_t* CTabInfoVJM::pszGetFichierVJMLangue(eLANGUE eLangue) const {
  for (const STInfoVJM& e : m_tab) {
    if (e.eLangue == eLangue) return e.sFichier.pszGet();
  }
  return nullptr;
}

void CGestionModulesExternes::Deserialise(CVJBuffer& cl, u32 nVersion, int nProjet) {
  using namespace projet;
  _CXErrorModule0 clErreur;
  const u32 n = xLitU32(cl);
  // Each record takes at least its section's length word: a count beyond
  // what is left is a damaged list.
  constexpr u64 kTAILLE_MIN_RECORD = 4;
  if (n > cl.dwGetReste() / kTAILLE_MIN_RECORD) {
    CXError clDommage(&gstMyModuleInfo0);
    clDommage.SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_ILLISIBLE, L"");
    throw clDommage;
  }
  for (u32 i = 0; i < n; ++i) {
    const unsigned int nFin = xDebutSection(cl);
    CTString s1, s2, s3;
    xLitChaine(cl, s1);
    xLitChaine(cl, s2);
    xLitChaine(cl, s3);
    const u32 nNumero = nVersion >= 357 ? xLitU32(cl) : 0;
    const u32 bInclus = nVersion >= 382 ? xLitU32(cl) : 1;
    const u32 eType = nVersion >= 385 ? xLitU32(cl) : 0;
    ++m_nNbLu;
    if (bInclus != 0) {
      _vAjouteModule(nProjet, s1.pszGet(), s3.pszGet(), s2.pszGet(), static_cast<int>(nNumero),
                     static_cast<ModuleExterne::Type::EType>(eType), &clErreur);
    }
    FinSection(cl, nFin);
  }
}

CGestionModulesExternes::~CGestionModulesExternes() {
  for (CInfoModuleExterne* p : m_tabModule) delete p;
}

}  // namespace vj
