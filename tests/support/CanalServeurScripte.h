// CCanalServeurScripte: a server connection whose replies a test scripts.
// It announces the capabilities the test gives, records every request (its
// code and its body parts, in the order sent) and answers each with the
// next scripted reply: status 1 (success), 2 (rows), 3 (no rows) or 11 (an
// error carried in part 0). A request with no reply left is refused.
//
// The script may also push frames to the client (AjouteTrame: a server
// call, or a reply in a frame, AjouteReponseTrame), in the bytes of the
// link (db/clientserver/TrameClientServeur.h): queued among the replies,
// each reaches the client's receiving side (CQBClient::eRecoitTrame) in its
// turn, while the request that comes next waits for its reply; those left
// after the last reply go when the test calls RecoitTrames (the link
// receiving while no request waits). A reply frame taken while a request
// waits is that request's reply, its body a scripted reply's bytes.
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
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "db/clientserver/CQBClient.h"
#include "db/clientserver/TrameClientServeur.h"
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
  // The calls given to the engine's pool answer through this object.
  ~CCanalServeurScripte() override { AttendAppelsPool(); }
  void Annonce(int nFonction) { m_setFonctions.insert(nFonction); }
  void Retire(int nFonction) { m_setFonctions.erase(nFonction); }
  // What the engine tells the client beside its requests: recorded.
  const wchar_t* vpszGetAdressePair() const override { return m_sPair.c_str(); }
  void vxChangeNation(int nNation) override { m_tabNations.push_back(nNation); }
  void vxSetLocale(unsigned int nLocale) override { m_tabLocales.push_back(nLocale); }
  std::vector<int> m_tabNations;           // the nations told, in order
  std::vector<unsigned int> m_tabLocales;  // the locales told, in order
  std::wstring m_sPair;                    // the peer's address and port
  bool bIsFoncSupported(int nFonction) const { return m_setFonctions.count(nFonction) != 0; }
  // The memo block size its handshake would give.
  u32 vnGetTailleBlocMemo() const override { return m_nTailleBlocMemo; }
  u32 m_nTailleBlocMemo = 0;
  // What the engine's code asks of a client: the functions announced.
  bool vbIsFoncSupported(u32 nFonction) const override { return bIsFoncSupported(static_cast<int>(nFonction)); }
  void AjouteReponse(const STReponseScriptee& st) { m_tabReponses.push_back({false, tabEcritReponse(st)}); }
  // Bytes as they came (a damaged reply refuses its request).
  void AjouteReponseBrute(std::vector<u8> tab) { m_tabReponses.push_back({false, std::move(tab)}); }
  // A frame the server pushes, in its turn among the replies.
  void AjouteTrame(std::vector<u8> tab) { m_tabReponses.push_back({true, std::move(tab)}); }
  // A reply sent in its frame (signal id bySignal).
  void AjouteReponseTrame(const STReponseScriptee& st, u8 bySignal = 0) {
    const std::vector<u8> tab = tabEcritReponse(st);
    AjouteTrame(trame::tabEcritTrame(trame::kCODE_REPONSE, bySignal, 0, tab.data(), tab.size()));
  }
  // The frame of server call nAppel with that body.
  static std::vector<u8> tabTrameAppel(u32 nAppel, const std::vector<u8>& tabCorps, u8 bySignal = 0) {
    return trame::tabEcritTrame(static_cast<u16>(nAppel), bySignal, 0, tabCorps.data(), tabCorps.size());
  }
  // Hands the frames at the head of the script to the client, up to the
  // next reply; how many went.
  std::size_t RecoitTrames() {
    std::size_t n = 0;
    while (!m_tabReponses.empty() && m_tabReponses.front().bTrame) {
      const std::vector<u8> tab = std::move(m_tabReponses.front().tab);
      m_tabReponses.pop_front();
      __Recoit(tab);
      ++n;
    }
    // Nobody waited for a reply that came.
    m_bReponseTrame = false;
    return n;
  }
  // What became of each frame handed to the client, in order.
  std::vector<CQBClient::eRECU> m_tabRecus;
  // The replies the client gives to the server's calls, in order.
  struct STReponseAppel {
    u32 nCode;
    u8 byStatus;
    std::vector<u8> tabMessage;
  };
  std::vector<STReponseAppel> m_tabReponsesAppels;
  void vRepondAppel(const trame::STEntete& st, u8 byStatus, const CVJBuffer& clMessage) override {
    m_tabReponsesAppels.push_back(
        {st.nCode, byStatus, std::vector<u8>(clMessage.pGetBuffer(), clMessage.pGetBuffer() + clMessage.dwGetSize())});
  }
  // A reply frame reaches the request waiting.
  void vRecoitReponse(const trame::STEntete& /*st*/, const u8* pbyCorps, std::size_t nCorps) override {
    m_tabReponseTrame.assign(pbyCorps, pbyCorps + nCorps);
    m_bReponseTrame = true;
  }

  bool vbEstOuvert() const override { return m_bOuvert; }
  bool vbEnvoieRequete(u32 nRequete, const CVJBuffer& clCorps) override {
    STRequete st{nRequete, {}};
    const u8* p = clCorps.pGetBuffer();
    st.tabParties.emplace_back(p, p + clCorps.dwGetSize());
    m_tabRequetes.push_back(std::move(st));
    std::vector<u8> tab;
    if (!__bProchaineReponse(&tab)) return false;
    if (!bLitReponse(tab.data(), tab.size(), &m_stDerniere)) return false;
    return m_stDerniere.byStatus != STReponseScriptee::kERREUR;
  }

  // A request with its reply: the reply's parts go to pclReponse as a
  // body (an error's too); status 11 carries the server's error,
  // serialised, in part 0. No
  // reply left, or a damaged one: no reply (status 0), error 72326.
  u32 vdwRequete(u32 nRequete, const CVJBuffer& clCorps, CVJBuffer* pclReponse, CXError* pclErreur) override {
    STRequete st{nRequete, {}};
    const u8* p = clCorps.pGetBuffer();
    st.tabParties.emplace_back(p, p + clCorps.dwGetSize());
    m_tabRequetes.push_back(std::move(st));
    // What happens elsewhere while the server answers.
    if (m_fnPendantRequete) m_fnPendantRequete(nRequete);
    const auto Echec = [pclErreur](u32 dw) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, 72326u);
      return dw;
    };
    std::vector<u8> tab;
    if (!__bProchaineReponse(&tab)) return Echec(kSTATUT_AUCUNE_REPONSE);
    if (!bLitReponse(tab.data(), tab.size(), &m_stDerniere)) return Echec(kSTATUT_AUCUNE_REPONSE);
    if (m_stDerniere.byStatus == STReponseScriptee::kERREUR) {
      if (pclReponse != nullptr) {
        pclReponse->SetSize(0);
        pclReponse->Set(tab.data() + 1, static_cast<unsigned long>(tab.size() - 1));
      }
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
  // Run with the code of each request that waits for its reply, before
  // the reply is taken (another thread's work while the server answers).
  std::function<void(u32)> m_fnPendantRequete;
  std::vector<STRequete> m_tabRequetes;
  STReponseScriptee m_stDerniere;  // the last reply read

 private:
  struct STArrivee {
    bool bTrame;  // a frame for the receiving side, else a plain reply
    std::vector<u8> tab;
  };
  void __Recoit(const std::vector<u8>& tab) { m_tabRecus.push_back(eRecoitTrame(tab.data(), tab.size())); }
  // The reply of the request that waits: the frames before it reach the
  // client; a reply frame among them is the reply. False when none is left.
  bool __bProchaineReponse(std::vector<u8>* ptab) {
    m_bReponseTrame = false;
    while (!m_tabReponses.empty()) {
      STArrivee st = std::move(m_tabReponses.front());
      m_tabReponses.pop_front();
      if (!st.bTrame) {
        *ptab = std::move(st.tab);
        return true;
      }
      __Recoit(st.tab);
      if (m_bReponseTrame) {
        m_bReponseTrame = false;
        *ptab = std::move(m_tabReponseTrame);
        return true;
      }
    }
    return false;
  }
  std::set<int> m_setFonctions;
  std::deque<STArrivee> m_tabReponses;
  std::vector<u8> m_tabReponseTrame;
  bool m_bReponseTrame = false;
};

}  // namespace vj::test
