// The requests of a server client that register server triggers, views and
// stored elements, and that drive the server's backups and scheduled tasks;
// the readers of their replies. Bodies: the arguments in order, then the
// request's parts (see CQBClient.h).
#include <cstring>
#include <string>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "util/crypto/EffaceSecret.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

constexpr unsigned int kQBCE_CP1252 = 1252;

bool QBCE_bLitTexte(bool bUnicode, CVJBuffer* pcl, std::wstring* ps) {
  const CVJBuffer::EModeTString eMode = bUnicode ? CVJBuffer::MTS_UTF8 : CVJBuffer::MTS_ANSI;
  const int n = pcl->nReadString(nullptr, -1, eMode, kQBCE_CP1252);
  if (n <= 0) return false;
  std::vector<wchar_t> tab(static_cast<std::size_t>(n));
  if (pcl->nReadString(tab.data(), n, eMode, kQBCE_CP1252) < 0) return false;
  ps->assign(tab.data());
  return true;
}

bool QBCE_bLit32(CVJBuffer* pcl, u32* pn) {
  u8 ab[4];
  if (pcl->dwGetReste() < 4 || !pcl->Get(ab, 4)) return false;
  *pn = static_cast<u32>(ab[0]) | static_cast<u32>(ab[1]) << 8 | static_cast<u32>(ab[2]) << 16 |
        static_cast<u32>(ab[3]) << 24;
  return true;
}

bool QBCE_bPartie0(const u8* p, u64 n, CVJBuffer* pclPartie) {
  if (p == nullptr || !CCorpsClientServeur::s_bLitPartie(p, n, 0, pclPartie)) return false;
  pclPartie->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  return true;
}

}  // namespace

CQBClient::CChampsRequete& CQBClient::CChampsRequete::n8(u8 n) {
  m_cl.Set(&n, 1);
  return *this;
}

CQBClient::CChampsRequete& CQBClient::CChampsRequete::n16(u16 n) {
  const u8 ab[2] = {static_cast<u8>(n), static_cast<u8>(n >> 8)};
  m_cl.Set(ab, 2);
  return *this;
}

CQBClient::CChampsRequete& CQBClient::CChampsRequete::n32(u32 n) {
  CQBClient::s_Ajoute32(&m_cl, n);
  return *this;
}

CQBClient::CChampsRequete& CQBClient::CChampsRequete::n64(u64 n) {
  u8 ab[8];
  for (int i = 0; i < 8; ++i) ab[i] = static_cast<u8>(n >> (8 * i));
  m_cl.Set(ab, 8);
  return *this;
}

CQBClient::CChampsRequete& CQBClient::CChampsRequete::s(const wchar_t* psz) {
  const CQBClient::CPair clPair(m_pcl);
  CSerialiseClientServeur::SetSimpleString(&clPair, &m_cl, psz);
  return *this;
}

CQBClient::CChampsRequete& CQBClient::CChampsRequete::octets(const void* p, std::size_t n) {
  if (n != 0) m_cl.Set(p, static_cast<unsigned long>(n));
  return *this;
}

u32 CQBClient::dwRequeteChamps(u32 nRequete, const CChampsRequete& clChamps, const CVJBuffer* pclParties,
                               CVJBuffer* pclReponse, CXError* pclErreur) {
  // The copy is cleared once sent: some fields carry a password (a table's).
  CVJBuffer clCorps;
  const struct CEfface {
    const CVJBuffer& cl;
    ~CEfface() {
      if (cl.pGetBuffer() != nullptr) EffaceSecret(cl.pGetBuffer(), cl.dwGetCapacity());
    }
  } clEfface{clCorps};
  const CVJBuffer& clArgs = clChamps.clGet();
  if (clArgs.dwGetSize() != 0) clCorps.Set(clArgs.pGetBuffer(), static_cast<unsigned long>(clArgs.dwGetSize()));
  if (pclParties != nullptr && pclParties->dwGetSize() != 0)
    clCorps.Set(pclParties->pGetBuffer(), static_cast<unsigned long>(pclParties->dwGetSize()));
  CVJBuffer clReponse;
  return vdwRequete(nRequete, clCorps, pclReponse != nullptr ? pclReponse : &clReponse, pclErreur);
}

bool CQBClient::s_bLitCheck(bool bUnicode, bool bVue, const u8* p, u64 n, std::vector<STCheckCS>* pTab) {
  CVJBuffer cl;
  if (!QBCE_bPartie0(p, n, &cl)) return false;
  u32 nNombre = 0;
  if (!QBCE_bLit32(&cl, &nNombre)) return false;
  // Each entry takes at least its text's terminator and its u32.
  if (nNombre > cl.dwGetReste() / 5) return false;
  std::vector<STCheckCS> tab;
  tab.reserve(nNombre);
  for (u32 i = 0; i < nNombre; ++i) {
    STCheckCS st;
    if (!QBCE_bLitTexte(bUnicode, &cl, &st.sNom) || !QBCE_bLit32(&cl, &st.nValeur)) return false;
    if (bVue && (cl.dwGetReste() < 1 || !cl.Get(&st.byFlag, 1))) return false;
    tab.push_back(std::move(st));
  }
  if (cl.dwGetReste() != 0) return false;
  *pTab = std::move(tab);
  return true;
}

bool CQBClient::s_bLitPremier32(const u8* p, u64 n, u32* pn) {
  CVJBuffer cl;
  return QBCE_bPartie0(p, n, &cl) && QBCE_bLit32(&cl, pn);
}

bool CQBClient::s_bLitInfoVue(bool bUnicode, const u8* p, u64 n, std::wstring* ps, u8* pby) {
  CVJBuffer cl;
  std::wstring s;
  u8 by = 0;
  if (!QBCE_bPartie0(p, n, &cl) || !QBCE_bLitTexte(bUnicode, &cl, &s)) return false;
  if (cl.dwGetReste() < 1 || !cl.Get(&by, 1)) return false;
  *ps = std::move(s);
  *pby = by;
  return true;
}

}  // namespace vj
