// The page a database server pushes for one of its views, as the tests of
// server views build it: one line per value, each a default record of the
// view holding the value at one offset.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/clientserver/IFoncSupported.h"
#include "db/items/CRecordQB.h"
#include "db/table/CTable.h"
#include "util/buffers/CVJBuffer.h"
#include "util/platform/VJTypes.h"

namespace vj {

// The call data of a page of view nIdVue: the view's id, the body's size,
// then the body (the lines, then the page's header). A line is the record's
// client/server form behind its number, or (bFormeCS false) its plain form
// behind the byte the client skips.
inline std::vector<u8> tabPageVueServeur(CSnapShotQBClient* pclVue, const IFoncSupported& clPair, u32 nIdVue,
                                         u32 nOffset, const std::vector<i64>& tabValeurs, u32 nPage, bool bDerniere,
                                         u8 byGeneration, bool bFormeCS = true) {
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  CVJBuffer* p = clCorps.pclGetBufferPourAjoutPartie();
  u32 nLigne = 1;
  for (i64 n : tabValeurs) {
    CRecordQB* pcl = pclVue->pclGetTable()->vxpclNewDefaultRecord(0);
    std::memcpy((*pcl)[nOffset], &n, 8);
    if (bFormeCS) *p << nLigne++;
    EXPECT_TRUE(bFormeCS ? pcl->bSerializeCS(p, &clPair, 0) : pcl->bSerialize(p, 0));
    pcl->dwRelease();
  }
  clCorps.bFinBufferPourAjoutPartie();
  p = clCorps.pclGetBufferPourAjoutPartie();
  *p << static_cast<u64>(tabValeurs.size()) << static_cast<u8>(bDerniere ? 1 : 0) << nPage << byGeneration;
  clCorps.bFinBufferPourAjoutPartie();
  clCorps.bTermineSerialisation();
  const CVJBuffer& cl = clCorps.clGetCorps();
  std::vector<u8> tab;
  const u32 nTaille = static_cast<u32>(cl.dwGetSize());
  for (u32 n : {nIdVue, nTaille})
    for (int i = 0; i < 4; ++i) tab.push_back(static_cast<u8>(n >> (8 * i)));
  tab.insert(tab.end(), cl.pGetBuffer(), cl.pGetBuffer() + nTaille);
  return tab;
}

}  // namespace vj
