// The frame of the client/server link: every request, reply and server
// call travels as a 19-byte header followed by its body. One writer and
// one reader; no other code computes these offsets.
//
// Header (little-endian):
//   offset 0   u16  code: a request's or a server call's number; 0xFFFF a
//                   reply, 0xFFFE a refusal
//   offset 2   u32  total length: header and body
//   offset 6   u8   signal id: the request a reply answers (a server call
//                   carries its own, which the client's reply gives back)
//   offset 7   u32  connection id
//   offset 11  u32  header check word: (u32 at 0) + (u32 at 4) + byte 8 +
//                   byte 9 + byte 10, exclusive-or kMASQUE_ENTETE
//   offset 15  u32  body checksum: the sum of the body's 32-bit words and
//                   of its remaining bytes, exclusive-or kMASQUE_CORPS
//
// The body of a reply (either way): u8 status (1 done, 2 done with data,
// 11 failed with the error in part 0, 12 done with an error to report),
// then a message of parts (CCorpsClientServeur).
//
// A frame whose code is none of 0xFFFC to 0xFFFF, received by a client, is
// a server call: the client dispatches it by its number through a table
// indexed by that number, those from 1000 on at the number minus 985
// (nIndexAppel). 0xFFFD is a notification of the server (CNotif.h), which
// is not answered; 0xFFFC the client's handshake.
//
// The handshake, the first frame of a link. The client sends code 0xFFFC,
// signal id 0, connection id 0, body: u32 kMAGIQUE, u16 its protocol
// version. The server answers a reply (0xFFFF, signal id 0, connection id:
// the link's id, which the client then puts in every frame) whose body is:
//   u32  kMAGIQUE
//   u16  the server's protocol version
//   u32  memo block size: how many bytes of a memo a request may carry
//   u16  n, at most kMAX_OCTETS_FONCTIONS
//   n bytes: the functions the server announces, function f at bit f % 8
//        of byte f / 8
// and nothing after; or a refusal (0xFFFE).
#pragma once

#include <cstddef>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj::trame {

constexpr std::size_t kTAILLE_ENTETE = 19;
constexpr std::size_t kOFFSET_CODE = 0;
constexpr std::size_t kOFFSET_LONGUEUR = 2;
constexpr std::size_t kOFFSET_SIGNAL = 6;
constexpr std::size_t kOFFSET_CONNEXION = 7;
constexpr std::size_t kOFFSET_CONTROLE = 11;
constexpr std::size_t kOFFSET_SOMME = 15;

constexpr u16 kCODE_REPONSE = 0xFFFF;
constexpr u16 kCODE_REFUS = 0xFFFE;
constexpr u16 kCODE_NOTIFICATION = 0xFFFD;
constexpr u16 kCODE_POIGNEE = 0xFFFC;
constexpr u32 kMAGIQUE = 0x42514A56u;  // "VJQB"
constexpr u16 kVERSION_PROTOCOLE = 1;
constexpr std::size_t kMAX_OCTETS_FONCTIONS = 1024;
// Constants of the protocol, the same on both sides.
constexpr u32 kMASQUE_ENTETE = 0x5A3C96E1u;
constexpr u32 kMASQUE_CORPS = 0xC3A5695Au;

// The largest frame the client accepts (a page of a view is far smaller).
constexpr u32 kTAILLE_MAX = 64u * 1024u * 1024u;

struct STEntete {
  u16 nCode = 0;
  u32 nLongueur = 0;  // header and body
  u8 bySignal = 0;
  u32 nConnexion = 0;
};

constexpr bool bEstReponse(u16 nCode) { return nCode == kCODE_REPONSE || nCode == kCODE_REFUS; }

// The check word of the first 11 bytes of a header.
u32 nControleEntete(const u8* pby);
// The checksum of a body.
u32 nSommeCorps(const u8* pby, std::size_t n);

// The whole frame: header then body. REQUIRES: 19 + n fits a u32.
std::vector<u8> tabEcritTrame(u16 nCode, u8 bySignal, u32 nConnexion, const u8* pbyCorps, std::size_t n);
// A reply's body: the status, then the finished message's bytes.
std::vector<u8> tabEcritCorpsReponse(u8 byStatus, const u8* pbyMessage, std::size_t n);

// The header of the bytes received; false, *pst untouched, when they are
// shorter than a header, its check word is wrong, or its total length is
// below the header's or above kTAILLE_MAX.
bool bLitEntete(const u8* pby, std::size_t n, STEntete* pst);
// A whole frame: its header, and its body pointing into the bytes; false,
// nothing given, when the header does not read, the total length is not the
// bytes' or the body checksum is wrong.
bool bLitTrame(const u8* pby, std::size_t n, STEntete* pst, const u8** ppbyCorps, std::size_t* pnCorps);
// A reply's body: its status and its message (pointing into the bytes);
// false for an empty body.
bool bLitCorpsReponse(const u8* pby, std::size_t n, u8* pbyStatus, const u8** ppbyMessage, std::size_t* pnMessage);

// What the server's handshake announces.
struct STPoignee {
  u16 nVersion = 0;
  u32 nTailleBlocMemo = 0;
  std::vector<u8> tabFonctions;
  bool bFonction(u32 n) const { return n / 8 < tabFonctions.size() && (tabFonctions[n / 8] >> (n % 8) & 1) != 0; }
  void Annonce(u32 n) {
    if (n / 8 >= tabFonctions.size()) tabFonctions.resize(n / 8 + 1);
    tabFonctions[n / 8] = static_cast<u8>(tabFonctions[n / 8] | 1u << (n % 8));
  }
};
// The client's handshake body, and its reader (false: not one).
std::vector<u8> tabEcritPoigneeClient();
bool bLitPoigneeClient(const u8* pby, std::size_t n, u16* pnVersion);
// The server's handshake body, and its reader (false, *pst untouched: not
// one). REQUIRES (writer): at most kMAX_OCTETS_FONCTIONS bytes of functions.
std::vector<u8> tabEcritPoigneeServeur(const STPoignee& st);
bool bLitPoigneeServeur(const u8* pby, std::size_t n, STPoignee* pst);

// The place of a server call in the client's table: the number below 1000,
// the number minus 985 from 1000 on.
constexpr u32 nIndexAppel(u32 nNumero) { return nNumero < 1000 ? nNumero : nNumero - 985; }

}  // namespace vj::trame
