// CManagerCS: the client of the server-manager service of a server machine,
// which starts, stops and describes the database servers of that machine.
//
// The service speaks lines of Windows-1252 text over TCP, on port 4999, else
// on 5002. Each line ends in CR LF and its fields are separated by tabs:
//
//   sent                 answered
//   "INFO"               "INFO" and five fields of the machine, then from
//                        field 6 on (fields counted from 0) pairs
//                        server name, port
//   "START\t<name>"      an acknowledgement
//   "STATUS\t<name>"     "STATUS\tRUNNING" or "STATUS\tSTOPPED"
//   any                  "ERROR\t<code>\t<message>" on a refusal
//
// A server name that holds a tab, CR or LF would change the line the
// service reads: it is refused before anything is sent (72302).
//
// Errors (user errors of the engine): 73239 the service cannot be reached
// on either port, or a send or receive failed or timed out; 73238 an
// "ERROR" reply (its message as argument); 73237 no server on the port the
// address names; 73236 the named server uses another port; 73241 no
// server of that name. One object serves one exchange on one thread and
// closes its socket when destroyed.
#pragma once

#include <string>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CManagerCS {
 public:
  static constexpr unsigned short kPORT_SERVICE = 4999;
  static constexpr unsigned short kPORT_SERVICE_SECOURS = 5002;
  static constexpr unsigned short kPORT_SERVEUR_DEFAUT = 4900;  // a server's port when the address has none
  static constexpr unsigned int kDELAI_DEFAUT = 5000;           // ms, also of every send and receive
  static constexpr std::size_t kLIGNE_MAX = 65536;              // a longer reply line is damage (73239)
  static constexpr std::size_t kPREMIER_SERVEUR = 6;            // field of the first server name of INFO

  static constexpr unsigned int kERREUR_PORT = 73236;
  static constexpr unsigned int kERREUR_AUCUN_SERVEUR = 73237;
  static constexpr unsigned int kERREUR_REPONSE = 73238;
  static constexpr unsigned int kERREUR_RESEAU = 73239;
  static constexpr unsigned int kERREUR_NOM_INCONNU = 73241;

  // A server as INFO lists it.
  struct STServeur {
    std::wstring sNom;
    std::wstring sPort;  // as the service wrote it
  };
  // Server states.
  static constexpr int kETAT_INCONNU = 0;
  static constexpr int kETAT_DEMARRE = 1;
  static constexpr int kETAT_ARRETE = 2;

  CManagerCS() = default;
  CManagerCS(const CManagerCS&) = delete;
  CManagerCS& operator=(const CManagerCS&) = delete;
  ~CManagerCS();

  // Connects to the host part of the address (a ":" and what follows it
  // left out) on kPORT_SERVICE, else kPORT_SERVICE_SECOURS; nDelai in ms
  // bounds the connection and every later send and receive, 0 for
  // kDELAI_DEFAUT.
  void xConnect(const wchar_t* pszAdresse, unsigned int nDelai);
  // Sends the line; CR LF is added.
  void xSend(const std::wstring& sLigne);
  // The next line, without its CR LF; an "ERROR" reply raises 73238.
  std::wstring xRecvAndCheckACK();
  // The name of the server the address and name designate: the port is
  // the number after the last ":" of the address (kPORT_SERVEUR_DEFAUT
  // without one). Without a name, the server INFO lists on that port;
  // with one, that server, which must use the address's port when the
  // address gives one.
  std::wstring xGetServerName(const wchar_t* pszAdresse, const wchar_t* pszServeur);
  // The servers INFO lists now.
  std::vector<STServeur> xListe();
  void Close();

  // ---- The lines, read without trusting them.
  // The fields of a line split at its tabs (one empty field for an empty line).
  static std::vector<std::wstring> s_tabChamps(const std::wstring& sLigne);
  // The complete pairs of an INFO reply from field 6 on, up to the first
  // missing field.
  static std::vector<STServeur> s_tabServeursInfo(const std::wstring& sLigne);
  // The state a STATUS reply gives (compared without case), else 0.
  static int s_nEtat(const std::wstring& sLigne);
  // 72302 for a server name that holds a tab, CR or LF.
  static void s_xVerifieNom(const wchar_t* pszServeur);
  // The number a port field holds; false unless it is 1 to 5 digits below 65536.
  static bool s_bPort(const std::wstring& s, unsigned short* pnPort);
  // A line of Windows-1252 bytes as wide text, and back.
  static std::wstring s_sDepuis1252(const std::string& s);
  static std::string s_sVers1252(const std::wstring& s);

 private:
  bool __bAttend(bool bEcriture) const;

  int m_nSocket = -1;
  unsigned int m_nDelai = kDELAI_DEFAUT;
  std::wstring m_sAdresse;
  std::string m_sRecu;  // bytes read after the last line
};

}  // namespace vj
