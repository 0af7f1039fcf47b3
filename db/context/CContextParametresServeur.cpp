// The named parameters a database server keeps for a database, saved,
// deleted, listed and loaded by the language through a client/server
// connection whose server offers the parameters (function 84).
//
// Request bodies (little-endian):
//   save: the name as a nullable string, then the value in its
//     client/server form;
//   delete: the name; list: nothing (the reply is the text of a list);
//   load: the name, u8 1 and the default in its client/server form when a
//     default is sent, else u8 0; the reply's part 0 is the value.
#include <string>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/items/QBMiscValeurs.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

constexpr unsigned int kCTXPAS_SOURCE = 3;
constexpr unsigned int kCTXPAS_ERREUR_SANS_DEFAUT = 73269;
constexpr u32 kCTXPAS_FONCTION = 84;
// The type of an empty ANSI text, what a load gives before anything.
constexpr int kCTXPAS_TYPE_ANSI = 19;

struct STCtxPasRequete {
  CNAQBConnection* pclCnx;
  CQBClient* pclClient;
  CQBClient::CPair clPair;
};

STCtxPasRequete CtxPas_xRequete(CTableManager& clTM, const wchar_t* pszConnexion, unsigned int nPoint) {
  CNAQBConnection* pclCnx = clTM.xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, kCTXPAS_FONCTION, nPoint);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  return {pclCnx, pclClient, CQBClient::CPair(pclClient)};
}

void CtxPas_xEnvoie(const STCtxPasRequete& st, u32 nRequete, const CVJBuffer& clCorps, CVJBuffer* pclReponse) {
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  tmserveur::xVerifie(st.pclClient->vdwRequete(nRequete, clCorps, pclReponse != nullptr ? pclReponse : &clReponse,
                                               &clErreur),
                      clErreur, st.pclCnx);
}

}  // namespace

bool CContext::s_bLitValeurParametre(const IFoncSupported* piPeer, const u8* p, u64 n, CAny* pclValeur) {
  CVJBuffer clPartie;
  if (p == nullptr || !CCorpsClientServeur::s_bLitPartie(p, n, 0, &clPartie)) return false;
  clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CAny clLue;
  try {
    if (!CSerialiseClientServeur::bDeserializeCAnyCS(&clPartie, &clLue, piPeer, 0) || clPartie.dwGetReste() != 0)
      return false;
  } catch (const CXError&) {
    return false;  // a damaged value
  }
  *pclValeur = clLue;
  return true;
}

bool CContext::bHSauveParametre(const wchar_t* pszConnexion, const wchar_t* pszNom, const CAny* pclValeur) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    const STCtxPasRequete stR = CtxPas_xRequete(m_clTableManager, pszConnexion, 2101);
    CVJBuffer clCorps;
    CSerialiseClientServeur::SetNullableString(&stR.clPair, &clCorps, pszNom);
    const CAny clVide;
    if (!CSerialiseClientServeur::bSerializeCAnyCS(&clCorps, pclValeur != nullptr ? *pclValeur : clVide, &stR.clPair, 0))
      xThrowError(kCTXPAS_SOURCE, 2102, kQB_ERREUR_GPF);
    CtxPas_xEnvoie(stR, CQBClient::kREQUETE_PARAMETRE_SAUVE, clCorps, nullptr);
    return true;
  });
}

bool CContext::bHSupprimeParametre(const wchar_t* pszConnexion, const wchar_t* pszNom) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    const STCtxPasRequete stR = CtxPas_xRequete(m_clTableManager, pszConnexion, 2103);
    CVJBuffer clCorps;
    CSerialiseClientServeur::SetNullableString(&stR.clPair, &clCorps, pszNom);
    CtxPas_xEnvoie(stR, CQBClient::kREQUETE_PARAMETRE_SUPPRIME, clCorps, nullptr);
    return true;
  });
}

bool CContext::bHListeParametre(wchar_t** ppszListe, const wchar_t* pszConnexion) {
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    const STCtxPasRequete stR = CtxPas_xRequete(m_clTableManager, pszConnexion, 2104);
    CVJBuffer clReponse;
    CtxPas_xEnvoie(stR, CQBClient::kREQUETE_PARAMETRE_LISTE, CVJBuffer(), &clReponse);
    wchar_t* psz = __s_pszTexteDonne(tmserveur::xpszTexte(stR.pclCnx, clReponse, 2105));
    if (ppszListe != nullptr)
      *ppszListe = psz;
    else
      FreeMemory(psz);
    return true;
  });
}

bool CContext::bHChargeParametre(CAny* pclValeur, const wchar_t* pszConnexion, const wchar_t* pszNom,
                                 const CAny* pclDefaut) {
  if (pclValeur != nullptr) pclValeur->__SetType(kCTXPAS_TYPE_ANSI);
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    const wchar_t* pszCnx = pszConnexion;
    const wchar_t* pszParametre = pszNom;
    const CAny* pclEnvoye = pclDefaut;
    std::wstring sNom;
    if (pszCnx == nullptr || *pszCnx == 0) {
      // Without connection the name is the connection and the default the
      // parameter's name.
      if (pclDefaut == nullptr) xThrowError(kCTXPAS_SOURCE, 2106, kCTXPAS_ERREUR_SANS_DEFAUT);
      if (!QBMISC_bValeurChaine(pclDefaut, &sNom)) xThrowError(kCTXPAS_SOURCE, 2107, kQB_ERREUR_GPF);
      pszCnx = pszNom;
      pszParametre = sNom.c_str();
      pclEnvoye = nullptr;
    }
    const STCtxPasRequete stR = CtxPas_xRequete(m_clTableManager, pszCnx, 2108);
    CVJBuffer clCorps;
    CSerialiseClientServeur::SetNullableString(&stR.clPair, &clCorps, pszParametre);
    clCorps << static_cast<u8>(pclEnvoye != nullptr ? 1 : 0);
    if (pclEnvoye != nullptr && !CSerialiseClientServeur::bSerializeCAnyCS(&clCorps, *pclEnvoye, &stR.clPair, 0))
      xThrowError(kCTXPAS_SOURCE, 2109, kQB_ERREUR_GPF);
    CVJBuffer clReponse;
    CtxPas_xEnvoie(stR, CQBClient::kREQUETE_PARAMETRE_CHARGE, clCorps, &clReponse);
    CAny clLue;
    if (!s_bLitValeurParametre(&stR.clPair, clReponse.pGetBuffer(), clReponse.dwGetSize(), &clLue))
      xThrowError(kCTXPAS_SOURCE, 2110, kQB_ERREUR_GPF);
    if (pclValeur != nullptr) *pclValeur = clLue;
    return true;
  });
}

}  // namespace vj
