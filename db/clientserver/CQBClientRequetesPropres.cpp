// The requests of this engine's own server layer: the server's copy of the
// aliases of a context and the tables a context declares on a server.
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableDesc.h"
#include "util/errors/CXError.h"

namespace vj {

u32 CQBClient::dwHAnnuleAlias(const CNAQBConnectionDescription*, u32 nIdContexte, const wchar_t* pszAlias,
                              CXError* pclErreur) {
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nIdContexte);
  const CPair clPair(this);
  CSerialiseClientServeur::SetNullableString(&clPair, &clCorps, pszAlias);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_ANNULE_ALIAS, clCorps, &clReponse, pclErreur);
}

u32 CQBClient::dwAnnuleDeclaration(u32 nIdContexte, const wchar_t* pszNom, CXError* pclErreur) {
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nIdContexte);
  const CPair clPair(this);
  CSerialiseClientServeur::SetNullableString(&clPair, &clCorps, pszNom);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_ANNULE_DECLARATION, clCorps, &clReponse, pclErreur);
}

u32 CQBClient::dwCancelAllAlias(u32 nIdContexte, CXError* pclErreur) {
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nIdContexte);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_ANNULE_TOUS_ALIAS, clCorps, &clReponse, pclErreur);
}

u32 CQBClient::dwHDeclareExterne(const CNAQBConnectionDescription*, u32 nIdContexte, const wchar_t* pszSource,
                                 const wchar_t* pszNom, const wchar_t* pszPassword, const wchar_t* pszConnexion,
                                 CVJBuffer* pclReponse, CXError* pclErreur) {
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nIdContexte);
  const CPair clPair(this);
  CSerialiseClientServeur::SetNullableString(&clPair, &clCorps, pszSource);
  CSerialiseClientServeur::SetNullableString(&clPair, &clCorps, pszNom);
  CSerialiseClientServeur::SetNullableString(&clPair, &clCorps, pszPassword);
  CSerialiseClientServeur::SetNullableString(&clPair, &clCorps, pszConnexion);
  return vdwRequete(kREQUETE_DECLARE_EXTERNE, clCorps, pclReponse, pclErreur);
}

u32 CQBClient::dwGetExternalTableDescEx(const CNAQBConnectionDescription*, const wchar_t* pszTable,
                                        const wchar_t* pszPassword, u32 nFlags, CVJBuffer* pclReponse,
                                        CXError* pclErreur) {
  CVJBuffer clCorps;
  const CPair clPair(this);
  CSerialiseClientServeur::SetNullableString(&clPair, &clCorps, pszTable);
  CSerialiseClientServeur::SetNullableString(&clPair, &clCorps, pszPassword);
  s_Ajoute32(&clCorps, nFlags);
  return vdwRequete(kREQUETE_DESCRIPTION_EXTERNE, clCorps, pclReponse, pclErreur);
}

u32 CQBClient::dwGetExternalTableDescNoSession(const wchar_t* pszBase, const wchar_t* pszChemin,
                                               CVJBuffer* pclReponse, CXError* pclErreur) {
  CVJBuffer clCorps;
  const CPair clPair(this);
  CSerialiseClientServeur::SetNullableString(&clPair, &clCorps, pszBase);
  CSerialiseClientServeur::SetNullableString(&clPair, &clCorps, pszChemin);
  return vdwRequete(kREQUETE_DESCRIPTION_EXTERNE_SANS_SESSION, clCorps, pclReponse, pclErreur);
}

CTableDesc* CQBClient::s_pclLitDescriptionReponse(const IFoncSupported* piPeer, const u8* p, u64 n, u32 nOptions,
                                                  CXError* pclErreur) {
  CVJBuffer clPartie;
  if (p != nullptr && CCorpsClientServeur::s_bLitPartie(p, n, 0, &clPartie)) {
    clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CObjetLu cl = CSerialiseClientServeur::pclDeserializeObjectCS(&clPartie, piPeer, nOptions, nullptr);
    if (cl.pclGetTableDesc() != nullptr && clPartie.dwGetReste() == 0) return cl.pclTakeTableDesc();
  }
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    QBAddReferenceIE(pclErreur, 10, 28);
  }
  return nullptr;
}

}  // namespace vj
