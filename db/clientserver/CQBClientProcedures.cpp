// The requests that run a stored procedure on the server, list the stored
// elements and attach the server's debugger; the reader of the elements'
// list.
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

constexpr int kQBCP_CP1252 = 1252;

u32 QBCP_dwReponseEndommagee(CXError* pclErreur, unsigned int nPoint) {
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    QBAddReferenceIE(pclErreur, 10, nPoint);
  }
  return CQBClient::kSTATUT_AUCUNE_REPONSE;
}

}  // namespace

u32 CQBClient::dwExecuteProc(u32 nIdContexte, const wchar_t* pszProcedure, const CVJBuffer& clCorps,
                             CVJBuffer* pclReponse, CXError* pclErreur) {
  CVJBuffer clNom;
  if (pszProcedure != nullptr)
    clNom.SaveString(pszProcedure, vbIsFoncSupported(IFoncSupported::kFONC_UNICODE) ? CVJBuffer::MTS_UTF8
                                                                                     : CVJBuffer::MTS_ANSI,
                     kQBCP_CP1252);
  CChampsRequete clChamps(this);
  clChamps.n32(nIdContexte).n32(static_cast<u32>(clNom.dwGetSize()));
  clChamps.octets(clNom.pGetBuffer(), clNom.dwGetSize());
  clChamps.n32(static_cast<u32>(clCorps.dwGetSize())).octets(clCorps.pGetBuffer(), clCorps.dwGetSize());
  return dwRequeteChamps(kREQUETE_EXECUTE_PROCEDURE, clChamps, nullptr, pclReponse, pclErreur);
}

bool CQBClient::s_bLitListeElements(bool bUnicode, const u8* p, u64 n, wchar_t** ppsz) {
  *ppsz = nullptr;
  CVJBuffer clPartie;
  if (p == nullptr || !CCorpsClientServeur::s_bLitPartie(p, n, 0, &clPartie)) return false;
  if (clPartie.dwGetSize() == 0) return true;
  clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  const u8* pby = clPartie.pGetBuffer();
  bool bTermine = false;
  for (u64 i = 0; i < clPartie.dwGetSize() && !bTermine; ++i) bTermine = pby[i] == 0;
  if (!bTermine) return false;
  const CVJBuffer::EModeTString eMode = bUnicode ? CVJBuffer::MTS_UTF8 : CVJBuffer::MTS_ANSI;
  const int nLongueur = clPartie.nReadString(nullptr, -1, eMode, kQBCP_CP1252);
  if (nLongueur <= 0) return false;
  clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  std::vector<wchar_t> tab(static_cast<std::size_t>(nLongueur));
  if (clPartie.nReadString(tab.data(), nLongueur, eMode, kQBCP_CP1252) < 0) return false;
  tab.back() = 0;
  auto* psz = new wchar_t[tab.size()];
  for (std::size_t i = 0; i < tab.size(); ++i) psz[i] = tab[i];
  *ppsz = psz;
  return true;
}

u32 CQBClient::dwStoredElementList(u32 nOptions, wchar_t** ppszTexte, CXError* pclErreur) {
  *ppszTexte = nullptr;
  CChampsRequete clChamps(this);
  clChamps.n32(nOptions);
  CVJBuffer clReponse;
  const u32 dwStatut = dwRequeteChamps(kREQUETE_LISTE_ELEMENTS, clChamps, nullptr, &clReponse, pclErreur);
  if (dwStatut != kSTATUT_SUCCES) return dwStatut;
  if (!s_bLitListeElements(vbIsFoncSupported(IFoncSupported::kFONC_UNICODE), clReponse.pGetBuffer(),
                           clReponse.dwGetSize(), ppszTexte))
    return QBCP_dwReponseEndommagee(pclErreur, 80);
  return dwStatut;
}

u32 CQBClient::dwAttacheDebogueur(const CVJBuffer& clPartie, const CVJBuffer* pclDonnees, CXError* pclErreur) {
  CChampsRequete clChamps(this);
  clChamps.octets(clPartie.pGetBuffer(), clPartie.dwGetSize());
  if (pclDonnees != nullptr) clChamps.octets(pclDonnees->pGetBuffer(), pclDonnees->dwGetSize());
  return dwRequeteChamps(kREQUETE_ATTACHE_DEBOGUEUR, clChamps, nullptr, nullptr, pclErreur);
}

}  // namespace vj
