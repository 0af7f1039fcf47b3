// The session a connection opens on its server's link: the user proves to
// the server that it holds the password's login digest, and the server
// proves it back, each over both sides' fresh challenges, so that neither
// the password nor a replayable answer travels.
#include <sys/random.h>

#include <cstring>
#include <string>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/manager/CHCrypto.h"
#include "db/module/CXErrorModule7.h"
#include "util/buffers/CVJBuffer.h"
#include "util/crypto/CHMAC.h"
#include "util/crypto/CSHA.h"
#include "util/strings/UnicodeForms.h"

namespace vj {

namespace {

// Each refusal pairs this with a step: 1 the server's challenge, 2 the random source, 3 the form
// of the second reply, 4 the server's proof.
constexpr unsigned int kQBS_SOURCE = 32;

[[noreturn]] void QBS_xRefus(const CQBClient* pcl, unsigned int nPoint) {
  xThrowError(kQBS_SOURCE, nPoint, CQBClient::kERREUR_SESSION_REFUSEE, pcl->vpszGetAdressePair());
}

// Part 0 of a reply, from its first byte; false when there is none.
bool QBS_bPartie0(const CVJBuffer& clReponse, CVJBuffer* pclPartie) {
  if (!CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), 0, pclPartie)) return false;
  pclPartie->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  return true;
}

// Compares without stopping at the first difference.
bool QBS_bEgales(const u8* pA, const u8* pB, std::size_t n) {
  // The OR keeps each differing bit: 0x12 against 0x13 leaves 0x01, so the result is false. The
  // loop runs over all n bytes, so its length does not tell how many leading bytes of a proof were
  // right.
  u8 by = 0;
  for (std::size_t i = 0; i < n; ++i) by = static_cast<u8>(by | (pA[i] ^ pB[i]));
  return by == 0;
}

// Wipes a secret before its memory goes.
void QBS_Efface(void* p, std::size_t n) {
  // Volatile writes cannot be dropped as useless, which an optimiser may do to a plain memset on
  // memory about to die.
  volatile u8* pv = static_cast<volatile u8*>(p);
  for (std::size_t i = 0; i < n; ++i) pv[i] = 0;
}

}  // namespace

// HMAC-SHA256, keyed by the login digest, over the role, the server's challenge, the client's
// challenge and the user name, in that order. The role keeps one side's proof from serving as the
// other's. The name, the one part of variable length, comes last, so the boundaries between parts
// stay fixed.
CQBClient::tabPreuve CQBClient::s_tabPreuveSession(const u8* pEmpreinte, std::size_t nEmpreinte, bool bServeur,
                                                   const u8* pDefiServeur, const u8* pDefiClient,
                                                   const wchar_t* pszUtilisateur) {
  CHMAC clHMAC(new CSHA(SHA_METHOD_SHA256), true);
  clHMAC.SetKey(pEmpreinte, static_cast<unsigned int>(nEmpreinte));
  clHMAC.AddData(reinterpret_cast<const unsigned char*>(bServeur ? "server" : "client"), 6);
  clHMAC.AddData(pDefiServeur, static_cast<unsigned int>(kTAILLE_DEFI));
  clHMAC.AddData(pDefiClient, static_cast<unsigned int>(kTAILLE_DEFI));
  const wchar_t* psz = pszUtilisateur != nullptr ? pszUtilisateur : L"";
  std::string s;
  // The name goes in as UTF-8 without a terminator: U+00E9 adds the two bytes C3 A9.
  for (; *psz != 0; ++psz) {
    char ab[5];
    s.append(ab, static_cast<std::size_t>(UTF32ToUTF8(*psz, ab)));
  }
  if (!s.empty()) clHMAC.AddData(reinterpret_cast<const unsigned char*>(s.data()), static_cast<unsigned int>(s.size()));
  tabPreuve tab{};
  clHMAC.FinalDigest(tab.data());
  return tab;
}

// Returns the session id. An error the server reports is thrown as it came; a missing or malformed
// reply, or a wrong proof, becomes a refusal.
u32 CQBClient::xnOuvreSession(const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse, const wchar_t* pszBase) {
  const wchar_t* pszNom = pszUtilisateur != nullptr ? pszUtilisateur : L"";
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  // The server's challenge.
  CChampsRequete clDefi(this);
  clDefi.s(pszNom);
  u32 nStatus = dwRequeteChamps(kREQUETE_DEFI_SESSION, clDefi, nullptr, &clReponse, &clErreur);
  if (nStatus == kSTATUT_ERREUR) throw clErreur;
  CVJBuffer clPartie;
  u8 abDefiServeur[kTAILLE_DEFI];
  // The order matters: clPartie is filled before its length is tested, and only an exact length
  // lets the challenge be read.
  if (nStatus == kSTATUT_AUCUNE_REPONSE || !QBS_bPartie0(clReponse, &clPartie) ||
      clPartie.dwGetReste() != kTAILLE_DEFI || !clPartie.Get(abDefiServeur, kTAILLE_DEFI)) {
    QBS_xRefus(this, 1);
  }
  // The client's own, from the system's random source alone.
  u8 abDefiClient[kTAILLE_DEFI];
  // getrandom may return -1 or fewer bytes than asked; either ends the opening, since a partly
  // filled challenge could be guessed.
  if (::getrandom(abDefiClient, kTAILLE_DEFI, 0) != static_cast<ssize_t>(kTAILLE_DEFI)) QBS_xRefus(this, 2);
  CVJBuffer clEmpreinte;
  CHCrypto::ComputeLoginDigest(pszMotDePasse, &clEmpreinte);
  const u8* pEmpreinte = clEmpreinte.pGetBuffer();
  const std::size_t nEmpreinte = clEmpreinte.dwGetSize();
  tabPreuve tabClient = s_tabPreuveSession(pEmpreinte, nEmpreinte, false, abDefiServeur, abDefiClient, pszNom);
  // The expected answer is worked out before the second exchange because the digest, which
  // pEmpreinte points into, is wiped on the next line.
  tabPreuve tabAttendue = s_tabPreuveSession(pEmpreinte, nEmpreinte, true, abDefiServeur, abDefiClient, pszNom);
  QBS_Efface(clEmpreinte.pGetBuffer(), clEmpreinte.dwGetSize());
  CChampsRequete clSession(this);
  clSession.s(pszNom).s(pszBase != nullptr ? pszBase : L"").octets(abDefiClient, kTAILLE_DEFI).octets(tabClient.data(),
                                                                                                         kTAILLE_PREUVE);
  clReponse.SetSize(0);
  _CXErrorModule7 clRefus;
  nStatus = dwRequeteChamps(kREQUETE_OUVRE_SESSION, clSession, nullptr, &clReponse, &clRefus);
  if (nStatus == kSTATUT_ERREUR) throw clRefus;
  u32 nId = 0;
  u8 abPreuve[kTAILLE_PREUVE];
  if (nStatus == kSTATUT_AUCUNE_REPONSE || !QBS_bPartie0(clReponse, &clPartie) ||
      clPartie.dwGetReste() != 4 + kTAILLE_PREUVE) {
    QBS_xRefus(this, 3);
  }
  clPartie >> nId;
  if (!clPartie.Get(abPreuve, kTAILLE_PREUVE) || !QBS_bEgales(abPreuve, tabAttendue.data(), kTAILLE_PREUVE))
    QBS_xRefus(this, 4);
  QBS_Efface(tabAttendue.data(), tabAttendue.size());
  // Stored only once the server has proved itself; an earlier exit leaves m_nIdSession as it was.
  m_nIdSession.store(nId);
  return nId;
}

}  // namespace vj
