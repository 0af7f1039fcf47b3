// The requests of a client data access's reads, writes and locks: their
// fields in order, then the parts the caller made (CQBClient.h).
#include <string>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Done, with values in part 0.
constexpr u32 kQBCA_VALEURS = 2;

CQBClient::CChampsRequete& QBCA_Page(CQBClient::CChampsRequete& cl, const CQBClient::STPageCS& st) {
  return cl.n32(st.nIdAcces)
      .s(st.pszCle != nullptr ? st.pszCle : L"")
      .n8(st.byDirection)
      .n64(static_cast<u64>(st.llPas))
      .n32(st.nOptions)
      .n8(st.byFiltre)
      .n32(st.nIdPage)
      .n32(st.nMin)
      .n32(st.nMax)
      .n32(st.nTaille);
}

}  // namespace

u32 CQBClient::dwGetPage(const STPageCS& st, CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  QBCA_Page(cl, st).n64(static_cast<u64>(st.llNumero)).n8(st.byNonRemplie);
  return dwRequeteChamps(kREQUETE_PAGE, cl, nullptr, pclReponse, pclErreur);
}

u32 CQBClient::dwGetPageKey(const STPageCS& st, const CVJBuffer& clParties, CVJBuffer* pclReponse,
                            CXError* pclErreur) {
  CChampsRequete cl(this);
  QBCA_Page(cl, st).n8(st.byNonRemplie);
  return dwRequeteChamps(kREQUETE_PAGE_CLE, cl, &clParties, pclReponse, pclErreur);
}

u32 CQBClient::dwGetPageRecherche(const STPageCS& st, const CVJBuffer& clParties, CVJBuffer* pclReponse,
                                  CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(st.nIdAcces)
      .s(st.pszCle != nullptr ? st.pszCle : L"")
      .n32(st.nOptions)
      .n8(st.byFiltre)
      .n32(st.nIdPage)
      .n32(st.nMin)
      .n32(st.nMax)
      .n32(st.nTaille);
  return dwRequeteChamps(kREQUETE_PAGE_RECHERCHE, cl, &clParties, pclReponse, pclErreur);
}

u32 CQBClient::dwHPositionneAndGetPage(const STPageCS& st, u32 nPlace, u32 ePrecision, CVJBuffer* pclReponse,
                                       CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(st.nIdAcces)
      .s(st.pszCle != nullptr ? st.pszCle : L"")
      .n32(nPlace)
      .n32(ePrecision)
      .n32(st.nOptions)
      .n8(st.byFiltre)
      .n32(st.nIdPage)
      .n32(st.nMin)
      .n32(st.nMax)
      .n32(st.nTaille)
      .n64(static_cast<u64>(st.llNumero))
      .n8(st.byNonRemplie);
  return dwRequeteChamps(kREQUETE_POSITIONNE, cl, nullptr, pclReponse, pclErreur);
}

u32 CQBClient::dwHLit(u32 nIdAcces, i64 llNumero, u32 nOptions, u8 byLock, u8 byFlag, CVJBuffer* pclReponse,
                      CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces).n64(static_cast<u64>(llNumero)).n32(nOptions).n8(byLock).n8(byFlag);
  return dwRequeteChamps(kREQUETE_LIT, cl, nullptr, pclReponse, pclErreur);
}

u32 CQBClient::dwAjouteRecord(u32 nIdAcces, u32 nOptions, const CVJBuffer& clParties, CVJBuffer* pclReponse,
                              CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces).n32(nOptions);
  return dwRequeteChamps(kREQUETE_AJOUTE, cl, &clParties, pclReponse, pclErreur);
}

u32 CQBClient::dwModifieRecord(u32 nIdAcces, i64 llNumero, u32 nOptions, const CVJBuffer& clParties,
                               CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces).n64(static_cast<u64>(llNumero)).n32(nOptions);
  return dwRequeteChamps(kREQUETE_MODIFIE, cl, &clParties, pclReponse, pclErreur);
}

u32 CQBClient::dwEcritRecord(u32 nIdAcces, i64 llNumero, u32 nOptions, const CVJBuffer& clParties,
                             CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces).n64(static_cast<u64>(llNumero)).n32(nOptions);
  return dwRequeteChamps(kREQUETE_ECRIT, cl, &clParties, pclReponse, pclErreur);
}

u32 CQBClient::dwSupprimeRecord(u32 nIdAcces, i64 llNumero, u32 nOptions, CVJBuffer* pclReponse,
                                CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces).n64(static_cast<u64>(llNumero)).n32(nOptions);
  return dwRequeteChamps(kREQUETE_SUPPRIME, cl, nullptr, pclReponse, pclErreur);
}

u32 CQBClient::dwRayeRecord(u32 nIdAcces, i64 llNumero, u32 nOptions, CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces).n64(static_cast<u64>(llNumero)).n32(nOptions);
  return dwRequeteChamps(kREQUETE_RAYE, cl, nullptr, pclReponse, pclErreur);
}

u32 CQBClient::neHBloqueFichier(u32 nIdAcces, u32 eType, CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces).n32(eType);
  return dwRequeteChamps(kREQUETE_BLOQUE_FICHIER, cl, nullptr, pclReponse, pclErreur);
}

u32 CQBClient::nHDebloqueFichier(u32 nIdAcces, CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces);
  return dwRequeteChamps(kREQUETE_DEBLOQUE_FICHIER, cl, nullptr, pclReponse, pclErreur);
}

u32 CQBClient::nHBloqueNumEnr(u32 nIdAcces, i64 llNumero, u32 eType, CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces).n64(static_cast<u64>(llNumero)).n32(eType);
  return dwRequeteChamps(kREQUETE_BLOQUE_NUMENR, cl, nullptr, pclReponse, pclErreur);
}

u32 CQBClient::nHDebloqueNumEnr(u32 nIdAcces, i64 llNumero, CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces).n64(static_cast<u64>(llNumero));
  return dwRequeteChamps(kREQUETE_DEBLOQUE_NUMENR, cl, nullptr, pclReponse, pclErreur);
}

u32 CQBClient::dwHEtat(u32 nIdAcces, i64 llNumero, CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces).n64(static_cast<u64>(llNumero));
  return dwRequeteChamps(kREQUETE_ETAT, cl, nullptr, pclReponse, pclErreur);
}

u32 CQBClient::dwSupprimeTout(u32 nIdAcces, CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces);
  return dwRequeteChamps(kREQUETE_SUPPRIME_TOUT, cl, nullptr, pclReponse, pclErreur);
}

u32 CQBClient::dwHInfoBlocage(u32 nIdContexte, u32 nIdAcces, const wchar_t* pszTable, i64 llNumero, std::wstring* ps,
                              CXError* pclErreur) {
  ps->clear();
  CChampsRequete cl(this);
  cl.n32(nIdContexte).n32(nIdAcces).s(pszTable != nullptr ? pszTable : L"").n64(static_cast<u64>(llNumero));
  CVJBuffer clReponse;
  const u32 nStatus = dwRequeteChamps(kREQUETE_INFO_BLOCAGE, cl, nullptr, &clReponse, pclErreur);
  if (nStatus == kSTATUT_ERREUR || nStatus == kSTATUT_AUCUNE_REPONSE) return nStatus;
  CVJBuffer clPartie;
  if (!CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), 0, &clPartie)) return nStatus;
  clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  const CPair clPair(this);
  std::wstring s;
  if (CSerialiseClientServeur::bGetSimpleString(&clPair, &clPartie, &s)) *ps = std::move(s);
  return nStatus;
}

u32 CQBClient::dwHAnnuleRecherche(u32 nIdAcces, u32 nIdPage, CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces).n32(nIdPage);
  return dwRequeteChamps(kREQUETE_ANNULE_RECHERCHE, cl, nullptr, pclReponse, pclErreur);
}

u32 CQBClient::dwHLibere(u32 nIdAcces, CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces);
  return dwRequeteChamps(kREQUETE_LIBERE, cl, nullptr, pclReponse, pclErreur);
}

u32 CQBClient::dwHDebloqueFichierAndDeleteAllLocks(u32 nIdAcces, CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces);
  return dwRequeteChamps(kREQUETE_DEBLOQUE_TOUT, cl, nullptr, pclReponse, pclErreur);
}

u32 CQBClient::dwFreeTransaction(u32 nIdAcces, CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces);
  return dwRequeteChamps(kREQUETE_LIBERE_TRANSACTION, cl, nullptr, pclReponse, pclErreur);
}

u32 CQBClient::dwFreeTransactionRecnum(u32 nIdAcces, i64 llNumero, CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces).n64(static_cast<u64>(llNumero));
  return dwRequeteChamps(kREQUETE_LIBERE_TRANSACTION_NUMENR, cl, nullptr, pclReponse, pclErreur);
}

u32 CQBClient::dwHRetourPosition(u32 nIdAcces, const wchar_t* pszCle, u32 nIdPage, u32 nOptions,
                                 const CVJBuffer& clParties, CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces).s(pszCle != nullptr ? pszCle : L"").n32(nIdPage).n32(nOptions);
  return dwRequeteChamps(kREQUETE_RETOUR_POSITION, cl, &clParties, pclReponse, pclErreur);
}

u32 CQBClient::dwGetPositionWhenParsingNotStarted(u32 nIdAcces, const wchar_t* pszCle, u32 nIdPage,
                                                  CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces).s(pszCle != nullptr ? pszCle : L"").n32(nIdPage);
  return dwRequeteChamps(kREQUETE_POSITION_NON_COMMENCEE, cl, nullptr, pclReponse, pclErreur);
}

u32 CQBClient::dwGetUpdatePosition(u32 nIdAcces, const wchar_t* pszCle, u32 nIdPage, const CVJBuffer& clParties,
                                   CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces).s(pszCle != nullptr ? pszCle : L"").n32(nIdPage);
  return dwRequeteChamps(kREQUETE_POSITION_A_JOUR, cl, &clParties, pclReponse, pclErreur);
}

u32 CQBClient::dwHPositionCourante(u32 nIdAcces, const wchar_t* pszCle, u32 ePrecision, u32 nOptions,
                                   const CVJBuffer& clParties, CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces).s(pszCle != nullptr ? pszCle : L"").n32(ePrecision).n32(nOptions);
  return dwRequeteChamps(kREQUETE_POSITION_COURANTE, cl, &clParties, pclReponse, pclErreur);
}

u32 CQBClient::dwTableVirtualMove(u32 nIdAcces, const wchar_t* pszCle, i64 llNombre, u32 eMode,
                                  const CVJBuffer* pclParties, CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces).s(pszCle != nullptr ? pszCle : L"").n64(static_cast<u64>(llNombre)).n32(eMode);
  return dwRequeteChamps(kREQUETE_DEPLACEMENT, cl, pclParties, pclReponse, pclErreur);
}

u32 CQBClient::dwHChangeCle(u32 nIdAcces, u32 nIdPage, i64 llNumero, const wchar_t* pszCle, u8 byFlag, u32 nOptions,
                            const CVJBuffer& clParties, CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces).n32(nIdPage).n64(static_cast<u64>(llNumero)).s(pszCle != nullptr ? pszCle : L"").n8(byFlag).n32(
      nOptions);
  return dwRequeteChamps(kREQUETE_CHANGE_CLE, cl, &clParties, pclReponse, pclErreur);
}

u32 CQBClient::dwHInterditModif(u32 nIdAcces, CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces);
  return dwRequeteChamps(kREQUETE_INTERDIT_MODIF, cl, nullptr, pclReponse, pclErreur);
}

u32 CQBClient::dwHFinInterditModif(u32 nIdAcces, CVJBuffer* pclReponse, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces);
  return dwRequeteChamps(kREQUETE_FIN_INTERDIT_MODIF, cl, nullptr, pclReponse, pclErreur);
}

u32 CQBClient::dwHRecordInfo(u32 nIdAcces, i64 llNumero, bool bSansVersion, u16* pwVersion, bool bSansTemps,
                             u32* pnTemps, u32 eMode, CXError* pclErreur) {
  CChampsRequete cl(this);
  cl.n32(nIdAcces)
      .n64(static_cast<u64>(llNumero))
      .n8(bSansVersion ? 1 : 0)
      .n16(pwVersion != nullptr ? *pwVersion : 0)
      .n8(bSansTemps ? 1 : 0)
      .n32(pnTemps != nullptr ? *pnTemps : 0)
      .n32(eMode);
  CVJBuffer clReponse;
  const u32 nStatus = dwRequeteChamps(kREQUETE_INFO_ENREG, cl, nullptr, &clReponse, pclErreur);
  if (nStatus == kSTATUT_ERREUR || nStatus == kSTATUT_AUCUNE_REPONSE) return nStatus;
  CVJBuffer clPartie;
  u8 byTete = 0;
  u16 wVersion = 0;
  u32 nTemps = 0;
  const bool bPartie = CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), 0, &clPartie);
  if (bPartie) clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  if (!bPartie || clPartie.dwGetReste() < 7 || !clPartie.Get(&byTete, 1)) {
    // Done without values leaves the caller's; values announced and not
    // there are a damaged reply, not the caller's values silently kept.
    if (nStatus != kQBCA_VALEURS) return nStatus;
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
      QBAddReferenceIE(pclErreur, 10, 29);
    }
    return kSTATUT_AUCUNE_REPONSE;
  }
  clPartie >> wVersion >> nTemps;
  if (pwVersion != nullptr) *pwVersion = wVersion;
  if (pnTemps != nullptr) *pnTemps = nTemps;
  return nStatus;
}

}  // namespace vj
