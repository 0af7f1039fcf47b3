// The body of a server's page reply for the cache page tests: the lines'
// part, then the head part (whether the page runs by key, the number of
// lines, the page's kind and flags).
#pragma once

#include "db/clientserver/CCorpsClientServeur.h"
#include "util/buffers/CVJBuffer.h"

namespace vj::test {

inline void CorpsReponsePage(CCorpsClientServeur& clCorps, const CVJBuffer& clLignes, u8 byCles, u32 nLignes,
                             u8 byPage) {
  clCorps.InitSerialisation();
  CVJBuffer* p = clCorps.pclGetBufferPourAjoutPartie();
  p->Set(clLignes.pGetBuffer(), clLignes.dwGetSize());
  clCorps.bFinBufferPourAjoutPartie();
  p = clCorps.pclGetBufferPourAjoutPartie();
  *p << byCles << nLignes << byPage;
  clCorps.bFinBufferPourAjoutPartie();
  clCorps.bTermineSerialisation();
}

}  // namespace vj::test
