// The parameters of a stored procedure sent to the server and the reply
// that carries its result and the parameters' new values (request 1153,
// CQBClient::dwExecuteProc). Little-endian.
//
// Parameters: one part of a body (CCorpsClientServeur):
//   u32            the number of parameters
//   per parameter: u8 1 when it is a plain value rather than a variable of
//                  the program, else 0; then its value in the client/server
//                  form of dynamic values (CSerialiseClientServeur)
//
// Reply, part 0:
//   presence bitmap  count / 8 + 1 bytes; bit k is bit (k mod 8) of byte
//                    k / 8; bit 0: a result follows; bit i + 1: a new value
//                    of parameter i follows
//   result           a dynamic value, when bit 0 is set
//   new values       one dynamic value per set bit i + 1, i increasing
// Bits beyond the parameters and bytes after the last value are ignored.
// A reply without part 0, shorter than its bitmap or whose values do not
// read is damaged.
#pragma once

#include <utility>
#include <vector>

#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"
#include "util/platform/VJTypes.h"

namespace vj {

class IFoncSupported;

namespace procserveur {

// The values are written in their extended form where the peer allows it.
inline constexpr u32 kFLAGS_VALEUR = 1;

inline constexpr u32 nOctetsPresence(u32 nParametres) { return nParametres / 8 + 1; }

// One parameter as the request carries it.
struct STParametre {
  bool bValeurSimple = false;
  CAny clValeur;
};

// The parameters' part (its bytes, without the body's count and length).
// False when a value cannot be written.
bool bEcritParametres(const IFoncSupported* piPeer, const std::vector<STParametre>& tab, CVJBuffer* pclPartie);

// What a reply gives back.
struct STReponse {
  bool bResultat = false;
  CAny clResultat;
  std::vector<std::pair<u32, CAny>> tabNouvelles;  // (parameter, its new value), increasing
};

// The reply's body (its count of parts and its parts) for nParametres
// parameters. False, *pst untouched, when damaged.
bool bLitReponse(const IFoncSupported* piPeer, const u8* p, u64 n, u32 nParametres, STReponse* pst);

// The reply's body that the server would send (for the tests and the fuzz
// seeds): the bitmap the values imply.
std::vector<u8> tabEcritReponse(const IFoncSupported* piPeer, u32 nParametres, const STReponse& st);

}  // namespace procserveur
}  // namespace vj
