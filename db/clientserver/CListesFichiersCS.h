// CListesFichiersCS: the forms of the requests and replies that open,
// create when missing and close several tables of a database server at
// once (little-endian):
//   open or create request  u32 context id, u32 mode word, u32 options,
//                           u8 open only, nullable password, then the body
//                           of parts, one per access (the access's own:
//                           u32 object id, nullable logical name, and for a
//                           creation u8 create-when-missing)
//   open or create reply    one part per file: u32 access object id, u8
//                           failure flag, then the file's error (flag 1) or
//                           its open result (flag 0: u32 server handle)
//   close request           u32 flag, then part 0: {u32 access object id,
//                           u32 server handle}... u32 0
//   close reply             part 0: {u32 access object id (0 ends), u8
//                           failure flag, the error when 1}...
//   error                   the error's own serialised form (CXError's,
//                           util/errors/ErreurSerialisee.h)
// The readers distrust the bytes: a short or damaged form answers false.
#pragma once

#include <vector>

#include "util/buffers/CVJBuffer.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CXError;

class CListesFichiersCS {
 public:
  // The numbers of the two requests.
  static constexpr u32 kREQUETE_OUVRE_LISTE = 1301;
  static constexpr u32 kREQUETE_FERME_LISTE = 1302;
  // The server function that serves them.
  static constexpr u32 kFONCTION_LISTES = 59;

  // The mode word of a stream mode: 2 -> 0xC0000000, 1 -> 0x40000000, 0 ->
  // 0x80000000, any other 0.
  static u32 dwModeListe(int eAcces);

  static void Ecrit32(CVJBuffer* pcl, u32 n);
  static bool bLit32(CVJBuffer* pcl, u32* pn);
  static bool bLit8(CVJBuffer* pcl, u8* pby);

  // An error in its serialised form, and back at the cursor (which moves
  // past it); an error with neither a user nor a system error is refused.
  static void EcritErreur(CVJBuffer* pcl, const CXError& clErreur);
  static bool bLitErreur(CVJBuffer* pcl, CXError* pclErreur);

  // The parts of a reply body (u32 count, then each part's u32 length and
  // bytes), each as its offset and length, read in one pass; false when the
  // parts run past the body or bytes follow the last.
  struct STPartie {
    u64 nOffset;
    u32 nTaille;
  };
  static bool bLitParties(const CVJBuffer& clCorps, std::vector<STPartie>* ptab);
  // A part's bytes into *pclPartie, its cursor at the start.
  static void LitPartie(const CVJBuffer& clCorps, const STPartie& st, CVJBuffer* pclPartie);

  // The head of a reply part of an open or create list: the id, the
  // failure flag and, when it is set, the error; the open result is left
  // to the access.
  static bool bLitEnteteOuverture(CVJBuffer* pcl, u32* pnId, bool* pbEchec, CXError* pclErreur);

  // One entry of a close reply.
  struct STFermeture {
    u32 nId;
    bool bEchec;
  };
  // The close reply's part 0; the error of the first failed entry into
  // *pclPremiereErreur (when given and the entry failed).
  static bool bLitReponseFermeture(CVJBuffer* pcl, std::vector<STFermeture>* ptab, CXError* pclPremiereErreur);
};

}  // namespace vj
