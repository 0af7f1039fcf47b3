// CBackupDesc: the description of a backup that a database server makes,
// as the language's backup variable gives it: what is saved (Source) and
// where (Destination), whether the indexes go with the data, a description,
// the progress gauge (a gauge executor, not owned), the procedures the
// server runs before and after, how many backups it keeps, the number and
// user the server gives it, whether it is on, the compression, and its full
// and differential schedules (made at their first request).
#pragma once

#include <string>

#include "db/clientserver/CObjetAdministration.h"
#include "db/clientserver/CPlanification.h"
#include "util/platform/VJTypes.h"

namespace vj {

class IJaugeExec;

class CBackupDesc final : public CObjetAdministration<CBackupDesc> {
 public:
  std::wstring sSource;
  std::wstring sDestination;
  bool bAvecIndex = true;
  std::wstring sDescription;
  IJaugeExec* piJauge = nullptr;
  std::wstring sProcedureAvant;
  std::wstring sProcedureApres;
  u32 nLimiteNombreSauvegarde = 0;
  u32 nIdentifiant = 0;  // given by the server; 0 for a new one
  std::wstring sUser;
  bool bActif = true;
  u32 nCompression = 0;

  CPlanification* GetObjetPlanificationComplete(CCtxInfo* pclCtx, CXError* pclErreur) {
    return m_clComplete.pclGet(pclCtx, pclErreur);
  }
  CPlanification* GetObjetPlanificationDifferentielle(CCtxInfo* pclCtx, CXError* pclErreur) {
    return m_clDifferentielle.pclGet(pclCtx, pclErreur);
  }
  // Whether one of its schedules runs on the server's clock.
  bool bUseLocalTime() const { return m_clComplete.bUseLocalTime() || m_clDifferentielle.bUseLocalTime(); }

  void CopieObjet(CCtxInfo* pclCtx, CXError* pclErreur, const CBackupDesc& cl) {
    sSource = cl.sSource;
    sDestination = cl.sDestination;
    bAvecIndex = cl.bAvecIndex;
    sDescription = cl.sDescription;
    piJauge = cl.piJauge;
    sProcedureAvant = cl.sProcedureAvant;
    sProcedureApres = cl.sProcedureApres;
    nLimiteNombreSauvegarde = cl.nLimiteNombreSauvegarde;
    nIdentifiant = cl.nIdentifiant;
    sUser = cl.sUser;
    bActif = cl.bActif;
    nCompression = cl.nCompression;
    m_clComplete.Copie(pclCtx, pclErreur, cl.m_clComplete);
    m_clDifferentielle.Copie(pclCtx, pclErreur, cl.m_clDifferentielle);
  }
  void RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur) {
    const CBackupDesc clDefaut;
    sSource.clear();
    sDestination.clear();
    bAvecIndex = clDefaut.bAvecIndex;
    sDescription.clear();
    piJauge = nullptr;
    sProcedureAvant.clear();
    sProcedureApres.clear();
    nLimiteNombreSauvegarde = 0;
    nIdentifiant = 0;
    sUser.clear();
    bActif = clDefaut.bActif;
    nCompression = 0;
    m_clComplete.RAZ(pclCtx, pclErreur);
    m_clDifferentielle.RAZ(pclCtx, pclErreur);
  }

 private:
  CPlanificationALaDemande m_clComplete;
  CPlanificationALaDemande m_clDifferentielle;
};

}  // namespace vj
