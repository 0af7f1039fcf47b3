// Sockets: name resolution, listening and bound socket sets over every
// address of a host, connection with a time-out over a resolved address
// list, options, and the addresses and names of hosts and peers.
//
// Host names go to the resolver as Windows-1252 text (wide names are
// converted, a character outside the code page becoming '?') and texts from
// the resolver are read as Windows-1252. Lists come from getaddrinfo and are
// freed with freeaddrinfo. Failures are reported by result (false, -1,
// null) and, where an error object is given, in it: level 2, the running
// library's module information (CModuleCourant), one of the messages below
// and the system error of errno. Nothing here keeps state; random order
// uses the C library's rand().
//
// Address families passed as arguments are the system's (AF_INET,
// AF_INET6); socket sets keep the stored numbers (CEnsembleSockets.h).
//
// Output buffers (sizes in characters, terminator included):
//   kTAILLE_NOM_HOTE (1025)  host names;
//   kTAILLE_IP (46)          a numeric address alone;
//   kTAILLE_IP_PORT (64)     a numeric address that may carry brackets and a
//                            port ("[v6]:port"), which does not fit in 46.
#pragma once

#include <netdb.h>
#include <sys/time.h>

#include "util/platform/CEnsembleSockets.h"
#include "util/platform/SocketText.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CXError;

inline constexpr int kTAILLE_IP = 46;
inline constexpr int kTAILLE_IP_PORT = 64;
inline constexpr int kBACKLOG_MAX = 128;  // a listening backlog is cut to this

// Messages of the library (error level 2).
inline constexpr unsigned int kMSG_CONNEXION_IMPOSSIBLE = 25622;  // host, port text
inline constexpr unsigned int kMSG_CONNEXION_DELAI = 25623;       // host, port text
inline constexpr unsigned int kMSG_ECOUTE_IMPOSSIBLE = 25627;     // port number

// Flags of bSocketListenTCP and bSocketBindUDP.
enum eSOCKET_ECOUTE : int {
  ECOUTE_IPV4_SEUL = 0x1,   // resolve IPv4 addresses only
  ECOUTE_IPV6_SEUL = 0x2,   // IPv6 only, when 0x1 is not set
  ECOUTE_REUSEADDR = 0x8,   // SO_REUSEADDR on each socket
  ECOUTE_BROADCAST = 0x20,  // (UDP) SO_BROADCAST on each socket
};
// Flags of the connection calls and of bConvertNameToIP.
enum eSOCKET_CONNEXION : int {
  CONNEXION_IPV4_SEUL = 0x1,    // try IPv4 addresses only
  CONNEXION_SANS_IPV4 = 0x2,    // skip IPv4 (with 0x1 nothing is tried)
  CONNEXION_ALEATOIRE = 0x4,    // try the addresses in random order
  CONNEXION_REUSEADDR = 0x8,    // SO_REUSEADDR before connecting
  CONNEXION_BLOQUANTE = 0x10,   // blocking once connected (else non-blocking)
};

// ---- resolution --------------------------------------------------------------------

// The resolver's list for the host, no service and no hints; null on failure.
addrinfo* pstGetAddrInfo(const wchar_t* pszHote);
// The list for the host and the decimal port: stream sockets over TCP /
// datagram sockets over UDP, any family; null on failure.
addrinfo* pstGetAddrInfoTCP(const wchar_t* pszHote, unsigned short nPort);
addrinfo* pstGetAddrInfoUDP(const wchar_t* pszHote, unsigned short nPort);
// The first IPv4 entry, else the first IPv6 entry, else null.
addrinfo* pstGetFirstIPCompatible(addrinfo* pstListe);
// Unlinks the entry at that index (0: the head) and returns it; null when
// the list is shorter.
addrinfo* __pstRemove(addrinfo** ppstListe, int nIndice);
// Puts the list in random order (with r entries left, the entry at index
// rand() / 2147483647 * (r - 1) moves to the front of the new list) and
// returns its new head, also stored in *ppstListe.
addrinfo* __Randomize(addrinfo** ppstListe);

// ---- listening and binding ---------------------------------------------------------

// A listening TCP socket on every IPv4 and IPv6 address of the host (every
// local address when it is null), the backlog cut to kBACKLOG_MAX; each is
// appended to the set. A failed resolution gives false with the error
// untouched. A bind or listen failure fills the error (message 25627,
// debug text "bind" or "listen"), closes every socket of the set, also those
// it held before, and gives false. Otherwise true when the set holds a
// socket.
bool bSocketListenTCP(unsigned short nPort, int nFlags, CEnsembleSockets* pclEnsemble, CXError* pclError,
                      const wchar_t* pszHote, int nBacklog);
// The same with bound UDP sockets, without listening; a bind failure fills
// the error, closes that socket and goes on with the other addresses.
bool bSocketBindUDP(unsigned short nPort, int nFlags, CEnsembleSockets* pclEnsemble, CXError* pclError,
                    const wchar_t* pszHote);

enum eSOCKET_CREATION : int {
  SOCKET_CREEE = 0,
  SOCKET_ABSENTE = 1,  // no socket could be created (skip the address); for UDP also a failed bind
  SOCKET_ECHEC = 2,    // bind or listen failed: error filled, socket closed
};
// One listening socket on the entry's address (IPv6 sockets are IPv6 only);
// nPort serves the message.
int eSocketListenStream(const addrinfo& stEntree, unsigned short nPort, int nFlags, CXError* pclError,
                        int nBacklog, int& nSocket);
// One bound datagram socket on the entry's address.
int eSocketBindStreamUDP(const addrinfo& stEntree, unsigned short nPort, int nFlags, CXError* pclError,
                         int& nSocket);

// ---- connecting --------------------------------------------------------------------

// Resolves the host and the decimal port (stream, TCP, any family) and
// connects through the list; the connected descriptor or -1. A failed
// resolution gives message 25622. Time-outs are in milliseconds.
int SocketConnectTCP(const char* pszHote, unsigned short nPort, unsigned int nTimeout, int nFlags, CXError* pclError);
int SocketConnectTCP(const wchar_t* pszHote, unsigned short nPort, unsigned int nTimeout, int nFlags,
                     CXError* pclError);
// Connects through a list resolved by the caller, which keeps it unchanged
// (host and port serve the messages): IPv4 entries first unless 0x2, then,
// when none connected and without 0x1, IPv6 entries; random order with 0x4.
// -1 when nothing connected, the error holding the last attempt's failure.
int SocketConnectTCP(const char* pszHote, unsigned short nPort, addrinfo* pstListe, unsigned int nTimeout,
                     int nFlags, CXError* pclError);
int SocketConnectTCP(const wchar_t* pszHote, unsigned short nPort, addrinfo* pstListe, unsigned int nTimeout,
                     int nFlags, CXError* pclError);
// Tries every entry of the family in list order; the first connected
// descriptor or -1.
int SocketConnectStream(const char* pszHote, const char* pszPort, unsigned int nTimeout, addrinfo* pstListe,
                        int nFamille, int nFlags, CXError* pclError);
// One non-blocking attempt with a time-out: the descriptor or -1. A socket
// that cannot be created or a connection refused at once gives 25622; a
// wait that fails, times out or ends in a socket error, see __bWaitConnected.
int __nTryConnect(const char* pszHote, const char* pszPort, addrinfo* pstEntree, unsigned int nTimeout, int nFlags,
                  CXError* pclError);
// Waits for a non-blocking connection to complete, at most the time-out
// (null: without limit; an interrupted wait starts again with the whole
// time-out). A failed wait gives 25622, a time-out 25623 (system error
// ETIMEDOUT), a pending socket error 25623 with that error; an exceptional
// condition gives false with no message.
bool __bWaitConnected(const char* pszHote, const char* pszPort, int nSocket, timeval* pstTimeout, CXError* pclError);

// ---- options -----------------------------------------------------------------------

int SocketSetKeepAlive(int nSocket, bool bOn);  // SO_KEEPALIVE; the setsockopt result
int SocketSetNoDelay(int nSocket, bool bOn);    // TCP_NODELAY; the setsockopt result

// ---- addresses and names -----------------------------------------------------------

// The numeric address of the host: its first IPv4 address unless 0x2, else
// (without 0x1) its first IPv6 address in brackets; random order with 0x4;
// with a port other than 0, ":" and the port follow.
// REQUIRES: pszOut holds kTAILLE_IP_PORT characters.
bool bConvertNameToIP(const char* pszHote, unsigned short nPort, char* pszOut, int nFlags);
bool bConvertNameToIP(const wchar_t* pszHote, unsigned short nPort, wchar_t* pszOut, int nFlags);
// The numeric text of the list's first entry of the family (AF_INET,
// AF_INET6), in brackets for IPv6; false when there is none.
// REQUIRES: pszOut holds kTAILLE_IP_PORT characters.
bool __bConvertNameToIP(char* pszOut, addrinfo* pstListe, int nFamille);
// The numeric text of the entry; with bAvecPort, IPv6 in brackets, then ":"
// and the port. REQUIRES: pszOut holds kTAILLE_IP_PORT characters.
bool bConvertToIP(wchar_t* pszOut, addrinfo* pstEntree, signed char bAvecPort);
// The host name of a numeric address. A text that is not numeric is copied
// (true: it already is a name); a numeric address without a name gives its
// numeric text, in brackets for IPv6, and false.
// REQUIRES: pszOut holds kTAILLE_NOM_HOTE characters.
bool bConvertIPToName(const wchar_t* pszAdresse, wchar_t* pszOut);
// The canonical name of the host (true), or the host copied (false).
// REQUIRES: pszOut holds kTAILLE_NOM_HOTE characters.
bool bFQDN(const wchar_t* pszHote, wchar_t* pszOut);
// The local host name; the empty text and false on failure.
// REQUIRES: pszOut holds kTAILLE_NOM_HOTE characters.
bool bGetNomLocal(char* pszOut);
bool bGetNomLocal(wchar_t* pszOut);
// "address:port" of the peer, "[address]:port" for IPv6; the empty text and
// false when it cannot be had. REQUIRES: pszOut holds kTAILLE_IP_PORT.
bool bGetPeerIpWithPortFromSocket(int nSocket, char* pszOut);
bool bGetPeerIpWithPortFromSocket(int nSocket, wchar_t* pszOut);
// The peer's host name (kTAILLE_NOM_HOTE), numeric address (kTAILLE_IP) and
// port; each output may be null and starts empty (port 0); true when every
// lookup asked for succeeded.
bool bGetPeerInfoFromSocket(int nSocket, char* pszNom, char* pszAdresse, unsigned short* pnPort);
bool bGetPeerInfoFromSocket(int nSocket, wchar_t* pszNom, wchar_t* pszAdresse, unsigned short* pnPort);
// The same for the socket's own address.
bool bGetLocalInfoFromSocket(int nSocket, wchar_t* pszNom, wchar_t* pszAdresse, unsigned short* pnPort);

}  // namespace vj
