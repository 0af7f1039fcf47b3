// Sending a local table's files to a database server: the server reads the
// files back by the ids they get here, through the connection's reverse
// channel, and moves the caller's gauge by the id registered for it.
#include <memory>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CRemoteGaugeManager.h"
#include "db/connection/CNAQBConnection.h"
#include "db/files/CLocks.h"
#include "db/manager/CObjectWithId.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableDesc.h"
#include "include/IGaugeControl.h"
#include "util/files/CDiskFileNoms.h"
#include "util/files/CXFile.h"

namespace vj {

namespace {

// Places of the errors raised here.
constexpr unsigned int kENVOI_PT_SANS_CLIENT = 70;
constexpr unsigned int kENVOI_PT_SANS_REPONSE = 71;
// The user lock of the data file's zone a closed table's send holds.
constexpr int kENVOI_VERROU_ZONE = 4;

// A companion file opened as a plain file for reading, or null when it
// does not exist.
std::unique_ptr<CXFile> QBES_pclOuvreSiPresent(const std::wstring& sNom) {
  if (!CDiskFileNoms::bExist(sNom.c_str())) return nullptr;
  auto pcl = std::make_unique<CXFile>();
  pcl->xOpen(sNom.c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
             IXStream::FLAG_AUCUN, nullptr);
  return pcl;
}

// The steps of one file of that size: whole blocks, one more begun.
u32 QBES_nPas(i64 nTaille, u32 nBloc) {
  return nTaille < 0 ? 0 : static_cast<u32>((static_cast<u64>(nTaille) + nBloc) / nBloc);
}

}  // namespace

u32 CTableQB::s_nPasEnvoi(i64 nFic, i64 nNdx, i64 nFtx, i64 nMmo, int nMode, u32 nBloc) {
  if (nBloc == 0) nBloc = CQBClient::kTAILLE_BLOC_TRANSFERT;
  u64 n = QBES_nPas(nFic, nBloc);
  if (nMode == 0) n += QBES_nPas(nNdx, nBloc) + QBES_nPas(nFtx, nBloc);
  n += QBES_nPas(nMmo, nBloc);
  if (nMode == 2) n = n * 14 / 10;
  return n > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<u32>(n);
}

void CTableQB::__xHCopieFichierClientVersServeur(CXFile* pclFic, CXFile* pclNdx, CXFile* pclFtx, CXFile* pclMmo,
                                                 u32 nIdContexte, CNAQBConnection* pclConnexion,
                                                 const wchar_t* pszRepertoire, int nMode, IGaugeControl* piJauge,
                                                 const wchar_t* pszPassword) {
  CQBClient* pclClient = pclConnexion != nullptr ? pclConnexion->pclGetClient() : nullptr;
  if (pclClient == nullptr) xThrowError(kSOURCE, kENVOI_PT_SANS_CLIENT, kQB_ERREUR_GPF);
  // The ids go with their objects, also on failure.
  const auto Id = [](CXFile* pcl) {
    return pcl != nullptr ? std::make_unique<CAutoObjectId>(pcl, CObjectWithId::eFICHIER_ENVOYE) : nullptr;
  };
  const std::unique_ptr<CAutoObjectId> apclIds[4] = {Id(pclFic), Id(pclNdx), Id(pclFtx), Id(pclMmo)};
  const auto IdDe = [](const std::unique_ptr<CAutoObjectId>& p) { return p != nullptr ? p->dwGetId() : 0u; };
  CQBClient::STCopieVersServeur st;
  st.nIdContexte = nIdContexte;
  st.pszRepertoire = pszRepertoire;
  st.pszPassword = pszPassword;
  st.nIdFic = IdDe(apclIds[0]);
  st.nIdNdx = IdDe(apclIds[1]);
  st.nIdFtx = IdDe(apclIds[2]);
  st.nIdMmo = IdDe(apclIds[3]);
  st.nMode = static_cast<u32>(nMode);
  CRemoteGaugeManager* pclJauges = piJauge != nullptr ? gpclCacheManager : nullptr;
  if (piJauge != nullptr) {
    const auto Taille = [](CXFile* pcl) { return pcl != nullptr ? pcl->xoGetSize() : -1; };
    st.nPas = s_nPasEnvoi(Taille(pclFic), Taille(pclNdx), Taille(pclFtx), Taille(pclMmo), nMode,
                          pclClient->vnGetTailleBlocTransfert());
    if (pclJauges != nullptr) st.qwIdJauge = pclJauges->qwGaugeRegister(piJauge);
  }
  _CXErrorModule7 clErreur;
  u32 dw = CQBClient::kSTATUT_AUCUNE_REPONSE;
  const CNAQBConnectionDescription* pclDesc = pclConnexion->pclGetDescription();
  CVJBuffer clCorps;
  if (pclFtx != nullptr && pclClient->vbIsFoncSupported(CQBClient::kFONC_COPIE_TEXTE_INTEGRAL))
    dw = pclClient->dwHCopieFichierVersServeur3(pclDesc, st, clCorps, &clErreur);
  else if (pszPassword != nullptr && *pszPassword != 0)
    dw = pclClient->dwHCopieFichierVersServeur2(pclDesc, st, clCorps, &clErreur);
  else
    dw = pclClient->dwHCopieFichierVersServeur(pclDesc, st, clCorps, &clErreur);
  if (st.qwIdJauge != 0) pclJauges->GaugeUnregister(st.qwIdJauge);
  if (dw == CQBClient::kSTATUT_SUCCES) {
    if (piJauge != nullptr) piJauge->Move(piJauge->nGetMax());
    return;
  }
  // The server's error (status 11), else the failed link's.
  if (clErreur.nGetUserErrorCode() == 0) {
    clErreur.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    QBAddReferenceIE(&clErreur, kSOURCE, kENVOI_PT_SANS_REPONSE);
  }
  throw clErreur;
}

void CTableQB::vxHCopieFichierClientVersServeur(CDataAccess* pclAccess, CNAQBConnection* pclConnexion,
                                                const wchar_t* pszRepertoire, int nMode, IGaugeControl* piJauge,
                                                const wchar_t* pszPassword) {
  CSectionTable cs(this);
  const unsigned int nCtx = CDataAccess::s_nGetContextID(pclAccess);
  if (m_pclFic != nullptr && m_pclFic->bIsOpen()) {
    const auto Ouvert = [](CXFile* pcl) { return pcl != nullptr && pcl->bIsOpen() ? pcl : nullptr; };
    xWriteFTPending(pclAccess);
    xHInterditModif(pclAccess, true);
    try {
      __xHCopieFichierClientVersServeur(m_pclFic.get(), Ouvert(m_pclNdx.get()), Ouvert(m_pclFTX.get()),
                                        Ouvert(m_pclMmo.get()), nCtx, pclConnexion, pszRepertoire, nMode, piJauge,
                                        pszPassword);
    } catch (...) {
      xHFinInterditModif(pclAccess);
      throw;
    }
    xHFinInterditModif(pclAccess);
    return;
  }
  // A closed table: its files opened for the send alone.
  CFileFic clFic(nullptr);
  clFic.xOpen(sGetFicName().c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE,
              IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
  const std::wstring sBase = pszGetName();
  std::unique_ptr<CXFile> pclNdx;
  if (nMode == 0 && __bIndexFile()) {
    try {
      pclNdx = QBES_pclOuvreSiPresent(BuildNDXName(sBase.c_str()));
    } catch (const CXError&) {
      pclNdx = nullptr;
    }
  }
  if (nMode == 0 && pclNdx == nullptr) nMode = 1;
  std::unique_ptr<CXFile> pclFtx;
  std::unique_ptr<CXFile> pclMmo;
  if (__bFTIndexFile()) pclFtx = QBES_pclOuvreSiPresent(BuildFTXName(sBase.c_str()));
  if (pclGetTableDesc()->bHasMemoInFile()) pclMmo = QBES_pclOuvreSiPresent(BuildMMOName(sBase.c_str()));
  CLocks* pclVerrous = clFic.pclGetLocks();
  pclVerrous->xUserLockFileZoneW(pclAccess, nCtx, kENVOI_VERROU_ZONE);
  try {
    __xHCopieFichierClientVersServeur(&clFic, pclNdx.get(), pclFtx.get(), pclMmo.get(), nCtx, pclConnexion,
                                      pszRepertoire, nMode, piJauge, pszPassword);
  } catch (...) {
    pclVerrous->xUserUnlockFileZoneW(pclAccess, nCtx, kENVOI_VERROU_ZONE);
    throw;
  }
  pclVerrous->xUserUnlockFileZoneW(pclAccess, nCtx, kENVOI_VERROU_ZONE);
}

}  // namespace vj
