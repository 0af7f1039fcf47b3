// CKLRSConfig: the configuration of a replication between servers: the
// other server, the conflict rule on modifications (0 to 3) and the
// procedure that settles them, whether it runs both ways, its files, its
// schedule and the password it connects with. The password is given, never
// read back by the language nor written out with the object's properties;
// setting it marks it changed, so that only a new one is sent. Its files
// are a language array of texts made by the machine (at the first request),
// which the language fills in place or assigns whole.
#pragma once

#include <string>
#include <vector>

#include "db/clientserver/CObjetAdministration.h"
#include "db/clientserver/CPlanification.h"
#include "include/CCtxInfo.h"
#include "include/IKLTableau.h"
#include "util/containers/CBaseTableauKL.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"

namespace vj {

class CKLRSConfig final : public CObjetAdministration<CKLRSConfig> {
 public:
  static constexpr int kRESOLUTION_MAX = 3;

  std::wstring sServeur;
  u32 nIdentifiant = 0;  // given by the server; 0 for a new one
  int nResolutionConflitModification = 0;
  std::wstring sProcedureResolutionConflitModification;
  bool bBidirectionnelle = false;
  std::wstring sPassword;
  std::wstring sDescription;

  // 0 to 3; 72302 in the error otherwise, the rule unchanged.
  void SetResolutionConflitModification(CCtxInfo*, CXError* pclErreur, int n) {
    if (n < 0 || n > kRESOLUTION_MAX) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, 72302u);
      return;
    }
    nResolutionConflitModification = n;
  }
  void SetPassword(CCtxInfo*, CXError*, const CXYString<wchar_t>& cs) {
    sPassword = cs.pszGet() != nullptr ? cs.pszGet() : L"";
    m_bPasswordChange = true;
  }
  bool bPasswordChange() const { return m_bPasswordChange; }

  // The file array itself, one more reference for the caller (made through
  // the context's machine at the first request); null when there is no
  // machine to make it.
  IKLTableau* GetFichier(CCtxInfo* pclCtx, CXError* pclErreur) {
    if (!__bFichiers(pclCtx, pclErreur)) return nullptr;
    return m_clFichier;
  }
  // The array's assignment: a copy of the given array's elements.
  void SetFichier(CCtxInfo* pclCtx, CXError* pclErreur, IKLTableau* pi) {
    if (pi == nullptr || !__bFichiers(pclCtx, pclErreur)) return;
    m_clFichier.piGetTableau()->vbCopie(pi, pclCtx != nullptr ? pclCtx->piGetVM() : nullptr, pclErreur);
  }
  // The files as the engine sends them (none without an array).
  std::vector<std::wstring> tabGetFichiers(CXError* pclErreur) const {
    std::vector<std::wstring> tab;
    CBaseTableauKL::s_bLitTextes(m_clFichier.piGetTableau(), &tab, pclErreur);
    return tab;
  }

  CPlanification* GetObjetPlanification(CCtxInfo* pclCtx, CXError* pclErreur) {
    return m_clPlanification.pclGet(pclCtx, pclErreur);
  }
  bool bUseLocalTime() const { return m_clPlanification.bUseLocalTime(); }

  void CopieObjet(CCtxInfo* pclCtx, CXError* pclErreur, const CKLRSConfig& cl) {
    sServeur = cl.sServeur;
    nIdentifiant = cl.nIdentifiant;
    nResolutionConflitModification = cl.nResolutionConflitModification;
    sProcedureResolutionConflitModification = cl.sProcedureResolutionConflitModification;
    bBidirectionnelle = cl.bBidirectionnelle;
    if (cl.m_clFichier.piGetTableau() != nullptr) SetFichier(pclCtx, pclErreur, cl.m_clFichier.piGetTableau());
    else if (m_clFichier.piGetTableau() != nullptr) m_clFichier.piGetTableau()->vbSupprimeTout(nullptr, pclErreur);
    sPassword = cl.sPassword;
    m_bPasswordChange = cl.m_bPasswordChange;
    sDescription = cl.sDescription;
    m_clPlanification.Copie(pclCtx, pclErreur, cl.m_clPlanification);
  }
  void RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur) {
    sServeur.clear();
    nIdentifiant = 0;
    nResolutionConflitModification = 0;
    sProcedureResolutionConflitModification.clear();
    bBidirectionnelle = false;
    if (m_clFichier.piGetTableau() != nullptr) m_clFichier.piGetTableau()->vbSupprimeTout(nullptr, pclErreur);
    sPassword.clear();
    m_bPasswordChange = false;
    sDescription.clear();
    m_clPlanification.RAZ(pclCtx, pclErreur);
  }

 private:
  bool __bFichiers(CCtxInfo* pclCtx, CXError* pclErreur) {
    return m_clFichier.piGetTableau() != nullptr ||
           m_clFichier.bAlloue(0, static_cast<IVM::EModeAgrandissement>(0), pclCtx != nullptr ? pclCtx->piGetVM() : nullptr,
                               pclErreur);
  }

  bool m_bPasswordChange = false;
  CBaseTableauKL m_clFichier{CBaseTableauKL::kTYPE_TEXTE};
  CPlanificationALaDemande m_clPlanification;
};

}  // namespace vj
