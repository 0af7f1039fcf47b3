// The frames a client's link receives: replies go to the requests that wait
// for them, server calls run here by their number.
#include <array>
#include <memory>
#include <mutex>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/manager/CActionClient.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

// The server calls the client knows, at their place in the table.
enum eQBA_APPEL : u8 { eQBA_INCONNU = 0, eQBA_PAGE, eQBA_ERREUR, eQBA_IGNORE };
constexpr std::size_t kQBA_TAILLE_TABLE = 32;

constexpr std::array<u32, kQBA_TAILLE_TABLE> QBA_tabNumeros() {
  std::array<u32, kQBA_TAILLE_TABLE> tab{};
  for (u32& n : tab) n = ~0u;
  tab[trame::nIndexAppel(CQBClient::kAPPEL_PAGE_VUE)] = CQBClient::kAPPEL_PAGE_VUE;
  tab[trame::nIndexAppel(CQBClient::kAPPEL_ERREUR_VUE)] = CQBClient::kAPPEL_ERREUR_VUE;
  tab[trame::nIndexAppel(CQBClient::kAPPEL_MEMO_VUE)] = CQBClient::kAPPEL_MEMO_VUE;
  tab[trame::nIndexAppel(CQBClient::kAPPEL_BLOC_MEMO_VUE)] = CQBClient::kAPPEL_BLOC_MEMO_VUE;
  tab[trame::nIndexAppel(CQBClient::kAPPEL_PAGE_VUE_2)] = CQBClient::kAPPEL_PAGE_VUE_2;
  return tab;
}

// The treatment of a call number: its table entry, checked against the
// number (the numbers below 1000 and those from 1000 on share places).
eQBA_APPEL QBA_eAppel(u32 nNumero) {
  static constexpr std::array<u32, kQBA_TAILLE_TABLE> ktab = QBA_tabNumeros();
  const u32 nIndex = trame::nIndexAppel(nNumero);
  if (nIndex >= kQBA_TAILLE_TABLE || ktab[nIndex] != nNumero) return eQBA_INCONNU;
  switch (nNumero) {
    case CQBClient::kAPPEL_PAGE_VUE:
    case CQBClient::kAPPEL_PAGE_VUE_2:
      return eQBA_PAGE;
    case CQBClient::kAPPEL_ERREUR_VUE:
      return eQBA_ERREUR;
    default:
      return eQBA_IGNORE;
  }
}

}  // namespace

CQBClient::eRECU CQBClient::eRecoitTrame(const u8* pby, std::size_t n) {
  trame::STEntete st;
  const u8* pCorps = nullptr;
  std::size_t nCorps = 0;
  if (!trame::bLitTrame(pby, n, &st, &pCorps, &nCorps)) return eRECU_ABIME;
  if (trame::bEstReponse(st.nCode)) {
    vRecoitReponse(st, pCorps, nCorps);
    return eRECU_REPONSE;
  }
  m_nAppelsRecus.fetch_add(1);
  return __eTraiteAppel(st, pCorps, nCorps);
}

CQBClient::eRECU CQBClient::__eTraiteAppel(const trame::STEntete& st, const u8* pbyCorps, std::size_t nCorps) {
  switch (QBA_eAppel(st.nCode)) {
    case eQBA_PAGE:
    case eQBA_ERREUR:
    case eQBA_IGNORE:
      return eRECU_ABANDON;
    case eQBA_INCONNU:
      break;
  }
  return __eAppelAction(st.nCode, pbyCorps, nCorps);
}

bool CQBClient::s_bLitAction(const IFoncSupported* piPeer, const u8* pby, std::size_t n, CActionClient* pcl) {
  CVJBuffer clPartie;
  if (!CCorpsClientServeur::s_bLitPartie(pby, n, 0, &clPartie)) return false;
  clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  for (int i = 0; i < CClientInfo::kNB_TEXTES; ++i) {
    std::wstring s;
    if (!CSerialiseClientServeur::bGetSimpleString(piPeer, &clPartie, &s)) return false;
    pcl->clGetClientInfo().SetTexte(i, s.c_str());
  }
  if (clPartie.dwGetReste() != 0) return false;
  if (!CCorpsClientServeur::s_bLitPartie(pby, n, 1, &clPartie)) return false;
  clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  if (clPartie.dwGetReste() < 4) return false;
  u32 nValeurs = 0;
  clPartie >> nValeurs;
  // Each value takes at least one byte.
  if (nValeurs > clPartie.dwGetReste()) return false;
  std::vector<CAny>& tab = pcl->tabGetParametres();
  tab.reserve(nValeurs);
  for (u32 i = 0; i < nValeurs; ++i) {
    CAny cl;
    if (!CSerialiseClientServeur::bDeserializeCAnyCS(&clPartie, &cl, piPeer, 0)) return false;
    tab.push_back(std::move(cl));
  }
  return clPartie.dwGetReste() == 0;
}

CQBClient::eRECU CQBClient::__eAppelAction(u32 nNumero, const u8* pbyCorps, std::size_t nCorps) {
  CQBManager* pclManager = gpclQBManager;
  if (pclManager == nullptr) return eRECU_ABANDON;
  const CPair clPair(this);
  try {
    auto pcl = std::make_unique<CActionClient>(nNumero);
    // An action whose body does not read is dropped.
    if (!s_bLitAction(&clPair, pbyCorps, nCorps, pcl.get())) return eRECU_ABANDON;
    pclManager->AddActionClient(pcl.release());
  } catch (...) {
    return eRECU_ABANDON;
  }
  return eRECU_APPEL;
}

void CQBClient::SetErreurLien(const CXError& cl) {
  auto pcl = std::make_unique<_CXErrorModule7>();
  pcl->Copy(cl);
  const std::lock_guard<std::mutex> verrou(m_mutexErreurLien);
  m_pclErreurLien = std::move(pcl);
}

bool CQBClient::bGetErreurLien(CXError* pcl) const {
  const std::lock_guard<std::mutex> verrou(m_mutexErreurLien);
  if (m_pclErreurLien == nullptr || m_pclErreurLien->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) return false;
  pcl->Copy(*m_pclErreurLien);
  return true;
}

}  // namespace vj
