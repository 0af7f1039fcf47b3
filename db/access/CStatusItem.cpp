#include "db/access/CStatusItem.h"

#include "db/access/CStatusTable.h"

namespace vj {

CStatusItem::CStatusItem(const CStatusTable& clTable)
    : m_byDoublons(static_cast<u8>(clTable.nGetStatus(0))),
      m_nMemo(clTable.nGetStatus(5)),
      m_nEspaces(clTable.nGetStatus(15)),
      m_anCache{clTable.nGetStatus(19), clTable.nGetStatus(20), clTable.nGetStatus(21)} {}

int CStatusItem::nGetStatus(int nStatus) const {
  switch (nStatus) {
    case 0: return m_byDoublons;
    case 5: return m_nMemo;
    case 15: return m_nEspaces;
    case 19:
    case 20:
    case 21: return m_anCache[nStatus - 19];
    default: return 0;
  }
}

int CStatusItem::nSetStatus(int nStatus, int nValeur) {
  const int nAvant = nGetStatus(nStatus);
  switch (nStatus) {
    case 0: m_byDoublons = static_cast<u8>(nValeur); break;
    case 5: m_nMemo = nValeur; break;
    case 15: m_nEspaces = nValeur; break;
    case 19:
    case 20:
    case 21: m_anCache[nStatus - 19] = nValeur; break;
    default: return 0;
  }
  return nAvant;
}

bool CStatusItem::bEquals(const CStatusItem& cl) const {
  return m_byDoublons == cl.m_byDoublons && m_nMemo == cl.m_nMemo && m_nEspaces == cl.m_nEspaces &&
         m_anCache[0] == cl.m_anCache[0] && m_anCache[1] == cl.m_anCache[1] && m_anCache[2] == cl.m_anCache[2];
}

}  // namespace vj
