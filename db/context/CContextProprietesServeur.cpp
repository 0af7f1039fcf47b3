// The properties of a database server's objects: the server itself (kind
// 1), one of its databases (kind 2) or a file of a database (kind 4), read
// or written by their identifier through the connection's server.
//
// Request body (little-endian), in the order of the parameters:
//   u32 kind, the property as a nullable string, [writing: the value as a
//   nullable string], the database as a nullable string, the file as a
//   nullable string (absent: none).
// The reply of a read holds the value as the text of a list reply.
#include <cwchar>
#include <string>

#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

constexpr unsigned int kCTXPRS_SOURCE = 3;
constexpr unsigned int kCTXPRS_ERREUR_OPTION = 72302;
constexpr unsigned int kCTXPRS_ERREUR_SANS_BASE = 73209;
// The server function of the properties, and the kinds of objects.
constexpr u32 kCTXPRS_FONCTION = 44;
constexpr int kCTXPRS_GENRE_BASE = 2;
constexpr int kCTXPRS_GENRE_FICHIER = 4;

bool CtxPrs_bVide(const wchar_t* psz) { return psz == nullptr || *psz == 0; }

}  // namespace

void CContext::xCheckProprieteServeur(const wchar_t* pszPropriete, bool bEcriture) {
  static constexpr const wchar_t* kLues[] = {L"A#", L"B#", L"C#", L"D#", L"E#", L"F#"};
  static constexpr const wchar_t* kEcrites[] = {L"A#", L"F#"};
  if (pszPropriete != nullptr) {
    if (bEcriture) {
      for (const wchar_t* psz : kEcrites)
        if (std::wcscmp(pszPropriete, psz) == 0) return;
    } else {
      for (const wchar_t* psz : kLues)
        if (std::wcscmp(pszPropriete, psz) == 0) return;
    }
  }
  xThrowError(kCTXPRS_SOURCE, 1701, kCTXPRS_ERREUR_OPTION);
}

void CContext::__xProprieteServeur(const wchar_t* pszConnexion, int nGenre, const wchar_t* pszPropriete,
                                   const wchar_t* pszValeur, bool bEcriture, const wchar_t* pszBase,
                                   const wchar_t* pszFichier, wchar_t** ppszTexte) {
  xCheckProprieteServeur(pszPropriete, bEcriture);
  CNAQBConnection* pclCnx = m_clTableManager.xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, kCTXPRS_FONCTION, 1702);
  std::wstring sBase = pszBase != nullptr ? pszBase : L"";
  if ((nGenre == kCTXPRS_GENRE_BASE || nGenre == kCTXPRS_GENRE_FICHIER) && sBase.empty()) {
    const CNAQBConnectionDescription* pclDesc = pclCnx->pclGetDescription();
    const wchar_t* psz = pclDesc != nullptr ? pclDesc->pszGetConnectionDefaultDataBase() : nullptr;
    if (CtxPrs_bVide(psz)) xThrowError(kCTXPRS_SOURCE, 1703, kCTXPRS_ERREUR_SANS_BASE, tmserveur::pszNomConnexion(pclCnx));
    sBase = psz;
  }
  // A table the context knows goes by its physical name on the server.
  std::wstring sFichier = pszFichier != nullptr ? pszFichier : L"";
  if (!sFichier.empty() && m_clTableManager.bTableNameExists(sFichier.c_str(), static_cast<signed char>(0)))
    m_clTableManager.xGetPhysicalNameCS(pszFichier, &sFichier);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  const CQBClient::CPair clPair(pclClient);
  CVJBuffer clCorps;
  CQBClient::s_Ajoute32(&clCorps, static_cast<u32>(nGenre));
  CSerialiseClientServeur::SetNullableString(&clPair, &clCorps, pszPropriete);
  if (bEcriture) CSerialiseClientServeur::SetNullableString(&clPair, &clCorps, pszValeur);
  CSerialiseClientServeur::SetNullableString(&clPair, &clCorps, sBase.empty() ? nullptr : sBase.c_str());
  CSerialiseClientServeur::SetNullableString(&clPair, &clCorps, sFichier.empty() ? nullptr : sFichier.c_str());
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nRequete = bEcriture ? CQBClient::kREQUETE_MODIFIE_PROPRIETE : CQBClient::kREQUETE_INFO_PROPRIETE;
  tmserveur::xVerifie(pclClient->vdwRequete(nRequete, clCorps, &clReponse, &clErreur), clErreur, pclCnx);
  // Writing: whatever text the server gives back is not the caller's.
  if (!bEcriture && ppszTexte != nullptr) *ppszTexte = __s_pszTexteDonne(tmserveur::xpszTexte(pclCnx, clReponse, 1704));
}

bool CContext::bHInfoPropriete(wchar_t** ppszTexte, const wchar_t* pszConnexion, int nGenre,
                               const wchar_t* pszPropriete, const wchar_t* pszBase, const wchar_t* pszFichier) {
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    wchar_t* psz = nullptr;
    __xProprieteServeur(pszConnexion, nGenre, pszPropriete, nullptr, false, pszBase, pszFichier, &psz);
    if (ppszTexte != nullptr)
      *ppszTexte = psz;
    else
      FreeMemory(psz);
    return true;
  });
}

bool CContext::bHModifiePropriete(const wchar_t* pszConnexion, int nGenre, const wchar_t* pszPropriete,
                                  const wchar_t* pszValeur, const wchar_t* pszBase, const wchar_t* pszFichier) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    __xProprieteServeur(pszConnexion, nGenre, pszPropriete, pszValeur, true, pszBase, pszFichier, nullptr);
    return true;
  });
}

}  // namespace vj
