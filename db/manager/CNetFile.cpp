/*
 * Reads the station's host name from the system, resolves it to a dotted IPv4 address and compares
 * two file names as paths. The address depends on the name: resolving needs the 8-bit form that
 * the name reading keeps beside the wide one. Both texts are cached in the object under one mutex,
 * and the pointers handed out point into those cached strings.
 */
#include "db/manager/CNetFile.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "util/files/CDiskFile.h"
#include "util/strings/CTString.h"

namespace vj {

const wchar_t* CNetFile::xpszGetHostName() {
  // The mutex has to be recursive: xpszGetHostIP already holds it when it calls this method.
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  if (!m_sNom.empty()) return m_sNom.c_str();
  char sz[261] = {};
  if (gethostname(sz, 260) != 0) {
    // errno is read before the error object is built, because later calls may overwrite it.
    const int nErrno = errno;
    _CXErrorModule7 cl;
    cl.SetErrorLevel(CXError::ERRORLEVEL_3);
    cl.AddUserMessage(&gstMyModuleInfo7, kMESSAGE_NOM_STATION);
    cl.SetSystemError(static_cast<unsigned int>(nErrno), nullptr);
    throw cl;
  }
  // gethostname may leave a name it had to cut without a terminator.
  sz[260] = '\0';
  m_sNomSysteme = sz;
  const CTString s(static_cast<const char*>(sz));  // Windows-1252
  m_sNom = s.pszGet();
  return m_sNom.c_str();
}

const wchar_t* CNetFile::xpszGetHostIP() {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  if (!m_sAdresse.empty()) return m_sAdresse.c_str();
  // Called for m_sNomSysteme, which it fills. If it throws, m_sAdresse stays empty and the next
  // call tries again.
  xpszGetHostName();
  m_sAdresse = s_sAdresseDe(m_sNomSysteme.c_str());
  return m_sAdresse.c_str();
}

std::wstring CNetFile::s_sAdresseDe(const char* pszNom) {
  addrinfo stIndice{};
  stIndice.ai_family = AF_INET;
  addrinfo* pstListe = nullptr;
  std::wstring s = L"0.0.0.0";
  if (pszNom == nullptr || getaddrinfo(pszNom, nullptr, &stIndice, &pstListe) != 0) return s;
  for (const addrinfo* p = pstListe; p != nullptr; p = p->ai_next) {
    if (p->ai_family != AF_INET || p->ai_addr == nullptr) continue;
    char sz[INET_ADDRSTRLEN] = {};
    const auto* pstAdresse = reinterpret_cast<const sockaddr_in*>(p->ai_addr);
    if (inet_ntop(AF_INET, &pstAdresse->sin_addr, sz, sizeof(sz)) != nullptr) {
      s.assign(sz, sz + std::char_traits<char>::length(sz));
      break;
    }
  }
  // The break above also comes here, so the list is freed whether or not an address was found.
  freeaddrinfo(pstListe);
  return s;
}

bool CNetFile::xbSameFileNameUNC(const wchar_t* /*pszIgnore*/, const wchar_t* pszA, const wchar_t* pszB) {
  const bool bVideA = pszA == nullptr || pszA[0] == L'\0';
  const bool bVideB = pszB == nullptr || pszB[0] == L'\0';
  if (bVideA && bVideB) return true;
  if (bVideA || bVideB) return false;
  return CDiskFile::bSameDirectoryNameEx(pszA, CDiskFile::bExist(pszA), pszB, CDiskFile::bExist(pszB));
}

CNetFile& QBGetNetFile() {
  if (gpclQBManager != nullptr) return gpclQBManager->clGetNetFile();
  // Built on the first call made without a manager, once even when several threads arrive
  // together.
  static CNetFile s_clProcessus;
  return s_clProcessus;
}

}  // namespace vj
