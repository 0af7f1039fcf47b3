// CCorpsClientServeur: the body of a client/server request made of parts:
// a u32 count of parts, then each part as a u32 length and its bytes
// (little-endian). A part is written into the buffer that
// pclGetBufferPourAjoutPartie hands out and closed by
// bFinBufferPourAjoutPartie; bTermineSerialisation writes the count.
#pragma once

#include "util/buffers/CVJBuffer.h"

namespace vj {

class CCorpsClientServeur {
 public:
  CCorpsClientServeur() = default;
  CCorpsClientServeur(const CCorpsClientServeur&) = delete;
  CCorpsClientServeur& operator=(const CCorpsClientServeur&) = delete;

  // Starts an empty body.
  void InitSerialisation();
  // The buffer of a new part (empty). REQUIRES: no part open.
  CVJBuffer* pclGetBufferPourAjoutPartie();
  // Closes the open part into the body; false when none is open.
  bool bFinBufferPourAjoutPartie();
  // Writes the count of parts; false when a part is still open.
  bool bTermineSerialisation();
  // The finished body.
  const CVJBuffer& clGetCorps() const { return m_clCorps; }
  u32 nGetNbParties() const { return m_nParties; }

  // The part n of a finished body of nTaille bytes into *pclPartie; false
  // when the body holds no such part inside its bytes.
  static bool s_bLitPartie(const u8* pby, u64 nTaille, u32 n, CVJBuffer* pclPartie);

 private:
  CVJBuffer m_clCorps;
  CVJBuffer m_clPartie;
  u32 m_nParties = 0;
  bool m_bPartieOuverte = false;
};

}  // namespace vj
