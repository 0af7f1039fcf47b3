// The request pattern the table manager's server operations share: the
// client of a connection, the test of a server's function, the raising of
// a server's refusal naming the connection's database, the text of a list
// reply, a request of one number.
#pragma once

#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj::tmserveur {

inline constexpr unsigned int kERREUR_FONCTION = 73234;
inline constexpr unsigned int kSOURCE = 32;

inline const wchar_t* pszBase(const CNAQBConnection* pcl) {
  const CNAQBConnectionDescription* pclDesc = pcl->pclGetDescription();
  return pclDesc != nullptr && pclDesc->pszGetConnectionDataBase() != nullptr ? pclDesc->pszGetConnectionDataBase()
                                                                              : L"";
}

inline const wchar_t* pszNomConnexion(const CNAQBConnection* pcl) {
  const CNAQBConnectionDescription* pclDesc = pcl != nullptr ? pcl->pclGetDescription() : nullptr;
  return pclDesc != nullptr && pclDesc->pszGetName() != nullptr ? pclDesc->pszGetName() : L"";
}

inline CQBClient* xpclClient(const CNAQBConnection* pclCnx, unsigned int nPoint = 195) {
  CQBClient* pcl = pclCnx->pclGetClient();
  if (pcl == nullptr) xThrowError(kSOURCE, nPoint, kQB_ERREUR_GPF);
  return pcl;
}

// 73234 naming the database when the server lacks the function.
inline void xExige(const CNAQBConnection* pclCnx, u32 nFonction, unsigned int nPoint) {
  if (!xpclClient(pclCnx)->vbIsFoncSupported(nFonction)) xThrowError(kSOURCE, nPoint, kERREUR_FONCTION, pszBase(pclCnx));
}

// A status other than success raises the server's error (a reply that
// never came: 72326), naming the database.
// Message put in front of a server's error, with the database's name; not
// in front of the error that a reconnection in progress reports (75104,
// the engine's 73267), which says it all.
inline constexpr unsigned int kMESSAGE_ERREUR_SERVEUR = 3496;
inline constexpr unsigned int kERREUR_RECONNEXION = 75104;
inline constexpr unsigned int kERREUR_RECONNEXION_MOTEUR = 73267;
inline constexpr u32 kSTATUT_SUCCES_AVEC_ERREUR = 12;
inline bool bErreurReconnexion(const CXError& cl) {
  return cl.nGetUserErrorCode() == kERREUR_RECONNEXION || cl.nGetUserErrorCode() == kERREUR_RECONNEXION_MOTEUR ||
         cl.nGetUserErrorCode55() == static_cast<int>(kERREUR_RECONNEXION);
}
// Raises the error of a refused request, with the connection's database;
// a reply of status 11 or 12 brings the server's own, which gets the
// database's message in front (not the error of a reconnection in
// progress). No error at all: no reply came, 72326.
[[noreturn]] inline void xErreurServeur(CXError& cl, const CNAQBConnection* pclCnx, u32 nStatus) {
  if (cl.nGetUserErrorCode() == 0) {
    cl.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  } else if ((nStatus == CQBClient::kSTATUT_ERREUR || nStatus == kSTATUT_SUCCES_AVEC_ERREUR) && !bErreurReconnexion(cl)) {
    cl.AddUserMessageFirst(&gstMyModuleInfo7, kMESSAGE_ERREUR_SERVEUR, pszBase(pclCnx));
  }
  cl.AddInfo(CXError::EIT_INFOSERVEUR, pszBase(pclCnx));
  throw cl;
}
// The same without the reply's status: the error as it stands.
[[noreturn]] inline void xErreurServeur(CXError& cl, const CNAQBConnection* pclCnx) {
  xErreurServeur(cl, pclCnx, CQBClient::kSTATUT_AUCUNE_REPONSE);
}
inline void xVerifie(u32 dwStatut, CXError& cl, const CNAQBConnection* pclCnx) {
  if (dwStatut != CQBClient::kSTATUT_SUCCES) xErreurServeur(cl, pclCnx);
}

// The text of a list reply (new[], null when empty); 72326 when damaged.
inline wchar_t* xpszTexte(const CNAQBConnection* pclCnx, const CVJBuffer& clReponse, unsigned int nPoint = 196) {
  wchar_t* psz = nullptr;
  if (!CQBClient::s_bLitTexteReponse(xpclClient(pclCnx)->vbIsFoncSupported(IFoncSupported::kFONC_UNICODE),
                                     clReponse.pGetBuffer(), clReponse.dwGetSize(), &psz))
    xThrowError(kSOURCE, nPoint, kQB_ERREUR_GPF);
  return psz;
}

// A request whose only field is n, to a server that must have the function
// nFonction (73234 at nPoint otherwise); its reply into pclReponse when
// given.
inline void xRequete32(const CNAQBConnection* pclCnx, u32 nFonction, unsigned int nPoint, u32 nRequete, u32 n,
                       CVJBuffer* pclReponse) {
  xExige(pclCnx, nFonction, nPoint);
  CQBClient* pclClient = xpclClient(pclCnx);
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.n32(n);
  _CXErrorModule7 clErreur;
  xVerifie(pclClient->dwRequeteChamps(nRequete, clChamps, nullptr, pclReponse, &clErreur), clErreur, pclCnx);
}

inline bool bUnicode(const CNAQBConnection* pclCnx) {
  return xpclClient(pclCnx)->vbIsFoncSupported(IFoncSupported::kFONC_UNICODE);
}

}  // namespace vj::tmserveur
