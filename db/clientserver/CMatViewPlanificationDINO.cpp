// The server form of a refresh schedule of materialized views.
#include "db/clientserver/CMatViewPlanificationDINO.h"

#include <new>

#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"

namespace vj {

namespace {

bool MVP_bLit32(CVJBuffer* pcl, u32* pn) {
  u8 ab[4];
  if (pcl->dwGetReste() < 4 || !pcl->Get(ab, 4)) return false;
  *pn = static_cast<u32>(ab[0]) | static_cast<u32>(ab[1]) << 8 | static_cast<u32>(ab[2]) << 16 |
        static_cast<u32>(ab[3]) << 24;
  return true;
}

// Writer and reader both ask this, and must get the same answer for the same peer, or the bytes
// after the views would be misread. A null peer counts as lacking the function.
bool MVP_bActivation(const IFoncSupported* piPair) {
  return piPair != nullptr && piPair->bIsFoncSupported(CMatViewPlanificationDINO::kFONC_ACTIVATION);
}

}  // namespace

bool CMatViewPlanificationDINO::bSerializeCS(CVJBuffer* pcl, const IFoncSupported* piPair, u32 /*nOptions*/) {
  // Obtained before the first byte is written, so a failed allocation leaves the buffer as it was.
  CPlanification* pclPlanification = m_clPlanification.pclFaite();
  if (pclPlanification == nullptr) throw std::bad_alloc();
  const u8 byMarque = kMARQUE_CS;
  pcl->Set(&byMarque, 1);
  CQBClient::s_Ajoute32(pcl, nIdentifiant);
  CSerialiseClientServeur::SetSimpleString(piPair, pcl, sDescription.c_str());
  pclPlanification->Serialize(piPair, pcl);
  CQBClient::s_Ajoute32(pcl, static_cast<u32>(tabViews.size()));
  for (const std::wstring& s : tabViews) CSerialiseClientServeur::SetSimpleString(piPair, pcl, s.c_str());
  if (MVP_bActivation(piPair)) {
    const u8 by = bEnabled ? 1 : 0;
    pcl->Set(&by, 1);
    CSerialiseClientServeur::SetSimpleString(piPair, pcl, sUser.c_str());
  }
  return true;
}

bool CMatViewPlanificationDINO::bDeserializeCS(CVJBuffer* pcl, const IFoncSupported* piPair, u32 /*nOptions*/,
                                               void* /*pContexte*/) {
  // Everything is read into locals and the members are assigned only after the last read; this is
  // what keeps the object unchanged on a false return.
  u32 nNumero = 0;
  std::wstring sTexte;
  if (!MVP_bLit32(pcl, &nNumero) || !CSerialiseClientServeur::bGetSimpleString(piPair, pcl, &sTexte)) return false;
  CPlanification clPlanification;
  // Starting from a copy of the present schedule lets any value that Deserialize does not set
  // survive the final copy back.
  if (const CPlanification* pclAvant = m_clPlanification.pclSiFaite()) clPlanification.CopieObjet(nullptr, nullptr, *pclAvant);
  if (!clPlanification.Deserialize(piPair, pcl)) return false;
  u32 nVues = 0;
  if (!MVP_bLit32(pcl, &nVues)) return false;
  std::vector<std::wstring> tab;
  // Each view takes at least its terminator: a count beyond the bytes left
  // is damage, not a reason to reserve.
  if (nVues > pcl->dwGetReste()) return false;
  for (u32 i = 0; i < nVues; ++i) {
    std::wstring s;
    if (!CSerialiseClientServeur::bGetSimpleString(piPair, pcl, &s)) return false;
    tab.push_back(std::move(s));
  }
  // Preset with the current values: without the activation function, the assignments at the end
  // simply write them back.
  bool bActif = bEnabled;
  std::wstring sUtilisateur = sUser;
  if (MVP_bActivation(piPair)) {
    u8 by = 0;
    if (pcl->dwGetReste() < 1 || !pcl->Get(&by, 1) ||
        !CSerialiseClientServeur::bGetSimpleString(piPair, pcl, &sUtilisateur))
      return false;
    // Any value other than 0 counts as on, though bSerializeCS writes just 0 or 1.
    bActif = by != 0;
  }
  // The allocation comes before the number, texts and views are replaced, so a bad_alloc here
  // leaves those as they were.
  CPlanification* pclPlanification = m_clPlanification.pclFaite();
  if (pclPlanification == nullptr) throw std::bad_alloc();
  pclPlanification->CopieObjet(nullptr, nullptr, clPlanification);
  nIdentifiant = nNumero;
  sDescription = std::move(sTexte);
  tabViews = std::move(tab);
  bEnabled = bActif;
  sUser = std::move(sUtilisateur);
  return true;
}

}  // namespace vj
