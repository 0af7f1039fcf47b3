// The class side of object mapping: the data file and unique key a class
// maps to, and whether its members carry mapping names.
#include "vm/classes/CKLClass.h"

#include "vm/classes/CClassElem.h"
#include "vm/types/CAttributCommun.h"

namespace vj {

namespace {

using ETypeAttribut = IAttributExtension::ETypeAttribut;

const wchar_t* pszTexte(const CListeAttributCommun& cl, int nGenre) {
  const CAttributCommun* pcl = cl.pclCherche(static_cast<ETypeAttribut>(nGenre));
  return pcl != nullptr ? pcl->vpszGetValeur() : nullptr;
}

CKLClass* pclClasse(CKLCommunClass* pcl) { return dynamic_cast<CKLClass*>(pcl); }

}  // namespace

// The class's own attribute wins over the bases, which are asked in order until one answers. A
// name found is kept in m_clFichierMapping for later calls; a miss is not kept, so the next call
// searches again.
const wchar_t* CKLClass::pszGetFichierMapping() {
  {
    // The inner block ends this lock before the search starts: std::mutex is not recursive, so
    // taking it again further down while still held would block the thread on itself.
    std::lock_guard<std::mutex> cl(m_mtxMapping);
    if (m_bFichierMapping) return m_clFichierMapping.pszGet();
  }
  const wchar_t* psz = pszTexte(m_clAttributs, kATTRIBUT_MAPPING);
  for (int i = 0; psz == nullptr && i < nGetNbBase(); ++i) {
    if (CKLClass* pclBase = pclClasse(pclGetBase(i)->pclGetClass()); pclBase != nullptr) {
      psz = pclBase->pszGetFichierMapping();
    }
  }
  if (psz == nullptr) return nullptr;
  std::lock_guard<std::mutex> cl(m_mtxMapping);
  m_clFichierMapping.Set(psz);
  m_bFichierMapping = true;
  return m_clFichierMapping.pszGet();
}

const wchar_t* CKLClass::pszGetCleUniqueMapping() {
  {
    std::lock_guard<std::mutex> cl(m_mtxMapping);
    if (m_bCleUniqueMapping) return m_clCleUniqueMapping.pszGet();
  }
  const wchar_t* psz = nullptr;
  for (int i = 0; psz == nullptr && i < nGetNbMembre(); ++i) {
    const CInfoMembre* pcl = pclGetMembreIndice(i);
    // Only instance members carrying the unique key attribute count, and the first of them decides
    // before a base is asked.
    if (pcl->bGlobal() || pcl->clAttributs.pclCherche(static_cast<ETypeAttribut>(kATTRIBUT_CLE_UNIQUE)) == nullptr) {
      continue;
    }
    psz = pszTexte(pcl->clAttributs, kATTRIBUT_MAPPING);
    // A key member without a mapping name of its own maps under its member name.
    if (psz == nullptr) psz = pcl->clNom.pszGet();
  }
  for (int i = 0; psz == nullptr && i < nGetNbBase(); ++i) {
    if (CKLClass* pclBase = pclClasse(pclGetBase(i)->pclGetClass()); pclBase != nullptr) {
      psz = pclBase->pszGetCleUniqueMapping();
    }
  }
  if (psz == nullptr) return nullptr;
  std::lock_guard<std::mutex> cl(m_mtxMapping);
  m_clCleUniqueMapping.Set(psz);
  m_bCleUniqueMapping = true;
  return m_clCleUniqueMapping.pszGet();
}

// A text set here takes precedence over the attributes, even an empty one. A null pointer clears
// the flag instead, so the next getter call searches the attributes and the bases again.
void CKLClass::SetMapping(const wchar_t* pszFichier, const wchar_t* pszCleUnique) {
  std::lock_guard<std::mutex> cl(m_mtxMapping);
  m_clFichierMapping.Set(pszFichier != nullptr ? pszFichier : L"");
  m_bFichierMapping = pszFichier != nullptr;
  m_clCleUniqueMapping.Set(pszCleUnique != nullptr ? pszCleUnique : L"");
  m_bCleUniqueMapping = pszCleUnique != nullptr;
}

// Looks at the attributes of instance members, here and in the bases; a mapping name on the class
// itself does not count.
bool CKLClass::__bPossedeMapping() const {
  for (int i = 0; i < nGetNbMembre(); ++i) {
    const CInfoMembre* pcl = pclGetMembreIndice(i);
    if (!pcl->bGlobal() && pcl->clAttributs.pclCherche(static_cast<ETypeAttribut>(kATTRIBUT_MAPPING)) != nullptr) {
      return true;
    }
  }
  for (int i = 0; i < nGetNbBase(); ++i) {
    if (const CKLClass* pclBase = dynamic_cast<const CKLClass*>(pclGetBase(i)->pclGetClass());
        pclBase != nullptr && pclBase->__bPossedeMapping()) {
      return true;
    }
  }
  return false;
}

}  // namespace vj
