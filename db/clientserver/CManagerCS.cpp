/*
 * Exchanges lines of text with a service over a TCP socket, one request and one reply at a time.
 * xConnect must succeed before xSend and xRecvAndCheckACK, which raise kERREUR_RESEAU without a
 * socket. Bytes received beyond a line stay in m_sRecu for the next read, so a reply left unread
 * would be taken for the answer to the following request. xListe and xGetServerName are built on
 * that pair, while the static helpers work on text alone. The second argument of xThrowError
 * differs at each throw and tells which step failed.
 */
#include "db/clientserver/CManagerCS.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cwctype>

#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "util/platform/SocketText.h"
#include "util/platform/Sockets.h"
#include "util/strings/CodePages.h"

namespace vj {

namespace {

constexpr unsigned int kMCS_SOURCE = 132;
constexpr unsigned int kMCS_ERREUR_NOM = 72302;
constexpr const wchar_t* kMCS_ERREUR = L"ERROR";
constexpr const wchar_t* kMCS_INFO = L"INFO";

bool MCS_bEgalSansCasse(const std::wstring& a, const wchar_t* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != L'\0'; ++i)
    if (std::towupper(static_cast<wint_t>(a[i])) != std::towupper(static_cast<wint_t>(b[i]))) return false;
  // Both texts must end together, so a mere prefix is not a match.
  return i == a.size() && b[i] == L'\0';
}

// The address's port for a server: the number after its last ":", the
// default without one.
unsigned short MCS_nPortAdresse(const wchar_t* pszAdresse) {
  unsigned short nPort = CManagerCS::kPORT_SERVEUR_DEFAUT;
  ExtraitPort(pszAdresse != nullptr ? pszAdresse : L"", CManagerCS::kPORT_SERVEUR_DEFAUT, nullptr, &nPort);
  return nPort;
}

}  // namespace

CManagerCS::~CManagerCS() { Close(); }

void CManagerCS::Close() {
  // Descriptor 0 is valid, hence the test against -1 and below. Resetting the field lets the
  // destructor run after an explicit Close without closing a descriptor twice, and clearing
  // m_sRecu keeps old bytes from being read as a reply on a new connection.
  if (m_nSocket >= 0) ::close(m_nSocket);
  m_nSocket = -1;
  m_sRecu.clear();
}

void CManagerCS::xConnect(const wchar_t* pszAdresse, unsigned int nDelai) {
  Close();
  m_sAdresse = pszAdresse != nullptr ? pszAdresse : L"";
  m_nDelai = nDelai != 0 ? nDelai : kDELAI_DEFAUT;
  wchar_t szHote[kTAILLE_HOTE_EXTRAIT] = {};
  ExtraitPort(m_sAdresse.c_str(), 0, szHote, nullptr);
  for (const unsigned short nPort : {kPORT_SERVICE, kPORT_SERVICE_SECOURS}) {
    // The error of each attempt is dropped: the caller sees a single kERREUR_RESEAU once both
    // ports have failed. Each port is given the whole delay.
    _CXErrorModule7 clErreur;
    m_nSocket = SocketConnectTCP(szHote, nPort, m_nDelai, CONNEXION_BLOQUANTE, &clErreur);
    if (m_nSocket >= 0) return;
  }
  xThrowError(kMCS_SOURCE, 1, kERREUR_RESEAU, m_sAdresse.c_str());
}

bool CManagerCS::__bAttend(bool bEcriture) const {
  pollfd st{m_nSocket, static_cast<short>(bEcriture ? POLLOUT : POLLIN), 0};
  for (;;) {
    const int n = ::poll(&st, 1, static_cast<int>(m_nDelai));
    // A positive result also covers a hang-up or socket error; the send or recv that follows
    // reports it.
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

void CManagerCS::xSend(const std::wstring& sLigne) {
  if (m_nSocket < 0) xThrowError(kMCS_SOURCE, 2, kERREUR_RESEAU, m_sAdresse.c_str());
  const std::string s = s_sVers1252(sLigne) + "\r\n";
  std::size_t i = 0;
  while (i < s.size()) {
    if (!__bAttend(true)) xThrowError(kMCS_SOURCE, 3, kERREUR_RESEAU, m_sAdresse.c_str());
    // MSG_NOSIGNAL turns a connection closed by the peer into an error return instead of a SIGPIPE
    // that could end the process. The call may take only part of the bytes, so i advances by what
    // was accepted.
    const ssize_t n = ::send(m_nSocket, s.data() + i, s.size() - i, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) xThrowError(kMCS_SOURCE, 4, kERREUR_RESEAU, m_sAdresse.c_str());
    i += static_cast<std::size_t>(n);
  }
}

std::wstring CManagerCS::xRecvAndCheckACK() {
  if (m_nSocket < 0) xThrowError(kMCS_SOURCE, 5, kERREUR_RESEAU, m_sAdresse.c_str());
  std::size_t nFin = m_sRecu.find("\r\n");
  while (nFin == std::string::npos) {
    if (m_sRecu.size() > kLIGNE_MAX || !__bAttend(false))
      xThrowError(kMCS_SOURCE, 6, kERREUR_RESEAU, m_sAdresse.c_str());
    char ab[4096];
    const ssize_t n = ::recv(m_nSocket, ab, sizeof ab, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) xThrowError(kMCS_SOURCE, 7, kERREUR_RESEAU, m_sAdresse.c_str());
    // A CR at the end of the bytes kept may meet its LF now.
    const std::size_t nDepuis = m_sRecu.empty() ? 0 : m_sRecu.size() - 1;
    m_sRecu.append(ab, static_cast<std::size_t>(n));
    // With "INFO\r" kept, the search restarts at index 4 and finds the pair as soon as "\n"
    // arrives, without scanning the earlier bytes again.
    nFin = m_sRecu.find("\r\n", nDepuis);
  }
  // The test in the loop sees the size before a read, and one read can add 4096 bytes, so a line
  // that completed beyond the limit is caught here.
  if (nFin > kLIGNE_MAX) xThrowError(kMCS_SOURCE, 8, kERREUR_RESEAU, m_sAdresse.c_str());
  const std::wstring sLigne = s_sDepuis1252(m_sRecu.substr(0, nFin));
  // Removed before the reply is judged, so that after an "ERROR" exception the next read starts on
  // the next line.
  m_sRecu.erase(0, nFin + 2);
  const std::vector<std::wstring> tab = s_tabChamps(sLigne);
  // tab[0] exists even for an empty line. The message is the third field; "ERROR\t5" has only two
  // and gives an empty message.
  if (tab[0] == kMCS_ERREUR) xThrowError(kMCS_SOURCE, 9, kERREUR_REPONSE, tab.size() > 2 ? tab[2].c_str() : L"");
  return sLigne;
}

std::vector<CManagerCS::STServeur> CManagerCS::xListe() {
  xSend(kMCS_INFO);
  return s_tabServeursInfo(xRecvAndCheckACK());
}

std::wstring CManagerCS::xGetServerName(const wchar_t* pszAdresse, const wchar_t* pszServeur) {
  const std::wstring sAdresse = pszAdresse != nullptr ? pszAdresse : L"";
  // Remembered apart from nPort, which cannot show whether the number was given or is the default.
  const bool bPort = sAdresse.find(L':') != std::wstring::npos;
  const unsigned short nPort = MCS_nPortAdresse(sAdresse.c_str());
  const bool bNom = pszServeur != nullptr && *pszServeur != L'\0';
  if (bNom) s_xVerifieNom(pszServeur);
  const std::vector<STServeur> tab = xListe();
  for (const STServeur& st : tab) {
    unsigned short n = 0;
    // A port field that is not a number counts as no match rather than as an error.
    const bool bSonPort = s_bPort(st.sPort, &n) && n == nPort;
    if (!bNom) {
      if (bSonPort) {
        // The split at tabs leaves a lone CR or LF possible in a listed name, so it gets the same
        // check as the caller's.
        s_xVerifieNom(st.sNom.c_str());
        return st.sNom;
      }
      continue;
    }
    if (st.sNom != pszServeur) continue;
    // For a server listed on 4900, an address ending in ":4910" raises kERREUR_PORT, while an
    // address without ":" accepts any port. The name is compared with its case.
    if (bPort && !bSonPort) xThrowError(kMCS_SOURCE, 10, kERREUR_PORT, pszServeur);
    return st.sNom;
  }
  if (!bNom) xThrowError(kMCS_SOURCE, 11, kERREUR_AUCUN_SERVEUR, sAdresse.c_str());
  xThrowError(kMCS_SOURCE, 12, kERREUR_NOM_INCONNU, pszServeur);
}

std::vector<std::wstring> CManagerCS::s_tabChamps(const std::wstring& sLigne) {
  std::vector<std::wstring> tab;
  std::size_t i = 0;
  for (;;) {
    const std::size_t j = sLigne.find(L'\t', i);
    // Empty fields are kept so that positions hold: "A\t\tB" gives "A", "" and "B".
    tab.push_back(sLigne.substr(i, j == std::wstring::npos ? std::wstring::npos : j - i));
    if (j == std::wstring::npos) return tab;
    i = j + 1;
  }
}

std::vector<CManagerCS::STServeur> CManagerCS::s_tabServeursInfo(const std::wstring& sLigne) {
  const std::vector<std::wstring> tab = s_tabChamps(sLigne);
  std::vector<STServeur> tabServeurs;
  // With 9 fields, 6 and 7 make a pair and 8, a name without its port, is dropped.
  for (std::size_t i = kPREMIER_SERVEUR; i + 1 < tab.size(); i += 2) tabServeurs.push_back({tab[i], tab[i + 1]});
  return tabServeurs;
}

int CManagerCS::s_nEtat(const std::wstring& sLigne) {
  if (MCS_bEgalSansCasse(sLigne, L"STATUS\tSTOPPED")) return kETAT_ARRETE;
  if (MCS_bEgalSansCasse(sLigne, L"STATUS\tRUNNING")) return kETAT_DEMARRE;
  return kETAT_INCONNU;
}

void CManagerCS::s_xVerifieNom(const wchar_t* pszServeur) {
  for (const wchar_t* p = pszServeur; p != nullptr && *p != L'\0'; ++p)
    if (*p == L'\t' || *p == L'\r' || *p == L'\n') xThrowError(kMCS_SOURCE, 13, kMCS_ERREUR_NOM);
}

bool CManagerCS::s_bPort(const std::wstring& s, unsigned short* pnPort) {
  // Five digits at most keep n at or below 99999, so the sum cannot overflow; 65535 then passes
  // and 65536 is refused. Leading zeros are accepted: "00080" gives 80.
  if (s.empty() || s.size() > 5) return false;
  u32 n = 0;
  for (const wchar_t c : s) {
    if (c < L'0' || c > L'9') return false;
    n = n * 10 + static_cast<u32>(c - L'0');
  }
  if (n > 65535) return false;
  *pnPort = static_cast<unsigned short>(n);
  return true;
}

std::wstring CManagerCS::s_sDepuis1252(const std::string& s) {
  std::wstring sLigne;
  sLigne.reserve(s.size());
  for (const char c : s) {
    // Windows-1252 is one character per byte.
    wchar_t w = L'?';
    const char ab[1] = {c};
    // Converting byte by byte confines a failure to one "?" and keeps the length of the line.
    if (MultiByteToWideChar(kCodePageWindows1252, 0, ab, 1, &w, 1) != 1) w = L'?';
    sLigne.push_back(w);
  }
  return sLigne;
}

std::string CManagerCS::s_sVers1252(const std::wstring& s) {
  std::string sOctets;
  sOctets.reserve(s.size());
  for (const wchar_t w : s) {
    char c = '?';
    signed char bRemplace = 0;
    // One output byte per character: whatever does not fit the code page becomes "?" and the rest
    // of the line is still sent.
    if (WideCharToMultiByte(kCodePageWindows1252, 0, &w, 1, &c, 1, "?", &bRemplace) != 1) c = '?';
    sOctets.push_back(c);
  }
  return sOctets;
}

}  // namespace vj
