// The nodes of the machine's own lists: the records it keeps of database
// reads, searches, saved positions and filters (the deferred treatments'
// node is CDelegue.h's). Each is a node of an intrusive ring list (CZList): destroying a
// linked node closes the gap in its list; a node alone points at itself and
// is left so. What each record carries is added by the code that fills it.
// CCtxAppel is the context of a call; it holds nothing to release.
#pragma once

#include "vm/utilities/CZList.h"

namespace vj {

class CHLit : public CZList {};
class CHLitRecherche : public CZList {};
class CHSauvePosition : public CZList {};
class CHFiltre : public CZList {};

struct CCtxAppel {};

}  // namespace vj
