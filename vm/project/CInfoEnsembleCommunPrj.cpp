#include "vm/project/CInfoEnsembleCommunPrj.h"


#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFile.h"
#include "util/files/CEltProjetFile.h"
#include "vm/project/FormatProjet.h"
#include "vm/project/SectionProjet.h"

namespace vj {

namespace {

constexpr u32 kTYPE_PARTIE_EXEC = 0xE0002;
constexpr int kNB_PARTIES_EXEC = 5;

std::wstring sNomSansRepertoireNiExtension(const wchar_t* psz) {
  std::wstring s = psz != nullptr ? psz : L"";
  const auto n = s.find_last_of(L"/\\");
  if (n != std::wstring::npos) s.erase(0, n + 1);
  const auto p = s.rfind(L'.');
  if (p != std::wstring::npos) s.resize(p);
  return s;
}

std::wstring sNomAvecExtension(const wchar_t* psz) {
  std::wstring s = psz != nullptr ? psz : L"";
  const auto n = s.find_last_of(L"/\\");
  if (n != std::wstring::npos) s.erase(0, n + 1);
  return s;
}

}  // namespace

bool CInfoEnsembleCommunPrj::vbInit(const wchar_t* pszNom) {
  if (!CInfoEnsemble::vbInit(pszNom)) return false;
  m_sAnalyse = L"";
  m_sMilieu = L"";
  m_sUML = L"";
  return true;
}

bool CInfoEnsembleCommunPrj::vbCharge(CVJBuffer& cl, u16* pnVersion, CXError* pclErreur, const wchar_t* pszNom,
                                      int eType) {
  using namespace projet;
  u16 nV2 = 0;
  const bool bOk = CInfoEnsemble::vbCharge(cl, &nV2, pclErreur, pszNom, eType);
  if (pnVersion != nullptr) *pnVersion = nV2;
  if (!bOk) return false;
  // Below 317 the set's part is the version word alone: the old project
  // record (CInfoProjet) reads the rest itself.
  if (nV2 < kVERSION_ENSEMBLE_CODE || m_bAncienEnregistrement) return true;
  if (nV2 < 336) return true;
  const unsigned int nFin = xDebutSection(cl);
  xLitChaine(cl, m_sAnalyse);
  xLitChaine(cl, m_sMilieu);
  xLitChaine(cl, m_sUML);
  if (nV2 > 338) {
    const u32 n = xLitU32(cl);
    // Each level of nested components is a frame of this reader: a chain
    // deeper than any project's is a damaged record, refused before it runs
    // the thread out of stack.
    if (n != 0) {
      u32 nProfondeur = 1;
      for (const CInfoEnsemble* p = m_pclParent; p != nullptr; p = p->pclGetParent()) ++nProfondeur;
      if (nProfondeur > kPROFONDEUR_COMPOSANTS_MAX) xErreurLecture(L"nested components");
    }
    for (u32 i = 0; i < n; ++i) {
      auto* pcl = new CInfoComposantInterne(nullptr, this);
      AjouteInfoEnsemble(pcl);
      bool bFils = false;
      try {
        bFils = pcl->vbCharge(cl, nullptr, pclErreur, pszNom, eType);
      } catch (...) {
        SupprimeInfoEnsemble(pcl);
        throw;
      }
      if (!bFils) {
        SupprimeInfoEnsemble(pcl);
        return false;
      }
    }
  }
  if (nV2 >= 343) {
    m_qwValeurStockee = xLitU64(cl);
    m_bValeurStockee = true;
  }
  FinSection(cl, nFin);
  return true;
}

const wchar_t* CInfoEnsembleCommunPrj::pszAnalyse() {
  if (m_sAnalyse.bEstVide()) return nullptr;
  m_sAnalyseAbsolue = m_sAnalyse;
  DerelativiseFichierEnsemble(m_sAnalyseAbsolue);
  return m_sAnalyseAbsolue.pszGet();
}

const wchar_t* CInfoEnsembleCommunPrj::pszUML() {
  if (m_sUML.bEstVide()) return nullptr;
  m_sUMLAbsolu = m_sUML;
  DerelativiseFichierEnsemble(m_sUMLAbsolu);
  return m_sUMLAbsolu.pszGet();
}

void CInfoEnsembleCommunPrj::SetAnalyse(const wchar_t* psz) {
  m_sAnalyse = psz != nullptr ? psz : L"";
  if (!m_sAnalyse.bEstVide()) RelativiseFichierEnsemble(m_sAnalyse);
}

void CInfoEnsembleCommunPrj::SetUML(const wchar_t* psz) {
  m_sUML = psz != nullptr ? psz : L"";
  if (!m_sUML.bEstVide()) RelativiseFichierEnsemble(m_sUML);
}

const wchar_t* CInfoEnsembleCommunPrj::pszAnalyseEnsemble(CTString& sResultat, bool bFlag) {
  const wchar_t* pszAnalyseAbs = pszAnalyse();
  if (pszAnalyseAbs == nullptr) {
    sResultat = L"";
    return nullptr;
  }
  const std::wstring sNom = sNomSansRepertoireNiExtension(pszAnalyseAbs);
  const std::wstring sRep = m_sRepertoire.pszGet();
  if (bFlag) {
    const std::wstring s = sRep + L"//VJ.EU/" + sNom + L".vjd";
    if (CDiskFile::bExist(s.c_str())) {
      sResultat = s.c_str();
      return sResultat.pszGet();
    }
  }
  sResultat = (sRep + L"/" + sNom + L".vjd").c_str();
  return sResultat.pszGet();
}

void CInfoEnsembleCommunPrj::__VideCache() {
  for (CInfoElementEnsemble* pcl : m_tabCache) pcl->dwRelease();
  m_tabCache.clear();
}

CInfoElementEnsemble* CInfoEnsembleCommunPrj::_pclGetFils(int nIndice) {
  std::lock_guard<std::recursive_mutex> v(m_clTable.clMutex());
  const int nNb = nNbElementEx(0, nullptr);
  if (nIndice == 0 || nIndice >= nNb) __VideCache();
  if (nIndice < 0 || nIndice >= nNb) return nullptr;
  if (nIndice == 0) m_tabCache = m_clTable.tabCopieOrdre();
  return static_cast<std::size_t>(nIndice) < m_tabCache.size() ? m_tabCache[nIndice] : nullptr;
}

int CInfoEnsembleCommunPrj::__nGetNbFilsSansComposantInternePartage() const {
  int n = 0;
  for (const CInfoEnsemble* pcl : m_tabFils) n += pcl->vbIsComposantInternePartage() ? 0 : 1;
  return n;
}

void CInfoEnsembleCommunPrj::GetListeNomLogiqueExecution(bool bExecutionSeule, IEnumerationElement* pi, u32 nType,
                                                         u32 nTypePage) {
  if (pi == nullptr) return;
  std::lock_guard<std::recursive_mutex> v(m_clTable.clMutex());
  std::vector<CInfoElementEnsemble*> tab = m_clTable.tabCopieOrdre();
  for (CInfoElementEnsemble* pcl : tab) {
    auto* pclPrj = dynamic_cast<CInfoElementPrj*>(pcl);
    bool bOk = pcl->vdwGetType() == nType && pcl->m_bRaye == 0;
    if (bOk && bExecutionSeule) bOk = pclPrj != nullptr && pclPrj->m_bExecution != 0;
    if (bOk && nType == 0x10002 && nTypePage != 0) bOk = pclPrj != nullptr && pclPrj->m_nTypePage == nTypePage;
    if (bOk) pi->vElement(pcl->vpszGetNomLogique(), pcl->vdwGetType(), 0);
  }
  for (CInfoElementEnsemble* pcl : tab) pcl->dwRelease();
}

// ---- Internal components

bool CInfoComposantInterne::vbCharge(CVJBuffer& cl, u16* pnVersion, CXError* pclErreur, const wchar_t* pszNom,
                                     int eType) {
  using namespace projet;
  u16 nV2 = 0;
  const bool bOk = CInfoEnsembleCommunPrj::vbCharge(cl, &nV2, pclErreur, pszNom, eType);
  if (pnVersion != nullptr) *pnVersion = nV2;
  if (!bOk) return false;
  if (nV2 > 337) {
    const unsigned int nFin = xDebutSection(cl);
    xLitChaine(cl, m_sNomComposant);
    if (nV2 >= 339) m_bContexteIndependant = xLitU32(cl);
    FinSection(cl, nFin);
  }
  return true;
}

void CInfoComposantInterne::_vSerialiseRepertoire(CVJBuffer& cl) {
  CTString s = m_sRepertoire;
  if (m_pclParent != nullptr) m_pclParent->RelativiseFichierEnsemble(s);
  cl.SaveStringNewUtf8Mark(s.pszGet(), false, 1252);
}

void CInfoComposantInterne::_vDeserialiseRepertoire(CVJBuffer& cl) {
  projet::xLitChaine(cl, m_sRepertoire);
  if (m_pclParent != nullptr) m_pclParent->DerelativiseFichierEnsemble(m_sRepertoire);
}

CTString CInfoComposantInterne::sGetNomPhysique() const {
  CTString s = m_sFichier;
  if (m_pclParent != nullptr) m_pclParent->DerelativiseFichierEnsemble(s);
  std::wstring w = s.pszGet();
  if (w.size() >= kTAILLE_CHEMIN) w.resize(kTAILLE_CHEMIN - 1);
  return CTString(w.c_str());
}

bool CInfoComposantInterne::bContexteIndependant() {
  if (m_bContexteIndependant != 0) return true;
  const wchar_t* psz = pszAnalyse();
  return psz != nullptr && psz[0] != 0;
}

bool CInfoComposantInterne::ChargePartieExec(CXError* pclErreur) {
  const CTString sFichier = sGetNomPhysique();
  CEltProjetFile clFichier(kTYPE_PARTIE_EXEC);
  (void)kNB_PARTIES_EXEC;
  if (!clFichier.bOpen(sFichier.pszGet(), static_cast<CVJFile::eFORMAT>(1), IXStream::ACCESS_LECTURE,
                       IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN)) {
    if (pclErreur != nullptr && clFichier.pclGetXError() != nullptr) *pclErreur = *clFichier.pclGetXError();
    return false;
  }
  // Part 0 as its stored bytes; the set record sets up its own coded part.
  CSimpleBuffer clPartie;
  bool bOk = clFichier.bGetPartie(0, &clPartie, 0, nullptr, CEltProjetFile::LANGUE_PREFEREE_AUCUNE);
  if (bOk) {
    try {
      bOk = bCharge(&clPartie, nullptr);
    } catch (const CXError&) {
      bOk = false;
    }
  }
  clFichier.Close();
  if (!bOk) return false;
  std::wstring sRep = sFichier.pszGet();
  const auto n = sRep.find_last_of(L"/\\");
  sRep = n != std::wstring::npos ? sRep.substr(0, n) : std::wstring();
  DerelativiseFichier(sRep.c_str());
  return true;
}

void CInfoComposantInterne::DerelativiseFichier(const wchar_t* pszRepertoire) {
  // Each element of this set's own table, met in a walk rather than found by
  // its name: a name shared by two elements (they differ only in case)
  // finds the newer one only, and the older one would keep its old path.
  // The rename's rule: a new physical name that names another file
  // replaces the old one; elements outside the set keep theirs.
  std::vector<CInfoElementEnsemble*> tab = m_clTable.tabCopieOrdre();
  for (CInfoElementEnsemble* pcl : tab) {
    if (!pcl->m_bHorsEnsemble) {
      const std::wstring sNouveau = std::wstring(pszRepertoire != nullptr ? pszRepertoire : L"") + L"\\" +
                                    sNomAvecExtension(pcl->vpszGetNomPhysique());
      if (!CDiskFile::bSameFileName(sNouveau.c_str(), pcl->vpszGetNomPhysique())) {
        const bool bChange = !pcl->m_sNomPhysique.bEstVide();
        m_clTable.ChangeNomPhysique(pcl, sNouveau.c_str());
        if (bChange) _vTermineRenommeElement();
      }
    }
    pcl->dwRelease();
  }
}

}  // namespace vj
