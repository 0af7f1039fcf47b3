/*
 * Keeps the sessions and contexts of one reconnection in two lists of borrowed pointers, in the
 * order given, and runs each step as plain loops over them. Nothing here locks or catches, so an
 * exception from one participant leaves the later ones of that step uncalled.
 */
#include "db/clientserver/CReconnectInfo.h"

#include <algorithm>

namespace vj {

void CReconnectInfo::xAddSession(IReconnectSession* pi) {
  if (pi == nullptr || std::find(m_tabSessions.begin(), m_tabSessions.end(), pi) != m_tabSessions.end()) return;
  m_tabSessions.push_back(pi);
}

void CReconnectInfo::xAddContexte(IReconnectContexte* pi) {
  if (pi == nullptr || std::find(m_tabContextes.begin(), m_tabContextes.end(), pi) != m_tabContextes.end()) return;
  m_tabContextes.push_back(pi);
}

void CReconnectInfo::xPreReconnect() {
  for (IReconnectSession* pi : m_tabSessions) pi->vxPreReconnect();
  for (IReconnectContexte* pi : m_tabContextes) pi->vxPreReconnect(this);
}

void CReconnectInfo::xReconnectSession() {
  for (IReconnectSession* pi : m_tabSessions) pi->vxReconnectSession();
}

void CReconnectInfo::xReconnect() {
  for (IReconnectSession* pi : m_tabSessions) pi->vxReconnect();
  for (IReconnectContexte* pi : m_tabContextes) pi->vxReconnect(this);
}

void CReconnectInfo::xExecute() {
  for (IReconnectSession* pi : m_tabSessions) pi->vxExecute();
}

// Walks the whole list, so sessions that the failed step never reached are ended too.
void CReconnectInfo::Disconnect() noexcept {
  for (IReconnectSession* pi : m_tabSessions) pi->vDisconnect();
}

}  // namespace vj
