// CCanalServeurScripte: a server connection whose replies a test scripts.
// It announces the capabilities the test gives, records every request (its
// code and its body parts, in the order sent) and answers each with the
// next scripted reply: status 1 (success), 2 (rows), 3 (no rows) or 11 (an
// error carried in part 0). A request with no reply left is refused.
//
// A scripted reply travels in this form (little-endian):
//   u8             status: 1, 2, 3 or 11
//   u32            number of parts, at least 1 (part 0 is always there)
//   per part:      u32 length, then that many bytes
// bLitReponse reads it and refuses any other status, a missing part 0, a
// length beyond the bytes left and bytes after the last part.
#pragma once

#include <cstddef>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "db/clientserver/CQBClient.h"
#include "db/module/CXErrorModule7.h"
#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/platform/VJTypes.h"

namespace vj::test {

struct STReponseScriptee {
  static constexpr u8 kSUCCES = 1;
  static constexpr u8 kLIGNES = 2;
  static constexpr u8 kAUCUNE_LIGNE = 3;
  static constexpr u8 kSUCCES_ERREUR = 12;  // done, with an error to report
  static constexpr u8 kERREUR = 11;
  u8 byStatus = kSUCCES;
  std::vector<std::vector<u8>> tabParties{std::vector<u8>()};
};

inline bool bStatusReponseValide(u8 by) {
  return by == STReponseScriptee::kSUCCES || by == STReponseScriptee::kLIGNES ||
         by == STReponseScriptee::kAUCUNE_LIGNE || by == STReponseScriptee::kERREUR ||
         by == STReponseScriptee::kSUCCES_ERREUR;
}

inline std::vector<u8> tabEcritReponse(const STReponseScriptee& st) {
  std::vector<u8> tab;
  const auto Ajoute32 = [&tab](std::size_t n) {
    for (int i = 0; i < 4; ++i) tab.push_back(static_cast<u8>(static_cast<u32>(n) >> (8 * i)));
  };
  tab.push_back(st.byStatus);
  Ajoute32(st.tabParties.size());
  for (const std::vector<u8>& tabPartie : st.tabParties) {
    Ajoute32(tabPartie.size());
    tab.insert(tab.end(), tabPartie.begin(), tabPartie.end());
  }
  return tab;
}

// The reply of those bytes; false, pst untouched, when they are not one.
inline bool bLitReponse(const u8* p, std::size_t n, STReponseScriptee* pst) {
  std::size_t i = 0;
  const auto bLit32 = [&](u32* pn) {
    if (n - i < 4) return false;
    *pn = static_cast<u32>(p[i]) | static_cast<u32>(p[i + 1]) << 8 | static_cast<u32>(p[i + 2]) << 16 |
          static_cast<u32>(p[i + 3]) << 24;
    i += 4;
    return true;
  };
  if (p == nullptr || n < 1 || !bStatusReponseValide(p[0])) return false;
  i = 1;
  u32 nParties = 0;
  if (!bLit32(&nParties) || nParties == 0) return false;
  // Each part takes at least its length: a count beyond that is damage.
  if (nParties > (n - i) / 4) return false;
  STReponseScriptee st;
  st.byStatus = p[0];
  st.tabParties.clear();
  st.tabParties.reserve(nParties);
  for (u32 k = 0; k < nParties; ++k) {
    u32 nLongueur = 0;
    if (!bLit32(&nLongueur) || nLongueur > n - i) return false;
    st.tabParties.emplace_back(p + i, p + i + nLongueur);
    i += nLongueur;
  }
  if (i != n) return false;
  *pst = std::move(st);
  return true;
}

class CCanalServeurScripte final : public CQBClient {
 public:
  struct STRequete {
    u32 nCode;
    std::vector<std::vector<u8>> tabParties;
  };
  void Annonce(int nFonction) { m_setFonctions.insert(nFonction); }
  // What the engine tells the client beside its requests: recorded.
  const wchar_t* vpszGetAdressePair() const override { return m_sPair.c_str(); }
  void vxChangeNation(int nNation) override { m_tabNations.push_back(nNation); }
  void vxSetLocale(unsigned int nLocale) override { m_tabLocales.push_back(nLocale); }
  std::vector<int> m_tabNations;           // the nations told, in order
  std::vector<unsigned int> m_tabLocales;  // the locales told, in order
  std::wstring m_sPair;                    // the peer's address and port
  bool bIsFoncSupported(int nFonction) const { return m_setFonctions.count(nFonction) != 0; }
  // What the engine's code asks of a client: the functions announced.
  bool vbIsFoncSupported(u32 nFonction) const override { return bIsFoncSupported(static_cast<int>(nFonction)); }
  void AjouteReponse(const STReponseScriptee& st) { m_tabReponses.push_back(tabEcritReponse(st)); }
  // Bytes as they came (a damaged reply refuses its request).
  void AjouteReponseBrute(std::vector<u8> tab) { m_tabReponses.push_back(std::move(tab)); }

  bool vbEstOuvert() const override { return m_bOuvert; }
  bool vbEnvoieRequete(u32 nRequete, const CVJBuffer& clCorps) override {
    STRequete st{nRequete, {}};
    const u8* p = clCorps.pGetBuffer();
    st.tabParties.emplace_back(p, p + clCorps.dwGetSize());
    m_tabRequetes.push_back(std::move(st));
    if (m_tabReponses.empty()) return false;
    const std::vector<u8> tab = std::move(m_tabReponses.front());
    m_tabReponses.pop_front();
    if (!bLitReponse(tab.data(), tab.size(), &m_stDerniere)) return false;
    return m_stDerniere.byStatus != STReponseScriptee::kERREUR;
  }

  // A request with its reply: the reply's parts go to pclReponse as a
  // body; status 11 carries the server's error, serialised, in part 0. No
  // reply left, or a damaged one: no reply (status 0), error 72326.
  u32 vdwRequete(u32 nRequete, const CVJBuffer& clCorps, CVJBuffer* pclReponse, CXError* pclErreur) override {
    STRequete st{nRequete, {}};
    const u8* p = clCorps.pGetBuffer();
    st.tabParties.emplace_back(p, p + clCorps.dwGetSize());
    m_tabRequetes.push_back(std::move(st));
    const auto Echec = [pclErreur](u32 dw) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, 72326u);
      return dw;
    };
    if (m_tabReponses.empty()) return Echec(kSTATUT_AUCUNE_REPONSE);
    const std::vector<u8> tab = std::move(m_tabReponses.front());
    m_tabReponses.pop_front();
    if (!bLitReponse(tab.data(), tab.size(), &m_stDerniere)) return Echec(kSTATUT_AUCUNE_REPONSE);
    if (m_stDerniere.byStatus == STReponseScriptee::kERREUR) {
      CVJBufferMark clErreur;
      const std::vector<u8>& tabErreur = m_stDerniere.tabParties[0];
      if (!tabErreur.empty()) clErreur.Set(tabErreur.data(), static_cast<unsigned long>(tabErreur.size()));
      clErreur.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
      if (pclErreur == nullptr) return kSTATUT_ERREUR;
      if (!pclErreur->bDeserialise(clErreur)) {
        pclErreur->__RAZALL();
        return Echec(kSTATUT_ERREUR);
      }
      return kSTATUT_ERREUR;
    }
    if (pclReponse != nullptr) {
      // The reply's bytes after its status: the count and the parts.
      pclReponse->SetSize(0);
      pclReponse->Set(tab.data() + 1, static_cast<unsigned long>(tab.size() - 1));
    }
    return m_stDerniere.byStatus;
  }
  // A reply of status 11 carrying that error.
  static STReponseScriptee stReponseErreur(const CXError& cl) {
    CVJBufferMark clTampon;
    cl.Serialise(clTampon);
    STReponseScriptee st;
    st.byStatus = STReponseScriptee::kERREUR;
    st.tabParties[0].assign(clTampon.pGetBuffer(), clTampon.pGetBuffer() + clTampon.dwGetSize());
    return st;
  }

  // The link's socket shut down: counted, the link closed.
  void vShutdown() override {
    ++m_nArrets;
    m_bOuvert = false;
  }
  int m_nArrets = 0;
  bool m_bOuvert = true;
  std::vector<STRequete> m_tabRequetes;
  STReponseScriptee m_stDerniere;  // the last reply read

 private:
  std::set<int> m_setFonctions;
  std::deque<std::vector<u8>> m_tabReponses;
};

}  // namespace vj::test
