// The client/server form of a replication configuration and of the
// schedule it holds (see CKLRSConfig.h and CPlanification.h).
#include "db/clientserver/CKLRSConfig.h"

#include <cwchar>

#include "db/clientserver/CSerialiseClientServeur.h"
#include "util/crypto/CSHA.h"
#include "util/strings/UnicodeForms.h"

namespace vj {

namespace {

constexpr u32 kRS_TAILLE_EMPREINTE = 32;

bool RS_bLit8(CVJBuffer* pcl, u8* pby) { return pcl->Get(pby, 1); }

bool RS_bLit32(CVJBuffer* pcl, u32* pn) {
  u8 tab[4];
  if (!pcl->Get(tab, 4)) return false;
  *pn = static_cast<u32>(tab[0]) | static_cast<u32>(tab[1]) << 8 | static_cast<u32>(tab[2]) << 16 |
        static_cast<u32>(tab[3]) << 24;
  return true;
}

}  // namespace

void CPlanification::Serialize(const IFoncSupported* piPair, CVJBuffer* pcl) const {
  for (const std::wstring* ps : {&sJourDuMois, &sJourDeLaSemaine, &sMois, &sHeure, &sMinute})
    CSerialiseClientServeur::SetSimpleString(piPair, pcl, ps->c_str());
  *pcl << static_cast<u8>(bJourDuMoisOuDeLaSemaine ? 1 : 0);
  if (piPair != nullptr && piPair->bIsFoncSupported(kFONC_HEURE_UTC)) *pcl << static_cast<u8>(bHeureUTC ? 1 : 0);
}

bool CPlanification::bDeserialize(const IFoncSupported* piPair, CVJBuffer* pcl) {
  for (std::wstring* ps : {&sJourDuMois, &sJourDeLaSemaine, &sMois, &sHeure, &sMinute})
    if (!CSerialiseClientServeur::bGetSimpleString(piPair, pcl, ps)) return false;
  u8 by = 0;
  if (!RS_bLit8(pcl, &by)) return false;
  bJourDuMoisOuDeLaSemaine = by != 0;
  if (piPair != nullptr && piPair->bIsFoncSupported(kFONC_HEURE_UTC)) {
    if (!RS_bLit8(pcl, &by)) return false;
    bHeureUTC = by != 0;
  }
  return true;
}

std::vector<u8> CKLRSConfig::s_tabEmpreinteMotDePasse(const wchar_t* pszMotDePasse) {
  if (pszMotDePasse == nullptr) return {};
  const int n = static_cast<int>(std::wcslen(pszMotDePasse));
  std::vector<unsigned short> tabUnites(static_cast<std::size_t>(n) * 2 + 1);
  const int nUnites =
      n == 0 ? 0 : WideCharToUTF16(pszMotDePasse, n, tabUnites.data(), static_cast<int>(tabUnites.size()));
  std::vector<unsigned char> tabOctets;
  tabOctets.reserve(static_cast<std::size_t>(nUnites) * 2);
  for (int i = 0; i < nUnites; ++i) {
    tabOctets.push_back(static_cast<unsigned char>(tabUnites[static_cast<std::size_t>(i)] & 0xFF));
    tabOctets.push_back(static_cast<unsigned char>(tabUnites[static_cast<std::size_t>(i)] >> 8));
  }
  CSHA clSHA(SHA_METHOD_SHA256);
  if (!tabOctets.empty()) clSHA.AddData(tabOctets.data(), static_cast<unsigned int>(tabOctets.size()));
  std::vector<u8> tab(kRS_TAILLE_EMPREINTE);
  clSHA.FinalDigest(tab.data());
  return tab;
}

void CKLRSConfig::SerializeCS(const IFoncSupported* piPair, CVJBuffer* pcl) {
  *pcl << kMARQUE_CS << nIdentifiant;
  CSerialiseClientServeur::SetSimpleString(piPair, pcl, sServeur.c_str());
  CSerialiseClientServeur::SetSimpleString(piPair, pcl, sDescription.c_str());
  *pcl << static_cast<u32>(nResolutionConflitModification);
  CSerialiseClientServeur::SetSimpleString(piPair, pcl, sProcedureResolutionConflitModification.c_str());
  *pcl << static_cast<u8>(bBidirectionnelle ? 1 : 0);
  if (const CPlanification* pclPlanification = m_clPlanification.pclFaite(nullptr, nullptr))
    pclPlanification->Serialize(piPair, pcl);
  else
    CPlanification().Serialize(piPair, pcl);
  *pcl << static_cast<u8>(m_bPasswordChange ? 1 : 0);
  const std::vector<u8> tabEmpreinte = s_tabEmpreinteMotDePasse(sPassword.c_str());
  *pcl << static_cast<u32>(tabEmpreinte.size());
  pcl->Set(tabEmpreinte.data(), static_cast<unsigned long>(tabEmpreinte.size()));
  *pcl << static_cast<u32>(tabFichier.size());
  for (const std::wstring& s : tabFichier) CSerialiseClientServeur::SetSimpleString(piPair, pcl, s.c_str());
  if (piPair != nullptr && piPair->bIsFoncSupported(kFONC_VALEUR_SERVEUR)) *pcl << nValeurServeur;
}

bool CKLRSConfig::bDeserializeCS(const IFoncSupported* piPair, CVJBuffer* pcl) {
  u32 nRegle = 0;
  u8 by = 0;
  if (!RS_bLit32(pcl, &nIdentifiant) || !CSerialiseClientServeur::bGetSimpleString(piPair, pcl, &sServeur) ||
      !CSerialiseClientServeur::bGetSimpleString(piPair, pcl, &sDescription) || !RS_bLit32(pcl, &nRegle) ||
      !CSerialiseClientServeur::bGetSimpleString(piPair, pcl, &sProcedureResolutionConflitModification) ||
      !RS_bLit8(pcl, &by))
    return false;
  nResolutionConflitModification = static_cast<int>(nRegle);
  bBidirectionnelle = (by & 1) != 0;
  CPlanification* pclPlanification = m_clPlanification.pclFaite(nullptr, nullptr);
  if (pclPlanification == nullptr || !pclPlanification->bDeserialize(piPair, pcl)) return false;
  // The password never comes back: its digest is passed over.
  u32 nEmpreinte = 0;
  if (!RS_bLit8(pcl, &by) || !RS_bLit32(pcl, &nEmpreinte) || nEmpreinte > pcl->dwGetReste()) return false;
  m_bPasswordChange = false;
  pcl->SeekNoResize(static_cast<long>(nEmpreinte), CVJBuffer::BUFFER_SEEK_COURANT);
  u32 nTables = 0;
  // Each name takes at least its terminator.
  if (!RS_bLit32(pcl, &nTables) || nTables > pcl->dwGetReste()) return false;
  std::vector<std::wstring> tab(nTables);
  for (std::wstring& s : tab)
    if (!CSerialiseClientServeur::bGetSimpleString(piPair, pcl, &s)) return false;
  tabFichier = std::move(tab);
  if (piPair != nullptr && piPair->bIsFoncSupported(kFONC_VALEUR_SERVEUR)) {
    u8 tab8[8];
    if (!pcl->Get(tab8, 8)) return false;
    u64 n = 0;
    for (int i = 7; i >= 0; --i) n = n << 8 | tab8[i];
    nValeurServeur = n;
  }
  return true;
}

}  // namespace vj
