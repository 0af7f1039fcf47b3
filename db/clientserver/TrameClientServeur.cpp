/*
 * Builds and parses the frames of the client/server link and the two handshake bodies. The frame
 * writer fills a vector by offset, with the check word after the fields it covers. Reading back,
 * bLitTrame goes through bLitEntete, then tests length and body checksum before giving anything
 * out. Nothing here keeps state, and the body pointers returned lie in the caller's bytes, which
 * must outlive them.
 */
#include "db/clientserver/TrameClientServeur.h"

namespace vj::trame {

namespace {

// Works for any alignment and host byte order. Each cast precedes its shift because a byte of 0x80
// or more moved by 24 would not fit an int.
u32 TCS_n32(const u8* p) {
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
         static_cast<u32>(p[3]) << 24;
}

void TCS_Ecrit32(u8* p, u32 n) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(n >> (8 * i));
}

}  // namespace

u32 nControleEntete(const u8* pby) {
  // The word at 4 spans the length's top two bytes, the signal and the connection id's first byte;
  // bytes 8 to 10 finish that id.
  return (TCS_n32(pby) + TCS_n32(pby + 4) + pby[8] + pby[9] + pby[10]) ^ kMASQUE_ENTETE;
}

u32 nSommeCorps(const u8* pby, std::size_t n) {
  u32 nSomme = 0;
  std::size_t i = 0;
  // Body 01 00 00 00 02: the word gives 1, the leftover byte adds 2, the result is 3 ^
  // kMASQUE_CORPS.
  for (; i + 4 <= n; i += 4) nSomme += TCS_n32(pby + i);
  for (; i < n; ++i) nSomme += pby[i];
  return nSomme ^ kMASQUE_CORPS;
}

std::vector<u8> tabEcritTrame(u16 nCode, u8 bySignal, u32 nConnexion, const u8* pbyCorps, std::size_t n) {
  std::vector<u8> tab(kTAILLE_ENTETE + n);
  u8* p = tab.data();
  p[kOFFSET_CODE] = static_cast<u8>(nCode);
  p[kOFFSET_CODE + 1] = static_cast<u8>(nCode >> 8);
  TCS_Ecrit32(p + kOFFSET_LONGUEUR, static_cast<u32>(tab.size()));
  p[kOFFSET_SIGNAL] = bySignal;
  TCS_Ecrit32(p + kOFFSET_CONNEXION, nConnexion);
  // Must follow the writes to bytes 0 to 10, or bLitEntete would refuse the frame.
  TCS_Ecrit32(p + kOFFSET_CONTROLE, nControleEntete(p));
  TCS_Ecrit32(p + kOFFSET_SOMME, nSommeCorps(pbyCorps, n));
  for (std::size_t i = 0; i < n; ++i) p[kTAILLE_ENTETE + i] = pbyCorps[i];
  return tab;
}

std::vector<u8> tabEcritCorpsReponse(u8 byStatus, const u8* pbyMessage, std::size_t n) {
  std::vector<u8> tab;
  tab.reserve(1 + n);
  tab.push_back(byStatus);
  tab.insert(tab.end(), pbyMessage, pbyMessage + n);
  return tab;
}

bool bLitEntete(const u8* pby, std::size_t n, STEntete* pst) {
  if (pby == nullptr || n < kTAILLE_ENTETE) return false;
  if (TCS_n32(pby + kOFFSET_CONTROLE) != nControleEntete(pby)) return false;
  const u32 nLongueur = TCS_n32(pby + kOFFSET_LONGUEUR);
  // The total isn't compared with n here, so a header can be read before its body has arrived.
  if (nLongueur < kTAILLE_ENTETE || nLongueur > kTAILLE_MAX) return false;
  pst->nCode = static_cast<u16>(pby[kOFFSET_CODE] | pby[kOFFSET_CODE + 1] << 8);
  pst->nLongueur = nLongueur;
  pst->bySignal = pby[kOFFSET_SIGNAL];
  pst->nConnexion = TCS_n32(pby + kOFFSET_CONNEXION);
  return true;
}

bool bLitTrame(const u8* pby, std::size_t n, STEntete* pst, const u8** ppbyCorps, std::size_t* pnCorps) {
  STEntete st;
  if (!bLitEntete(pby, n, &st) || st.nLongueur != n) return false;
  const u8* pCorps = pby + kTAILLE_ENTETE;
  // Can't wrap: n equals a total that bLitEntete found to be at least 19.
  const std::size_t nCorps = n - kTAILLE_ENTETE;
  if (TCS_n32(pby + kOFFSET_SOMME) != nSommeCorps(pCorps, nCorps)) return false;
  *pst = st;
  *ppbyCorps = pCorps;
  *pnCorps = nCorps;
  return true;
}

bool bLitCorpsReponse(const u8* pby, std::size_t n, u8* pbyStatus, const u8** ppbyMessage, std::size_t* pnMessage) {
  if (pby == nullptr || n < 1) return false;
  *pbyStatus = pby[0];
  *ppbyMessage = pby + 1;
  *pnMessage = n - 1;
  return true;
}

std::vector<u8> tabEcritPoigneeClient() {
  std::vector<u8> tab(6);
  TCS_Ecrit32(tab.data(), kMAGIQUE);
  tab[4] = static_cast<u8>(kVERSION_PROTOCOLE);
  tab[5] = static_cast<u8>(kVERSION_PROTOCOLE >> 8);
  return tab;
}

bool bLitPoigneeClient(const u8* pby, std::size_t n, u16* pnVersion) {
  // The version isn't judged here; the caller gets whatever was sent.
  if (pby == nullptr || n != 6 || TCS_n32(pby) != kMAGIQUE) return false;
  *pnVersion = static_cast<u16>(pby[4] | pby[5] << 8);
  return true;
}

std::vector<u8> tabEcritPoigneeServeur(const STPoignee& st) {
  std::vector<u8> tab(12 + st.tabFonctions.size());
  u8* p = tab.data();
  TCS_Ecrit32(p, kMAGIQUE);
  p[4] = static_cast<u8>(st.nVersion);
  p[5] = static_cast<u8>(st.nVersion >> 8);
  TCS_Ecrit32(p + 6, st.nTailleBlocMemo);
  p[10] = static_cast<u8>(st.tabFonctions.size());
  p[11] = static_cast<u8>(st.tabFonctions.size() >> 8);
  for (std::size_t i = 0; i < st.tabFonctions.size(); ++i) p[12 + i] = st.tabFonctions[i];
  return tab;
}

bool bLitPoigneeServeur(const u8* pby, std::size_t n, STPoignee* pst) {
  if (pby == nullptr || n < 12 || TCS_n32(pby) != kMAGIQUE) return false;
  const std::size_t nFonctions = static_cast<std::size_t>(pby[10] | pby[11] << 8);
  // With a count of 3, n must be 15: missing and trailing bytes both refuse the body.
  if (nFonctions > kMAX_OCTETS_FONCTIONS || n - 12 != nFonctions) return false;
  pst->nVersion = static_cast<u16>(pby[4] | pby[5] << 8);
  pst->nTailleBlocMemo = TCS_n32(pby + 6);
  pst->tabFonctions.assign(pby + 12, pby + n);
  return true;
}

}  // namespace vj::trame
