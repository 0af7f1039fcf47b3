// CKLRSConfig: the configuration of a replication between servers: the
// other server, the conflict rule on modifications (0 to 3) and the
// procedure that settles them, whether it runs both ways, its files, its
// schedule and the password it connects with. The password is given, never
// read back by the language nor written out with the object's properties;
// setting it marks it changed, so that only a new one is sent.
#pragma once

#include <string>
#include <vector>

#include "db/clientserver/CObjetAdministration.h"
#include "db/clientserver/CPlanification.h"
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
  std::vector<std::wstring> tabFichier;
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
    tabFichier = cl.tabFichier;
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
    tabFichier.clear();
    sPassword.clear();
    m_bPasswordChange = false;
    sDescription.clear();
    m_clPlanification.RAZ(pclCtx, pclErreur);
  }

 private:
  bool m_bPasswordChange = false;
  CPlanificationALaDemande m_clPlanification;
};

}  // namespace vj
