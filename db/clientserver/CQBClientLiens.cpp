// The requests of a server client about links: their list, the
// description of a new one, and the switches of their integrity checks.
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "util/errors/CXError.h"

namespace vj {

u32 CQBClient::dwHListeLiaison(u32 nIdContexte, const wchar_t* pszTable, u32 nOptions, wchar_t** ppszTexte,
                               CXError* pclErreur) {
  *ppszTexte = nullptr;
  const CPair clPair(this);
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nIdContexte);
  CSerialiseClientServeur::SetNullableString(&clPair, &clCorps, pszTable);
  s_Ajoute32(&clCorps, nOptions);
  CVJBuffer clReponse;
  const u32 dw = vdwRequete(kREQUETE_LISTE_LIAISONS, clCorps, &clReponse, pclErreur);
  if (dw != kSTATUT_SUCCES) return dw;
  if (s_bLitTexteReponse(vbIsFoncSupported(IFoncSupported::kFONC_UNICODE), clReponse.pGetBuffer(),
                         clReponse.dwGetSize(), ppszTexte))
    return dw;
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    QBAddReferenceIE(pclErreur, 10, 40);
  }
  return kSTATUT_AUCUNE_REPONSE;
}

u32 CQBClient::dwHDecritLiaison(u32 nIdContexte, const wchar_t* pszBasePrimaire, const wchar_t* pszBaseEtrangere,
                                u32 nSessionPrimaire, u32 nSessionEtrangere, const CVJBuffer& clPartie,
                                CXError* pclErreur) {
  const CPair clPair(this);
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nIdContexte);
  CSerialiseClientServeur::SetNullableString(&clPair, &clCorps, pszBasePrimaire);
  CSerialiseClientServeur::SetNullableString(&clPair, &clCorps, pszBaseEtrangere);
  s_Ajoute32(&clCorps, nSessionPrimaire);
  s_Ajoute32(&clCorps, nSessionEtrangere);
  if (clPartie.dwGetSize() != 0) clCorps.Set(clPartie.pGetBuffer(), static_cast<unsigned long>(clPartie.dwGetSize()));
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_DECRIT_LIAISON, clCorps, &clReponse, pclErreur);
}

u32 CQBClient::dwSetIntegrityCheckToAll(u32 nIdContexte, u32 nStatus, u8 byOn, CXError* pclErreur) {
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nIdContexte);
  s_Ajoute32(&clCorps, nStatus);
  clCorps.Set(&byOn, 1);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_INTEGRITE_TOUTES, clCorps, &clReponse, pclErreur);
}

namespace {

// A link added or removed: the second connection's client and session,
// then the link's part as the table manager wrote it.
u32 QBCL_dwLiaison(CQBClient* pcl, u32 nRequete, u32 nClient, u32 nSession, const CVJBuffer& clPartie,
                   CXError* pclErreur) {
  CVJBuffer clCorps;
  CQBClient::s_Ajoute32(&clCorps, nClient);
  CQBClient::s_Ajoute32(&clCorps, nSession);
  if (clPartie.dwGetSize() != 0) clCorps.Set(clPartie.pGetBuffer(), static_cast<unsigned long>(clPartie.dwGetSize()));
  CVJBuffer clReponse;
  return pcl->vdwRequete(nRequete, clCorps, &clReponse, pclErreur);
}

void QBCL_EcritIntegrite(const CQBClient::CPair& clPair, CVJBuffer* pclCorps, const CQBClient::STIntegriteCS& st) {
  CQBClient::s_Ajoute32(pclCorps, st.nIdContexte);
  for (const wchar_t* psz : {st.pszLien, st.pszTablePrimaire, st.pszBasePrimaire, st.pszRubriquePrimaire,
                             st.pszTableEtrangere, st.pszBaseEtrangere, st.pszRubriqueEtrangere, st.pszTable})
    CSerialiseClientServeur::SetNullableString(&clPair, pclCorps, psz);
  CQBClient::s_Ajoute32(pclCorps, st.nStatus);
  pclCorps->Set(&st.byOn, 1);
}

}  // namespace

u32 CQBClient::dwSetIntegrityCheck(const STIntegriteCS& st, CXError* pclErreur) {
  const CPair clPair(this);
  CVJBuffer clCorps;
  QBCL_EcritIntegrite(clPair, &clCorps, st);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_INTEGRITE, clCorps, &clReponse, pclErreur);
}

u32 CQBClient::dwSetIntegrityCheck2(const STIntegriteCS& st, CXError* pclErreur) {
  const CPair clPair(this);
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, st.nClient);
  s_Ajoute32(&clCorps, st.nSession);
  QBCL_EcritIntegrite(clPair, &clCorps, st);
  s_Ajoute32(&clCorps, st.nParDescription);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_INTEGRITE_2, clCorps, &clReponse, pclErreur);
}

u32 CQBClient::dwHAjouteLiaison(u32 nClient, u32 nSession, const CVJBuffer& clPartie, CXError* pclErreur) {
  return QBCL_dwLiaison(this, kREQUETE_AJOUTE_LIAISON, nClient, nSession, clPartie, pclErreur);
}

u32 CQBClient::dwHSupprimeLiaison(u32 nClient, u32 nSession, const CVJBuffer& clPartie, CXError* pclErreur) {
  return QBCL_dwLiaison(this, kREQUETE_SUPPRIME_LIAISON, nClient, nSession, clPartie, pclErreur);
}

}  // namespace vj
