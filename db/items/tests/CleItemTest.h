// Items made keys in the tests as a description read from a file marks its
// keys.
#pragma once

#include "db/items/CItem.h"

namespace vj::test {

// The item a simple key of those flags: its one component is itself.
inline void MarqueCleSimple(CItem* pcl, u16 wCle) {
  pcl->m_wCle = wCle;
  pcl->m_bCle = true;
  pcl->SetComponent(0, pcl, wCle);
}

}  // namespace vj::test
