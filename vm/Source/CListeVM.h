// The two list nodes by which a machine hangs in lists of machines: its
// element instance's list of the machines that run the element (one per
// thread), and its parent machine's list of children. A machine derives
// from both (CVM.h); the heads are CTZList<CListeVMElement> in the element
// instance and CTZList<CListeVMFille> in the parent. Destroying a node
// unlinks it (CZList).
#pragma once

#include "vm/utilities/CZList.h"

namespace vj {

class CListeVMElement : public CZList {};
class CListeVMFille : public CZList {};

}  // namespace vj
