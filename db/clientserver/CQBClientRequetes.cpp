// The requests of a server client that wait for a reply: the lists of the
// server's tables, the end of a context's objects, the creation locale.
#include <chrono>
#include <thread>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "util/errors/CXError.h"

namespace vj {

void CQBClient::s_Ajoute32(CVJBuffer* pcl, u32 n) {
  u8 ab[4];
  for (int i = 0; i < 4; ++i) ab[i] = static_cast<u8>(n >> (8 * i));
  pcl->Set(ab, 4);
}

u32 CQBClient::vdwRequete(u32 nRequete, const CVJBuffer& clCorps, CVJBuffer* pclReponse, CXError* pclErreur) {
  if (pclReponse != nullptr) {
    pclReponse->SetSize(0);
    s_Ajoute32(pclReponse, 0);
  }
  // A simulated slow network delays the request before it leaves.
  if (const u32 nAttente = nAttenteSimulation(static_cast<u32>(clCorps.dwGetSize())); nAttente != 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(nAttente));
  if (vbEnvoieRequete(nRequete, clCorps)) return kSTATUT_SUCCES;
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    QBAddReferenceIE(pclErreur, 10, 26);
  }
  return kSTATUT_ERREUR;
}

bool CQBClient::s_bLitTexteReponse(bool bUnicode, const u8* p, u64 n, wchar_t** ppsz) {
  *ppsz = nullptr;
  CVJBuffer clPartie;
  if (p == nullptr || !CCorpsClientServeur::s_bLitPartie(p, n, 0, &clPartie)) return false;
  clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  struct CPairTexte final : IFoncSupported {
    bool bUnicode;
    explicit CPairTexte(bool b) : bUnicode(b) {}
    bool bIsFoncSupported(int nFonction) const override { return bUnicode && nFonction == kFONC_UNICODE; }
    const wchar_t* vpszGetPeerComputerName() const override { return L""; }
  } clPair(bUnicode);
  wchar_t* psz = nullptr;
  if (!CSerialiseClientServeur::bGetNullableString(&clPair, &clPartie, &psz)) return false;
  if (clPartie.dwGetReste() != 0) {
    delete[] psz;
    return false;
  }
  if (psz != nullptr && *psz == 0) {
    delete[] psz;
    psz = nullptr;
  }
  *ppsz = psz;
  return true;
}

namespace {

// The text of a list reply of status 1; no text read is no reply.
u32 QBCR_dwTexte(const CQBClient* pclClient, u32 dwStatut, const CVJBuffer& clReponse, wchar_t** ppszTexte,
                 CXError* pclErreur) {
  if (dwStatut != CQBClient::kSTATUT_SUCCES) return dwStatut;
  if (CQBClient::s_bLitTexteReponse(pclClient->vbIsFoncSupported(IFoncSupported::kFONC_UNICODE),
                                    clReponse.pGetBuffer(), clReponse.dwGetSize(), ppszTexte))
    return dwStatut;
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    QBAddReferenceIE(pclErreur, 10, 27);
  }
  return CQBClient::kSTATUT_AUCUNE_REPONSE;
}

}  // namespace

u32 CQBClient::dwTableList(const CNAQBConnectionDescription*, u32 nOptions, wchar_t** ppszTexte, CXError* pclErreur) {
  *ppszTexte = nullptr;
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nOptions);
  CVJBuffer clReponse;
  const u32 dw = vdwRequete(kREQUETE_LISTE_TABLES, clCorps, &clReponse, pclErreur);
  return QBCR_dwTexte(this, dw, clReponse, ppszTexte, pclErreur);
}

u32 CQBClient::dwTableListGUID(const CNAQBConnectionDescription*, u32 nIdContexte, u32 nOptions, wchar_t** ppszTexte,
                               CXError* pclErreur) {
  *ppszTexte = nullptr;
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nIdContexte);
  s_Ajoute32(&clCorps, nOptions);
  CVJBuffer clReponse;
  const u32 dw = vdwRequete(kREQUETE_LISTE_TABLES_GUID, clCorps, &clReponse, pclErreur);
  return QBCR_dwTexte(this, dw, clReponse, ppszTexte, pclErreur);
}

u32 CQBClient::dwTerminate(u32 nConnexions, u32 nIdContexte, const CVJBuffer& clRequete, CXError* pclErreur) {
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nConnexions);
  s_Ajoute32(&clCorps, nIdContexte);
  if (clRequete.dwGetSize() != 0)
    clCorps.Set(clRequete.pGetBuffer(), static_cast<unsigned long>(clRequete.dwGetSize()));
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_TERMINE, clCorps, &clReponse, pclErreur);
}

u32 CQBClient::dwCloseContext(u32 nIdContexte, const CVJBuffer& clRequete, CXError* pclErreur) {
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nIdContexte);
  if (clRequete.dwGetSize() != 0)
    clCorps.Set(clRequete.pGetBuffer(), static_cast<unsigned long>(clRequete.dwGetSize()));
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_FERME_CONTEXTE, clCorps, &clReponse, pclErreur);
}

u32 CQBClient::dwSetCreateLocale(const CNAQBConnectionDescription*, u32 nIdContexte, const wchar_t* pszLocale,
                                 CXError* pclErreur) {
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nIdContexte);
  const CPair clPair(this);
  CSerialiseClientServeur::SetSimpleString(&clPair, &clCorps, pszLocale);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_LOCALE_CREATION, clCorps, &clReponse, pclErreur);
}

}  // namespace vj
