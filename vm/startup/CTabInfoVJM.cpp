#include "vm/startup/CTabInfoVJM.h"

#include "util/buffers/CVJBuffer.h"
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
  for (const STEntree& e : m_tab) {
    cl << static_cast<u32>(e.eLangue);
    cl.SetString(e.sFichier.pszGet());
  }
}

void CTabInfoVJM::AjouteInfoVJM(eLANGUE eLangue, const wchar_t* pszFichier) {
  for (STEntree& e : m_tab) {
    if (e.eLangue == eLangue) {
      e.sFichier = pszFichier;
      return;
    }
  }
  m_tab.push_back({eLangue, CTString(pszFichier)});
}

const wchar_t* CTabInfoVJM::pszGetFichierVJMLangue(eLANGUE eLangue) const {
  for (const STEntree& e : m_tab) {
    if (e.eLangue == eLangue) return e.sFichier.pszGet();
  }
  return nullptr;
}

void CGestionModulesExternes::Deserialise(CVJBuffer& cl, u32 nVersion, int nOption) {
  using namespace projet;
  const u32 n = xLitU32(cl);
  for (u32 i = 0; i < n; ++i) {
    const unsigned int nFin = xDebutSection(cl);
    CTString s1, s2, s3;
    xLitChaine(cl, s1);
    xLitChaine(cl, s2);
    xLitChaine(cl, s3);
    const u32 n1 = nVersion >= 357 ? xLitU32(cl) : 0;
    const u32 bActif = nVersion >= 382 ? xLitU32(cl) : 1;
    const u32 n2 = nVersion >= 385 ? xLitU32(cl) : 0;
    FinSection(cl, nFin);
    if (bActif != 0) __Ajoute(nOption, s1, s2, s3, n1, n2);
  }
}

void CGestionModulesExternes::__Ajoute(int nOption, const CTString& s1, const CTString& s2, const CTString& s3,
                                       u32 n1, u32 n2) {
  m_tab.push_back({nOption, s1, s2, s3, n1, n2});
}

}  // namespace vj
