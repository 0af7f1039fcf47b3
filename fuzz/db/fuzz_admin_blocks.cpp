// The scheduled optimisation as a server sends it and the stored blocks of
// the administration objects. The first input byte chooses the reader (bits
// 0 to 2) and, for the optimisation's form, the peer (bit 3 Unicode texts,
// function 106; bit 4 universal time, 116; bit 5 whether it is on, 36; bit
// 6 its runs and description, 39): 0 the optimisation's form after its
// marker, 1 an optimisation's stored file list, 2 a refresh schedule's
// stored views, 3 a replication table list, 4 the engine's replication
// form (bit 3 the peer's Unicode texts, bit 4 its universal time, bit 5 its
// server value). The rest is the bytes. Properties: a refused form or
// block leaves the object as it was; what is accepted, written again,
// reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "db/clientserver/CMatViewPlanificationImpl.h"
#include "db/clientserver/COptimisationPlanifiee.h"
#include "db/clientserver/CRSConfig.h"
#include "db/manager/CQBManager.h"
#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"
#include "util/crypto/CCryptHomeMade.h"

using namespace vj;
using fuzz::Verifie;

namespace {

class CPairBlocsFuzz final : public IFoncSupported {
 public:
  CPairBlocsFuzz(bool b106, bool b116, bool b36, bool b39, bool b119)
      : m_b106(b106), m_b116(b116), m_b36(b36), m_b39(b39), m_b119(b119) {}
  bool bIsFoncSupported(int n) const override {
    return (n == kFONC_UNICODE && m_b106) || (n == CPlanification::kFONC_HEURE_UTC && m_b116) ||
           (n == COptimisationPlanifiee::kFONC_ACTIF && m_b36) ||
           (n == COptimisationPlanifiee::kFONC_EXECUTIONS && m_b39) || (n == CRSConfig::kFONC_VALEUR_SERVEUR && m_b119);
  }
  const wchar_t* vpszGetPeerComputerName() const override { return L""; }

 private:
  bool m_b106, m_b116, m_b36, m_b39, m_b119;
};

struct STFichierFuzz {
  std::wstring sNom;
  std::wstring sMotDePasse;
  int nOption;
  bool operator==(const STFichierFuzz&) const = default;
};

std::vector<STFichierFuzz> FAB_Fichiers(const COptimisationPlanifiee& cl) {
  std::vector<STFichierFuzz> tab;
  for (const CParametreFichier* p : cl.tabFichier) tab.push_back({p->sNom, p->sMotDePasse, p->nOption});
  return tab;
}

void FAB_Optimisation(const CPairBlocsFuzz& clPair, CVJBuffer* pcl) {
  COptimisationPlanifiee* pclLu = COptimisationPlanifiee::s_pclCreeObjet(nullptr, nullptr);
  pclLu->sUser = L"garde";
  pclLu->nNumberExecution = 5;
  if (!pclLu->bDeserializeCS(pcl, &clPair, 0, nullptr)) {
    Verifie(pclLu->sUser == L"garde" && pclLu->nNumberExecution == 5 && pclLu->tabFichier.empty() &&
            pclLu->clGetPlanification().pclSiFaite() == nullptr);
    pclLu->dwRelease();
    return;
  }
  CVJBuffer clEcrit;
  Verifie(pclLu->bSerializeCS(&clEcrit, &clPair, 0));
  clEcrit.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  COptimisationPlanifiee* pclRelu = COptimisationPlanifiee::s_pclCreeObjet(nullptr, nullptr);
  pclRelu->bActif = pclLu->bActif;
  pclRelu->nNumberExecution = pclLu->nNumberExecution;
  pclRelu->sDescription = pclLu->sDescription;
  Verifie(pclRelu->bDeserializeCS(&clEcrit, &clPair, 0, nullptr) && clEcrit.dwGetReste() == 0);
  Verifie(pclRelu->nIdentifiant == pclLu->nIdentifiant && pclRelu->sUser == pclLu->sUser &&
          pclRelu->bActif == pclLu->bActif && pclRelu->nNumberExecution == pclLu->nNumberExecution &&
          pclRelu->sDescription == pclLu->sDescription);
  // Passwords go through their text: those of the peer's texts come back.
  Verifie(pclRelu->tabFichier.size() == pclLu->tabFichier.size());
  for (std::size_t i = 0; i < pclLu->tabFichier.size(); ++i)
    Verifie(pclRelu->tabFichier[i]->sNom == pclLu->tabFichier[i]->sNom &&
            pclRelu->tabFichier[i]->nOption == pclLu->tabFichier[i]->nOption);
  pclRelu->dwRelease();
  pclLu->dwRelease();
}

void FAB_BlocOptimisation(const uint8_t* p, size_t n) {
  CCryptHomeMade clCle;
  clCle.bSetPassword(CQBManager::kCLE_LISTE_FICHIERS_DEFAUT);
  COptimisationPlanifiee* pcl = COptimisationPlanifiee::s_pclCreeObjet(nullptr, nullptr);
  CParametreFichier* pclGarde = CParametreFichier::s_pclCreeObjet(nullptr, nullptr);
  pclGarde->sNom = L"garde";
  pcl->tabFichier.push_back(pclGarde);
  const std::vector<STFichierFuzz> tabAvant = FAB_Fichiers(*pcl);
  if (!pcl->DeserialiseFileSystemTable(p, static_cast<unsigned>(n), clCle)) Verifie(FAB_Fichiers(*pcl) == tabAvant);
  else Verifie(pcl->tabFichier.size() <= n);
  pcl->dwRelease();
}

void FAB_BlocVues(const uint8_t* p, size_t n) {
  CMatViewPlanificationImpl cl;
  cl.tabViews = {L"garde"};
  if (!cl.DeserialiseFileSystemTable(p, static_cast<unsigned>(n)))
    Verifie(cl.tabViews == std::vector<std::wstring>{L"garde"});
  else
    Verifie(cl.tabViews.size() <= n);
}

void FAB_ListeTables(const uint8_t* p, size_t n) {
  CRSConfig cl;
  cl.tabTables = {L"garde"};
  cl.SetTableListFromBuffer(n > 0 ? CKLBIN(p, static_cast<int>(n)) : CKLBIN());
  if (cl.tabTables == std::vector<std::wstring>{L"garde"}) return;
  Verifie(cl.tabTables.size() <= n);
  // Names without a zero inside and valid UTF-8 come back the same.
  const CKLBIN clBloc = cl.clGetTableList();
  CRSConfig clRelu;
  clRelu.SetTableListFromBuffer(clBloc);
  Verifie(clRelu.tabTables.size() == cl.tabTables.size());
  Verifie(clRelu.clGetTableList().nGetTaille() == clBloc.nGetTaille());
}

void FAB_Replication(const CPairBlocsFuzz& clPair, CVJBuffer* pcl) {
  CRSConfig clLu;
  if (!clLu.DeserializeCS(&clPair, pcl)) return;
  CVJBuffer clEcrit;
  clLu.SerializeCS(&clPair, &clEcrit);
  clEcrit.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  CRSConfig clRelu;
  clRelu.nValeurServeur = clLu.nValeurServeur;
  Verifie(clRelu.DeserializeCS(&clPair, &clEcrit) && clEcrit.dwGetReste() == 0);
  Verifie(clRelu.nIdentifiant == clLu.nIdentifiant && clRelu.sServeur == clLu.sServeur &&
          clRelu.tabTables == clLu.tabTables && clRelu.byPasswordChange == clLu.byPasswordChange &&
          clRelu.clPassword.nGetTaille() == clLu.clPassword.nGetTaille() && clRelu.nValeurServeur == clLu.nValeurServeur);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n == 0) return 0;
  const u8 by = pData[0];
  const uint8_t* p = pData + 1;
  const size_t nReste = n - 1;
  CVJBuffer clForme;
  if (nReste > 0) clForme.Set(p, static_cast<unsigned long>(nReste));
  clForme.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  switch (by & 7) {
    case 0:
      FAB_Optimisation(CPairBlocsFuzz((by & 8) != 0, (by & 16) != 0, (by & 32) != 0, (by & 64) != 0, false), &clForme);
      break;
    case 1:
      FAB_BlocOptimisation(p, nReste);
      break;
    case 2:
      FAB_BlocVues(p, nReste);
      break;
    case 3:
      FAB_ListeTables(p, nReste);
      break;
    default:
      FAB_Replication(CPairBlocsFuzz((by & 8) != 0, (by & 16) != 0, false, false, (by & 32) != 0), &clForme);
      break;
  }
  return 0;
}
