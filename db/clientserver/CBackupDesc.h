// CBackupDesc: the description of a backup that a database server makes,
// as the language's backup variable gives it: what is saved (Source) and
// where (Destination), whether the indexes go with the data, a description,
// the progress gauge (a gauge executor, not owned), the procedures the
// server runs before and after, how many backups it keeps, the number and
// user the server gives it, whether it is on, the compression, and its full
// and differential schedules (made at their first request).
//
// Its server form: u8 marker 41, u32 number, the source, destination,
// description, procedures before and after and user as simple strings, u8
// whether the indexes go, u32 how many backups are kept, u8 whether it is on
// (a peer with function 36 only), the full then the differential schedule's
// form (made with their defaults when missing), u32 the compression (a peer
// with function 114 only).
#pragma once

#include <string>

#include "db/clientserver/CObjetAdministration.h"
#include "db/clientserver/CPlanification.h"
#include "db/clientserver/IFoncSupported.h"
#include "util/buffers/CVJBuffer.h"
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
  static constexpr u8 kMARQUE_CS = 41;
  static constexpr int kFONC_ACTIF = 36;
  static constexpr int kFONC_COMPRESSION = 114;
  // True: memory aside, nothing fails.
  bool bSerializeCS(CVJBuffer* pcl, const IFoncSupported* piPair, u32 nOptions);
  // From the number on (the caller read the marker); false, the object
  // untouched, when the bytes at the cursor are no backup description. The
  // tabs that separate the source's paths become ";".
  bool bDeserializeCS(CVJBuffer* pcl, const IFoncSupported* piPair, u32 nOptions, void* pContexte);
  // The schedules made so far (null: none yet).
  const CPlanification* pclPlanificationCompleteSiFaite() const { return m_clComplete.pclSiFaite(); }
  const CPlanification* pclPlanificationDifferentielleSiFaite() const { return m_clDifferentielle.pclSiFaite(); }

  // Whether one of its schedules runs on the server's clock: the full
  // backup's whenever it is in local hours, the differential one's only
  // when it fires at all.
  bool bUseLocalTime() const {
    if (m_clComplete.bUseLocalTime()) return true;
    const CPlanification* pcl = m_clDifferentielle.pclSiFaite();
    return pcl != nullptr && !pcl->bIsNever() && pcl->bUseLocalTime();
  }
  // The schedules, made at their first request; the description keeps
  // the reference.
  CPlanification* pclGetPlanificationComplete() { return m_clComplete.pclFaite(); }
  CPlanification* pclGetPlanificationDifferentielle() { return m_clDifferentielle.pclFaite(); }
  CBackupDesc() = default;
  CBackupDesc(const CBackupDesc&) = delete;
  CBackupDesc& operator=(const CBackupDesc& cl) {
    if (this != &cl) CopieObjet(nullptr, nullptr, cl);
    return *this;
  }

  // The schedules are shared with the source, not copied.
  void CopieObjet(CCtxInfo* /*pclCtx*/, CXError* /*pclErreur*/, const CBackupDesc& cl) {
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
    m_clComplete.Partage(cl.m_clComplete);
    m_clDifferentielle.Partage(cl.m_clDifferentielle);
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
