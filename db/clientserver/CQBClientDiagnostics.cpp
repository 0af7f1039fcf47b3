// The requests of the diagnostics: a server's performance figures for a
// period, its debugging commands, the exchange that times the link, and the
// delays a simulated slow network adds before each request.
#include <cstring>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// The reply's part 0, its cursor at its start; false when there is none.
bool QBCD_bPartie0(const u8* p, u64 n, CVJBuffer* pclPartie) {
  if (p == nullptr || !CCorpsClientServeur::s_bLitPartie(p, n, 0, pclPartie)) return false;
  pclPartie->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  return true;
}

bool QBCD_bLit32(CVJBuffer* pcl, u32* pn) {
  u8 ab[4];
  if (pcl->dwGetReste() < 4 || !pcl->Get(ab, 4)) return false;
  *pn = static_cast<u32>(ab[0]) | static_cast<u32>(ab[1]) << 8 | static_cast<u32>(ab[2]) << 16 |
        static_cast<u32>(ab[3]) << 24;
  return true;
}

// A reply that came but is not the one asked: the request's failure.
u32 QBCD_dwReponseEndommagee(CXError* pclErreur, unsigned int nPoint) {
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    QBAddReferenceIE(pclErreur, 10, nPoint);
  }
  return CQBClient::kSTATUT_AUCUNE_REPONSE;
}

}  // namespace

bool CQBClient::s_bLitBlocPerf(const u8* p, u64 n, std::vector<u8>* pBloc) {
  CVJBuffer cl;
  if (!QBCD_bPartie0(p, n, &cl)) return false;
  u32 nTaille = 0;
  if (!QBCD_bLit32(&cl, &nTaille) || nTaille != cl.dwGetReste()) return false;
  std::vector<u8> tab(nTaille);
  if (nTaille != 0 && !cl.Get(tab.data(), nTaille)) return false;
  *pBloc = std::move(tab);
  return true;
}

u32 CQBClient::dwGetInfoPerf(u32 nDebut, u32 nFin, std::vector<u8>* pBloc, CXError* pclErreur) {
  CChampsRequete clChamps(this);
  clChamps.n32(nDebut).n32(nFin);
  CVJBuffer clReponse;
  const u32 dwStatut = dwRequeteChamps(kREQUETE_INFO_PERF, clChamps, nullptr, &clReponse, pclErreur);
  if (dwStatut != kSTATUT_SUCCES) return dwStatut;
  if (!s_bLitBlocPerf(clReponse.pGetBuffer(), clReponse.dwGetSize(), pBloc)) return QBCD_dwReponseEndommagee(pclErreur, 60);
  return dwStatut;
}

u32 CQBClient::dwDebug(u32 nCommande, const wchar_t* pszParametre, wchar_t** ppszTexte, CXError* pclErreur) {
  *ppszTexte = nullptr;
  CChampsRequete clChamps(this);
  clChamps.n32(nCommande).s(pszParametre);
  CVJBuffer clReponse;
  const u32 dwStatut = dwRequeteChamps(kREQUETE_DEBUG, clChamps, nullptr, &clReponse, pclErreur);
  if (dwStatut != kSTATUT_SUCCES) return dwStatut;
  if (!s_bLitTexteReponse(vbIsFoncSupported(IFoncSupported::kFONC_UNICODE), clReponse.pGetBuffer(), clReponse.dwGetSize(), ppszTexte))
    return QBCD_dwReponseEndommagee(pclErreur, 61);
  return dwStatut;
}

u32 CQBClient::dwPingPong(const std::vector<u8>& tabTampon, u32* pnServeur, CXError* pclErreur) {
  CChampsRequete clChamps(this);
  clChamps.n32(static_cast<u32>(tabTampon.size())).octets(tabTampon.data(), tabTampon.size());
  CVJBuffer clReponse;
  const u32 dwStatut = dwRequeteChamps(kREQUETE_PING_PONG, clChamps, nullptr, &clReponse, pclErreur);
  if (dwStatut != kSTATUT_SUCCES) return dwStatut;
  if (!s_bLitPremier32(clReponse.pGetBuffer(), clReponse.dwGetSize(), pnServeur))
    return QBCD_dwReponseEndommagee(pclErreur, 62);
  return dwStatut;
}

void CQBClient::SetSimulationReseau(u32 nFixe, u32 nPar10000) {
  m_nDelaiFixe = nFixe;
  m_nDelaiPar10000 = nPar10000;
}

u32 CQBClient::nAttenteSimulation(u32 nOctets) const {
  if (m_nDelaiFixe == 0 && m_nDelaiPar10000 == 0) return 0;
  return s_nAttenteSimulation(m_nDelaiFixe, m_nDelaiPar10000, nOctets);
}

}  // namespace vj
